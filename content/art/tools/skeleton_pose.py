#!/usr/bin/env python3
"""Draws a skeleton from its JSON, atlas and page PNG at given animation times:
an independent check that bones, slots, region attachments and the atlas agree.

Usage: skeleton_pose.py PACK_DIR NAME OUT.png [ANIM:TIME ...]
  NAME is "Girl" or "doctor"; with no ANIM:TIME the setup pose is drawn.
  Curves are evaluated linearly (enough to judge poses).
"""
import base64
import json
import math
import os
import subprocess
import sys


def read_atlas(path):
    regions, page, cur = {}, None, None
    lines = open(path, encoding="utf-8").read().split("\n")
    i = 0
    while i < len(lines):
        ln = lines[i]
        i += 1
        if not ln.strip():
            page = None
            continue
        if page is None:
            page = ln.strip()
            continue
        if ":" in ln and (ln.startswith(" ") or ln.split(":")[0] in ("size", "format", "filter", "repeat")):
            k, v = [s.strip() for s in ln.split(":", 1)]
            if cur is not None and ln.startswith(" "):
                regions[cur][k] = [int(x) for x in v.split(",")] if k in ("xy", "size", "orig", "offset") else v
            continue
        cur = ln.strip()
        regions[cur] = {"page": page}
    return regions


def interp(tl, t, fields):
    if not tl:
        return None
    if t <= tl[0]["time"]:
        return [tl[0].get(f_, d) for f_, d in fields]
    for a, b in zip(tl, tl[1:]):
        if a["time"] <= t <= b["time"]:
            if a.get("curve") == "stepped":
                return [a.get(f_, d) for f_, d in fields]
            u = (t - a["time"]) / max(1e-9, b["time"] - a["time"])
            return [a.get(f_, d) + (b.get(f_, d) - a.get(f_, d)) * u for f_, d in fields]
    return [tl[-1].get(f_, d) for f_, d in fields]


def pose(sk, anim, t):
    bones = {}
    for b in sk["bones"]:
        x, y, r = b.get("x", 0), b.get("y", 0), b.get("rotation", 0)
        sx, sy = b.get("scaleX", 1), b.get("scaleY", 1)
        if anim:
            tl = anim.get("bones", {}).get(b["name"], {})
            v = interp(tl.get("rotate"), t, [("angle", 0)])
            if v:
                r += v[0]
            v = interp(tl.get("translate"), t, [("x", 0), ("y", 0)])
            if v:
                x += v[0]
                y += v[1]
            v = interp(tl.get("scale"), t, [("x", 1), ("y", 1)])
            if v:
                sx *= v[0]
                sy *= v[1]
        c, s = math.cos(math.radians(r)), math.sin(math.radians(r))
        local = (c * sx, -s * sy, s * sx, c * sy, x, y)   # a b c d tx ty
        par = bones.get(b.get("parent"))
        if par:
            a, bb, cc, d, tx, ty = par
            la, lb, lc, ld, ltx, lty = local
            world = (a * la + bb * lc, a * lb + bb * ld, cc * la + d * lc, cc * lb + d * ld,
                     a * ltx + bb * lty + tx, cc * ltx + d * lty + ty)
        else:
            world = local
        bones[b["name"]] = world
    return bones


def draw(pack, name, out, frames):
    sk = json.load(open(os.path.join(pack, name + ".json")))
    regions = read_atlas(os.path.join(pack, name + ".atlas"))
    pages = {}
    for r in regions.values():
        pg = r["page"]
        if pg not in pages:
            pages[pg] = base64.b64encode(open(os.path.join(pack, pg), "rb").read()).decode()
    skin = sk["skins"][0]["attachments"]
    W = int(sk["skeleton"]["width"]) + 200
    H = int(sk["skeleton"]["height"]) + 160
    frames = frames or [(None, 0.0)]
    cells = []
    for k, (an, t) in enumerate(frames):
        anim = sk["animations"][an] if an else None
        bones = pose(sk, anim, t)
        ox, oy = k * W + W / 2, H - 60
        cells.append(f'<text x="{k * W + 10}" y="24" font-size="20" font-family="sans-serif">{an or "setup"} {t:.2f}</text>')
        for slot in sk["slots"]:
            att = slot.get("attachment")
            if anim:
                tl = anim.get("slots", {}).get(slot["name"], {}).get("attachment")
                if tl:
                    for key in tl:
                        if key["time"] <= t + 1e-6:
                            att = key["name"]
            if not att:
                continue
            a = skin[slot["name"]][att]
            reg = regions[att]
            a_, b_, c_, d_, tx, ty = bones[slot["bone"]]
            ar = math.radians(a.get("rotation", 0))
            ca, sa = math.cos(ar), math.sin(ar)
            # attachment matrix in skeleton space (y up), then flip to y down
            m = (a_ * ca + b_ * sa, -a_ * sa + b_ * ca, c_ * ca + d_ * sa, -c_ * sa + d_ * ca,
                 a_ * a["x"] + b_ * a["y"] + tx, c_ * a["x"] + d_ * a["y"] + ty)
            w, h = a["width"], a["height"]
            px, py = reg["xy"]
            pw, ph = reg["size"]
            # svg matrix: x' = ox + (m0 x + m1 y + m4), y' = oy - (m2 x + m3 y + m5), with y up inside the region
            mat = f"matrix({m[0]} {-m[2]} {-m[1]} {m[3]} {ox + m[4]} {oy - m[5]})"
            cid = f"c{k}_{slot['name']}"
            cells.append(f'<clipPath id="{cid}"><rect x="{-w / 2}" y="{-h / 2}" width="{w}" height="{h}"/></clipPath>'
                         f'<g transform="{mat}" clip-path="url(#{cid})"><use xlink:href="#pg_{reg["page"].replace(".", "_")}" '
                         f'x="{-w / 2 - px}" y="{-h / 2 - py}"/></g>')
    import struct
    defs = []
    for pg, data in pages.items():
        with open(os.path.join(pack, pg), "rb") as fh:
            pw, ph = struct.unpack(">II", fh.read(24)[16:24])
        defs.append(f'<image id="pg_{pg.replace(".", "_")}" width="{pw}" height="{ph}" '
                    f'xlink:href="data:image/png;base64,{data}"/>')
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="{W * len(frames)}" '
           f'height="{H}"><defs>{"".join(defs)}</defs><rect width="100%" height="100%" fill="#dde"/>{"".join(cells)}</svg>')
    tmp = out + ".svg"
    open(tmp, "w").write(svg)
    subprocess.run(["rsvg-convert", "-o", out, tmp], check=True)
    os.remove(tmp)


if __name__ == "__main__":
    pack, name, out = sys.argv[1:4]
    frames = []
    for a in sys.argv[4:]:
        n, t = a.rsplit(":", 1)
        frames.append((n, float(t)))
    draw(pack, name, out, frames)
