// The front end's files: the table compiled in (decompressed on the way out), or a folder
// named by SNIPORA_ASSETS that nothing outside it can be read through.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "shell/assets.h"
#include "support/harness.h"

namespace snipora {
namespace {

// Checks what find_asset returns for request paths, first from the embedded table and then from a
// folder. The helper reads built files as raw bytes for comparison. Both tests change
// SNIPORA_ASSETS for the whole process and leave it unset at the end.
std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(Assets, EmbeddedTableMatchesTheBuiltFiles) {
  std::filesystem::path dist = std::filesystem::path(SNIPORA_SOURCE_DIR) / "frontend" / "dist";
  // Without embedded files there is nothing to compare, so the test is skipped rather than failed.
  if (!assets_embedded()) GTEST_SKIP() << "the front end was not built before the core";
  ::unsetenv("SNIPORA_ASSETS");
  auto page = find_asset("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->mime, "text/html; charset=utf-8");
  EXPECT_EQ(page->body, slurp(dist / "index.html"));
  // The query after the question mark must not take part in the lookup.
  auto manifest = find_asset("/manifest.webmanifest?x=1");
  ASSERT_TRUE(manifest);
  EXPECT_NE(manifest->body.find("\"Snipora\""), std::string::npos);
  EXPECT_FALSE(find_asset("/no-such-file.js"));
}

TEST(Assets, FolderOverrideStaysInsideItsFolder) {
  snipora::testing::TempHome home;
  auto root = home.root / "site";
  snipora::testing::write_file(root / "index.html", "<p>hi</p>");
  snipora::testing::write_file(root / "assets" / "a.js", "1");
  // This file really exists next to the served folder, so the refusals below cannot come from a
  // missing file.
  snipora::testing::write_file(home.root / "secret.txt", "no");
  ::setenv("SNIPORA_ASSETS", root.c_str(), 1);
  EXPECT_EQ(find_asset("/")->body, "<p>hi</p>");
  EXPECT_EQ(find_asset("/assets/a.js")->mime, "text/javascript; charset=utf-8");
  EXPECT_FALSE(find_asset("/../secret.txt"));
  EXPECT_FALSE(find_asset("/assets/../../secret.txt"));
  // A folder is not an asset, even inside the root.
  EXPECT_FALSE(find_asset("/assets"));
  ::unsetenv("SNIPORA_ASSETS");
}

}  // namespace
}  // namespace snipora
