// Remembered file access: access.json and the restore at a sandboxed start.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/bookmarks.h"
#include "shell/access.h"
#include "support/harness.h"

namespace snipora {
namespace {
namespace fs = std::filesystem;
using testing::call_json;

struct Access : ::testing::Test {
  testing::TempHome home;
  // Members are built in the order they are declared, so home has to stay above this.
  fs::path file = home.data() / "access.json";
  void SetUp() override { setenv("APP_SANDBOX_CONTAINER_ID", "", 1); }  // present, even empty
  // The environment belongs to the process, so later tests would run as sandboxed if this stayed
  // set.
  void TearDown() override { unsetenv("APP_SANDBOX_CONTAINER_ID"); }
  fs::path picked(const std::string& name) {
    fs::path p = home.root / "picked" / name;
    testing::write_file(p, "x");
    return p;
  }
  void remember(const std::vector<std::string>& paths) {
    ASSERT_EQ(call_json("remember_access", {{"paths", paths}})->as_json(), nullptr);
  }
  json on_disk() { return json::parse(testing::read_file(file)); }
};

// Gives the bookmark of a path as two lower-case digits a byte, the form stored in access.json.
// Comparing with the file relies on a bookmark made twice for one path having the same bytes. The
// result is used unchecked, so the path must be one that a bookmark can be made for.
std::string hex_of(const std::string& bookmark_path) {
  auto data = platform::create_bookmark(bookmark_path);
  std::string out;
  for (auto b : *data) {
    char buf[3];
    std::snprintf(buf, sizeof buf, "%02x", b);
    out += buf;
  }
  return out;
}

TEST_F(Access, NotSandboxedWritesNothing) {
  unsetenv("APP_SANDBOX_CONTAINER_ID");
  remember({picked("a.mov").string()});
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(fs::exists(home.data()));
}

TEST_F(Access, RemembersExistingPathsOnly) {
  std::string a = picked("a.mov").string(), b = picked("b \"q\".mov").string();
  // Whole seconds taken before the call, so the comparison holds even when the clock moves on
  // meanwhile.
  auto before = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  remember({b, (home.root / "gone.mov").string(), a});
  json doc = on_disk();
  ASSERT_EQ(doc.size(), 2u);
  for (const auto& p : {a, b}) {
    EXPECT_GE(doc[p][0].get<std::int64_t>(), before);
    EXPECT_EQ(doc[p][1], hex_of(p));
  }
  // Compact, in path order.
  std::string text = testing::read_file(file);
  EXPECT_EQ(text, on_disk().dump());

  // Remembering again replaces the entry.
  testing::write_file(file, "{" + json(a).dump() + ":[5,\"00\"]}");
  // The entry written above has time 5 and bookmark 00, so the checks below need both to be
  // replaced.
  remember({a});
  doc = on_disk();
  EXPECT_EQ(doc.size(), 1u);
  EXPECT_GE(doc[a][0].get<std::int64_t>(), before);
  EXPECT_EQ(doc[a][1], hex_of(a));
}

TEST_F(Access, KeepsThe400MostRecent) {
  AccessRecord old;
  old["/p/b"] = {1, "00"};
  old["/p/a"] = {1, "00"};
  // Times 2 to 399, with the two entries at time 1, make exactly 400. The fresh path is the 401st,
  // so one has to go.
  for (int i = 0; i < 398; ++i) old["/p/n" + std::to_string(i)] = {static_cast<std::uint64_t>(2 + i), "00"};
  testing::write_file(file, access_json_text(old));
  std::string fresh = picked("fresh.mov").string();
  remember({fresh});
  AccessRecord now = read_access_file();
  EXPECT_EQ(now.size(), 400u);
  EXPECT_EQ(now.count("/p/a"), 0u);  // the oldest; on equal seconds the one that sorts first
  EXPECT_EQ(now.count("/p/b"), 1u);
  EXPECT_EQ(now.count(fresh), 1u);
}

TEST_F(Access, SortsBySecondsThenPathBytes) {
  std::vector<std::pair<std::uint64_t, std::string>> v = {{2, "b"}, {1, "ab"}, {1, "a"}, {0, "z"}, {1, "\xc3\xa9"}, {1, "B"}};
  sort_access_entries(v);
  // Bytes compare as unsigned: B is 0x42, a is 0x61, and the accented letter starts with 0xc3, so
  // it comes last among those at time 1. As signed values it would come first.
  std::vector<std::pair<std::uint64_t, std::string>> want = {{0, "z"}, {1, "B"}, {1, "a"}, {1, "ab"}, {1, "\xc3\xa9"}, {2, "b"}};
  EXPECT_EQ(v, want);
}

TEST_F(Access, MalformedFilesReadAsEmpty) {
  // In the second text /a is valid, yet one bad member empties the whole record. A time must be a
  // whole number not below zero, the pair has exactly two items, and nothing but white space may
  // follow the closing brace.
  const char* bad[] = {"{\"/a\":[1,2]}",          "{\"/a\":[1,\"00\"],\"/b\":[1,2]}", "[]",
                       "{\"/a\":[1,\"00\"]} x",    "{\"/a\":[-1,\"00\"]}",            "{\"/a\":[1.5,\"00\"]}",
                       "{\"/a\":[1,\"00\",3]}",    "{\"/a\":[1]}",                    "{\"/a\":{\"s\":1}}",
                       "{\"/\xff\":[1,\"00\"]}",   "",                                "not json"};
  for (const char* text : bad) {
    testing::write_file(file, text);
    EXPECT_TRUE(read_access_file().empty()) << text;
  }
  // Spaces are accepted, and the bookmark text keeps its case.
  testing::write_file(file, " { \"/a\" : [ 1 , \"0A\" ] }\n");
  AccessRecord ok = read_access_file();
  ASSERT_EQ(ok.size(), 1u);
  EXPECT_EQ(ok["/a"], (std::pair<std::uint64_t, std::string>{1, "0A"}));

  // After a bad member, only this call's paths are left.
  testing::write_file(file, "{\"/a\":[1,\"00\"],\"/b\":[1,2]}");
  std::string a = picked("a.mov").string();
  remember({a});
  EXPECT_EQ(read_access_file().size(), 1u);
  EXPECT_EQ(read_access_file().count(a), 1u);
}

TEST_F(Access, EmptyListRewritesOrCreates) {
  remember({});
  EXPECT_EQ(testing::read_file(file), "{}");
  testing::write_file(file, " {\"/x\" : [7, \"ab\"]} ");
  // Nothing is added, but the file is still rewritten in compact form.
  remember({"/not/there"});
  EXPECT_EQ(testing::read_file(file), "{\"/x\":[7,\"ab\"]}");
}

TEST_F(Access, RestoreStartsAccessToEntriesThatResolve) {
  std::string a = picked("a.mov").string(), b = picked("b.mov").string(), gone = picked("gone.mov").string();
  std::string hex_b = hex_of(b);
  for (auto& c : hex_b) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  AccessRecord record;
  record[a] = {1, hex_of(a)};
  record[b] = {1, hex_b};                    // upper-case digits are fine
  record["/odd"] = {1, hex_of(a) + "0"};     // odd length: skipped
  record["/nothex"] = {1, "zz" + hex_of(a)}; // skipped
  record[gone] = {1, hex_of(gone)};          // no longer resolves
  record["/empty"] = {1, ""};
  // Removed after its bookmark was made, so the record holds a real bookmark for a file that is
  // gone.
  fs::remove(gone);
  testing::write_file(file, access_json_text(record));
  // The list covers the whole process and may hold paths from earlier tests, so the comparison
  // takes those added after this count.
  std::size_t before = platform::accessed_paths().size();
  restore_access();
  auto after = platform::accessed_paths();
  std::vector<std::string> started(after.begin() + static_cast<std::ptrdiff_t>(before), after.end());
  EXPECT_EQ(started, (std::vector<std::string>{a, b}));
  EXPECT_EQ(read_access_file().size(), 6u);  // nothing is written back
}

}  // namespace
}  // namespace snipora
