// zq-mask against its real binary: framing, sizes and the subject rule.
#include <gtest/gtest.h>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "child.h"
#include "common/protocol.h"
#include "fixtures.h"
#include "mask/mask_job.h"

using zq::json;
using namespace zqtest;

namespace {

// A person-sized orange blob in front of a leafy, blurred green background.
cv::Mat subject_scene(int w = 640, int h = 480) {
  // The fixed seed gives the same background on each run. At 640 x 480 the ellipse is centred at
  // (320, 264) with half axes 106 and 160; colours are in blue, green, red order.
  cv::Mat noise(h, w, CV_8UC3);
  cv::RNG rng(11);
  rng.fill(noise, cv::RNG::UNIFORM, cv::Scalar(40, 90, 30), cv::Scalar(90, 170, 80));
  cv::GaussianBlur(noise, noise, cv::Size(9, 9), 3);
  cv::ellipse(noise, cv::Point(w / 2, h / 2 + h / 20), cv::Size(w / 6, h / 3), 0, 0, 360,
              cv::Scalar(40, 110, 230), cv::FILLED, cv::LINE_AA);
  return noise;
}

// The same ellipse as in subject_scene, as a hard 0 or 255 mask without smoothed edges, so that it
// and its inverse can select pixels. Change the geometry in both functions together.
cv::Mat subject_region(int w = 640, int h = 480) {
  cv::Mat m(h, w, CV_8U, cv::Scalar(0));
  cv::ellipse(m, cv::Point(w / 2, h / 2 + h / 20), cv::Size(w / 6, h / 3), 0, 0, 360,
              cv::Scalar(255), cv::FILLED);
  return m;
}

// With no output it returns a null json, on which contains() is false, so the caller's check fails
// cleanly instead of parsing nothing.
json ask(const std::string& line, const std::vector<std::string>& env = {}) {
  auto out = run_lines(bin("zq-mask"), {line}, env);
  EXPECT_EQ(out.size(), 1u) << line.substr(0, 200);
  return out.empty() ? json() : json::parse(out[0]);
}

// The extra keys go in first, so id and b64 replace any of the same name.
std::string job(const std::string& id, const std::string& picture, const json& extra = json::object()) {
  json j = extra;
  j["id"] = id;
  j["b64"] = b64(picture);
  return j.dump();
}

cv::Mat alpha_of(const json& reply) {
  const auto bytes = zq::base64_decode_strict(reply["a"].get<std::string>());
  EXPECT_TRUE(bytes.has_value());
  const int w = reply["w"], h = reply["h"];
  EXPECT_EQ(bytes->size(), static_cast<size_t>(w) * h);
  // The inner Mat merely points into bytes, which is gone when the function returns; clone gives
  // the result its own pixels. The layout is one byte per pixel, row after row.
  return cv::Mat(h, w, CV_8U, const_cast<uint8_t*>(bytes->data())).clone();
}

// The tests that use this photo skip themselves when it is not installed.
const char* kPersonPhoto = "/usr/share/doc/opencv-doc/examples/data/messi5.jpg";

std::vector<std::string> with_models() { return {"ZQ_MODEL_DIR=" + model_dir()}; }
// A directory that does not exist makes the program work without the model, so these tests run on
// machines that lack it.
std::vector<std::string> without_models() { return {"ZQ_MODEL_DIR=/nonexistent"}; }

}  // namespace

TEST(MaskProtocol, LinesThatAreNotObjectsGetBadJobWithoutId) {
  int status = -1;
  const auto out = run_lines(bin("zq-mask"), {"", "[1,2]", "{broken", "\"text\"", "7"},
                             without_models(), &status);
  ASSERT_EQ(out.size(), 5u);
  // The text is compared as a whole, which fixes key order and spacing too. An empty line and
  // valid JSON that is no object count as bad jobs, and none of the five stops the program: it
  // still exits with 0.
  for (const auto& l : out) EXPECT_EQ(l, R"({"error":"bad job","ok":false})");
  EXPECT_EQ(status, 0);
}

TEST(MaskProtocol, IdAndPictureChecks) {
  const std::string png = encode(subject_scene());
  const std::string good = b64(png);
  std::string broken_line = good;
  // When the job is dumped, this newline is escaped inside the JSON string. The job stays one
  // line, and it is the base64 check that must refuse it.
  broken_line.insert(40, "\n");
  std::string blank = good;
  blank.insert(40, " ");
  struct Case {
    json job;
    std::string id;
    bool readable;
  } cases[] = {
      {{{"b64", good}}, "", true},                            // no id
      {{{"id", 5}, {"b64", good}}, "", true},                 // id not a string
      {{{"id", "n"}, {"b64", broken_line}}, "n", false},      // newline inside
      {{{"id", "b"}, {"b64", blank}}, "b", false},            // blank inside
      {{{"id", "x"}, {"b64", good.substr(0, good.size() - 1)}}, "x", false},  // bad length
      {{{"id", "y"}}, "y", false},                            // no picture
      {{{"id", "z"}, {"b64", 12}}, "z", false},               // picture not a text
      {{{"id", "t"}, {"b64", b64("plain text, not a picture")}}, "t", false},
  };
  std::vector<std::string> lines;
  for (const auto& c : cases) lines.push_back(c.job.dump());
  // All jobs go through one process, so a refused picture must not spoil the replies that follow.
  // A missing or non-string id becomes an empty one and the picture is still handled.
  const auto out = run_lines(bin("zq-mask"), lines, without_models());
  ASSERT_EQ(out.size(), std::size(cases));
  for (size_t i = 0; i < out.size(); ++i) {
    const json r = json::parse(out[i]);
    EXPECT_EQ(r["id"], cases[i].id) << i;
    if (cases[i].readable) {
      // Whether a subject was found does not matter here, just that the picture was read.
      EXPECT_EQ(r["ok"], true) << i;
      EXPECT_FALSE(r.contains("error")) << i;
    } else {
      EXPECT_EQ(r, json({{"id", cases[i].id}, {"ok", false}, {"error", "unreadable picture"}})) << i;
    }
  }
}

TEST(MaskProtocol, RepliesComeOnePerLineBeforeTheNextIsRead) {
  Child child(bin("zq-mask"), without_models());
  const std::string picture = encode(subject_scene(320, 240));
  for (int i = 0; i < 3; ++i) {
    // The next job is sent once the reply to this one is in. A program that held its output back,
    // or waited for more input, would leave line() without an answer. The carriage return before
    // the newline must be tolerated.
    child.send(job("j" + std::to_string(i), picture) + "\r\n");
    const auto reply = child.line(20000);
    ASSERT_TRUE(reply.has_value()) << "no reply to job " << i;
    EXPECT_EQ(reply->find(' '), std::string::npos);
    EXPECT_EQ(json::parse(*reply)["id"], "j" + std::to_string(i));
  }
  child.send("\n");
  EXPECT_EQ(*child.line(), R"({"error":"bad job","ok":false})");
  child.close_input();
  // Closing the input ends the program: no further line, exit status 0 and nothing on the error
  // stream.
  EXPECT_FALSE(child.line(5000).has_value());
  EXPECT_EQ(child.wait(), 0);
  EXPECT_EQ(child.err(), "");
}

TEST(MaskProtocol, EndOfInputWhileIdleExitsCleanly) {
  // No job is sent at all, so the end of input alone has to finish the program.
  Child child(bin("zq-mask"));
  child.close_input();
  EXPECT_FALSE(child.line(5000).has_value());
  EXPECT_EQ(child.wait(), 0);
}

TEST(MaskSize, Rule) {
  struct Case { int pw, ph; std::int64_t max; int w, h; } cases[] = {
      {4000, 3000, 320, 320, 240}, {1000, 1, 64, 64, 1},  {200, 100, 320, 200, 100},
      {640, 480, 16, 16, 12},      {640, 480, 5000, 640, 480}, {3, 1, 2, 2, 1},
      {1000, 10, 64, 64, 1},       {100, 100, 0, 1, 1},   {100, 50, -5, 1, 1},
      {999, 333, 100, 100, 33},    {1000, 3, 500, 500, 2},  // 1.5 rounds away from zero
  };
  // The longer side is brought down to max and the other follows in proportion, without enlarging
  // and with at least 1 for each side. So 1000 x 10 at 64 gives 0.64 and then 1, 200 x 100 at 320
  // stays as it is, and a max of 0 or -5 gives 1 x 1.
  for (const auto& c : cases) {
    const auto s = zq::mask_size(c.pw, c.ph, c.max);
    EXPECT_EQ(s.width, c.w) << c.pw << "x" << c.ph << " max " << c.max;
    EXPECT_EQ(s.height, c.h) << c.pw << "x" << c.ph << " max " << c.max;
  }
}

TEST(MaskSize, MaxValuesThroughTheProgram) {
  const std::string picture = encode(subject_scene());
  // A max that is not a whole number falls back to 320: 100.5, a text and true all give 320 x 240.
  // 64.0 counts as whole and gives 64 x 48.
  struct Case { json max; int w, h; } cases[] = {
      {nullptr, 320, 240}, {100.5, 320, 240}, {"64", 320, 240}, {true, 320, 240},
      {16, 16, 12},        {5000, 640, 480},  {64.0, 64, 48},
  };
  std::vector<std::string> lines;
  for (const auto& c : cases) {
    json j = {{"id", "m"}, {"b64", b64(picture)}};
    // The null case stands for a job without the key; null itself is not sent.
    if (!c.max.is_null()) j["max"] = c.max;
    lines.push_back(j.dump());
  }
  const auto out = run_lines(bin("zq-mask"), lines, without_models());
  ASSERT_EQ(out.size(), std::size(cases));
  for (size_t i = 0; i < out.size(); ++i) {
    const json r = json::parse(out[i]);
    ASSERT_TRUE(r.contains("a")) << out[i];
    EXPECT_EQ(r["w"], cases[i].w) << cases[i].max;
    EXPECT_EQ(r["h"], cases[i].h) << cases[i].max;
    // Called for its checks: the decoded alpha must hold exactly w * h bytes.
    alpha_of(r);
  }
}

TEST(MaskSize, PictureSizesWithTheSegmentationModel) {
  ZQ_NEED_MODELS();
  const cv::Mat person = cv::imread(kPersonPhoto);
  if (person.empty()) GTEST_SKIP() << kPersonPhoto << " missing (package opencv-doc)";
  struct Case { int pw, ph; int max; int w, h; } cases[] = {{4000, 3000, 320, 320, 240}, {548, 342, 1024, 548, 342}};
  std::vector<std::string> lines;
  for (const auto& c : cases) {
    cv::Mat big;
    // The first case stretches the photo to 4:3, so the mask must follow the size of the picture
    // sent. The second has a max above the picture's size and must not be enlarged.
    cv::resize(person, big, cv::Size(c.pw, c.ph));
    lines.push_back(job("s", encode(big, ".jpg"), {{"max", c.max}}));
  }
  const auto out = run_lines(bin("zq-mask"), lines, with_models());
  ASSERT_EQ(out.size(), std::size(cases));
  for (size_t i = 0; i < out.size(); ++i) {
    const json r = json::parse(out[i]);
    // A reply without a subject has no sizes, and reading a missing key from a const json is
    // undefined, so the test has to stop here.
    ASSERT_TRUE(r.contains("a")) << out[i].substr(0, 200);
    EXPECT_EQ(r["w"], cases[i].w);
    EXPECT_EQ(r["h"], cases[i].h);
  }
}

TEST(MaskSubject, ModelCoversThePersonAndNotTheBackground) {
  ZQ_NEED_MODELS();
  const std::string photo = read_bytes(kPersonPhoto);
  if (photo.empty()) GTEST_SKIP() << kPersonPhoto << " missing (package opencv-doc)";
  const cv::Mat dark(300, 400, CV_8UC3, cv::Scalar(10, 10, 10));
  const auto out = run_lines(bin("zq-mask"), {job("p", photo, {{"max", 1024}}), job("d", encode(dark))},
                             with_models());
  ASSERT_EQ(out.size(), 2u);
  const cv::Mat a = alpha_of(json::parse(out[0]));
  ASSERT_EQ(a.size(), cv::Size(548, 342));
  const cv::Mat on = a >= 128;
  // The share of a rectangle whose alpha is at least 128. The limits of 0.8 and 0.05 leave room
  // for soft or slightly misplaced edges.
  auto covered = [&](const cv::Rect& r) { return cv::countNonZero(on(r)) / static_cast<double>(r.area()); };
  // The player's shirt and shorts, set by hand on the picture.
  EXPECT_GE(covered(cv::Rect(190, 120, 100, 110)), 0.8);
  // The crowd above and beside him, and the grass under the ball's left.
  EXPECT_LE(covered(cv::Rect(0, 0, 548, 50)), 0.05);
  EXPECT_LE(covered(cv::Rect(0, 150, 120, 110)), 0.05);
  EXPECT_LE(covered(cv::Rect(0, 290, 200, 52)), 0.05);
  // A picture without a subject is still a success: "none" takes the place of the mask and its
  // sizes.
  EXPECT_EQ(json::parse(out[1]), json({{"id", "d"}, {"ok", true}, {"none", true}}));
}

TEST(MaskSubject, StandInCoversAClearSubjectAndNotAFlatPicture) {
  cv::Mat grey(480, 640, CV_8UC3, cv::Scalar(128, 128, 128));
  cv::Mat white(200, 300, CV_8UC3, cv::Scalar(255, 255, 255));
  const auto out = run_lines(
      bin("zq-mask"),
      {job("s", encode(subject_scene(), ".jpg")), job("g", encode(grey)), job("w", encode(white))},
      without_models());
  ASSERT_EQ(out.size(), 3u);
  const json r = json::parse(out[0]);
  ASSERT_TRUE(r.contains("a")) << out[0];
  const cv::Mat a = alpha_of(r);
  cv::Mat region;
  // The mask comes back at 320 x 240, so the region is shrunk to match. Nearest neighbour keeps
  // its values at 0 and 255, which the inversion below relies on.
  cv::resize(subject_region(), region, a.size(), 0, 0, cv::INTER_NEAREST);
  // Alpha may be soft, so means are compared: above 229.5 inside the ellipse and below 25.5
  // outside.
  EXPECT_GT(cv::mean(a, region)[0], 0.9 * 255) << "subject not covered";
  EXPECT_LT(cv::mean(a, ~region)[0], 0.1 * 255) << "background marked";
  EXPECT_EQ(json::parse(out[1]), json({{"id", "g"}, {"ok", true}, {"none", true}}));
  EXPECT_EQ(json::parse(out[2]), json({{"id", "w"}, {"ok", true}, {"none", true}}));
}

TEST(MaskSubject, HeicPicture) {
  TempDir dir;
  write_heic(dir / "s.heic", subject_scene());
  // The file's bytes are sent as they are, so the program itself has to decode HEIC, and the
  // result must meet the same limits as the JPEG scene.
  const json r = ask(job("h", read_bytes(dir / "s.heic")), without_models());
  ASSERT_TRUE(r.contains("a")) << r.dump();
  const cv::Mat a = alpha_of(r);
  cv::Mat region;
  cv::resize(subject_region(), region, a.size(), 0, 0, cv::INTER_NEAREST);
  EXPECT_GT(cv::mean(a, region)[0], 0.9 * 255);
  EXPECT_LT(cv::mean(a, ~region)[0], 0.1 * 255);
}

TEST(MaskSubject, OrientationFlagIsNotApplied) {
  // A wide picture tagged as rotated keeps its stored width and height.
  TempDir dir;
  const std::string path = dir / "tagged.jpg";
  write_bytes(path, encode(subject_scene(), ".jpg"));
  // Orientation 6 asks for a quarter turn. If the tag could not be written, the size checks would
  // pass without proving anything, so the test stops.
  ASSERT_EQ(sh("exiftool -q -overwrite_original -n -Orientation=6 " + path), 0);
  const json r = ask(job("o", read_bytes(path)), without_models());
  ASSERT_TRUE(r.contains("a")) << r.dump();
  // From 640 x 480 the default max gives 320 x 240; applying the tag would have given 240 x 320.
  EXPECT_EQ(r["w"], 320);
  EXPECT_EQ(r["h"], 240);
}
