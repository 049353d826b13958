#pragma once
// The frame pass: the suppressor's speech probability for every 10 ms frame, and the mix of
// the cleaned signal with the unprocessed one by the requested strength.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "voice/denoisers.h"
#include "voice/sound_io.h"

namespace snipora::voice {

// A first-stage denoiser's files read back to back as one stream of frames.
class FrameStream {
 public:
  explicit FrameStream(std::vector<std::filesystem::path> paths) : paths_(std::move(paths)) {}
  // The next 480 samples; false when they cannot be had (a short or unreadable file, the
  // stream used up). A file that cannot be opened costs the frame that needed it.
  bool read_frame(std::span<float> out);

 private:
  std::vector<std::filesystem::path> paths_;
  std::size_t next_ = 0;
  std::optional<RawReader> current_;
  std::vector<char> bytes_ = std::vector<char>(kFrame * 4);
};

struct FrameState {
  NoiseSuppressor suppressor;
  std::optional<FrameStream> stream;
  std::vector<float> scaled = std::vector<float>(kFrame), denoised = std::vector<float>(kFrame),
                     from_stream = std::vector<float>(kFrame);
};

// Runs the suppressor on one frame of high-passed samples; the first stage's frame replaces
// its output when the stream has a sound one. Returns the speech probability.
float denoise_frame(FrameState& state, std::span<const float> in, std::span<float> cleaned);

// The suppressor as the first stage ran it over the recording in parallel ranges: frame by
// frame it gives back the frames of the "rnn" files and the probabilities, whatever it is fed.
// A frame that cannot be read throws (it was written by this run).
NoiseSuppressor replay_suppressor(std::vector<std::filesystem::path> rnn,
                                  std::shared_ptr<const std::vector<float>> probabilities, int latency);

constexpr float kMixStep = 0.0010411143f;

struct MixState {
  float strength = 1;           // clamped to 0..1
  std::uint64_t delay = 0;      // D, samples
  std::deque<float> dry;
  std::uint64_t seen = 0;       // j: cleaned samples so far
  float level = 1.0f;           // f
  std::vector<float> out;
  std::vector<float> probabilities;
};

// Mixes n cleaned samples with the dry ones D samples earlier into `state.out`.
void mix_frame(MixState& state, std::span<const float> x, std::span<const float> g, float p);

struct FrameStats {
  std::vector<float> probabilities;  // one per frame, the padded last one included
  std::vector<float> levels;         // dB of every 19,200 output samples
};

struct FramePassJob {
  std::filesystem::path input;
  std::uint64_t channels = 1;
  std::filesystem::path pass1;
  std::vector<std::filesystem::path> den;  // empty in long mode
  float strength = 1;
  std::uint64_t delay = 0;
  std::uint64_t length = 0;
  double base = 0;
};

Result<FrameStats> frame_pass(const FramePassJob& job, NoiseSuppressor suppressor, const Progress& progress);

}  // namespace snipora::voice
