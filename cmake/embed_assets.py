#!/usr/bin/env python3
"""Writes a C++ source holding every file of the built front end as one read-only table.

The bytes are pulled in by the assembler (.incbin), so large media cost no compile time.
Usage: embed_assets.py DIST_DIR OUT_CPP
"""
import os
import sys


def main() -> int:
    dist, out = sys.argv[1], sys.argv[2]
    files = []
    if os.path.isdir(dist):
        for root, dirs, names in os.walk(dist):
            dirs.sort()
            for name in sorted(names):
                full = os.path.join(root, name)
                rel = "/" + os.path.relpath(full, dist).replace(os.sep, "/")
                files.append((rel, os.path.abspath(full)))
    lines = [
        "// Generated from the built front end; do not edit.",
        '#include "shell/assets_table.h"',
        "",
    ]
    for i, (_, full) in enumerate(files):
        path = full.replace("\\", "\\\\").replace('"', '\\"')
        lines.append(
            '__asm__(".section .rodata\\n.balign 16\\n'
            f'snipora_asset_{i}:\\n.incbin \\"{path}\\"\\nsnipora_asset_{i}_end:\\n.byte 0\\n.previous\\n");'
        )
        lines.append(f'extern "C" const unsigned char snipora_asset_{i}[] __asm__("snipora_asset_{i}");')
        lines.append(f'extern "C" const unsigned char snipora_asset_{i}_end[] __asm__("snipora_asset_{i}_end");')
    lines.append("")
    lines.append("namespace snipora {")
    lines.append("const EmbeddedAsset kEmbeddedAssets[] = {")
    for i, (rel, _) in enumerate(files):
        key = rel.replace("\\", "\\\\").replace('"', '\\"')
        lines.append(f'    {{"{key}", snipora_asset_{i}, snipora_asset_{i}_end}},')
    lines.append("    {nullptr, nullptr, nullptr},")
    lines.append("};")
    lines.append(f"const unsigned long kEmbeddedAssetCount = {len(files)};")
    lines.append("}  // namespace snipora")
    text = "\n".join(lines) + "\n"
    try:
        with open(out, encoding="utf-8") as f:
            if f.read() == text:
                return 0
    except OSError:
        pass
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with open(out, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
