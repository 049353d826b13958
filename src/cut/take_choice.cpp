/*
 * Asks a language model which takes of repeated lines to keep and which lines to drop, and turns
 * its reply into a checked answer. The utterances and candidate pairs are written out as text,
 * sent with a fixed instruction, and the JSON that comes back is filtered against the indices that
 * were shown. Long transcripts are split into overlapping batches asked on a few threads at a
 * time, and their answers are merged. A batch without an answer is tolerated as long as at least
 * one other succeeds.
 */
#include "cut/take_choice.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <numeric>
#include <thread>

#include "common/json_text.h"
#include "common/utf8.h"
#include "cut/llm.h"

namespace snipora::cut {

// The JSON keys named at the end are the ones read_take_choice looks up, and RUNS ON in rule 1c is
// the mark that finish_mark writes, so a change here must be matched there.
const char* const kTakeChoiceInstruction =
    "You assist a video editor. You are given the transcript of a single-camera talking-head recording, split "
    "into numbered utterances with their timings. The speaker records alone and re-records lines, so the same "
    "point is often said several times in a row, sometimes worded differently, sometimes abandoned part-way.\n\n"
    "Your job is to decide what survives the edit.\n\n"
    "You are also given candidate pairs flagged by two cheap detectors. One compares the words. The other "
    "compares the audio and never reads the transcript, so it still works when the transcription is wrong, which "
    "on Indic languages it often is. A pair flagged by sound whose text looks dissimilar is usually one line "
    "transcribed two ways, not two different lines: when the audio flag and the transcript disagree, trust the "
    "audio.\n\n"
    "The candidates are only a starting point: confirm the real ones, reject the others, merge them into larger "
    "groups where a line was said three or four times, and add the repeats the detectors missed.\n\n"
    "Rules:\n"
    "1. Group utterances that are re-takes of the same point. Different points that happen to share vocabulary "
    "are not a group.\n"
    "1b. A pause of less than about 0.4 s before a line is evidence that it re-takes the line before it, but only "
    "when the second line starts the same point again. Two consecutive lines that begin with the same few words, "
    "with a short pause between them, are almost always two takes of one line, even when the second is longer or "
    "worded differently: group them.\n"
    "1c. A line marked RUNS ON stops in the middle of a clause. It is half of something, not a false start: read "
    "it together with the line next to it. When the two make one sentence, both stay: group neither and drop "
    "neither. Dropping the first half and keeping the second leaves a meaningless fragment, which is the worst "
    "outcome.\n"
    "2. Each group keeps exactly one utterance: the take that says the most of the point and finishes it; among "
    "takes that both finish it, the last one. Never keep a shorter take over one that says the same and more. "
    "Never keep a take that is cut off, restarted or clearly fumbled.\n"
    "3. Separately, list the utterances to drop outright: false starts, filler, throat-clearing, the speaker "
    "talking to himself, self-direction such as telling himself where to cut, a tangent with no point. Give each "
    "one superseded_by: the utterance that says the same thing properly. A false start is always followed by the "
    "real attempt, so a line whose real attempt you cannot name must not be dropped. Use null only for genuine "
    "noise that is not part of the script: self-talk, an aside to the room, throat-clearing.\n"
    "4. Never drop a unique point. When in doubt, do not drop: a duplicate costs a second of awkwardness, a "
    "removed sentence costs the editor the whole pass.\n"
    "4b. Missing a repeat is the expensive error, because it ships as a duplicate. Account for every candidate "
    "pair you are given, confirming or rejecting it, then go over the whole list once more for repeats that "
    "neither detector flagged.\n"
    "5. Keep the utterances in their order and do not invent indices.\n\n"
    "Reply with JSON only, in exactly this shape:\n"
    "{\"groups\":[{\"takes\":[3,5,8],\"keep\":8,\"label\":\"short English label\",\"reason\":\"why this take\"}],"
    "\"drop\":[{\"i\":11,\"reason\":\"false start\",\"superseded_by\":12}],"
    "\"gloss\":{\"3\":\"short English gloss of what is said\"}}\n"
    "Write labels and glosses in English. Every index must appear at most once across groups and drop.";

namespace {

bool ends_sentence(const std::string& text) {
  std::string t = trim_text_end(text);
  if (t.empty()) return false;
  // Steps back over UTF-8 continuation bytes to the first byte of the last character. For an
  // ellipsis of three bytes, i goes from 3 to 1 in the loop and then to 0, where decoding starts.
  std::size_t i = t.size();
  while (i > 0 && (static_cast<unsigned char>(t[i - 1]) & 0xC0) == 0x80) --i;
  if (i > 0) --i;
  std::size_t at = i;
  char32_t last = utf8_next(t, at);
  switch (last) {
    case U'.': case U'!': case U'?': case 0x0964: case 0x2026: case 0x3002: case 0xFF01: case 0xFF1F:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string finish_mark(const std::string& text) { return ends_sentence(text) ? "end" : "RUNS ON"; }

std::string take_choice_user_text(const std::vector<UtteranceView>& utterances, const std::string& language,
                                  const std::vector<CandidatePair>& pairs) {
  std::string out = "Language: " + language +
                    "\nUtterances (index | pause before it | start-end | whether it finishes | text):\n";
  for (std::size_t k = 0; k < utterances.size(); ++k) {
    const auto& u = utterances[k];
    // Overlapping utterances show a pause of 0 rather than a negative one. The first row has
    // nothing before it in this list, which holds for the first row of each batch too.
    std::string pause = k == 0 ? "-" : fixed(std::max(u.start - utterances[k - 1].end, 0.0), 2);
    if (k) out += "\n";
    out += std::to_string(u.i) + " | pause " + pause + " | " + fixed(u.start, 2) + "-" + fixed(u.end, 2) + " (" +
           fixed(u.dur, 1) + "s) | " + finish_mark(u.text) + " | " + u.text;
  }
  if (!pairs.empty()) {
    out += "\n\nCandidate pairs flagged by the detectors (sound= audio match, words= text match, both 0-1):\n";
    // At most 400 pairs are written, in the order given, which bounds the length of the request.
    for (std::size_t k = 0; k < pairs.size() && k < 400; ++k) {
      const auto& p = pairs[k];
      if (k) out += "\n";
      out += std::to_string(p.i) + "+" + std::to_string(p.j) + " sound=" + fixed(p.audio, 2) +
             " words=" + fixed(p.text, 2) + " gap=" + fixed(p.gap, 0) + "s";
    }
  }
  return out;
}

// Reads the reply leniently: entries that don't fit are skipped, and a reply that is not an object
// gives an empty answer, not an error. Groups are read before drops and share the used set, so an
// index taken by a group cannot also be dropped.
TakeChoiceAnswer read_take_choice(const json& reply, const std::set<std::uint64_t>& shown) {
  TakeChoiceAnswer out;
  if (!reply.is_object()) return out;
  std::set<std::uint64_t> used;
  auto text_of = [](const json& obj, const char* key, std::size_t n) {
    auto it = obj.find(key);
    return it == obj.end() ? std::string() : utf8_head(value_as_text(*it), n);
  };
  if (auto g = reply.find("groups"); g != reply.end() && g->is_array()) {
    for (const auto& e : *g) {
      if (!e.is_object()) continue;
      // Holds only indices that were shown and that no earlier group has taken, in the order of
      // the reply.
      std::vector<std::uint64_t> accepted;
      if (auto t = e.find("takes"); t != e.end() && t->is_array())
        for (const auto& item : *t)
          if (auto idx = value_as_index(item); idx && shown.count(*idx) && !used.count(*idx)) accepted.push_back(*idx);
      if (accepted.size() < 2) continue;
      TakeGroup group;
      auto keep = e.contains("keep") ? value_as_index(e["keep"]) : std::nullopt;
      bool keep_ok = keep && shown.count(*keep) && std::find(accepted.begin(), accepted.end(), *keep) != accepted.end();
      // A missing or unknown keep falls back to the last take listed in the reply, before sorting:
      // takes 3, 8, 5 with keep 9 give 5.
      group.keep = keep_ok ? *keep : accepted.back();
      for (auto idx : accepted) used.insert(idx);
      group.takes = accepted;
      std::sort(group.takes.begin(), group.takes.end());
      // A take named twice is one take: the plan must never keep it twice.
      group.takes.erase(std::unique(group.takes.begin(), group.takes.end()), group.takes.end());
      // Checked again because a list such as 5, 5 passes the first test and shrinks to one take.
      if (group.takes.size() < 2) continue;
      group.label = text_of(e, "label", 80);
      group.reason = text_of(e, "reason", 200);
      out.groups.push_back(std::move(group));
    }
  }
  if (auto d = reply.find("drop"); d != reply.end() && d->is_array()) {
    for (const auto& e : *d) {
      TakeDrop drop;
      // A drop may come as a bare index instead of an object; it then has no reason and no
      // superseding line.
      if (e.is_number() || e.is_boolean()) {
        auto idx = value_as_index(e);
        if (!idx) continue;
        drop.i = *idx;
      } else if (e.is_object()) {
        auto idx = e.contains("i") ? value_as_index(e["i"]) : std::nullopt;
        if (!idx) continue;
        drop.i = *idx;
        drop.reason = text_of(e, "reason", 120);
        // A superseding index that is unknown or names the line itself is ignored, while the drop
        // still stands.
        if (auto s = e.find("superseded_by"); s != e.end())
          if (auto by = value_as_index(*s); by && shown.count(*by) && *by != drop.i) drop.superseded_by = by;
      } else {
        continue;
      }
      if (!shown.count(drop.i) || used.count(drop.i)) continue;
      used.insert(drop.i);
      out.drop.push_back(std::move(drop));
    }
  }
  // A drop superseded by another drop points at nothing that stays.
  std::set<std::uint64_t> dropped;
  // The set must be complete before any pointer is cleared, as a drop can refer to a later one.
  // With 11 superseded by 12 and 12 by 13, 11 loses its pointer and 12 keeps 13.
  for (const auto& d : out.drop) dropped.insert(d.i);
  for (auto& d : out.drop)
    if (d.superseded_by && dropped.count(*d.superseded_by)) d.superseded_by.reset();
  if (auto gl = reply.find("gloss"); gl != reply.end() && gl->is_object()) {
    for (const auto& [key, value] : gl->items()) {
      // JSON object keys are strings, so the index is parsed from text, and negative values are
      // refused before the cast to unsigned.
      auto idx = parse_index_text(key);
      if (!idx || *idx < 0 || !shown.count(static_cast<std::uint64_t>(*idx))) continue;
      out.gloss.emplace_back(static_cast<std::uint64_t>(*idx), utf8_head(value_as_text(value), 160));
    }
  }
  return out;
}

// One request and its reply. A failed request or a reply that does not parse is an error, while
// valid JSON of the wrong shape gives an empty answer. Only this call's utterances count as shown,
// so a batch cannot decide on lines outside it.
Result<TakeChoiceAnswer> review_pass(const ModelAsk& ask, const std::vector<UtteranceView>& utterances,
                                     const std::string& language, const std::vector<CandidatePair>& pairs) {
  auto reply = ask(kTakeChoiceInstruction, take_choice_user_text(utterances, language, pairs));
  if (!reply) return reply.take_error();
  auto parsed_text = parse_json_text(json_from_fences(*reply));
  if (!parsed_text) return fail("model reply was not JSON: " + parsed_text.error());
  const json& parsed = *parsed_text;
  std::set<std::uint64_t> shown;
  for (const auto& u : utterances) shown.insert(u.i);
  return read_take_choice(parsed, shown);
}

std::vector<std::pair<std::size_t, std::size_t>> take_batches(std::size_t n, std::size_t batch) {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  // Neighbouring batches share 25 utterances, so repeats near a border can be seen together. For n
  // 200 and batch 80 the step is 55 and the ranges are 0-80, 55-135, 110-190 and 165-200.
  std::size_t step = batch > 25 ? batch - 25 : 1;
  for (std::size_t s = 0; s < n; s += step) {
    out.emplace_back(s, std::min(s + batch, n));
    // Stops once the end is reached; another step would only add a range that lies inside this
    // one.
    if (s + batch >= n) break;
  }
  return out;
}

// Entry b of answers must belong to entry b of ranges. Groups are joined across batches first,
// then drops are admitted only for lines that no group holds.
TakeChoiceAnswer merge_take_answers(const std::vector<std::optional<TakeChoiceAnswer>>& answers,
                                    const std::vector<std::pair<std::size_t, std::size_t>>& ranges,
                                    const std::vector<UtteranceView>& utterances) {
  std::vector<TakeGroup> all;
  std::vector<TakeDrop> drops;
  std::map<std::uint64_t, std::size_t> votes, drop_at;
  TakeChoiceAnswer merged;
  for (const auto& a : answers) {
    if (!a) continue;
    all.insert(all.end(), a->groups.begin(), a->groups.end());
    for (const auto& d : a->drop) {
      // Counts how many batches drop the line; the first of them supplies the reason and the
      // superseding index.
      if (votes[d.i]++ == 0) {
        drop_at[d.i] = drops.size();
        drops.push_back(d);
      }
    }
    for (const auto& [idx, text] : a->gloss) {
      auto it = std::find_if(merged.gloss.begin(), merged.gloss.end(), [&](const auto& g) { return g.first == idx; });
      if (it != merged.gloss.end()) it->second = text;
      else merged.gloss.emplace_back(idx, text);
    }
  }
  // Counts for each utterance the answered batches that showed it, so a failed batch neither
  // supports nor blocks a drop.
  std::map<std::uint64_t, std::size_t> coverage;
  for (std::size_t b = 0; b < ranges.size(); ++b) {
    if (!answers[b]) continue;
    for (std::size_t p = ranges[b].first; p < ranges[b].second && p < utterances.size(); ++p) ++coverage[utterances[p].i];
  }
  // Groups that share a take become one: union-find whose root is the smallest position.
  std::vector<std::size_t> parent(all.size());
  std::iota(parent.begin(), parent.end(), 0);
  auto root = [&](std::size_t x) {
    while (parent[x] != x) x = parent[x] = parent[parent[x]];
    return x;
  };
  std::map<std::uint64_t, std::size_t> first_group;
  for (std::size_t g = 0; g < all.size(); ++g)
    for (auto take : all[g].takes) {
      auto [it, fresh] = first_group.emplace(take, g);
      if (fresh) continue;
      std::size_t a = root(it->second), b = root(g);
      // Groups 3, 5 from one batch and 5, 8 from the next meet at take 5 and become 3, 5, 8.
      // Linking to the smaller position keeps the earliest group as root.
      if (a != b) parent[std::max(a, b)] = std::min(a, b);
    }
  std::map<std::size_t, std::vector<std::size_t>> sets;
  for (std::size_t g = 0; g < all.size(); ++g) sets[root(g)].push_back(g);
  std::set<std::uint64_t> grouped;
  for (const auto& [r, members] : sets) {
    std::set<std::uint64_t> takes;
    std::size_t lead = members.front();
    for (auto m : members) {
      takes.insert(all[m].takes.begin(), all[m].takes.end());
      // The member with the most takes supplies keep, label and reason; on a tie the earlier one
      // does.
      if (all[m].takes.size() > all[lead].takes.size()) lead = m;
    }
    TakeGroup g;
    g.takes.assign(takes.begin(), takes.end());
    g.keep = takes.count(all[lead].keep) ? all[lead].keep : g.takes.back();
    g.label = all[lead].label;
    g.reason = all[lead].reason;
    grouped.insert(takes.begin(), takes.end());
    merged.groups.push_back(std::move(g));
  }
  std::stable_sort(merged.groups.begin(), merged.groups.end(),
                   [](const TakeGroup& a, const TakeGroup& b) { return a.takes.front() < b.takes.front(); });
  for (const auto& d : drops) {
    if (grouped.count(d.i)) continue;
    // Each answered batch that saw the line must have dropped it. A line in the overlap of two
    // answered batches needs two votes, but one is enough if the other batch failed.
    std::size_t seen = coverage[d.i];
    if (votes[d.i] >= seen && votes[d.i] >= 1) merged.drop.push_back(d);
  }
  // Each batch cleared only pointers among its own drops, so those between batches are cleared
  // here.
  std::set<std::uint64_t> dropped;
  for (const auto& d : merged.drop) dropped.insert(d.i);
  for (auto& d : merged.drop)
    if (d.superseded_by && dropped.count(*d.superseded_by)) d.superseded_by.reset();
  return merged;
}

Result<TakeChoiceAnswer> ai_pick_takes(const ModelAsk& ask, const std::vector<UtteranceView>& utterances,
                                       const std::string& language, const std::vector<CandidatePair>& pairs,
                                       std::size_t batch_size) {
  // A transcript up to 25 utterances over the batch size goes out as one request, with no merging
  // needed.
  if (utterances.size() <= batch_size + 25) return review_pass(ask, utterances, language, pairs);
  auto ranges = take_batches(utterances.size(), batch_size);
  // The mutex makes a slot immovable, so the vector is built at its full size and must not grow.
  struct Slot {
    std::mutex lock;
    std::optional<TakeChoiceAnswer> answer;
  };
  std::vector<Slot> slots(ranges.size());
  auto run_batch = [&](std::size_t b) {
    std::vector<UtteranceView> part(utterances.begin() + ranges[b].first, utterances.begin() + ranges[b].second);
    std::set<std::uint64_t> inside;
    for (const auto& u : part) inside.insert(u.i);
    // A batch gets only pairs whose two utterances it contains, since it cannot show the other
    // side of the rest.
    std::vector<CandidatePair> own;
    for (const auto& p : pairs)
      if (inside.count(p.i) && inside.count(p.j)) own.push_back(p);
    try {
      auto r = review_pass(ask, part, language, own);
      if (r) {
        std::lock_guard<std::mutex> g(slots[b].lock);
        slots[b].answer = std::move(r).value();
      }
    } catch (...) {
      // A batch that fails in any way is only an unanswered batch.
    }
  };
  // At most three batches run at once, and a wave ends before the next begins. The ask callable is
  // shared by these threads, so it must allow concurrent calls.
  for (std::size_t wave = 0; wave < ranges.size(); wave += 3) {
    std::vector<std::thread> threads;
    try {
      for (std::size_t b = wave; b < std::min(wave + 3, ranges.size()); ++b) threads.emplace_back(run_batch, b);
    } catch (...) {
      // Threads already started must be joined before the vector is destroyed, as destroying a
      // joinable std::thread ends the program. They also use locals of this function by reference.
      for (auto& t : threads) t.join();
      return fail("no answer from the model");
    }
    for (auto& t : threads) t.join();
  }
  std::vector<std::optional<TakeChoiceAnswer>> answers;
  bool any = false;
  // The workers have been joined by now, so the slots can be read without their locks. An
  // unanswered batch stays in the list as an empty entry, which keeps answers lined up with
  // ranges.
  for (auto& s : slots) {
    answers.push_back(s.answer);
    any = any || s.answer.has_value();
  }
  if (!any) return fail("no answer from the model");
  return merge_take_answers(answers, ranges, utterances);
}

}  // namespace snipora::cut
