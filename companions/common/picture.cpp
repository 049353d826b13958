/*
 * Turns picture bytes into an 8-bit BGR matrix, choosing the decoder by the first bytes of the
 * data. decode_picture tries the HEIF test, then the GIF test, then a list of signatures let
 * through to OpenCV; data that matches none is refused. The HEIF and GIF routes compare the pixel
 * count with kMaxPixels themselves, while OpenCV takes that limit from the environment variable
 * set by init_decoders, which therefore has to run before the first decode. A picture that cannot
 * be read comes back as an empty optional without a reason. Orientation is left to the caller,
 * through apply_orientation.
 */
#include "common/picture.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <gif_lib.h>
#include <libheif/heif.h>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/core/utils/logger.hpp>
#include <opencv2/imgproc.hpp>

#include <fcntl.h>
#include <unistd.h>

namespace zq {

void init_decoders() {
  // OpenCV reads its decode limit once, on first use.
  static const std::string limit = std::to_string(kMaxPixels);
  // setenv copies the text. It has to happen before the first imdecode, as a later change would
  // not be noticed.
  setenv("OPENCV_IO_MAX_IMAGE_PIXELS", limit.c_str(), 1);
  cv::setNumThreads(1);
  cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
  // Decoders print warnings of their own; the programs write nothing to stderr.
  const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null_fd >= 0) {
    // From here descriptor 2 leads to /dev/null for the whole process, C libraries included. A
    // caller that still needs stderr must dup it beforehand and put it back.
    dup2(null_fd, STDERR_FILENO);
    close(null_fd);
  }
}

// Bytes 4-7 hold the type of the first box and bytes 8-11 its major brand, so 12 bytes settle the
// test. Compatible brands further on are not looked at.
bool looks_like_heif(const Bytes& d) {
  if (d.size() < 12 || std::memcmp(d.data() + 4, "ftyp", 4) != 0) return false;
  static const char* brands[] = {"heic", "heix", "hevc", "hevx", "heim", "heis",
                                 "mif1", "msf1", "avif", "avis"};
  for (const char* b : brands)
    if (std::memcmp(d.data() + 8, b, 4) == 0) return true;
  return false;
}

bool looks_like_gif(const Bytes& d) {
  return d.size() >= 6 && (std::memcmp(d.data(), "GIF87a", 6) == 0 ||
                           std::memcmp(d.data(), "GIF89a", 6) == 0);
}

bool looks_like_jpeg(const Bytes& d) {
  return d.size() >= 3 && d[0] == 0xFF && d[1] == 0xD8 && d[2] == 0xFF;
}

namespace {

// Formats handed to OpenCV's own codecs. Anything else would fall through to
// its catch-all reader (GDAL here), which parses hundreds of formats through a
// temporary file: too much surface for untrusted pictures.
bool opencv_format(const Bytes& d) {
  // The length is passed in because some signatures contain zero bytes, where strlen would stop.
  // WEBP with at = 8 and n = 4 needs 12 bytes of data.
  auto starts = [&](const char* magic, std::size_t n, std::size_t at = 0) {
    return d.size() >= at + n && std::memcmp(d.data() + at, magic, n) == 0;
  };
  return looks_like_jpeg(d) || starts("\x89PNG\r\n\x1a\n", 8) ||
         (starts("RIFF", 4) && starts("WEBP", 4, 8)) || starts("BM", 2) ||
         starts("II*\0", 4) || starts("MM\0*", 4) ||
         starts("\0\0\0\x0cjP  \r\n\x87\n", 12) || starts("\xff\x4f\xff\x51", 4);
}

std::optional<cv::Mat> decode_heif(const Bytes& data, bool transforms) {
  heif_context* ctx = heif_context_alloc();
  if (!ctx) return std::nullopt;
  std::optional<cv::Mat> result;
  heif_image_handle* handle = nullptr;
  heif_image* image = nullptr;
  heif_decoding_options* options = heif_decoding_options_alloc();
  // Runs once, so that a break from any failed step reaches the shared clean-up below, which
  // releases only what was obtained.
  do {
    // The context reads straight from data, which must stay alive and unchanged until the context
    // is freed.
    if (heif_context_read_from_memory_without_copy(ctx, data.data(), data.size(), nullptr).code !=
        heif_error_Ok)
      break;
    if (heif_context_get_primary_image_handle(ctx, &handle).code != heif_error_Ok) break;
    const long long w = heif_image_handle_get_width(handle);
    const long long h = heif_image_handle_get_height(handle);
    // Checked on the handle, before pixels are decoded. The operands are long long, so the product
    // does not overflow int.
    if (w <= 0 || h <= 0 || w * h > kMaxPixels) break;
    if (options) options->ignore_transformations = transforms ? 0 : 1;
    if (heif_decode_image(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGB,
                          options)
            .code != heif_error_Ok)
      break;
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(image, heif_channel_interleaved, &stride);
    const int iw = heif_image_get_width(image, heif_channel_interleaved);
    const int ih = heif_image_get_height(image, heif_channel_interleaved);
    // Rows may be padded: 101 pixels need 303 bytes, so a stride of 304 passes and 300 fails.
    if (!plane || iw <= 0 || ih <= 0 || stride < iw * 3) break;
    // rgb only borrows libheif's memory; cvtColor writes to a buffer that bgr owns, so the result
    // survives heif_image_release.
    cv::Mat rgb(ih, iw, CV_8UC3, const_cast<uint8_t*>(plane), static_cast<size_t>(stride));
    cv::Mat bgr;
    cv::cvtColor(rgb, bgr, cv::COLOR_RGB2BGR);
    result = bgr;
  } while (false);
  if (options) heif_decoding_options_free(options);
  if (image) heif_image_release(image);
  if (handle) heif_image_handle_release(handle);
  heif_context_free(ctx);
  return result;
}

struct GifReader {
  const Bytes* data;
  std::size_t pos = 0;
};

int gif_read(GifFileType* gif, GifByteType* buf, int len) {
  auto* r = static_cast<GifReader*>(gif->UserData);
  if (len <= 0) return 0;
  // pos never passes the size, so this cannot wrap. At the end of the data the count falls short
  // of len, which giflib takes as a read error.
  const std::size_t left = r->data->size() - r->pos;
  const std::size_t n = std::min<std::size_t>(left, static_cast<std::size_t>(len));
  std::memcpy(buf, r->data->data() + r->pos, n);
  r->pos += n;
  return static_cast<int>(n);
}

// First frame of a GIF, drawn on a black canvas of the logical screen size.
std::optional<cv::Mat> decode_gif(const Bytes& data) {
  GifReader reader{&data};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, gif_read, &error);
  if (!gif) return std::nullopt;
  std::optional<cv::Mat> result;
  do {
    const long long sw = gif->SWidth, sh = gif->SHeight;
    if (sw <= 0 || sh <= 0 || sw * sh > kMaxPixels) break;
    // Read records up to the first image only.
    GifRecordType type;
    bool got = false;
    int transparent = -1;
    while (!got && DGifGetRecordType(gif, &type) == GIF_OK) {
      if (type == TERMINATE_RECORD_TYPE) break;
      if (type == EXTENSION_RECORD_TYPE) {
        int code = 0;
        GifByteType* ext = nullptr;
        if (DGifGetExtension(gif, &code, &ext) != GIF_OK) break;
        // ext[0] is the block length, so the payload starts at ext[1]. Bit 0 of that flag byte
        // says whether the transparent index in ext[4] applies.
        if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4 && (ext[1] & 1)) transparent = ext[4];
        bool bad = false;
        // The remaining sub-blocks must be drained, or the next record type would be read from the
        // middle of this extension.
        while (ext) {
          if (DGifGetExtensionNext(gif, &ext) != GIF_OK) { bad = true; break; }
        }
        if (bad) break;
        continue;
      }
      if (type != IMAGE_DESC_RECORD_TYPE) break;
      if (DGifGetImageDesc(gif) != GIF_OK) break;
      const GifImageDesc& desc = gif->Image;
      const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
      const long long iw = desc.Width, ih = desc.Height;
      if (!map || iw <= 0 || ih <= 0 || iw * ih > kMaxPixels) break;
      std::vector<GifPixelType> pixels(static_cast<std::size_t>(iw * ih));
      bool ok = true;
      if (desc.Interlace) {
        // Interlaced rows arrive in four passes but are stored at their final place: 10 rows come
        // in the order 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
        static const int offsets[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4 && ok; ++pass)
          for (long long y = offsets[pass]; y < ih && ok; y += steps[pass])
            ok = DGifGetLine(gif, pixels.data() + y * iw, static_cast<int>(iw)) == GIF_OK;
      } else {
        for (long long y = 0; y < ih && ok; ++y)
          ok = DGifGetLine(gif, pixels.data() + y * iw, static_cast<int>(iw)) == GIF_OK;
      }
      // A row that cannot be read discards the whole picture; no partly filled frame is returned.
      if (!ok) break;
      cv::Mat canvas(static_cast<int>(sh), static_cast<int>(sw), CV_8UC3, cv::Scalar(0, 0, 0));
      for (long long y = 0; y < ih; ++y) {
        const long long cy = desc.Top + y;
        if (cy < 0 || cy >= sh) continue;
        for (long long x = 0; x < iw; ++x) {
          const long long cx = desc.Left + x;
          if (cx < 0 || cx >= sw) continue;
          const int index = pixels[static_cast<std::size_t>(y * iw + x)];
          // Skipped pixels stay black. Without a transparent colour, transparent is -1, which
          // equals no index.
          if (index == transparent || index >= map->ColorCount) continue;
          const GifColorType& c = map->Colors[index];
          canvas.at<cv::Vec3b>(static_cast<int>(cy), static_cast<int>(cx)) = {c.Blue, c.Green, c.Red};
        }
      }
      result = canvas;
      got = true;
    }
  } while (false);
  DGifCloseFile(gif, &error);
  return result;
}

}  // namespace

std::optional<cv::Mat> decode_picture(const Bytes& data, const DecodeOptions& options) {
  if (data.empty()) return std::nullopt;
  try {
    if (looks_like_heif(data)) return decode_heif(data, options.heif_transforms);
    if (looks_like_gif(data)) return decode_gif(data);
    if (!opencv_format(data)) return std::nullopt;
    // Without the ignore flag imdecode would apply the EXIF orientation itself, and a later
    // apply_orientation would turn the picture twice.
    int flags = cv::IMREAD_COLOR | cv::IMREAD_IGNORE_ORIENTATION;
    // Values of reduce other than 2, 4 and 8 leave the full size. With 4, a 4000x3000 JPEG comes
    // out as 1000x750.
    if (looks_like_jpeg(data)) {
      if (options.reduce == 2) flags = cv::IMREAD_REDUCED_COLOR_2 | cv::IMREAD_IGNORE_ORIENTATION;
      if (options.reduce == 4) flags = cv::IMREAD_REDUCED_COLOR_4 | cv::IMREAD_IGNORE_ORIENTATION;
      if (options.reduce == 8) flags = cv::IMREAD_REDUCED_COLOR_8 | cv::IMREAD_IGNORE_ORIENTATION;
    }
    cv::Mat picture = cv::imdecode(cv::_InputArray(data), flags);
    if (picture.empty() || picture.cols <= 0 || picture.rows <= 0) return std::nullopt;
    return picture;
  } catch (const cv::Exception&) {
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

cv::Mat apply_orientation(const cv::Mat& p, long orientation) {
  cv::Mat out;
  switch (orientation) {
    case 2: cv::flip(p, out, 1); return out;
    case 3: cv::rotate(p, out, cv::ROTATE_180); return out;
    case 4: cv::flip(p, out, 0); return out;
    case 5: cv::transpose(p, out); return out;
    case 6: cv::rotate(p, out, cv::ROTATE_90_CLOCKWISE); return out;
    // Mirrors across the other diagonal: rows AB, CD become AC, BD after the transpose and DB, CA
    // after the half turn.
    case 7: {
      cv::Mat t;
      cv::transpose(p, t);
      cv::rotate(t, out, cv::ROTATE_180);
      return out;
    }
    case 8: cv::rotate(p, out, cv::ROTATE_90_COUNTERCLOCKWISE); return out;
    // Returns a matrix that shares its pixels with the argument, while the cases above fill a new
    // one.
    default: return p;
  }
}

std::optional<Bytes> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  // Refuses anything above 1 GiB before the buffer is allocated. An empty file passes and gives an
  // empty vector, not a failure.
  if (size < 0 || size > (std::streamoff(1) << 30)) return std::nullopt;
  in.seekg(0, std::ios::beg);
  Bytes data(static_cast<std::size_t>(size));
  if (size > 0 && !in.read(reinterpret_cast<char*>(data.data()), size)) return std::nullopt;
  return data;
}

}  // namespace zq
