// The analysis rules of zq-gallery with stub detectors.
#include <gtest/gtest.h>

#include <stdexcept>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include "common/protocol.h"
#include "gallery/job.h"
#include "gallery/blazeface.h"
#include "gallery/look.h"
#include "gallery/objects.h"
#include "gallery/prints.h"

using zq::json;

namespace {

// The box is in fractions of the picture's width and height, not pixels. Landmarks, key points and
// scores stay unset, so a test adds just what it checks, and the default confidence of 1.0 keeps a
// face clear of the confidence floor.
zq::FaceFound face(double x, double y, double w, double h, double confidence = 1.0) {
  zq::FaceFound f;
  f.box = {x, y, w, h};
  f.confidence = confidence;
  return f;
}

// Three points whose outer extent is exactly width by height, starting at (0.2, 0.3), so the
// height to width ratio of the eye is the one the caller chose.
std::vector<zq::Point> eye(double width, double height) {
  return {{0.2, 0.3}, {0.2 + width, 0.3 + height / 2}, {0.2 + width / 2, 0.3 + height}};
}

// Both detectors answer with the same list, whatever the picture. The lambda holds its own copy,
// so the caller may change its list afterwards. The other analysers are left unset, and look has
// to cope with that.
zq::Analysers stub_faces(std::vector<zq::FaceFound> faces) {
  zq::Analysers a;
  a.landmark_faces = [faces](const cv::Mat&) { return std::optional(faces); };
  a.frame_faces = a.landmark_faces;
  return a;
}

// cv::Mat takes rows first: this picture is 100 wide and 200 high. The pixel sizes expected
// further down depend on it.
const cv::Mat kPicture(200, 100, CV_8UC3, cv::Scalar(0, 0, 0));

}  // namespace

// The 0.4 face is dropped and the 0.6 one kept. The result follows the detector's order, not the
// confidence.
TEST(FrameFaces, ConfidenceOrderAndLimit) {
  auto a = stub_faces({face(0.1, 0.1, 0.2, 0.2, 0.9), face(0.4, 0.1, 0.2, 0.2, 0.4),
                       face(0.7, 0.1, 0.2, 0.2, 0.6)});
  EXPECT_EQ(*zq::frame_face_boxes(a, kPicture),
            json::parse(R"([{"x":0.1,"y":0.1,"w":0.2,"h":0.2},{"x":0.7,"y":0.1,"w":0.2,"h":0.2}])"));

  std::vector<zq::FaceFound> twenty;
  // Just face 3 is weak. The twelve kept are 0, 1, 2 and 4 to 12, which is why index 3 holds face
  // 4 and index 11 holds face 12. Cutting to twelve before filtering would leave eleven.
  for (int i = 0; i < 20; ++i) twenty.push_back(face(i / 20.0, 0, 0.05, 0.05, i == 3 ? 0.1 : 0.8));
  a = stub_faces(twenty);
  const json boxes = *zq::frame_face_boxes(a, kPicture);
  ASSERT_EQ(boxes.size(), 12u);
  EXPECT_DOUBLE_EQ(boxes[3]["x"].get<double>(), 4 / 20.0);  // the weak one is skipped, not counted
  EXPECT_DOUBLE_EQ(boxes[11]["x"].get<double>(), 12 / 20.0);

  // An empty optional means the detector failed and gives no result at all; an empty list means it
  // ran and found nobody, which gives an empty array.
  zq::Analysers failing;
  failing.frame_faces = [](const cv::Mat&) { return std::optional<std::vector<zq::FaceFound>>(); };
  EXPECT_FALSE(zq::frame_face_boxes(failing, kPicture).has_value());
  a = stub_faces({});
  EXPECT_EQ(*zq::frame_face_boxes(a, kPicture), json::array());
}

// The exception must not leave answer_gallery_line, because the sender waits for one reply per
// job. The second run sends the same job with a working detector, which shows that the picture
// decodes and the error came from the throw.
TEST(FrameFaces, ADetectorThatThrowsStillGetsTheFrameItsReply) {
  std::vector<uchar> png;
  ASSERT_TRUE(cv::imencode(".png", kPicture, png));
  const json job = {{"id", "f"}, {"b64", zq::base64_encode(png.data(), png.size())}};
  zq::Analysers a;
  a.frame_faces = [](const cv::Mat&) -> std::optional<std::vector<zq::FaceFound>> {
    throw std::runtime_error("detector broke");
  };
  EXPECT_EQ(zq::answer_gallery_line(a, job.dump()),
            json({{"id", "f"}, {"ok", false}, {"error", "unreadable picture"}}));
  a = stub_faces({});
  EXPECT_EQ(zq::answer_gallery_line(a, job.dump()), json({{"id", "f"}, {"ok", true}, {"faces", json::array()}}));
}

TEST(Look, WantBitsPickTheKeys) {
  auto a = stub_faces({face(0.1, 0.1, 0.3, 0.3)});
  a.classify = [](const cv::Mat&) { return std::optional(zq::Labels{{"cat", 0.8}}); };
  // Bit 2 asks for labels and bit 4 for faces; other bits are ignored. So 7 gives both, 1 gives
  // neither, and -2 gives both because a negative number in two's complement has its high bits set
  // and here lacks just the lowest one.
  struct Case { std::int64_t want; bool labels, faces; } cases[] = {
      {2, true, false}, {4, false, true}, {6, true, true}, {1, false, false}, {0, false, false},
      {7, true, true},  {-2, true, true}};
  for (const auto& c : cases) {
    json reply = json::object();
    zq::look(a, kPicture, c.want, reply);
    EXPECT_EQ(reply.contains("labels"), c.labels) << c.want;
    EXPECT_EQ(reply.contains("faces"), c.faces) << c.want;
  }
}

TEST(Look, Labels) {
  zq::Analysers a;
  zq::Labels many;
  // Scores fall from 0.876 in steps of 0.01, all well above the floor except l1 at 0.2. The twelve
  // kept are therefore l0 and l2 to l12, and 0.876 is reported as 0.88.
  for (int i = 0; i < 20; ++i) many.push_back({"l" + std::to_string(i), i == 1 ? 0.2 : 0.876 - i * 0.01});
  a.classify = [many](const cv::Mat&) { return std::optional(many); };
  json reply = json::object();
  zq::look(a, kPicture, 2, reply);
  ASSERT_EQ(reply["labels"].size(), 12u);
  EXPECT_EQ(reply["labels"][0], json::parse(R"(["l0",0.88])"));
  EXPECT_EQ(reply["labels"][1][0], "l2");
  EXPECT_EQ(reply["labels"][11][0], "l12");

  // With every label under the floor the key is still there, holding an empty array: the
  // classifier did run.
  a.classify = [](const cv::Mat&) { return std::optional(zq::Labels{{"weak", 0.24}}); };
  reply = json::object();
  zq::look(a, kPicture, 2, reply);
  EXPECT_EQ(reply["labels"], json::array());

  // A failed classifier leaves the key out. The 6 asks for faces as well, though this test sets no
  // face detector, so look must also return normally then.
  a.classify = [](const cv::Mat&) { return std::optional<zq::Labels>(); };
  reply = json::object();
  zq::look(a, kPicture, 6, reply);
  EXPECT_FALSE(reply.contains("labels"));
}

TEST(Look, FaceAreaAndLimit) {
  // The floor is on area as a share of the picture: 0.02 * 0.04 = 0.0008 is dropped, 0.04 * 0.03 =
  // 0.0012 is kept.
  auto a = stub_faces({face(0.1, 0.1, 0.02, 0.04), face(0.5, 0.5, 0.04, 0.03)});
  json reply = json::object();
  zq::look(a, kPicture, 4, reply);
  ASSERT_EQ(reply["faces"].size(), 1u);
  EXPECT_DOUBLE_EQ(reply["faces"][0]["x"].get<double>(), 0.5);

  std::vector<zq::FaceFound> twenty;
  // Each of these has an area of 0.0025, so it is the limit of twelve that shortens the list, not
  // the area rule.
  for (int i = 0; i < 20; ++i) twenty.push_back(face(i / 20.0, 0.1, 0.05, 0.05));
  a = stub_faces(twenty);
  reply = json::object();
  zq::look(a, kPicture, 4, reply);
  EXPECT_EQ(reply["faces"].size(), 12u);

  a.landmark_faces = [](const cv::Mat&) { return std::optional<std::vector<zq::FaceFound>>(); };
  reply = json::object();
  zq::look(a, kPicture, 4, reply);
  EXPECT_FALSE(reply.contains("faces"));
}

TEST(Look, EyeAndSmileScores) {
  // The cases fit a straight line clamped to 0 and 1: with 0.12 as zero and 0.28 as one, a ratio
  // of 0.2 gives 0.08 / 0.16 = 0.5.
  struct Case { double ratio; double eyes; } eye_cases[] = {{0.12, 0}, {0.2, 0.5}, {0.3, 1}, {0.05, 0}, {0.5, 1}};
  for (const auto& c : eye_cases) {
    zq::Landmarks lm;
    // The eyes differ in size but share one ratio, so the mean equals either score, and size alone
    // must not matter.
    lm.left_eye = eye(0.2, 0.2 * c.ratio);
    lm.right_eye = eye(0.1, 0.1 * c.ratio);
    EXPECT_DOUBLE_EQ(*zq::eyes_score(lm), c.eyes) << c.ratio;
  }
  zq::Landmarks one;
  one.left_eye = eye(0.2, 0.04);                   // ratio 0.2
  one.right_eye = std::vector<zq::Point>{{0.5, 0.5}};  // no width: left out of the mean
  EXPECT_DOUBLE_EQ(*zq::eyes_score(one), 0.5);
  EXPECT_FALSE(zq::eyes_score(zq::Landmarks{}).has_value());

  // The score depends on lip width alone: (0.44 - 0.36) / 0.16 = 0.5 and (0.4416 - 0.36) / 0.16 =
  // 0.51, clamped at both ends. The third lip point lies within the width in each case, so it does
  // not change it.
  struct Lips { double width; double smile; } lip_cases[] = {{0.44, 0.5}, {0.36, 0}, {0.2, 0}, {0.6, 1}, {0.4416, 0.51}};
  for (const auto& c : lip_cases) {
    zq::Landmarks lm;
    lm.outer_lips = std::vector<zq::Point>{{0.3, 0.7}, {0.3 + c.width, 0.72}, {0.4, 0.8}};
    EXPECT_DOUBLE_EQ(*zq::smile_score(lm), c.smile) << c.width;
  }
}

TEST(Look, FaceEntryFromLandmarksQualityAndPrint) {
  zq::FaceFound f = face(0.25, 0.25, 0.5, 0.5);
  zq::Landmarks lm;
  lm.left_eye = eye(0.2, 0.04);
  lm.outer_lips = std::vector<zq::Point>{{0.3, 0.7}, {0.74, 0.7}};
  f.landmarks = lm;
  zq::FaceFound plain = face(0.0, 0.0, 0.1, 0.1);  // crop cut to 12 px wide: no print
  // Without landmarks the scores come from these fields, and 1.7 is clamped to 1.0 in the reply.
  plain.eyes = 0.5;
  plain.smile = 1.7;
  auto a = stub_faces({f, plain});
  // The list is shorter than the faces. The second face must simply get no "q" instead of a read
  // past the end.
  a.quality = [](const cv::Mat&, const std::vector<zq::FaceFound>& faces) {
    EXPECT_EQ(faces.size(), 2u);
    return std::optional(std::vector<std::optional<double>>{0.456});  // none for the second
  };
  cv::Size seen;
  a.feature_print = [&](const cv::Mat&, const cv::Rect& crop, const zq::FaceFound&) {
    seen = crop.size();
    // The largest magnitude, 1, is scaled to 127: 0.5 becomes 63.5 and rounds to 64, -1 becomes
    // -127, which is byte 129, and 0.25 becomes 31.75 and rounds to 32.
    return std::optional(std::vector<float>{0.5f, -1.0f, 0.25f, 0.0f});
  };
  a.print_kind = "sf";
  json reply = json::object();
  zq::look(a, kPicture, 4, reply);
  ASSERT_EQ(reply["faces"].size(), 2u);
  const json& e = reply["faces"][0];
  EXPECT_DOUBLE_EQ(e["q"].get<double>(), 0.46);
  EXPECT_DOUBLE_EQ(e["eyes"].get<double>(), 0.5);
  EXPECT_DOUBLE_EQ(e["smile"].get<double>(), 0.5);
  EXPECT_EQ(e["ek"], "sf");
  // 64, -127, 32, 0 as signed bytes.
  EXPECT_EQ(e["emb"], zq::base64_encode(std::vector<std::uint8_t>{64, 129, 32, 0}.data(), 4));
  // The box is 50 x 100 pixels, so 10 and 20 are added on each side. A later call for the second
  // face would have overwritten this size.
  EXPECT_EQ(seen, cv::Size(70, 140));  // the box grown by a fifth on every side
  const json& p = reply["faces"][1];
  // Values that could not be had are left out of the entry, not written as null, and "ek" comes
  // just with "emb".
  EXPECT_FALSE(p.contains("q"));
  EXPECT_FALSE(p.contains("emb"));
  EXPECT_FALSE(p.contains("ek"));
  EXPECT_DOUBLE_EQ(p["eyes"].get<double>(), 0.5);
  EXPECT_DOUBLE_EQ(p["smile"].get<double>(), 1.0);
  EXPECT_DOUBLE_EQ(p["w"].get<double>(), 0.1);
}

TEST(FacePrint, CropRule) {
  // On a 1000 x 500 picture.
  struct Case { zq::Box box; std::optional<cv::Rect> crop; } cases[] = {
      {{0.4, 0.4, 0.1, 0.2}, cv::Rect(380, 180, 140, 140)},
      {{0.0, 0.4, 0.1, 0.2}, cv::Rect(0, 180, 120, 140)},    // cut at the left edge
      {{0.0, 0.4, 0.025, 0.2}, cv::Rect(0, 180, 30, 140)},   // cut to 30 px: kept
      {{0.995, 0.4, 0.1, 0.2}, cv::Rect(975, 180, 25, 140)}, // cut at the right edge
      {{0.01, 0.01, 0.015, 0.03}, std::nullopt},             // 21 px wide
      {{0.0, 0.0, 0.0, 0.0}, std::nullopt},
      {{0.3337, 0.1, 0.1, 0.2}, cv::Rect(313, 30, 141, 140)}, // widened to whole pixels
  };
  // The box is grown by a fifth on each side, cut to the picture, then widened to whole pixels.
  // For x = 0.3337 the edges 313.7 and 453.7 become 313 and 454, hence 141 wide. A width of 25
  // passes and 21 does not, and the size is judged after the cut.
  for (const auto& c : cases) {
    const auto got = zq::print_crop(1000, 500, c.box);
    EXPECT_EQ(got.has_value(), c.crop.has_value()) << c.box.x << " " << c.box.w;
    if (got && c.crop) EXPECT_EQ(*got, *c.crop) << c.box.x << " " << c.box.w;
  }
}

TEST(FacePrint, Quantise) {
  // Scaling divides by the largest magnitude, so a print of zeros, or an empty one, has no result.
  EXPECT_FALSE(zq::quantise_print({0, 0, 0}).has_value());
  EXPECT_FALSE(zq::quantise_print({}).has_value());
  // The largest magnitude is 2, so the factor is 63.5: 2 gives 127, -2 gives -127 or byte 129, 1
  // gives 63.5 and so 64, and 0.01 gives 0.635 and so 1.
  const auto p = zq::quantise_print({2.0f, -2.0f, 1.0f, 0.01f});
  const auto bytes = zq::base64_decode_strict(*p);
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(*bytes, (zq::Bytes{127, 129, 64, 1}));  // 63.5 rounds away from zero
}

namespace {

// Raw detector outputs with one face put at anchor `i`.
void put_face(zq::BlazeRaw& raw, int i, float logit, float dx, float dy, float w, float h) {
  // There is one logit per anchor, while the values lie in one flat array with kBlazeValues floats
  // per anchor.
  raw.logits[i] = logit;
  float* v = &raw.values[static_cast<size_t>(i) * zq::kBlazeValues];
  v[0] = dx, v[1] = dy, v[2] = w, v[3] = h;
  // Key point k is put at (dx + k, dy - k), so each point differs from the others and mixed-up
  // indices or axes would show.
  for (int k = 0; k < 6; ++k) v[4 + 2 * k] = dx + k, v[5 + 2 * k] = dy - k;
}

}  // namespace

TEST(BlazeFace, AnchorsScoresAndMerging) {
  // A logit of -10 is a score near zero, so anchors that put_face does not touch drop out under
  // the 0.5 floor.
  zq::BlazeRaw raw{std::vector<float>(zq::kBlazeAnchors, -10.0f),
                   std::vector<float>(zq::kBlazeAnchors * zq::kBlazeValues, 0.0f)};
  // Cell (row 3, column 5) of the 16 x 16 grid, its second anchor: centre
  // ((5.5) / 16, (3.5) / 16) shifted by (8, -4) pixels of 256.
  put_face(raw, (3 * 16 + 5) * 2 + 1, 2.0f, 8, -4, 32, 40);
  // The same face seen by the neighbouring anchor, weaker: merged into it.
  put_face(raw, (3 * 16 + 5) * 2, 0.0f, 10, -4, 32, 40);
  // Cell (row 7, column 7) of the 8 x 8 grid, its fifth anchor.
  put_face(raw, 512 + (7 * 8 + 7) * 6 + 4, 1.0f, 0, 0, 64, 64);
  // Under the score floor.
  put_face(raw, 100, -0.5f, 0, 0, 20, 20);
  // Four faces go in and two come out. Logit -0.5 scores about 0.38 and is dropped; logit 0 scores
  // exactly 0.5 and is kept, so the floor is inclusive; that one then merges into its stronger
  // neighbour.
  const auto faces = zq::merge_faces(zq::decode_blaze(raw, 0.5f));
  ASSERT_EQ(faces.size(), 2u);
  const double s0 = 1 / (1 + std::exp(-2.0)), s1 = 0.5;
  EXPECT_NEAR(faces[0].confidence, s0, 1e-6);
  // Merging averages positions weighted by score, here about 0.88 and 0.5, so the shifts of 8 and
  // 10 pixels give about 8.72. The confidence stays that of the stronger face.
  const double cx = 5.5 / 16 + (8 * s0 + 10 * s1) / (s0 + s1) / 256;
  EXPECT_NEAR(faces[0].box.x + faces[0].box.w / 2, cx, 1e-6);
  EXPECT_NEAR(faces[0].box.y + faces[0].box.h / 2, 3.5 / 16 - 4.0 / 256, 1e-6);
  EXPECT_NEAR(faces[0].box.w, 32.0 / 256, 1e-6);
  ASSERT_EQ(faces[0].keypoints.size(), 6u);
  EXPECT_NEAR(faces[0].keypoints[2].y, 3.5 / 16 + (-4.0 - 2) / 256, 1e-6);
  EXPECT_NEAR(faces[1].box.x, 7.5 / 8 - 32.0 / 256, 1e-6);
  EXPECT_NEAR(faces[1].confidence, 1 / (1 + std::exp(-1.0)), 1e-6);

  EXPECT_TRUE(zq::decode_blaze(zq::BlazeRaw{}, 0.5f).empty());  // short outputs
}

TEST(FacePrint, AlignmentFollowsTheKeyPoints) {
  // Points turned by 30 degrees, scaled by 2 and shifted map back exactly.
  std::vector<cv::Point2d> to, from;
  const double a = CV_PI / 6;
  for (const auto& p : zq::kAlignedPoints) {
    to.emplace_back(p[0], p[1]);
    // This is the inverse of the map that similarity must find: it places the aligned points in a
    // turned, doubled and shifted picture.
    from.emplace_back(2 * (std::cos(a) * p[0] - std::sin(a) * p[1]) + 40, 2 * (std::sin(a) * p[0] + std::cos(a) * p[1]) - 7);
  }
  const auto m = zq::similarity(from, to);
  ASSERT_TRUE(m.has_value());
  for (size_t i = 0; i < from.size(); ++i) {
    const cv::Vec3d p(from[i].x, from[i].y, 1);
    EXPECT_NEAR((*m * p)[0], to[i].x, 1e-9);
    EXPECT_NEAR((*m * p)[1], to[i].y, 1e-9);
  }
  // Two source points in the same place have no spread, so neither scale nor turn can be worked
  // out from them.
  EXPECT_FALSE(zq::similarity({{3, 3}, {3, 3}}, {{0, 0}, {1, 1}}).has_value());

  // A face with key points gets the aligned input; one without, its crop stretched.
  cv::Mat picture(200, 300, CV_8UC3, cv::Scalar(0, 0, 0));
  picture(cv::Rect(100, 50, 20, 20)).setTo(cv::Scalar(255, 255, 255));
  zq::FaceFound f;
  const cv::Mat stretched = zq::print_input(picture, cv::Rect(100, 50, 20, 20), f);
  EXPECT_EQ(stretched.size(), cv::Size(150, 150));
  EXPECT_GT(cv::mean(stretched)[0], 250);
  // Input point p comes from picture pixel (p / 5) + (100, 50), written as a fraction of 300 x
  // 200. The crop is the same as before, so any change in the result comes from the key points.
  for (const auto& p : zq::kAlignedPoints) f.keypoints.push_back({(p[0] / 5 + 100) / 300, (p[1] / 5 + 50) / 200});
  // Scaled up five times about the white block's corner: the block fills the
  // input's top-left 100 x 100 pixels, the black around it the rest.
  const cv::Mat aligned = zq::print_input(picture, cv::Rect(100, 50, 20, 20), f);
  EXPECT_EQ(aligned.size(), cv::Size(150, 150));
  // The block's edge falls at 100. Both areas stay 5 pixels away from it, so blending at the edge
  // cannot affect the means.
  EXPECT_GT(cv::mean(aligned(cv::Rect(0, 0, 95, 95)))[0], 250);
  EXPECT_LT(cv::mean(aligned(cv::Rect(105, 105, 45, 45)))[0], 5);
}

TEST(ObjectLabels, RankedByPeak) {
  // Five scores meet four names. The highest score, 0.9, has no name, so it must be dropped and
  // not read past the end of the names.
  const auto labels = zq::rank_labels({0.1f, 0.7f, 0.3f, 0.7f, 0.9f}, {"a", "b", "", "d"});
  ASSERT_EQ(labels.size(), 3u);  // the unnamed class and the one past the names are left out
  EXPECT_EQ(labels[0].first, "b");
  EXPECT_EQ(labels[1].first, "d");  // a tie keeps class order
  EXPECT_EQ(labels[2].first, "a");
  EXPECT_FLOAT_EQ(static_cast<float>(labels[0].second), 0.7f);
}
