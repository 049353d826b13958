"""Reading TF.js model files: the weights manifest and its binary shards."""
import json
import os

import numpy as np

_DTYPES = {"float32": np.float32, "int32": np.int32, "bool": np.bool_}
_QUANT = {"uint8": np.uint8, "uint16": np.uint16, "float16": np.float16}


class FormatError(Exception):
    pass


def read_weights(manifest, folder):
    """{name: array} of every weight the manifest lists, dequantised to its own dtype."""
    weights = {}
    for group in manifest:
        data = b"".join(_read(os.path.join(folder, p)) for p in group["paths"])
        offset = 0
        for spec in group["weights"]:
            shape = [int(d) for d in spec["shape"]]
            count = int(np.prod(shape)) if shape else 1
            dtype = spec["dtype"]
            if dtype not in _DTYPES:
                raise FormatError(f"weight {spec['name']}: dtype {dtype} is not read here")
            quant = spec.get("quantization")
            stored = _QUANT[quant["dtype"]] if quant else _DTYPES[dtype]
            size = count * np.dtype(stored).itemsize
            if offset + size > len(data):
                raise FormatError(f"weight {spec['name']} runs past the end of its shard")
            raw = np.frombuffer(data, stored, count, offset)
            offset += size
            if quant and quant["dtype"] in ("uint8", "uint16"):
                if "scale" not in quant:
                    raise FormatError(f"weight {spec['name']}: quantised without a scale")
                value = raw.astype(np.float64) * quant["scale"] + quant["min"]
            else:
                value = raw
            weights[spec["name"]] = np.asarray(value, _DTYPES[dtype]).reshape(shape)
    return weights


def load_weights_manifest(path):
    """Weights of a weights-only model (a JSON list of groups beside its .bin files)."""
    with open(path) as f:
        manifest = json.load(f)
    if not isinstance(manifest, list):
        raise FormatError(f"{path}: not a weights manifest")
    return read_weights(manifest, os.path.dirname(path))


def load_graph_model(path):
    """(nodes, weights, signature) of a TF.js graph model."""
    with open(path) as f:
        model = json.load(f)
    if model.get("format") != "graph-model":
        raise FormatError(f"{path}: not a TF.js graph model")
    nodes = model["modelTopology"]["node"]
    weights = read_weights(model["weightsManifest"], os.path.dirname(path))
    return nodes, weights, model.get("signature", {})


def _read(path):
    with open(path, "rb") as f:
        return f.read()
