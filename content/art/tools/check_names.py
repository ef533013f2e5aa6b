#!/usr/bin/env python3
"""Checks that the pack holds every picture, skeleton and atlas the game names.

Usage: check_names.py PACK_DIR NAMES_FILE
NAMES_FILE lists the content names one a line; %d patterns are expanded over the
numbers the scenes use (table below). Sounds, fonts, particles and the text table
are left to their own pipeline.
"""
import os
import sys

NUMBERS = {
    "MS_Title%d.png": [13],
    "Setting_%d_1.png": range(1, 6),
    "char%d_eye_ani_L_%d.png": [(1, n) for n in list(range(1, 11)) + [15]],
    "char%d_eye_ani_R_%d.png": [(1, n) for n in list(range(1, 11)) + [15]],
    "char1_eye_ani_L_%d.png": list(range(1, 11)) + [15],
    "char1_eye_ani_R_%d.png": list(range(1, 11)) + [15],
    "char%d_eyebrow_L_3.png": [1], "char%d_eyebrow_L_5.png": [1], "char%d_eyebrow_L_6.png": [1],
    "char%d_eyebrow_R_3.png": [1], "char%d_eyebrow_R_5.png": [1], "char%d_eyebrow_R_6.png": [1],
    "char%d_lips_%d.png": [(1, n) for n in [5, 11, 12, 13, 14, 15, 16, 17]],
    "char1_lips_%d.png": [5, 11, 12, 13, 14, 15, 16, 17],
    "eye_brow_hair_L%d.png": range(1, 5), "eye_brow_hair_R%d.png": range(1, 3),
    "p1_PanelTool%d.png": range(1, 5), "p1_needleFull%d.png": range(1, 5),
    "ph3_Usetool%d.png": range(1, 6), "ph3_paneltool%d.png": range(1, 6),
    "phase4_paneltool%d.png": range(1, 10), "phase4_usedtool%d.png": [1, 4, 5, 6, 7],
    "story_Pin_%d.png": [1, 2],
}
OURS = (".png", ".json", ".atlas")


def expand(name):
    if "%d" not in name:
        return [name]
    if name not in NUMBERS:
        raise SystemExit(f"no numbers known for pattern {name}")
    return [name % (v if isinstance(v, tuple) else (v,)) for v in NUMBERS[name]]


def main():
    pack, names = sys.argv[1], sys.argv[2]
    wanted = []
    for ln in open(names, encoding="utf-8"):
        ln = ln.rstrip("\n")
        if ln.endswith(OURS):
            wanted += expand(ln)
    missing = sorted({n for n in wanted if not os.path.exists(os.path.join(pack, n))})
    print(f"{len(set(wanted))} names checked, {len(missing)} missing")
    for n in missing:
        print("  missing:", n)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
