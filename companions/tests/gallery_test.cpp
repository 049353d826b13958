// zq-gallery against its real binary, with pictures tagged by exiftool and
// videos made by ffmpeg in the test.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "child.h"
#include "common/protocol.h"
#include "fixtures.h"
#include "gallery/facts.h"

using zq::json;
using namespace zqtest;

namespace {

// Comes with the system package opencv-doc, not with the tests, so each test that reads it checks
// first that it exists and skips otherwise.
const char* kFacePhoto = "/usr/share/doc/opencv-doc/examples/data/messi5.jpg";

// The folder does not exist, so these runs give the same result whether or not set-up has made the
// models.
std::vector<std::string> without_models() { return {"ZQ_MODEL_DIR=/nonexistent"}; }
std::vector<std::string> with_models() { return {"ZQ_MODEL_DIR=" + model_dir()}; }

// `want` is a json value and not an int so that a test can also send a wrong type, such as 6.5 or
// "6". In the tests below 2 asks for labels, 4 for faces, 6 for both and 1 for neither.
std::string file_job(const std::string& id, const std::string& path, const std::string& thumb, json want = 1) {
  return json({{"id", id}, {"path", path}, {"thumb", thumb}, {"want", want}}).dump();
}

// Each call starts one process, feeds it all the lines and returns the parsed replies in the order
// they were printed. An output line that is not JSON makes parse throw and so fails the test. The
// exit status must be 0 even when jobs in the batch fail.
std::vector<json> ask(const std::vector<std::string>& lines, const std::vector<std::string>& env = without_models()) {
  std::vector<json> replies;
  int status = -1;
  for (const auto& l : run_lines(bin("zq-gallery"), lines, env, &status)) replies.push_back(json::parse(l));
  EXPECT_EQ(status, 0);
  return replies;
}

// For a single job. No reply fails the check and yields a null json, so that r[0] is not read from
// an empty vector.
json ask1(const std::string& line, const std::vector<std::string>& env = without_models()) {
  auto r = ask({line}, env);
  EXPECT_EQ(r.size(), 1u) << line;
  return r.empty() ? json() : r[0];
}

// Top half red, bottom half blue.
cv::Mat two_tone(int w, int h) {
  // Scalars are in BGR order, so (255, 0, 0) is blue and (0, 0, 255) is red. The Rect below
  // selects a view into m, which is why setTo paints m itself.
  cv::Mat m(h, w, CV_8UC3, cv::Scalar(255, 0, 0));
  m(cv::Rect(0, 0, w, h / 2)).setTo(cv::Scalar(0, 0, 255));
  return m;
}

void jpeg(const std::string& path, const cv::Mat& picture) { write_bytes(path, encode(picture, ".jpg")); }

// The arguments go to the shell as they are, so callers quote values with spaces themselves, and
// the path must hold no single quote. A failed ASSERT leaves this helper but not the calling test,
// which runs on with an untagged file.
void tag(const std::string& path, const std::string& args) {
  ASSERT_EQ(sh("exiftool -q -q -overwrite_original " + args + " '" + path + "' >/dev/null 2>&1"), 0) << args;
}

// As in tag, a failure is recorded here and the caller continues, so later checks on the missing
// video fail too.
void ffmpeg(const std::string& args) {
  ASSERT_EQ(sh("ffmpeg -nostdin -loglevel error -y " + args), 0) << args;
}

// A grey video whose brightness rises 60 levels a second, one key frame each frame.
void ramp_video(const std::string& path, double seconds, const std::string& extra = "") {
  // Luma 16 is black and 235 is white in this format, so the level seen after decoding is (luma -
  // 16) * 255 / 219. At 1 s luma is 76 and the grey is about 70, which makes brightness a clock of
  // about 70 a second. `extra` stands after the input and so holds output options.
  ffmpeg("-f lavfi -i \"nullsrc=s=64x48:r=25:d=" + std::to_string(seconds) +
         ",geq=lum='16+T*60':cb=128:cr=128\" -c:v libx264 -g 1 -pix_fmt yuv420p " + extra + " '" +
         path + "'");
}

// The mean grey level, from 0 to 255. An unreadable file gives -1 besides the failed check.
double brightness(const std::string& jpeg_path) {
  const cv::Mat m = cv::imread(jpeg_path, cv::IMREAD_GRAYSCALE);
  EXPECT_FALSE(m.empty()) << jpeg_path;
  return m.empty() ? -1 : cv::mean(m)[0];
}

// Comparing whole key sets also catches a key that should not be there, which checks of single
// keys would miss.
std::set<std::string> keys(const json& j) {
  std::set<std::string> k;
  for (auto it = j.begin(); it != j.end(); ++it) k.insert(it.key());
  return k;
}

}  // namespace

// Nine lines go in and the last alone is a complete job. Its reply proves that the lines before it
// were passed over without ending the loop. 6.5 and "6" show that `want` has to be a whole number,
// neither rounded nor read from text.
TEST(GalleryProtocol, LinesThatAreNotJobsGetNoReply) {
  TempDir dir;
  const std::string pic = dir / "a.png";
  write_bytes(pic, encode(two_tone(40, 30)));
  const auto replies = ask({
      "", "[]", "{broken", R"({"id":"x"})",
      file_job("w1", pic, dir / "t1.jpg", 6.5), file_job("w2", pic, dir / "t2.jpg", "6"),
      R"({"id":"p","path":")" + pic + R"(","want":1})",  // no thumb
      R"({"id":7,"b64":"AAAA"})",                         // frame id not a text
      file_job("ok", pic, dir / "t3.jpg", 6),
  });
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0]["id"], "ok");
  EXPECT_EQ(replies[0]["ok"], true);
}

// With no file to open, the extension alone decides the kind. Upper case counts the same, and the
// last extension wins: clip.mp4.jpg is answered as a picture, and a name without an extension is
// too.
TEST(GalleryProtocol, MissingFilesByExtension) {
  TempDir dir;
  const auto r = ask({file_job("v", dir / "gone.mp4", dir / "t.jpg"),
                      file_job("V", dir / "GONE.MOV", dir / "t.jpg"),
                      file_job("p", dir / "gone.jpg", dir / "t.jpg"),
                      file_job("pv", dir / "clip.mp4.jpg", dir / "t.jpg"),
                      file_job("n", dir / "noext", dir / "t.jpg")});
  ASSERT_EQ(r.size(), 5u);
  const json video = {{"id", "v"}, {"kind", "video"}, {"dur", 0}, {"error", "no picture"}, {"ok", false}};
  EXPECT_EQ(r[0], video);
  // json compares 0 and 0.0 as equal, but they print differently. The text comparison pins `dur`
  // to a plain 0.
  EXPECT_EQ(r[0].dump(), video.dump());
  EXPECT_EQ(r[1]["kind"], "video");
  EXPECT_EQ(r[2], json({{"id", "p"}, {"error", "not a picture"}, {"ok", false}}));
  EXPECT_EQ(r[3], json({{"id", "pv"}, {"error", "not a picture"}, {"ok", false}}));
  EXPECT_EQ(r[4], json({{"id", "n"}, {"error", "not a picture"}, {"ok", false}}));
  // All five jobs name the same thumbnail, so this one check covers them all.
  EXPECT_FALSE(std::filesystem::exists(dir / "t.jpg"));
}

// Five jobs share one process and the good picture comes last, so its reply shows that none of the
// broken files stopped the program.
TEST(GalleryProtocol, BrokenFilesAnswerAndTheLoopGoesOn) {
  TempDir dir;
  write_bytes(dir / "text.jpg", "this is not a picture at all");
  // The first third of a JPEG still holds the header with the size, but not all of the pixel data.
  // That separates this case from text.jpg, which has no header to read.
  std::string cut = encode(two_tone(400, 300), ".jpg");
  write_bytes(dir / "cut.jpg", cut.substr(0, cut.size() / 3));
  write_bytes(dir / "junk.mp4", std::string(5000, '\x01'));
  write_bytes(dir / "empty.png", "");
  write_bytes(dir / "good.png", encode(two_tone(40, 30)));
  const auto r = ask({file_job("a", dir / "text.jpg", dir / "ta.jpg"), file_job("b", dir / "cut.jpg", dir / "tb.jpg"),
                      file_job("c", dir / "junk.mp4", dir / "tc.jpg"), file_job("d", dir / "empty.png", dir / "td.jpg"),
                      file_job("e", dir / "good.png", dir / "te.jpg")});
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[0]["error"], "not a picture");
  EXPECT_EQ(r[1]["kind"], "photo");  // the header reads; a truncated body is no crash
  EXPECT_EQ(r[2]["error"], "no picture");
  EXPECT_EQ(r[3]["error"], "not a picture");
  EXPECT_EQ(r[4]["ok"], true);
  EXPECT_EQ(r[4]["thumb"], dir / "te.jpg");
}

// Each job is sent after the reply to the one before has been read. A program that held its
// replies back until the end of input would time out here, which a batch through run_lines could
// not show. The "\r\n" ending checks that a carriage return does not spoil the JSON.
TEST(GalleryProtocol, RepliesOnePerJobInOrderAndCleanExit) {
  TempDir dir;
  write_bytes(dir / "a.png", encode(two_tone(40, 30)));
  Child child(bin("zq-gallery"), without_models());
  for (int i = 0; i < 3; ++i) {
    child.send(file_job("j" + std::to_string(i), dir / "a.png", dir / "t.jpg") + "\r\n");
    const auto line = child.line();
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(json::parse(*line)["id"], "j" + std::to_string(i));
  }
  child.close_input();
  // line also returns nothing on a timeout, so the wait below is what confirms that the program
  // ended by itself.
  EXPECT_FALSE(child.line(5000).has_value());
  EXPECT_EQ(child.wait(), 0);
  // Read after the exit, when everything the child wrote to standard error is already in the pipe.
  EXPECT_EQ(child.err(), "");
}

// Orientation 6 means that the picture is turned 90 degrees clockwise for display. The reply keeps
// the stored 800 x 600, while the thumbnail is made upright: 600 x 800 with its long side brought
// to 384 gives 288 x 384. The folder thumbs/deep does not exist beforehand, so the program has to
// create it.
TEST(GalleryPhoto, OrientationSixKeepsStoredSizeAndTurnsTheThumbnail) {
  TempDir dir;
  const std::string path = dir / "o.jpg";
  jpeg(path, two_tone(800, 600));
  // -n makes exiftool take 6 as the raw tag value instead of looking for a description.
  tag(path, "-n -Orientation=6");
  const json r = ask1(file_job("o", path, dir / "thumbs/deep/o.jpg"));
  EXPECT_EQ(r["rot"], 90);
  EXPECT_EQ(r["w"], 800);
  EXPECT_EQ(r["h"], 600);
  ASSERT_EQ(r["thumb"], dir / "thumbs/deep/o.jpg");
  const cv::Mat t = cv::imread(dir / "thumbs/deep/o.jpg");
  ASSERT_EQ(t.size(), cv::Size(288, 384));
  // The stored top (red) is on the right once upright.
  const cv::Scalar right = cv::mean(t(cv::Rect(200, 0, 88, 384)));
  // Both samples are 88 columns wide and stay well away from the colour border at column 144,
  // where scaling and JPEG blur the two halves.
  const cv::Scalar left = cv::mean(t(cv::Rect(0, 0, 88, 384)));
  // Channel 2 is red and channel 0 is blue. JPEG does not keep colours exactly, so bounds are used
  // instead of 255 and 0.
  EXPECT_GT(right[2], 200);
  EXPECT_LT(right[0], 60);
  EXPECT_GT(left[0], 200);
  EXPECT_LT(left[2], 60);
}

// Values 5 to 8 exchange width and height, values 1 to 4 do not. `rot` tells just that much: it is
// 90 for all of 5 to 8, also for those that turn the other way or mirror, and 0 for the rest.
TEST(GalleryPhoto, OrientationValues) {
  TempDir dir;
  std::vector<std::string> lines;
  for (int o = 1; o <= 8; ++o) {
    const std::string path = dir / ("o" + std::to_string(o) + ".jpg");
    jpeg(path, two_tone(64, 32));
    tag(path, "-n -Orientation=" + std::to_string(o));
    lines.push_back(file_job(std::to_string(o), path, dir / ("t" + std::to_string(o) + ".jpg")));
  }
  const auto r = ask(lines);
  ASSERT_EQ(r.size(), 8u);
  for (int o = 1; o <= 8; ++o) {
    // Replies come in job order, so orientation o is at index o - 1.
    EXPECT_EQ(r[o - 1]["rot"], o > 4 ? 90 : 0) << o;
    const cv::Mat t = cv::imread(dir / ("t" + std::to_string(o) + ".jpg"));
    // At 64 x 32 the picture is below the thumbnail limit and is not scaled, so its size shows the
    // turn alone.
    EXPECT_EQ(t.size(), o > 4 ? cv::Size(32, 64) : cv::Size(64, 32)) << o;
  }
}

// The first three cases fix which date wins: DateTimeOriginal over ModifyDate, CreateDate over
// ModifyDate, and ModifyDate when it stands alone. The place cases fix the signs: 12.5 with S
// becomes -12.5, and 2.2945 with W becomes -2.2945. A latitude without a longitude gives neither
// key.
TEST(GalleryPhoto, DatesCameraAndPlace) {
  TempDir dir;
  struct Case {
    std::string tags;
    json expect;     // keys that must be there with these values
    std::vector<std::string> absent;
  } cases[] = {
      {"-DateTimeOriginal='2021:03:04 05:06:07' -ModifyDate='2020:01:01 00:00:00'",
       {{"taken", "2021:03:04 05:06:07"}}, {}},
      {"-ModifyDate='2020:01:01 00:00:00'", {{"taken", "2020:01:01 00:00:00"}}, {}},
      {"-CreateDate='2019:02:02 02:02:02' -ModifyDate='2020:01:01 00:00:00'",
       {{"taken", "2019:02:02 02:02:02"}}, {}},
      {"-Make=Canon -Model='EOS 5D'", {{"make", "Canon"}, {"model", "EOS 5D"}}, {"taken"}},
      {"-GPSLatitude=12.5 -GPSLatitudeRef=S -GPSLongitude=3 -GPSLongitudeRef=E",
       {{"lat", -12.5}, {"lon", 3}}, {}},
      {"-GPSLatitude=48.8583 -GPSLatitudeRef=N -GPSLongitude=2.2945 -GPSLongitudeRef=W",
       {{"lat", 48.8583}, {"lon", -2.2945}}, {}},
      {"-GPSLatitude=12.5 -GPSLatitudeRef=S", {}, {"lat", "lon"}},
      {"", {}, {"taken", "make", "model", "lat", "lon"}},
  };
  std::vector<std::string> lines;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string path = dir / ("p" + std::to_string(i) + ".jpg");
    jpeg(path, two_tone(120, 80));
    if (!cases[i].tags.empty()) tag(path, cases[i].tags);
    // The cases may overwrite one another's thumbnail because this test looks at the replies
    // alone.
    lines.push_back(file_job(std::to_string(i), path, dir / "t.jpg"));
  }
  const auto r = ask(lines);
  ASSERT_EQ(r.size(), std::size(cases));
  for (size_t i = 0; i < r.size(); ++i) {
    EXPECT_EQ(r[i]["kind"], "photo");
    EXPECT_EQ(r[i]["w"], 120);
    EXPECT_EQ(r[i]["h"], 80);
    for (auto it = cases[i].expect.begin(); it != cases[i].expect.end(); ++it) {
      // The key must be confirmed first, because operator[] on a const json may not be used with a
      // key that is absent.
      ASSERT_TRUE(r[i].contains(it.key())) << cases[i].tags << " " << r[i].dump();
      // EXIF stores degrees as fractions, so a coordinate may come back slightly off; 1e-4 degrees
      // is about 11 m on the ground. Texts have to match exactly.
      if (it->is_number())
        EXPECT_NEAR(r[i][it.key()].get<double>(), it->get<double>(), 1e-4) << cases[i].tags;
      else
        EXPECT_EQ(r[i][it.key()], *it) << cases[i].tags;
    }
    for (const auto& k : cases[i].absent) EXPECT_FALSE(r[i].contains(k)) << cases[i].tags << " " << k;
  }
}

TEST(GalleryPhoto, ThumbnailSizes) {
  TempDir dir;
  jpeg(dir / "long.jpg", cv::Mat(20, 10000, CV_8UC3, cv::Scalar(90, 90, 90)));
  write_bytes(dir / "small.png", encode(two_tone(100, 50)));
  jpeg(dir / "big.jpg", two_tone(4000, 3000));
  const auto r = ask({file_job("l", dir / "long.jpg", dir / "tl.jpg"), file_job("s", dir / "small.png", dir / "ts.jpg"),
                      file_job("b", dir / "big.jpg", dir / "tb.jpg")});
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0]["ok"], true);
  EXPECT_EQ(r[0]["w"], 10000);
  EXPECT_EQ(r[0]["h"], 20);
  EXPECT_FALSE(r[0].contains("thumb"));
  EXPECT_FALSE(std::filesystem::exists(dir / "tl.jpg"));
  EXPECT_EQ(cv::imread(dir / "ts.jpg").size(), cv::Size(100, 50));
  EXPECT_EQ(cv::imread(dir / "tb.jpg").size(), cv::Size(384, 288));
  EXPECT_EQ(r[2]["w"], 4000);
}

TEST(GalleryPhoto, ThumbnailThatCannotBeWrittenIsLeftOut) {
  TempDir dir;
  write_bytes(dir / "a.png", encode(two_tone(40, 30)));
  // A plain file stands where the thumbnail's folder would have to be. No folder can be made there
  // whatever rights the user has, so the failure is certain.
  write_bytes(dir / "file", "x");
  const json r = ask1(file_job("a", dir / "a.png", dir / "file/inside.jpg"));
  EXPECT_EQ(r["ok"], true);
  EXPECT_FALSE(r.contains("thumb"));
}

// All three pictures are 90 x 60, so one loop checks them. The last check looks at the GIF's
// colour as well: a red picture must still be red in the thumbnail, which would fail if channels
// were exchanged on the way.
TEST(GalleryPhoto, OtherFormats) {
  TempDir dir;
  const cv::Mat p = two_tone(90, 60);
  write_bytes(dir / "a.webp", encode(p, ".webp"));
  write_bytes(dir / "a.bmp", encode(p, ".bmp"));
  ffmpeg("-f lavfi -i color=red:s=90x60 -frames:v 1 '" + (dir / "a.gif") + "'");
  const auto r = ask({file_job("w", dir / "a.webp", dir / "tw.jpg"), file_job("b", dir / "a.bmp", dir / "tb.jpg"),
                      file_job("g", dir / "a.gif", dir / "tg.jpg")});
  ASSERT_EQ(r.size(), 3u);
  for (const auto& x : r) {
    EXPECT_EQ(x["ok"], true) << x.dump();
    EXPECT_EQ(x["w"], 90) << x.dump();
    EXPECT_EQ(x["h"], 60) << x.dump();
    EXPECT_TRUE(x.contains("thumb")) << x.dump();
  }
  const cv::Mat g = cv::imread(dir / "tg.jpg");
  EXPECT_GT(cv::mean(g)[2], 200);
}

// The upper-case extension is part of the test. 640 x 480 is scaled by 0.6 to 384 x 288, so the
// red half covers rows 0 to 143, and the sample of the top 100 rows keeps clear of the border.
TEST(GalleryPhoto, Heic) {
  TempDir dir;
  write_heic(dir / "a.HEIC", two_tone(640, 480));
  const json r = ask1(file_job("h", dir / "a.HEIC", dir / "t.jpg", 1));
  EXPECT_EQ(r["ok"], true) << r.dump();
  EXPECT_EQ(r["kind"], "photo");
  EXPECT_EQ(r["w"], 640);
  EXPECT_EQ(r["h"], 480);
  const cv::Mat t = cv::imread(dir / "t.jpg");
  ASSERT_EQ(t.size(), cv::Size(384, 288));
  EXPECT_GT(cv::mean(t(cv::Rect(0, 0, 384, 100)))[2], 200);  // red on top
}

// Checks three clips in one run: a long one with a creation date, a short one without, and one
// marked as turned. Time zone and missing models are set for the child alone, so the test
// program's own environment stays as it is.
TEST(GalleryVideo, FactsRotationAndPoster) {
  TempDir dir;
  ramp_video(dir / "six.mp4", 6, "-metadata creation_time=2024-05-01T10:20:30Z");
  ramp_video(dir / "short.mov", 1.5);
  ramp_video(dir / "turned.mp4", 2);
  // This changes the rotation mark in the container and leaves the coded frames alone. The reply
  // therefore keeps 64 x 48, and the turn shows in the poster, which is 48 x 64.
  ASSERT_EQ(sh("exiftool -q -q -overwrite_original -Rotation=90 '" + (dir / "turned.mp4") + "' >/dev/null 2>&1"), 0);
  const auto r = ask({file_job("six", dir / "six.mp4", dir / "t6.jpg"),
                      file_job("short", dir / "short.mov", dir / "ts.jpg"),
                      file_job("turned", dir / "turned.mp4", dir / "tt.jpg")},
                     {"ZQ_MODEL_DIR=/nonexistent", "TZ=Asia/Tokyo"});
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0]["kind"], "video");
  EXPECT_NEAR(r[0]["dur"].get<double>(), 6.0, 0.05);
  EXPECT_EQ(r[0]["w"], 64);
  EXPECT_EQ(r[0]["h"], 48);
  EXPECT_EQ(r[0]["rot"], 0);
  // 10:20:30 UTC is 19:20:30 in Tokyo, nine hours ahead.
  EXPECT_EQ(r[0]["taken"], "2024-05-01 19:20:30");  // local time of the creation date
  // The grey level tells the moment at which the poster was taken. A frame lasts 0.04 s and adds
  // 2.8 levels, so the tolerance of 8 allows an error of under three frames.
  EXPECT_NEAR(brightness(dir / "t6.jpg"), 70 * 1.0, 8);   // poster at 1 s
  EXPECT_NEAR(brightness(dir / "ts.jpg"), 70 * 0.5, 8);   // poster at 0.5 s
  EXPECT_EQ(r[1]["ok"], true);
  EXPECT_FALSE(r[1].contains("taken"));
  EXPECT_EQ(r[2]["rot"], 90);
  EXPECT_EQ(r[2]["w"], 64);
  EXPECT_EQ(r[2]["h"], 48);
  EXPECT_EQ(cv::imread(dir / "tt.jpg").size(), cv::Size(48, 64));  // upright poster
}

// The container opens and its length is known, so `dur` is near 2 and not the 0 of a missing file.
// `want` is 6 here, yet with no picture stream there is no size, no thumbnail and nothing to
// analyse.
TEST(GalleryVideo, SoundOnlyHasNoPicture) {
  TempDir dir;
  ffmpeg("-f lavfi -i sine=d=2 -c:a aac '" + (dir / "sound.mp4") + "'");
  const json r = ask1(file_job("s", dir / "sound.mp4", dir / "t.jpg", 6));
  EXPECT_EQ(r["kind"], "video");
  EXPECT_EQ(r["error"], "no picture");
  EXPECT_EQ(r["ok"], false);
  EXPECT_NEAR(r["dur"].get<double>(), 2.0, 0.1);
  EXPECT_FALSE(r.contains("w"));
  EXPECT_FALSE(r.contains("thumb"));
}

// Each clip fixes one rule about which tag is used. The option use_metadata_tags lets ffmpeg write
// keys under any name into a MOV file; without it the com.apple.quicktime keys would not be stored
// as given.
TEST(GalleryVideo, MetadataRules) {
  TempDir dir;
  const std::string common = "-metadata date=2020-01-01";
  const std::string quicktime = "-metadata com.apple.quicktime.creationdate=2021-02-03T04:05:06+0100";
  // Holds two dates, and the QuickTime creation date must win over the plain `date`. Make and
  // model come from differently named keys, so both spellings have to be understood.
  ramp_video(dir / "both.mov", 1, "-movflags use_metadata_tags " + common + " " + quicktime +
                                      " -metadata com.apple.quicktime.make=Apple -metadata model=X1");
  // The same plain date without a rival, to show that it serves when nothing better is there.
  ramp_video(dir / "common.mov", 1, "-movflags use_metadata_tags " + common);
  ramp_video(dir / "place.mov", 1, "-metadata location=+35.6586+139.7454/ -metadata make=Sony -metadata model=A7");
  // Two values look like a place here. The one under the location key must win over the comment.
  ramp_video(dir / "iso.mov", 1,
             "-movflags use_metadata_tags -metadata com.apple.quicktime.location.ISO6709=+01.5-002.25+10/"
             " -metadata comment=+10.0+020.0/");
  // No location key at all: the comment is taken because of how it begins, and it is passed on
  // whole, with the text after the slash.
  ramp_video(dir / "text.mov", 1, "-movflags use_metadata_tags -metadata comment=+10.5-020.25/here");
  const auto r = ask({file_job("both", dir / "both.mov", dir / "t.jpg"), file_job("common", dir / "common.mov", dir / "t.jpg"),
                      file_job("place", dir / "place.mov", dir / "t.jpg"), file_job("iso", dir / "iso.mov", dir / "t.jpg"),
                      file_job("text", dir / "text.mov", dir / "t.jpg")});
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(r[0]["taken"], "2021-02-03T04:05:06+0100");
  EXPECT_EQ(r[0]["make"], "Apple");
  EXPECT_EQ(r[0]["model"], "X1");
  EXPECT_EQ(r[1]["taken"], "2020-01-01");
  EXPECT_EQ(r[2]["iso6709"], "+35.6586+139.7454/");
  EXPECT_EQ(r[2]["make"], "Sony");
  EXPECT_EQ(r[2]["model"], "A7");
  EXPECT_EQ(r[3]["iso6709"], "+01.5-002.25+10/");
  EXPECT_EQ(r[4]["iso6709"], "+10.5-020.25/here");  // any value that starts like a place
}

namespace {

// Appends a box that the demuxer skips, holding a 0xA9 "xyz" entry, to the
// last top-level box of an MP4 (its "moov", which ffmpeg writes last).
void hide_xyz(const std::string& path, const std::string& place) {
  std::string d = read_bytes(path);
  size_t off = 0, last = 0;
  // Walks the top-level boxes. Each starts with its size as four big-endian bytes, header
  // included, followed by a four-letter type. `last` ends up at the start of the final box; a size
  // below 8 cannot be a plain box and stops the walk.
  while (off + 8 <= d.size()) {
    const uint32_t size = (uint8_t(d[off]) << 24) | (uint8_t(d[off + 1]) << 16) | (uint8_t(d[off + 2]) << 8) | uint8_t(d[off + 3]);
    if (size < 8) break;
    last = off;
    off += size;
  }
  ASSERT_EQ(d.substr(last + 4, 4), "moov");
  // The escape \xA9 ends at the x because that is not a hex digit, so this is the byte 0xA9
  // followed by the three letters.
  std::string entry = "\xA9xyz";
  // The length of the text comes first as two big-endian bytes, then two further bytes, then the
  // text. An 18-character place gives an entry of 4 + 2 + 2 + 18 = 26 bytes.
  entry += char(place.size() >> 8);
  entry += char(place.size() & 0xFF);
  entry += "\x15\xC7";
  entry += place;
  std::string box;
  // A box's size counts its own 8 header bytes, so an entry of 26 bytes makes a box of 34.
  const uint32_t n = 8 + entry.size();
  box += char(n >> 24);
  box += char(n >> 16);
  box += char(n >> 8);
  box += char(n);
  box += "free" + entry;
  d += box;
  // The appended bytes belong to "moov" only once its size covers them, so its four size bytes are
  // rewritten. As "moov" is the last box, nothing behind it moves and the positions of the video
  // data stay valid.
  const uint32_t moov = d.size() - last;
  d[last] = char(moov >> 24);
  d[last + 1] = char(moov >> 16);
  d[last + 2] = char(moov >> 8);
  d[last + 3] = char(moov);
  write_bytes(path, d);
}

// Builds one box: size, type, payload. `type` must have four characters. box("ftyp", "isom") has
// the size 8 + 4 = 12.
std::string box(const std::string& type, const std::string& payload) {
  const uint32_t n = 8 + payload.size();
  std::string b = {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
  return b + type + payload;
}

// The same entry that hide_xyz builds, without a box around it. The text's length goes into two
// bytes, so an 18-character place is preceded by 0 and 18.
std::string xyz(const std::string& place) {
  return std::string("\xA9xyz") + char(place.size() >> 8) + char(place.size() & 0xFF) + "\x15\xC7" + place;
}

}  // namespace

// Runs the whole program on a playable video, so that the scan is seen to reach the reply. The odd
// layouts are left to the XyzScan test, which calls the function directly.
TEST(GalleryVideo, RawLocationScanFindsWhatTheDemuxerSkips) {
  TempDir dir;
  ramp_video(dir / "hidden.mp4", 1);
  hide_xyz(dir / "hidden.mp4", "-33.8568+151.2153/");
  const json r = ask1(file_job("h", dir / "hidden.mp4", dir / "t.jpg"));
  EXPECT_EQ(r["iso6709"], "-33.8568+151.2153/");
  EXPECT_EQ(r["ok"], true);
}

TEST(XyzScan, Boxes) {
  TempDir dir;
  const std::string place = "+12.3456-098.7654/";
  // The explicit length is needed because the literal starts with a zero byte; without it the
  // string would be empty.
  const std::string big_len = std::string("\0\0\0\1", 4);
  // Writes n as eight big-endian bytes, highest first, the form of the long size that follows when
  // the short size field is 1.
  auto size64 = [](uint64_t n) {
    std::string s;
    for (int i = 7; i >= 0; --i) s += char((n >> (8 * i)) & 0xFF);
    return s;
  };
  // Size 0 means that the box runs to the end of the file. Size 1 means that a 64-bit size
  // follows, which counts a 16-byte header: with a 26-byte entry it is 42, and 12 is impossible.
  // An entry with count 0 or with bytes that are not UTF-8 is passed over and the search goes on.
  // Count 0x50 asks for 80 bytes where 5 are left. The first "moov" alone is searched, so a place
  // in a second one is not found.
  struct Case { std::string name, bytes; std::optional<std::string> found; } cases[] = {
      {"plain", box("ftyp", "isom") + box("moov", xyz(place)), place},
      {"after mdat", box("ftyp", "isom") + box("mdat", std::string(100, 'x')) + box("moov", "abc" + xyz(place)), place},
      {"size 0 runs to the end", box("ftyp", "isom") + std::string("\0\0\0\0moov", 8) + xyz(place), place},
      {"size 1", box("ftyp", "isom") + big_len + "moov" + size64(16 + xyz(place).size()) + xyz(place), place},
      {"size 1 length under 16", box("ftyp", "isom") + big_len + "moov" + size64(12) + xyz(place), std::nullopt},
      {"count 0 then real", box("moov", std::string("\xA9xyz\0\0\0\0", 8) + xyz(place)), place},
      {"count past the end", box("moov", std::string("\xA9xyz\0\x50\0\0", 8) + "short"), std::nullopt},
      {"not utf-8 then real", box("moov", std::string("\xA9xyz\0\2\0\0\xff\xfe", 10) + xyz(place)), place},
      {"only the first moov", box("moov", "nothing here") + box("moov", xyz(place)), std::nullopt},
      {"size under 8", std::string("\0\0\0\4moov", 8) + xyz(place), std::nullopt},
      {"box past the end", box("ftyp", "isom") + std::string("\0\0\x10\0free", 8), std::nullopt},
      {"too short", "abc", std::nullopt},
      {"moov payload under 9", box("moov", "\xA9xyz"), std::nullopt},
  };
  for (const auto& c : cases) {
    // One file is rewritten for each case, so the cases run one after another.
    const std::string path = dir / "f.mp4";
    write_bytes(path, c.bytes);
    EXPECT_EQ(zq::xyz_location(path), c.found) << c.name;
  }
  // A file that cannot be opened gives the same empty result as one without a place.
  EXPECT_EQ(zq::xyz_location(dir / "missing.mp4"), std::nullopt);
}

// Sends pictures inside the JSON line instead of paths. The models are absent in this run, so the
// faces come without prints, and the face boxes carry just their four numbers.
TEST(GalleryFrame, FaceBoxesOfFrames) {
  if (!std::filesystem::exists(kFacePhoto)) GTEST_SKIP() << kFacePhoto << " missing (package opencv-doc)";
  const std::string photo = read_bytes(kFacePhoto);
  std::string wrapped = b64(photo);
  // Breaks the text after every 76 characters. The step is 77 because each inserted newline moves
  // the rest along by one: the first goes in at 76, the second at 153.
  for (size_t i = 76; i < wrapped.size(); i += 77) wrapped.insert(i, "\n");  // skipped, not fatal
  const cv::Mat plain(240, 320, CV_8UC3, cv::Scalar(120, 130, 140));
  // Job g carries both `b64` and the keys of a file job. It must be treated as a frame: its reply
  // has faces but no kind, size or thumbnail. Jobs h and i hold no readable picture, one of them
  // with text whose length is no multiple of four, and both get the same error.
  const auto r = ask({json({{"id", "f"}, {"b64", wrapped}}).dump(),
                      json({{"id", "g"}, {"b64", b64(encode(plain, ".jpg"))}, {"path", "/x.jpg"},
                            {"thumb", "/x"}, {"want", 4}}).dump(),
                      json({{"id", "h"}, {"b64", "bm90IGEgcGljdHVyZQ=="}}).dump(),
                      json({{"id", "i"}, {"b64", "abc"}}).dump()});
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0]["ok"], true);
  ASSERT_GE(r[0]["faces"].size(), 1u);
  ASSERT_LE(r[0]["faces"].size(), 12u);
  // The player's face is around (0.445, 0.33) of the picture.
  bool around = false;
  for (const auto& f : r[0]["faces"]) {
    // Positions and sizes are fractions of the picture's width and height, with x and y at the top
    // left corner.
    const double x = f["x"], y = f["y"], w = f["w"], h = f["h"];
    EXPECT_EQ(keys(f), (std::set<std::string>{"x", "y", "w", "h"}));
    // The box has to contain the point and be narrower than a fifth of the picture, so a huge box
    // that happens to cover the face does not count.
    if (x < 0.445 && 0.445 < x + w && y < 0.33 && 0.33 < y + h && w < 0.2) around = true;
  }
  EXPECT_TRUE(around) << r[0].dump();
  // An empty list, not a missing key: the frame was read and no face was found.
  EXPECT_EQ(r[1], json({{"id", "g"}, {"ok", true}, {"faces", json::array()}}));
  EXPECT_EQ(r[2], json({{"id", "h"}, {"ok", false}, {"error", "unreadable picture"}}));
  EXPECT_EQ(r[3], json({{"id", "i"}, {"ok", false}, {"error", "unreadable picture"}}));
}

// Sends one photo with four values of `want` and compares the complete key sets, so a key too many
// fails like a key too few. The second half repeats the job without models to show what remains.
TEST(GalleryLook, WantPicksTheKeysOnARealPhoto) {
  if (!std::filesystem::exists(kFacePhoto)) GTEST_SKIP() << kFacePhoto << " missing (package opencv-doc)";
  ZQ_NEED_MODELS();
  TempDir dir;
  std::vector<std::string> lines;
  for (int want : {2, 4, 6, 1}) lines.push_back(file_job(std::to_string(want), kFacePhoto, dir / "t.jpg", want));
  const auto r = ask(lines, with_models());
  ASSERT_EQ(r.size(), 4u);
  const std::set<std::string> base = {"id", "ok", "kind", "w", "h", "rot", "thumb"};
  // Copies `base` and adds to the copy, so the common keys stay unchanged for the next comparison.
  auto with = [&](std::initializer_list<std::string> more) {
    auto s = base;
    s.insert(more);
    return s;
  };
  EXPECT_EQ(keys(r[0]), with({"labels"}));
  EXPECT_EQ(keys(r[1]), with({"faces"}));
  EXPECT_EQ(keys(r[2]), with({"labels", "faces"}));
  EXPECT_EQ(keys(r[3]), base);
  ASSERT_GE(r[2]["faces"].size(), 1u) << r[2].dump();
  for (const auto& f : r[2]["faces"]) {
    EXPECT_EQ(f["ek"], "rn");
    // A print travels as base64 text and has 128 bytes once decoded. Its kind is named in `ek`.
    const auto print = zq::base64_decode_strict(f["emb"].get<std::string>());
    ASSERT_TRUE(print.has_value());
    EXPECT_EQ(print->size(), 128u);
    EXPECT_GE(f["q"].get<double>(), 0.5);
    for (const char* k : {"eyes", "smile"}) {
      // These two are optional, but when present they must be between 0 and 1.
      if (f.contains(k)) {
        EXPECT_GE(f[k].get<double>(), 0);
        EXPECT_LE(f[k].get<double>(), 1);
      }
    }
  }
  // Asking for faces as well must not change the labels.
  EXPECT_EQ(r[0]["labels"], r[2]["labels"]);

  // Without models: faces from the cascades, no prints, no labels.
  const json plain = ask1(file_job("p", kFacePhoto, dir / "t.jpg", 6));
  // The key is left out altogether, which differs from the empty list given when the models ran
  // and found nothing.
  EXPECT_FALSE(plain.contains("labels"));
  ASSERT_GE(plain["faces"].size(), 1u);
  for (const auto& f : plain["faces"]) {
    EXPECT_FALSE(f.contains("emb"));
    EXPECT_FALSE(f.contains("ek"));
  }
}

// A video is looked at through its poster frame. The clip is plain grey, so `faces` must be an
// empty list; for labels it is enough that the key exists, since that shows that the analysis ran.
TEST(GalleryLook, PosterFrameIsAnalysed) {
  ZQ_NEED_MODELS();
  TempDir dir;
  ramp_video(dir / "v.mp4", 3);
  const json r = ask1(file_job("v", dir / "v.mp4", dir / "t.jpg", 6), with_models());
  EXPECT_TRUE(r.contains("labels"));
  EXPECT_EQ(r["faces"], json::array());
  EXPECT_EQ(r["thumb"], dir / "t.jpg");
}

namespace {

// The labels of a reply as a name -> confidence map.
std::map<std::string, double> labels_of(const json& reply) {
  std::map<std::string, double> m;
  // Each label is a pair of name and confidence. A reply without labels gives an empty map.
  for (const auto& l : reply.value("labels", json::array())) m[l[0].get<std::string>()] = l[1].get<double>();
  return m;
}

// Centres of the reply's faces in pixels of a w x h picture.
std::vector<cv::Point2d> face_centres(const json& reply, int w, int h) {
  // Adds half the box to its corner, then scales to pixels. With x = 0.4, w = 0.1 and a width of
  // 800 the centre is at 0.45 * 800 = 360.
  std::vector<cv::Point2d> c;
  for (const auto& f : reply["faces"])
    c.emplace_back((f["x"].get<double>() + f["w"].get<double>() / 2) * w,
                   (f["y"].get<double>() + f["h"].get<double>() / 2) * h);
  return c;
}

// Turns a stored print into a vector of length 1, so that dot gives the cosine of the angle
// between two prints. The face must have an `emb` key.
std::vector<float> unit_print(const json& face) {
  const auto bytes = zq::base64_decode_strict(face["emb"].get<std::string>());
  std::vector<float> v;
  double n = 0;
  for (auto b : *bytes) {
    // The bytes are signed: 0xFF stands for -1, not 255. Without the cast negative parts would
    // turn into large positive ones.
    v.push_back(static_cast<std::int8_t>(b));
    n += v.back() * v.back();
  }
  for (auto& x : v) x /= static_cast<float>(std::sqrt(n));
  return v;
}

// For two unit prints the result lies between -1 and 1, and higher means more alike. With unequal
// lengths the surplus of the longer one is ignored.
double dot(const std::vector<float>& a, const std::vector<float>& b) {
  double s = 0;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) s += a[i] * b[i];
  return s;
}

}  // namespace

TEST(GalleryModels, CocoLabelsOfTheSamplePictures) {
  ZQ_NEED_MODELS();
  const std::string d = "/usr/share/doc/opencv-doc/examples/data/";
  // The labels listed are those that must be present. Others may appear beside them, up to 12 in
  // all.
  struct Case { std::string file; std::vector<std::string> labels; } cases[] = {
      {"apple.jpg", {"apple"}}, {"orange.jpg", {"orange"}},
      {"basketball1.png", {"person"}}, {"messi5.jpg", {"person", "sports ball"}}};
  TempDir dir;
  std::vector<std::string> lines;
  for (const auto& c : cases) {
    // Skips before the program is started, so a missing sample does not show up as a wrong label.
    if (!std::filesystem::exists(d + c.file)) GTEST_SKIP() << c.file << " missing (package opencv-doc)";
    lines.push_back(file_job(c.file, d + c.file, dir / "t.jpg", 2));
  }
  // The comma operator writes the file first and then yields its path, so the picture exists
  // before the job is run.
  lines.push_back(file_job("flat", (write_bytes(dir / "flat.png", encode(cv::Mat(300, 400, CV_8UC3, cv::Scalar(90, 90, 90)))), dir / "flat.png"), dir / "t.jpg", 2));
  const auto r = ask(lines, with_models());
  ASSERT_EQ(r.size(), std::size(cases) + 1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto got = labels_of(r[i]);
    for (const auto& want : cases[i].labels) EXPECT_TRUE(got.count(want)) << cases[i].file << ": " << r[i]["labels"];
    EXPECT_LE(r[i]["labels"].size(), 12u);
  }
  // Guards against labels made up from nothing: the key is there, but the list must be empty.
  EXPECT_EQ(r.back()["labels"], json::array()) << "a flat grey picture shows nothing";
}

// Counts faces per tile instead of in total, so a missed face in one tile cannot be hidden by a
// false one in another. The empty tile must stay at 0.
TEST(GalleryModels, FacesOfAPhotoAndOfAGeneratedGroupPicture) {
  ZQ_NEED_MODELS();
  const std::string s1 = package_picture("sample1.jpg"), s3 = package_picture("sample3.jpg");
  if (s1.empty() || s3.empty()) GTEST_SKIP() << "the model packages' photos are missing: run scripts/setup";
  if (!std::filesystem::exists(kFacePhoto)) GTEST_SKIP() << kFacePhoto << " missing (package opencv-doc)";
  // Three photos and an empty tile in a 2 x 2 group picture; each tile's
  // people were counted by hand.
  const int tw = 800, th = 540;
  // The grey canvas is 1600 x 1080, and it also forms the empty fourth tile.
  cv::Mat group(2 * th, 2 * tw, CV_8UC3, cv::Scalar(200, 200, 200));
  struct Tile { std::string path; int faces; } tiles[] = {{s1, 3}, {s3, 3}, {kFacePhoto, 1}, {"", 0}};
  for (int i = 0; i < 4; ++i) {
    if (tiles[i].path.empty()) continue;
    cv::Mat p = cv::imread(tiles[i].path);
    // Tile i goes to column i % 2 and row i / 2, so tile 2 starts at (0, 540). The target view
    // already has the requested size and type, so resize writes straight into `group`; otherwise
    // it would allocate a new picture and leave the canvas grey.
    cv::resize(p, group(cv::Rect((i % 2) * tw, (i / 2) * th, tw, th)), cv::Size(tw, th), 0, 0, cv::INTER_AREA);
  }
  TempDir dir;
  write_bytes(dir / "group.jpg", encode(group, ".jpg"));
  const auto r = ask({file_job("g", dir / "group.jpg", dir / "t.jpg", 4), file_job("m", kFacePhoto, dir / "t.jpg", 4),
                      json({{"id", "f"}, {"b64", b64(encode(group, ".jpg"))}}).dump()},
                     with_models());
  ASSERT_EQ(r.size(), 3u);
  int per_tile[4] = {0, 0, 0, 0};
  // Whole-number division turns a centre back into its tile: (1000, 600) is in row 1 and column 1,
  // which is tile 3.
  for (const auto& c : face_centres(r[0], group.cols, group.rows))
    ++per_tile[static_cast<int>(c.y / th) * 2 + static_cast<int>(c.x / tw)];
  for (int i = 0; i < 4; ++i) EXPECT_EQ(per_tile[i], tiles[i].faces) << "tile " << i << ": " << r[0]["faces"];
  // The player's face is around (0.445, 0.33) of messi5.jpg; faces of the
  // crowd behind him may be found too.
  int player = 0;
  // The centres are divided by the same width and height again below, so the comparison is made in
  // fractions of the picture.
  for (const auto& c : face_centres(r[1], 548, 342))
    if (std::abs(c.x / 548 - 0.445) < 0.04 && std::abs(c.y / 342 - 0.33) < 0.05) ++player;
  EXPECT_EQ(player, 1) << r[1].dump();
  // The face finder reads frames whole, without the quarters: it may miss
  // the smallest faces, never add any.
  EXPECT_LE(r[2]["faces"].size(), r[0]["faces"].size());
  // A lower bound beside the upper one, so that a frame with no faces found cannot pass.
  EXPECT_GE(r[2]["faces"].size(), 3u);
}

// Works in two runs. The first finds the faces in the photos; the second gets five altered cuts of
// each and yields their prints. Prints of one face must then be closer to each other than to those
// of any other face.
TEST(GalleryModels, PrintsOfOneFaceStayNearerThanAnyOtherFace) {
  ZQ_NEED_MODELS();
  std::vector<std::string> photos = {package_picture("sample1.jpg"), package_picture("sample3.jpg"),
                                     package_picture("sample6.jpg"), kFacePhoto};
  for (const auto& p : photos)
    if (p.empty() || !std::filesystem::exists(p)) GTEST_SKIP() << "the fixtures' photos are missing";
  TempDir dir;
  std::vector<std::string> lines;
  // The path serves as the id too, so a failed check names its picture.
  for (const auto& p : photos) lines.push_back(file_job(p, p, dir / "t.jpg", 4));
  const auto found = ask(lines, with_models());
  ASSERT_EQ(found.size(), photos.size());

  // Every face on its own picture, then mirrored, cut closer, brighter and darker.
  const char* variants[] = {"wide", "mirror", "close", "bright", "dark"};
  std::vector<std::string> person_of;
  lines.clear();
  for (size_t i = 0; i < photos.size(); ++i) {
    const cv::Mat photo = cv::imread(photos[i]);
    const auto centres = face_centres(found[i], photo.cols, photo.rows);
    for (size_t k = 0; k < centres.size(); ++k) {
      if (found[i]["faces"][k]["w"].get<double>() < 0.04) continue;  // too small to know again
      // The longer side of the box in pixels, so that the cuts are square before they meet the
      // edge of the photo.
      const double side = std::max(found[i]["faces"][k]["w"].get<double>() * photo.cols,
                                   found[i]["faces"][k]["h"].get<double>() * photo.rows);
      auto around = [&](double grow) {
        // Reaches grow * side from the centre in each direction: for a face of 50 pixels, 2.0
        // gives a cut 200 wide and 1.1 one of 110. The overlap with the photo's own area keeps the
        // cut inside it near an edge, and clone makes it a picture of its own.
        const cv::Rect r(cv::Point(static_cast<int>(centres[k].x - grow * side), static_cast<int>(centres[k].y - grow * side)),
                         cv::Point(static_cast<int>(centres[k].x + grow * side), static_cast<int>(centres[k].y + grow * side)));
        return photo(r & cv::Rect(0, 0, photo.cols, photo.rows)).clone();
      };
      cv::Mat v[5];
      v[0] = around(2.0);
      cv::flip(v[0], v[1], 1);
      v[2] = around(1.1);
      // Adds 50 to each channel, and the next line multiplies by 0.6. convertTo stops at 0 and
      // 255, so bright parts turn white instead of wrapping round to dark.
      v[0].convertTo(v[3], -1, 1.0, 50);
      v[0].convertTo(v[4], -1, 0.6, 0);
      for (int j = 0; j < 5; ++j) {
        const std::string path = dir / (std::to_string(i) + "-" + std::to_string(k) + "-" + variants[j] + ".png");
        write_bytes(path, encode(v[j]));
        lines.push_back(file_job(path, path, dir / "t.jpg", 4));
        // Grows in step with `lines`: entry n names the face shown in picture n. Photo and face
        // index together form the name, as each photo counts its faces from 0.
        person_of.push_back(std::to_string(i) + "-" + std::to_string(k));
      }
    }
  }
  // At least eight faces with five pictures each, so that the comparison at the end has enough
  // strangers in it.
  ASSERT_GE(person_of.size(), 5u * 8);
  const auto r = ask(lines, with_models());
  // The replies are matched to person_of by position, so one missing reply would assign prints to
  // the wrong face.
  ASSERT_EQ(r.size(), person_of.size());
  // The face nearest the middle of each picture is the one it was cut around.
  std::vector<std::vector<float>> prints;
  for (const auto& reply : r) {
    ASSERT_FALSE(reply["faces"].empty()) << reply["id"];
    // Points into `reply`, which stays alive in `r` while the print is read.
    const json* best = nullptr;
    double gap = 1e9;
    for (const auto& f : reply["faces"]) {
      // Adds the horizontal and the vertical distance of the face's centre from 0.5, the middle. A
      // neighbour may be visible in a wide cut, and this leaves it out.
      const double d = std::abs(f["x"].get<double>() + f["w"].get<double>() / 2 - 0.5) +
                       std::abs(f["y"].get<double>() + f["h"].get<double>() / 2 - 0.5);
      if (d < gap) gap = d, best = &f;
    }
    ASSERT_TRUE(best->contains("emb")) << reply["id"];
    EXPECT_EQ((*best)["ek"], "rn");
    prints.push_back(unit_print(*best));
  }
  for (size_t a = 0; a < prints.size(); ++a) {
    // `same` drops to the least similar print of the same face, and `other` rises to the most
    // similar print of a different one. They start at 1 and -1, the ends of the cosine's range, so
    // the first comparison replaces them.
    double same = 1, other = -1;
    for (size_t b = 0; b < prints.size(); ++b) {
      if (a == b) continue;
      (person_of[a] == person_of[b] ? same : other) =
          person_of[a] == person_of[b] ? std::min(same, dot(prints[a], prints[b])) : std::max(other, dot(prints[a], prints[b]));
    }
    // Compares the worst match with the best mismatch for each picture. With `same` at 0.6 and
    // `other` at 0.4 it passes; no fixed threshold is involved.
    EXPECT_GT(same, other) << r[a]["id"];
  }
}
