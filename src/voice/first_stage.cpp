/*
 * Runs the denoisers over a recording in parallel frame ranges and measures how far a suppressor's
 * output lags its input. worker_layout splits the frames, parallel_denoise starts one thread per
 * range, and each thread runs denoise_chunk with its own reader, filter, denoisers and output
 * files. The threads share only a progress counter and the probability array, where each writes
 * its own range. measure_delay works alone on the start of the recording, with a suppressor handed
 * to it.
 */
#include "voice/first_stage.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include "platform/folders.h"
#include "voice/frame_pass.h"

namespace snipora::voice {
namespace fs = std::filesystem;

unsigned thread_budget() {
  long n = ::sysconf(_SC_NPROCESSORS_ONLN);
  // sysconf gives -1 when the count is unknown; two threads are assumed then.
  if (n <= 0) return 2;
  return static_cast<unsigned>(std::min<long>(n, 8));
}

// Rounds the length up to whole frames and allows one worker per full 1000 frames, within the
// budget and never fewer than one. 3001 frames with a budget of 8 give 3 workers and a range of
// 1001, so the last worker takes the remaining 999.
WorkerLayout worker_layout(std::uint64_t length, unsigned budget) {
  WorkerLayout l;
  l.frames = std::max<std::uint64_t>((length + kFrame - 1) / kFrame, 1);
  std::uint64_t w = std::max<std::uint64_t>(l.frames / 1000, 1);
  l.workers = static_cast<unsigned>(std::min<std::uint64_t>(w, std::max(budget, 1u)));
  l.range = (l.frames + l.workers - 1) / l.workers;
  return l;
}

std::uint64_t warmup_start(std::uint64_t s, std::uint64_t warmup) { return s > warmup ? s - warmup : 0; }

namespace {

std::vector<fs::path> numbered_paths(const fs::path& output, const std::string& extension, unsigned workers) {
  std::vector<fs::path> out;
  for (unsigned i = 0; i < workers; ++i) out.push_back(beside(output, extension + std::to_string(i)));
  return out;
}

// One denoiser of a worker: it starts at its own warm-up frame and writes from the range start.
template <typename Denoiser>
struct Lane {
  Denoiser denoiser;
  std::uint64_t from = 0;
  RawWriter writer;
  std::vector<float> out = std::vector<float>(kFrame);
};

}  // namespace

std::vector<fs::path> den_paths(const fs::path& output, unsigned workers) { return numbered_paths(output, "den", workers); }
std::vector<fs::path> rnn_paths(const fs::path& output, unsigned workers) { return numbered_paths(output, "rnn", workers); }

// Cleans frames s to e of the recording. The denoisers adapt as they go, so each is first fed the
// frames before s and its output for them is thrown away; without that, every range would begin
// with an unsettled denoiser.
Status denoise_chunk(const ChunkContext& ctx) {
  const ChunkWork& work = *ctx.work;
  const std::uint64_t s = static_cast<std::uint64_t>(ctx.index) * ctx.range;
  const std::uint64_t e = std::min(ctx.frames, s + ctx.range);
  const bool enhance = !work.den.empty(), suppress = !work.rnn.empty();
  std::optional<Lane<SpeechEnhancer>> enhancer;
  std::optional<Lane<NoiseSuppressor>> suppressor;
  // The two warm-ups may differ in length: reading starts at the earlier one, and each lane joins
  // at its own `from`.
  std::uint64_t w = s;
  if (enhance) w = std::min(w, warmup_start(s));
  if (suppress) w = std::min(w, warmup_start(s, work.suppressor_warmup));
  SNIPORA_TRY(reader, open_raw_frames(*ctx.input, ctx.channels));
  // The offset is in bytes, 4 per sample: a stereo frame takes 2 * 480 * 4 = 3840.
  if (auto m = reader.seek(w * std::max<std::uint64_t>(ctx.channels, 1) * kFrame * 4); !m) return m;
  if (enhance) {
    enhancer.emplace();
    enhancer->denoiser = work.enhancer();
    enhancer->from = warmup_start(s);
    if (ctx.report) ctx.report->enhancer_latency = enhancer->denoiser.latency;
    SNIPORA_TRY(writer, RawWriter::create(work.den[ctx.index]));
    enhancer->writer = std::move(writer);
  }
  if (suppress) {
    suppressor.emplace();
    suppressor->denoiser = work.suppressor();
    suppressor->from = warmup_start(s, work.suppressor_warmup);
    if (ctx.report) ctx.report->suppressor_latency = suppressor->denoiser.latency;
    SNIPORA_TRY(writer, RawWriter::create(work.rnn[ctx.index]));
    suppressor->writer = std::move(writer);
  }

  HighPass80 hp;
  std::vector<float> mono, frame, scaled(kFrame);
  frame.reserve(kFrame);
  std::uint64_t k = w;
  bool ended = false;
  // One whole frame through the denoisers whose warm-up has begun.
  auto run_frame = [&]() -> Status {
    if (enhancer && k >= enhancer->from) {
      enhancer->denoiser.process(frame, enhancer->out);
      if (k >= s)
        if (auto wr = write_samples(enhancer->writer, enhancer->out); !wr) return wr;
    }
    if (suppressor && k >= suppressor->from) {
      // The suppressor expects 16-bit-range samples while the enhancer takes full scale, so only
      // this lane scales.
      for (int i = 0; i < kFrame; ++i) scaled[i] = frame[i] * 32767.0f;
      const float p = suppressor->denoiser.process(scaled, suppressor->out);
      if (k >= s) {
        if (auto wr = write_samples(suppressor->writer, suppressor->out); !wr) return wr;
        if (ctx.probabilities) ctx.probabilities[k] = p;
      }
    }
    // Warm-up frames are not counted, so the sum over all workers ends at layout.frames. Relaxed
    // order is enough for a number that only feeds the progress display.
    if (k >= s) ctx.counter->fetch_add(1, std::memory_order_relaxed);
    return ok_status();
  };
  while (k < e && !ended) {
    SNIPORA_TRY(any, read_mono_block(reader, mono));
    if (!any) {
      // The recording ended inside the range: complete its frames with silence.
      ended = true;
      // Counts what the begun frame already holds: with k = 2998, e = 3001 and 100 samples
      // waiting, 3 * 480 - 100 = 1340 zeros finish the range exactly.
      const std::uint64_t missing = (e - k) * kFrame - frame.size();
      mono.assign(missing, 0.0f);
    }
    for (float x : mono) {
      frame.push_back(hp.step(x));
      if (frame.size() < static_cast<std::size_t>(kFrame)) continue;
      if (auto r = run_frame(); !r) return r;
      frame.clear();
      // The rest of the block belongs to the next range, whose worker reads it through its own
      // reader.
      if (++k >= e) break;
    }
  }
  if (enhancer)
    if (auto f = enhancer->writer.flush(); !f) return f;
  if (suppressor)
    if (auto f = suppressor->writer.flush(); !f) return f;
  return ok_status();
}

Result<FirstStageResult> parallel_denoise(const fs::path& input, std::uint64_t channels, const WorkerLayout& layout,
                                          const ChunkWork& work, const Progress& progress) {
  // Held by pointer because an atomic cannot be moved, and so that the address given to a thread
  // stays valid as the vector grows.
  struct Slot {
    std::atomic<bool> done{false};
    std::optional<Status> result;
    ChunkReport report;
  };
  FirstStageResult out;
  // Sized before any thread starts and not resized until all are joined: the workers write through
  // a raw pointer into it.
  if (!work.rnn.empty()) out.probabilities.assign(layout.frames, 0.0f);
  std::atomic<std::uint64_t> counter{0};
  std::vector<std::unique_ptr<Slot>> slots;
  std::vector<std::thread> threads;
  std::optional<Error> start_error;
  for (unsigned i = 0; i < layout.workers; ++i) slots.push_back(std::make_unique<Slot>());
  for (unsigned i = 0; i < layout.workers; ++i) {
    Slot* slot = slots[i].get();
    ChunkContext ctx{&work, &input, channels, i, layout.range, layout.frames, &counter,
                     out.probabilities.empty() ? nullptr : out.probabilities.data(), &slot->report};
    try {
      threads.emplace_back([ctx, slot] {
        try {
          slot->result = denoise_chunk(ctx);
        } catch (...) {
          // An exception leaving a thread's function would end the whole program, so it becomes
          // that worker's result.
          slot->result = Status(fail("voice thread stopped"));
        }
        // Set on the failing path as well; otherwise the polling loop below would never finish.
        slot->done.store(true, std::memory_order_release);
      });
    } catch (const std::system_error& e) {
      // No return here: the threads already started must be joined first, as destroying a joinable
      // std::thread terminates the program.
      start_error = fail(platform::system_error_text(e.code()));
      break;
    }
  }
  if (!start_error) {
    const double frames = static_cast<double>(layout.frames);
    while (std::any_of(slots.begin(), slots.end(), [](const auto& s) { return !s->done.load(std::memory_order_acquire); })) {
      double done = static_cast<double>(counter.load(std::memory_order_relaxed)) / frames;
      // This stage fills the first 0.55 of the bar, the same value clean_voice sets as the base
      // for the passes that follow.
      if (progress) progress(0.55 * std::min(done, 1.0));
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
  }
  for (auto& t : threads) t.join();
  if (start_error) return *start_error;
  // When several workers failed, the lowest-numbered one's error is returned.
  for (auto& s : slots)
    if (s->result && !s->result->ok()) return s->result->take_error();
  // All workers use the same makers, so the first one's latencies stand for all; worker_layout
  // guarantees at least one.
  out.delay = static_cast<std::uint64_t>(std::max(slots.front()->report.enhancer_latency, 0));
  out.suppressor_latency = slots.front()->report.suppressor_latency;
  return out;
}

int lag_limit(int suppressor_latency) { return std::max(kLagLimit, suppressor_latency + 960); }

// Finds the lag at which the cleaned signal best matches the high-passed input, by correlating
// over the loudest two seconds of roughly the first minute. A coarse search in steps of 8 samples
// is refined one sample at a time. Only lags from 0 to max_lag are tried.
Result<std::uint64_t> measure_delay(const fs::path& input, std::uint64_t channels, NoiseSuppressor suppressor,
                                    int max_lag) {
  SNIPORA_TRY(reader, open_raw_frames(input, channels));
  const std::size_t limit = static_cast<std::size_t>(std::max(max_lag, 0));
  // Without a signal to correlate, a lag of 0 would put the dry signal out of step with the
  // cleaned one wherever speech comes later; the suppressor's own latency is the better guess.
  const auto declared = static_cast<std::uint64_t>(std::clamp<long>(suppressor.latency, 0, static_cast<long>(limit)));
  FrameState fs;
  fs.suppressor = std::move(suppressor);
  HighPass80 hp;
  std::vector<float> a, b, mono, frame, cleaned(kFrame);
  frame.reserve(kFrame);
  constexpr std::size_t kMinute = 2'880'000;
  while (a.size() < kMinute) {
    SNIPORA_TRY(any, read_mono_block(reader, mono));
    if (!any) break;
    for (float x : mono) {
      frame.push_back(hp.step(x));
      // Only whole frames are stored, so a and b keep equal lengths and the same index means the
      // same moment in both.
      if (frame.size() == static_cast<std::size_t>(kFrame)) {
        denoise_frame(fs, frame, cleaned);
        a.insert(a.end(), frame.begin(), frame.end());
        b.insert(b.end(), cleaned.begin(), cleaned.end());
        frame.clear();
      }
    }
  }
  const std::size_t span = 96'000 + limit;  // 2 s of reading plus the widest lag
  // Too short for one window plus the widest lag: correlating would read past the end of b.
  if (a.size() <= span) return declared;

  std::size_t p = 0;
  double best_energy = 0;
  // Windows start one second apart, and each must leave room for the widest lag. Energy is sampled
  // at every eighth value, 12,000 of them covering 96,000 samples.
  for (std::size_t start = 0; start == 0 || start + span < a.size(); start += 48'000) {
    double energy = 0;
    for (std::size_t j = 0; j < 12'000; ++j) energy += static_cast<double>(a[start + 8 * j]) * a[start + 8 * j];
    if (energy > best_energy) {
      best_energy = energy;
      p = start;
    }
  }
  auto correlate = [&](std::size_t lag, std::size_t step, std::size_t count) {
    double c = 0;
    for (std::size_t j = 0; j < count; ++j) c += static_cast<double>(a[p + step * j]) * b[p + step * j + lag];
    return c;
  };
  std::size_t coarse = 0;
  std::optional<double> best;
  // Every fourth sample is enough to find the neighbourhood of the peak.
  for (std::size_t lag = 0; lag <= limit; lag += 8) {
    double c = correlate(lag, 4, 24'000);
    if (!best || c > *best) {
      best = c;
      coarse = lag;
    }
  }
  // Silence correlates to 0 at every lag and says nothing about the delay.
  if (!best || *best <= 0) return declared;
  std::size_t fine = coarse;
  best.reset();
  // If the true lag is 334 and the coarse search settled on 336, lags 328 to 344 are tried here.
  // The upper end stays within the limit, since the chosen window leaves room for no more.
  for (std::size_t lag = coarse >= 8 ? coarse - 8 : 0; lag <= std::min(coarse + 8, limit); ++lag) {
    double c = correlate(lag, 2, 48'000);
    if (!best || c > *best) {
      best = c;
      fine = lag;
    }
  }
  return static_cast<std::uint64_t>(fine);
}

}  // namespace snipora::voice
