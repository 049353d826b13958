"""Checks the converted models against TensorFlow's rules, run by OpenCV.

    python3 tools/models/check.py [model folder]

Each converted model, fed one picture, must give what reference.py computes
from the TF.js files with NHWC semantics. Exit 77 when the models or the
packages are not there (the test then counts as skipped).
"""
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import convert  # noqa: E402
import facenet  # noqa: E402
import reference  # noqa: E402
import tfjs  # noqa: E402

PICTURE = "/usr/share/doc/opencv-doc/examples/data/messi5.jpg"


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "built")
    try:
        import cv2
    except ImportError:
        print("python3-opencv is missing")
        return 77
    needed = [os.path.join(folder, f) for f in ("face_print.onnx", "subject_selfie.onnx", "objects.onnx")]
    if not all(os.path.isfile(p) for p in needed) or not os.path.isdir(convert.HUMAN_MODELS) \
            or not os.path.isfile(PICTURE):
        print("models, packages or the test picture missing: run scripts/setup")
        return 77
    picture = cv2.cvtColor(cv2.imread(PICTURE), cv2.COLOR_BGR2RGB).astype(np.float64)
    failed = 0

    def compare(name, onnx_path, nhwc, want, tolerance):
        nonlocal failed
        net = cv2.dnn.readNetFromONNX(onnx_path)
        net.setInput(np.ascontiguousarray(nhwc.transpose(0, 3, 1, 2), np.float32))
        got = net.forward()
        if want.ndim == 4:
            want = want.transpose(0, 3, 1, 2)
        diff = float(np.abs(got - want).max()) if got.shape == want.shape else float("inf")
        ok = diff <= tolerance
        failed += not ok
        print(f"{name}: largest difference {diff:.2e} ({'ok' if ok else 'over ' + str(tolerance)})")

    weights = tfjs.load_weights_manifest(
        os.path.join(convert.FACE_API, "model", "face_recognition_model-weights_manifest.json"))
    face = cv2.resize(picture[20:180, 180:340], (facenet.INPUT_SIDE, facenet.INPUT_SIDE))
    x = ((face - np.array(facenet.MEAN_RGB)) / 255.0)[None]
    compare("face print", needed[0], x, reference.face_print(weights, x), 1e-4)

    models = os.path.join(convert.HUMAN_MODELS, "models")
    nodes, weights, _ = tfjs.load_graph_model(os.path.join(models, "selfie.json"))
    x = (cv2.resize(picture, (256, 256)) / 255.0)[None]
    compare("subject mask", needed[1], x, reference.run(nodes, weights, {"input_1": x}, "activation_10"), 1e-3)

    nodes, weights, _ = tfjs.load_graph_model(os.path.join(models, "centernet.json"))
    # The graph's own upsampling sizes are those of its 512-pixel input.
    x = cv2.resize(picture, (512, 512))[None]
    compare("object heat map", needed[2], x,
            reference.run(nodes, weights, {"tower_0/images": x}, "tower_0/keypoints"), 1e-4)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
