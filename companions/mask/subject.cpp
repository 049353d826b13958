/*
 * Finds the foreground of a picture with a segmentation model if one was loaded, and otherwise by
 * cutting it out by colour. The colour path works on a reduced copy, starts from a box around a
 * detected person or the centre, and rejects results that are too small or too like their
 * surroundings. Masks come back at the working resolution, so the caller has to scale them.
 */
#include "mask/subject.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <opencv2/imgproc.hpp>

namespace zq {

namespace {

// Stand-in rule for "no subject" (all on the working copy of at most 256 px):
// - the grey picture's standard deviation is under 6 (flat, nothing stands out);
// - the cut-out covers under 1 % of the picture;
// - the cut-out's mean colour differs from the rest by under 12 (CIE Lab).
constexpr int kWorkSide = 256;
constexpr double kFlatDeviation = 6.0;
constexpr double kMinCover = 0.01;
constexpr double kMinColourGap = 12.0;

// Share of the picture that the model must mark as subject (probability 0.5).
constexpr double kMinModelCover = 0.005;

}  // namespace

SubjectFinder make_subject_finder(const std::string& model_path, const std::string& cascade_path) {
  SubjectFinder finder;
  std::error_code ec;
  // The error-code form reports an unreadable path as false instead of throwing. A file that fails
  // to load leaves its optional empty.
  if (!model_path.empty() && std::filesystem::is_regular_file(model_path, ec)) {
    try {
      cv::dnn::Net net = cv::dnn::readNetFromONNX(model_path);
      if (!net.empty()) finder.model = std::move(net);
    } catch (const cv::Exception&) {
    }
  }
  if (!cascade_path.empty() && std::filesystem::is_regular_file(cascade_path, ec)) {
    cv::CascadeClassifier cascade;
    try {
      if (cascade.load(cascade_path)) finder.faces = std::move(cascade);
    } catch (const cv::Exception&) {
    }
  }
  return finder;
}

std::optional<cv::Mat> model_subject(cv::dnn::Net& net, const cv::Mat& picture) {
  cv::Mat rgb;
  // Proportions are given up here, so the mask is stretched in the same way until the caller
  // scales it to the picture.
  cv::resize(picture, rgb, cv::Size(kSegmenterSide, kSegmenterSide), 0, 0, cv::INTER_AREA);
  cv::cvtColor(rgb, rgb, cv::COLOR_BGR2RGB);
  net.setInput(cv::dnn::blobFromImage(rgb, 1.0 / 255.0));
  cv::Mat out = net.forward();
  if (out.dims != 4 || out.size[0] != 1 || out.size[1] != 1 || out.size[2] <= 0 ||
      out.size[3] <= 0)
    return std::nullopt;
  // Only a view of the net's output, read as floats; the conversion below makes the copy.
  cv::Mat prob(out.size[2], out.size[3], CV_32F, out.ptr<float>());
  cv::Mat mask;
  prob.convertTo(mask, CV_8U, 255.0);
  // Probability 0.5 becomes 127.5 and rounds to 128, hence the threshold. For a 256 x 256 output,
  // 0.5 % means at least 328 marked pixels.
  const double cover = cv::countNonZero(mask >= 128) / static_cast<double>(mask.total());
  if (cover < kMinModelCover) return std::nullopt;
  return mask.clone();
}

std::optional<cv::Mat> standin_subject(const cv::Mat& picture, cv::CascadeClassifier* faces) {
  // 1024 x 512 gives 0.25 and a working copy of 256 x 128; smaller pictures are not enlarged.
  const double scale =
      std::min(1.0, kWorkSide / static_cast<double>(std::max(picture.cols, picture.rows)));
  cv::Mat work;
  if (scale < 1.0)
    cv::resize(picture, work, cv::Size(), scale, scale, cv::INTER_AREA);
  else
    work = picture;
  if (work.cols < 8 || work.rows < 8) return std::nullopt;

  cv::Mat grey;
  cv::cvtColor(work, grey, cv::COLOR_BGR2GRAY);
  cv::Scalar mean, deviation;
  cv::meanStdDev(work, mean, deviation);
  // The most varied of the three colour channels decides, so contrast in a single channel is
  // enough to go on.
  const double spread = std::max({deviation[0], deviation[1], deviation[2]});
  if (spread < kFlatDeviation) return std::nullopt;

  // Seed: a person's body below the largest face, else a centre box.
  const cv::Rect whole(0, 0, work.cols, work.rows);
  // grabCut learns the background from what lies outside the seed, so a margin of at least one
  // pixel must remain. At 256 wide it is 12 on each side.
  const int mx = std::max(1, work.cols / 20), my = std::max(1, work.rows / 20);
  cv::Rect seed(mx, my, work.cols - 2 * mx, work.rows - 2 * my);
  if (faces) {
    std::vector<cv::Rect> found;
    faces->detectMultiScale(grey, found, 1.1, 4, 0, cv::Size(20, 20));
    if (!found.empty()) {
      const cv::Rect f = *std::max_element(found.begin(), found.end(),
          [](const cv::Rect& a, const cv::Rect& b) { return a.area() < b.area(); });
      // Three face widths, centred on the face, from half a face height above it down to the
      // bottom edge. A 40 x 40 face at (100, 60) in a 256 x 192 copy gives x 60, y 40, width 120
      // and, once clipped, height 152.
      cv::Rect body(f.x - f.width, f.y - f.height / 2, f.width * 3, work.rows);
      body &= whole;
      // A box equal to the whole picture would leave no background to learn from, so the centre
      // box is kept.
      if (body.width > 2 && body.height > 2 && body != whole) seed = body;
    }
  }

  cv::Mat labels(work.size(), CV_8U, cv::Scalar(cv::GC_BGD));
  cv::Mat bg, fg;
  cv::grabCut(work, labels, seed, bg, fg, 4, cv::GC_INIT_WITH_RECT);
  cv::Mat mask = (labels == cv::GC_FGD) | (labels == cv::GC_PR_FGD);
  const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(3, 3));
  // Opening removes specks smaller than the 3 x 3 kernel before the cover is measured.
  cv::morphologyEx(mask, mask, cv::MORPH_OPEN, kernel);

  const int inside = cv::countNonZero(mask);
  const int total = static_cast<int>(mask.total());
  // A mask that covers everything has no rest to compare its colour with.
  if (inside < kMinCover * total || inside == total) return std::nullopt;

  cv::Mat lab;
  // Float input in 0..1 makes the conversion yield true Lab units, with lightness 0..100, which
  // the gap threshold relies on. Means of (50, 10, 10) and (50, 10, 20) are 10 apart and count as
  // no subject.
  work.convertTo(lab, CV_32FC3, 1.0 / 255.0);
  cv::cvtColor(lab, lab, cv::COLOR_BGR2Lab);
  const cv::Scalar a = cv::mean(lab, mask);
  const cv::Scalar b = cv::mean(lab, ~mask);
  const double gap = std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                               (a[2] - b[2]) * (a[2] - b[2]));
  if (gap < kMinColourGap) return std::nullopt;
  return mask;
}

std::optional<cv::Mat> find_subject(SubjectFinder& finder, const cv::Mat& picture) {
  if (finder.model) {
    try {
      // The model's answer is final even when it finds nothing; only an exception leads on to
      // standin_subject.
      return model_subject(*finder.model, picture);
    } catch (const cv::Exception&) {
      // A model that does not fit its contract leaves the stand-in to answer.
    }
  }
  try {
    return standin_subject(picture, finder.faces ? &*finder.faces : nullptr);
  } catch (const cv::Exception&) {
    return std::nullopt;
  }
}

}  // namespace zq
