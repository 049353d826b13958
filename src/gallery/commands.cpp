// Placeholder until this family of commands is built: every call says so plainly.
#include "shell/commands.h"

namespace snipora {

Reply gallery_scan(const std::string& dir) { return not_available("gallery_scan"); }

Reply gallery_probe(const AppHandle& app, const std::vector<std::string>& paths, std::uint32_t want) { return not_available("gallery_probe"); }

Reply gallery_ready() { return not_available("gallery_ready"); }

Reply gallery_clear() { return not_available("gallery_clear"); }

Reply face_detect(const std::string& b64) { return not_available("face_detect"); }

Reply subject_mask(const std::string& b64, std::optional<std::uint32_t> max) { return not_available("subject_mask"); }

}  // namespace snipora
