/*
 * Asks a language model, in batches of 25, whether one line of each pair is contained in the
 * other, and collects the answers by the pair's two line indexes. Each batch becomes one numbered
 * text; the reply is stripped of its fence, parsed and matched back by number. A failed request or
 * unreadable reply drops only its own batch, so a pair missing from the result had no usable
 * answer.
 */
#include "cut/pair_check.h"

#include <cmath>

#include "common/utf8.h"
#include "cut/align.h"
#include "cut/llm.h"
#include "cut/text.h"

namespace snipora::cut {

// The keys "pairs", "n" and "drop" and the answers "a" and "b" must match what check_repeat_pairs
// reads. "why" is requested but not read.
const char* const kPairCheckInstruction =
    "You check one edit of a talking-head recording for lines that were left in twice.\n\n"
    "A person speaking to camera says a sentence, is not happy with it and says it again. Both attempts are in "
    "the recording, and the edit is meant to keep one. You are given pairs of lines that a detector thinks may be "
    "two attempts at one thing, each with when it was said and what was said. The transcript is imperfect, so two "
    "attempts will not read identically; that is no evidence that they differ.\n\n"
    "The question is not whether one of them adds something. It usually does: the second attempt is normally the "
    "first sentence said properly and carried on into the next one. That is still a repeat, and the first attempt "
    "has to go, or the video says the same sentence twice a minute apart.\n\n"
    "The question is whether either line is entirely contained in the other. If everything line a says is also "
    "said by line b, a is the abandoned attempt and the answer is \"a\", however much more b goes on to say. "
    "Likewise the other way round.\n\n"
    "For each pair give one of three answers:\n"
    "\"a\": everything the first line says is also in the second; the first goes.\n"
    "\"b\": everything the second line says is also in the first; the second goes.\n"
    "\"both\": each says something the other does not; both stay.\n\n"
    "Answer \"both\" only when each has something the other lacks, in particular: the same words about different "
    "subjects (\"rice is cheap here\" and \"fish is cheap here\" are two points, not two takes); a callback or a "
    "summary meant to be heard twice; one line giving a number, a name or a reason that the other leaves out.\n\n"
    "When you cannot tell, answer \"both\": a repeat is untidy, but a missing step makes the rest stop making "
    "sense.\n\n"
    "Reply with JSON only, one entry per pair, using the pair numbers given, in this shape:\n"
    "{\"pairs\":[{\"n\":1,\"drop\":\"a\",\"why\":\"b says all of a and goes on\"},"
    "{\"n\":2,\"drop\":\"both\",\"why\":\"different subjects\"}]}";

std::string clock_text(double t) { return minutes_seconds(t); }

namespace {

// Models write numbers loosely, so 3, "3" and 3.0 all name pair 3. A fraction is cut off: 3.7 also
// gives 3.
std::optional<std::int64_t> pair_number(const json& v) {
  if (v.is_string()) return parse_index_text(v.get<std::string>());
  if (v.is_number_integer()) return v.get<std::int64_t>();
  // A number beyond the 64-bit range names no pair shown (and would not convert).
  if (v.is_number_float() && std::fabs(v.get<double>()) < 9.2e18) return static_cast<std::int64_t>(std::trunc(v.get<double>()));
  return std::nullopt;
}

}  // namespace

PairVerdicts check_repeat_pairs(const ModelAsk& ask, const std::string& language, const std::vector<KeepSpan>& lines,
                                const std::vector<KeepPair>& pairs) {
  PairVerdicts verdicts;
  for (std::size_t first = 0; first < pairs.size(); first += 25) {
    std::size_t end = std::min(first + 25, pairs.size());
    std::string user = "Language of the speech: " + language + "\n\n";
    for (std::size_t k = first; k < end; ++k) {
      const auto& p = pairs[k];
      // An index without a line skips the pair, but its number is not given to another, so the
      // later numbers still match their positions in pairs.
      if (p.a >= lines.size() || p.b >= lines.size()) continue;
      if (k > first) user += "\n\n";
      // Numbers run on through all batches, starting at 1: the second batch begins with "PAIR 26".
      // Long lines are shortened to keep the request small.
      user += "PAIR " + std::to_string(k + 1) + "  (" + fixed(p.gap, 0) + "s apart)\n" + "  a | " +
              clock_text(lines[p.a].start) + " | " + utf8_head(lines[p.a].text, 260) + "\n" + "  b | " +
              clock_text(lines[p.b].start) + " | " + utf8_head(lines[p.b].text, 260);
    }
    auto reply = ask(kPairCheckInstruction, user);
    if (!reply) continue;
    // With false as the last argument a parse error gives a discarded value instead of an
    // exception, and the is_object test below then turns it away.
    json parsed = json::parse(json_from_fences(*reply), nullptr, false);
    if (!parsed.is_object() || !parsed.contains("pairs") || !parsed["pairs"].is_array()) continue;
    for (const auto& e : parsed["pairs"]) {
      if (!e.is_object() || !e.contains("n")) continue;
      auto n = pair_number(e["n"]);
      // Only numbers of this batch count, 26 to 50 in a full second one. This keeps a reply from
      // overwriting another batch's verdicts and keeps the index below within pairs.
      if (!n || *n < static_cast<std::int64_t>(first + 1) || *n > static_cast<std::int64_t>(end)) continue;
      const auto& p = pairs[static_cast<std::size_t>(*n - 1)];
      // A missing "drop" reads as "both", while a null becomes "None". Both end as "keep both"
      // below.
      std::string drop = fold_case(trim_text(e.contains("drop") ? value_as_text(e["drop"]) : "both"));
      // Any answer other than "a" or "b" is recorded as "keep both", so doubt never removes a
      // line. If the reply names a pair twice, the later entry wins.
      verdicts[{p.a, p.b}] = (drop == "a" || drop == "b") ? drop : "keep both";
    }
  }
  return verdicts;
}

}  // namespace snipora::cut
