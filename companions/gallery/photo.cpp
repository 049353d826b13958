/*
 * Reads a still picture's facts and pixels from one copy of the file in memory. Metadata and
 * pixels are read independently, so either may fail while the other still yields a reply. The
 * metadata comes first because its size decides how far a JPEG may be reduced while decoding, and
 * its orientation turns the decoded pixels upright. The result is scaled down last. init_facts
 * sets up library-wide state and runs before the workers start.
 */
#include <cmath>
#include <memory>

#include <exiv2/exiv2.hpp>
#include <opencv2/imgproc.hpp>

#include "common/picture.h"
#include "gallery/facts.h"

namespace zq {

void init_facts() {
  Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
  Exiv2::XmpParser::initialize();
  Exiv2::enableBMFF(true);
}

namespace {

// Accepts only ASCII-typed tags and strips the padding NULs. Text that is not valid UTF-8 is
// dropped, because JSON strings must be UTF-8.
std::optional<std::string> text_of(const Exiv2::ExifData& exif, const char* key) {
  const auto it = exif.findKey(Exiv2::ExifKey(key));
  if (it == exif.end() || it->typeId() != Exiv2::asciiString) return std::nullopt;
  std::string text = it->toString();
  while (!text.empty() && text.back() == '\0') text.pop_back();
  if (text.empty() || !valid_utf8(text)) return std::nullopt;
  return text;
}

// Accepts integer types only, so a tag stored as text or as a fraction counts as absent.
std::optional<long> long_of(const Exiv2::ExifData& exif, const char* key) {
  const auto it = exif.findKey(Exiv2::ExifKey(key));
  if (it == exif.end() || it->count() < 1) return std::nullopt;
  switch (it->typeId()) {
    case Exiv2::unsignedShort: case Exiv2::unsignedLong: case Exiv2::signedShort:
    case Exiv2::signedLong: case Exiv2::unsignedByte: case Exiv2::signedByte:
      return static_cast<long>(it->toLong(0));
    default:
      return std::nullopt;
  }
}

// Degrees from one to three rationals (degrees, minutes, seconds).
std::optional<double> degrees_of(const Exiv2::ExifData& exif, const char* key) {
  const auto it = exif.findKey(Exiv2::ExifKey(key));
  if (it == exif.end() || it->count() < 1) return std::nullopt;
  if (it->typeId() != Exiv2::unsignedRational && it->typeId() != Exiv2::signedRational)
    return std::nullopt;
  double value = 0, unit = 1;
  for (long i = 0; i < std::min<long>(it->count(), 3); ++i) {
    const Exiv2::Rational r = it->toRational(i);
    if (r.second == 0) return std::nullopt;
    // The divisor grows by 60 at each step: 48, 30 and 36 give 48 + 30/60 + 36/3600 = 48.51.
    value += static_cast<double>(r.first) / r.second / unit;
    unit *= 60;
  }
  if (!std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<double> gps_value(const Exiv2::ExifData& exif, const char* value_key,
                                const char* ref_key, const char* negative) {
  auto v = degrees_of(exif, value_key);
  if (!v) return std::nullopt;
  // The stored degrees carry their hemisphere in a separate tag, so "S" or "W" flips the sign;
  // without that tag the value stays as it is.
  if (const auto ref = text_of(exif, ref_key); ref && *ref == negative) *v = -*v;
  return v;
}

// The WebP reader's header is not part of the umbrella header.
constexpr int kWebpType = 23;

bool still_picture_type(int type) {
  namespace T = Exiv2::ImageType;
  for (int t : {T::jpeg, T::crw, T::tiff, T::mrw, T::png, T::cr2, T::raf, T::orf, T::gif, T::psd,
                T::tga, T::bmp, T::jp2, T::rw2, T::pgf, T::bmff, kWebpType})
    if (type == t) return true;
  return false;
}

// JPEG decodes at a fraction of its size while that still gives at least 960
// pixels: a 4000 x 3000 photo decodes at a quarter (1000 x 750), which is almost
// three times faster than a half and still a fine rendition.
int reduction_for(long w, long h) {
  // Tries the strongest reduction first against a floor of 1024 * 15 / 16 = 960. A side of 8000
  // gives 1000 at an eighth; a side of 1900 would give 950 at a half, so it decodes in full.
  const long side = std::max(w, h);
  for (int r : {8, 4, 2})
    if (side / r >= kRenditionSide * 15 / 16) return r;
  return 1;
}

}  // namespace

std::optional<cv::Mat> photo(const std::string& path, json& reply) {
  const auto bytes = read_file(path);
  if (!bytes) {
    reply["error"] = "not a picture";
    return std::nullopt;
  }
  std::unique_ptr<Exiv2::Image> image;
  try {
    // Only still-picture types: the library's video and PostScript readers
    // allocate and loop on whatever a hostile header claims.
    const int type = Exiv2::ImageFactory::getType(bytes->data(), static_cast<long>(bytes->size()));
    if (still_picture_type(type)) {
      image.reset(Exiv2::ImageFactory::open(bytes->data(), static_cast<long>(bytes->size())).release());
      if (image) image->readMetadata();
    }
  } catch (const std::exception&) {
    // Metadata that does not read is only missing facts; the pixels may still decode.
    image.reset();
  }

  long w = 0, h = 0, orientation = 1;
  Exiv2::ExifData exif;
  if (image) {
    try {
      w = std::max(0, image->pixelWidth());
      h = std::max(0, image->pixelHeight());
      exif = image->exifData();
    } catch (const std::exception&) {
    }
  }
  // Without a readable tag the orientation stays 1, which is upright in EXIF.
  if (auto o = long_of(exif, "Exif.Image.Orientation")) orientation = *o;

  DecodeOptions options;
  options.heif_transforms = true;
  // Without a known size no reduction can be chosen, so the options keep their default.
  if (looks_like_jpeg(*bytes) && w > 0 && h > 0) options.reduce = reduction_for(w, h);
  std::optional<cv::Mat> picture = decode_picture(*bytes, options);
  // Only a file that fails both ways is refused. Readable metadata with pixels that do not decode
  // still gives facts, but no rendition.
  if (!image && !picture) {
    reply["error"] = "not a picture";
    return std::nullopt;
  }
  // The decoded size stands in for a missing one only when the decode was not reduced, as a
  // fraction would be reported otherwise. HEIF is left out, since its pixels come with transforms
  // applied.
  if ((w == 0 || h == 0) && picture && options.reduce == 1 && !looks_like_heif(*bytes)) {
    w = picture->cols;
    h = picture->rows;
  }
  reply["kind"] = "photo";
  reply["w"] = w;
  reply["h"] = h;
  // EXIF orientations 5 to 8 swap the sides. "w" and "h" are not swapped here, so a 4000 x 3000
  // photo with orientation 6 is reported that way with "rot" 90.
  reply["rot"] = orientation > 4 ? 90 : 0;

  auto taken = text_of(exif, "Exif.Photo.DateTimeOriginal");
  if (!taken) taken = text_of(exif, "Exif.Photo.DateTimeDigitized");
  if (!taken) taken = text_of(exif, "Exif.Image.DateTime");
  if (taken) reply["taken"] = *taken;
  if (auto make = text_of(exif, "Exif.Image.Make")) reply["make"] = *make;
  if (auto model = text_of(exif, "Exif.Image.Model")) reply["model"] = *model;
  // Both coordinates are needed; one alone adds nothing to the reply.
  if (auto lat = gps_value(exif, "Exif.GPSInfo.GPSLatitude", "Exif.GPSInfo.GPSLatitudeRef", "S")) {
    if (auto lon = gps_value(exif, "Exif.GPSInfo.GPSLongitude", "Exif.GPSInfo.GPSLongitudeRef", "W")) {
      reply["lat"] = *lat;
      reply["lon"] = *lon;
    }
  }

  if (!picture) return std::nullopt;
  // HEIF pixels were decoded with heif_transforms on, so applying the orientation again could turn
  // them twice.
  cv::Mat oriented = looks_like_heif(*bytes) ? *picture : apply_orientation(*picture, orientation);
  const double f = static_cast<double>(kRenditionSide) / std::max(oriented.cols, oriented.rows);
  // Only ever shrinks: 3000 x 2000 becomes 1024 x 683, while a smaller picture is returned at its
  // own size.
  if (f < 1.0) {
    const int rw = std::max(1, static_cast<int>(std::lround(f * oriented.cols)));
    const int rh = std::max(1, static_cast<int>(std::lround(f * oriented.rows)));
    cv::Mat out;
    cv::resize(oriented, out, cv::Size(rw, rh), 0, 0, cv::INTER_AREA);
    return out;
  }
  return oriented;
}

}  // namespace zq
