/*
 * Builds small picture trees in a temporary home and compares what scan_gallery returns with the
 * paths, sizes and times on disk. The fixture writes filler files under root, and listed() turns
 * the rows into root-relative paths in walk order, so one comparison checks both filtering and
 * sorting. The tests then cover the depth and row limits and the roots that cannot be opened.
 */
#include <gtest/gtest.h>

#include "gallery/scan.h"
#include "support/harness.h"

namespace snipora {
namespace {

namespace fs = std::filesystem;

struct ScanTree : ::testing::Test {
  void SetUp() override { root = home.root / "pics"; }
  // The default of 2048 bytes is large enough to be listed; the 500-byte tiny.jpg below is left
  // out although its extension fits.
  void file(const std::string& rel, std::size_t size = 2048) { testing::write_file(root / rel, std::string(size, 'x')); }
  std::vector<std::string> listed(const gallery::ScanLimits& limits = {}) {
    auto rows = gallery::scan_gallery(root.string(), limits);
    EXPECT_TRUE(rows.ok());
    std::vector<std::string> out;
    for (const auto& r : *rows) out.push_back(fs::path(r[0].get<std::string>()).lexically_relative(root).string());
    return out;
  }
  testing::TempHome home;
  fs::path root;
};

TEST_F(ScanTree, KeepsOnlyTheUsersOwnMediaInWalkOrder) {
  file("b.jpg");
  file("a/z.jpg");
  file("a.jpg");
  file("C.JPG");
  file("clip.Mp4");
  file("notes.txt");
  file("tiny.jpg", 500);
  file(".hidden.jpg");
  file(".cache/x.jpg");
  file("Lib.photoslibrary/originals/o.heic");
  file("Lib.photoslibrary/resources/r.jpg");
  file("Tool.APP/icon.png");
  file("node_modules/pkg/p.png");
  file("Cut.fcpbundle/f.mov");
  fs::create_directory_symlink(root / "a", root / "linked");
  fs::create_symlink(root / "b.jpg", root / "link.jpg");
  // Names sort by byte value, so capitals come first. A folder is walked at its own place among
  // its siblings: "a" sorts before "a.jpg", which puts a/z.jpg ahead of a.jpg, although comparing
  // whole paths would reverse them ('.' is below '/').
  EXPECT_EQ(listed(), (std::vector<std::string>{"C.JPG", "Lib.photoslibrary/originals/o.heic", "a/z.jpg", "a.jpg",
                                                "b.jpg", "clip.Mp4"}));
  auto rows = *gallery::scan_gallery(root.string());
  EXPECT_EQ(rows[0][1], 2048);
  auto mtime = fs::last_write_time(root / "C.JPG");
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::file_clock::to_sys(mtime).time_since_epoch()).count();
  EXPECT_EQ(rows[0][2].get<std::int64_t>(), ms);
}

TEST_F(ScanTree, DepthAndRowLimits) {
  std::string deep;
  for (int i = 1; i <= 15; ++i) {
    deep += "d" + std::to_string(i) + "/";
    file(deep + "f.jpg");
  }
  auto all = listed();
  EXPECT_EQ(all.size(), 14u);  // 14 levels below are entered, the 15th is not
  gallery::ScanLimits small;
  small.max_rows = 3;
  // The deepest level stops at the cap; every level still open adds its one more row.
  EXPECT_EQ(listed(small).size(), 14u);
  fs::remove_all(root);
  for (int i = 0; i < 5; ++i) file(std::to_string(i) + ".png");
  EXPECT_EQ(listed(small), (std::vector<std::string>{"0.png", "1.png", "2.png"}));
}

TEST_F(ScanTree, AFileOrAMissingFolderCannotBeOpened) {
  file("one.jpg");
  for (auto p : {root / "one.jpg", root / "missing"}) {
    auto r = gallery::scan_gallery(p.string());
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "That folder can't be opened.");
  }
  // Links inside the tree are skipped, but the folder asked for may itself be a link.
  fs::create_directory_symlink(root, home.root / "via-link");
  EXPECT_EQ(gallery::scan_gallery((home.root / "via-link").string())->size(), 1u);
}

}  // namespace
}  // namespace snipora
