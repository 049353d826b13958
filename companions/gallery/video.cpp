/*
 * Reads a video's facts into a JSON reply and returns one upright, size-limited still from near
 * its start. The container is opened first, then the first real video stream supplies size and
 * rotation, and the tags supply place, time, make and model. Sources are tried in order of
 * preference, and a later one only fills a field that is still absent. Last, a frame is decoded,
 * turned by the rotation found earlier and shrunk. The libav objects are held by small owners, so
 * every early return releases them.
 */
#include <cmath>
#include <ctime>
#include <regex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <opencv2/imgproc.hpp>

#include "common/picture.h"
#include "gallery/facts.h"

namespace zq {

namespace {

struct Input {
  AVFormatContext* ctx = nullptr;
  ~Input() {
    if (ctx) avformat_close_input(&ctx);
  }
};

// Owns what one decoding run needs. Either allocation can fail and leave null, which the user of
// this struct must check; the free calls accept null.
struct Decoder {
  AVCodecContext* ctx = nullptr;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  ~Decoder() {
    av_frame_free(&frame);
    av_packet_free(&packet);
    if (ctx) avcodec_free_context(&ctx);
  }
};

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The identifier a metadata tag of the demuxer stands for in the media
// framework's terms, so that one set of rules reads both.
std::string identifier_of(const std::string& key) {
  // Lower case makes the later tests independent of spelling: a key ending in "location.ISO6709"
  // is then found by "iso6709".
  const std::string k = lower(key);
  if (k.rfind("com.apple.quicktime.", 0) == 0) return "mdta/" + k;
  if (k == "location" || k.rfind("location-", 0) == 0) return "udta/%a9xyz";
  if (k == "make") return "udta/%a9mak";
  if (k == "model") return "udta/%a9mod";
  if (k == "date") return "common/creationdate";
  return "udta/" + k;
}

// Matches a signed latitude followed by a signed longitude, such as "+12.5-070.25/", where the
// trailing slash is simply left over. The static keeps the pattern from being compiled for every
// tag.
const std::regex& iso6709_start() {
  static const std::regex re("^[+-]\\d{1,2}(\\.\\d+)?[+-]\\d{1,3}(\\.\\d+)?");
  return re;
}

void read_metadata(AVDictionary* dict, json& reply) {
  const AVDictionaryEntry* e = nullptr;
  // An empty key with the ignore-suffix flag matches every entry, and passing the previous entry
  // back in moves to the next one.
  while ((e = av_dict_get(dict, "", e, AV_DICT_IGNORE_SUFFIX))) {
    if (!e->key || !e->value) continue;
    const std::string key = e->key, value = e->value;
    // creation_time is left for video() to use as a last resort. Text that is not valid UTF-8 is
    // dropped because the JSON library refuses to serialise it.
    if (key == "creation_time" || value.empty() || !valid_utf8(value)) continue;
    const std::string id = identifier_of(key);
    if (id.find("iso6709") != std::string::npos || ends_with(id, "xyz") || ends_with(id, "location")) {
      // The first place found wins, whereas a later make or model tag replaces an earlier one.
      if (!reply.contains("iso6709")) reply["iso6709"] = value;
    } else if (ends_with(id, "creationdate")) {
      // A QuickTime creation date overrides a plain "date" tag in whichever order they come; the
      // plain one only fills a gap.
      if (id.find("quicktime") != std::string::npos || !reply.contains("taken")) reply["taken"] = value;
    } else if (ends_with(id, "make") || ends_with(id, "%a9mak")) {
      reply["make"] = value;
    } else if (!reply.contains("iso6709") &&
               std::regex_search(value, iso6709_start(), std::regex_constants::match_continuous)) {
      reply["iso6709"] = value;
    } else if (ends_with(id, "model") || ends_with(id, "%a9mod")) {
      reply["model"] = value;
    }
  }
}

// "2024-05-01T10:20:30.000000Z" as local "yyyy-MM-dd HH:mm:ss".
std::optional<std::string> local_time_of(const char* text) {
  std::tm tm{};
  int y, mo, d, h, mi, s;
  // Scanning stops after the seconds, so a fraction and the trailing "Z" are ignored.
  if (!text || std::sscanf(text, "%d-%d-%dT%d:%d:%d", &y, &mo, &d, &h, &mi, &s) != 6)
    return std::nullopt;
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  // timegm reads the fields as UTC and localtime_r moves them to the process's time zone: 10:20:30
  // becomes 12:20:30 at UTC+2.
  const time_t t = timegm(&tm);
  if (t == static_cast<time_t>(-1)) return std::nullopt;
  std::tm local{};
  if (!localtime_r(&t, &local)) return std::nullopt;
  char out[32];
  if (std::strftime(out, sizeof out, "%Y-%m-%d %H:%M:%S", &local) == 0) return std::nullopt;
  return std::string(out);
}

// Rotation in whole degrees 0..359 as atan2(b, a) of the track matrix.
int rotation_of(const AVStream* stream) {
  const std::uint8_t* side = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
  if (!side) return 0;
  const auto* m = reinterpret_cast<const int32_t*>(side);
  // The matrix holds 16.16 fixed-point numbers, so 65536 stands for 1. With m[0] = 0 and m[1] =
  // -65536 the angle is -90, which is returned as 270.
  const double a = m[0] / 65536.0, b = m[1] / 65536.0;
  if (a == 0 && b == 0) return 0;
  long deg = std::lround(std::atan2(b, a) * 180.0 / M_PI) % 360;
  if (deg < 0) deg += 360;
  return static_cast<int>(deg);
}

// Converts at the frame's own size into a matrix with its own memory, so the result outlives the
// frame. Returns an empty matrix when no converter exists for the pixel format.
cv::Mat to_bgr(const AVFrame* frame) {
  SwsContext* sws = sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                   frame->width, frame->height, AV_PIX_FMT_BGR24, SWS_BILINEAR,
                                   nullptr, nullptr, nullptr);
  if (!sws) return {};
  cv::Mat out(frame->height, frame->width, CV_8UC3);
  uint8_t* dst[] = {out.data, nullptr, nullptr, nullptr};
  int stride[] = {static_cast<int>(out.step[0]), 0, 0, 0};
  sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, stride);
  sws_freeContext(sws);
  return out;
}

// The frame shown at `seconds`: decode from the key frame before it up to the
// first frame that reaches it (or the last one in the file).
std::optional<cv::Mat> frame_at(AVFormatContext* ctx, int index, double seconds) {
  AVStream* stream = ctx->streams[index];
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) return std::nullopt;
  Decoder dec;
  if (!dec.packet || !dec.frame) return std::nullopt;
  dec.ctx = avcodec_alloc_context3(codec);
  if (!dec.ctx || avcodec_parameters_to_context(dec.ctx, stream->codecpar) < 0) return std::nullopt;
  dec.ctx->thread_count = 1;
  if (avcodec_open2(dec.ctx, codec, nullptr) < 0) return std::nullopt;
  const double tb = av_q2d(stream->time_base);
  if (!(tb > 0)) return std::nullopt;
  // Time in the stream's own units: 0.5 s with a time base of 1/512 is 256. Streams need not start
  // at 0, so the start is added for seeking and subtracted again when frames are compared.
  const int64_t target = static_cast<int64_t>(seconds / tb);
  const int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
  // The backward flag lands on a key frame at or before the target, since decoding cannot begin
  // between key frames. The result is not checked; after a failed seek, reading goes on from the
  // current position.
  av_seek_frame(ctx, index, start + target, AVSEEK_FLAG_BACKWARD);

  cv::Mat best;
  long long frames = 0;
  auto take = [&](bool& done) {
    // One packet may yield no frame or several. Taking all of them leaves the decoder ready to
    // accept the next packet.
    while (avcodec_receive_frame(dec.ctx, dec.frame) == 0) {
      const int64_t pts = dec.frame->best_effort_timestamp;
      if (dec.frame->width > 0 && dec.frame->height > 0 &&
          static_cast<long long>(dec.frame->width) * dec.frame->height <= kMaxPixels) {
        // Every frame of acceptable size is kept, not just the final one, so a stream that ends
        // early still leaves its last picture.
        best = to_bgr(dec.frame);
      }
      av_frame_unref(dec.frame);
      // A frame at or past the asked time ends the search; so does a runaway
      // stream that never gets there.
      if ((pts != AV_NOPTS_VALUE && pts - start >= target) || ++frames > 100000) {
        done = true;
        return;
      }
    }
  };
  bool done = false;
  while (!done && av_read_frame(ctx, dec.packet) >= 0) {
    if (dec.packet->stream_index == index) {
      if (avcodec_send_packet(dec.ctx, dec.packet) >= 0) take(done);
    }
    // Each packet read holds a reference, including those of other streams, and must be released
    // before the next read.
    av_packet_unref(dec.packet);
  }
  // The input ended before the target. A null packet makes the decoder hand out the frames it was
  // still holding back for reordering.
  if (!done) {
    avcodec_send_packet(dec.ctx, nullptr);
    take(done);
  }
  if (best.empty()) return std::nullopt;
  return best;
}

}  // namespace

// Fills `reply` as it goes, so facts gathered before a failure stay in it even when no picture is
// returned.
std::optional<cv::Mat> video(const std::string& path, json& reply) {
  reply["kind"] = "video";
  Input in;
  double seconds = 0;
  if (avformat_open_input(&in.ctx, path.c_str(), nullptr, nullptr) != 0) {
    in.ctx = nullptr;
    reply["dur"] = 0;
    reply["error"] = "no picture";
    return std::nullopt;
  }
  if (avformat_find_stream_info(in.ctx, nullptr) < 0) {
    reply["dur"] = 0;
    reply["error"] = "no picture";
    return std::nullopt;
  }
  if (in.ctx->duration != AV_NOPTS_VALUE) {
    seconds = in.ctx->duration / static_cast<double>(AV_TIME_BASE);
    reply["dur"] = seconds;
  } else {
    // NaN marks an unknown length; "dur" is then left out of the reply, while a file that cannot
    // be opened reports 0.
    seconds = NAN;
  }

  int index = -1;
  for (unsigned i = 0; i < in.ctx->nb_streams; ++i) {
    const AVStream* s = in.ctx->streams[i];
    // Cover art is also listed as a video stream and would otherwise be mistaken for the film.
    if (s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(s->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
      index = static_cast<int>(i);
      break;
    }
  }
  if (index < 0) {
    reply["error"] = "no picture";
    return std::nullopt;
  }
  const AVStream* stream = in.ctx->streams[index];
  // Width and height are those of the stored frame, before "rot" is applied.
  reply["w"] = std::abs(stream->codecpar->width);
  reply["h"] = std::abs(stream->codecpar->height);
  const int rot = rotation_of(stream);
  reply["rot"] = rot;

  read_metadata(in.ctx->metadata, reply);
  if (!reply.contains("iso6709"))
    if (auto xyz = xyz_location(path)) reply["iso6709"] = *xyz;
  if (!reply.contains("taken")) {
    const AVDictionaryEntry* e = av_dict_get(in.ctx->metadata, "creation_time", nullptr, 0);
    if (e)
      if (auto t = local_time_of(e->value)) reply["taken"] = *t;
  }

  // A third of the way in, but no later than one second: a 1.5 s clip is sampled at 0.5 s, a 30 s
  // clip at 1 s.
  const double at = std::isnan(seconds) ? 1.0 : std::min(seconds / 3.0, 1.0);
  auto frame = frame_at(in.ctx, index, std::max(at, 0.0));
  if (!frame) return std::nullopt;
  cv::Mat turned;
  // The decoder does not apply the rotation itself. Angles other than quarter turns leave the
  // frame as it is.
  switch (rot) {
    case 90: cv::rotate(*frame, turned, cv::ROTATE_90_CLOCKWISE); break;
    case 180: cv::rotate(*frame, turned, cv::ROTATE_180); break;
    case 270: cv::rotate(*frame, turned, cv::ROTATE_90_COUNTERCLOCKWISE); break;
    default: turned = *frame;
  }
  // Measured after turning; f of 1 or more means the frame already fits and is not enlarged.
  const double f = static_cast<double>(kRenditionSide) / std::max(turned.cols, turned.rows);
  if (f < 1.0) {
    cv::Mat out;
    cv::resize(turned, out, cv::Size(std::max(1, static_cast<int>(std::lround(f * turned.cols))),
                                     std::max(1, static_cast<int>(std::lround(f * turned.rows)))),
               0, 0, cv::INTER_AREA);
    return out;
  }
  return turned;
}

}  // namespace zq
