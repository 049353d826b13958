// The core's own sound decoder, for recordings the web view cannot be trusted with (or has no
// decoder for): the primary sound track of a local file, decoded with ffmpeg's libraries into
// a new sound cache at 48 kHz with one or two channels.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/folders.h"
#include "shell/commands.h"
#include "shell/local_files.h"
#include "shell/sound_cache.h"

namespace snipora {
namespace {

constexpr int kRate = 48000;
constexpr std::int64_t kGapFrames = 2400;        // 50 ms: a later buffer fills the gap with silence
constexpr std::int64_t kMaxGapFrames = 28800000;  // 10 minutes at most
// Samples gathered before a write to the file: 262144 floats, which is 1 MiB.
constexpr std::size_t kWriteFloats = 1 << 18;

std::string av_text(int code) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, buf, sizeof buf);
  return buf;
}

Error undecodable(const std::string& why) { return fail("The sound could not be decoded: " + why); }

// Reads go through the file the core opened, so the name is never taken for a protocol,
// a list or a device by the container library.
int read_fd(void* opaque, std::uint8_t* buf, int size) {
  int fd = *static_cast<int*>(opaque);
  for (;;) {
    ssize_t n = ::read(fd, buf, static_cast<std::size_t>(size));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return AVERROR(errno);
    // The container library expects the end of the file as AVERROR_EOF, not as a count of zero.
    return n == 0 ? AVERROR_EOF : static_cast<int>(n);
  }
}

std::int64_t seek_fd(void* opaque, std::int64_t offset, int whence) {
  int fd = *static_cast<int*>(opaque);
  // AVSEEK_SIZE is a question, not a move: it wants the total size and the file position left
  // alone.
  if (whence & AVSEEK_SIZE) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : AVERROR(errno);
  }
  // AVSEEK_FORCE is a flag of the library that lseek does not know, so it is masked out of whence.
  off_t at = ::lseek(fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
  return at < 0 ? AVERROR(errno) : static_cast<std::int64_t>(at);
}

// Owns the container context and its custom reader. The context is closed first because it still
// refers to the reader. The buffer is freed through io->buffer, since the library may have
// replaced the one first given, and avio_context_free does not free it.
struct Demuxer {
  AVFormatContext* fmt = nullptr;
  AVIOContext* io = nullptr;
  ~Demuxer() {
    avformat_close_input(&fmt);
    if (io) av_freep(&io->buffer);
    avio_context_free(&io);
  }
};

// Interleaved output of one or two channels into the cache file; output channel c takes
// source channel min(c, source channels - 1).
struct CacheOut {
  // Borrowed: sound_decode opens and closes it.
  std::FILE* file = nullptr;
  int channels = 1;
  // Counts samples per channel, including silence and those still in buf, so it doubles as the
  // current position on the 48 kHz time line.
  std::int64_t frames = 0;
  std::vector<float> buf;
  // Stays set once a write falls short; sound_decode looks at it only after the last flush.
  bool failed = false;

  // With one channel the second value is dropped, so callers may pass both regardless.
  void put(float l, float r) {
    buf.push_back(l);
    if (channels == 2) buf.push_back(r);
    ++frames;
    if (buf.size() >= kWriteFloats) flush();
  }
  void flush() {
    if (!buf.empty() && std::fwrite(buf.data(), sizeof(float), buf.size(), file) != buf.size()) failed = true;
    buf.clear();
  }
};

// Converts one frame, or with a null frame fetches what the resampler still holds back, and
// returns the number of frames put out. Zero therefore tells the caller that nothing is left.
Result<std::int64_t> drain(SwrContext* swr, const AVFrame* in, int source_channels, CacheOut& out) {
  int room = swr_get_out_samples(swr, in ? in->nb_samples : 0);
  if (room <= 0) return std::int64_t{0};
  // The converter keeps the source's channel count, so it needs one plane for each source channel
  // even though two at most are used; further channels are dropped, not mixed in.
  std::vector<std::vector<float>> planes(static_cast<std::size_t>(source_channels), std::vector<float>(static_cast<std::size_t>(room)));
  std::vector<std::uint8_t*> ptrs;
  for (auto& p : planes) ptrs.push_back(reinterpret_cast<std::uint8_t*>(p.data()));
  int got = swr_convert(swr, ptrs.data(), room, in ? const_cast<const std::uint8_t**>(in->extended_data) : nullptr,
                        in ? in->nb_samples : 0);
  if (got < 0) return undecodable(av_text(got));
  const auto& l = planes[0];
  // For mono the index is min(1, 0) = 0, so both sides read the same plane.
  const auto& r = planes[static_cast<std::size_t>(std::min(1, source_channels - 1))];
  for (int i = 0; i < got; ++i) out.put(l[static_cast<std::size_t>(i)], r[static_cast<std::size_t>(i)]);
  return static_cast<std::int64_t>(got);
}

}  // namespace

Reply sound_decode(const std::string& path, const std::string& prefix) {
  SNIPORA_TRY(file, open_media(path));
  // Declared before the demuxer, whose callbacks hold its address, and so destroyed after it.
  int fd = file.fd();
  Demuxer d;
  d.fmt = avformat_alloc_context();
  auto* iobuf = static_cast<std::uint8_t*>(av_malloc(1 << 16));
  d.io = avio_alloc_context(iobuf, 1 << 16, 0, &fd, read_fd, nullptr, seek_fd);
  if (!d.fmt || !d.io) return undecodable("out of memory");
  d.fmt->pb = d.io;
  // Tells the library that the reader is the caller's, so closing the input leaves it for Demuxer
  // to free.
  d.fmt->flags |= AVFMT_FLAG_CUSTOM_IO;
  if (int e = avformat_open_input(&d.fmt, nullptr, nullptr, nullptr); e < 0) return undecodable(av_text(e));
  if (int e = avformat_find_stream_info(d.fmt, nullptr); e < 0) return undecodable(av_text(e));
  const AVCodec* codec = nullptr;
  int index = av_find_best_stream(d.fmt, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
  // Tested ahead of the other negative codes so that a file without sound gets its own message.
  if (index == AVERROR_STREAM_NOT_FOUND) return fail("This file has no sound.");
  if (index < 0 || !codec) return undecodable(index < 0 ? av_text(index) : "no decoder for this kind of sound");
  AVStream* stream = d.fmt->streams[index];
  // Lets the demuxer skip the packets of other streams; the reading loop still checks the index of
  // each packet.
  for (unsigned i = 0; i < d.fmt->nb_streams; ++i)
    if (static_cast<int>(i) != index) d.fmt->streams[i]->discard = AVDISCARD_ALL;

  std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> dec(avcodec_alloc_context3(codec),
                                                                 [](AVCodecContext* c) { avcodec_free_context(&c); });
  if (!dec || avcodec_parameters_to_context(dec.get(), stream->codecpar) < 0) return undecodable("bad sound parameters");
  // Gives the decoder the unit in which the packets' timestamps are counted.
  dec->pkt_timebase = stream->time_base;
  if (int e = avcodec_open2(dec.get(), codec, nullptr); e < 0) return undecodable(av_text(e));

  auto packet = std::unique_ptr<AVPacket, void (*)(AVPacket*)>(av_packet_alloc(), [](AVPacket* p) { av_packet_free(&p); });
  auto frame = std::unique_ptr<AVFrame, void (*)(AVFrame*)>(av_frame_alloc(), [](AVFrame* f) { av_frame_free(&f); });
  std::unique_ptr<SwrContext, void (*)(SwrContext*)> swr(nullptr, [](SwrContext* s) { swr_free(&s); });

  std::string id = new_sound_cache_id(prefix.empty() ? "dec" : prefix);
  SNIPORA_TRY(cache, sound_cache_path(id));
  CacheOut out;
  out.file = std::fopen(cache.c_str(), "wb");
  if (!out.file) return fail(platform::system_error_text(errno));
  // Closes and removes the unfinished cache, then passes the error on. It serves the failures
  // during decoding; once the file has been closed, the checks at the end remove it themselves.
  auto discard = [&](Error e) -> Reply {
    std::fclose(out.file);
    ::unlink(cache.c_str());
    return e;
  };
  int source_channels = 0;
  int source_rate = 0;
  // Times count from the file's start (a transport stream's clock starts anywhere).
  std::int64_t origin = d.fmt->start_time > 0 ? av_rescale_q(d.fmt->start_time, AV_TIME_BASE_Q, AVRational{1, kRate}) : 0;

  // Takes one decoded frame, or null at the end to empty the resampler. The converter is made from
  // the first frame, when the real format is known, and again when the sample rate changes. A new
  // channel count is an error, because the interleaving of the cache file is fixed by then.
  auto take = [&](const AVFrame* f) -> Status {
    if (f) {
      int channels = f->ch_layout.nb_channels;
      if (!swr || channels != source_channels || f->sample_rate != source_rate) {
        if (source_channels != 0 && channels != source_channels) return undecodable("the channel count changed");
        source_channels = channels;
        source_rate = f->sample_rate;
        out.channels = std::min(2, channels);
        SwrContext* s = nullptr;
        auto* layout = const_cast<AVChannelLayout*>(&f->ch_layout);
        // The same layout goes in and out, so only the sample format and the rate are converted;
        // the choice of channels is left to drain.
        if (swr_alloc_set_opts2(&s, layout, AV_SAMPLE_FMT_FLTP, kRate, layout,
                                static_cast<AVSampleFormat>(f->format), f->sample_rate, 0, nullptr) < 0 ||
            swr_init(s) < 0) {
          swr_free(&s);
          return undecodable("cannot convert this sound");
        }
        swr.reset(s);
      }
      // A buffer that starts well after what was produced leaves a gap: filled with silence.
      std::int64_t ts = f->best_effort_timestamp;
      if (ts != AV_NOPTS_VALUE) {
        std::int64_t at = av_rescale_q(ts, stream->time_base, AVRational{1, kRate}) - origin;
        // Frames still inside the resampler count as produced. For example, a timestamp of 1000 in
        // a 1/1000 time base with origin 0 lands at 48000; with 45000 frames out and no delay it
        // is 3000 ahead, over the limit of 2400, so 3000 silent frames follow. A frame that starts
        // early is not trimmed.
        std::int64_t ahead = at - (out.frames + swr_get_delay(swr.get(), kRate));
        if (ahead > kGapFrames)
          for (std::int64_t k = std::min(ahead, kMaxGapFrames); k > 0; --k) out.put(0.f, 0.f);
      }
    }
    // Only reached without a converter when no frame was ever decoded; the check for zero frames
    // further down reports that.
    if (!swr) return ok_status();
    auto got = drain(swr.get(), f, source_channels, out);
    if (!got) return got.take_error();
    // One call may not empty the resampler, so it is asked again until it yields nothing.
    if (!f)
      while (true) {
        auto more = drain(swr.get(), nullptr, source_channels, out);
        if (!more) return more.take_error();
        if (*more == 0) break;
      }
    return ok_status();
  };

  // Takes every frame the decoder has ready. EAGAIN means it wants another packet and AVERROR_EOF
  // that it is fully drained, so both end the loop normally.
  auto receive = [&]() -> Status {
    for (;;) {
      int e = avcodec_receive_frame(dec.get(), frame.get());
      if (e == AVERROR(EAGAIN) || e == AVERROR_EOF) return ok_status();
      if (e < 0) return undecodable(av_text(e));
      auto took = take(frame.get());
      // Released before the result is checked, so the shared frame is empty on the error path too.
      av_frame_unref(frame.get());
      if (!took) return took;
    }
  };

  for (;;) {
    int e = av_read_frame(d.fmt, packet.get());
    if (e == AVERROR_EOF) break;
    if (e < 0) return discard(undecodable(av_text(e)));
    if (packet->stream_index == index) {
      int sent = avcodec_send_packet(dec.get(), packet.get());
      // A damaged packet loses its own samples only.
      if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA) {
        av_packet_unref(packet.get());
        return discard(undecodable(av_text(sent)));
      }
    }
    // Each read hands over a new reference, so packets of other streams must be released as well.
    av_packet_unref(packet.get());
    if (auto r = receive(); !r) return discard(r.take_error());
  }
  // The null packet makes the decoder give out its delayed frames. The order matters: decoder
  // first, then resampler, then the float buffer, as each stage feeds the next.
  avcodec_send_packet(dec.get(), nullptr);
  if (auto r = receive(); !r) return discard(r.take_error());
  if (auto r = take(nullptr); !r) return discard(r.take_error());
  out.flush();
  if (out.failed || std::fclose(out.file) != 0) {
    ::unlink(cache.c_str());
    return fail(platform::system_error_text(errno ? errno : EIO));
  }
  // A track that decoded to nothing leaves no cache file behind.
  if (out.frames == 0) {
    ::unlink(cache.c_str());
    return undecodable("it holds no samples");
  }
  // The frame count is per channel, so the file holds frames * channels * 4 bytes: one second of
  // stereo is 48000 * 2 * 4 = 384000.
  return Answer(json{{"channels", out.channels}, {"frames", out.frames}, {"id", id}});
}

}  // namespace snipora
