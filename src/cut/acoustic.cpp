/*
 * Finds pairs of spoken lines that may be repeats of each other, by sound and by wording. Samples
 * become short overlapping frames, each frame a small vector of cepstral coefficients, and each
 * line a list of normalised vectors. Two lines score by their best-matching stretch, and pairs
 * pass when the sound score reaches a threshold drawn from all the scores or the words are similar
 * enough. Each line then keeps its strongest candidates. The frame and sample rates are built into
 * several formulas, so the constants must change together with them.
 */
#include "cut/acoustic.h"

#include "cut/words.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <exception>
#include <kissfft.hh>
#include <map>
#include <thread>

namespace snipora::cut {
namespace {

// With the 16000 samples a second used in mel_bins, a frame lasts 64 ms and a new one starts every
// 20 ms, which gives the 50 frames a second used in line_frames. The 513 bins are 1024 / 2 + 1.
// The 1023 in the window and the 80 in the cosines follow from kFrame and kMel too.
constexpr int kFrame = 1024;
constexpr int kHop = 320;
constexpr int kBins = 513;
constexpr int kMel = 40;
constexpr int kCoeffs = 12;
using Frame = std::array<float, kCoeffs>;

struct FeatureTables {
  std::array<float, kFrame> window{};
  std::vector<std::array<float, kBins>> filters;
  std::vector<std::pair<int, int>> spans;  // the bins where each filter is not zero
  std::array<std::array<double, kMel>, kCoeffs> cosines{};
};

}  // namespace

// Gives the 42 edge bins of 40 overlapping filters, evenly spaced on the mel scale between 60 and
// 8000 Hz. The first edge is 1025 * 60 / 16000 = 3.84, so bin 3; the last is 512.5, so bin 512.
std::vector<int> mel_bins() {
  auto mel = [](double f) { return 2595.0 * std::log10(1.0 + f / 700.0); };
  auto hz = [](double m) { return 700.0 * (std::pow(10.0, m / 2595.0) - 1.0); };
  double lo = mel(60.0), hi = mel(8000.0);
  std::vector<int> bin(kMel + 2);
  for (int p = 0; p < kMel + 2; ++p) {
    double f = hz(lo + (hi - lo) * p / (kMel + 1));
    bin[p] = std::clamp(static_cast<int>(std::floor(1025.0 * f / 16000.0)), 0, kBins - 1);
  }
  return bin;
}

namespace {

FeatureTables make_tables() {
  FeatureTables t;
  for (int n = 0; n < kFrame; ++n) t.window[n] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * M_PI * n / 1023.0));
  std::vector<int> bin = mel_bins();
  t.filters.assign(kMel, {});
  for (int b = 0; b < kMel; ++b) {
    int l = bin[b], m = bin[b + 1], h = bin[b + 2];
    for (int k = 0; k < kBins; ++k) {
      double w = 0;
      // Each filter is a triangle that rises from l, peaks at m and ends at h. With l = 3 and m =
      // 6, bins 4 and 5 weigh 1/3 and 2/3. When two edges share a bin, the matching branch is
      // never entered, so there is no division by zero.
      if (k >= l && k < m) w = static_cast<double>(k - l) / (m - l);
      else if (k >= m && k < h) w = static_cast<double>(h - k) / (h - m);
      t.filters[b][k] = static_cast<float>(w);
    }
    // Zero weights add nothing to a sum of non-negative terms, so they are skipped.
    int first = kBins, last = 0;
    for (int k = 0; k < kBins; ++k)
      if (t.filters[b][k] != 0.0f) first = std::min(first, k), last = k + 1;
    // A filter without any weight leaves first at kBins, and the max turns that into an empty
    // span.
    t.spans.emplace_back(first, std::max(first, last));
  }
  // Starting at q = 1 leaves out the plain sum of the logs, which mostly reflects loudness.
  for (int q = 1; q <= kCoeffs; ++q)
    for (int b = 0; b < kMel; ++b) t.cosines[q - 1][b] = std::cos(M_PI * q * (2 * b + 1) / 80.0);
  return t;
}

// The cepstra of the frames [begin, end) that `wanted` marks; the others stay zero.
void cepstra_range(const std::vector<std::int16_t>& samples, const std::vector<char>& wanted, std::size_t begin,
                   std::size_t end, std::vector<Frame>& frames) {
  // Built once by the first thread to get here and then only read. The transform and its buffers
  // belong to each call, so the workers share nothing they write except frames, where each has its
  // own range.
  static const FeatureTables tables = make_tables();
  kissfft<double> fft(kFrame, false);
  std::vector<std::complex<double>> in(kFrame), out(kFrame);
  std::array<double, kBins> power{};
  for (std::size_t t = begin; t < end; ++t) {
    if (!wanted[t]) continue;
    // Needs t * 320 + 1024 samples to exist; sound_features ensures this by counting whole frames
    // only.
    const std::int16_t* x = samples.data() + t * kHop;
    for (int n = 0; n < kFrame; ++n) {
      float v = static_cast<float>(x[n]) / 32768.0f;
      in[n] = {static_cast<double>(v * tables.window[n]), 0.0};
    }
    fft.transform(in.data(), out.data());
    for (int k = 0; k < kBins; ++k) {
      double m = std::hypot(out[k].real(), out[k].imag());
      power[k] = m * m;
    }
    std::array<double, kMel> logs{};
    for (int b = 0; b < kMel; ++b) {
      double e = 0;
      for (int k = tables.spans[b].first; k < tables.spans[b].second; ++k)
        e += power[k] * static_cast<double>(tables.filters[b][k]);
      // The small addend keeps the logarithm finite for silence: an energy of 0 gives about -23.
      logs[b] = std::log(e + 1e-10);
    }
    for (int q = 0; q < kCoeffs; ++q) {
      double c = 0;
      for (int b = 0; b < kMel; ++b) c += logs[b] * tables.cosines[q][b];
      frames[t][q] = static_cast<float>(c);
    }
  }
}

// Frames are independent, so they are spread over threads; only frames a line uses are made.
std::vector<Frame> cepstra(const std::vector<std::int16_t>& samples, const std::vector<char>& wanted) {
  std::vector<Frame> frames(wanted.size());
  unsigned p = std::max(1u, std::thread::hardware_concurrency());
  // Rounds up so that at most p workers start: 10 frames on 4 threads make chunks of 3, 3, 3 and
  // 1.
  std::size_t chunk = (frames.size() + p - 1) / p;
  std::vector<std::thread> workers;
  // An exception inside a worker comes back to the cut's thread instead of ending the process.
  std::vector<std::exception_ptr> errors(p + 1);
  try {
    for (std::size_t begin = 0, w = 0; begin < frames.size(); begin += chunk, ++w)
      workers.emplace_back([&, begin, w] {
        try {
          cepstra_range(samples, wanted, begin, std::min(frames.size(), begin + chunk), frames);
        } catch (...) {
          errors[w] = std::current_exception();
        }
      });
  } catch (...) {
    // Reached when a thread cannot be started. Those already running must be joined first, because
    // destroying a joinable std::thread ends the process.
    for (auto& t : workers) t.join();
    throw;
  }
  for (auto& t : workers) t.join();
  for (const auto& e : errors)
    if (e) std::rethrow_exception(e);
  return frames;
}

// The frames [first, last) of each line: at most its first 6 s, inside the recording.
std::vector<std::pair<long long, long long>> line_frames(const std::vector<UtteranceView>& lines, long long total) {
  std::vector<std::pair<long long, long long>> out;
  for (const auto& u : lines) {
    // Times become frame numbers at 50 a second: a line from 10 s to 20 s gives 500 to 800, as
    // only its first 6 s count. Clamping can leave an empty range for a line outside the
    // recording.
    auto clampf = [&](double v) { return std::clamp<long long>(static_cast<long long>(std::trunc(v)), 0, total); };
    out.emplace_back(clampf(u.start * 50.0), clampf(std::min(u.end, u.start + 6.0) * 50.0));
  }
  return out;
}

}  // namespace

SoundFeatures sound_features(const std::vector<std::int16_t>& samples, const std::vector<UtteranceView>& lines) {
  SoundFeatures out;
  // Counts frames that fit completely: 1343 samples give 1 and 1344 give 2. The size test comes
  // first because the unsigned subtraction would wrap for a shorter recording.
  long long total = samples.size() < static_cast<std::size_t>(kFrame)
                        ? 0
                        : static_cast<long long>((samples.size() - kFrame) / kHop + 1);
  auto ranges = line_frames(lines, total);
  std::vector<char> wanted(static_cast<std::size_t>(total), 0);
  // Frames are marked before any is computed, so one shared by overlapping lines is made once.
  // Ranges under 6 frames stay unmarked, and the loop below must use the same limit, or it would
  // read frames left at zero.
  for (auto [first, last] : ranges)
    if (last - first >= 6) std::fill(wanted.begin() + first, wanted.begin() + last, 1);
  std::vector<Frame> all = cepstra(samples, wanted);
  for (auto [first, last] : ranges) {
    if (last - first < 6) {
      // The empty entry keeps out.lines in step with lines, which find_candidate_pairs relies on
      // when it indexes both with one number.
      out.lines.emplace_back(std::nullopt);
      continue;
    }
    std::vector<Frame> frames(all.begin() + first, all.begin() + last);
    // Subtracting the line's mean removes what is constant through the line, such as a steady tone
    // colour. Scaling each frame to length 1 then makes the dot product of two frames a cosine, at
    // most about 1.
    Frame mean{};
    for (const auto& f : frames)
      for (int q = 0; q < kCoeffs; ++q) mean[q] += f[q];
    for (int q = 0; q < kCoeffs; ++q) mean[q] /= static_cast<float>(frames.size());
    for (auto& f : frames) {
      float len2 = 0;
      for (int q = 0; q < kCoeffs; ++q) {
        f[q] -= mean[q];
        len2 += f[q] * f[q];
      }
      // A frame equal to the mean has length 0; the floor avoids dividing by it and leaves the
      // frame all zeros.
      float len = std::max(std::sqrt(len2), 0.000001f);
      for (int q = 0; q < kCoeffs; ++q) f[q] /= len;
    }
    out.lines.emplace_back(std::move(frames));
  }
  return out;
}

// Looks for the stretch of w consecutive frames in a that best matches an equally long stretch in
// b, and returns its average similarity. Stretches may start anywhere in either line, so a repeat
// with a different beginning still scores. A missing line, or one shorter than w, gives 0.
double match_sound(const std::optional<std::vector<Frame>>& a, const std::optional<std::vector<Frame>>& b,
                   double frame_rate) {
  if (!a || !b) return 0.0;
  const std::size_t n = a->size(), m = b->size();
  // At 50 frames a second 0.55 s is 27.5 frames, rounded to 28; low rates still use at least 6.
  const std::size_t w = static_cast<std::size_t>(std::max<long long>(std::llround(0.55 * frame_rate), 6));
  if (n < w || m < w) return 0.0;
  // Scratch kept per thread: B by coefficient, and the running sums along every diagonal
  // (P[r][c] = P[r-1][c-1] + S[r][c]), so a window's sum is one difference. Each cell's dot
  // product is still summed in coefficient order; the loops run across cells for speed.
  thread_local std::vector<float> bt, sums, row;
  // The buffers keep old contents between calls, which does no harm because each cell is written
  // before it is read.
  bt.resize(kCoeffs * m);
  for (std::size_t c = 0; c < m; ++c)
    for (int q = 0; q < kCoeffs; ++q) bt[q * m + c] = (*b)[c][q];
  sums.resize(n * m);
  row.resize(m);
  float best = -std::numeric_limits<float>::infinity();
  const float wf = static_cast<float>(w);
  for (std::size_t r = 0; r < n; ++r) {
    const Frame& x = (*a)[r];
    float* s = row.data();
    for (std::size_t c = 0; c < m; ++c) s[c] = x[0] * bt[c];
    for (int q = 1; q < kCoeffs; ++q) {
      const float xq = x[q];
      const float* bq = bt.data() + q * m;
      for (std::size_t c = 0; c < m; ++c) s[c] += xq * bq[c];
    }
    float* p = sums.data() + r * m;
    if (r == 0) {
      std::copy(s, s + m, p);
    } else {
      const float* up = sums.data() + (r - 1) * m;
      p[0] = s[0];
      for (std::size_t c = 1; c < m; ++c) p[c] = up[c - 1] + s[c];
    }
    // No stretch of w frames can end before row w - 1, but the running sums of these rows are
    // still needed below.
    if (r + 1 < w) continue;
    // Windows of w cells ending on this row: those whose first cell lies on the first row
    // or column have nothing to subtract.
    const float* back = r >= w ? sums.data() + (r - w) * m : nullptr;
    // With w = 3, the window ending at row 5, column 5 is P[5][5] - P[2][2], which leaves cells 3
    // to 5. At column 2 the diagonal began at column 0, so the sum is already the window.
    for (std::size_t c = w - 1; c < m; ++c) {
      float total = (back && c >= w) ? p[c] - back[c - w] : p[c];
      best = std::max(best, total / wf);
    }
  }
  if (!std::isfinite(best)) return 0.0;
  // A negative average means the sounds differ, and counts as 0 like no match.
  return std::max(0.0, static_cast<double>(best));
}

// Works in three steps: list the line pairs close enough in time, score their sound on several
// threads, then filter, rank and thin them out on the calling thread. The similarity callback runs
// only in that last step, so it need not cope with several threads.
CandidatePairs find_candidate_pairs(const std::vector<std::int16_t>& samples, const std::vector<UtteranceView>& lines,
                                    const AcousticSettings& settings, const TextSimilarity& similarity,
                                    unsigned threads) {
  struct Slot {
    std::size_t i, j;
    double gap;
  };
  std::vector<Slot> slots;
  for (std::size_t i = 0; i < lines.size(); ++i)
    for (std::size_t j = i + 1; j < lines.size(); ++j) {
      double gap = lines[j].start - lines[i].end;
      // Leaving the loop here relies on lines being sorted by start: for a fixed i the gap then
      // only grows with j. Overlapping lines have a negative gap and are kept.
      if (gap > settings.repeat_window) break;
      slots.push_back({i, j, gap});
    }
  std::vector<double> sound(slots.size(), 0.0);
  bool sound_ran = settings.opt_acoustic && !slots.empty();
  if (sound_ran) {
    SoundFeatures features = sound_features(samples, lines);
    unsigned p = threads ? threads : std::thread::hardware_concurrency();
    if (p == 0) p = 4;
    // Rounds down, but to no less than 1, so there can be more workers than p: 10 slots with p = 4
    // make 5 chunks of 2. Each worker writes only its own elements of sound, so no lock is needed.
    std::size_t chunk = std::max<std::size_t>(slots.size() / p, 1);
    std::vector<std::thread> workers;
    try {
      for (std::size_t begin = 0; begin < slots.size(); begin += chunk) {
        std::size_t end = std::min(slots.size(), begin + chunk);
        workers.emplace_back([&, begin, end] {
          for (std::size_t k = begin; k < end; ++k) {
            try {
              sound[k] = match_sound(features.lines[slots[k].i], features.lines[slots[k].j], features.frame_rate);
            } catch (...) {
              sound[k] = 0.0;  // a slot that cannot be scored only loses its own score
            }
          }
        });
      }
    } catch (...) {
      // The workers use features and slots by reference, so they must finish before the exception
      // unwinds this scope.
      for (auto& t : workers) t.join();
      throw;
    }
    for (auto& t : workers) t.join();
  }
  // The percentile needs the complete set of scores, so it is taken after all workers have joined.
  // Without a sound pass the scores are all 0 and acoustic_min is used as it is.
  double threshold = sound_ran ? sound_threshold(sound, settings.acoustic_min, settings.percentile)
                               : settings.acoustic_min;

  std::vector<CandidatePair> candidates;
  std::vector<std::vector<std::size_t>> per_line(lines.size());
  for (std::size_t k = 0; k < slots.size(); ++k) {
    const auto& a = lines[slots[k].i];
    const auto& b = lines[slots[k].j];
    double words = similarity(a.text, b.text);
    bool by_sound = sound[k] >= threshold, by_words = words >= settings.words_threshold;
    if (!by_sound && !by_words) continue;
    CandidatePair c;
    c.by = by_sound && by_words ? "both" : by_sound ? "sound" : "words";
    c.i = a.i;
    c.j = b.i;
    c.audio = round_decimals(sound[k], 3);
    c.text = round_decimals(words, 3);
    c.gap = round_decimals(slots[k].gap, 1);
    // The floor keeps the division defined for a line of no length. The ratio is the shorter over
    // the longer, so 2 s against 2.5 s gives 0.8.
    double da = std::max(a.dur, 0.000001), db = std::max(b.dur, 0.000001);
    c.ratio = round_decimals(std::min(da, db) / std::max(da, db), 2);
    // Ranking uses the unrounded stronger score, so pairs that look equal after rounding still
    // sort by their real values.
    c._s = std::max(sound[k], words);
    // The current size is the index this candidate gets from the push_back below, so both lines
    // must be noted before it.
    per_line[slots[k].i].push_back(candidates.size());
    per_line[slots[k].j].push_back(candidates.size());
    candidates.push_back(std::move(c));
  }

  CandidatePairs out;
  std::map<std::pair<std::uint64_t, std::uint64_t>, std::size_t> seen;  // pair -> output position
  // Each line offers its 8 strongest candidates, so a pair survives when either of its lines ranks
  // it that high. The first offer adds it to the output, and a second one, from the other line,
  // marks it mutual.
  for (auto& list : per_line) {
    std::stable_sort(list.begin(), list.end(), [&](std::size_t x, std::size_t y) { return candidates[x]._s > candidates[y]._s; });
    for (std::size_t n = 0; n < list.size() && n < 8; ++n) {
      const CandidatePair& c = candidates[list[n]];
      auto key = std::make_pair(c.i, c.j);
      auto it = seen.find(key);
      if (it == seen.end()) {
        seen.emplace(key, out.pairs.size());
        out.pairs.push_back(c);
      } else {
        out.pairs[it->second].mutual = true;
      }
    }
  }
  std::stable_sort(out.pairs.begin(), out.pairs.end(), [](const CandidatePair& x, const CandidatePair& y) { return x._s > y._s; });
  // Pairs marked "both" are not counted, which is why the text can say "by sound alone".
  for (const auto& c : out.pairs) out.by_sound += c.by == "sound";
  return out;
}

double sound_threshold(std::vector<double> scores, double acoustic_min, double percentile) {
  if (scores.empty()) return acoustic_min;
  std::sort(scores.begin(), scores.end());
  // For 200 scores and a percentile of 95 the index is 190. The cap at the last element is needed
  // for 100, which would point one past the end. The result may raise the threshold above
  // acoustic_min but not lower it.
  std::size_t at = std::min(static_cast<std::size_t>(std::trunc(percentile * scores.size() / 100.0)), scores.size() - 1);
  return std::max(acoustic_min, scores[at]);
}

// The sound part is left out at zero: 1 pair gives "1 pair worth checking", and 3 pairs with 2 by
// sound give "3 pairs worth checking, 2 of them found by sound alone".
std::string candidate_pairs_text(const CandidatePairs& found) {
  std::size_t n = found.pairs.size();
  std::string t = std::to_string(n) + " pair" + (n == 1 ? "" : "s") + " worth checking";
  if (found.by_sound) t += ", " + std::to_string(found.by_sound) + " of them found by sound alone";
  return t;
}

}  // namespace snipora::cut
