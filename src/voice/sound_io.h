#pragma once
// The sound files of voice cleaning: bare little-endian 32-bit floats, read in blocks of
// one second and written through 1 MiB buffers, and the shared 80 Hz high-pass.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "common/result.h"

namespace snipora::voice {

constexpr std::size_t kBlockFrames = 48000;
constexpr std::size_t kIoBuffer = 1 << 20;
constexpr std::uint64_t kMaxChannels = 2;

// Fraction done, 0..1, for `voice-progress`.
using Progress = std::function<void(double)>;

// A file read through a 1 MiB buffer.
class RawReader {
 public:
  RawReader() = default;
  RawReader(RawReader&& o) noexcept;
  RawReader& operator=(RawReader&& o) noexcept;
  RawReader(const RawReader&) = delete;
  RawReader& operator=(const RawReader&) = delete;
  ~RawReader();

  static Result<RawReader> open(const std::filesystem::path& path, std::uint64_t channels);
  // Moves the read position to an absolute byte offset.
  Status seek(std::uint64_t offset);
  // Fills up to `n` bytes, short only at the end of the file.
  Result<std::size_t> read(char* dst, std::size_t n);
  std::uint64_t channels() const { return channels_; }

 private:
  int fd_ = -1;
  std::uint64_t channels_ = 1;
  std::vector<char> buffer_;
  std::size_t pos_ = 0, len_ = 0;
  std::vector<char> block_;
  friend Result<bool> read_mono_block(RawReader& reader, std::vector<float>& mono);
};

// A file created (or truncated) with mode 0666 and written through a 1 MiB buffer.
class RawWriter {
 public:
  RawWriter() = default;
  RawWriter(RawWriter&& o) noexcept;
  RawWriter& operator=(RawWriter&& o) noexcept;
  RawWriter(const RawWriter&) = delete;
  RawWriter& operator=(const RawWriter&) = delete;
  ~RawWriter();

  static Result<RawWriter> create(const std::filesystem::path& path);
  Status write(const char* src, std::size_t n);
  Status flush();

 private:
  int fd_ = -1;
  std::vector<char> buffer_;
  std::size_t len_ = 0;
};

// Opens a sound file of `channels` interleaved channels (0 counts as 1).
Result<RawReader> open_raw_frames(const std::filesystem::path& path, std::uint64_t channels);

// Reads up to one block and replaces `mono` with the mean of each whole sample frame; false
// once no whole sample frame was left. Bytes of a partial frame at the end are ignored.
Result<bool> read_mono_block(RawReader& reader, std::vector<float>& mono);

Status write_samples(RawWriter& writer, std::span<const float> samples);

// Little-endian float decoding of raw bytes.
float sample_at(const char* bytes);

// Second-order Butterworth high-pass at 80 Hz for 48 kHz, transposed direct form II.
struct HighPass80 {
  float s1 = 0, s2 = 0;
  float step(float x) {
    constexpr float b0 = 0.9926215f, b1 = -1.985243f, b2 = 0.9926215f;
    constexpr float a1 = -1.9851885f, a2 = 0.9852973f;
    float y = b0 * x + s1;
    s1 = b1 * x - a1 * y + s2;
    s2 = b2 * x - a2 * y;
    return y;
  }
};

// A temporary file beside the output cache: its name with the extension replaced.
std::filesystem::path beside(const std::filesystem::path& output, const std::string& extension);

// Sample frames of a cache of `bytes` bytes.
std::uint64_t length_of(std::uint64_t bytes, std::uint64_t channels);
Result<std::uint64_t> file_length(const std::filesystem::path& path, std::uint64_t channels);

}  // namespace snipora::voice
