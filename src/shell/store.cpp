// The document store: one named JSON text per file, written through a temporary file
// with the previous version kept as a backup.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <simdjson.h>

#include "common/utf8.h"
#include "platform/folders.h"
#include "shell/commands.h"
#include "shell/name_filters.h"

namespace snipora {
namespace fs = std::filesystem;
namespace {

// Two writes of one document would share its temporary file; one at a time keeps the
// renamed file whole.
std::mutex put_lock;

Result<fs::path> store_folder() {
  auto data = platform::app_data_folder();
  if (!data) return data.take_error();
  return *data / "store";
}

std::string sys(int err) { return platform::system_error_text(err); }

Status write_all(int fd, std::string_view text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fail(sys(errno));
    }
    done += static_cast<std::size_t>(n);
  }
  return ok_status();
}

int fsync_retry(int fd) {
  int rc;
  do rc = ::fsync(fd);
  while (rc != 0 && errno == EINTR);
  return rc;
}

// The rename is only durable once the folder's entry is on the disk too.
void sync_folder(const fs::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync_retry(fd);
  ::close(fd);
}

// Leaves room for the fast JSON check's padding past the end, so it reads the bytes in place.
std::optional<Bytes> read_whole(const fs::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  std::size_t size = ::fstat(fd, &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
  Bytes out;
  out.reserve(size + simdjson::SIMDJSON_PADDING);
  std::uint8_t buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    out.insert(out.end(), buf, buf + n);
  }
  ::close(fd);
  return out;
}

// A JSON reader pass that only checks: one value, nested at most 128 deep, then white space.
struct DepthCheck : nlohmann::json_sax<json> {
  int depth = 0;
  bool enter() { return ++depth <= 128; }
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return enter(); }
  bool key(string_t&) override { return true; }
  bool end_object() override { return --depth, true; }
  bool start_array(std::size_t) override { return enter(); }
  bool end_array() override { return --depth, true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }
};

// Also checks the UTF-8: both readers refuse a text that is not.
bool is_json_text(Bytes& text) {
  const char* data = reinterpret_cast<const char*>(text.data());
  // Our reader would skip a byte-order mark; a document that starts with one is not JSON.
  if (std::string_view(data, text.size()).rfind("\xEF\xBB\xBF", 0) == 0) return false;
  // The gallery index runs to tens of megabytes: the vectorised check reads it several times
  // faster. It refuses some texts that are JSON (integers past 64 bits), so a refusal is
  // decided by the exact reader below.
  if (text.capacity() < text.size() + simdjson::SIMDJSON_PADDING) {
    text.reserve(text.size() + simdjson::SIMDJSON_PADDING);
    data = reinterpret_cast<const char*>(text.data());
  }
  simdjson::dom::parser fast;
  if (fast.allocate(text.size(), 128) == simdjson::SUCCESS && fast.parse(data, text.size(), false).error() == simdjson::SUCCESS)
    return true;
  DepthCheck check;
  try {
    return json::sax_parse(text.begin(), text.end(), &check, json::input_format_t::json, true);
  } catch (...) {
    return false;
  }
}

}  // namespace

Reply store_put(const std::string& name, std::string_view json_text) {
  std::lock_guard<std::mutex> hold(put_lock);
  SNIPORA_TRY(folder, store_folder());
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return fail(platform::system_error_text(ec));
  const std::string clean = clean_store_name(name);
  const fs::path doc = folder / (clean + ".json");
  const fs::path backup = folder / (clean + ".json.bak");
  const fs::path temp = folder / (clean + ".json.tmp");

  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return fail(sys(errno));
  if (auto w = write_all(fd, json_text); !w) {
    ::close(fd);
    return w.take_error();
  }
  if (fsync_retry(fd) != 0) {
    int e = errno;
    ::close(fd);
    return fail(sys(e));
  }
  ::close(fd);

  // The backup is the previous document's own file under a second name: documents are only
  // ever replaced by a rename, never written in place, so nothing is copied.
  struct stat st {};
  if (::stat(doc.c_str(), &st) == 0) {
    ::unlink(backup.c_str());
    if (::link(doc.c_str(), backup.c_str()) != 0) fs::copy_file(doc, backup, fs::copy_options::overwrite_existing, ec);
  }
  if (::rename(temp.c_str(), doc.c_str()) != 0) return fail(sys(errno));
  sync_folder(folder);
  return Answer();
}

Reply store_get(const std::string& name) {
  auto folder = store_folder();
  if (!folder) return Answer();
  const std::string clean = clean_store_name(name);
  for (const char* ending : {".json", ".json.bak"}) {
    auto text = read_whole(*folder / (clean + ending));
    if (!text || !is_json_text(*text)) continue;
    // A large document (the gallery index runs to tens of megabytes) is answered as its own
    // bytes: wrapped in a JSON string it would cost an escape here and a second parse in the
    // page. Smaller ones stay a JSON string, as every other reader of the store takes them.
    if (text->size() >= kRawStoreAnswerFrom) return Answer(std::move(*text));
    return Answer(json(std::string(text->begin(), text->end())));
  }
  return Answer();
}

Reply store_list(const std::string& prefix) {
  json names = json::array();
  auto folder = store_folder();
  if (!folder) return Answer(names);
  DIR* dir = ::opendir(folder->c_str());
  if (!dir) return Answer(names);
  struct Entry {
    std::string name;
    std::int64_t sec;
    long nsec;
  };
  std::vector<Entry> entries;
  while (dirent* e = ::readdir(dir)) {
    std::string file = e->d_name;
    if (file.size() < 5 || file.compare(file.size() - 5, 5, ".json") != 0) continue;
    std::string doc = file.substr(0, file.size() - 5);
    if (doc.compare(0, prefix.size(), prefix) != 0) continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    entries.push_back({lossy_utf8(doc), static_cast<std::int64_t>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec});
  }
  ::closedir(dir);
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.sec != b.sec ? a.sec > b.sec : a.nsec > b.nsec;
  });
  for (auto& e : entries) names.push_back(std::move(e.name));
  return Answer(names);
}

Reply store_remove(const std::string& name) {
  auto folder = store_folder();
  if (!folder) return Answer();
  const std::string clean = clean_store_name(name);
  ::unlink((*folder / (clean + ".json")).c_str());
  ::unlink((*folder / (clean + ".json.bak")).c_str());
  return Answer();
}

}  // namespace snipora
