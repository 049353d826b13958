// file_size, file_read, file_close and the open-file table.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "shell/args.h"
#include "shell/local_files.h"
#include "support/harness.h"

namespace snipora {
namespace {
namespace fs = std::filesystem;
using testing::call;
using testing::call_json;

std::string b64(const std::string& s) { return encode_base64(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()); }

Reply read_raw(const std::string& path, const std::string& start, const std::string& len) {
  return call("file_read", json::object(), {{"path", b64(path)}, {"start", start}, {"len", len}});
}
Reply read(const std::string& path, std::uint64_t start, std::uint64_t len) {
  return read_raw(path, std::to_string(start), std::to_string(len));
}
std::string text_of(const Reply& r) {
  EXPECT_TRUE(r.ok()) << r.error();
  if (!r.ok() || !r->is_bytes()) return "<no bytes>";
  return std::string(r->as_bytes().begin(), r->as_bytes().end());
}

std::string percent_encode(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_') out += static_cast<char>(c);
    else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

// Reads fresh files until the table has just been emptied, then closes the one left.
void empty_table(const fs::path& dir) {
  for (int i = 0; i < 40; ++i) {
    fs::path p = dir / ("filler-" + std::to_string(i));
    testing::write_file(p, "x");
    std::size_t before = open_file_count();
    ASSERT_TRUE(read(p.string(), 0, 1).ok());
    if (open_file_count() <= before) {
      (void)call_json("file_close", {{"path", p.string()}});
      ASSERT_EQ(open_file_count(), 0u);
      return;
    }
  }
  FAIL() << "the table never emptied";
}

struct LocalFiles : ::testing::Test {
  testing::TempHome home;
  fs::path file = home.root / "clip.bin";
  void SetUp() override { testing::write_file(file, "0123456789abcdefghij"); }
};

TEST_F(LocalFiles, WindowsOfAFile) {
  struct Case {
    std::string start, len, want;
  } cases[] = {{"0", "5", "01234"},  {"15", "100", "fghij"}, {"20", "5", ""}, {"99", "5", ""},
               {"+12", "3", "cde"}, {"3", "0", ""},           {"0", "+2", "01"}};
  for (const auto& c : cases) EXPECT_EQ(text_of(read_raw(file.string(), c.start, c.len)), c.want) << c.start << "/" << c.len;
  for (std::string bad : {"-1", "", "12x", "-0", "12 ", "18446744073709551616", "1\xc3\xa9"})
    EXPECT_EQ(read_raw(file.string(), bad, "5").error(), "bad start") << bad;
  EXPECT_EQ(read_raw(file.string(), "0", "x").error(), "bad len");
  EXPECT_EQ(call("file_read", json::object(), {{"path", b64(file.string())}, {"start", "0"}}).error(), "bad len");
  // Start past what a file position can hold.
  EXPECT_EQ(read_raw(file.string(), "18446744073709551615", "1").error(), "Invalid argument (os error 22)");
}

TEST_F(LocalFiles, ReadAnswersAtMost64MiB) {
  fs::path big = home.root / "big.bin";
  { std::ofstream(big, std::ios::binary); }
  fs::resize_file(big, 64 * 1024 * 1024 + 1000);
  auto r = read(big.string(), 0, 1ull << 40);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r->as_bytes().size(), 67108864u);
  (void)call_json("file_close", {{"path", big.string()}});
}

TEST_F(LocalFiles, PathsAndUrls) {
  fs::path odd = home.root / "a b" / "caf\xc3\xa9 #1.txt";
  testing::write_file(odd, "hello");
  EXPECT_EQ(text_of(read(odd.string(), 0, 99)), "hello");
  EXPECT_EQ(text_of(read("file://" + percent_encode(odd.string()).replace(0, 3, "/"), 0, 99)), "hello");
  EXPECT_EQ(text_of(read("file://localhost" + percent_encode(odd.string()).replace(0, 3, "/"), 0, 99)), "hello");
  EXPECT_EQ(text_of(read("file://" + file.parent_path().string() + "/x/../clip.bin", 0, 3)), "012");
  struct Case {
    std::string path, error;
  } cases[] = {
      {"content://com.android.providers/doc/1", "Cannot open the file: cannot use a URL to load files on desktop and iOS"},
      {"file://elsewhere/tmp/x", "Cannot open the file: invalid file URL"},
      {"content://a b/x", "Cannot open the file: No such file or directory (os error 2)"},  // not a URL: a path
      {(home.root / "missing").string(), "Cannot open the file: No such file or directory (os error 2)"},
      {"", "Cannot open the file: No such file or directory (os error 2)"},
      {file.string() + std::string(1, '\0') + ".mp4", "Cannot open the file: file name contained an unexpected NUL byte"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(read(c.path, 0, 1).error(), c.error) << c.path;
    EXPECT_EQ(call_json("file_size", {{"path", c.path}}).error(), c.error) << c.path;
  }
  EXPECT_EQ(call_json("file_size", {{"path", file.string()}})->as_json(), 20);
  EXPECT_EQ(call_json("file_size", {{"path", "file://" + file.string()}})->as_json(), 20);
  // A path header that is not UTF-8 once decoded.
  EXPECT_EQ(call("file_read", json::object(), {{"path", b64("ab\xff")}, {"start", "0"}, {"len", "1"}}).error(),
            "invalid utf-8 sequence of 1 bytes from index 2");
  // A header byte above 127 reads as empty: the empty path.
  EXPECT_EQ(call("file_read", json::object(), {{"path", "\xc3\xa9"}, {"start", "0"}, {"len", "1"}}).error(),
            "Cannot open the file: No such file or directory (os error 2)");
}

TEST_F(LocalFiles, OpenFilesStayOpenUntilCloseOrOverflow) {
  empty_table(home.root);
  std::vector<fs::path> files;
  for (int i = 0; i < 33; ++i) {
    files.push_back(home.root / ("f" + std::to_string(i)));
    testing::write_file(files.back(), "file " + std::to_string(i));
  }
  for (int i = 0; i < 32; ++i) EXPECT_EQ(text_of(read(files[i].string(), 0, 99)), "file " + std::to_string(i));
  // An open file outlives its name: only the first read of a path opens it.
  fs::remove(files[0]);
  EXPECT_EQ(text_of(read(files[0].string(), 5, 99)), "0");
  EXPECT_EQ(text_of(read(files[32].string(), 0, 99)), "file 32");
  EXPECT_EQ(open_file_count(), 33u);
  // The next read, of any path, first closes all 33 and opens its own file again.
  EXPECT_EQ(text_of(read(files[2].string(), 0, 99)), "file 2");
  EXPECT_EQ(open_file_count(), 1u);
  EXPECT_EQ(read(files[0].string(), 0, 99).error(), "Cannot open the file: No such file or directory (os error 2)");
  EXPECT_EQ(open_file_count(), 1u);

  // file_close releases one entry; the path text must match byte for byte.
  EXPECT_TRUE(call_json("file_close", {{"path", files[2].string() + "/"}}).ok());
  EXPECT_TRUE(call_json("file_close", {{"path", "never read"}}).ok());
  EXPECT_EQ(open_file_count(), 1u);
  ASSERT_TRUE(call_json("file_close", {{"path", files[2].string()}}).ok());
  EXPECT_EQ(open_file_count(), 0u);
  fs::remove(files[2]);
  EXPECT_EQ(read(files[2].string(), 0, 99).error(), "Cannot open the file: No such file or directory (os error 2)");
}

TEST_F(LocalFiles, AFailedReadLeavesTheTableUsable) {
  // A failure inside the locked read (here an allocation that cannot be made) must not
  // leave later reads answering "busy".
  EXPECT_ANY_THROW((void)read_file_window("/dev/zero", 0, 1ull << 62));
  EXPECT_EQ(text_of(read(file.string(), 0, 3)), "012");
  // A directory opens but does not read: the system error, and the table goes on.
  EXPECT_EQ(read(home.root.string(), 0, 3).error(), "Is a directory (os error 21)");
  EXPECT_EQ(text_of(read(file.string(), 3, 3)), "345");
  (void)call_json("file_close", {{"path", "/dev/zero"}});
}

}  // namespace
}  // namespace snipora
