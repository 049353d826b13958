#include <gtest/gtest.h>
#include <unistd.h>

#include <signal.h>

#include <fstream>
#include <thread>

#include "gallery/companions.h"
#include "gallery/finder.h"
#include "gallery/probe.h"
#include "shell/args.h"
#include "support/harness.h"

namespace snipora {
namespace {

namespace fs = std::filesystem;
using testing::call_json;

const fs::path kFake = fs::path(SNIPORA_SOURCE_DIR) / "tests/gallery/fake_companion.py";

// Children of this process that have ended but were never waited for.
int zombie_children() {
  int n = 0;
  for (const auto& e : fs::directory_iterator("/proc")) {
    std::ifstream in(e.path() / "stat");
    std::string stat;
    if (!std::getline(in, stat)) continue;
    auto close = stat.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    int ppid = 0;
    if (std::sscanf(stat.c_str() + close + 2, "%c %d", &state, &ppid) == 2 && ppid == getpid() && state == 'Z') ++n;
  }
  return n;
}

// Whether a child of this process has exited (it stays a zombie until it is reaped).
bool has_ended(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!std::getline(in, stat)) return true;
  auto close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z';
}

struct Companions : ::testing::Test {
  void SetUp() override {
    dir = home.root / "bin";
    fs::create_directories(dir);
    setenv("SNIPORA_COMPANION_DIR", dir.c_str(), 1);
    gallery::set_finder_time_limit(std::chrono::seconds(30));
  }
  void TearDown() override {
    // Leave the slots empty for the next test: end the children through a failed exchange.
    install();
    (void)call_json("face_detect", {{"b64", "exit"}});
    (void)call_json("subject_mask", {{"b64", "exit"}});
    unsetenv("SNIPORA_COMPANION_DIR");
  }
  void install() {
    for (const char* name : {"zq-gallery", "zq-mask"}) {
      fs::copy_file(kFake, dir / name, fs::copy_options::overwrite_existing);
      fs::permissions(dir / name, fs::perms::owner_all);
    }
  }
  json faces(const std::string& b64) {
    auto r = call_json("face_detect", {{"b64", b64}});
    return r.ok() ? r->as_json() : json(r.error());
  }
  testing::TempHome home;
  fs::path dir;
};

TEST_F(Companions, FaceFinderAnswersAndIsPickedUpOnceInstalled) {
  EXPECT_EQ(faces("x"), "The face finder is missing from this build.");
  EXPECT_FALSE(call_json("gallery_ready", json::object())->as_json().get<bool>());
  install();
  EXPECT_TRUE(call_json("gallery_ready", json::object())->as_json().get<bool>());
  EXPECT_EQ(faces("x"), json::parse(R"([{"x":0.1,"y":0.2,"w":0.3,"h":0.4}])"));
  EXPECT_EQ(faces("bare"), json::array());
  EXPECT_EQ(faces("fail"), "unreadable picture");
}

TEST_F(Companions, MissingAndUnstartableProgramsAreNamedByTheirRole) {
  auto error_of = [](const std::string& name, const json& args) {
    auto r = call_json(name, args);
    return r.ok() ? std::string("answered") : r.error();
  };
  const json frame = {{"b64", "x"}};
  const json probe = {{"paths", json::array({"a"})}, {"want", 0}};
  EXPECT_EQ(error_of("subject_mask", frame), "The subject finder is missing from this build.");
  EXPECT_EQ(error_of("gallery_probe", probe), "The picture reader is missing from this build.");
  // Present but not executable: the start itself fails, with the system's reason.
  for (const char* name : {"zq-gallery", "zq-mask"}) {
    testing::write_file(dir / name, "#!/bin/sh\n");
    fs::permissions(dir / name, fs::perms::owner_read | fs::perms::owner_write);
  }
  EXPECT_TRUE(call_json("gallery_ready", json::object())->as_json().get<bool>());
  const std::string denied = "Permission denied (os error 13)";
  EXPECT_EQ(error_of("face_detect", frame), "Could not start the face finder: " + denied);
  EXPECT_EQ(error_of("subject_mask", frame), "Could not start the subject finder: " + denied);
  EXPECT_EQ(error_of("gallery_probe", probe), "Could not start the picture reader: " + denied);
  // A folder whose name holds ": " does not cut into the reason.
  const fs::path odd = home.root / "bin: x";
  fs::create_directories(odd);
  fs::copy_file(dir / "zq-mask", odd / "zq-mask");
  setenv("SNIPORA_COMPANION_DIR", odd.c_str(), 1);
  EXPECT_EQ(error_of("subject_mask", frame), "Could not start the subject finder: " + denied);
  setenv("SNIPORA_COMPANION_DIR", dir.c_str(), 1);
  // Installed now: the next call starts it without a restart.
  install();
  EXPECT_TRUE(faces("x").is_array());
  auto stopped = call_json("face_detect", {{"b64", "exit"}});
  ASSERT_FALSE(stopped.ok());
  EXPECT_EQ(stopped.error(), "The face finder stopped.");
  EXPECT_EQ(zombie_children(), 0);
}

TEST_F(Companions, RequestLinesAndMaskSizes) {
  install();
  struct Case {
    json max;
    int sent;
  } cases[] = {{16, 64}, {5000, 1024}, {nullptr, 320}, {700, 700}};
  for (const auto& c : cases) {
    json args = {{"b64", "x"}};
    if (!c.max.is_null()) args["max"] = c.max;
    auto r = call_json("subject_mask", args);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r->as_json()["max"], c.sent);
    EXPECT_EQ(r->as_json()["line"], R"({"b64":"x","id":"m","max":)" + std::to_string(c.sent) + "}");
  }
  auto r = call_json("subject_mask", {{"b64", "x"}});
  EXPECT_EQ(r->as_json()["id"], "m");
}

TEST_F(Companions, BrokenChildrenAreReplacedOnceThenReportedStopped) {
  install();
  auto pid_of = [&](const std::string& b64) {
    auto r = call_json("subject_mask", {{"b64", b64}});
    return r.ok() ? r->as_json().value("pid", 0) : -1;
  };
  int first = pid_of("once");  // answers, then exits
  ASSERT_GT(first, 0);
  // Let it be gone for good: the next request is written into a pipe nobody reads.
  for (int i = 0; i < 3000 && !has_ended(first); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(has_ended(first));
  int second = pid_of("x");    // the dead child fails the exchange; a fresh one answers
  ASSERT_GT(second, 0);
  EXPECT_NE(first, second);

  auto garbage = call_json("subject_mask", {{"b64", "garbage"}});
  ASSERT_FALSE(garbage.ok());
  EXPECT_NE(garbage.error().find("parse error"), std::string::npos) << garbage.error();
  EXPECT_EQ(pid_of("x"), second);  // a bad line keeps the child

  auto stopped = call_json("subject_mask", {{"b64", "exit"}});  // both attempts die
  ASSERT_FALSE(stopped.ok());
  EXPECT_EQ(stopped.error(), "The subject finder stopped.");
  int third = pid_of("x");
  EXPECT_GT(third, 0);
  EXPECT_NE(third, second);

  auto wrong = call_json("subject_mask", {{"b64", "wrongid"}});  // another request's reply
  ASSERT_FALSE(wrong.ok());
  EXPECT_EQ(wrong.error(), "The subject finder stopped.");
  EXPECT_EQ(zombie_children(), 0);
}

TEST_F(Companions, AHungChildIsKilledAtTheTimeLimit) {
  install();
  // Only the hung exchanges run under the short limit; a child's own start (an interpreter here)
  // is never timed, so each timed exchange goes to a child that has already answered once.
  const auto timed = [](auto&& exchange) {
    gallery::set_finder_time_limit(std::chrono::milliseconds(300));
    auto start = std::chrono::steady_clock::now();
    auto answer = exchange();
    auto took = std::chrono::steady_clock::now() - start;
    gallery::set_finder_time_limit(std::chrono::seconds(30));
    EXPECT_LT(took, std::chrono::seconds(10));
    return answer;
  };
  ASSERT_TRUE(faces("x").is_array());
  EXPECT_EQ(timed([&] { return faces("hang"); }), "The face finder stopped.");
  EXPECT_TRUE(faces("x").is_array());  // a new child replaces the killed one
  // A child that stops reading cannot hold the write of a large picture past the limit either.
  EXPECT_NE(faces("garbage-then-deaf").get<std::string>().find("parse error"), std::string::npos);
  EXPECT_EQ(timed([&] { return faces(std::string(4 << 20, 'A')); }), "The face finder stopped.");
  EXPECT_TRUE(faces("x").is_array());
  EXPECT_EQ(zombie_children(), 0);
}

TEST_F(Companions, ProbeRunsOneReaderPerBatch) {
  install();
  std::vector<json> events;
  AppHandle app;
  app.sink = std::make_shared<std::function<void(const std::string&, const json&)>>(
      [&](const std::string& name, const json& p) {
        EXPECT_EQ(name, "gallery-progress");
        events.push_back(p);
      });
  auto folder = gallery::thumbnail_folder();
  ASSERT_TRUE(folder.ok());
  std::string program = (dir / "zq-gallery").string();

  auto empty = gallery::probe_pictures(app, program, folder->string(), {}, 6);
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(*empty, "[]");
  EXPECT_TRUE(events.empty());

  auto two = gallery::probe_pictures(app, program, folder->string(), {"a", "a", "/junk", "b"}, 6);
  ASSERT_TRUE(two.ok());
  json list = json::parse(*two);
  ASSERT_EQ(list.size(), 4u);  // a, a, the "{}" of /junk, b
  EXPECT_EQ(list[0]["thumb"], (*folder / "af63dc4c8601ec8c.jpg").string());
  EXPECT_EQ(list[1]["thumb"], list[0]["thumb"]);
  EXPECT_EQ(list[0]["line"], R"({"id":"a","path":"a","thumb":")" + (*folder / "af63dc4c8601ec8c.jpg").string() +
                                 R"(","want":6})");
  EXPECT_EQ(list[2], json::object());
  EXPECT_EQ(events, (std::vector<json>{1, 2, 3, 4}));

  events.clear();
  auto partial = gallery::probe_pictures(app, program, folder->string(), {"a", "/die", "b", "c"}, 0);
  ASSERT_TRUE(partial.ok());
  EXPECT_EQ(json::parse(*partial).size(), 1u);
  EXPECT_EQ(zombie_children(), 0);
}

TEST(Thumbnails, NamesAndClearing) {
  EXPECT_EQ(gallery::thumb_name("a"), "af63dc4c8601ec8c.jpg");
  EXPECT_EQ(gallery::thumb_name(""), "cbf29ce484222325.jpg");
  testing::TempHome home;
  auto r = call_json("gallery_clear", json::object());
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE(r->as_json().is_null());
  EXPECT_FALSE(fs::exists(home.cache() / "gthumb"));
  unsetenv("SNIPORA_COMPANION_DIR");
  auto probe = call_json("gallery_probe", {{"paths", json::array()}, {"want", 0}});
  // The test program's own folder holds no zq-gallery.
  if (!fs::exists(fs::read_symlink("/proc/self/exe").parent_path() / "zq-gallery")) {
    ASSERT_FALSE(probe.ok());
    EXPECT_EQ(probe.error(), "The picture reader is missing from this build.");
  }
}

}  // namespace
}  // namespace snipora

namespace snipora {
namespace {

TEST(RealCompanions, FaceDetectFindsTheFaceInAPhoto) {
  const char* build = std::getenv("SNIPORA_BUILD_DIR");
  const std::filesystem::path photo = "/usr/share/doc/opencv-doc/examples/data/messi5.jpg";
  if (!build || !std::filesystem::exists(std::filesystem::path(build) / "src/zq-gallery") ||
      !std::filesystem::exists(photo))
    GTEST_SKIP() << "needs the built zq-gallery and opencv-doc's photo";
  testing::TempHome home;
  setenv("SNIPORA_COMPANION_DIR", (std::filesystem::path(build) / "src").c_str(), 1);
  std::string bytes = testing::read_file(photo);
  auto r = testing::call_json(
      "face_detect", {{"b64", encode_base64(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())}});
  unsetenv("SNIPORA_COMPANION_DIR");
  ASSERT_TRUE(r.ok()) << r.error();
  ASSERT_GE(r->as_json().size(), 1u);
  for (const auto& f : r->as_json()) {
    for (const char* k : {"x", "y", "w", "h"}) {
      EXPECT_GE(f[k].get<double>(), 0.0);
      EXPECT_LE(f[k].get<double>(), 1.0);
    }
  }
  (void)testing::call_json("face_detect", {{"b64", "exit"}});  // leaves the slot to end with the process
}

}  // namespace
}  // namespace snipora
