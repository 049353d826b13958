#include "gallery/analysers.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>

#include <opencv2/dnn.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

namespace zq {

namespace {

bool is_file(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

std::shared_ptr<cv::CascadeClassifier> load_cascade(const std::string& path) {
  if (!is_file(path)) return nullptr;
  auto c = std::make_shared<cv::CascadeClassifier>();
  try {
    if (!c->load(path)) return nullptr;
  } catch (const cv::Exception&) {
    return nullptr;
  }
  return c;
}

cv::Mat grey_of(const cv::Mat& picture) {
  cv::Mat grey;
  cv::cvtColor(picture, grey, cv::COLOR_BGR2GRAY);
  cv::equalizeHist(grey, grey);
  return grey;
}

Box normalised(const cv::Rect2d& r, const cv::Mat& picture) {
  const cv::Rect2d cut = r & cv::Rect2d(0, 0, picture.cols, picture.rows);
  return {cut.x / picture.cols, cut.y / picture.rows, cut.width / picture.cols,
          cut.height / picture.rows};
}

struct Cascades {
  std::shared_ptr<cv::CascadeClassifier> face, eye, smile;
};

std::vector<cv::Rect> haar_faces(cv::CascadeClassifier& face, const cv::Mat& grey) {
  std::vector<cv::Rect> found;
  const int side = std::max(20, std::min(grey.cols, grey.rows) / 40);
  face.detectMultiScale(grey, found, 1.1, 5, 0, cv::Size(side, side));
  return found;
}

// Eye openness and smile of a face from the Haar cascades: open eyes are what
// the eye cascade finds (each found eye counts half); a found smile box stands
// for the outer lips.
void haar_face_scores(const Cascades& c, const cv::Mat& grey, const cv::Rect& face, FaceFound& f) {
  const cv::Rect whole(0, 0, grey.cols, grey.rows);
  if (c.eye) {
    const cv::Rect upper = cv::Rect(face.x, face.y, face.width, face.height * 6 / 10) & whole;
    std::vector<cv::Rect> eyes;
    if (upper.area() > 0)
      c.eye->detectMultiScale(grey(upper), eyes, 1.1, 3, 0,
                              cv::Size(std::max(8, face.width / 10), std::max(8, face.width / 10)));
    f.eyes = std::min<std::size_t>(eyes.size(), 2) / 2.0;
  }
  if (c.smile) {
    const cv::Rect lower = cv::Rect(face.x, face.y + face.height / 2, face.width, face.height / 2) & whole;
    std::vector<cv::Rect> smiles;
    if (lower.area() > 0)
      c.smile->detectMultiScale(grey(lower), smiles, 1.2, 20, 0,
                                cv::Size(std::max(10, face.width / 5), std::max(6, face.height / 10)));
    if (smiles.empty()) {
      f.smile = 0.0;
    } else {
      const cv::Rect s = *std::max_element(smiles.begin(), smiles.end(),
          [](const cv::Rect& a, const cv::Rect& b) { return a.width < b.width; });
      const double y = (lower.y - face.y + s.y + s.height / 2.0) / face.height;
      Landmarks lm;
      lm.outer_lips = std::vector<Point>{{static_cast<double>(s.x) / face.width, y},
                                         {static_cast<double>(s.x + s.width) / face.width, y}};
      f.landmarks = lm;
    }
  }
}

// YuNet rows: x, y, w, h, five landmark points (right eye, left eye, nose,
// right and left mouth corner), score.
std::vector<FaceFound> yunet_faces(cv::FaceDetectorYN& detector, const Cascades& c,
                                   const cv::Mat& picture, bool scores) {
  detector.setInputSize(picture.size());
  cv::Mat rows;
  detector.detect(picture, rows);
  std::vector<FaceFound> out;
  cv::Mat grey;
  if (scores && c.eye) grey = grey_of(picture);
  for (int i = 0; i < rows.rows; ++i) {
    const float* r = rows.ptr<float>(i);
    FaceFound f;
    const cv::Rect2d px(r[0], r[1], r[2], r[3]);
    f.box = normalised(px, picture);
    f.confidence = r[14];
    if (scores && px.width > 0 && px.height > 0) {
      Landmarks lm;
      lm.outer_lips = std::vector<Point>{{(r[10] - px.x) / px.width, (r[11] - px.y) / px.height},
                                         {(r[12] - px.x) / px.width, (r[13] - px.y) / px.height}};
      f.landmarks = lm;
      if (c.eye) {
        FaceFound haar;
        haar_face_scores({nullptr, c.eye, nullptr}, grey,
                         cv::Rect(px) & cv::Rect(0, 0, picture.cols, picture.rows), haar);
        f.eyes = haar.eyes;
      }
    }
    out.push_back(f);
  }
  return out;
}

std::vector<std::string> read_labels(const std::string& path) {
  std::vector<std::string> labels;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    labels.push_back(valid_utf8(line) ? line : "");
  }
  return labels;
}

cv::Mat imagenet_blob(const cv::Mat& picture, int side) {
  cv::Mat rgb;
  cv::resize(picture, rgb, cv::Size(side, side), 0, 0, cv::INTER_AREA);
  cv::cvtColor(rgb, rgb, cv::COLOR_BGR2RGB);
  rgb.convertTo(rgb, CV_32FC3, 1.0 / 255.0);
  cv::subtract(rgb, cv::Scalar(0.485, 0.456, 0.406), rgb);
  cv::multiply(rgb, cv::Scalar(1 / 0.229, 1 / 0.224, 1 / 0.225), rgb);
  return cv::dnn::blobFromImage(rgb);
}

}  // namespace

Analysers make_analysers(const std::string& model_dir, const std::string& cascade_dir) {
  Analysers a;
  Cascades c;
  c.face = load_cascade(cascade_dir + "/haarcascade_frontalface_default.xml");
  c.eye = load_cascade(cascade_dir + "/haarcascade_eye.xml");
  c.smile = load_cascade(cascade_dir + "/haarcascade_smile.xml");

  cv::Ptr<cv::FaceDetectorYN> yunet;
  const std::string detector_path = model_dir + "/face_detector.onnx";
  if (!model_dir.empty() && is_file(detector_path)) {
    try {
      yunet = cv::FaceDetectorYN::create(detector_path, "", cv::Size(320, 320), 0.3f, 0.3f, 5000);
    } catch (const cv::Exception&) {
      yunet.release();
    }
  }

  if (yunet) {
    a.frame_faces = [yunet, c](const cv::Mat& p) -> std::optional<std::vector<FaceFound>> {
      try {
        return yunet_faces(*yunet, c, p, false);
      } catch (const cv::Exception&) {
        return std::nullopt;
      }
    };
    a.landmark_faces = [yunet, c](const cv::Mat& p) -> std::optional<std::vector<FaceFound>> {
      try {
        return yunet_faces(*yunet, c, p, true);
      } catch (const cv::Exception&) {
        return std::nullopt;
      }
    };
    // The detector's own score stands for the capture quality.
    a.quality = [](const cv::Mat&, const std::vector<FaceFound>& faces) {
      std::vector<std::optional<double>> q;
      for (const auto& f : faces) q.push_back(std::clamp(f.confidence, 0.0, 1.0));
      return std::optional(q);
    };
  } else if (c.face) {
    a.frame_faces = [c](const cv::Mat& p) -> std::optional<std::vector<FaceFound>> {
      try {
        const cv::Mat grey = grey_of(p);
        std::vector<FaceFound> out;
        for (const auto& r : haar_faces(*c.face, grey)) out.push_back({normalised(r, p)});
        return out;
      } catch (const cv::Exception&) {
        return std::nullopt;
      }
    };
    a.landmark_faces = [c](const cv::Mat& p) -> std::optional<std::vector<FaceFound>> {
      try {
        const cv::Mat grey = grey_of(p);
        std::vector<FaceFound> out;
        for (const auto& r : haar_faces(*c.face, grey)) {
          FaceFound f{normalised(r, p)};
          haar_face_scores(c, grey, r, f);
          out.push_back(f);
        }
        return out;
      } catch (const cv::Exception&) {
        return std::nullopt;
      }
    };
  }

  const std::string recognizer_path = model_dir + "/face_recognizer.onnx";
  if (!model_dir.empty() && is_file(recognizer_path)) {
    try {
      cv::Ptr<cv::FaceRecognizerSF> sface = cv::FaceRecognizerSF::create(recognizer_path, "");
      a.feature_print = [sface](const cv::Mat& crop) -> std::optional<std::vector<float>> {
        try {
          cv::Mat input, feature;
          cv::resize(crop, input, cv::Size(112, 112), 0, 0, cv::INTER_LINEAR);
          sface->feature(input, feature);
          if (feature.empty() || feature.depth() != CV_32F) return std::nullopt;
          feature = feature.reshape(1, 1);
          return std::vector<float>(feature.begin<float>(), feature.end<float>());
        } catch (const cv::Exception&) {
          return std::nullopt;
        }
      };
      a.print_kind = "sf";
    } catch (const cv::Exception&) {
    }
  }

  const std::string classifier_path = model_dir + "/classifier.onnx";
  if (!model_dir.empty() && is_file(classifier_path)) {
    try {
      auto net = std::make_shared<cv::dnn::Net>(cv::dnn::readNetFromONNX(classifier_path));
      auto names = std::make_shared<std::vector<std::string>>(read_labels(model_dir + "/classifier.txt"));
      if (!net->empty())
        a.classify = [net, names](const cv::Mat& p) -> std::optional<Labels> {
          try {
            net->setInput(imagenet_blob(p, 224));
            cv::Mat out = net->forward().reshape(1, 1);
            if (out.empty() || out.depth() != CV_32F) return std::nullopt;
            std::vector<double> v(out.begin<float>(), out.end<float>());
            if (v.empty()) return std::nullopt;
            // Scores that are not already probabilities go through a softmax.
            const double sum = std::accumulate(v.begin(), v.end(), 0.0);
            const bool probabilities =
                std::all_of(v.begin(), v.end(), [](double x) { return x >= 0 && x <= 1; }) &&
                std::fabs(sum - 1.0) < 1e-3;
            if (!probabilities) {
              const double top = *std::max_element(v.begin(), v.end());
              double total = 0;
              for (double& x : v) total += (x = std::exp(x - top));
              for (double& x : v) x /= total;
            }
            std::vector<std::size_t> order(v.size());
            std::iota(order.begin(), order.end(), 0);
            std::stable_sort(order.begin(), order.end(),
                             [&](std::size_t i, std::size_t j) { return v[i] > v[j]; });
            Labels labels;
            for (std::size_t i : order) {
              std::string name = i < names->size() && !(*names)[i].empty() ? (*names)[i]
                                                                           : "class " + std::to_string(i);
              labels.emplace_back(name, v[i]);
            }
            return labels;
          } catch (const cv::Exception&) {
            return std::nullopt;
          }
        };
    } catch (const cv::Exception&) {
    }
  }
  return a;
}

}  // namespace zq
