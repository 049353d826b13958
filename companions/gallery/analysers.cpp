/*
 * Loads the models found on disk and wraps them as the callables of an Analysers value. Faces come
 * from the BlazeFace network when it loads, otherwise from the Haar frontal-face cascade if there
 * is one; face prints and object labels are set up independently of that choice. A model that
 * cannot be loaded leaves its callable unassigned instead of stopping the start. The callables
 * hold networks and cascades through shared pointers, so these outlive make_analysers, and copies
 * of a callable work on the same instance. An OpenCV exception while a model runs becomes an empty
 * optional.
 */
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

#include "gallery/blazeface.h"
#include "gallery/objects.h"
#include "gallery/prints.h"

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
  // Cuts the box to the picture before dividing, so the fractions stay within 0 to 1. In a picture
  // 400 wide, x = 350 with width 100 is cut to 50 and gives 0.875 and 0.125.
  const cv::Rect2d cut = r & cv::Rect2d(0, 0, picture.cols, picture.rows);
  return {cut.x / picture.cols, cut.y / picture.rows, cut.width / picture.cols,
          cut.height / picture.rows};
}

struct Cascades {
  std::shared_ptr<cv::CascadeClassifier> face, eye, smile;
};

std::vector<cv::Rect> haar_faces(cv::CascadeClassifier& face, const cv::Mat& grey) {
  std::vector<cv::Rect> found;
  // The smallest face searched for grows with the picture: 4000x3000 gives 75 pixels, while
  // 640x480 would give 12 and is raised to 20.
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
    // Gives 0, 0.5 or 1; finds beyond two are ignored. Without an eye cascade f.eyes keeps its
    // earlier value.
    f.eyes = std::min<std::size_t>(eyes.size(), 2) / 2.0;
  }
  if (c.smile) {
    const cv::Rect lower = cv::Rect(face.x, face.y + face.height / 2, face.width, face.height / 2) & whole;
    std::vector<cv::Rect> smiles;
    if (lower.area() > 0)
      c.smile->detectMultiScale(grey(lower), smiles, 1.2, 20, 0,
                                cv::Size(std::max(10, face.width / 5), std::max(6, face.height / 10)));
    // No smile box means a score of 0. When there is one, f.smile is left alone and the two ends
    // of the widest box are stored as outer lips.
    if (smiles.empty()) {
      f.smile = 0.0;
    } else {
      const cv::Rect s = *std::max_element(smiles.begin(), smiles.end(),
          [](const cv::Rect& a, const cv::Rect& b) { return a.width < b.width; });
      // s.y counts from the top of lower, so the distance from the face's top is added back. For a
      // face at y = 100 with height 200, lower starts at 200, and a box at s.y = 40 with height 20
      // gives (100 + 40 + 10) / 200 = 0.75.
      const double y = (lower.y - face.y + s.y + s.height / 2.0) / face.height;
      Landmarks lm;
      lm.outer_lips = std::vector<Point>{{static_cast<double>(s.x) / face.width, y},
                                         {static_cast<double>(s.x + s.width) / face.width, y}};
      f.landmarks = lm;
    }
  }
}

std::vector<std::string> read_labels(const std::string& path) {
  std::vector<std::string> labels;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A line that is not valid UTF-8 becomes an empty label instead of being dropped, so the
    // labels after it keep their positions.
    labels.push_back(valid_utf8(line) ? line : "");
  }
  return labels;
}

std::optional<cv::dnn::Net> load_net(const std::string& path) {
  if (!is_file(path)) return std::nullopt;
  try {
    cv::dnn::Net net = cv::dnn::readNetFromONNX(path);
    if (!net.empty()) return net;
  } catch (const cv::Exception&) {
  }
  return std::nullopt;
}

// BlazeFace boxes and key points; eye and smile scores from the cascades.
std::vector<FaceFound> blaze_with_scores(cv::dnn::Net& net, const Cascades& c, const cv::Mat& picture,
                                         bool scores) {
  std::vector<FaceFound> faces = blaze_faces(net, picture, scores);
  // Leaves before the grey picture is made when no score is wanted or none could be computed.
  if (!scores || faces.empty() || (!c.eye && !c.smile)) return faces;
  const cv::Mat grey = grey_of(picture);
  const cv::Rect whole(0, 0, picture.cols, picture.rows);
  for (auto& f : faces) {
    // Turns the fractions back into pixels and cuts them to the picture, since haar_face_scores
    // expects a face inside it. Boxes of two pixels or less on a side are passed over.
    const cv::Rect px = cv::Rect(cv::Rect2d(f.box.x * picture.cols, f.box.y * picture.rows,
                                            f.box.w * picture.cols, f.box.h * picture.rows)) & whole;
    if (px.width > 2 && px.height > 2) haar_face_scores(c, grey, px, f);
  }
  return faces;
}

template <typename F>
auto guarded(F f) {
  // Keeps "no faces", an empty list, apart from "the detector failed", an empty optional. f is
  // copied into the returned callable, so whatever it captures by value lives as long as that
  // callable.
  return [f](const cv::Mat& p) -> std::optional<std::vector<FaceFound>> {
    try {
      return f(p);
    } catch (const cv::Exception&) {
      return std::nullopt;
    }
  };
}

}  // namespace

Analysers make_analysers(const std::string& model_dir, const std::string& cascade_dir) {
  Analysers a;
  Cascades c;
  c.face = load_cascade(cascade_dir + "/haarcascade_frontalface_default.xml");
  c.eye = load_cascade(cascade_dir + "/haarcascade_eye.xml");
  c.smile = load_cascade(cascade_dir + "/haarcascade_smile.xml");

  // With an empty model_dir the path would point into the root folder, so a network found there is
  // not used.
  if (auto blaze = load_net(model_dir + "/" + kFaceDetectorFile); blaze && !model_dir.empty()) {
    auto net = std::make_shared<cv::dnn::Net>(std::move(*blaze));
    a.frame_faces = guarded([net, c](const cv::Mat& p) { return blaze_with_scores(*net, c, p, false); });
    a.landmark_faces = guarded([net, c](const cv::Mat& p) { return blaze_with_scores(*net, c, p, true); });
    // The detector's own score stands for the capture quality.
    a.quality = [](const cv::Mat&, const std::vector<FaceFound>& faces) {
      std::vector<std::optional<double>> q;
      // One entry per face, in the order of faces.
      for (const auto& f : faces) q.push_back(std::clamp(f.confidence, 0.0, 1.0));
      return std::optional(q);
    };
  } else if (c.face) {
    // Capturing c copies its shared pointers, which keeps the cascades alive after make_analysers
    // returns.
    a.frame_faces = guarded([c](const cv::Mat& p) {
      const cv::Mat grey = grey_of(p);
      std::vector<FaceFound> out;
      for (const auto& r : haar_faces(*c.face, grey)) out.push_back({normalised(r, p)});
      return out;
    });
    a.landmark_faces = guarded([c](const cv::Mat& p) {
      const cv::Mat grey = grey_of(p);
      std::vector<FaceFound> out;
      for (const auto& r : haar_faces(*c.face, grey)) {
        FaceFound f{normalised(r, p)};
        haar_face_scores(c, grey, r, f);
        out.push_back(f);
      }
      return out;
    });
  }

  if (auto printer = load_net(model_dir + "/" + kFacePrintFile); printer && !model_dir.empty()) {
    auto net = std::make_shared<cv::dnn::Net>(std::move(*printer));
    a.feature_print = [net](const cv::Mat& picture, const cv::Rect& crop,
                            const FaceFound& face) -> std::optional<std::vector<float>> {
      try {
        return face_print_of(*net, print_input(picture, crop, face));
      } catch (const cv::Exception&) {
        return std::nullopt;
      }
    };
    // Set only together with feature_print, so a kind is not announced when no prints can be made.
    a.print_kind = kPrintKind;
  }

  const std::string objects_path = model_dir + "/" + kObjectsFile;
  if (!model_dir.empty() && is_file(objects_path)) {
    auto nets = std::make_shared<ObjectNets>();
    // The same file is loaded once for each entry of kObjectSides, giving separate networks. If
    // any load fails, the count below falls short and classify is left unassigned.
    for (std::size_t i = 0; i < std::size(kObjectSides); ++i)
      if (auto net = load_net(objects_path)) nets->nets.push_back(std::move(*net));
    nets->names = read_labels(model_dir + "/" + kObjectNamesFile);
    if (nets->nets.size() == std::size(kObjectSides))
      a.classify = [nets](const cv::Mat& p) -> std::optional<Labels> {
        try {
          Labels labels = object_labels(*nets, p);
          // An empty set of labels is reported as nothing, the same answer as after an OpenCV
          // exception.
          if (labels.empty()) return std::nullopt;
          return labels;
        } catch (const cv::Exception&) {
          return std::nullopt;
        }
      };
  }
  return a;
}

}  // namespace zq
