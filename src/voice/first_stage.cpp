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
  if (n <= 0) return 2;
  return static_cast<unsigned>(std::min<long>(n, 8));
}

WorkerLayout worker_layout(std::uint64_t length, unsigned budget) {
  WorkerLayout l;
  l.frames = std::max<std::uint64_t>((length + kFrame - 1) / kFrame, 1);
  std::uint64_t w = std::max<std::uint64_t>(l.frames / 1000, 1);
  l.workers = static_cast<unsigned>(std::min<std::uint64_t>(w, std::max(budget, 1u)));
  l.range = (l.frames + l.workers - 1) / l.workers;
  return l;
}

std::uint64_t warmup_start(std::uint64_t s) { return s > kWarmupFrames ? s - kWarmupFrames : 0; }

std::vector<fs::path> den_paths(const fs::path& output, unsigned workers) {
  std::vector<fs::path> out;
  for (unsigned i = 0; i < workers; ++i) out.push_back(beside(output, "den" + std::to_string(i)));
  return out;
}

Status denoise_chunk(const ChunkContext& ctx) {
  const std::uint64_t s = static_cast<std::uint64_t>(ctx.index) * ctx.range;
  const std::uint64_t e = std::min(ctx.frames, s + ctx.range);
  const std::uint64_t w = warmup_start(s);
  SNIPORA_TRY(reader, open_raw_frames(*ctx.input, ctx.channels));
  if (auto m = reader.seek(w * std::max<std::uint64_t>(ctx.channels, 1) * kFrame * 4); !m) return m;
  SpeechEnhancer enhancer = (*ctx.make_enhancer)();
  if (ctx.latency) *ctx.latency = enhancer.latency;
  SNIPORA_TRY(writer, RawWriter::create((*ctx.den)[ctx.index]));

  HighPass80 hp;
  std::vector<float> mono, frame, out(kFrame);
  frame.reserve(kFrame);
  std::uint64_t k = w;
  bool ended = false;
  // One sample into the frame; true once the range is done.
  auto take = [&](float x) -> Result<bool> {
    frame.push_back(hp.step(x));
    if (frame.size() < static_cast<std::size_t>(kFrame)) return false;
    enhancer.process(frame, out);
    frame.clear();
    if (k >= s) {
      if (auto wr = write_samples(writer, out); !wr) return wr.take_error();
      ctx.counter->fetch_add(1, std::memory_order_relaxed);
    }
    ++k;
    return k >= e;
  };
  while (k < e && !ended) {
    SNIPORA_TRY(any, read_mono_block(reader, mono));
    if (!any) {
      // The recording ended inside the range: complete its frames with silence.
      ended = true;
      const std::uint64_t missing = (e - k) * kFrame - frame.size();
      mono.assign(missing, 0.0f);
    }
    for (float x : mono) {
      SNIPORA_TRY(done, take(x));
      if (done) break;
    }
  }
  if (auto f = writer.flush(); !f) return f;
  return ok_status();
}

Result<std::uint64_t> parallel_denoise(const fs::path& input, std::uint64_t channels, const WorkerLayout& layout,
                                       const std::vector<fs::path>& den,
                                       const std::function<SpeechEnhancer()>& make_enhancer,
                                       const Progress& progress) {
  struct Slot {
    std::atomic<bool> done{false};
    std::optional<Status> result;
    int latency = 0;
  };
  std::atomic<std::uint64_t> counter{0};
  std::vector<std::unique_ptr<Slot>> slots;
  std::vector<std::thread> threads;
  std::optional<Error> start_error;
  for (unsigned i = 0; i < layout.workers; ++i) slots.push_back(std::make_unique<Slot>());
  for (unsigned i = 0; i < layout.workers; ++i) {
    Slot* slot = slots[i].get();
    ChunkContext ctx{&den, &input, channels, i, layout.range, layout.frames, &counter, &make_enhancer, &slot->latency};
    try {
      threads.emplace_back([ctx, slot] {
        try {
          slot->result = denoise_chunk(ctx);
        } catch (...) {
          slot->result = Status(fail("voice thread stopped"));
        }
        slot->done.store(true, std::memory_order_release);
      });
    } catch (const std::system_error& e) {
      start_error = fail(platform::system_error_text(e.code()));
      break;
    }
  }
  if (!start_error) {
    const double frames = static_cast<double>(layout.frames);
    while (std::any_of(slots.begin(), slots.end(), [](const auto& s) { return !s->done.load(std::memory_order_acquire); })) {
      double done = static_cast<double>(counter.load(std::memory_order_relaxed)) / frames;
      if (progress) progress(0.55 * std::min(done, 1.0));
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
  }
  for (auto& t : threads) t.join();
  if (start_error) return *start_error;
  for (auto& s : slots)
    if (s->result && !s->result->ok()) return s->result->take_error();
  return static_cast<std::uint64_t>(std::max(slots.front()->latency, 0));
}

int lag_limit(int enhancer_latency) { return std::max(kLagLimit, enhancer_latency + 960); }

Result<std::uint64_t> measure_delay(const fs::path& input, std::uint64_t channels, NoiseSuppressor suppressor,
                                    int max_lag) {
  SNIPORA_TRY(reader, open_raw_frames(input, channels));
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
      if (frame.size() == static_cast<std::size_t>(kFrame)) {
        denoise_frame(fs, frame, cleaned);
        a.insert(a.end(), frame.begin(), frame.end());
        b.insert(b.end(), cleaned.begin(), cleaned.end());
        frame.clear();
      }
    }
  }
  const std::size_t limit = static_cast<std::size_t>(std::max(max_lag, 0));
  const std::size_t span = 96'000 + limit;  // 2 s of reading plus the widest lag
  if (a.size() <= span) return std::uint64_t{0};

  std::size_t p = 0;
  double best_energy = 0;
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
  for (std::size_t lag = 0; lag <= limit; lag += 8) {
    double c = correlate(lag, 4, 24'000);
    if (!best || c > *best) {
      best = c;
      coarse = lag;
    }
  }
  std::size_t fine = coarse;
  best.reset();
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
