#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "platform/process.h"
#include "shell/args.h"
#include "shell/commands.h"
#include "shell/name_filters.h"
#include "support/harness.h"

namespace snipora {
namespace {
namespace fs = std::filesystem;
using testing::call_json;
using testing::read_file;
using testing::TempHome;
using testing::write_file;

TEST(StoreNames, CleanTable) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"my project!", "myproject"},
      {"Café-2", "Café-2"},
      {"!!", ""},
      {"../../etc/passwd", "etcpasswd"},
      {"doc.json", "docjson"},
      {"a b\tc\n", "abc"},
      {"日本語_1", "日本語_1"},
      {"Ⅻ½²", "Ⅻ½²"},         // Nl, No, No
      {"Ⓐx", "Ⓐx"},           // a symbol that is Alphabetic all the same
      {"e\u0301", "e"},       // a combining accent is not alphanumeric
      {"😀ok", "ok"},
      {"project-42", "project-42"},
  };
  for (const auto& c : cases) EXPECT_EQ(clean_store_name(c.in), c.out) << c.in;
}

struct StoreTest : ::testing::Test {
  TempHome home;
  fs::path store() const { return home.data() / "store"; }
  Reply put(const std::string& name, const std::string& text) { return call_json("store_put", {{"name", name}, {"json", text}}); }
  // The document's text as a JSON string (a large one comes as bytes), or null.
  json get(const std::string& name) {
    auto r = call_json("store_get", {{"name", name}});
    EXPECT_TRUE(r.ok());
    if (r.ok() && r->is_bytes()) return json(std::string(r->as_bytes().begin(), r->as_bytes().end()));
    return r->as_json();
  }
  json list(const std::string& prefix) {
    auto r = call_json("store_list", {{"prefix", prefix}});
    EXPECT_TRUE(r.ok());
    return r->as_json();
  }
};

TEST_F(StoreTest, PutWritesCleanNameExactBytesAndBackup) {
  const std::string first = "{ \"a\" : 1 }\n";
  ASSERT_TRUE(put("my project!", first).ok());
  EXPECT_EQ(read_file(store() / "myproject.json"), first);
  EXPECT_FALSE(fs::exists(store() / "myproject.json.bak"));
  EXPECT_FALSE(fs::exists(store() / "myproject.json.tmp"));
  EXPECT_EQ(get("myproject"), json(first));  // not re-serialised

  ASSERT_TRUE(put("myproject", "[2]").ok());
  EXPECT_EQ(read_file(store() / "myproject.json"), "[2]");
  EXPECT_EQ(read_file(store() / "myproject.json.bak"), first);

  ASSERT_TRUE(put("Café-2", "3").ok());
  EXPECT_EQ(get("Café-2"), json("3"));
  ASSERT_TRUE(put("!!", "{}").ok());
  EXPECT_TRUE(fs::exists(store() / ".json"));
  EXPECT_EQ(get(""), json("{}"));
  json names = list("");
  EXPECT_NE(std::find(names.begin(), names.end(), json("")), names.end()) << names;
}

TEST_F(StoreTest, GetFallsBackToBackupWhenDocumentIsDamaged) {
  std::string deep128(128, '['), deep129(129, '[');
  deep128 += std::string(128, ']');
  deep129 += std::string(129, ']');
  struct Case {
    const char* what;
    std::string doc;
    bool usable;
  } cases[] = {
      {"truncated", "{\"a\": [1, 2", false},
      {"trailing garbage", "{\"a\": 1} x", false},
      {"two values", "1 2", false},
      {"not UTF-8", "\"caf\xE9\"", false},
      {"byte-order mark", "\xEF\xBB\xBF{}", false},
      {"empty", "", false},
      {"nested 129 deep", deep129, false},
      {"nested 128 deep", deep128, true},
      {"trailing white space", "{\"a\": 1} \t\r\n", true},
      {"integer past 64 bits", "{\"n\": 100000000000000000000}", true},
      {"bad escape in a long text", "[\"" + std::string(100000, 'a') + "\\q\"]", false},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(put("doc", "{\"v\":\"old\"}").ok());
    ASSERT_TRUE(put("doc", "{\"v\":\"new\"}").ok());
    write_file(store() / "doc.json", c.doc);
    EXPECT_EQ(get("doc"), json(c.usable ? c.doc : "{\"v\":\"old\"}")) << c.what;
    write_file(store() / "doc.json.bak", "{oops");
    EXPECT_EQ(get("doc"), c.usable ? json(c.doc) : json(nullptr)) << c.what;
    call_json("store_remove", {{"name", "doc"}});
  }
}

TEST_F(StoreTest, LargeDocumentsTravelAsRawBytes) {
  auto raw = [](const std::string& text, Headers headers) {
    return testing::call("store_put", Payload(Bytes(text.begin(), text.end())), std::move(headers));
  };
  const std::string name = encode_base64(reinterpret_cast<const std::uint8_t*>("Café 1"), 7);
  auto doc = [](char c) { return "{\"v\":\"" + std::string(kRawStoreAnswerFrom, c) + "\"}"; };
  for (char c : {'a', 'b', 'c'}) ASSERT_TRUE(raw(doc(c), {{"name", name}}).ok());
  EXPECT_EQ(read_file(store() / "Café1.json"), doc('c'));
  EXPECT_EQ(read_file(store() / "Café1.json.bak"), doc('b'));
  // A backup is never the document's own file: replacing one leaves the other as it was.
  EXPECT_EQ(fs::hard_link_count(store() / "Café1.json"), 1u);
  auto r = call_json("store_get", {{"name", "Café1"}});
  ASSERT_TRUE(r.ok() && r->is_bytes());
  EXPECT_EQ(std::string(r->as_bytes().begin(), r->as_bytes().end()), doc('c'));
  // Just under the size, the answer is the usual JSON string.
  const std::string small(kRawStoreAnswerFrom - 1, ' ');
  ASSERT_TRUE(put("small", "1" + small.substr(1)).ok());
  r = call_json("store_get", {{"name", "small"}});
  ASSERT_TRUE(r.ok() && !r->is_bytes());

  const std::string bad = encode_base64(reinterpret_cast<const std::uint8_t*>("caf\xE9"), 4);
  EXPECT_FALSE(raw("{}", {{"name", bad}}).ok());
  EXPECT_FALSE(raw("{}", {}).ok());
}

TEST_F(StoreTest, InvalidJsonIsStoredUnchangedButNotAnswered) {
  EXPECT_EQ(get("none"), json(nullptr));
  ASSERT_TRUE(put("d", "not json").ok());
  EXPECT_EQ(read_file(store() / "d.json"), "not json");
  EXPECT_EQ(get("d"), json(nullptr));
  ASSERT_TRUE(put("d", "{\"ok\":true}").ok());
  ASSERT_TRUE(put("d", "{broken").ok());
  EXPECT_EQ(get("d"), json("{\"ok\":true}"));
}

TEST_F(StoreTest, ListSkipsBackupsFiltersByPrefixAndSortsByNanoseconds) {
  EXPECT_EQ(list(""), json::array());  // no folder yet
  for (const char* n : {"project-a", "project-b", "project-c", "gallery-index"}) ASSERT_TRUE(put(n, "{}").ok());
  ASSERT_TRUE(put("project-a", "[]").ok());  // makes a backup
  write_file(store() / "project-z.json.tmp", "{}");
  // Same second, nanoseconds decide; gallery-index is oldest by a whole second.
  auto stamp = [&](const char* file, long sec, long nsec) {
    timespec t[2] = {{sec, nsec}, {sec, nsec}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (store() / file).c_str(), t, 0), 0);
  };
  stamp("project-a.json", 1700000000, 100);
  stamp("project-b.json", 1700000000, 999999999);
  stamp("project-c.json", 1700000000, 500);
  stamp("gallery-index.json", 1699999999, 999999999);
  EXPECT_EQ(list(""), json({"project-b", "project-c", "project-a", "gallery-index"}));
  EXPECT_EQ(list("project-"), json({"project-b", "project-c", "project-a"}));
  EXPECT_EQ(list("Project"), json::array());  // byte for byte, not cleaned

  // A file name that is not UTF-8 is still listed, readably.
  write_file(store() / "zz-caf\xE9.json", "{}");
  stamp("zz-caf\xE9.json", 1800000000, 0);
  EXPECT_EQ(list("zz-"), json({"zz-caf\uFFFD"}));
}

TEST_F(StoreTest, RemoveDeletesDocumentAndBackupOnly) {
  EXPECT_TRUE(call_json("store_remove", {{"name", "ghost"}}).ok());
  ASSERT_TRUE(put("x", "1").ok());
  ASSERT_TRUE(put("x", "2").ok());
  write_file(store() / "x.json.tmp", "3");
  ASSERT_TRUE(call_json("store_remove", {{"name", "x!"}}).ok());
  EXPECT_FALSE(fs::exists(store() / "x.json"));
  EXPECT_FALSE(fs::exists(store() / "x.json.bak"));
  EXPECT_TRUE(fs::exists(store() / "x.json.tmp"));
  EXPECT_EQ(get("x"), json(nullptr));
}

TEST_F(StoreTest, PutReportsTheSystemError) {
  fs::create_directories(home.data());
  write_file(store(), "a file where the folder should be");
  auto r = put("x", "1");
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("(os error "), std::string::npos) << r.error();
}

// ---- Durability: a writer killed at any point never leaves a torn document. ----

std::string numbered_doc(long n) {
  // Sizes vary so that kills land in writes, copies and renames alike.
  json j = {{"n", n}, {"pad", std::string(1000 + (n % 7) * 40000, 'a' + n % 26)}};
  return j.dump();
}

// Checks a document written by numbered_doc; answers its number, or -1.
long check_doc(const std::string& text) {
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.contains("n")) return -1;
  long n = j["n"].get<long>();
  return j.dump() == numbered_doc(n) ? n : -1;
}

// Runs only as the child of the test below: writes numbered documents until killed.
TEST(StoreDurability, WriterLoop) {
  const char* start = std::getenv("SNIPORA_STORE_WRITER_FROM");
  if (!start) GTEST_SKIP() << "runs only as the writer child";
  for (long n = std::atol(start);; ++n) (void)store_put("doc", numbered_doc(n));
}

TEST(StoreDurability, KilledWriterLeavesOldOrNewDocument) {
  TempHome home;
  ASSERT_TRUE(store_put("doc", numbered_doc(0)).ok());
  std::mt19937 rng(12345);
  long last = 0, advanced = 0;
  for (int round = 0; round < 25; ++round) {
    const long from = (round + 1) * 1000000L;
    setenv("SNIPORA_STORE_WRITER_FROM", std::to_string(from).c_str(), 1);
    platform::ChildSpec launch;
    launch.argv = {fs::read_symlink("/proc/self/exe").string(), "--gtest_filter=StoreDurability.WriterLoop"};
    launch.quiet = true;
    auto child = platform::start_child(launch);
    unsetenv("SNIPORA_STORE_WRITER_FROM");
    ASSERT_TRUE(child.ok()) << child.error();
    // The kill lands at a random point once the writer is writing: a busy machine may take
    // long to start it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (check_doc(read_file(home.data() / "store" / "doc.json")) < from && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(rng() % 80));
    platform::kill_child(*child);

    // The document file itself is whole (the rename is atomic)...
    const long on_disk = check_doc(read_file(home.data() / "store" / "doc.json"));
    EXPECT_GE(on_disk, 0) << "torn document in round " << round;
    // ...and store_get answers it: the previous round's last text or one of this round's.
    auto got = store_get("doc");
    ASSERT_TRUE(got.ok());
    ASSERT_TRUE(got->as_json().is_string()) << "round " << round;
    const long n = check_doc(got->as_json().get<std::string>());
    EXPECT_TRUE(n == last || (n >= from && n < from + 1000000L)) << "round " << round << " n " << n;
    if (n != last) ++advanced;
    last = n;
  }
  // The kills must have hit a writer that was writing.
  EXPECT_GT(advanced, 5);
}

}  // namespace
}  // namespace snipora
