#include "cut/acoustic.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <kissfft.hh>
#include <map>
#include <thread>

namespace snipora::cut {
namespace {

constexpr int kFrame = 1024;
constexpr int kHop = 320;
constexpr int kBins = 513;
constexpr int kMel = 40;
constexpr int kCoeffs = 12;
using Frame = std::array<float, kCoeffs>;

// Fixed-point text with n digits, read back: the rounding every figure of the cut uses.
double round_to(double v, int digits) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, digits);
  double out = v;
  std::from_chars(buf, res.ptr, out);
  return out;
}

struct FeatureTables {
  std::array<float, kFrame> window{};
  std::vector<std::array<float, kBins>> filters;
  std::array<std::array<double, kMel>, kCoeffs> cosines{};
};

}  // namespace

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
      if (k >= l && k < m) w = static_cast<double>(k - l) / (m - l);
      else if (k >= m && k < h) w = static_cast<double>(h - k) / (h - m);
      t.filters[b][k] = static_cast<float>(w);
    }
  }
  for (int q = 1; q <= kCoeffs; ++q)
    for (int b = 0; b < kMel; ++b) t.cosines[q - 1][b] = std::cos(M_PI * q * (2 * b + 1) / 80.0);
  return t;
}

std::vector<Frame> cepstra(const std::vector<std::int16_t>& samples) {
  std::vector<Frame> frames;
  if (samples.size() < static_cast<std::size_t>(kFrame)) return frames;
  std::size_t count = (samples.size() - kFrame) / kHop + 1;
  frames.resize(count);
  static const FeatureTables tables = make_tables();
  kissfft<double> fft(kFrame, false);
  std::vector<std::complex<double>> in(kFrame), out(kFrame);
  std::array<double, kBins> power{};
  for (std::size_t t = 0; t < count; ++t) {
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
      for (int k = 0; k < kBins; ++k) e += power[k] * static_cast<double>(tables.filters[b][k]);
      logs[b] = std::log(e + 1e-10);
    }
    for (int q = 0; q < kCoeffs; ++q) {
      double c = 0;
      for (int b = 0; b < kMel; ++b) c += logs[b] * tables.cosines[q][b];
      frames[t][q] = static_cast<float>(c);
    }
  }
  return frames;
}

}  // namespace

SoundFeatures sound_features(const std::vector<std::int16_t>& samples, const std::vector<PairLine>& lines) {
  SoundFeatures out;
  std::vector<Frame> all = cepstra(samples);
  long long total = static_cast<long long>(all.size());
  for (const auto& u : lines) {
    auto clampf = [&](double v) { return std::clamp<long long>(static_cast<long long>(std::trunc(v)), 0, total); };
    long long first = clampf(u.start * 50.0);
    long long last = clampf(std::min(u.end, u.start + 6.0) * 50.0);
    if (last - first < 6) {
      out.lines.emplace_back(std::nullopt);
      continue;
    }
    std::vector<Frame> frames(all.begin() + first, all.begin() + last);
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
      float len = std::max(std::sqrt(len2), 0.000001f);
      for (int q = 0; q < kCoeffs; ++q) f[q] /= len;
    }
    out.lines.emplace_back(std::move(frames));
  }
  return out;
}

double match_sound(const std::optional<std::vector<Frame>>& a, const std::optional<std::vector<Frame>>& b,
                   double frame_rate) {
  if (!a || !b) return 0.0;
  const long long n = static_cast<long long>(a->size()), m = static_cast<long long>(b->size());
  const long long w = std::max<long long>(std::llround(0.55 * frame_rate), 6);
  if (n < w || m < w) return 0.0;
  float best = -std::numeric_limits<float>::infinity();
  std::vector<float> prefix;
  for (long long d = -n; d < m; ++d) {
    long long r0 = std::max<long long>(0, -d), r1 = std::min<long long>(n, m - d);  // rows on this diagonal
    if (r1 - r0 < w) continue;
    prefix.assign(1, 0.0f);
    float run = 0;
    for (long long r = r0; r < r1; ++r) {
      const Frame& x = (*a)[r];
      const Frame& y = (*b)[r + d];
      float dot = 0;
      for (int q = 0; q < kCoeffs; ++q) dot += x[q] * y[q];
      run += dot;
      prefix.push_back(run);
      std::size_t k = prefix.size() - 1;
      if (k >= static_cast<std::size_t>(w)) best = std::max(best, (prefix[k] - prefix[k - w]) / static_cast<float>(w));
    }
  }
  if (!std::isfinite(best)) return 0.0;
  return std::max(0.0, static_cast<double>(best));
}

CandidatePairs find_candidate_pairs(const std::vector<std::int16_t>& samples, const std::vector<PairLine>& lines,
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
      if (gap > settings.repeat_window) break;
      slots.push_back({i, j, gap});
    }
  std::vector<double> sound(slots.size(), 0.0);
  bool sound_ran = settings.opt_acoustic && !slots.empty();
  if (sound_ran) {
    SoundFeatures features = sound_features(samples, lines);
    unsigned p = threads ? threads : std::thread::hardware_concurrency();
    if (p == 0) p = 4;
    std::size_t chunk = std::max<std::size_t>(slots.size() / p, 1);
    std::vector<std::thread> workers;
    try {
      for (std::size_t begin = 0; begin < slots.size(); begin += chunk) {
        std::size_t end = std::min(slots.size(), begin + chunk);
        workers.emplace_back([&, begin, end] {
          for (std::size_t k = begin; k < end; ++k)
            sound[k] = match_sound(features.lines[slots[k].i], features.lines[slots[k].j], features.frame_rate);
        });
      }
    } catch (...) {
      for (auto& t : workers) t.join();
      throw;
    }
    for (auto& t : workers) t.join();
  }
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
    c.audio = round_to(sound[k], 3);
    c.text = round_to(words, 3);
    c.gap = round_to(slots[k].gap, 1);
    double da = std::max(a.dur, 0.000001), db = std::max(b.dur, 0.000001);
    c.ratio = round_to(std::min(da, db) / std::max(da, db), 2);
    c.s = std::max(sound[k], words);
    per_line[slots[k].i].push_back(candidates.size());
    per_line[slots[k].j].push_back(candidates.size());
    candidates.push_back(std::move(c));
  }

  CandidatePairs out;
  std::map<std::pair<std::uint64_t, std::uint64_t>, std::size_t> seen;  // pair -> output position
  for (auto& list : per_line) {
    std::stable_sort(list.begin(), list.end(), [&](std::size_t x, std::size_t y) { return candidates[x].s > candidates[y].s; });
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
  std::stable_sort(out.pairs.begin(), out.pairs.end(), [](const CandidatePair& x, const CandidatePair& y) { return x.s > y.s; });
  for (const auto& c : out.pairs) out.by_sound += c.by == "sound";
  return out;
}

double sound_threshold(std::vector<double> scores, double acoustic_min, double percentile) {
  if (scores.empty()) return acoustic_min;
  std::sort(scores.begin(), scores.end());
  std::size_t at = std::min(static_cast<std::size_t>(std::trunc(percentile * scores.size() / 100.0)), scores.size() - 1);
  return std::max(acoustic_min, scores[at]);
}

std::string candidate_pairs_text(const CandidatePairs& found) {
  std::size_t n = found.pairs.size();
  std::string t = std::to_string(n) + " pair" + (n == 1 ? "" : "s") + " worth checking";
  if (found.by_sound) t += ", " + std::to_string(found.by_sound) + " of them found by sound alone";
  return t;
}

}  // namespace snipora::cut
