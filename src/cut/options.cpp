/*
 * Builds a CutOptions from an untyped JSON object, replacing unusable values with defaults instead
 * of failing. The values are first sorted into maps of texts, choices and switches, then settings
 * with an old or absent version have some map entries overwritten, and last the record is filled
 * from the maps. That order matters: the overwriting works on the maps, so it must come before the
 * record is filled.
 */
#include "cut/options.h"

#include <charconv>
#include <cmath>
#include <map>
#include <utility>

#include "common/utf8.h"
#include "cut/text.h"

namespace snipora::cut {
namespace {

// Kept as text so that defaults and given values go through the same parsing. The numbers equal
// the initial values in CutOptions and should change together with them: a missing key takes its
// value from here, an unusable one from the struct.
const std::pair<const char*, const char*> kTextDefaults[] = {
    {"llmModel", "gpt-6-luna"}, {"gap", "0.35"},         {"similarity", "0.45"},   {"padIn", "0.15"},
    {"padOut", "0.20"},         {"leadIn", "0.05"},      {"tailOut", "0.12"},      {"squeezeOver", "0.30"},
    {"squeezeTo", "0.12"},      {"fillerWords", ""},     {"stutterSim", "0.86"},   {"stutterMinWords", "2"},
    {"retakeSim", "0.72"},      {"retakeGap", "0.10"},   {"acousticMin", "0.55"},  {"repeatWindow", "120"},
};

// The first entry of each list is the fallback, so the order matters: an unknown "lang" gives
// "ml".
const std::pair<const char*, std::vector<const char*>> kChoices[] = {
    {"provider", {"openai", "local"}},
    {"openaiModel", {"gpt-transcribe"}},
    {"model", {"large-v3", "medium", "small"}},
    {"chooser", {"llm", "text"}},
    {"lang", {"ml", "en", "hi", "ta", "te", "kn", "ar", "auto"}},
    {"strategy", {"balanced", "last", "confidence"}},
};

const char* const kSwitches[] = {"dedupe", "optTrim", "optFillers", "optStutter", "optRetake", "optAcoustic"};

// Follows the number format of JavaScript: plain decimals from 1e-6 up to but not including 1e21,
// an exponent outside that range. 0.35 gives "0.35" and 1e21 gives "1e+21". Negative zero becomes
// "0".
std::string number_text(double x) {
  if (x == 0) return "0";
  char buf[64];
  const double ax = std::fabs(x);
  if (ax < 1e21 && (std::trunc(x) == x || ax >= 1e-6)) {
    auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
    return std::string(buf, r.ptr);
  }
  auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
  std::string s(buf, r.ptr);
  auto e = s.find('e');
  // Infinity and NaN have no exponent and leave here as to_chars wrote them.
  if (e == std::string::npos) return s;
  // to_chars pads the exponent to two digits, so 1e-7 arrives as "1e-07". The padding is removed
  // and the sign is always written, which gives "1e-7".
  std::string mant = s.substr(0, e), exp = s.substr(e + 1);
  std::string sign = "+";
  if (!exp.empty() && (exp[0] == '-' || exp[0] == '+')) {
    if (exp[0] == '-') sign = "-";
    exp.erase(0, 1);
  }
  while (exp.size() > 1 && exp[0] == '0') exp.erase(0, 1);
  return mant + "e" + sign + exp;
}

// Accepts "-2e3" and ".5", but not "+5", "5.", an empty text or one with spaces. It also keeps out
// "inf" and "nan", which from_chars would take.
bool is_number_text(const std::string& s) {
  std::size_t i = 0, n = s.size();
  auto digits = [&]() {
    std::size_t from = i;
    while (i < n && s[i] >= '0' && s[i] <= '9') ++i;
    return i > from;
  };
  if (i < n && s[i] == '-') ++i;
  if (i < n && s[i] == '.') {
    ++i;
    if (!digits()) return false;
  } else {
    if (!digits()) return false;
    if (i < n && s[i] == '.') {
      ++i;
      if (!digits()) return false;
    }
  }
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == n;
}

// The whole text must be used up, so "8px" fails. A leading plus is skipped because from_chars
// does not accept one.
bool parse_double(const std::string& s, double& out) {
  if (s.empty()) return false;
  const char* b = s.data();
  const char* e = b + s.size();
  if (*b == '+') ++b;
  auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e;
}

std::string strip_line_breaks(std::string s) {
  std::string out;
  for (char c : s)
    if (c != '\n' && c != '\r') out += c;
  return out;
}

}  // namespace

// Arrays are flattened by recursion: [1,[2,3]] gives "1,2,3", and a null element leaves an empty
// place between commas.
std::string option_text(const json& v) {
  switch (v.type()) {
    case json::value_t::string: return v.get<std::string>();
    case json::value_t::boolean: return v.get<bool>() ? "true" : "false";
    case json::value_t::null: return "";
    case json::value_t::array: {
      std::string out;
      bool first = true;
      for (const auto& el : v) {
        if (!first) out += ",";
        first = false;
        out += option_text(el);
      }
      return out;
    }
    case json::value_t::object: return "[object Object]";
    default: return number_text(v.get<double>());
  }
}

CutOptions read_cut_options(const json& given, double number) {
  const json options = given.is_object() ? given : json::object();
  // A null counts as absent, so it takes the default and, for "prefsVersion", sets off the
  // migration.
  auto has = [&](const char* key) { return options.contains(key) && !options[key].is_null(); };

  // Phase one: every value as a text, a choice or a switch.
  std::map<std::string, std::string> texts;
  for (const auto& [key, def] : kTextDefaults) {
    if (!has(key)) {
      texts[key] = def;
      continue;
    }
    std::string t = option_text(options[key]);
    std::string k = key;
    if (k == "llmModel" || k == "fillerWords") {
      texts[key] = strip_line_breaks(std::move(t));
    } else {
      double v = 0;
      // An unusable number is stored as an empty text, which num below cannot parse, so the struct
      // default stays. The value true, for example, becomes "true" and ends that way.
      texts[key] = (is_number_text(t) && parse_double(t, v) && std::isfinite(v)) ? t : "";
    }
  }
  std::map<std::string, std::string> choices;
  for (const auto& [key, list] : kChoices) {
    std::string pick = list.front();
    if (options.contains(key) && options[key].is_string()) {
      const auto& s = options[key].get_ref<const std::string&>();
      for (const char* c : list)
        if (s == c) pick = c;
    }
    choices[key] = pick;
  }
  std::map<std::string, bool> switches;
  // Only a real boolean counts: the string "false" leaves the switch on.
  for (const char* key : kSwitches)
    switches[key] = options.contains(key) && options[key].is_boolean() ? options[key].get<bool>() : true;

  // Settings saved before version 8 lose their own edges, squeeze, trim and filler choices.
  bool migrate = false;
  if (!has("prefsVersion")) {
    migrate = true;
  } else {
    const json& pv = options["prefsVersion"];
    if (pv.is_boolean()) migrate = true;  // 1 or 0
    else if (pv.is_number()) migrate = pv.get<double>() < 8;
    else if (pv.is_string()) {
      std::string t = trim_unicode(pv.get<std::string>());
      double v = 0;
      // A blank text or "7" migrates, "8" does not. Text that is no number, such as "abc", leaves
      // the settings as they are.
      migrate = t.empty() || (parse_double(t, v) && v < 8);
    }
  }
  if (migrate) {
    texts["leadIn"] = "0.05";
    texts["tailOut"] = "0.12";
    texts["squeezeOver"] = "0.30";
    texts["squeezeTo"] = "0.12";
    switches["optTrim"] = true;
    switches["optFillers"] = true;
  }

  // Phase two: the record.
  CutOptions o;
  auto num = [&](const char* key, double& field) {
    double v = 0;
    if (parse_double(trim_unicode(texts[key]), v)) field = v;
  };
  num("gap", o.gap);
  num("similarity", o.similarity);
  num("padIn", o.padIn);
  num("padOut", o.padOut);
  num("leadIn", o.leadIn);
  num("tailOut", o.tailOut);
  num("squeezeOver", o.squeezeOver);
  num("squeezeTo", o.squeezeTo);
  num("stutterSim", o.stutterSim);
  double min_words = 2;
  num("stutterMinWords", min_words);
  // The limits come before the cast because converting a double outside the target range is
  // undefined. -1 gives 0 and 2.9 gives 2. The upper limit rounds to 2^64 as a double, so
  // everything below it fits.
  o.stutterMinWords = min_words <= 0 ? 0
                      : min_words >= 18446744073709551615.0 ? UINT64_MAX
                                                            : static_cast<std::uint64_t>(std::trunc(min_words));
  num("retakeSim", o.retakeSim);
  num("retakeGap", o.retakeGap);
  num("acousticMin", o.acousticMin);
  num("repeatWindow", o.repeatWindow);

  o.strategy = choices["strategy"];
  o.provider = choices["provider"];
  o.openaiModel = choices["openaiModel"];
  o.chooser = choices["chooser"];
  o.lang = choices["lang"];
  o.llmModel = trim_unicode(texts["llmModel"]);

  std::string fillers = texts["fillerWords"];
  std::size_t from = 0;
  // The last piece has no comma after it, so the end of the text stands in for one, and from then
  // passes the size and ends the loop. "um, ,uh" gives "um" and "uh", and an empty text gives no
  // words.
  while (from <= fillers.size()) {
    std::size_t comma = fillers.find(',', from);
    if (comma == std::string::npos) comma = fillers.size();
    std::string piece = fold_case(trim_text(std::string_view(fillers).substr(from, comma - from)));
    if (!piece.empty()) o.fillerWords.push_back(piece);
    from = comma + 1;
  }

  o.dedupe = switches["dedupe"];
  o.optTrim = switches["optTrim"];
  o.optFillers = switches["optFillers"];
  o.optStutter = switches["optStutter"];
  o.optRetake = switches["optRetake"];
  o.optAcoustic = switches["optAcoustic"];
  o.fps = number;
  return o;
}

}  // namespace snipora::cut
