/*
 * Runs the library's add, list and remove commands on real files under a temporary home. Adding
 * copies a picked file into a folder named after its kind, listing reports such a folder with
 * times, and removing takes a full path, as listing returns it. Replies alone are not enough here,
 * because a removal that does nothing also reports success, so the tests look at the disk after
 * each step.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include "support/harness.h"

namespace snipora {
namespace {
namespace fs = std::filesystem;
using testing::call_json;
using testing::read_file;
using testing::TempHome;
using testing::write_file;

struct LibraryTest : ::testing::Test {
  TempHome home;
  fs::path lib() const { return home.data() / "library"; }
  Reply add(const std::string& kind, const std::string& path) { return call_json("library_add", {{"kind", kind}, {"path", path}}); }
};

// Two different files share a name. The name alone decides: the second add answers the path of the
// existing copy and does not replace it.
TEST_F(LibraryTest, AddCopiesOnceAndKeepsTheFirstFile) {
  const fs::path a = home.root / "picked" / "song.mp3", b = home.root / "other" / "song.mp3";
  write_file(a, "first");
  write_file(b, "second");
  auto r = add("music", a.string());
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r->as_json(), (lib() / "music" / "song.mp3").string());
  EXPECT_EQ(read_file(lib() / "music" / "song.mp3"), "first");
  EXPECT_EQ(read_file(a), "first");  // a copy, not a move
  r = add("music", b.string() + "/.");  // a trailing "." is not a component
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r->as_json(), (lib() / "music" / "song.mp3").string());
  EXPECT_EQ(read_file(lib() / "music" / "song.mp3"), "first");
}

TEST_F(LibraryTest, AddRefusals) {
  // None of these ends in a component that could name the copy.
  for (const char* p : {"", "/", "//", "..", "a/..", "/music/.."}) {
    auto r = add("music", p);
    ASSERT_FALSE(r.ok()) << p;
    EXPECT_EQ(r.error(), "no file name") << p;
  }
  auto r = add("music", (home.root / "missing.mp3").string());
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "Could not add it: No such file or directory (os error 2)");
  // A failed copy must not leave an empty file behind, since a later add of that name would take
  // it for the song.
  EXPECT_FALSE(fs::exists(lib() / "music" / "missing.mp3"));
  // A NUL would cut the source short and copy another file under the name given.
  write_file(home.root / "secret", "not music");
  r = add("music", (home.root / "secret").string() + std::string(1, '\0') + "/song.mp3");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "Could not add it: file name contained an unexpected NUL byte");
  EXPECT_FALSE(fs::exists(lib() / "music" / "song.mp3"));
}

TEST_F(LibraryTest, KindIsCleanedLikeAStoreName) {
  const fs::path a = home.root / "x.wav";
  write_file(a, "w");
  // The dots and slashes are dropped, so "../../../escape" becomes "escape" and stays inside the
  // library.
  auto r = add("../../../escape", a.string());
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r->as_json(), (lib() / "escape" / "x.wav").string());
  EXPECT_FALSE(fs::exists(home.root / "escape"));
  auto l = call_json("library_list", {{"kind", "../sound"}});
  ASSERT_TRUE(l.ok());
  // Listing creates the folder of a kind that has none yet, so this shows where the cleaned name
  // leads.
  EXPECT_TRUE(fs::is_directory(lib() / "sound"));
  EXPECT_FALSE(fs::exists(home.data() / "sound"));
}

TEST_F(LibraryTest, ListIsNewestFirstByWholeSeconds) {
  auto empty = call_json("library_list", {{"kind", "music"}});
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(empty->as_json(), json::array());
  EXPECT_TRUE(fs::is_directory(lib() / "music"));

  const fs::path m = lib() / "music";
  write_file(m / "old.mp3", "1");
  write_file(m / "new.mp3", "2");
  write_file(m / ".hidden", "3");
  fs::create_directories(m / "sub");
  // Sets the access and modification times exactly, so the order does not depend on how fast the
  // files were written.
  auto stamp = [&](const char* f, long sec, long nsec) {
    timespec t[2] = {{sec, nsec}, {sec, nsec}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (m / f).c_str(), t, 0), 0);
  };
  // The fraction is cut off, not rounded: 1600000000.9 is reported as 1600000000.
  stamp("old.mp3", 1600000000, 900000000);
  stamp("new.mp3", 1700000000, 1);
  stamp(".hidden", 1650000000, 0);
  stamp("sub", 1500000000, 0);
  auto r = call_json("library_list", {{"kind", "music"}});
  ASSERT_TRUE(r.ok());
  // Each entry holds name, full path and seconds. Hidden files and folders are listed as well.
  json want = json::array({json::array({"new.mp3", (m / "new.mp3").string(), 1700000000}),
                           json::array({".hidden", (m / ".hidden").string(), 1650000000}),
                           json::array({"old.mp3", (m / "old.mp3").string(), 1600000000}),
                           json::array({"sub", (m / "sub").string(), 1500000000})});
  EXPECT_EQ(r->as_json(), want);
}

// Removal is limited to files within the library. Other paths are ignored without an error, which
// makes the existence checks after the loop the real test.
TEST_F(LibraryTest, RemoveOnlyTouchesFilesInsideTheLibrary) {
  const fs::path m = lib() / "music";
  write_file(m / "song.mp3", "s");
  fs::create_directories(m / "folder");
  const fs::path outside = home.root / "keep.mp3";
  write_file(outside, "k");
  // An outside file, a path that climbs out through "..", a folder inside the library, and an
  // empty path.
  for (const std::string p : {outside.string(), (m / ".." / ".." / ".." / ".." / "keep.mp3").string(), (m / "folder").string(),
                              std::string("")}) {
    ASSERT_TRUE(call_json("library_remove", {{"path", p}}).ok()) << p;
  }
  EXPECT_TRUE(fs::exists(outside));
  EXPECT_TRUE(fs::is_directory(m / "folder"));
  // A link inside the library is removed itself; what it points at stays.
  fs::create_symlink(outside, m / "link.mp3");
  ASSERT_TRUE(call_json("library_remove", {{"path", (m / "link.mp3").string()}}).ok());
  // Checked with is_symlink because it looks at the link itself and not at its target.
  EXPECT_FALSE(fs::is_symlink(m / "link.mp3"));
  EXPECT_TRUE(fs::exists(outside));

  // A NUL would cut the path short at another file of the library.
  ASSERT_TRUE(call_json("library_remove", {{"path", (m / "song.mp3").string() + std::string(1, '\0') + "x"}}).ok());
  EXPECT_TRUE(fs::exists(m / "song.mp3"));
  // The plain path does remove the song, which shows that the NUL was what held back the call
  // before.
  ASSERT_TRUE(call_json("library_remove", {{"path", (m / "song.mp3").string()}}).ok());
  EXPECT_FALSE(fs::exists(m / "song.mp3"));
  ASSERT_TRUE(call_json("library_remove", {{"path", (m / "song.mp3").string()}}).ok());  // already gone
}

}  // namespace
}  // namespace snipora
