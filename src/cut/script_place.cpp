// Placing the final script on the sound: the kept words become keep spans whose edges sit
// in the quiet before an onset or after a decay, or at the quietest point nearby.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "cut/script.h"
#include "cut/text.h"

namespace snipora::cut {
namespace {

constexpr double kHop = 0.005;  // seconds per level frame
// 80 samples in 5 ms means sound at 16000 samples per second; this and kHop have to change
// together.
constexpr std::size_t kFrameSamples = 80;
constexpr double kShortestSpan = 0.12;
constexpr double kMergeGap = 0.01;
// A pause between two kept words is cut out only when it is longer than this.
constexpr double kCutPause = 0.4;
constexpr double kSmallestGap = 0.05;
constexpr std::size_t kRetakeLookahead = 12;
// Placed times sit on the 5 ms grid plus decimal steps; a limit they meet exactly must not
// flip with the last bit of a floating-point sum.
constexpr double kTimeSlack = 1e-9;

using Frame = std::int64_t;

// Frame lookups over the track. Every index outside 0 .. n-1 has no level and counts as
// quiet, which also covers a sound without a single frame.
struct Frames {
  const LevelTrack& track;
  // Signed, so the backward walks may step to frame -1 and simply find it quiet.
  Frame n;

  explicit Frames(const LevelTrack& t) : track(t), n(static_cast<Frame>(t.levels.size())) {}

  // A time on the grid lands in its own frame, not the one before.
  static Frame unclamped(double t) { return static_cast<Frame>(std::floor(std::max(t, 0.0) / kHop + 1e-7)); }
  // The frame that holds t (the last frame when t lies beyond the sound).
  Frame at(double t) const {
    // Negative times go to frame 0. Without any frames the index is returned as it is, and every
    // lookup on it then reads as quiet.
    Frame f = unclamped(t);
    return n > 0 ? std::min(f, n - 1) : f;
  }
  static double time(Frame i) { return static_cast<double>(i) * kHop; }
  bool has(Frame i) const { return i >= 0 && i < n; }
  bool voiced(Frame i) const { return has(i) && track.levels[static_cast<std::size_t>(i)] >= track.speech; }
  // Compares with the quiet threshold, not the speech one: at the default -45 and -51, a frame at
  // -48 is loud without being voiced.
  bool loud(Frame i) const { return has(i) && track.levels[static_cast<std::size_t>(i)] >= track.quiet; }
  bool quiet(Frame i) const { return !loud(i); }
};

double mid(const ScriptWord& w) { return (w.start + w.end) / 2; }

// Finds where the sound of a word begins, near its transcript start. It first looks for voice from
// 20 ms into the word, up to 0.2 s in or the word's end, then walks back through loud frames, at
// most to 0.3 s before the start and not beyond lo.
double onset(const Frames& fr, const ScriptWord& w, double lo) {
  const Frame earliest = fr.at(std::max(lo, w.start - 0.3));
  const Frame probe = fr.at(w.start + 0.02);
  Frame x = probe;
  if (!fr.voiced(probe)) {
    const Frame limit = fr.at(std::min(w.end, w.start + 0.2));
    if (Frames::unclamped(w.start + 0.02) < limit) {
      x = limit;
      for (Frame i = probe; i < limit; ++i)
        if (fr.voiced(i)) {
          x = i;
          break;
        }
    }
  }
  if (x > earliest) {
    int quiet = 0;
    while (true) {
      const Frame p = x - 1;
      if (fr.loud(p)) {
        x = p;
        quiet = 0;
        if (x <= earliest) {
          x = earliest;
          break;
        }
      } else {
        // Dips of up to three quiet frames are crossed as part of the sound. Coming from frame 100
        // with 96 to 99 quiet, the fourth one is met while x is 97, and the answer is frame 100.
        if (++quiet == 4) {
          x = x + 3;  // just after the four quiet frames p .. p+3
          break;
        }
        x = p;
        if (x <= earliest) {
          x = earliest;
          break;
        }
      }
    }
  }
  return Frames::time(x);
}

// Finds where the sound of a word dies away. It starts 30 ms before the transcript end, steps back
// as far as 0.25 s before that end if this spot is quiet, then goes forward to the first lasting
// quiet, at most 0.4 s past the end.
double offset(const Frames& fr, const ScriptWord& w, double limit) {
  Frame x = fr.at(std::max(w.end - 0.03, w.start));
  const Frame lim = fr.at(std::min(limit, w.end + 0.4));
  if (fr.quiet(x)) {
    const double back_time = std::max(w.start, w.end - 0.25);
    const Frame back = fr.at(back_time);
    if (Frames::unclamped(back_time) < x) {
      while (x > back) {
        --x;
        if (fr.loud(x)) break;
      }
    }
  }
  // The start can already lie at or past the limit, so the result may exceed it; callers clamp it
  // again.
  if (x >= lim) return Frames::time(x);
  int quiet = 0;
  for (Frame i = x; i < lim; ++i) {
    if (fr.quiet(i)) {
      // Six quiet frames in a row, 30 ms, count as the end, and the first of them is returned:
      // quiet from 200 to 205 gives frame 200, or 1.0 s.
      if (++quiet == 6) return Frames::time(i - 5);
    } else {
      quiet = 0;
    }
  }
  return Frames::time(lim);
}

// A frame that does not exist gets -120, the same level measure_levels gives digital silence.
double level_or_floor(const Frames& fr, Frame i) {
  return fr.has(i) ? static_cast<double>(fr.track.levels[static_cast<std::size_t>(i)]) : -120.0;
}

// The boundary inside the quietest pair of frames between two times, when there is one.
std::optional<double> quietest_point(const Frames& fr, double from, double to) {
  if (fr.n == 0) return std::nullopt;
  const Frame i0 = fr.at(from);
  const Frame upper = Frames::unclamped(std::max({to, from, 0.0}));
  if (upper < i0) return std::nullopt;
  const Frame i1 = std::max(i0, std::min(upper, fr.n - 1));
  Frame best = i0;
  double best_level = 0;
  for (Frame i = i0; i <= i1; ++i) {
    // Averages each frame with the next, the last frame with itself, and keeps the earlier pair on
    // a tie. Levels of -30, -50 and -52 at frames 10 to 12 make 11 and 12 quieter than 10 and 11;
    // the cut falls between them, at 0.06 s.
    double level = (level_or_floor(fr, i) + level_or_floor(fr, std::min(i + 1, fr.n - 1))) / 2;
    if (i == i0 || level < best_level) {
      best = i;
      best_level = level;
    }
  }
  return Frames::time(best) + kHop;
}

}  // namespace

LevelTrack measure_levels(std::span<const std::int16_t> sound) {
  LevelTrack track;
  // Rounded up, so a last frame may be short; its mean is taken over the samples it really has.
  const std::size_t frames = (sound.size() + kFrameSamples - 1) / kFrameSamples;
  track.levels.reserve(frames);
  for (std::size_t f = 0; f < frames; ++f) {
    const std::size_t begin = f * kFrameSamples, end = std::min(sound.size(), begin + kFrameSamples);
    double sum = 0;
    for (std::size_t i = begin; i < end; ++i) {
      double v = sound[i] / 32768.0;
      sum += v * v;
    }
    double mean = sum / static_cast<double>(end - begin);
    track.levels.push_back(static_cast<float>(10.0 * std::log10(std::max(mean, 1e-12))));
  }

  // 20 ms levels, only for the thresholds.
  std::vector<float> usable;
  for (std::size_t g = 0; g < frames; g += 4) {
    const std::size_t end = std::min(frames, g + 4);
    double power = 0;
    // Levels are turned back into power before averaging, since a mean of decibel values would
    // understate short peaks.
    for (std::size_t f = g; f < end; ++f) power += std::pow(10.0, track.levels[f] / 10.0);
    float level = static_cast<float>(10.0 * std::log10(std::max(power / static_cast<double>(end - g), 1e-12)));
    // Leaves out digital silence, which would otherwise pull the noise floor far below that of the
    // real sound.
    if (level > -119.0f) usable.push_back(level);
  }
  float floor_db = -60.0f;
  // Under 20 usable groups, about 0.4 s of sound, is too little for percentiles, and the fixed
  // defaults stay.
  if (usable.size() >= 20) {
    std::sort(usable.begin(), usable.end());
    floor_db = usable[usable.size() / 10];
    const float loud = usable[usable.size() * 95 / 100];
    // With a floor of -60 and a loud level of -20, speech becomes -46 and quiet -52. When the two
    // lie less than 8 dB apart, speech goes just under the floor, so that nearly everything counts
    // as voiced.
    track.speech = loud - floor_db < 8.0f ? floor_db - 1.0f
                                          : std::min(std::max(floor_db + 6.0f, loud - 26.0f), loud - 8.0f);
  } else {
    track.speech = -45.0f;
  }
  track.quiet = std::max(track.speech - 6.0f, floor_db + 3.0f);
  return track;
}

// Looks 10 ms to either side of the time, so an edge that merely touches voice counts as loud too.
bool loud_at(const LevelTrack& track, double t) {
  Frames fr(track);
  for (Frame i = fr.at(t - 0.01), last = fr.at(t + 0.01); i <= last; ++i)
    if (fr.voiced(i)) return true;
  return false;
}

std::vector<double> loud_edges(const LevelTrack& track, const std::vector<ScriptKeep>& spans) {
  std::vector<double> out;
  for (const auto& s : spans) {
    if (loud_at(track, s.a)) out.push_back(s.a);
    if (loud_at(track, s.b)) out.push_back(s.b);
  }
  return out;
}

// Treats each unbroken run of kept words on its own: sets its start, splits it at long inner
// pauses, then sets its end. The spans come out in time order, as merge_keep_spans expects.
std::vector<ScriptKeep> place_keeps(const std::vector<ScriptWord>& words, const std::vector<unsigned char>& keep,
                                  const ScriptRecording& rec, const LevelTrack& track) {
  const Frames fr(track);
  const std::size_t count = std::min(words.size(), keep.size());
  std::vector<ScriptKeep> placed;

  for (std::size_t f = 0; f < count;) {
    if (!keep[f]) {
      ++f;
      continue;
    }
    std::size_t l = f;
    while (l + 1 < count && keep[l + 1]) ++l;
    const bool has_prev = f > 0, has_next = l + 1 < words.size();
    // Edges stay at least 10 ms clear of the neighbouring dropped words, or within the recording
    // when there is no neighbour.
    const double lo = has_prev ? words[f - 1].end + 0.01 : rec.start;
    const double hi = has_next ? words[l + 1].start - 0.01 : rec.end;

    const ScriptWord& first = words[f];
    double start = std::max({std::max(onset(fr, first, lo), lo) - 0.05, lo, rec.start});
    // A start still in voice means the dropped word runs into this one. The quietest point is then
    // searched from no earlier than the middle of that word to at most 40 ms into the kept one.
    if (has_prev && loud_at(track, start)) {
      const ScriptWord& prev = words[f - 1];
      double from = std::max({std::min(prev.end, first.start) - 0.03, mid(prev), rec.start});
      double to = first.start + std::min(0.3 * (first.end - first.start), 0.04);
      if (auto q = quietest_point(fr, from, to)) start = *q;
    }

    double current = start;
    for (std::size_t j = f; j < l; ++j) {
      const double end_j = std::min(offset(fr, words[j], words[j + 1].start), words[j + 1].start);
      const double start_next = std::max(onset(fr, words[j + 1], end_j), end_j);
      // With one word fading at 3.00 and the next beginning at 3.60, the span ends at 3.09 and a
      // new one starts at 3.55. A pause of exactly 0.4 s stays whole.
      if (start_next - end_j > kCutPause + kTimeSlack) {
        placed.push_back({current, std::min(end_j + 0.09, start_next)});
        current = std::max(start_next - 0.05, end_j + 0.09);
      }
    }

    const ScriptWord& last = words[l];
    double end = std::min({std::min(offset(fr, last, hi), hi) + 0.09, hi, rec.end});
    // Applies to the last word as well, where the search may go 0.15 s past the planned end but
    // not past the recording.
    if (loud_at(track, end)) {
      double x = has_next ? std::min(std::max(words[l + 1].start, last.end) + 0.03, mid(words[l + 1])) : end + 0.15;
      double from = last.end - std::min(0.3 * (last.end - last.start), 0.04);
      if (auto q = quietest_point(fr, from, std::min(x, rec.end))) end = *q;
    }
    // Keeps the end after the start even if the quietest point fell before it. Such a sliver is
    // still dropped later unless it merges with a neighbour.
    placed.push_back({current, std::max(end, current + 0.05)});
    f = l + 1;
  }

  return merge_keep_spans(placed);
}

std::vector<ScriptKeep> merge_keep_spans(const std::vector<ScriptKeep>& placed) {
  std::vector<ScriptKeep> merged;
  for (const auto& s : placed) {
    // Merging comes before the length test, so 0.00-0.08 and 0.085-0.15 survive together although
    // each is too short alone. The maximum keeps a span that lies inside the last one from
    // shortening it.
    if (!merged.empty() && s.a <= merged.back().b + kMergeGap + kTimeSlack) merged.back().b = std::max(merged.back().b, s.b);
    else merged.push_back(s);
  }
  std::vector<ScriptKeep> spans;
  for (const auto& s : merged)
    if (s.b - s.a >= kShortestSpan - kTimeSlack) spans.push_back(s);
  return spans;
}

PlacedKeeps place_keeps_on_sound(const std::vector<ScriptWord>& words, const std::vector<unsigned char>& keep,
                                 const ScriptRecording& recording, std::span<const std::int16_t> sound) {
  PlacedKeeps out;
  out.track = measure_levels(sound);
  out.spans = place_keeps(words, keep, recording, out.track);
  return out;
}

namespace {

std::vector<std::size_t> kept_in_span(const std::vector<ScriptWord>& words, const std::vector<unsigned char>& keep,
                                      const ScriptKeep& s) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < words.size() && i < keep.size(); ++i) {
    double m = mid(words[i]);
    // A kept word whose span was dropped as too short matches none of the spans and so is missing
    // from the text.
    if (keep[i] && s.a <= m && m <= s.b) out.push_back(i);
  }
  return out;
}

}  // namespace

// One line per span, in the order of the spans.
std::string script_text(const std::vector<ScriptWord>& words, const std::vector<unsigned char>& keep,
                        const std::vector<ScriptKeep>& spans) {
  std::string out;
  for (std::size_t s = 0; s < spans.size(); ++s) {
    if (s > 0) out += '\n';
    out += join_word_texts(words, kept_in_span(words, keep, spans[s]));
  }
  return out;
}

// Covers only the gaps between two spans, not what was cut before the first or after the last.
std::vector<ScriptRemoval> describe_gaps(const std::vector<ScriptWord>& words, const std::vector<unsigned char>& keep,
                                         const std::vector<ScriptKeep>& spans) {
  std::vector<ScriptRemoval> out;
  std::vector<std::string> span_texts;
  for (const auto& s : spans) span_texts.push_back(join_word_texts(words, kept_in_span(words, keep, s)));

  for (std::size_t s = 0; s + 1 < spans.size(); ++s) {
    const double a = spans[s].b, b = spans[s + 1].a;
    if (b - a < kSmallestGap - kTimeSlack) continue;
    std::vector<std::size_t> inside;
    // The keep flags are not asked: whatever word has its midpoint in the gap is not heard, so it
    // belongs in the detail.
    for (std::size_t i = 0; i < words.size(); ++i) {
      double m = mid(words[i]);
      if (a < m && m < b) inside.push_back(i);
    }
    ScriptRemoval r;
    r.a = a;
    r.b = b;
    r.detail = join_word_texts(words, inside);
    if (inside.empty()) {
      r.kind = "pause";
      r.why = "a pause";
    } else {
      double best = 0;
      std::size_t best_span = 0;
      // Only later spans are compared, up to twelve of them, because a retake follows the take it
      // replaces. On equal scores the nearest one wins.
      for (std::size_t t = s + 1; t < spans.size() && t < s + 1 + kRetakeLookahead; ++t) {
        double sim = text_similarity(r.detail, span_texts[t]);
        if (sim > best) {
          best = sim;
          best_span = t;
        }
      }
      // Reaching 0.3 means best_span was set in the loop. Below that, up to four words are called
      // a false start and five or more a take that was left out.
      if (best >= 0.3) {
        r.kind = "retake";
        r.why = "a retake - said again at " + minutes_seconds(spans[best_span].a);
      } else if (inside.size() < 5) {
        r.kind = "false start";
        r.why = "a false start";
      } else {
        r.kind = "retake";
        r.why = "a take left out of the final script";
      }
    }
    out.push_back(std::move(r));
  }
  return out;
}

}  // namespace snipora::cut
