"""Stand-in models for the picture analyser's pack, with the real models' input and output
names and shapes, and label rows for them.

    python3 standin.py OUT_DIR

- faces.onnx (as YuNet): input "input" [1,3,640,640]; outputs cls_/obj_/bbox_/kps_ of strides
  8, 16 and 32. One confident face: a 160-pixel box at the middle of the 640 canvas, with
  its five landmarks; every other anchor scores 0.
- who.onnx (as SFace): input "data" [1,3,112,112]; output "fc1" [1,128]: the 8 x 8 means of
  the aligned face through a fixed random matrix, so different faces give different prints.
- what.onnx (as CLIP's vision encoder): input "pixel_values" [1,3,224,224]; output
  "image_embeds" [1,512]: the mean of the blue, red and green planes in its first three values.
- clip-labels.json: the 133 labels, "sea" along blue, "sunset" along red, "tree" along green,
  the others on dimensions no picture reaches.
"""
import base64
import json
import math
import os
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

OUT = sys.argv[1]
os.makedirs(OUT, exist_ok=True)
OPSET = [helper.make_opsetid("", 13)]


def save(graph, name):
    model = helper.make_model(graph, opset_imports=OPSET, producer_name="snipora-standin")
    model.ir_version = 8
    onnx.checker.check_model(model)
    onnx.save(model, os.path.join(OUT, name))


def faces():
    nodes, outs, inits = [], [], []
    # zero = 0 * mean(input): the outputs depend on the input, as a real model's do
    nodes.append(helper.make_node("ReduceMean", ["input"], ["m"], keepdims=0))
    inits.append(numpy_helper.from_array(np.array(0, np.float32), "zero"))
    nodes.append(helper.make_node("Mul", ["m", "zero"], ["z"]))
    for stride in (8, 16, 32):
        n = (640 // stride) ** 2
        cols = 640 // stride
        cls = np.zeros((1, n, 1), np.float32)
        obj = np.zeros((1, n, 1), np.float32)
        bbox = np.zeros((1, n, 4), np.float32)
        kps = np.zeros((1, n, 10), np.float32)
        if stride == 32:
            row = col = 10
            k = row * cols + col
            cls[0, k, 0] = 0.95
            obj[0, k, 0] = 0.95
            # centre (336, 336), 160 pixels wide and high
            bbox[0, k] = [0.0, 0.0, math.log(5), math.log(5)]
            marks = [(306, 310), (366, 310), (336, 340), (311, 375), (361, 375)]
            for j, (x, y) in enumerate(marks):
                kps[0, k, 2 * j] = x / stride - col
                kps[0, k, 2 * j + 1] = y / stride - row
        for name, value in (("cls", cls), ("obj", obj), ("bbox", bbox), ("kps", kps)):
            c = f"{name}_{stride}_c"
            inits.append(numpy_helper.from_array(value, c))
            nodes.append(helper.make_node("Add", [c, "z"], [f"{name}_{stride}"]))
            outs.append(helper.make_tensor_value_info(f"{name}_{stride}", TensorProto.FLOAT, list(value.shape)))
    graph = helper.make_graph(nodes, "faces", [helper.make_tensor_value_info("input", TensorProto.FLOAT, [1, 3, 640, 640])], outs, inits)
    save(graph, "faces.onnx")


def pooled_matmul(name, inp, side, kernel, out, width, weights):
    nodes = [
        helper.make_node("AveragePool", [inp], ["p"], kernel_shape=[kernel, kernel], strides=[kernel, kernel]),
        helper.make_node("Flatten", ["p"], ["f"], axis=1),
        helper.make_node("MatMul", ["f", "w"], [out]),
    ]
    graph = helper.make_graph(
        nodes, name,
        [helper.make_tensor_value_info(inp, TensorProto.FLOAT, [1, 3, side, side])],
        [helper.make_tensor_value_info(out, TensorProto.FLOAT, [1, width])],
        [numpy_helper.from_array(weights.astype(np.float32), "w")],
    )
    return graph


def who():
    rng = np.random.default_rng(7)
    save(pooled_matmul("who", "data", 112, 14, "fc1", 128, rng.standard_normal((192, 128))), "who.onnx")


def what():
    w = np.zeros((192, 512), np.float32)
    w[128:192, 0] = 1 / 64  # blue plane
    w[0:64, 1] = 1 / 64  # red plane
    w[64:128, 2] = 1 / 64  # green plane
    save(pooled_matmul("what", "pixel_values", 224, 28, "image_embeds", 512, w), "what.onnx")


LABELS = (
    "dog cat beach sea ocean mountain snow cake food pizza flower sunset sky tree forest car bicycle boat airplane "
    "baby child party balloon christmas_tree wedding swimming_pool swimming city building church waterfall river "
    "lake garden bird horse football cricket selfie night fireworks desert temple animal zebra penguin owl eagle "
    "parrot elephant camel sunrise rain hill nature park playground museum mosque castle palace fort bridge island "
    "monkey lion tiger deer cow fish aquarium dance music concert school train bus ship cruise tent camping bonfire "
    "kite toy gift candle light diya rangoli saree dress ice ski surfing hiking running sport stadium rose "
    "sunflower lotus cactus snowman coffee tea restaurant painting art statue fountain street market shop airport "
    "hotel cave volcano glacier people person birthday_cake night_sky teddy_bear"
).split() + [
    "__a man talking to the camera", "__a woman talking to the camera", "__a person indoors", "__a portrait of a person",
    "__a screenshot", "__a document with text", "__a plain wall", "__a blurry photo", "__a photo of a room",
    "__a photo of an object",
]


def labels():
    assert len(LABELS) == 133, len(LABELS)
    rows = np.zeros((133, 512), np.int8)
    for i, word in enumerate(LABELS):
        rows[i, 3 + i] = 127
    rows[LABELS.index("sea")] = 0
    rows[LABELS.index("sea"), 0] = 127
    rows[LABELS.index("sunset")] = 0
    rows[LABELS.index("sunset"), 1] = 127
    rows[LABELS.index("tree")] = 0
    rows[LABELS.index("tree"), 2] = 127
    doc = {"v": 1, "model": "stand-in for the CLIP ViT-B/32 vision export", "dim": 512, "words": LABELS,
           "emb": base64.b64encode(rows.tobytes()).decode()}
    with open(os.path.join(OUT, "clip-labels.json"), "w") as f:
        json.dump(doc, f)


faces()
who()
what()
labels()
