"""Turns a TF.js graph model (NHWC TensorFlow ops) into an ONNX graph (NCHW).

Only the ops that the shipped picture models use are handled; anything else
stops the conversion with its name. Every shape is static, so paddings and
resize scales are worked out here, and operations on constants are folded.
OpenCV's ONNX importer (4.6) is the consumer: ReLU6 is written as
relu(x) - relu(x - 6), since it refuses Clip with tensor bounds.
"""
import base64

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

OPSET = 11
# NHWC axis -> NCHW axis
_AXIS = {0: 0, 1: 2, 2: 3, 3: 1, -1: 1, -2: 3, -3: 2, -4: 0}


class ConvertError(Exception):
    pass


def _attr(node, key, default=None):
    a = node.get("attr", {}).get(key)
    if a is None:
        return default
    if "s" in a:
        return base64.b64decode(a["s"]).decode()
    if "i" in a:
        return int(a["i"])
    if "f" in a:
        return float(a["f"])
    if "b" in a:
        return bool(a["b"])
    if "list" in a:
        lst = a["list"]
        if "i" in lst:
            return [int(v) for v in lst["i"]]
        if "s" in lst:
            return [base64.b64decode(v).decode() for v in lst["s"]]
        return []
    return default


class _Tensor:
    """A value computed by the ONNX graph: its ONNX name and its NHWC shape."""

    def __init__(self, name, shape):
        self.name, self.shape = name, list(shape)


class _Builder:
    def __init__(self):
        self.nodes, self.inits, self.count = [], [], 0

    def fresh(self, hint):
        self.count += 1
        return f"{hint.replace('/', '_').replace(':', '_')}_{self.count}"

    def const(self, array, hint="c"):
        name = self.fresh(hint)
        self.inits.append(numpy_helper.from_array(np.ascontiguousarray(array), name))
        return name

    def op(self, op_type, inputs, hint, **attrs):
        out = self.fresh(hint)
        self.nodes.append(helper.make_node(op_type, inputs, [out], **attrs))
        return out


def _same_pads(size, kernel, stride, dilation):
    out = -(-size // stride)
    total = max((out - 1) * stride + (kernel - 1) * dilation + 1 - size, 0)
    return total // 2, total - total // 2, out


def _nchw_const(array, rank):
    """A constant in NCHW broadcast form for an elementwise op on a 4-D tensor."""
    a = np.asarray(array, np.float32)
    if a.size == 1:
        return a.reshape([1])
    if rank != 4:
        return a
    if a.ndim == 1:
        return a.reshape(1, -1, 1, 1)
    while a.ndim < 4:
        a = a[np.newaxis]
    return a.transpose(0, 3, 1, 2)


def convert(nodes, weights, inputs, outputs, name):
    """ONNX model of the graph from `inputs` ({TF name: ONNX name}) to `outputs`
    ({TF name: ONNX name}); the ONNX tensors are NCHW."""
    by_name = {n["name"]: n for n in nodes}
    b = _Builder()
    values = {}
    graph_inputs = []

    def resolve(ref):
        ref = ref.lstrip("^")
        base, _, index = ref.partition(":")
        if index not in ("", "0"):
            raise ConvertError(f"{ref}: only first outputs are read here")
        if base not in values:
            visit(base)
        return values[base]

    def visit(tf_name):
        stack = [tf_name]
        while stack:
            top = stack[-1]
            if top in values:
                stack.pop()
                continue
            node = by_name.get(top)
            if node is None:
                raise ConvertError(f"graph has no node {top}")
            pending = [r.lstrip("^").partition(":")[0] for r in node.get("input", [])
                       if not r.startswith("^")]
            pending = [p for p in pending if p not in values]
            if pending:
                stack.extend(pending)
                continue
            values[top] = _node(node)
            stack.pop()

    def tensor_of(v, hint):
        if isinstance(v, _Tensor):
            return v
        raise ConvertError(f"{hint}: a constant where a tensor is wanted")

    def relu6(x, hint):
        low = b.op("Relu", [x], hint + "_lo")
        shifted = b.op("Add", [x, b.const(np.array([-6], np.float32))], hint + "_sh")
        high = b.op("Relu", [shifted], hint + "_hi")
        return b.op("Sub", [low, high], hint)

    def activation(x, kind, hint):
        if kind == "Relu":
            return b.op("Relu", [x], hint)
        if kind == "Relu6":
            return relu6(x, hint)
        if kind == "Sigmoid":
            return b.op("Sigmoid", [x], hint)
        raise ConvertError(f"{hint}: fused activation {kind} is not handled")

    def conv(node, depthwise):
        args = [resolve(r) for r in node["input"] if not r.startswith("^")]
        x = tensor_of(args[0], node["name"])
        w = args[1]
        if isinstance(w, _Tensor):
            raise ConvertError(f"{node['name']}: weights must be constant")
        if _attr(node, "data_format", "NHWC") != "NHWC":
            raise ConvertError(f"{node['name']}: only NHWC is handled")
        strides = _attr(node, "strides", [1, 1, 1, 1])
        dil = _attr(node, "dilations", [1, 1, 1, 1])
        kh, kw = w.shape[0], w.shape[1]
        n, h, wd, c = x.shape
        padding = _attr(node, "padding")
        if padding == "SAME":
            t, bt, oh = _same_pads(h, kh, strides[1], dil[1])
            l, r, ow = _same_pads(wd, kw, strides[2], dil[2])
        elif padding == "VALID":
            t = bt = l = r = 0
            oh = (h - (kh - 1) * dil[1] - 1) // strides[1] + 1
            ow = (wd - (kw - 1) * dil[2] - 1) // strides[2] + 1
        else:
            raise ConvertError(f"{node['name']}: padding {padding} is not handled")
        if depthwise:
            mult = w.shape[3]
            weight = w.transpose(2, 3, 0, 1).reshape(c * mult, 1, kh, kw)
            group, out_c = c, c * mult
        else:
            weight = w.transpose(3, 2, 0, 1)
            group, out_c = 1, w.shape[3]
        ins = [x.name, b.const(weight.astype(np.float32), node["name"] + "_w")]
        fused = _attr(node, "fused_ops", []) or []
        acts = []
        for i, f in enumerate(fused):
            if f == "BiasAdd":
                if i != 0 or _attr(node, "num_args", 0) != 1:
                    raise ConvertError(f"{node['name']}: fused {fused} is not handled")
                ins.append(b.const(np.asarray(args[2], np.float32).reshape(-1), node["name"] + "_b"))
            else:
                acts.append(f)
        if fused and fused[0] != "BiasAdd":
            raise ConvertError(f"{node['name']}: fused {fused} is not handled")
        out = b.op("Conv", ins, node["name"], kernel_shape=[kh, kw], strides=strides[1:3],
                   dilations=dil[1:3], pads=[t, l, bt, r], group=group)
        for a in acts:
            out = activation(out, a, node["name"] + "_" + a)
        return _Tensor(out, [n, oh, ow, out_c])

    def deconv(node):
        sizes, w, x = [resolve(r) for r in node["input"]]
        x = tensor_of(x, node["name"])
        if isinstance(sizes, _Tensor) or isinstance(w, _Tensor):
            raise ConvertError(f"{node['name']}: sizes and weights must be constant")
        strides = _attr(node, "strides", [1, 1, 1, 1])
        kh, kw, out_c, in_c = w.shape
        on, oh, ow, oc = [int(v) for v in sizes]
        pads, extra = [], []
        for size, out, k, s in ((x.shape[1], oh, kh, strides[1]), (x.shape[2], ow, kw, strides[2])):
            total = (size - 1) * s + k - out
            if _attr(node, "padding") == "VALID" and total != 0:
                raise ConvertError(f"{node['name']}: VALID with a cropped output")
            pads.append((max(total, 0) // 2, max(total, 0) - max(total, 0) // 2))
            extra.append(max(-total, 0))
        weight = w.transpose(3, 2, 0, 1).astype(np.float32)
        out = b.op("ConvTranspose", [x.name, b.const(weight, node["name"] + "_w")], node["name"],
                   kernel_shape=[kh, kw], strides=strides[1:3],
                   pads=[pads[0][0], pads[1][0], pads[0][1], pads[1][1]],
                   output_padding=extra)
        return _Tensor(out, [on, oh, ow, oc])

    def elementwise(node, op_type, fold):
        args = [resolve(r) for r in node["input"] if not r.startswith("^")]
        if all(not isinstance(a, _Tensor) for a in args):
            out = args[0]
            for a in args[1:]:
                out = fold(out, a)
            return out
        tensors = [a for a in args if isinstance(a, _Tensor)]
        rank = len(tensors[0].shape)
        shape = list(np.broadcast_shapes(*[tuple(t.shape) for t in tensors]))
        names = [a.name if isinstance(a, _Tensor) else b.const(_nchw_const(a, rank), node["name"] + "_k")
                 for a in args]
        out = names[0]
        for i, other in enumerate(names[1:]):
            out = b.op(op_type, [out, other], node["name"] if i == len(names) - 2 else node["name"] + "_p")
        return _Tensor(out, shape)

    def pool(node, op_type):
        x = tensor_of(resolve(node["input"][0]), node["name"])
        k = _attr(node, "ksize")
        s = _attr(node, "strides")
        n, h, w, c = x.shape
        if op_type == "AveragePool" and k[1] == h and k[2] == w and _attr(node, "padding") == "VALID":
            return _Tensor(b.op("GlobalAveragePool", [x.name], node["name"]), [n, 1, 1, c])
        if _attr(node, "padding") == "SAME":
            if op_type == "AveragePool":
                raise ConvertError(f"{node['name']}: SAME average pooling is not handled")
            t, bt, oh = _same_pads(h, k[1], s[1], 1)
            l, r, ow = _same_pads(w, k[2], s[2], 1)
        else:
            t = bt = l = r = 0
            oh, ow = (h - k[1]) // s[1] + 1, (w - k[2]) // s[2] + 1
        out = b.op(op_type, [x.name], node["name"], kernel_shape=k[1:3], strides=s[1:3], pads=[t, l, bt, r])
        return _Tensor(out, [n, oh, ow, c])

    def _node(node):
        op = node["op"]
        name = node["name"]
        if op == "Const":
            if name not in weights:
                raise ConvertError(f"constant {name} has no weights")
            return weights[name]
        if op == "Placeholder":
            if name not in inputs:
                raise ConvertError(f"input {name} is not fed")
            dims = [int(d["size"]) for d in node["attr"]["shape"]["shape"]["dim"]]
            n, h, w, c = dims
            graph_inputs.append(helper.make_tensor_value_info(inputs[name], TensorProto.FLOAT, [n, c, h, w]))
            return _Tensor(inputs[name], dims)
        if op == "Identity":
            return resolve(node["input"][0])
        if op in ("Conv2D", "_FusedConv2D"):
            return conv(node, False)
        if op in ("DepthwiseConv2dNative", "FusedDepthwiseConv2dNative"):
            return conv(node, True)
        if op == "Conv2DBackpropInput":
            return deconv(node)
        if op in ("Add", "AddV2", "AddN"):
            return elementwise(node, "Add", np.add)
        if op == "Sub":
            return elementwise(node, "Sub", np.subtract)
        if op == "Mul":
            return elementwise(node, "Mul", np.multiply)
        if op in ("Relu", "Relu6", "Sigmoid"):
            x = tensor_of(resolve(node["input"][0]), name)
            return _Tensor(activation(x.name, op, name), x.shape)
        if op == "AvgPool":
            return pool(node, "AveragePool")
        if op == "MaxPool":
            return pool(node, "MaxPool")
        if op == "Mean":
            x = tensor_of(resolve(node["input"][0]), name)
            axes = sorted(int(a) % 4 for a in np.asarray(resolve(node["input"][1])).reshape(-1))
            if axes != [1, 2] or not _attr(node, "keep_dims", False):
                raise ConvertError(f"{name}: only a spatial mean that keeps its dimensions is handled")
            return _Tensor(b.op("GlobalAveragePool", [x.name], name), [x.shape[0], 1, 1, x.shape[3]])
        if op == "ConcatV2":
            refs = [r for r in node["input"] if not r.startswith("^")]
            parts = [tensor_of(resolve(r), name) for r in refs[:-1]]
            axis = int(np.asarray(resolve(refs[-1])).reshape(-1)[0])
            shape = list(parts[0].shape)
            shape[axis] = sum(p.shape[axis] for p in parts)
            return _Tensor(b.op("Concat", [p.name for p in parts], name, axis=_AXIS[axis]), shape)
        if op == "ResizeBilinear":
            x = tensor_of(resolve(node["input"][0]), name)
            oh, ow = [int(v) for v in np.asarray(resolve(node["input"][1])).reshape(-1)]
            n, h, w, c = x.shape
            if _attr(node, "align_corners", False):
                mode = "align_corners"
            elif _attr(node, "half_pixel_centers", False):
                mode = "half_pixel"
            else:
                mode = "asymmetric"
            scales = np.array([1, 1, oh / h, ow / w], np.float32)
            out = b.op("Resize", [x.name, b.const(np.array([], np.float32), name + "_roi"),
                                  b.const(scales, name + "_scales")], name,
                       mode="linear", coordinate_transformation_mode=mode)
            return _Tensor(out, [n, oh, ow, c])
        raise ConvertError(f"{name}: op {op} is not handled")

    graph_outputs = []
    for tf_name, onnx_name in outputs.items():
        v = tensor_of(resolve(tf_name), tf_name)
        n, h, w, c = v.shape
        b.nodes.append(helper.make_node("Identity", [v.name], [onnx_name]))
        graph_outputs.append(helper.make_tensor_value_info(onnx_name, TensorProto.FLOAT, [n, c, h, w]))
    graph = helper.make_graph(b.nodes, name, graph_inputs, graph_outputs, b.inits)
    model = helper.make_model(graph, opset_imports=[helper.make_opsetid("", OPSET)],
                              producer_name="snipora-convert")
    model.ir_version = 7
    onnx.checker.check_model(model)
    return model
