/*
 * Turns one JSON line into at most one JSON reply and picks the job by the keys present. Text "id"
 * and "b64" make a frame job, which decodes the picture and returns face boxes. Otherwise "path",
 * "thumb" and a whole-number "want" make a file job: facts go into the reply first, then the
 * thumbnail is written, then labels and faces are added from the same picture.
 */
#include "gallery/job.h"

#include <set>

#include "common/picture.h"
#include "gallery/facts.h"

namespace zq {

std::string extension_of(const std::string& path) {
  // The folder part is cut off first, so a dot in a folder name does not count: "/a.b/clip" has no
  // extension.
  const auto slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const auto dot = name.find_last_of('.');
  if (dot == std::string::npos) return "";
  std::string ext = name.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

bool is_video_path(const std::string& path) {
  static const std::set<std::string> video_ext = {"mp4", "mov", "m4v", "3gp", "mkv",
                                                  "webm", "mts", "m2ts", "avi"};
  return video_ext.count(extension_of(path)) > 0;
}

namespace {

// The contains test must come first, because operator[] on a const json requires the key to exist.
bool is_text(const json& j, const char* key) { return j.contains(key) && j[key].is_string(); }

json frame_reply(Analysers& a, const std::string& id, const std::string& b64) {
  const json unreadable = {{"id", id}, {"ok", false}, {"error", "unreadable picture"}};
  const auto bytes = base64_decode_lenient(b64);
  if (!bytes) return unreadable;
  const auto picture = decode_picture(*bytes);
  if (!picture) return unreadable;
  const auto faces = frame_face_boxes(a, *picture);
  if (!faces) return unreadable;
  return {{"id", id}, {"ok", true}, {"faces", *faces}};
}

}  // namespace

std::optional<json> answer_gallery_line(Analysers& a, const std::string& line) {
  // Parsing with exceptions off marks bad JSON as discarded, so such a line gets no reply.
  const json job = json::parse(line, nullptr, false);
  if (job.is_discarded() || !job.is_object()) return std::nullopt;
  if (is_text(job, "id") && is_text(job, "b64")) {
    const std::string id = job["id"].get<std::string>();
    try {
      return frame_reply(a, id, job["b64"].get<std::string>());
    } catch (const std::exception&) {
      // The face finder waits for one reply to every frame, whatever failed underneath.
      return json{{"id", id}, {"ok", false}, {"error", "unreadable picture"}};
    }
  }

  if (!is_text(job, "id") || !is_text(job, "path") || !is_text(job, "thumb") || !job.contains("want"))
    return std::nullopt;
  const auto want = whole_number(job["want"]);
  if (!want) return std::nullopt;

  const std::string path = job["path"].get<std::string>();
  json reply = {{"id", job["id"]}};
  const std::optional<cv::Mat> picture = is_video_path(path) ? video(path, reply) : photo(path, reply);
  if (picture) {
    const std::string thumb = job["thumb"].get<std::string>();
    // "thumb" is set only once the file is written; a failed thumbnail does not make the job fail.
    if (const auto small = scaled(*picture, kThumbSide); small && write_jpeg(*small, thumb))
      reply["thumb"] = thumb;
    // 6 is bits 2 and 4 together, the two that look acts on.
    if (*want & 6) look(a, *picture, *want, reply);
  }
  reply["ok"] = !reply.contains("error");
  return reply;
}

}  // namespace zq
