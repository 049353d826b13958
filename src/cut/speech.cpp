/*
 * Finds speech in 16 kHz samples and fits transcript words and cut edges to it. measure_speech
 * turns samples into frame levels, takes a threshold from them, quantises them and finds spans,
 * leaving all of it in one SpeechLevels record. align_words_to_speech moves words onto that
 * record's spans, by scaling their own times or by sharing time out by text length; timing_source
 * tells from a transcript which of the two kinds of timing it holds. snap_to_speech and
 * noise_floor_db read the same record, and the latter also caches its answer there.
 */
#include "cut/speech.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "common/utf8.h"

namespace snipora::cut {
namespace {

// n decimals, correctly rounded from the float's exact value, read back.
double round_to(double x, int n) {
  // 400 bytes hold the longest finite double, 309 digits before the point, plus the 2 or 3
  // decimals used here. 2.675 to 2 decimals gives 2.67, because the stored value lies just under
  // 2.675.
  char text[400];
  int len = std::snprintf(text, sizeof text, "%.*f", n, x);
  if (len <= 0 || len >= static_cast<int>(sizeof text)) return x;
  char* end = nullptr;
  double back = std::strtod(text, &end);
  return end == text ? x : back;
}

// Neumaier's compensated summation.
template <class Values>
double neumaier_sum(const Values& values) {
  auto it = std::begin(values), last = std::end(values);
  if (it == last) return 0.0;
  double sum = *it + 0.0, comp = 0.0;
  for (++it; it != last; ++it) {
    double v = *it, t = sum + v;
    // comp gathers the low bits each addition loses, taken from the smaller operand. For 1e16, 1,
    // -1e16 the plain sum is 0, but comp holds 1 and the result is 1. If the sum overflows, comp
    // is no longer finite and is ignored.
    if (std::fabs(sum) >= std::fabs(v)) comp += (sum - t) + v;
    else comp += (v - t) + sum;
    sum = t;
  }
  return (std::isfinite(comp) && comp != 0.0) ? sum + comp : sum;
}

// Characters of a word's trimmed text, the weight unit of spread timings.
double word_weight(std::string_view text) {
  // Blank text counts as one character, so a weight is at least 2: "a" weighs 2, "hello" 6.
  // timing_source builds its weights by the same rule, and the two have to stay alike.
  auto chars = static_cast<double>(utf8_length(trim_text(text)));
  return std::max(chars, 1.0) + 1.0;
}

}  // namespace

float pairwise_sum(std::span<const float> v) {
  const std::size_t n = v.size();
  if (n < 8) {
    float s = 0.0f;
    for (float x : v) s += x;
    return s;
  }
  if (n <= 128) {
    float r[8];
    for (int j = 0; j < 8; ++j) r[j] = v[j];
    std::size_t i = 8;
    for (; i + 8 <= n; i += 8)
      for (int j = 0; j < 8; ++j) r[j] += v[i + j];
    // The grouping of these additions is part of the result: another order can change the last
    // bits of a float sum.
    float s = ((r[0] + r[1]) + (r[2] + r[3])) + ((r[4] + r[5]) + (r[6] + r[7]));
    for (; i < n; ++i) s += v[i];
    return s;
  }
  // The split is a multiple of 8, so the left half fills whole blocks. A 320-sample frame goes to
  // 160 + 160, then to four parts of 80.
  std::size_t m = (n / 2) & ~static_cast<std::size_t>(7);
  return pairwise_sum(v.subspan(0, m)) + pairwise_sum(v.subspan(m));
}

std::vector<double> frame_levels_db(std::span<const std::int16_t> samples) {
  const std::size_t frames = samples.size() / kFrameSamples;
  std::vector<double> levels;
  levels.reserve(frames);
  float squares[kFrameSamples];
  const float floor = 1e-12f;
  for (std::size_t f = 0; f < frames; ++f) {
    const std::int16_t* x = samples.data() + f * kFrameSamples;
    for (std::size_t i = 0; i < kFrameSamples; ++i) {
      float a = static_cast<float>(x[i]) / 32768.0f;
      squares[i] = a * a;
    }
    // 320 is kFrameSamples written out; the two must change together.
    float mean = pairwise_sum(std::span<const float>(squares, kFrameSamples)) / 320.0f;
    // The floor keeps log10 away from zero and makes a silent frame -120 dB. A full-scale frame
    // comes to 0 dB.
    float level = 10.0f * std::log10(std::max(mean, floor));
    levels.push_back(static_cast<double>(level));
  }
  return levels;
}

double speech_threshold_db(const std::vector<double>& levels) {
  std::vector<double> kept;
  kept.reserve(levels.size());
  for (double l : levels)
    if (l > -119.0) kept.push_back(l);
  if (kept.size() < 20) return -45.0;
  std::stable_sort(kept.begin(), kept.end());
  const double n = static_cast<double>(kept.size());
  double p10 = kept[std::min(kept.size() - 1, static_cast<std::size_t>(n * 0.1))];
  double p95 = kept[std::min(kept.size() - 1, static_cast<std::size_t>(n * 0.95))];
  // With so little range there is no clear background, so the threshold goes below p10 and nearly
  // all frames pass.
  if (p95 - p10 < 8.0) return p10 - 1.0;
  // With p10 = -60 and p95 = -20, max(-54, -46) gives -46 and the cap of -28 does not bite. With
  // -40 and -30, max(-34, -56) gives -34 and the cap lowers it to -38.
  return std::min(std::max(p10 + 6.0, p95 - 26.0), p95 - 8.0);
}

double quantise_level_db(double level) {
  double q = std::nearbyint(-level);  // the default rounding mode: ties to even
  if (!(q > 0.0)) return 0.0;         // also NaN
  if (q > 255.0) q = 255.0;
  return -q;
}

SpeechLevels find_speech_spans(std::vector<double> levels, double threshold_db) {
  SpeechLevels map;
  const std::size_t n = levels.size();
  const double soft = threshold_db - 8.0;

  // Loud runs, widened over nearby frames within the soft level.
  std::vector<std::pair<std::size_t, std::size_t>> ranges;
  for (std::size_t i = 0; i < n;) {
    // Written as a negated >= so that a NaN level counts as quiet.
    if (!(levels[i] >= threshold_db)) { ++i; continue; }
    std::size_t first = i;
    while (i < n && levels[i] >= threshold_db) ++i;
    std::size_t start = first, end = i;
    // Walks back at most 8 frames (160 ms) and stops at the first one under the soft level. It may
    // run into the previous range; the merge below settles such overlaps.
    for (std::size_t back = 1; back <= 8 && back <= first; ++back) {
      if (levels[first - back] >= soft) start = first - back;
      else break;
    }
    const std::size_t limit = std::min(n, i + 8);
    for (std::size_t f = i; f < limit; ++f) {
      if (levels[f] >= soft) end = f + 1;
      else break;
    }
    ranges.emplace_back(start, end);
  }

  std::vector<std::pair<std::size_t, std::size_t>> merged;
  for (auto [s, e] : ranges) {
    // s - prev.end < 3 frames, overlaps included (s may lie before prev.end).
    if (!merged.empty() && s < merged.back().second + 3) {
      // A later range never starts before an earlier one, so only the end can grow. A range ending
      // at 10 absorbs one starting at 12, but not one starting at 13.
      merged.back().second = std::max(merged.back().second, e);
    } else {
      merged.emplace_back(s, e);
    }
  }

  for (auto [s, e] : merged) {
    // Tested after merging, so short ranges that joined up can still pass together.
    if (e - s < 3) continue;
    SpeechSpan span{static_cast<double>(s) * 0.02, static_cast<double>(e) * 0.02};
    map.spans.push_back(span);
    map.starts.push_back(span.start);
    map.ends.push_back(span.end);
  }
  map.hop = 0.02;
  map.threshold_db = threshold_db;
  map.duration = static_cast<double>(n) * 0.02;
  map.levels = std::move(levels);
  return map;
}

SpeechLevels measure_speech(std::span<const std::int16_t> samples) {
  std::vector<double> levels = frame_levels_db(samples);
  // The threshold comes from the exact levels, so this has to run before they are quantised. Spans
  // are then found on whole dB: with a threshold of -45.30, a raw -45.4 becomes -45 and counts as
  // loud.
  double threshold = round_to(speech_threshold_db(levels), 2);
  for (double& l : levels) l = quantise_level_db(l);
  return find_speech_spans(std::move(levels), threshold);
}

bool timing_source(const nlohmann::json& transcript) {
  using nlohmann::json;
  if (transcript.is_object()) {
    auto t = transcript.find("timings");
    // An explicit "even" or "measured" settles the matter; other values fall through to the checks
    // below.
    if (t != transcript.end() && t->is_string()) {
      if (*t == "even") return false;
      if (*t == "measured") return true;
    }
    auto p = transcript.find("provider");
    if (p != transcript.end() && p->is_string() && *p == "openai") {
      auto m = transcript.find("model");
      return m != transcript.end() && m->is_string() && *m == "whisper-1";
    }
  }
  const json* words = nullptr;
  if (transcript.is_object()) {
    auto w = transcript.find("words");
    if (w != transcript.end()) words = &*w;
  }
  // Too few words to judge by statistics, so the times are taken as measured.
  if (!words || !words->is_array() || words->size() < 12) return true;

  // Per seg: durations and weights of its entries.
  struct Group {
    std::vector<double> d, weight;
  };
  // Key: (kind, value) with kind 0 "no seg", 1 a NaN seg, 2 a number.
  std::map<std::pair<int, double>, Group> groups;
  static const json empty = json::object();
  for (const json& entry0 : *words) {
    const json& entry = entry0.is_object() ? entry0 : empty;
    std::pair<int, double> key{0, 0.0};
    auto seg = entry.find("seg");
    if (seg != entry.end() && seg->is_number()) {
      double v = seg->get<double>();
      // NaN has no order and would break the map's key comparison, so it gets a kind of its own
      // with a fixed value.
      key = std::isnan(v) ? std::pair<int, double>{1, 0.0} : std::pair<int, double>{2, v};
    }
    auto num = [&](const char* k) {
      auto it = entry.find(k);
      return (it != entry.end() && it->is_number()) ? it->get<double>() : 0.0;
    };
    double d = num("e") - num("s");
    double c = 0;
    auto w = entry.find("w");
    if (w != entry.end()) {
      // A value that is not a string is weighed by its JSON text; the replace handler keeps
      // invalid UTF-8 from throwing.
      std::string text = w->is_string() ? w->get<std::string>()
                                        : w->dump(-1, ' ', false, json::error_handler_t::replace);
      c = static_cast<double>(utf8_length(trim_text(text)));
    }
    Group& g = groups[key];
    g.d.push_back(d);
    g.weight.push_back(std::max(c, 1.0) + 1.0);
  }

  std::size_t examined = 0, spread = 0;
  for (auto& [key, g] : groups) {
    const std::size_t n = g.d.size();
    if (n < 3) continue;
    ++examined;
    const double nn = static_cast<double>(n);
    double mean = neumaier_sum(g.d) / nn;
    std::vector<double> dev(n);
    for (std::size_t i = 0; i < n; ++i) dev[i] = (g.d[i] - mean) * (g.d[i] - mean);
    // Durations within 20 ms standard deviation are near equal, as when time is split evenly by
    // word.
    if (std::sqrt(neumaier_sum(dev) / nn) < 0.02) { ++spread; continue; }
    std::vector<double> r(n);
    // Seconds per weight unit. Durations 0.10, 0.30 and 0.20 with weights 2, 6 and 4 all give
    // 0.05, so the group counts as spread by text length; under 3% relative deviation is enough.
    for (std::size_t i = 0; i < n; ++i) r[i] = g.d[i] / g.weight[i];
    double t = neumaier_sum(r) / nn;
    if (t <= 1e-9) { ++spread; continue; }
    for (std::size_t i = 0; i < n; ++i) dev[i] = (r[i] - t) * (r[i] - t);
    if (std::sqrt(neumaier_sum(dev) / nn) / t < 0.03) ++spread;
  }
  if (examined == 0) return true;
  // A tie counts as spread: 2 of 4 groups gives 2 > 2, which is false.
  return static_cast<double>(examined) / 2.0 > static_cast<double>(spread);
}

namespace {

// Re-times one run of same-seg words onto the merged spans; false leaves it as it is.
void align_run(std::vector<TranscriptWord>& run, const std::vector<SpeechSpan>& merged, bool measured) {
  double m = run.front().s, l = run.front().e;
  for (const auto& w : run) {
    m = std::min(m, w.s);
    l = std::max(l, w.e);
  }
  std::vector<SpeechSpan> spans;
  for (const auto& sp : merged) {
    if (!(sp.start < l && sp.end > m)) continue;
    // Spans are clipped to the run's own time range, so a run is not pulled onto speech outside
    // it. Pieces under 50 ms are dropped, which also keeps the length total below above zero.
    SpeechSpan c{std::max(sp.start, m), std::min(sp.end, l)};
    if (c.end - c.start >= 0.05) spans.push_back(c);
  }
  if (spans.empty()) return;
  const std::size_t o = spans.size();
  const std::size_t count = run.size();

  std::vector<double> weights(count);
  for (std::size_t i = 0; i < count; ++i) weights[i] = word_weight(run[i].w);

  // Span index of every word, non-decreasing along the run.
  std::vector<std::size_t> index(count, 0);
  if (measured) {
    std::size_t highest = 0;
    for (std::size_t i = 0; i < count; ++i) {
      double middle = (run[i].s + run[i].e) * 0.5;
      // z counts the spans starting at or before the word's middle. A middle in a gap goes to the
      // nearer span, the earlier on a tie: between 0-1 and 2-3, 1.4 goes to the first.
      auto z = static_cast<std::size_t>(
          std::upper_bound(spans.begin(), spans.end(), middle,
                           [](double t, const SpeechSpan& sp) { return t < sp.start; }) -
          spans.begin());
      std::size_t k;
      if (z == 0) k = 0;
      else if (middle <= spans[z - 1].end) k = z - 1;
      else if (z == o) k = o - 1;
      else k = (middle - spans[z - 1].end <= spans[z].start - middle) ? z - 1 : z;
      // Keeps the index from falling back when word times are out of order; the grouping below
      // relies on equal indexes being adjacent.
      highest = std::max(highest, k);
      index[i] = highest;
    }
  } else {
    double g = neumaier_sum(weights);
    if (g == 0) g = 1;
    std::vector<double> lengths(o);
    for (std::size_t j = 0; j < o; ++j) lengths[j] = spans[j].end - spans[j].start;
    double u = neumaier_sum(lengths);
    std::vector<double> bounds(o);
    double acc = 0;
    for (std::size_t j = 0; j < o; ++j) {
      // Each span takes weight in proportion to its length. With a total of 12 and spans of 1 s
      // and 2 s the bounds are 4 and 12, so a word centred at 5 lands in the second.
      acc += g * (lengths[j] / u);
      bounds[j] = acc;
    }
    double before = 0;
    for (std::size_t i = 0; i < count; ++i) {
      double pos = before + 0.5 * weights[i];
      auto below = static_cast<std::size_t>(std::lower_bound(bounds.begin(), bounds.end(), pos) - bounds.begin());
      index[i] = std::min(below, o - 1);
      before += weights[i];
    }
  }

  // Place each group of words sharing a span on that span.
  for (std::size_t a = 0; a < count;) {
    std::size_t b = a;
    while (b < count && index[b] == index[a]) ++b;
    const double S = spans[index[a]].start, L = spans[index[a]].end - S;
    const std::size_t n = b - a;
    if (measured) {
      // Taken before the loop overwrites the times. The group is scaled to fill its span: a word
      // at 1.0-1.5 in a group of 1.0-3.0 moves to 1.5-1.75 on a span of 1.5-2.5.
      const double s0 = run[a].s, dur = run[b - 1].e - s0;
      for (std::size_t k = 0; k < n; ++k) {
        auto& w = run[a + k];
        double rs, re;
        if (dur > 0.001) {
          rs = (w.s - s0) / dur;
          re = (w.e - s0) / dur;
        } else {
          rs = static_cast<double>(k) / static_cast<double>(n);
          re = static_cast<double>(k + 1) / static_cast<double>(n);
        }
        rs = std::clamp(rs, 0.0, 1.0);
        re = std::clamp(re, 0.0, 1.0);
        double ns = round_to(S + L * rs, 3), ne = round_to(S + L * re, 3);
        // A word squeezed to nothing gets 40 ms, so its end stays after its start.
        if (!(ne > ns)) ne = round_to(ns + 0.04, 3);
        w.s = ns;
        w.e = ne;
      }
    } else {
      std::vector<double> gw(weights.begin() + static_cast<std::ptrdiff_t>(a),
                             weights.begin() + static_cast<std::ptrdiff_t>(b));
      double g = neumaier_sum(gw);
      if (g == 0) g = 1;
      double before = 0;
      for (std::size_t k = 0; k < n; ++k) {
        auto& w = run[a + k];
        // On a span of 2.0-3.0, weights 2 and 6 give 2.0-2.25 and 2.25-3.0; each word starts where
        // the one before ended.
        w.s = round_to(S + L * (before / g), 3);
        w.e = round_to(S + L * ((before + gw[k]) / g), 3);
        before += gw[k];
      }
    }
    a = b;
  }
}

}  // namespace

std::vector<TranscriptWord> align_words_to_speech(const std::vector<TranscriptWord>& words,
                                                  const SpeechLevels& map, bool measured) {
  if (words.empty()) return {};
  if (map.spans.empty()) return words;

  // Spans less than 0.2 s apart count as one stretch.
  std::vector<SpeechSpan> merged;
  for (const auto& sp : map.spans) {
    // Merges a local copy only; snap_to_speech still sees the separate spans.
    if (!merged.empty() && sp.start - merged.back().end < 0.2) merged.back().end = sp.end;
    else merged.push_back(sp);
  }

  std::vector<TranscriptWord> out;
  out.reserve(words.size());
  for (std::size_t a = 0; a < words.size();) {
    std::size_t b = a + 1;
    while (b < words.size() && words[b].seg == words[a].seg) ++b;
    std::vector<TranscriptWord> run(words.begin() + static_cast<std::ptrdiff_t>(a),
                                    words.begin() + static_cast<std::ptrdiff_t>(b));
    align_run(run, merged, measured);
    for (auto& w : run) out.push_back(std::move(w));
    a = b;
  }
  return out;
}

double snap_to_speech(const SpeechLevels& levels, double t, double tolerance, SpeechSide side) {
  const auto& starts = levels.starts;
  const auto& ends = levels.ends;
  if (levels.spans.empty() || starts.empty() || ends.size() != starts.size()) return t;
  // k counts the starts at or before t, so span k - 1 is the only one that can contain t. With
  // speech at 1.0-2.0 and tolerance 0.3, a start at 1.2 moves to 1.0 while one at 1.5 stays; ends
  // at 1.8 and 2.2 both move to 2.0.
  auto k = static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), t) - starts.begin());
  if (side == SpeechSide::start) {
    if (k > 0 && t <= ends[k - 1]) return starts[k - 1] >= t - tolerance ? starts[k - 1] : t;
    if (k < starts.size() && starts[k] <= t + tolerance) return starts[k];
    return t;
  }
  // No speech begins before this end, so there is nothing to go back to.
  if (k == 0) return t;
  if (t <= ends[k - 1]) return ends[k - 1] <= t + tolerance ? ends[k - 1] : t;
  return ends[k - 1] >= t - tolerance ? ends[k - 1] : t;
}

double noise_floor_db(SpeechLevels& levels) {
  if (levels.noise_floor) return *levels.noise_floor;
  double floor = -60.0;
  if (!levels.levels.empty()) {
    std::vector<double> sorted = levels.levels;
    // A NaN level sorts last instead of breaking the order.
    std::sort(sorted.begin(), sorted.end(),
              [](double a, double b) { return std::isnan(b) ? !std::isnan(a) : a < b; });
    const std::size_t m = sorted.size();
    // Silent frames count here, unlike in speech_threshold_db. With 50 levels this is index 5, the
    // sixth lowest.
    floor = sorted[std::min(m - 1, static_cast<std::size_t>(static_cast<double>(m) * 0.1))];
  }
  // Later changes to the levels are not picked up unless noise_floor is reset.
  levels.noise_floor = floor;
  return floor;
}

}  // namespace snipora::cut
