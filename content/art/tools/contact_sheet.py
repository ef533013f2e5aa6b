#!/usr/bin/env python3
"""Contact sheets of the pack's pictures, one sheet per screen, each picture with its name.

Usage: contact_sheet.py PACK_DIR OUT_DIR [--size 180]
Needs ImageMagick's montage.
"""
import os
import subprocess
import sys

GROUPS = [
    ("menus", ("splash", "play_", "mainscreen", "MS_", "level_", "Setting_", "round_mask", "Story", "story")),
    ("kit", ("Indication", "round-ind", "Red_ind", "CloseNormal", "dumy", "reddot", "pimplyeDumy", "showerDumy",
             "White_Dot", "Brush", "Image_Save", "Girl", "doctor")),
    ("level1", ("p1_", "p1indication", "phase 1 3", "Phase3_eye")),
    ("level2", ("ph2_", "ph3_", "nose_front", "moving nose", "uperside", "p3_")),
    ("level3", ("char1_", "Phase3_")),
    ("level4", ("phase5_", "Phase5_", "ph5_", "eye_brow_hair", "phase4_Water")),
    ("level5", ("ph4_", "phase4_", "Phase4_")),
]


def main():
    pack, out = sys.argv[1], sys.argv[2]
    size = 180
    if "--size" in sys.argv:
        size = int(sys.argv[sys.argv.index("--size") + 1])
    os.makedirs(out, exist_ok=True)
    pngs = sorted(f for f in os.listdir(pack) if f.endswith(".png") and not f.startswith("particle_"))
    used = set()
    for name, prefixes in GROUPS:
        files = [f for f in pngs if f.startswith(prefixes) and f not in used]
        used.update(files)
        if not files:
            continue
        cmd = ["montage", "-background", "#9a94a6", "-fill", "white", "-pointsize", "11", "-label", "%f",
               "-geometry", f"{size}x{size}>+6+6", "-tile", "8x"] + [os.path.join(pack, f) for f in files] + \
              [os.path.join(out, f"sheet_{name}.png")]
        subprocess.run(cmd, check=True)
        print(f"{name}: {len(files)} pictures")
    rest = [f for f in pngs if f not in used]
    if rest:
        print("not on a sheet:", ", ".join(rest))


if __name__ == "__main__":
    main()
