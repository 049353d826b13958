// Placeholder until this family of commands is built: every call says so plainly.
#include "shell/commands.h"

namespace snipora {

Reply export_open(const std::string& name) { return not_available("export_open"); }

Reply export_write(const std::string& path, std::uint64_t pos, const Bytes& body) { return not_available("export_write"); }

Reply export_cancel(const std::string& path) { return not_available("export_cancel"); }

Reply project_export(const std::string& name, const std::vector<ProjectFile>& files) { return not_available("project_export"); }

Reply write_beside(const std::string& video, const std::string& suffix, const std::string& text) { return not_available("write_beside"); }

}  // namespace snipora
