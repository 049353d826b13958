/*
 * Turns one incoming call into typed values and words the refusals. Callers ask ArgReader for each
 * argument; the JSON readers go through member to find the key, check the type, and on a wrong one
 * throw ArgError by way of mismatch. The h_ readers and body wrap free functions that return
 * Result, rethrowing the error text as ArgError. Base64 decoding serves the headers and bodies
 * that carry bytes as text.
 */
#include "shell/args.h"

#include <strings.h>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

#include "common/utf8.h"

namespace snipora {

// Names that differ only in letter case are equal here, neither being less, so a lookup ignores
// case.
bool HeaderLess::operator()(const std::string& a, const std::string& b) const {
  return strcasecmp(a.c_str(), b.c_str()) < 0;
}

// Accepts the standard and the URL-safe alphabet and skips everything else, padding included, so
// it never refuses a text. In "TWE=", T and W give 12 bits: the top 8 are 77 ('M') and 4 stay; E
// brings them to 10, giving 97 ('a'), and the last 2 are dropped.
Bytes decode_base64_lenient(std::string_view text) {
  static const std::array<int, 256> table = [] {
    std::array<int, 256> t{};
    t.fill(-1);
    for (int i = 0; i < 26; ++i) t['A' + i] = i, t['a' + i] = 26 + i;
    for (int i = 0; i < 10; ++i) t['0' + i] = 52 + i;
    t['+'] = t['-'] = 62;
    t['/'] = t['_'] = 63;
    return t;
  }();
  Bytes out;
  out.reserve(text.size() / 4 * 3 + 3);
  std::uint32_t bits = 0;
  int count = 0;
  for (unsigned char c : text) {
    int v = table[c];
    if (v < 0) continue;
    bits = (bits << 6) | static_cast<std::uint32_t>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<std::uint8_t>((bits >> count) & 0xFF));
    }
  }
  return out;
}

std::string encode_base64(const std::uint8_t* data, std::size_t size) {
  static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((size + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < size; i += 3) {
    std::uint32_t v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
    out += alphabet[v >> 18];
    out += alphabet[(v >> 12) & 63];
    out += alphabet[(v >> 6) & 63];
    out += alphabet[v & 63];
  }
  // One byte left gives two characters and two pads, so 77 becomes "TQ=="; two bytes left give
  // three characters and one pad.
  if (i < size) {
    std::uint32_t v = data[i] << 16;
    if (i + 1 < size) v |= data[i + 1] << 8;
    out += alphabet[v >> 18];
    out += alphabet[(v >> 12) & 63];
    out += (i + 1 < size) ? alphabet[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Bytes arrive raw or as an object with a "b64" string. Decoding is lenient, so a damaged string
// yields other bytes rather than a failure.
Result<Bytes> request_bytes(const Payload& payload) {
  if (const auto* raw = std::get_if<Bytes>(&payload)) return *raw;
  const json& j = std::get<json>(payload);
  if (j.is_object()) {
    auto it = j.find("b64");
    if (it != j.end() && it->is_string()) return decode_base64_lenient(it->get_ref<const std::string&>());
  }
  return fail("expected raw bytes");
}

// An absent header and one with characters outside tab and printable ASCII both give an empty
// text, so callers cannot tell them apart.
std::string header_text(const Headers& headers, const std::string& name) {
  auto it = headers.find(name);
  if (it == headers.end()) return "";
  for (unsigned char c : it->second)
    if (!(c == '\t' || (c >= 0x20 && c <= 0x7E))) return "";
  return it->second;
}

Result<std::uint64_t> header_number(const Headers& headers, const std::string& name,
                                    const std::string& refusal) {
  std::string v = header_text(headers, name);
  std::string_view digits = v;
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  if (digits.empty()) return fail(refusal);
  for (char c : digits)
    if (c < '0' || c > '9') return fail(refusal);
  std::uint64_t out = 0;
  auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
  // All characters are digits by now, so what can fail is overflow: 18446744073709551616 is one
  // past the largest value.
  if (ec != std::errc() || p != digits.data() + digits.size()) return fail(refusal);
  return out;
}

// Paths travel as base64 because header_text lets only plain ASCII through. The decoded bytes must
// be valid UTF-8.
Result<std::string> header_path(const Headers& headers, const std::string& name) {
  Bytes raw = decode_base64_lenient(header_text(headers, name));
  std::string text(raw.begin(), raw.end());
  if (auto err = utf8_error(text)) return fail(*err);
  return text;
}

std::string header_prompt(const Headers& headers, const std::string& name) {
  auto text = header_path(headers, name);
  return text ? *text : std::string();
}

namespace {

std::string unexpected(const json& v) {
  switch (v.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return std::string("boolean `") + (v.get<bool>() ? "true" : "false") + "`";
    case json::value_t::number_unsigned:
    case json::value_t::number_integer:
      return "integer `" + (v.is_number_unsigned() || v.get<std::int64_t>() >= 0 ? std::to_string(v.get<std::uint64_t>())
                                                                                  : std::to_string(v.get<std::int64_t>())) + "`";
    case json::value_t::number_float: {
      double d = v.get<double>();
      std::ostringstream s;
      s.precision(17);
      s << d;
      std::string t = s.str();
      // A whole float prints as "3", which would look like an integer, so it becomes "3.0";
      // "1e+20" is left as it is.
      if (std::isfinite(d) && t.find_first_of(".e") == std::string::npos) t += ".0";
      return "floating point `" + t + "`";
    }
    case json::value_t::string: return "string " + json(v.get<std::string>()).dump();
    case json::value_t::array: return "sequence";
    case json::value_t::object: return "map";
    default: return "value";
  }
}

}  // namespace

// For "u32", -1 gives "invalid value: integer `-1`, expected u32", while true gives "invalid type:
// boolean `true`, expected u32".
std::string json_mismatch(const json& found, const std::string& expected) {
  // A number of the right family but out of range is an invalid value, not an invalid type.
  bool integer = found.is_number_integer();
  bool numeric_kind = expected == "u64" || expected == "u32";
  std::string what = (integer && numeric_kind) ? "invalid value: " : "invalid type: ";
  return what + unexpected(found) + ", expected " + expected;
}

// A null pointer means the key is absent and is returned only when required is false; a JSON null
// that is present comes back as a pointer to it. The pointer refers into call_.payload and lasts
// no longer than that. A bytes payload throws even for optional keys, and JSON that is not an
// object counts as having no keys.
const json* ArgReader::member(const char* key, bool required) {
  if (std::holds_alternative<Bytes>(call_.payload))
    throw ArgError{"invalid args `" + std::string(key) + "` for command `" + call_.name + "`: command " +
                   call_.name + " expected a value for key " + key + " but the IPC call used a bytes payload"};
  const json& args = std::get<json>(call_.payload);
  const json* v = nullptr;
  if (args.is_object()) {
    auto it = args.find(key);
    if (it != args.end()) v = &*it;
  }
  if (!v && required)
    throw ArgError{"invalid args `" + std::string(key) + "` for command `" + call_.name + "`: command " +
                   call_.name + " missing required key " + key};
  return v;
}

// Always throws, so the readers use the value after it without a further test, and may end on it
// without returning.
void ArgReader::mismatch(const char* key, const json& v, const std::string& expected) {
  throw ArgError{"invalid args `" + std::string(key) + "` for command `" + call_.name +
                 "`: " + json_mismatch(v, expected)};
}

std::string ArgReader::text(const char* key) {
  const json* v = member(key, true);
  if (!v->is_string()) mismatch(key, *v, "a string");
  return v->get<std::string>();
}

namespace {
// Parsed text gives unsigned numbers; values built in code may be signed but not negative.
bool non_negative_integer(const json& v) {
  return v.is_number_unsigned() || (v.is_number_integer() && v.get<std::int64_t>() >= 0);
}
}  // namespace

std::uint64_t ArgReader::unsigned_integer(const char* key) {
  const json* v = member(key, true);
  if (non_negative_integer(*v)) return v->get<std::uint64_t>();
  mismatch(key, *v, "u64");
}

// The range is tested on the 64-bit value before the cast, so 4294967296 is refused instead of
// becoming 0.
std::uint32_t ArgReader::unsigned32(const char* key) {
  const json* v = member(key, true);
  if (non_negative_integer(*v) && v->get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max())
    return static_cast<std::uint32_t>(v->get<std::uint64_t>());
  mismatch(key, *v, "u32");
}

double ArgReader::number(const char* key) {
  const json* v = member(key, true);
  if (!v->is_number()) mismatch(key, *v, "f64");
  return v->get<double>();
}

bool ArgReader::boolean(const char* key) {
  const json* v = member(key, true);
  if (!v->is_boolean()) mismatch(key, *v, "a boolean");
  return v->get<bool>();
}

// One element that is not a string refuses the whole list, and the message describes that element.
std::vector<std::string> ArgReader::texts(const char* key) {
  const json* v = member(key, true);
  if (!v->is_array()) mismatch(key, *v, "a sequence");
  std::vector<std::string> out;
  for (const auto& e : *v) {
    if (!e.is_string()) mismatch(key, e, "a string");
    out.push_back(e.get<std::string>());
  }
  return out;
}

std::optional<std::string> ArgReader::optional_text(const char* key) {
  const json* v = member(key, false);
  if (!v || v->is_null()) return std::nullopt;
  if (!v->is_string()) mismatch(key, *v, "a string");
  return v->get<std::string>();
}

// Absent and null mean no value; anything else must pass the full check of unsigned32, so a wrong
// type still throws.
std::optional<std::uint32_t> ArgReader::optional_unsigned32(const char* key) {
  const json* v = member(key, false);
  if (!v || v->is_null()) return std::nullopt;
  return unsigned32(key);
}

ProviderPair ArgReader::provider_pair(const char* key) {
  const json* v = member(key, true);
  if (!v->is_array()) mismatch(key, *v, "a tuple of size 2");
  if (v->size() != 2)
    throw ArgError{"invalid args `" + std::string(key) + "` for command `" + call_.name + "`: invalid length " +
                   std::to_string(v->size()) + ", expected a tuple of size 2"};
  for (const auto& e : *v)
    if (!e.is_string()) mismatch(key, e, "a string");
  return ProviderPair{(*v)[0].get<std::string>(), (*v)[1].get<std::string>()};
}

std::optional<ProviderPair> ArgReader::optional_provider_pair(const char* key) {
  const json* v = member(key, false);
  if (!v || v->is_null()) return std::nullopt;
  return provider_pair(key);
}

// Unlike optional_value, which maps null to no value, this returns a present null as it is.
json ArgReader::value(const char* key) { return *member(key, true); }

std::optional<json> ArgReader::optional_value(const char* key) {
  const json* v = member(key, false);
  if (!v || v->is_null()) return std::nullopt;
  return *v;
}

// Each row follows the order of fields, whichever form the record takes: with fields {"id",
// "name"}, both {"name": "b", "id": "a"} and ["a", "b"] give {"a", "b"}. An object may hold extra
// members, which are ignored; an array must match in length.
std::vector<std::vector<std::string>> ArgReader::objects(const char* key, const std::vector<std::string>& fields) {
  const json* v = member(key, true);
  if (!v->is_array()) mismatch(key, *v, "a sequence");
  std::vector<std::vector<std::string>> out;
  for (const auto& e : *v) {
    std::vector<std::string> row;
    // A record may also come as an array of its fields in order.
    if (e.is_array()) {
      if (e.size() != fields.size())
        throw ArgError{"invalid args `" + std::string(key) + "` for command `" + call_.name + "`: invalid length " +
                       std::to_string(e.size()) + ", expected " + std::to_string(fields.size()) + " elements"};
      for (const auto& f : e) {
        if (!f.is_string()) mismatch(key, f, "a string");
        row.push_back(f.get<std::string>());
      }
      out.push_back(std::move(row));
      continue;
    }
    if (!e.is_object()) mismatch(key, e, "struct");
    for (const auto& f : fields) {
      auto it = e.find(f);
      if (it == e.end())
        throw ArgError{"invalid args `" + std::string(key) + "` for command `" + call_.name + "`: missing field `" + f + "`"};
      if (!it->is_string()) mismatch(key, *it, "a string");
      row.push_back(it->get<std::string>());
    }
    out.push_back(std::move(row));
  }
  return out;
}

// The thrown text is the refusal alone, without the "invalid args" lead of the JSON readers.
std::uint64_t ArgReader::h_number(const char* name, const char* refusal) {
  auto n = header_number(call_.headers, name, refusal);
  if (!n) throw ArgError{n.error()};
  return *n;
}

std::string ArgReader::h_path(const char* name) {
  auto p = header_path(call_.headers, name);
  if (!p) throw ArgError{p.error()};
  return *p;
}

Bytes ArgReader::body() {
  auto b = request_bytes(call_.payload);
  if (!b) throw ArgError{b.error()};
  // Moved out to spare a copy of a body that may be large.
  return std::move(b).value();
}

}  // namespace snipora
