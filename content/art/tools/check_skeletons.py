#!/usr/bin/env python3
"""Consistency check of the skeleton files in the pack: bones, slots, skins,
animation keys, atlas regions and page sizes agree with each other.

Usage: check_skeletons.py PACK_DIR
"""
import json
import os
import struct
import sys

from skeleton_pose import read_atlas

NEEDED = {"Girl": ["Idle", "Idle_EB", "Lipsing"], "doctor": ["Idle", "Idle_EB", "Lipsing"]}


def check(pack, name):
    errs = []
    sk = json.load(open(os.path.join(pack, name + ".json")))
    regions = read_atlas(os.path.join(pack, name + ".atlas"))
    bones = [b["name"] for b in sk["bones"]]
    for b in sk["bones"]:
        if b.get("parent") and b["parent"] not in bones[:bones.index(b["name"])]:
            errs.append(f"bone {b['name']}: parent {b['parent']} missing or later")
    skin = sk["skins"][0]["attachments"]
    slots = {s["name"]: s for s in sk["slots"]}
    for s in sk["slots"]:
        if s["bone"] not in bones:
            errs.append(f"slot {s['name']}: bone {s['bone']} missing")
        if s.get("attachment") and s["attachment"] not in skin.get(s["name"], {}):
            errs.append(f"slot {s['name']}: setup attachment {s['attachment']} missing")
    for slot, atts in skin.items():
        for an, a in atts.items():
            r = regions.get(an)
            if not r:
                errs.append(f"attachment {an}: no atlas region")
            elif r["size"] != [a["width"], a["height"]]:
                errs.append(f"attachment {an}: size {a['width']}x{a['height']} vs region {r['size']}")
    for an, anim in sk["animations"].items():
        for b in anim.get("bones", {}):
            if b not in bones:
                errs.append(f"{an}: bone {b} missing")
        for s, tl in anim.get("slots", {}).items():
            for k in tl.get("attachment", []):
                if k["name"] and k["name"] not in skin.get(s, {}):
                    errs.append(f"{an}: slot {s} attachment {k['name']} missing")
    for need in NEEDED[name]:
        if need not in sk["animations"]:
            errs.append(f"animation {need} missing")
    if name == "Girl" and not [a for a in sk["animations"] if "idle" not in a.lower() and "lipsing" not in a.lower()]:
        errs.append("no title-screen moves")
    pages = {r["page"] for r in regions.values()}
    atlas_text = open(os.path.join(pack, name + ".atlas")).read()
    for pg in pages:
        with open(os.path.join(pack, pg), "rb") as fh:
            w, h = struct.unpack(">II", fh.read(24)[16:24])
        if f"size: {w},{h}" not in atlas_text:
            errs.append(f"page {pg}: PNG is {w}x{h}, atlas says otherwise")
        for rn, r in regions.items():
            x, y = r["xy"]
            rw, rh = r["size"]
            if x < 0 or y < 0 or x + rw > w or y + rh > h:
                errs.append(f"region {rn} outside its page")
    return errs


def main():
    pack = sys.argv[1]
    bad = 0
    for name in NEEDED:
        errs = check(pack, name)
        print(f"{name}: {'ok' if not errs else str(len(errs)) + ' problems'}")
        for e in errs:
            print("  ", e)
        bad += len(errs)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
