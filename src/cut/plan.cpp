/*
 * Builds the `cut` JSON from the transcribed lines, with a few helpers that turn records into
 * JSON. plan_cut thins out the lines, groups repeated takes, scores them and collects the chosen
 * ones in `kept`. The lines in that set then yield stretches to keep, which are sorted, stripped
 * of repeats, merged, and snapped to frames. The order matters: line numbers are settled before
 * pairs, drops and glosses use them, and merging comes before the silence and frame figures that
 * describe its result.
 */
#include "cut/plan.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "cut/text.h"

namespace snipora::cut {
namespace {

// Divided by the frame rate and rounded to give a whole tick count per frame: at 30 fps,
// 8467200000.
constexpr double kTicksPerSecond = 254016000000.0;

// JSON has no NaN or infinity, so such a figure is written as null.
json num(double x) { return std::isfinite(x) ? json(x) : json(nullptr); }

// min/max that let a number win over NaN.
double min_num(double a, double b) { return std::isnan(a) ? b : std::isnan(b) ? a : std::min(a, b); }

json split_json(const RetakeSplit& s) {
  return json{{"at", num(s.at)},     {"gap", num(s.gap)},       {"kind", s.kind},
              {"score", num(s.score)}, {"before", s.before}, {"after", s.after}};
}

json pair_json(const CandidatePair& p) {
  return json{{"i", p.i},         {"j", p.j},         {"audio", num(p.audio)}, {"text", num(p.text)},
              {"gap", num(p.gap)}, {"ratio", num(p.ratio)}, {"by", p.by},         {"_s", num(p._s)},
              {"mutual", p.mutual}};
}

json take_json(const ScoredTake& t) {
  json o{{"i", t.i},
         {"start", num(t.start)},
         {"end", num(t.end)},
         {"dur", num(t.dur)},
         {"text", t.text},
         {"nwords", t.nwords},
         {"conf", num(t.conf)},
         {"minconf", num(t.minconf)},
         {"hesitation", num(t.hesitation)},
         {"rate", num(t.rate)},
         {"score", num(t.score)},
         {"why",
          {{"recency", num(t.recency)},
           {"completeness", num(t.completeness)},
           {"confidence", num(t.confidence)},
           {"fluency", num(t.fluency)},
           {"length", num(t.length)}}}};
  // These two keys are written only when set. A reader must take a missing key as false or as no
  // gloss.
  if (t.fromSplit) o["fromSplit"] = true;
  if (t.gloss) o["gloss"] = *t.gloss;
  json tight = json::array();
  for (const auto& [a, b] : t.tight) tight.push_back(json::array({num(a), num(b)}));
  o["tight"] = std::move(tight);
  return o;
}

json group_json(const RepeatGroup& g) {
  json takes = json::array();
  for (const auto& t : g.takes) takes.push_back(take_json(t));
  return json{{"takes", std::move(takes)},
              {"kept", g.kept ? json(*g.kept) : json(nullptr)},
              {"repeat", g.repeat},
              {"rescued", g.rescued},
              {"label", g.label},
              {"reason", g.reason}};
}

json keep_json(const KeepSpan& k) {
  return json{{"start", num(k.start)},        {"end", num(k.end)},           {"text", k.text},
              {"utt", k.utt},                 {"conf", num(k.conf)},         {"split", k.split},
              {"startFrame", k.startFrame},   {"endFrame", k.endFrame},      {"startTicks", k.startTicks},
              {"endTicks", k.endTicks}};
}

// The words of u whose midpoint lies in the stretch, joined with single blanks.
std::string stretch_text(const Utterance& u, double start, double end) {
  // The raw word texts are joined first and split again by collect_words, so the blanks in the
  // result do not depend on how the words were spaced.
  std::string joined;
  bool any = false;
  for (const auto& w : u.words) {
    double mid = (w.s + w.e) * 0.5;
    // The 0.02 s of slack keeps a word whose middle falls just outside a trimmed edge. For a
    // stretch of 1.00 to 2.00, a word from 1.90 to 2.12 has its middle at 2.01 and still counts.
    if (mid >= start - 0.02 && mid <= end + 0.02) {
      joined += w.w;
      any = true;
    }
  }
  // With no word inside, the whole line's text is used, so a keep does not lose its text for lack
  // of word times.
  if (!any) return u.text;
  std::string out;
  for (const auto& piece : collect_words(joined)) {
    if (!out.empty()) out += ' ';
    out += piece;
  }
  return out;
}

}  // namespace

json plan_item_json(const PlanItem& item, bool filler_form) {
  if (filler_form)
    return json{{"start", num(item.start)}, {"end", num(item.end)}, {"text", item.text}, {"kind", "filler"},
                {"utt", item.utt}};
  return json{{"start", num(item.start)}, {"end", num(item.end)}, {"text", item.text}, {"score", num(item.score)},
              {"gap", num(item.gap)},     {"words", item.words},  {"utt", item.utt}};
}

json repeat_candidate_json(const std::vector<RepeatCandidate>& list) {
  json out = json::array();
  for (const auto& r : list)
    out.push_back(json{{"start", num(r.start)},
                       {"end", num(r.end)},
                       {"utt", r.utt ? json(*r.utt) : json(nullptr)},
                       {"text", r.text},
                       {"sim", num(r.sim)},
                       {"contain", num(r.contain)},
                       {"why", r.why}});
  return out;
}

std::string format_mmss(double t) {
  // Converting NaN or infinity to an integer is undefined, so they leave here. A normal value such
  // as 65.5 gives 1 minute and 5.5 seconds, which rounds to 6 and prints as "1:06".
  if (!std::isfinite(t)) return "0:00";
  const double minutes = std::floor(t / 60.0);
  const double seconds = std::nearbyint(t - 60.0 * minutes);
  std::string sec = std::to_string(static_cast<long long>(seconds));
  if (sec.size() < 2) sec.insert(0, 2 - sec.size(), '0');
  return std::to_string(static_cast<long long>(minutes)) + ":" + sec;
}

Result<json> plan_cut(const PlanInputs& in, const CutOptions& o) {
  // 1. Nothing said.
  if (in.utterances.empty()) return fail("No speech was found in this clip.");
  const bool has_choice = in.take_choice.has_value();

  // 2. Short false starts (without a take choice), renumbering, and the pairs re-resolved.
  std::vector<std::size_t> old_pos;
  // Fills old_pos with the earlier position of each line that stays. The map below turns that
  // round, from old position to new.
  std::vector<Utterance> utts = drop_short_false_starts(in.utterances, o, has_choice, &old_pos);
  std::map<std::size_t, std::size_t> new_pos;
  for (std::size_t k = 0; k < old_pos.size(); ++k) new_pos[old_pos[k]] = k;
  std::vector<CandidatePair> pairs;
  for (const auto& p : in.pairs) {
    auto a = new_pos.find(p.i), b = new_pos.find(p.j);
    if (a == new_pos.end() || b == new_pos.end()) continue;
    CandidatePair q = p;
    q.i = a->second;
    q.j = b->second;
    pairs.push_back(q);
  }

  // 3. The model's drops and glosses.
  DropOutcome drops;
  std::map<std::size_t, std::string> glosses;
  if (has_choice) {
    // Drops and glosses are matched against the thinned list, so this must follow the renumbering.
    // A gloss for a number past the end is ignored.
    drops = apply_take_drops(*in.take_choice, utts);
    for (const auto& [i, text] : in.take_choice->gloss)
      if (i < utts.size()) glosses[i] = text;
  }

  // 4. Groups; 5. take scores and the kept takes.
  // A group whose kept take does not say what another take says is split there.
  Grouping grouping = group_repeats(utts, pairs, in.take_choice, drops.dropped_ids, o);
  // Starts empty and is handed to choose_kept_take for every group part. Step 9 skips the lines
  // that are not in it.
  std::set<std::size_t> kept;
  std::vector<RepeatGroup> groups;
  std::size_t rescued_count = 0;
  for (std::size_t g = 0; g < grouping.groups.size(); ++g) {
    const auto& named = grouping.named[g];
    // One group can come back as several parts. Each part is scored and chosen on its own, but
    // carries the label and reason of the group it came from.
    for (auto& [members, keep] : split_uncovered(grouping.groups[g], utts, o, grouping.model_keep[g], named)) {
      auto takes = score_takes(members, utts, glosses, o.strategy);
      RepeatGroup rg = choose_kept_take(std::move(takes), o, keep, kept);
      // Still rescued when a take the model did not group stays in the part with its takes.
      bool joined = std::any_of(members.begin(), members.end(), [&](std::size_t t) { return !named.count(t); });
      // A part with a single take has nothing left to be rescued from, so it needs two members, at
      // least one of them outside `named`.
      rg.rescued = grouping.rescued[g] && members.size() >= 2 && joined;
      rescued_count += rg.rescued;
      rg.label = grouping.label[g];
      rg.reason = grouping.reason[g];
      groups.push_back(std::move(rg));
    }
  }
  // Ordered by the first take of each group. This reads takes.front(), so a group must have at
  // least one take.
  std::stable_sort(groups.begin(), groups.end(),
                   [](const RepeatGroup& a, const RepeatGroup& b) { return a.takes.front().i < b.takes.front().i; });

  // 6. Frame rate and speech levels.
  const double fps = o.fps > 0 ? o.fps : 30.0;
  // lv points into this local copy, so work on the levels leaves the caller's record alone. A null
  // lv means no trimming, and the later steps and the report test it for that.
  std::optional<SpeechLevels> levels;
  if (o.optTrim && in.levels && !in.levels->spans.empty()) levels = *in.levels;
  SpeechLevels* lv = levels ? &*levels : nullptr;

  // 7. Cuts inside every line.
  std::map<std::size_t, LineCuts> cuts;
  // Done for lines that were not kept as well, because step 8 shows the stretches of all takes in
  // a group.
  for (const auto& u : utts) cuts[u.i] = line_cuts(u, o, lv);

  // 8. Every take gets its line's keep stretches.
  for (auto& g : groups)
    for (auto& t : g.takes) {
      auto it = cuts.find(t.i);
      if (it != cuts.end()) t.tight = it->second.keep;
    }

  // 9. Keeps and removal lists of the kept lines.
  json stutters = json::array(), fillers = json::array();
  std::vector<PlanItem> pauses;
  std::vector<KeepSpan> keeps;
  for (const auto& u : utts) {
    if (!kept.count(u.i)) continue;
    const LineCuts& lc = cuts[u.i];
    for (const auto& item : lc.items) {
      if (item.kind == "filler") fillers.push_back(plan_item_json(item, true));
      else stutters.push_back(plan_item_json(item, false));
    }
    // A line made up entirely of fillers adds its items to the report but not its pauses.
    if (!lc.all_fillers) pauses.insert(pauses.end(), lc.pauses.begin(), lc.pauses.end());
    for (std::size_t k = 0; k < lc.keep.size(); ++k) {
      KeepSpan ks;
      ks.start = lc.keep[k].first;
      ks.end = lc.keep[k].second;
      ks.text = stretch_text(u, ks.start, ks.end);
      ks.utt = u.i;
      ks.conf = u.conf;
      // Marks the second and later stretches of one line. The merge below does not join such a
      // stretch to the one before it, which would bring back what was cut out between them.
      ks.split = k > 0;
      keeps.push_back(std::move(ks));
    }
  }

  // 10.-11. Keeps in time order; keeps that say a line twice.
  auto by_start = [](const KeepSpan& a, const KeepSpan& b) { return a.start < b.start; };
  // remove_repeated_keeps gets the keeps in time order. The sort is stable, so keeps with equal
  // starts stay in line order.
  std::stable_sort(keeps.begin(), keeps.end(), by_start);
  const PairCheck* check = in.pair_check ? &*in.pair_check : nullptr;
  std::vector<RepeatCandidate> repeats = remove_repeated_keeps(keeps, check);

  // 12. Merge close keeps, clamp to the recording.
  std::stable_sort(keeps.begin(), keeps.end(), by_start);
  std::vector<KeepSpan> merged;
  for (auto& k : keeps) {
    k.start = std::max(k.start, 0.0);
    // min_num lets the keep's own end stand when the recording's length is NaN.
    k.end = min_num(k.end, in.source_duration);
    if (!merged.empty() && !k.split) {
      KeepSpan& last = merged.back();
      double gap = k.start - last.end;
      // With a keep_merge_gap of 0.1, keeps of 1.00 to 3.00 and 3.04 to 5.00 become 1.00 to 5.00.
      // Overlapping keeps have a negative gap and join too. The larger end is taken so that a keep
      // lying inside the last one does not shorten it.
      if (gap <= o.keep_merge_gap) {
        last.end = std::max(last.end, k.end);
        last.text = last.text + " " + k.text;
        last.conf = std::min(last.conf, k.conf);
        continue;
      }
    }
    merged.push_back(std::move(k));
  }

  // 13. Silence left at the edges of the keeps.
  const std::size_t N = merged.size();
  json dead_air;
  if (!lv || N == 0) {
    // Without levels or keeps the figures are plain zeros and perClip is absent, which also avoids
    // dividing by N when it is 0.
    dead_air = json{{"clips", N}, {"head", 0.0}, {"tail", 0.0}, {"worst", 0.0}, {"worstAt", 0.0}, {"over", 0}};
  } else {
    double head_sum = 0, tail_sum = 0, worst = 0, worst_at = 0;
    std::size_t over = 0;
    for (const auto& k : merged) {
      double s2 = snap_to_speech(*lv, k.start, 1.5, SpeechSide::start);
      double e2 = snap_to_speech(*lv, k.end, 1.5, SpeechSide::end);
      // Both figures are held between 0 and the keep's length. For a keep of 2.0 to 5.0 with
      // speech from 2.4 to 4.9, head is 0.4, tail 0.1, and the larger, 0.4, counts towards `over`.
      double head = std::max(std::min(s2, k.end) - k.start, 0.0);
      double tail = std::max(k.end - std::max(e2, k.start), 0.0);
      double w = std::max(head, tail);
      head_sum += head;
      tail_sum += tail;
      if (w > worst) {
        worst = round_decimals(w, 3);
        worst_at = round_decimals(k.start, 3);
      }
      if (w > 0.3) ++over;
    }
    double h = round_decimals(head_sum, 3), t = round_decimals(tail_sum, 3);
    dead_air = json{{"clips", N},          {"head", num(h)},  {"tail", num(t)},
                    {"worst", num(worst)}, {"worstAt", num(worst_at)}, {"over", over},
                    {"perClip", num(round_decimals((h + t) / static_cast<double>(N), 3))}};
  }

  // 14. The frame grid.
  const auto ticks_per_frame = static_cast<std::int64_t>(std::nearbyint(kTicksPerSecond / fps));
  const double frame = 1.0 / fps;
  std::vector<KeepSpan> final_keeps;
  for (auto& k : merged) {
    // At 30 fps a start of 1.49 is 44.7 frames, so it moves to frame 45, or 1.5 s. The frame
    // number is then read back from the rounded seconds, so both fields name the same frame.
    k.start = round_decimals(frame * std::nearbyint(k.start / frame), 4);
    k.end = round_decimals(frame * std::nearbyint(k.end / frame), 4);
    double sf = std::nearbyint(fps * k.start), ef = std::nearbyint(fps * k.end);
    // NaN or infinity must not reach the integer casts below, so such a keep is left out.
    if (!std::isfinite(sf) || !std::isfinite(ef)) continue;
    k.startFrame = static_cast<std::int64_t>(sf);
    k.endFrame = static_cast<std::int64_t>(ef);
    // A keep whose edges land on the same frame has no length on the grid and is dropped.
    if (k.endFrame <= k.startFrame) continue;
    // Whole frames times whole ticks, so no rounding error builds up: frame 45 at 30 fps is
    // 381024000000. Written as text because doubles stop holding every whole number past 2^53,
    // which is reached near 35,459 seconds.
    k.startTicks = std::to_string(k.startFrame * ticks_per_frame);
    k.endTicks = std::to_string(k.endFrame * ticks_per_frame);
    final_keeps.push_back(std::move(k));
  }
  std::vector<double> lengths;
  for (const auto& k : final_keeps) lengths.push_back(k.end - k.start);
  // Summed from the snapped times, so the duration matches the keeps in the answer, not the
  // stretches before rounding.
  const double cut_duration = compensated_sum(lengths);

  // 15. The answer.
  json pause_list = json::array();
  std::vector<double> pause_lengths;
  for (const auto& p : pauses) {
    pause_list.push_back(json{{"utt", p.utt}, {"start", num(p.start)}, {"end", num(p.end)}, {"was", num(p.was)}});
    pause_lengths.push_back(p.end - p.start);
  }
  json split_list = json::array();
  for (const auto& s : in.splits) split_list.push_back(split_json(s));
  json candidate_list = json::array();
  // These i and j count the lines as they came in. The re-resolved pairs go to group_repeats
  // alone.
  for (const auto& p : in.pairs) candidate_list.push_back(pair_json(p));

  auto dropped = drops.dropped;
  std::stable_sort(dropped.begin(), dropped.end(), [](const TakeDrop& a, const TakeDrop& b) { return a.i < b.i; });
  json dropped_list = json::array();
  for (const auto& d : dropped)
    dropped_list.push_back(json{{"i", d.i},
                                {"reason", d.reason},
                                {"supersededBy", d.superseded_by ? json(*d.superseded_by) : json(nullptr)}});
  auto unsupported = drops.kept_unsupported;
  std::stable_sort(unsupported.begin(), unsupported.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  json unsupported_list = json::array();
  for (const auto& [i, reason] : unsupported) unsupported_list.push_back(json{{"i", i}, {"reason", reason}});

  json keep_list = json::array();
  for (const auto& k : final_keeps) keep_list.push_back(keep_json(k));
  json group_list = json::array();
  for (const auto& g : groups) group_list.push_back(group_json(g));

  json cut = json::object();
  cut["chooser"] = grouping.chooser;
  cut["rescued"] = rescued_count;
  cut["stutters"] = std::move(stutters);
  cut["fillers"] = std::move(fillers);
  cut["trimmed"] = lv != nullptr;
  cut["threshold_db"] = lv ? num(round_decimals(lv->threshold_db, 1)) : json(nullptr);
  cut["pauses"] = std::move(pause_list);
  cut["pause_seconds"] = pause_lengths.empty() ? json(0.0) : num(round_decimals(compensated_sum(pause_lengths), 2));
  cut["splits"] = std::move(split_list);
  cut["candidates"] = std::move(candidate_list);
  cut["heard"] = in.heard;
  cut["dropped"] = std::move(dropped_list);
  cut["keptUnsupported"] = std::move(unsupported_list);
  cut["adjacent_repeats"] = repeat_candidate_json(repeats);
  cut["repeats_removed"] = repeat_candidate_json(repeats);
  cut["dead_air"] = std::move(dead_air);
  cut["source_duration"] = num(in.source_duration);
  cut["language"] = in.language;
  cut["fps"] = num(fps);
  cut["clips"] = final_keeps.size();
  cut["cut_duration"] = num(round_decimals(cut_duration, 3));
  // A source duration that is NaN makes this null, as num does for the others.
  cut["removed"] = num(round_decimals(in.source_duration - cut_duration, 3));
  cut["keeps"] = std::move(keep_list);
  cut["groups"] = std::move(group_list);
  return cut;
}

}  // namespace snipora::cut
