/*
 * Turns raw 48 kHz float frames into 16 kHz mono samples. Each read of up to a second lands in one
 * buffer; whole frames are averaged across channels into a 63-slot ring, and every third frame the
 * low-pass runs over that ring to give one output. Bytes of a frame split by a read move to the
 * buffer's front, so reads may end anywhere.
 */
#include "cut/sound.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "platform/folders.h"

namespace snipora::cut {
namespace {

constexpr int kTaps = 63;

std::array<double, kTaps> lowpass_taps() {
  std::array<double, kTaps> h{};
  const double pi = std::numbers::pi;
  for (int i = 0; i < kTaps; ++i) {
    double c = i - 31;
    // The cutoff is 0.3 x 24 kHz = 7.2 kHz, under the 8 kHz limit of 16 kHz output. At c = 0 the
    // quotient would be 0/0, so its limit, 0.3, is used.
    double s = c == 0 ? 0.3 : std::sin(0.3 * pi * c) / (pi * c);
    double w = 0.42 - 0.5 * std::cos(2 * pi * i / 62.0) + 0.08 * std::cos(4 * pi * i / 62.0);
    h[i] = w * s;
  }
  double sum = 0;
  for (double v : h) sum += v;
  for (double& v : h) v /= sum;
  return h;
}

float read_f32le(const unsigned char* p) {
  std::uint32_t u = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                    (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

Result<std::vector<std::int16_t>> load_sound_16k(const std::filesystem::path& path, std::uint64_t channels) {
  // A channel count whose one-second block overflows the sizes would read past the buffer.
  if (channels > std::numeric_limits<std::size_t>::max() / (192000 + 4)) return fail("bad channels");
  const std::size_t n = channels == 0 ? 1 : static_cast<std::size_t>(channels);
  Fd file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (file.fd < 0) return fail("the sound is not there: " + platform::system_error_text(errno));

  const auto h = lowpass_taps();
  const std::size_t frame_bytes = n * 4;
  // The carried remainder is shorter than one frame, so the extra frame_bytes leaves room for it
  // ahead of a full read.
  std::vector<unsigned char> buf(n * 192000 + frame_bytes);
  std::size_t carried = 0;
  std::array<double, kTaps> ring{};
  std::uint64_t frame = 0;
  // Index 10 then holds the output centred on input frame 31, close to 10 x 3 = 30, which keeps
  // positions near their time in the file.
  std::vector<std::int16_t> out(10, 0);

  for (;;) {
    ssize_t got = ::read(file.fd, buf.data() + carried, n * 192000);
    if (got < 0) {
      if (errno == EINTR) continue;
      return fail(platform::system_error_text(errno));
    }
    if (got == 0) break;
    std::size_t have = carried + static_cast<std::size_t>(got);
    std::size_t whole = have / frame_bytes;
    for (std::size_t f = 0; f < whole; ++f, ++frame) {
      const unsigned char* p = buf.data() + f * frame_bytes;
      double sum = 0;
      for (std::size_t c = 0; c < n; ++c) sum += static_cast<double>(read_f32le(p + c * 4));
      ring[frame % kTaps] = sum / static_cast<double>(n);
      if (frame >= kTaps - 1 && (frame - (kTaps - 1)) % 3 == 0) {
        double y = 0;
        std::uint64_t first = frame - (kTaps - 1);
        for (int k = 0; k < kTaps; ++k) y += h[k] * ring[(first + k) % kTaps];
        double v = std::round(y * 32767.0);
        // Must precede the cast: NaN passes both clamps, and converting it to an integer is
        // undefined.
        if (std::isnan(v)) v = 0.0;  // a broken sample becomes silence
        if (v < -32768.0) v = -32768.0;
        if (v > 32767.0) v = 32767.0;
        out.push_back(static_cast<std::int16_t>(v));
      }
    }
    carried = have - whole * frame_bytes;
    if (carried) std::memmove(buf.data(), buf.data() + whole * frame_bytes, carried);
  }
  return out;
}

}  // namespace snipora::cut
