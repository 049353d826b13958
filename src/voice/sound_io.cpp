/*
 * Reads and writes headerless files of interleaved 32-bit little-endian floats through buffered
 * POSIX descriptors, and folds their channels to mono. Each reader or writer owns one descriptor,
 * which moves with it and is closed by its destructor. The writer's destructor does not flush, so
 * flush() has to come after the last write, where its error can still be reported.
 */
#include "voice/sound_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include "platform/folders.h"

namespace snipora::voice {
namespace fs = std::filesystem;
using platform::system_error_text;

namespace {
// Reads errno, so it has to run right after the failed call, before another one can overwrite it.
Error os_error() { return fail(system_error_text(errno)); }
}  // namespace

RawReader::RawReader(RawReader&& o) noexcept { *this = std::move(o); }
RawReader& RawReader::operator=(RawReader&& o) noexcept {
  if (this != &o) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = o.fd_;
    // Gives up the source's ownership, so that its destructor does not close the descriptor now
    // held here.
    o.fd_ = -1;
    channels_ = o.channels_;
    buffer_ = std::move(o.buffer_);
    block_ = std::move(o.block_);
    pos_ = o.pos_;
    len_ = o.len_;
  }
  return *this;
}
RawReader::~RawReader() {
  if (fd_ >= 0) ::close(fd_);
}

Result<RawReader> RawReader::open(const fs::path& path, std::uint64_t channels) {
  RawReader r;
  r.fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (r.fd_ < 0) return os_error();
  // At least one channel, so that read_mono_block never divides by a frame size of zero.
  r.channels_ = std::max<std::uint64_t>(channels, 1);
  r.buffer_.resize(kIoBuffer);
  return r;
}

Status RawReader::seek(std::uint64_t offset) {
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return os_error();
  // The descriptor is usually ahead of what callers have consumed, so bytes buffered from the old
  // position must be thrown away.
  pos_ = len_ = 0;
  return ok_status();
}

// Loops over short reads and interrupted calls, so a count below n means the end of the file was
// reached. On an error the count of bytes already copied is lost.
Result<std::size_t> RawReader::read(char* dst, std::size_t n) {
  std::size_t got = 0;
  while (got < n) {
    if (pos_ == len_) {
      // Large reads skip the buffer; small ones refill it.
      if (n - got >= buffer_.size()) {
        ssize_t r = ::read(fd_, dst + got, n - got);
        if (r < 0) {
          if (errno == EINTR) continue;
          return os_error();
        }
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
        continue;
      }
      ssize_t r = ::read(fd_, buffer_.data(), buffer_.size());
      if (r < 0) {
        if (errno == EINTR) continue;
        return os_error();
      }
      if (r == 0) break;
      pos_ = 0;
      len_ = static_cast<std::size_t>(r);
    }
    // With 300 bytes buffered and 1000 wanted, this takes 300 and the next round fetches the other
    // 700.
    std::size_t take = std::min(n - got, len_ - pos_);
    std::memcpy(dst + got, buffer_.data() + pos_, take);
    pos_ += take;
    got += take;
  }
  return got;
}

RawWriter::RawWriter(RawWriter&& o) noexcept { *this = std::move(o); }
RawWriter& RawWriter::operator=(RawWriter&& o) noexcept {
  if (this != &o) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = o.fd_;
    o.fd_ = -1;
    buffer_ = std::move(o.buffer_);
    len_ = o.len_;
  }
  return *this;
}
RawWriter::~RawWriter() {
  if (fd_ >= 0) ::close(fd_);
}

Result<RawWriter> RawWriter::create(const fs::path& path) {
  RawWriter w;
  w.fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (w.fd_ < 0) return os_error();
  w.buffer_.resize(kIoBuffer);
  return w;
}

Status RawWriter::write(const char* src, std::size_t n) {
  while (n > 0) {
    // Flushes only when more bytes arrive for a full buffer; a buffer filled exactly by the last
    // write stays pending until flush().
    if (len_ == buffer_.size()) {
      if (auto f = flush(); !f) return f;
    }
    std::size_t take = std::min(n, buffer_.size() - len_);
    std::memcpy(buffer_.data() + len_, src, take);
    len_ += take;
    src += take;
    n -= take;
  }
  return ok_status();
}

Status RawWriter::flush() {
  std::size_t done = 0;
  while (done < len_) {
    // The system may accept only part of the data, so the loop goes on from `done`.
    ssize_t r = ::write(fd_, buffer_.data() + done, len_ - done);
    if (r < 0) {
      if (errno == EINTR) continue;
      return os_error();
    }
    done += static_cast<std::size_t>(r);
  }
  len_ = 0;
  return ok_status();
}

Result<RawReader> open_raw_frames(const fs::path& path, std::uint64_t channels) {
  return RawReader::open(path, channels);
}

float sample_at(const char* bytes) {
  std::uint32_t u;
  // memcpy because the bytes need not be aligned for a float. The bytes 00 00 80 3F give 1.0 on
  // either byte order.
  std::memcpy(&u, bytes, 4);
  if constexpr (std::endian::native == std::endian::big) u = __builtin_bswap32(u);
  return std::bit_cast<float>(u);
}

Result<bool> read_mono_block(RawReader& reader, std::vector<float>& mono) {
  const std::size_t ch = static_cast<std::size_t>(reader.channels_);
  const std::size_t frame_bytes = 4 * ch;
  reader.block_.resize(kBlockFrames * frame_bytes);
  SNIPORA_TRY(got, reader.read(reader.block_.data(), reader.block_.size()));
  // Whole frames only: 20 bytes of stereo are two 8-byte frames, and the last 4 bytes are ignored.
  // A file ending in less than one frame thus ends as if at its last whole frame.
  const std::size_t frames = got / frame_bytes;
  mono.resize(frames);
  const char* p = reader.block_.data();
  if (ch == 1) {
    for (std::size_t i = 0; i < frames; ++i) mono[i] = sample_at(p + 4 * i);
  } else {
    const float count = static_cast<float>(ch);
    for (std::size_t i = 0; i < frames; ++i) {
      float sum = 0;
      for (std::size_t c = 0; c < ch; ++c) sum += sample_at(p + frame_bytes * i + 4 * c);
      // The mean, not the sum, keeps the mix within the range of its channels: 0.5 and -0.1 give
      // 0.2.
      mono[i] = sum / count;
    }
  }
  return frames > 0;
}

Status write_samples(RawWriter& writer, std::span<const float> samples) {
  if constexpr (std::endian::native == std::endian::little) {
    return writer.write(reinterpret_cast<const char*>(samples.data()), samples.size() * 4);
  } else {
    for (float s : samples) {
      std::uint32_t u = __builtin_bswap32(std::bit_cast<std::uint32_t>(s));
      if (auto w = writer.write(reinterpret_cast<const char*>(&u), 4); !w) return w;
    }
    return ok_status();
  }
}

// Replaces only the last extension, so "a.b.wav" with ".x" becomes "a.b.x" in the same folder.
fs::path beside(const fs::path& output, const std::string& extension) {
  fs::path p = output;
  p.replace_extension(extension);
  return p;
}

std::uint64_t length_of(std::uint64_t bytes, std::uint64_t channels) {
  // Counts samples per channel, rounded down: 1000 bytes of stereo are 125.
  return bytes / (4 * std::max<std::uint64_t>(channels, 1));
}

Result<std::uint64_t> file_length(const fs::path& path, std::uint64_t channels) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return os_error();
  return length_of(static_cast<std::uint64_t>(st.st_size), channels);
}

}  // namespace snipora::voice
