"""The face print network of the face-api package as an ONNX graph.

The package ships only the weights (a TF.js weights manifest): the layers are
a ResNet-34-like net (as in dlib's face recognition example) and are written
out here. Input 1x3x150x150 RGB, already normalised: (pixel - mean) / 255 with
the mean below; output 1x128, compared by Euclidean distance.
Each "conv + bias, then scale * x + offset" pair is folded into one Conv.
"""
import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

INPUT_SIDE = 150
MEAN_RGB = (122.782, 117.001, 104.298)

_BLOCKS = [
    ("conv32_1", False), ("conv32_2", False), ("conv32_3", False),
    ("conv64_down", True), ("conv64_1", False), ("conv64_2", False), ("conv64_3", False),
    ("conv128_down", True), ("conv128_1", False), ("conv128_2", False),
    ("conv256_down", True), ("conv256_1", False), ("conv256_2", False),
    ("conv256_down_out", True),
]


class _Net:
    def __init__(self, weights):
        self.w, self.nodes, self.inits, self.n = weights, [], [], 0

    def name(self, hint):
        self.n += 1
        return f"{hint}_{self.n}"

    def const(self, array, hint):
        name = self.name(hint)
        self.inits.append(numpy_helper.from_array(np.ascontiguousarray(array, np.float32), name))
        return name

    def op(self, op_type, inputs, hint, **attrs):
        out = self.name(hint)
        self.nodes.append(helper.make_node(op_type, inputs, [out], **attrs))
        return out

    def conv(self, x, prefix, stride, pad):
        """Conv of `prefix`/conv with its bias and `prefix`/scale folded in."""
        f = self.w[f"{prefix}/conv/filters"]
        bias = self.w[f"{prefix}/conv/bias"]
        s = self.w[f"{prefix}/scale/weights"]
        o = self.w[f"{prefix}/scale/biases"]
        weight = f.transpose(3, 2, 0, 1) * s.reshape(-1, 1, 1, 1)
        k = f.shape[0]
        return self.op("Conv", [x, self.const(weight, prefix + "_w"), self.const(bias * s + o, prefix + "_b")],
                       prefix, kernel_shape=[k, k], strides=[stride, stride], pads=[pad] * 4)

    def block(self, x, prefix, down, size, channels):
        """A residual block; `size` and `channels` are those of x. Returns (y, size, channels)."""
        out_c = self.w[f"{prefix}/conv1/conv/filters"].shape[3]
        if not down:
            y = self.op("Relu", [self.conv(x, prefix + "/conv1", 1, 1)], prefix + "_r1")
            y = self.conv(y, prefix + "/conv2", 1, 1)
            return self.op("Relu", [self.op("Add", [y, x], prefix + "_sum")], prefix + "_out"), size, channels
        # Down: a strided 3x3 conv without padding beside a 2x2 average pool of
        # the input; a conv output one short of the pool's is padded with zeros
        # at the bottom and right, and the pool's missing channels are zeros.
        conv_size = (size - 3) // 2 + 1
        pool_size = size // 2
        y = self.op("Relu", [self.conv(x, prefix + "/conv1", 2, 0)], prefix + "_r1")
        y = self.conv(y, prefix + "/conv2", 1, 1)
        if conv_size != pool_size:
            grow = pool_size - conv_size
            y = self.op("Pad", [y, self.const_i64([0, 0, 0, 0, 0, 0, grow, grow], prefix + "_padxy")],
                        prefix + "_grow", mode="constant")
        pooled = self.op("AveragePool", [x], prefix + "_pool", kernel_shape=[2, 2], strides=[2, 2])
        if out_c != channels:
            pooled = self.op("Pad", [pooled, self.const_i64([0, 0, 0, 0, 0, out_c - channels, 0, 0],
                                                            prefix + "_padc")], prefix + "_widen", mode="constant")
        out = self.op("Relu", [self.op("Add", [pooled, y], prefix + "_sum")], prefix + "_out")
        return out, pool_size, out_c

    def const_i64(self, values, hint):
        name = self.name(hint)
        self.inits.append(numpy_helper.from_array(np.array(values, np.int64), name))
        return name


def build(weights):
    net = _Net(weights)
    x = net.op("Relu", [net.conv("input", "conv32_down", 2, 0)], "stem")
    size = (INPUT_SIDE - 7) // 2 + 1
    x = net.op("MaxPool", [x], "stem_pool", kernel_shape=[3, 3], strides=[2, 2])
    size = (size - 3) // 2 + 1
    channels = weights["conv32_down/conv/filters"].shape[3]
    for prefix, down in _BLOCKS:
        x, size, channels = net.block(x, prefix, down, size, channels)
    x = net.op("GlobalAveragePool", [x], "mean")
    x = net.op("Flatten", [x], "flat", axis=1)
    fc = weights["fc"]
    net.nodes.append(helper.make_node("Gemm", [x, net.const(fc.T, "fc_w"), net.const(np.zeros(fc.shape[1]), "fc_b")],
                                      ["print"], transB=1))
    graph = helper.make_graph(
        net.nodes, "face_print",
        [helper.make_tensor_value_info("input", TensorProto.FLOAT, [1, 3, INPUT_SIDE, INPUT_SIDE])],
        [helper.make_tensor_value_info("print", TensorProto.FLOAT, [1, fc.shape[1]])],
        net.inits)
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", 11)], producer_name="snipora-convert")
    model.ir_version = 7
    onnx.checker.check_model(model)
    return model
