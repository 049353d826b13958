"""Tiny stand-in ONNX models with the input and output shapes of the real ones.

subject.onnx     1x3x320x320 -> 1x1x320x320: bright pixels are the subject.
classifier.onnx  1x3x224x224 -> 1x4 logits over classifier.txt: the picture's
                 mean red, green and blue pick the label ("red", "green", "blue",
                 "dark").
face_recognizer.onnx  1x3x112x112 -> 1x128: a fixed linear map of the pooled
                 colours, so a face crop always gives the same print.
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


if __name__ == "__main__":
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    subject(os.path.join(out, "subject.onnx"))
    classifier(os.path.join(out, "classifier.onnx"), os.path.join(out, "classifier.txt"))
    recognizer(os.path.join(out, "face_recognizer.onnx"))
