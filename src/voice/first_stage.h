#pragma once
// The first stage: the enhancer (normal mode) and the suppressor over the whole recording in
// parallel ranges of frames, and in long mode the measurement of the suppressor's delay.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "voice/denoisers.h"
#include "voice/sound_io.h"

namespace snipora::voice {

constexpr std::uint64_t kWarmupFrames = 150;
// The suppressor's recurrent state forgets where it started only slowly (measured on speech in
// pink noise at 5 dB SNR: the joined output of 1000-frame ranges differs from one run over the
// whole recording by -38 dB after 150 frames of warm-up, -47 dB after 1000, -55 dB after
// 2000); 10 s costs a worker of the 10-minute benchmark an eighth more frames.
constexpr std::uint64_t kSuppressorWarmupFrames = 1000;
constexpr int kLagLimit = 2400;

struct WorkerLayout {
  std::uint64_t frames = 1;  // F
  unsigned workers = 1;      // W
  std::uint64_t range = 1;   // C
};

// Processors online, at most 8; 2 when the system cannot tell.
unsigned thread_budget();
WorkerLayout worker_layout(std::uint64_t length, unsigned budget);
// First frame a worker reads for a denoiser that warms up over `warmup` frames.
std::uint64_t warmup_start(std::uint64_t range_start, std::uint64_t warmup = kWarmupFrames);
std::vector<std::filesystem::path> den_paths(const std::filesystem::path& output, unsigned workers);
std::vector<std::filesystem::path> rnn_paths(const std::filesystem::path& output, unsigned workers);

// What the first stage's workers run over their ranges of frames: the enhancer into the
// "den" files (normal mode), the suppressor into the "rnn" files (both modes). An empty
// path list leaves that denoiser out.
struct ChunkWork {
  std::vector<std::filesystem::path> den;
  std::function<SpeechEnhancer()> enhancer;
  std::vector<std::filesystem::path> rnn;
  std::function<NoiseSuppressor()> suppressor;
  std::uint64_t suppressor_warmup = kSuppressorWarmupFrames;
};

// What one worker reports back beside its files.
struct ChunkReport {
  int enhancer_latency = 0;
  int suppressor_latency = 0;
};

struct ChunkContext {
  const ChunkWork* work = nullptr;
  const std::filesystem::path* input = nullptr;
  std::uint64_t channels = 1;
  unsigned index = 0;
  std::uint64_t range = 1;
  std::uint64_t frames = 1;
  std::atomic<std::uint64_t>* counter = nullptr;
  float* probabilities = nullptr;  // one per frame of the recording; the worker fills its range
  ChunkReport* report = nullptr;
};

// One worker: its range of frames through its own denoisers into its files.
Status denoise_chunk(const ChunkContext& ctx);

struct FirstStageResult {
  std::uint64_t delay = 0;          // the enhancer's latency (0 without an enhancer)
  int suppressor_latency = 0;
  std::vector<float> probabilities;  // the suppressor's, one per frame of the layout
};

// Runs every worker on its own thread and joins them all; the error of the lowest-numbered
// failed worker, if any.
Result<FirstStageResult> parallel_denoise(const std::filesystem::path& input, std::uint64_t channels,
                                          const WorkerLayout& layout, const ChunkWork& work,
                                          const Progress& progress);

// The widest lag searched: 2400 samples, or more for a suppressor whose latency needs it.
int lag_limit(int suppressor_latency);

// The lag of the suppressor's output behind its input over the loudest 2 s of the first
// minute, 0..max_lag samples. When nothing correlates (a silent or too short first minute)
// it is the suppressor's declared latency.
Result<std::uint64_t> measure_delay(const std::filesystem::path& input, std::uint64_t channels,
                                    NoiseSuppressor suppressor, int max_lag = kLagLimit);

}  // namespace snipora::voice
