/*
 * Builds one word list from the replies to separate speech pieces and carries such lists to and
 * from JSON. read_speech_reply places each reply's words on the recording's time line, using the
 * reply's own times where it has them and spreading the text over the piece's speech where it has
 * not. Pieces without a reply become marker words, so their speech keeps its place.
 * read_transcript_words is strict and fails at the first bad word, while the reply reader falls
 * back to defaults. Both directions share the number helpers at the top.
 */
#include "cut/words.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "common/utf8.h"
#include "cut/text.h"

namespace snipora::cut {

// Prints the number with n decimals and reads it back, giving the double closest to that decimal
// text. The exact binary value is rounded, so 2.675 to two places gives 2.67. Values that are not
// finite, or do not fit the buffer, come back unchanged.
double round_decimals(double x, int n) {
  if (!std::isfinite(x)) return x;
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, n);
  if (r.ec != std::errc()) return x;
  double back = 0;
  auto p = std::from_chars(buf, r.ptr, back);
  if (p.ec != std::errc() || p.ptr != r.ptr) return x;
  return back;
}

// Keeps the low digits that each addition loses in `comp` and adds them at the end. For 1e16, 1,
// -1e16 a plain sum gives 0; here comp holds the lost 1 and the result is 1.
double compensated_sum(const std::vector<double>& values) {
  if (values.empty()) return 0.0;
  // Adding 0.0 turns a leading negative zero into plain zero.
  double sum = values[0] + 0.0, comp = 0.0;
  for (std::size_t k = 1; k < values.size(); ++k) {
    double v = values[k];
    double t = sum + v;
    if (std::fabs(sum) >= std::fabs(v)) comp += (sum - t) + v;
    else comp += (v - t) + sum;
    sum = t;
  }
  // An infinite or NaN input, or an overflow, can spoil the correction; then the plain sum is
  // returned.
  return (std::isfinite(comp) && comp != 0.0) ? sum + comp : sum;
}

void write_text_field(json& object, const std::string& key, const std::string& value) {
  object[key] = value;
}

// JSON has no NaN or infinity, so these are written as null.
void write_number_field(json& object, const std::string& key, double value) {
  if (std::isfinite(value)) object[key] = value;
  else object[key] = nullptr;
}

json write_words_json(const std::vector<TranscriptWord>& words) {
  json out = json::array();
  for (const auto& w : words) {
    json o = json::object();
    write_text_field(o, "w", w.w);
    write_number_field(o, "s", w.s);
    write_number_field(o, "e", w.e);
    // An absent probability goes through NaN to null, so the "p" key is present for each word.
    write_number_field(o, "p", w.p ? *w.p : std::numeric_limits<double>::quiet_NaN());
    if (w.seg) o["seg"] = *w.seg;
    else o["seg"] = nullptr;
    out.push_back(std::move(o));
  }
  return out;
}

namespace {

std::string type_name(const json& v) {
  switch (v.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "boolean";
    case json::value_t::string: return "string";
    case json::value_t::array: return "sequence";
    case json::value_t::object: return "map";
    case json::value_t::number_float: return "floating point";
    default: return "integer";
  }
}

Error bad_type(const json& v, const char* expected, std::size_t index) {
  return fail("invalid type: " + type_name(v) + ", expected " + expected + " at word " + std::to_string(index));
}

// Integers are accepted as well as floating point numbers, since both count as JSON numbers.
Result<double> read_number(const json& v, std::size_t index) {
  if (!v.is_number()) return bad_type(v, "a number", index);
  double x = v.get<double>();
  // Times and probabilities downstream are sorted and compared: only finite numbers are words.
  if (!std::isfinite(x)) return fail("invalid value: number out of range at word " + std::to_string(index));
  return x;
}

Result<std::optional<std::int64_t>> read_seg(const json& v, std::size_t index) {
  if (v.is_null()) return std::optional<std::int64_t>{};
  // Unsigned values are tested first because is_number_integer is true for them too. Without the
  // limit check, a value above the signed maximum would turn negative in the cast.
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
      return fail("invalid value: integer `" + std::to_string(u) + "`, expected i64 at word " +
                  std::to_string(index));
    return std::optional<std::int64_t>(static_cast<std::int64_t>(u));
  }
  if (v.is_number_integer()) return std::optional<std::int64_t>(v.get<std::int64_t>());
  return bad_type(v, "i64", index);
}

// Accepts an object with named fields or an array in the order w, s, e, p, seg. In both shapes a
// missing p becomes 0.0, while a missing seg stays unset.
Result<TranscriptWord> read_one(const json& el, std::size_t index) {
  TranscriptWord w;
  if (el.is_object()) {
    // The keys must be checked before the reads below, because operator[] on a const object
    // requires the key to exist.
    for (const char* key : {"w", "s", "e"})
      if (!el.contains(key))
        return fail(std::string("missing field `") + key + "` at word " + std::to_string(index));
    if (!el["w"].is_string()) return bad_type(el["w"], "a string", index);
    w.w = el["w"].get<std::string>();
    SNIPORA_TRY(s, read_number(el["s"], index));
    SNIPORA_TRY(e, read_number(el["e"], index));
    w.s = s;
    w.e = e;
    w.p = 0.0;
    if (el.contains("p")) {
      SNIPORA_TRY(p, read_number(el["p"], index));
      w.p = p;
    }
    if (el.contains("seg")) {
      SNIPORA_TRY(seg, read_seg(el["seg"], index));
      w.seg = seg;
    }
    return w;
  }
  if (el.is_array()) {
    if (el.size() < 3 || el.size() > 5)
      return fail("invalid length " + std::to_string(el.size()) + ", expected 3 to 5 elements at word " +
                  std::to_string(index));
    if (!el[0].is_string()) return bad_type(el[0], "a string", index);
    w.w = el[0].get<std::string>();
    SNIPORA_TRY(s, read_number(el[1], index));
    SNIPORA_TRY(e, read_number(el[2], index));
    w.s = s;
    w.e = e;
    w.p = 0.0;
    if (el.size() >= 4) {
      SNIPORA_TRY(p, read_number(el[3], index));
      w.p = p;
    }
    if (el.size() == 5) {
      SNIPORA_TRY(seg, read_seg(el[4], index));
      w.seg = seg;
    }
    return w;
  }
  return bad_type(el, "a word", index);
}

}  // namespace

// One bad word fails the whole list; no partial result is returned.
Result<std::vector<TranscriptWord>> read_transcript_words(const json& words) {
  if (!words.is_array()) return fail("invalid type: " + type_name(words) + ", expected a sequence");
  std::vector<TranscriptWord> out;
  out.reserve(words.size());
  for (std::size_t k = 0; k < words.size(); ++k) {
    SNIPORA_TRY(w, read_one(words[k], k));
    out.push_back(std::move(w));
  }
  return out;
}

namespace {

const char* kNoText = "OpenAI returned no text. Check the clip actually has speech.";

// An empty list counts as none, so such a reply is handled through its text instead.
bool has_word_list(const std::optional<json>& reply) {
  return reply && reply->is_object() && reply->contains("words") && (*reply)["words"].is_array() &&
         !(*reply)["words"].empty();
}

double number_or_zero(const json& obj, const char* key) {
  if (obj.is_object() && obj.contains(key) && obj[key].is_number()) return obj[key].get<double>();
  return 0.0;
}

// Position within the concatenated ranges -> (range index, time on the recording).
std::pair<std::size_t, double> map_position(const std::vector<std::pair<double, double>>& ranges, double pos) {
  // Walks the ranges as if they were laid end to end. With 10 to 12 and 15 to 18, position 2.5 is
  // past the first 2 s and lands 0.5 s into the second, at 15.5. A position on a boundary belongs
  // to the later range, and one past the end gives the last range's end. The list must not be
  // empty.
  double acc = 0.0;
  for (std::size_t j = 0; j < ranges.size(); ++j) {
    double len = ranges[j].second - ranges[j].first;
    if (pos < acc + len) return {j, pos - acc + ranges[j].first};
    acc += len;
  }
  return {ranges.size() - 1, ranges.back().second};
}

// Gives each word a share of the speech by its length plus one. "one" and "three" weigh 4 and 6,
// so over 10 to 12 and 15 to 18 (5 s) they get 2 s and 3 s. Each ends at 92% of its share: 10.0 to
// 11.84 and 15.0 to 17.76.
void spread_even(const SpeechChunk& piece, std::int64_t seg, const std::vector<std::string>& texts, double p,
                 std::vector<TranscriptWord>& out) {
  std::vector<std::pair<double, double>> ranges;
  for (const auto& r : piece.spans)
    if (r.second > r.first) ranges.push_back(r);
  // Without a usable range the whole piece is used, which also keeps map_position from getting an
  // empty list.
  if (ranges.empty()) ranges.emplace_back(piece.start, piece.end);
  std::vector<double> lengths;
  for (const auto& r : ranges) lengths.push_back(r.second - r.first);
  const double total = compensated_sum(lengths);
  std::vector<double> weights;
  for (const auto& t : texts) weights.push_back(static_cast<double>(utf8_length(t)) + 1.0);
  const double W = compensated_sum(weights);
  double before = 0.0;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    double pos = total * before / W;
    double len = total * weights[k] / W;
    auto [j, t0] = map_position(ranges, pos);
    auto [m, t1] = map_position(ranges, pos + 0.92 * len);
    // A word that would run into a later range ends with its own, so it does not stretch across
    // the silence between them.
    if (m != j) t1 = ranges[j].second;
    TranscriptWord w;
    w.w = k == 0 ? texts[k] : " " + texts[k];
    w.s = round_decimals(t0, 3);
    // Each word lasts at least 0.02 s before rounding, even where the range leaves it less.
    w.e = round_decimals(std::max(t1, t0 + 0.02), 3);
    w.p = p;
    w.seg = seg;
    out.push_back(std::move(w));
    before += weights[k];
  }
}

}  // namespace

// replies[i] answers pieces[i], and i also becomes the segment number of the words, so the two
// lists must keep the same order.
Result<json> read_speech_reply(const std::vector<SpeechChunk>& pieces,
                               const std::vector<std::optional<json>>& replies,
                               const std::vector<std::size_t>& unread,
                               const std::map<std::size_t, std::string>& errors, double duration,
                               const std::string& model, const std::string& language) {
  json unread_list = json::array();
  for (std::size_t idx : unread) {
    if (idx >= pieces.size()) continue;
    const auto& pc = pieces[idx];
    std::vector<double> lengths;
    for (const auto& r : pc.spans) lengths.push_back(r.second - r.first);
    json entry = json::object();
    write_number_field(entry, "start", round_decimals(pc.spans.empty() ? pc.start : pc.spans.front().first, 2));
    write_number_field(entry, "end", round_decimals(pc.spans.empty() ? pc.end : pc.spans.back().second, 2));
    // Counts speech only, so it can be less than end minus start when the piece has gaps.
    write_number_field(entry, "seconds", round_decimals(compensated_sum(lengths), 1));
    auto it = errors.find(idx);
    write_text_field(entry, "why", it == errors.end() ? "" : it->second);
    unread_list.push_back(std::move(entry));
  }
  // One reply with its own word times is enough to label the whole transcript "measured", even if
  // other pieces are spread evenly.
  bool measured = false;
  for (std::size_t i = 0; i < pieces.size() && i < replies.size(); ++i)
    if (has_word_list(replies[i])) measured = true;
  if (pieces.empty()) return fail(kNoText);

  std::vector<TranscriptWord> words;
  std::vector<double> billed;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const auto& pc = pieces[i];
    const auto seg = static_cast<std::int64_t>(i);
    std::vector<double> lengths;
    for (const auto& r : pc.spans) lengths.push_back(r.second - r.first);
    billed.push_back(compensated_sum(lengths));
    // Stands for the reply of a piece beyond the end of `replies`. Being const like the list's
    // elements, it lets the reference below bind without copying a reply.
    const std::optional<json> none;
    const auto& reply = i < replies.size() ? replies[i] : none;
    if (!reply) {
      // An unread piece gets one marker word for each speech span, with probability 0, so the gaps
      // between the spans stay free.
      for (const auto& r : pc.spans) {
        if (!(r.second > r.first)) continue;
        words.push_back({kNotReadText, round_decimals(r.first, 3), round_decimals(r.second, 3), 0.0, seg});
      }
      continue;
    }
    const json& rep = *reply;
    // One probability serves all words of the piece: the mean of exp(logprob), or 0.9 when none is
    // usable. Logprobs of -0.1 and -0.3 give 0.9048 and 0.7408, so 0.8228.
    double p = 0.9;
    if (rep.is_object() && rep.contains("logprobs") && rep["logprobs"].is_array() && !rep["logprobs"].empty()) {
      std::vector<double> probs;
      for (const auto& lp : rep["logprobs"])
        if (lp.is_object() && lp.contains("logprob") && lp["logprob"].is_number())
          probs.push_back(std::exp(lp["logprob"].get<double>()));
      if (!probs.empty()) p = round_decimals(compensated_sum(probs) / static_cast<double>(probs.size()), 4);
    }
    if (has_word_list(reply)) {
      for (const auto& entry : rep["words"]) {
        std::string text;
        if (entry.is_object() && entry.contains("word") && entry["word"].is_string())
          text = entry["word"].get<std::string>();
        TranscriptWord w;
        w.w = " " + trim_text(text);
        // Reply times count from the start of the piece: 1.25 in a piece starting at 30.0 becomes
        // 31.25. A missing time counts as 0 and falls on the piece's start.
        w.s = round_decimals(pc.start + number_or_zero(entry, "start"), 3);
        w.e = round_decimals(pc.start + number_or_zero(entry, "end"), 3);
        w.p = p;
        w.seg = seg;
        words.push_back(std::move(w));
      }
      continue;
    }
    std::string text;
    if (rep.is_object() && rep.contains("text") && rep["text"].is_string()) text = rep["text"].get<std::string>();
    // A reply without any text adds no words and is no error by itself; the call fails below only
    // if no piece gave a word.
    auto texts = collect_words(text);
    if (!texts.empty()) spread_even(pc, seg, texts, p, words);
  }
  if (words.empty()) return fail(kNoText);

  json t = json::object();
  write_number_field(t, "billed_seconds", round_decimals(compensated_sum(billed), 1));
  write_text_field(t, "chunking", "tight-0.5");
  write_number_field(t, "duration", round_decimals(duration, 3));
  write_text_field(t, "language", language);
  write_text_field(t, "model", model);
  write_text_field(t, "provider", "openai");
  write_text_field(t, "timings", measured ? "measured" : "even");
  t["unread"] = std::move(unread_list);
  t["words"] = write_words_json(words);
  return t;
}

}  // namespace snipora::cut
