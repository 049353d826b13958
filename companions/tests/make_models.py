"""Tiny stand-in ONNX models with the input and output shapes of the real ones.

subject.onnx     1x3x320x320 -> 1x1x320x320: bright pixels are the subject.
classifier.onnx  1x3x224x224 -> 1x4 logits over classifier.txt: the picture's
                 mean red, green and blue pick the label ("red", "green", "blue",
                 "dark").
face_recognizer.onnx  1x3x112x112 -> 1x128: a fixed linear map of the pooled
                 colours, so a face crop always gives the same print.
With --detector, face_detector.onnx instead: the objdetect face detector's
layout (outputs loc Nx14, conf Nx2, iou Nx1 over the priors of a 320x240
input) answering three fixed faces whatever the picture.
"""
import os
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper


def save(graph, path):
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", 11)])
    model.ir_version = 7
    onnx.checker.check_model(model)
    onnx.save(model, path)


def subject(path):
    w = numpy_helper.from_array(np.full((1, 3, 1, 1), 8.0 / 3.0, np.float32), "w")
    b = numpy_helper.from_array(np.array([-8.0], np.float32), "b")
    nodes = [
        helper.make_node("Conv", ["input", "w", "b"], ["z"], kernel_shape=[1, 1]),
        helper.make_node("Sigmoid", ["z"], ["output"]),
    ]
    graph = helper.make_graph(
        nodes, "subject",
        [helper.make_tensor_value_info("input", TensorProto.FLOAT, [1, 3, 320, 320])],
        [helper.make_tensor_value_info("output", TensorProto.FLOAT, [1, 1, 320, 320])],
        [w, b])
    save(graph, path)


def classifier(path, labels_path):
    # Inputs arrive normalised with the ImageNet mean and deviation.
    m = np.array([[4, -2, -2, -1], [-2, 4, -2, -1], [-2, -2, 4, -1]], np.float32)
    bias = np.array([0, 0, 0, -1.5], np.float32)
    nodes = [
        helper.make_node("GlobalAveragePool", ["data"], ["pooled"]),
        helper.make_node("Flatten", ["pooled"], ["flat"], axis=1),
        helper.make_node("Gemm", ["flat", "m", "bias"], ["logits"], transB=1),
    ]
    graph = helper.make_graph(
        nodes, "classifier",
        [helper.make_tensor_value_info("data", TensorProto.FLOAT, [1, 3, 224, 224])],
        [helper.make_tensor_value_info("logits", TensorProto.FLOAT, [1, 4])],
        [numpy_helper.from_array(m.T.copy(), "m"), numpy_helper.from_array(bias, "bias")])
    save(graph, path)
    with open(labels_path, "w") as f:
        f.write("red\ngreen\nblue\ndark\n")


def recognizer(path):
    rng = np.random.default_rng(7)
    m = rng.standard_normal((3, 128)).astype(np.float32)
    bias = rng.standard_normal(128).astype(np.float32) * 0.1
    nodes = [
        helper.make_node("GlobalAveragePool", ["data"], ["pooled"]),
        helper.make_node("Flatten", ["pooled"], ["flat"], axis=1),
        helper.make_node("Gemm", ["flat", "m", "bias"], ["fc1"], transB=1),
    ]
    graph = helper.make_graph(
        nodes, "recognizer",
        [helper.make_tensor_value_info("data", TensorProto.FLOAT, [1, 3, 112, 112])],
        [helper.make_tensor_value_info("fc1", TensorProto.FLOAT, [1, 128])],
        [numpy_helper.from_array(m.T.copy(), "m"), numpy_helper.from_array(bias, "bias")])
    save(graph, path)


# Detector faces: (prior row, prior column, class score, mouth corner offset).
DETECTOR_FACES = [(15, 10, 0.9, 3.11), (15, 20, 0.36, 3.11), (15, 30, 0.16, 3.11)]


def detector(path, width=320, height=240):
    f2 = ((width + 1) // 2 // 2, (height + 1) // 2 // 2)
    sizes = [(f2[0] // 2, f2[1] // 2)]
    for _ in range(3):
        sizes.append((sizes[-1][0] // 2, sizes[-1][1] // 2))
    mins = [[10, 16, 24], [32, 48], [64, 96], [128, 192, 256]]
    n = sum(fw * fh * len(m) for (fw, fh), m in zip(sizes, mins))
    loc = np.zeros((n, 14), np.float32)
    conf = np.zeros((n, 2), np.float32)
    conf[:, 0] = 1
    iou = np.ones((n, 1), np.float32)
    for row, col, score, mouth in DETECTOR_FACES:
        i = (row * sizes[0][0] + col) * 3 + 2  # first map, the 24-pixel prior
        conf[i] = [1 - score, score]
        loc[i, 2] = loc[i, 3] = np.log(2) / 0.2
        loc[i, 10], loc[i, 12] = -mouth, mouth
    nodes = [helper.make_node("GlobalAveragePool", ["input"], ["pool"]),
             helper.make_node("Flatten", ["pool"], ["flat"], axis=1)]
    inits = []
    # Each output is a constant carried by a Gemm over the input, so that the
    # importer keeps it in the graph.
    for name, arr in [("loc", loc), ("conf", conf), ("iou", iou)]:
        inits += [numpy_helper.from_array(np.zeros((arr.size, 3), np.float32), name + "_w"),
                  numpy_helper.from_array(arr.reshape(-1), name + "_b"),
                  numpy_helper.from_array(np.array(arr.shape, np.int64), name + "_s")]
        nodes += [helper.make_node("Gemm", ["flat", name + "_w", name + "_b"], [name + "_g"], transB=1),
                  helper.make_node("Reshape", [name + "_g", name + "_s"], [name])]
    graph = helper.make_graph(
        nodes, "detector",
        [helper.make_tensor_value_info("input", TensorProto.FLOAT, [1, 3, height, width])],
        [helper.make_tensor_value_info(k, TensorProto.FLOAT, [n, c]) for k, c in
         [("loc", 14), ("conf", 2), ("iou", 1)]],
        inits)
    save(graph, path)


if __name__ == "__main__":
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    if len(sys.argv) > 2 and sys.argv[2] == "--detector":
        detector(os.path.join(out, "face_detector.onnx"))
        recognizer(os.path.join(out, "face_recognizer.onnx"))
        sys.exit(0)
    subject(os.path.join(out, "subject.onnx"))
    classifier(os.path.join(out, "classifier.onnx"), os.path.join(out, "classifier.txt"))
    recognizer(os.path.join(out, "face_recognizer.onnx"))
