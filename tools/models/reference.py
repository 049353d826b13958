"""A plain numpy evaluator of TF.js graphs with TensorFlow's own NHWC rules.

It is the yardstick for graph.py: the converted ONNX model run by OpenCV must
give what this gives. Slow and simple on purpose; only for checks.
"""
import numpy as np

from graph import _attr, _same_pads


def _pad_for(x, k, s, d, padding):
    if padding == "VALID":
        return x
    t, b, _ = _same_pads(x.shape[1], k[0], s[0], d[0])
    l, r, _ = _same_pads(x.shape[2], k[1], s[1], d[1])
    return np.pad(x, ((0, 0), (t, b), (l, r), (0, 0)))


def conv2d(x, f, strides, dil, padding, depthwise=False):
    kh, kw = f.shape[:2]
    x = _pad_for(x, (kh, kw), strides, dil, padding)
    n, h, w, c = x.shape
    oh = (h - (kh - 1) * dil[0] - 1) // strides[0] + 1
    ow = (w - (kw - 1) * dil[1] - 1) // strides[1] + 1
    out_c = c * f.shape[3] if depthwise else f.shape[3]
    out = np.zeros((n, oh, ow, out_c), np.float64)
    for i in range(kh):
        for j in range(kw):
            y0, x0 = i * dil[0], j * dil[1]
            patch = x[:, y0:y0 + strides[0] * (oh - 1) + 1:strides[0], x0:x0 + strides[1] * (ow - 1) + 1:strides[1]]
            if depthwise:
                out += (patch[..., :, None] * f[i, j][None, None, None]).reshape(n, oh, ow, out_c)
            else:
                out += patch @ f[i, j]
    return out


def deconv2d(x, f, out_shape, strides, padding):
    """Conv2DBackpropInput: f is [kh, kw, out, in]."""
    kh, kw, oc, _ = f.shape
    n, h, w, _ = x.shape
    _, oh, ow, _ = out_shape
    full_h, full_w = (h - 1) * strides[0] + kh, (w - 1) * strides[1] + kw
    full = np.zeros((n, max(full_h, oh), max(full_w, ow), oc))
    for i in range(kh):
        for j in range(kw):
            full[:, i:i + strides[0] * (h - 1) + 1:strides[0], j:j + strides[1] * (w - 1) + 1:strides[1]] += \
                x @ f[i, j].T
    top = max(full_h - oh, 0) // 2
    left = max(full_w - ow, 0) // 2
    return full[:, top:top + oh, left:left + ow]


def resize_bilinear(x, oh, ow, align, half):
    n, h, w, c = x.shape

    def coords(out, size):
        o = np.arange(out, dtype=np.float64)
        if align and out > 1:
            src = o * (size - 1) / (out - 1)
        elif half:
            src = (o + 0.5) * size / out - 0.5
        else:
            src = o * size / out
        src = np.clip(src, 0, size - 1)
        lo = np.floor(src).astype(int)
        hi = np.minimum(lo + 1, size - 1)
        return lo, hi, src - lo

    y0, y1, fy = coords(oh, h)
    x0, x1, fx = coords(ow, w)
    top = x[:, y0][:, :, x0] * (1 - fx)[None, None, :, None] + x[:, y0][:, :, x1] * fx[None, None, :, None]
    bot = x[:, y1][:, :, x0] * (1 - fx)[None, None, :, None] + x[:, y1][:, :, x1] * fx[None, None, :, None]
    return top * (1 - fy)[None, :, None, None] + bot * fy[None, :, None, None]


def pool(x, k, s, padding, kind):
    n, h, w, c = x.shape
    if padding == "SAME":
        t, b, oh = _same_pads(h, k[0], s[0], 1)
        l, r, ow = _same_pads(w, k[1], s[1], 1)
        fill = -np.inf if kind == "max" else 0.0
        x = np.pad(x, ((0, 0), (t, b), (l, r), (0, 0)), constant_values=fill)
    else:
        oh, ow = (h - k[0]) // s[0] + 1, (w - k[1]) // s[1] + 1
    parts = [x[:, i:i + s[0] * (oh - 1) + 1:s[0], j:j + s[1] * (ow - 1) + 1:s[1]]
             for i in range(k[0]) for j in range(k[1])]
    if kind == "max":
        return np.max(parts, axis=0)
    return np.mean(parts, axis=0)


def run(nodes, weights, feeds, output):
    by_name = {n["name"]: n for n in nodes}
    memo = dict(feeds)

    def value(ref):
        return memo[ref.lstrip("^").partition(":")[0]]

    order, seen, stack = [], set(), [output]
    while stack:
        top = stack[-1]
        if top in seen or top in memo:
            stack.pop()
            continue
        deps = [r.partition(":")[0] for r in by_name[top].get("input", []) if not r.startswith("^")]
        deps = [d for d in deps if d not in seen and d not in memo]
        if deps:
            stack.extend(deps)
            continue
        seen.add(top)
        order.append(top)
        stack.pop()

    for name in order:
        n = by_name[name]
        op = n["op"]
        ins = [value(r) for r in n.get("input", []) if not r.startswith("^")]
        s = (_attr(n, "strides") or [1, 1, 1, 1])[1:3]
        d = (_attr(n, "dilations") or [1, 1, 1, 1])[1:3]
        if op == "Const":
            out = weights[name].astype(np.float64) if weights[name].dtype != np.int32 else weights[name]
        elif op == "Identity":
            out = ins[0]
        elif op in ("Conv2D", "_FusedConv2D", "DepthwiseConv2dNative", "FusedDepthwiseConv2dNative"):
            out = conv2d(ins[0], ins[1], s, d, _attr(n, "padding"), "Depthwise" in op)
            for f in _attr(n, "fused_ops", []) or []:
                if f == "BiasAdd":
                    out = out + ins[2]
                elif f == "Relu":
                    out = np.maximum(out, 0)
                elif f == "Relu6":
                    out = np.clip(out, 0, 6)
        elif op == "Conv2DBackpropInput":
            out = deconv2d(ins[2], ins[1], [int(v) for v in ins[0]], s, _attr(n, "padding"))
        elif op in ("Add", "AddV2", "AddN"):
            out = sum(ins[1:], ins[0])
        elif op == "Sub":
            out = ins[0] - ins[1]
        elif op == "Mul":
            out = ins[0] * ins[1]
        elif op == "Relu":
            out = np.maximum(ins[0], 0)
        elif op == "Relu6":
            out = np.clip(ins[0], 0, 6)
        elif op == "Sigmoid":
            out = 1 / (1 + np.exp(-np.clip(ins[0], -80, 80)))
        elif op in ("AvgPool", "MaxPool"):
            out = pool(ins[0], _attr(n, "ksize")[1:3], s, _attr(n, "padding"), "max" if op == "MaxPool" else "avg")
        elif op == "Mean":
            out = ins[0].mean(axis=tuple(int(a) for a in np.reshape(ins[1], -1)), keepdims=True)
        elif op == "ConcatV2":
            out = np.concatenate(ins[:-1], axis=int(np.reshape(ins[-1], -1)[0]))
        elif op == "ResizeBilinear":
            oh, ow = [int(v) for v in np.reshape(ins[1], -1)]
            out = resize_bilinear(ins[0], oh, ow, _attr(n, "align_corners", False), _attr(n, "half_pixel_centers", False))
        else:
            raise NotImplementedError(op)
        memo[name] = out
    return memo[output]


def face_print(weights, x):
    """The face print net of facenet.py on one NHWC input, layer by layer."""
    def layer(v, p, stride, relu, padding="SAME"):
        f = weights[p + "/conv/filters"]
        if padding == "SAME":
            k = f.shape[0] // 2
            v = np.pad(v, ((0, 0), (k, k), (k, k), (0, 0)))
        o = conv2d(v, f, (stride, stride), (1, 1), "VALID") + weights[p + "/conv/bias"]
        o = o * weights[p + "/scale/weights"] + weights[p + "/scale/biases"]
        return np.maximum(o, 0) if relu else o

    def residual(v, p):
        o = layer(layer(v, p + "/conv1", 1, True), p + "/conv2", 1, False)
        return np.maximum(o + v, 0)

    def down(v, p):
        o = layer(layer(v, p + "/conv1", 2, True, "VALID"), p + "/conv2", 1, False)
        pooled = pool(v, (2, 2), (2, 2), "VALID", "avg")
        if pooled.shape[1] != o.shape[1]:
            o = np.pad(o, ((0, 0), (0, 1), (0, 1), (0, 0)))
        if pooled.shape[3] != o.shape[3]:
            pooled = np.pad(pooled, ((0, 0), (0, 0), (0, 0), (0, o.shape[3] - pooled.shape[3])))
        return np.maximum(pooled + o, 0)

    import facenet
    o = pool(layer(x, "conv32_down", 2, True, "VALID"), (3, 3), (2, 2), "VALID", "max")
    for p, is_down in facenet._BLOCKS:
        o = down(o, p) if is_down else residual(o, p)
    return o.mean(axis=(1, 2)) @ weights["fc"]
