#pragma once
// The first stage: the enhancer over the whole recording in parallel ranges of frames
// (normal mode), or the measurement of the suppressor's delay (long mode).
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "voice/denoisers.h"
#include "voice/sound_io.h"

namespace snipora::voice {

constexpr std::uint64_t kWarmupFrames = 150;
constexpr int kLagLimit = 2400;

struct WorkerLayout {
  std::uint64_t frames = 1;  // F
  unsigned workers = 1;      // W
  std::uint64_t range = 1;   // C
};

// Processors online, at most 8; 2 when the system cannot tell.
unsigned thread_budget();
WorkerLayout worker_layout(std::uint64_t length, unsigned budget);
// First frame worker i reads (its range start less the warm-up).
std::uint64_t warmup_start(std::uint64_t range_start);
std::vector<std::filesystem::path> den_paths(const std::filesystem::path& output, unsigned workers);

struct ChunkContext {
  const std::vector<std::filesystem::path>* den = nullptr;
  const std::filesystem::path* input = nullptr;
  std::uint64_t channels = 1;
  unsigned index = 0;
  std::uint64_t range = 1;
  std::uint64_t frames = 1;
  std::atomic<std::uint64_t>* counter = nullptr;
  const std::function<SpeechEnhancer()>* make_enhancer = nullptr;
  int* latency = nullptr;  // where the worker reports its enhancer's latency
};

// One worker: its range of frames through its own enhancer into its "den" file.
Status denoise_chunk(const ChunkContext& ctx);

// Runs every worker on its own thread and joins them all; the mix delay (the enhancer's
// latency) on success, else the error of the lowest-numbered failed worker.
Result<std::uint64_t> parallel_denoise(const std::filesystem::path& input, std::uint64_t channels,
                                       const WorkerLayout& layout, const std::vector<std::filesystem::path>& den,
                                       const std::function<SpeechEnhancer()>& make_enhancer,
                                       const Progress& progress);

// The widest lag searched: 2400 samples, or more for an enhancer whose latency needs it.
int lag_limit(int enhancer_latency);

// The lag of the suppressor's output behind its input over the loudest 2 s of the first
// minute, 0..max_lag samples.
Result<std::uint64_t> measure_delay(const std::filesystem::path& input, std::uint64_t channels,
                                    NoiseSuppressor suppressor, int max_lag = kLagLimit);

}  // namespace snipora::voice
