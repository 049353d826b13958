// The gallery and subject commands: thin wrappers over the finders, the probe and the walk.
#include "gallery/companions.h"
#include "gallery/finder.h"
#include "gallery/probe.h"
#include "gallery/scan.h"
#include "shell/commands.h"

namespace snipora {

Reply gallery_scan(const std::string& dir) {
  auto rows = gallery::scan_gallery(dir);
  if (!rows) return rows.take_error();
  return Answer(std::move(rows).value());
}

Reply gallery_probe(const AppHandle& app, const std::vector<std::string>& paths, std::uint32_t want) {
  // Checked before the folder is asked for, so a build without the reader creates no thumbnail
  // folder.
  auto program = gallery::picture_reader_path();
  if (!program) return fail("The picture reader is missing from this build.");
  auto folder = gallery::thumbnail_folder();
  if (!folder) return folder.take_error();
  auto list = gallery::probe_pictures(app, program->string(), folder->string(), paths, want);
  if (!list) return list.take_error();
  // The list is already JSON text, so json() wraps it as one string: the caller gets text to
  // parse, not an array.
  return Answer(json(std::move(list).value()));
}

Reply pack_base() { return Answer(json(gallery::pack_base())); }

Reply gallery_ready() { return Answer(json(gallery::picture_reader_path().has_value())); }

Reply gallery_clear() {
  // thumbnail_folder() creates the folder if needed and remove_all then deletes it with its
  // contents; the next probe creates it again. Errors in either step are dropped, so the answer is
  // a success even when files remain.
  if (auto folder = gallery::thumbnail_folder()) {
    std::error_code ec;
    std::filesystem::remove_all(*folder, ec);  // removes links inside, never follows them
  }
  return Answer();
}

Reply face_detect(const std::string& b64) {
  auto faces = gallery::find_faces(b64);
  if (!faces) return faces.take_error();
  return Answer(std::move(faces).value());
}

Reply subject_mask(const std::string& b64, std::optional<std::uint32_t> max) {
  auto reply = gallery::find_subject(b64, max);
  // Hands on the whole reply object, "ok" and "id" included, while face_detect answers just the
  // face list.
  if (!reply) return reply.take_error();
  return Answer(std::move(reply).value());
}

}  // namespace snipora
