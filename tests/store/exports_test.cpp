/*
 * Drives the name filters directly and the export, note and work-file commands through the
 * harness, against a temporary home that the fixture holds for each test. A typical path opens an
 * export by name, gets back the path of the empty file it made, then writes, cancels or annotates
 * by that path. What a run has created is state shared between the commands: a write or a done
 * marker is refused for a file that no earlier call in the run made. Most tests therefore open
 * first, and then compare both the reply and the bytes on disk.
 */
#include <gtest/gtest.h>

#include "shell/args.h"
#include "shell/name_filters.h"
#include "support/harness.h"

namespace snipora {
namespace {
namespace fs = std::filesystem;
using testing::call;
using testing::call_json;
using testing::read_file;
using testing::TempHome;
using testing::write_file;

// The write command receives its path header as Base64, so expectations about paths go through
// this helper; the JSON form of a body uses it for its data too.
std::string b64(const std::string& s) { return encode_base64(reinterpret_cast<const std::uint8_t*>(s.data()), s.size()); }
Bytes bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The filters differ in what they do with a refused character. Export, file and work names put an
// underscore in its place, so "take 1/2" becomes "take 1_2", while note suffixes and work kinds
// drop it, so "lic/ences!" becomes "licences". Work names also turn spaces into underscores
// instead of trimming them.
TEST(ExportNames, FilterTable) {
  struct Case {
    std::string (*filter)(std::string_view);
    const char* in;
    const char* out;
  } cases[] = {
      {clean_export_name, "My video: take 1/2", "My video_ take 1_2"},
      {clean_export_name, "  spaced  ", "spaced"},
      {clean_export_name, "\u3000 ", "_"},  // only the plain space is kept, so only it is trimmed
      {clean_export_name, "a.b", "a_b"},
      {clean_export_name, "Über-Clip_1", "Über-Clip_1"},
      {sanitize_file_name, "../x", ".._x"},
      {sanitize_file_name, "cut v2.fcpxml", "cut v2.fcpxml"},
      {sanitize_file_name, " a/b\\c ", "a_b_c"},
      {clean_note_suffix, "lic/ences!", "licences"},
      {clean_note_suffix, " my notes ", "my notes"},
      {clean_work_kind, "pre-view", "preview"},
      {clean_work_kind, "café9", "caf9"},
      {clean_work_name, "a b.mp4", "a_b.mp4"},
      {clean_work_name, "../x", ".._x"},
      {clean_work_name, " é ", "_é_"},
  };
  // The input is printed with a failure because the rows share this one line.
  for (const auto& c : cases) EXPECT_EQ(c.filter(c.in), c.out) << c.in;
}

struct ExportTest : ::testing::Test {
  TempHome home;
  fs::path exports() const { return home.root / "videos" / "Snipora"; }
  // Creates the export and answers its path. The checks here do not stop the test: a failed open
  // is reported and yields an empty string, since a fatal assertion cannot be used in a function
  // that returns a value.
  std::string open(const std::string& name) {
    auto r = call_json("export_open", {{"name", name}});
    EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
    return r.ok() ? r->as_json().get<std::string>() : "";
  }
  // The position goes out as the text given, so that a test can send malformed ones.
  Reply write(const std::string& path, const std::string& pos, Payload body) {
    Headers h{{"path", b64(path)}, {"pos", pos}};
    return call("export_write", std::move(body), h);
  }
};

// The calls build on each other: each open leaves an empty file behind, and that file is what
// pushes the next equal name to (2) and then (3).
TEST_F(ExportTest, OpenNumbersTakenNames) {
  EXPECT_EQ(open("My video: take 1/2"), (exports() / "My video_ take 1_2.mp4").string());
  EXPECT_EQ(open("My video: take 1/2"), (exports() / "My video_ take 1_2 (2).mp4").string());
  EXPECT_EQ(open("My video: take 1/2"), (exports() / "My video_ take 1_2 (3).mp4").string());
  EXPECT_EQ(fs::file_size(exports() / "My video_ take 1_2 (3).mp4"), 0u);
  // Three spaces are trimmed to nothing, which leaves the bare extension as the file name.
  EXPECT_EQ(open("   "), (exports() / ".mp4").string());
  EXPECT_EQ(open("  Trip  "), (exports() / "Trip.mp4").string());
  // Anything under a name takes it, a dangling link too.
  fs::create_symlink(home.root / "nowhere", exports() / "Gone.mp4");
  // A check that follows links would find no target and take the name as free, so the link itself
  // has to count.
  EXPECT_EQ(open("Gone"), (exports() / "Gone (2).mp4").string());
  // Nothing may be created through the link either.
  EXPECT_FALSE(fs::exists(home.root / "nowhere"));
}

// Builds one file up step by step, then shows that refused writes leave it as it was.
TEST_F(ExportTest, WriteAtPositions) {
  const std::string p = open("clip");
  ASSERT_TRUE(write(p, "0", bytes("abcd")).ok());
  // A leading plus is accepted. Four bytes at 0 and two at 10 give a length of 12, with six zero
  // bytes between them.
  ASSERT_TRUE(write(p, "+10", bytes("XY")).ok());
  EXPECT_EQ(read_file(p), std::string("abcd") + std::string(6, '\0') + "XY");  // the gap reads as zeros
  // The same command takes Base64 inside a JSON body. Two bytes at position 1 turn "abcd" into
  // "aZZd" without shortening the file.
  ASSERT_TRUE(write(p, "1", Payload(json{{"b64", b64("ZZ")}})).ok());
  EXPECT_EQ(read_file(p).substr(0, 4), "aZZd");
  // One row is 2 to the power 64, the first value too large for an unsigned 64-bit number; the
  // others are a sign without digits, a negative, an exponent, a leading space and nothing at all.
  for (const char* pos : {"-5", "", "1e3", "18446744073709551616", " 1", "+"}) {
    auto r = write(p, pos, bytes("!!"));
    ASSERT_FALSE(r.ok()) << pos;
    EXPECT_EQ(r.error(), "bad position") << pos;
  }
  auto r = write(p, "0", Payload(json{{"data", "x"}}));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "expected raw bytes");
  // Still 10 + 2 bytes, so none of the refused calls wrote or truncated.
  EXPECT_EQ(read_file(p).size(), 12u);
  EXPECT_EQ(read_file(p).substr(0, 4), "aZZd");
  // A position beyond what a file offset can hold is the system's refusal, not a crash.
  r = write(p, "18446744073709551615", bytes("x"));
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.error().find("(os error "), std::string::npos);
}

// Permission to write follows the path text that opening returned, not where the file lies or
// whether it exists.
TEST_F(ExportTest, WriteAndCancelOnlyTouchFilesThisRunCreated) {
  const fs::path other = home.root / "important.txt";
  write_file(other, "keep");
  auto r = write(other.string(), "0", bytes("XXXX"));
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "not a file this app created");
  r = call_json("export_cancel", {{"path", other.string()}});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(read_file(other), "keep");
  // The same file spelled another way is not the same text either.
  const std::string p = open("clip");
  // This resolves to the very file just opened, but its text differs from the recorded path, so
  // the write is refused.
  const std::string twisted = (exports() / ".." / "Snipora" / "clip.mp4").string();
  EXPECT_FALSE(write(twisted, "0", bytes("x")).ok());

  ASSERT_TRUE(call_json("export_cancel", {{"path", p}}).ok());
  EXPECT_FALSE(fs::exists(p));
  // Writing to a cancelled export neither creates it nor succeeds.
  r = write(p, "0", bytes("x"));
  ASSERT_FALSE(r.ok());
  // The error is the system's and not the ownership refusal: the path still counts as created by
  // this run, and the write opens it without creating it.
  EXPECT_EQ(r.error(), "No such file or directory (os error 2)");
  EXPECT_FALSE(fs::exists(p));
  // Cancelling again succeeds although the file is gone, so a caller may repeat it.
  EXPECT_TRUE(call_json("export_cancel", {{"path", p}}).ok());
}

TEST_F(ExportTest, CancelRemovesAnUnfinishedVideoOfAnEarlierRun) {
  // A save interrupted by quitting leaves its .mp4; the next run's resume removes it.
  const fs::path earlier = exports() / "Holiday.mp4";
  write_file(earlier, "half a video");
  // No open came before this, so the cancel is accepted for the folder and the extension alone.
  ASSERT_TRUE(call_json("export_cancel", {{"path", earlier.string()}}).ok());
  EXPECT_FALSE(fs::exists(earlier));
  // Only videos directly in the saved-videos folder.
  for (const fs::path& other : {exports() / "notes.txt", exports() / "sub" / "x.mp4", home.root / "x.mp4"}) {
    write_file(other, "keep");
    // The three paths fail for different reasons: wrong extension, one folder too deep, and
    // outside the videos folder.
    EXPECT_FALSE(call_json("export_cancel", {{"path", other.string()}}).ok()) << other;
    EXPECT_EQ(read_file(other), "keep") << other;
  }
}

TEST_F(ExportTest, ProjectExportFiltersFileNamesAndNumbersFolders) {
  // Entries come as objects or as name and text pairs, and unknown keys are ignored. Names that
  // are empty or start with a dot after filtering are left out: "../x" becomes ".._x" and is
  // skipped, whereas "a/b.srt" becomes "a_b.srt" and is kept.
  json files = json::array({
      {{"name", "cut.xml"}, {"text", "<xml/>"}},
      {{"name", ".hidden"}, {"text", "h"}},
      {{"name", ""}, {"text", "e"}},
      {{"name", "../x"}, {"text", "escape"}},
      {{"name", ".."}, {"text", "escape"}},
      {{"name", "a/b.srt"}, {"text", "1"}},
      json::array({"How to open.txt", "read me"}),
      {{"name", "cut.xml"}, {"text", "<later/>"}, {"extra", 1}},
  });
  auto r = call_json("project_export", {{"name", ""}, {"files", files}});
  ASSERT_TRUE(r.ok()) << r.error();
  // An empty project name falls back to "video".
  const fs::path folder = exports() / "video - project";
  EXPECT_EQ(r->as_json(), folder.string());
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  // Comparing the whole set also catches a file that should have been skipped. The two cut.xml
  // entries end up as one file, holding the later text.
  EXPECT_EQ(names, (std::set<std::string>{"cut.xml", "a_b.srt", "How to open.txt"}));
  EXPECT_EQ(read_file(folder / "cut.xml"), "<later/>");
  EXPECT_EQ(read_file(folder / "How to open.txt"), "read me");
  EXPECT_FALSE(fs::exists(exports() / "x"));
  EXPECT_FALSE(fs::exists(exports() / ".._x"));

  // The exclamation mark becomes an underscore, so the name is not empty and the fallback does not
  // apply.
  r = call_json("project_export", {{"name", "!"}, {"files", json::array()}});
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->as_json(), (exports() / "_ - project").string());
  // Blanks are trimmed to an empty name, which falls back to "video"; that folder is taken, hence
  // (2). A project really called "video" then shares the numbering and gets (3).
  r = call_json("project_export", {{"name", "  "}, {"files", json::array()}});
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->as_json(), (exports() / "video - project (2)").string());
  r = call_json("project_export", {{"name", "video"}, {"files", json::array()}});
  EXPECT_EQ(r->as_json(), (exports() / "video - project (3)").string());
}

TEST_F(ExportTest, ProjectExportArgumentErrors) {
  // In turn: not a list, an object without text, a pair with one element, and a text that is a
  // number.
  for (const json& files : {json(5), json::array({json{{"name", "a"}}}), json::array({json::array({"a"})}),
                            json::array({json{{"name", "a"}, {"text", 3}}})}) {
    auto r = call_json("project_export", {{"name", "p"}, {"files", files}});
    ASSERT_FALSE(r.ok()) << files;
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the parser's detail open.
    EXPECT_EQ(r.error().rfind("invalid args `files` for command `project_export`: ", 0), 0u) << r.error();
  }
  // Bad arguments must be refused before the folder is made.
  EXPECT_FALSE(fs::exists(exports() / "p - project"));
}

TEST_F(ExportTest, WriteBesideASavedVideo) {
  // The folder has to exist, but Trip.mp4 is never written: the note depends on the video's path
  // and not on the file.
  fs::create_directories(exports());
  const std::string trip = (exports() / "Trip.mp4").string();
  auto r = call_json("write_beside", {{"video", trip}, {"suffix", "licences"}, {"text", "Music: x"}});
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r->as_json(), (exports() / "Trip - licences.txt").string());
  EXPECT_EQ(read_file(exports() / "Trip - licences.txt"), "Music: x");
  // The suffix is cleaned to "licences", so this names the same note, and it is overwritten
  // instead of numbered.
  r = call_json("write_beside", {{"video", trip}, {"suffix", "lic/ences!"}, {"text", "again"}});
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->as_json(), (exports() / "Trip - licences.txt").string());
  EXPECT_EQ(read_file(exports() / "Trip - licences.txt"), "again");

  // The note takes the video's name without its last extension. A dot at the very start does not
  // begin an extension, so ".bashrc" stays whole, and ".." gives an empty stem.
  struct Stem {
    const char* video;
    const char* note;
  } stems[] = {{"a.tar.mp4", "a.tar - n.txt"}, {".bashrc", ".bashrc - n.txt"}, {"noext", "noext - n.txt"},
               {"sub/..", " - n.txt"}};
  fs::create_directories(exports() / "sub");
  for (const auto& s : stems) {
    r = call_json("write_beside", {{"video", (exports() / s.video).string()}, {"suffix", "n"}, {"text", ""}});
    ASSERT_TRUE(r.ok()) << s.video << ": " << r.error();
    // For "sub/.." the folder is taken from the text of the path, so the note lands in sub and not
    // in its parent.
    const fs::path want = std::string(s.video) == "sub/.." ? exports() / "sub" / s.note : exports() / s.note;
    EXPECT_EQ(r->as_json(), want.string()) << s.video;
  }
}

TEST_F(ExportTest, WriteBesideRefusesOtherFolders) {
  // Neither path has a folder above it to put a note in.
  for (const std::string video : {"/", ""}) {
    auto r = call_json("write_beside", {{"video", video}, {"suffix", "x"}, {"text", "t"}});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "No folder");
  }
  const fs::path elsewhere = home.root / "docs";
  // Both folders exist, so the refusals below are about the place and not about a missing
  // directory.
  fs::create_directories(elsewhere);
  fs::create_directories(exports());
  // The second path begins with the videos folder but climbs out of it, so comparing the leading
  // text would not be enough.
  for (const fs::path video : {elsewhere / "v.mp4", exports() / ".." / ".." / "docs" / "v.mp4", fs::path("v.mp4")}) {
    auto r = call_json("write_beside", {{"video", video.string()}, {"suffix", "x"}, {"text", "t"}});
    ASSERT_FALSE(r.ok()) << video;
    EXPECT_EQ(r.error(), "not beside a saved video");
  }
  EXPECT_FALSE(fs::exists(elsewhere / "v - x.txt"));
  // A NUL would cut the note's path short at the video: the video must stay as it is.
  const fs::path saved = exports() / "Trip.mp4";
  write_file(saved, "video bytes");
  auto nul = call_json("write_beside", {{"video", saved.string() + std::string(1, '\0') + "/x.mp4"}, {"suffix", "x"}, {"text", "t"}});
  ASSERT_FALSE(nul.ok());
  EXPECT_EQ(nul.error(), "file name contained an unexpected NUL byte");
  EXPECT_EQ(read_file(saved), "video bytes");
  // A link out of the videos folder does not count as inside it.
  fs::create_symlink(elsewhere, exports() / "out");
  EXPECT_FALSE(call_json("write_beside", {{"video", (exports() / "out" / "v.mp4").string()}, {"suffix", "x"}, {"text", "t"}}).ok());
  EXPECT_FALSE(fs::exists(elsewhere / "v - x.txt"));
}

// A note is allowed beside a video for either of two reasons: the folder is the current videos
// folder, or this run created the video.
TEST_F(ExportTest, WriteBesideAVideoSavedThisRunOutsideTheVideosFolder) {
  const std::string p = open("Trip");
  // The user's videos folder moved since the save: the saved video still gets its note.
  setenv("XDG_VIDEOS_DIR", (home.root / "moved").c_str(), 1);
  auto r = call_json("write_beside", {{"video", p}, {"suffix", "licences"}, {"text", "t"}});
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r->as_json(), (exports() / "Trip - licences.txt").string());
  // Same old folder, but no open returned this path, so neither reason holds.
  r = call_json("write_beside", {{"video", (exports() / "Other.mp4").string()}, {"suffix", "licences"}, {"text", "t"}});
  EXPECT_FALSE(r.ok());
}

// Follows one work file from empty, through half written and restarted, to finished and reused.
// The marker beside it, not its size, decides whether the contents are kept.
TEST_F(ExportTest, WorkFilesAndTheirMarkers) {
  auto r = call_json("work_file", {{"kind", "pre-view"}, {"name", "a b.mp4"}});
  ASSERT_TRUE(r.ok()) << r.error();
  const fs::path p = home.cache() / "preview" / "a_b.mp4";
  // The reply pairs the path with a flag telling whether the file is already finished.
  EXPECT_EQ(r->as_json(), json::array({p.string(), false}));
  EXPECT_EQ(fs::file_size(p), 0u);

  ASSERT_TRUE(write(p.string(), "0", bytes("half")).ok());  // work files are filled like exports
  // The cleaned spellings reach the same file as the raw ones did.
  r = call_json("work_file", {{"kind", "preview"}, {"name", "a_b.mp4"}});
  EXPECT_EQ(r->as_json(), json::array({p.string(), false}));
  EXPECT_EQ(fs::file_size(p), 0u);  // an unfinished file starts over

  ASSERT_TRUE(write(p.string(), "0", bytes("whole")).ok());
  ASSERT_TRUE(call_json("work_file_done", {{"path", p.string()}}).ok());
  EXPECT_TRUE(fs::exists(p.string() + ".done"));
  r = call_json("work_file", {{"kind", "pre-view"}, {"name", "a b.mp4"}});
  // With the marker present the flag is true and asking again does not empty the file.
  EXPECT_EQ(r->as_json(), json::array({p.string(), true}));
  EXPECT_EQ(read_file(p), "whole");

  // The kind is cleaned to nothing, so the file sits directly in the cache folder, and the name's
  // slash becomes an underscore, which keeps it from climbing out.
  r = call_json("work_file", {{"kind", "../"}, {"name", "../x"}});
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r->as_json(), json::array({(home.cache() / ".._x").string(), false}));
}

TEST_F(ExportTest, WorkFileDoneOnlyForFilesThisRunCreated) {
  const fs::path stranger = home.root / "notes.txt";
  write_file(stranger, "x");
  auto r = call_json("work_file_done", {{"path", stranger.string()}});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), "not a file this app created");
  // The refusal must come before the marker is written.
  EXPECT_FALSE(fs::exists(stranger.string() + ".done"));
}

}  // namespace
}  // namespace snipora
