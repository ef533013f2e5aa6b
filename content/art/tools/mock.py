#!/usr/bin/env python3
"""Quick layout mock: composites pack PNGs at the positions the scenes give them,
onto the 1024 x 768 design space (origin bottom left, anchors centred unless told),
so the art can be judged in place without running the game.

Usage: mock.py PACK_DIR OUT_DIR [scene ...] [--wide]
  --wide also writes a 16:9 view (the design space stretched as on a wide screen,
  where the scenes' 0.8 horizontal layer scale was made for).
"""
import base64
import os
import struct
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def png_size(p):
    with open(p, "rb") as fh:
        head = fh.read(24)
    return struct.unpack(">II", head[16:24])


class S:
    """A sprite: image, position, scale, rotation (clockwise), anchor, opacity, children."""

    def __init__(self, img, x, y, sx=1.0, sy=None, rot=0.0, ax=0.5, ay=0.5, op=1.0, kids=(), flipx=False):
        self.img, self.x, self.y = img, x, y
        self.sx, self.sy = sx, (sx if sy is None else sy)
        self.rot, self.ax, self.ay, self.op, self.kids, self.flipx = rot, ax, ay, op, list(kids), flipx


class L:
    """A layer: children in its space, scaled about the screen centre."""

    def __init__(self, kids, sx=1.0, x=0.0, y=0.0):
        self.kids, self.sx, self.x, self.y = list(kids), sx, x, y


def emit(node, pack, parent_h, out, missing):
    if isinstance(node, L):
        out.append(f'<g transform="translate({node.x} {-node.y}) translate(512 0) scale({node.sx} 1) translate(-512 0)">')
        for k in node.kids:
            emit(k, pack, parent_h, out, missing)
        out.append("</g>")
        return
    p = os.path.join(pack, node.img)
    if not os.path.exists(p):
        p = os.path.join(os.path.dirname(os.path.abspath(pack)), "art", "preview", node.img)
    if not os.path.exists(p):
        missing.append(node.img)
        return
    w, h = png_size(p)
    data = base64.b64encode(open(p, "rb").read()).decode()
    fx = -1 if node.flipx else 1
    out.append(f'<g transform="translate({node.x} {parent_h - node.y}) rotate({node.rot}) '
               f'scale({node.sx * fx} {node.sy})" opacity="{node.op}">')
    out.append(f'<g transform="translate({-node.ax * w} {-(1 - node.ay) * h})">')
    out.append(f'<image width="{w}" height="{h}" xlink:href="data:image/png;base64,{data}"/>')
    for k in node.kids:
        emit(k, pack, h, out, missing)
    out.append("</g></g>")


def render(nodes, pack, out_png, wide=False):
    out, missing = [], []
    for n in nodes:
        emit(n, pack, 768, out, missing)
    W = 1365 if wide else 1024
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="{W}" '
           f'height="768" viewBox="0 0 1024 768" preserveAspectRatio="none">'
           f'<rect width="1024" height="768" fill="#333"/>{"".join(out)}</svg>')
    tmp = out_png[:-4] + ".svg"
    with open(tmp, "w") as fh:
        fh.write(svg)
    subprocess.run(["rsvg-convert", "-o", out_png, tmp], check=True)
    os.remove(tmp)
    return missing


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    wide = "--wide" in sys.argv
    pack, outdir = args[0], args[1]
    sys.path.insert(0, HERE)
    sys.modules.setdefault("mock", sys.modules[__name__])
    import scenes_mock
    os.makedirs(outdir, exist_ok=True)
    wanted = args[2:] or list(scenes_mock.SCENES)
    for name in wanted:
        nodes = scenes_mock.SCENES[name]()
        miss = render(nodes, pack, os.path.join(outdir, f"mock_{name}.png"))
        if wide:
            render(nodes, pack, os.path.join(outdir, f"mock_{name}_wide.png"), wide=True)
        print(f"{name}: {'missing ' + ', '.join(sorted(set(miss))) if miss else 'ok'}")


if __name__ == "__main__":
    main()
