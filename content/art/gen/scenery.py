"""Room pieces for the backgrounds: walls, windows, shelves, plants, frames.

All functions take the Doc (for gradients) and return SVG text in the caller's
space (y down).
"""
import math
import random

import palette as P
from svg import (OUT, circle, ellipse, el, f, g, heart_d, path, rect, smooth_closed, sparkle, star,
                 stroke_path, tr, rrect_c)


def wall(doc, w, h, top=P.WALL_LIGHT, bottom=P.WALL, pattern="dots", pcol=None, floor_y=None,
         floor=P.FLOOR):
    o = [el("rect", x=0, y=0, width=w, height=h, fill=doc.lin([(0, top), (1, bottom)]))]
    pcol = pcol or P.light(P.MINT, 0.45)
    if pattern == "dots":
        for j in range(0, int(h / 64) + 2):
            for i in range(0, int(w / 64) + 2):
                x = i * 64 + (32 if j % 2 else 0)
                y = j * 64 + 20
                o.append(circle(x, y, 7, pcol, None, 0, opacity=0.8))
    elif pattern == "stripes":
        for i in range(0, int(w / 80) + 2):
            o.append(el("rect", x=i * 80, y=0, width=40, height=h, fill=pcol, opacity=0.35))
    elif pattern == "hearts":
        for j in range(0, int(h / 90) + 2):
            for i in range(0, int(w / 90) + 2):
                x = i * 90 + (45 if j % 2 else 0)
                y = j * 90 + 30
                o.append(path(heart_d(x, y, 9), pcol, None, 0, opacity=0.7))
    elif pattern == "stars":
        for j in range(0, int(h / 90) + 2):
            for i in range(0, int(w / 90) + 2):
                x = i * 90 + (45 if j % 2 else 0)
                y = j * 90 + 30
                o.append(sparkle(x, y, 12, pcol, opacity=0.8))
    if floor_y is not None:
        o.append(el("rect", x=0, y=floor_y, width=w, height=h - floor_y,
                    fill=doc.lin([(0, P.light(floor, 0.2)), (1, P.dark(floor, 0.08))])))
        o.append(el("rect", x=0, y=floor_y - 14, width=w, height=18, fill=doc.soft(P.WHITE, 0), stroke=OUT,
                    stroke_width=4))
        # floor boards
        for i in range(0, int(w / 120) + 1):
            o.append(stroke_path(f"M{i * 120 + 40} {floor_y + 4}L{i * 120 - 20} {h}", P.dark(floor, 0.1), 3,
                                 opacity=0.6))
    return "".join(o)


def window(doc, x, y, w, h, night=False):
    """A rounded window with sky, clouds and sun."""
    o = []
    o.append(rect(x - 14, y - 14, w + 28, h + 28, 30, doc.soft(P.WHITE, 0), OUT, 6))
    clip = doc.clip(el("rect", x=x, y=y, width=w, height=h, rx=20, ry=20))
    inner = [el("rect", x=x, y=y, width=w, height=h,
                fill=doc.lin([(0, "#7fd0ff"), (1, "#d4f1ff")]))]
    inner.append(circle(x + w * 0.78, y + h * 0.25, min(w, h) * 0.13, doc.ball(P.LEMON), None, 0))
    inner.append(cloud(doc, x + w * 0.3, y + h * 0.35, w * 0.22))
    inner.append(cloud(doc, x + w * 0.7, y + h * 0.62, w * 0.16))
    inner.append(path(f"M{f(x)} {f(y + h * 0.85)}Q{f(x + w * 0.3)} {f(y + h * 0.7)} {f(x + w * 0.6)} {f(y + h * 0.82)}"
                      f"T{f(x + w)} {f(y + h * 0.78)}L{f(x + w)} {f(y + h)}L{f(x)} {f(y + h)}Z",
                      doc.soft(P.GREEN, 0.2), None, 0))
    o.append(g(inner, clip_path=clip))
    o.append(rect(x, y, w, h, 20, "none", OUT, 5))
    o.append(stroke_path(f"M{f(x + w / 2)} {f(y)}L{f(x + w / 2)} {f(y + h)}", P.WHITE, 12))
    o.append(stroke_path(f"M{f(x)} {f(y + h / 2)}L{f(x + w)} {f(y + h / 2)}", P.WHITE, 12))
    o.append(stroke_path(f"M{f(x + w / 2)} {f(y)}L{f(x + w / 2)} {f(y + h)}", OUT, 3, opacity=0.4))
    o.append(stroke_path(f"M{f(x)} {f(y + h / 2)}L{f(x + w)} {f(y + h / 2)}", OUT, 3, opacity=0.4))
    return "".join(o)


def cloud(doc, cx, cy, s, fill=P.WHITE, stroke=None):
    pts = []
    for i in range(10):
        a = 2 * math.pi * i / 10
        r = s * (1.0 if i % 2 == 0 else 0.72)
        pts.append((cx + r * math.cos(a) * 1.5, cy + r * math.sin(a) * 0.75))
    return path(smooth_closed(pts, 1.0), fill, stroke, 4 if stroke else 0)


def curtain(doc, x, y, w, h, color=P.PINK, side=1):
    d = (f"M{f(x)} {f(y)}L{f(x + w)} {f(y)}Q{f(x + w * 0.55)} {f(y + h * 0.45)} {f(x + w * 0.8)} {f(y + h)}"
         f"L{f(x)} {f(y + h)}Z") if side > 0 else \
        (f"M{f(x + w)} {f(y)}L{f(x)} {f(y)}Q{f(x + w * 0.45)} {f(y + h * 0.45)} {f(x + w * 0.2)} {f(y + h)}"
         f"L{f(x + w)} {f(y + h)}Z")
    o = path(d, doc.side(color, 0.35), OUT, 5)
    for i in range(1, 3):
        xx = x + w * i / 3.2 if side > 0 else x + w - w * i / 3.2
        o += stroke_path(f"M{f(xx)} {f(y + 10)}Q{f(xx + 6 * side)} {f(y + h * 0.5)} {f(xx + 14 * side)} {f(y + h - 10)}",
                         P.dark(color, 0.15), 4, opacity=0.6)
    return o


def shelf(doc, x, y, w, items=("bottle", "jar", "bear", "bottle2", "plant"), seed=3):
    o = [rect(x, y, w, 18, 8, doc.soft(P.WOOD, 0.25), OUT, 5)]
    step = w / (len(items) + 0.3)
    for i, it in enumerate(items):
        cx = x + step * (i + 0.65)
        o.append(prop(doc, it, cx, y))
    return "".join(o)


def prop(doc, it, cx, base):
    """A small object standing on a shelf at base y."""
    if it == "bottle":
        return (rect(cx - 18, base - 70, 36, 70, 12, doc.soft(P.PINK, 0.3), OUT, 4) +
                rect(cx - 10, base - 86, 20, 18, 5, doc.soft(P.WHITE, 0), OUT, 4) +
                rect(cx - 12, base - 50, 24, 20, 4, P.WHITE, None, 0, opacity=0.8) +
                path(heart_d(cx, base - 41, 6), P.PINK_DARK, None, 0))
    if it == "bottle2":
        return (path(f"M{f(cx - 22)} {f(base)}L{f(cx - 22)} {f(base - 40)}Q{f(cx - 22)} {f(base - 60)} {f(cx - 8)} {f(base - 64)}"
                     f"L{f(cx - 8)} {f(base - 80)}L{f(cx + 8)} {f(base - 80)}L{f(cx + 8)} {f(base - 64)}Q{f(cx + 22)} "
                     f"{f(base - 60)} {f(cx + 22)} {f(base - 40)}L{f(cx + 22)} {f(base)}Z", doc.soft(P.SKY, 0.3), OUT, 4) +
                rect(cx - 10, base - 92, 20, 14, 4, doc.soft(P.LEMON, 0.2), OUT, 4) +
                el("rect", x=cx - 4, y=base - 40, width=8, height=24, fill=P.WHITE) +
                el("rect", x=cx - 12, y=base - 32, width=24, height=8, fill=P.WHITE))
    if it == "jar":
        return (rect(cx - 26, base - 50, 52, 50, 14, doc.soft(P.MINT, 0.3), OUT, 4) +
                rect(cx - 28, base - 62, 56, 16, 6, doc.soft(P.LAVENDER, 0.2), OUT, 4) +
                circle(cx - 10, base - 25, 6, P.WHITE, None, 0, opacity=0.7) +
                circle(cx + 8, base - 18, 4, P.WHITE, None, 0, opacity=0.7))
    if it == "bear":
        b = P.WOOD
        return (circle(cx - 16, base - 72, 11, doc.soft(b, 0.2), OUT, 4) + circle(cx + 16, base - 72, 11, doc.soft(b, 0.2), OUT, 4) +
                ellipse(cx, base - 24, 26, 26, doc.soft(b, 0.2), OUT, 4) +
                circle(cx, base - 60, 22, doc.soft(b, 0.25), OUT, 4) +
                ellipse(cx, base - 54, 10, 7, P.light(b, 0.5), None, 0) +
                circle(cx - 8, base - 64, 3, OUT, None, 0) + circle(cx + 8, base - 64, 3, OUT, None, 0) +
                circle(cx, base - 56, 3, OUT, None, 0) +
                path(heart_d(cx, base - 24, 9), P.PINK_DARK, None, 0))
    if it == "plant":
        return plant(doc, cx, base, 0.6)
    if it == "books":
        o = ""
        cols = (P.CORAL, P.SKY, P.LEMON, P.LAVENDER)
        for i, c in enumerate(cols):
            o += rect(cx - 36 + i * 18, base - 60 + (i % 2) * 8, 16, 60 - (i % 2) * 8, 4, doc.soft(c, 0.2), OUT, 3)
        return o
    if it == "clock":
        return (circle(cx, base - 40, 32, doc.soft(P.WHITE, 0), OUT, 5) + circle(cx, base - 40, 24, P.CREAM, None, 0) +
                stroke_path(f"M{f(cx)} {f(base - 40)}L{f(cx)} {f(base - 58)}", OUT, 4) +
                stroke_path(f"M{f(cx)} {f(base - 40)}L{f(cx + 12)} {f(base - 36)}", OUT, 4))
    return ""


def plant(doc, cx, base, s=1.0):
    o = []
    for a, l in ((-55, 70), (-20, 90), (15, 85), (50, 68), (-85, 55), (85, 55)):
        rad = math.radians(a - 90)
        tx, ty = cx + math.cos(rad) * l * s, base - 40 * s + math.sin(rad) * l * s
        o.append(path(f"M{f(cx)} {f(base - 40 * s)}Q{f((cx + tx) / 2 - 18 * s)} {f((base - 40 * s + ty) / 2)} {f(tx)} {f(ty)}"
                      f"Q{f((cx + tx) / 2 + 18 * s)} {f((base - 40 * s + ty) / 2)} {f(cx)} {f(base - 40 * s)}Z",
                      doc.soft(P.GREEN, 0.3), OUT, 4))
    o.append(path(f"M{f(cx - 34 * s)} {f(base - 46 * s)}L{f(cx + 34 * s)} {f(base - 46 * s)}L{f(cx + 26 * s)} {f(base)}"
                  f"L{f(cx - 26 * s)} {f(base)}Z", doc.soft(P.CORAL, 0.25), OUT, 5))
    o.append(rect(cx - 38 * s, base - 54 * s, 76 * s, 14 * s, 6 * s, doc.soft(P.CORAL, 0.4), OUT, 5))
    return "".join(o)


def frame(doc, cx, cy, w, h, content="heart", color=P.LEMON):
    o = [rrect_c(cx, cy, w + 24, h + 24, 18, doc.soft(color, 0.3), OUT, 5),
         rrect_c(cx, cy, w, h, 10, P.CREAM, OUT, 3)]
    if content == "heart":
        o.append(path(heart_d(cx, cy, min(w, h) * 0.3), doc.soft(P.PINK_DARK, 0.3), OUT, 4))
    elif content == "cross":
        s = min(w, h) * 0.3
        o.append(path(f"M{f(cx - s / 3)} {f(cy - s)}h{f(s * 2 / 3)}v{f(s * 2 / 3)}h{f(s * 2 / 3)}v{f(s * 2 / 3)}"
                      f"h{f(-s * 2 / 3)}v{f(s * 2 / 3)}h{f(-s * 2 / 3)}v{f(-s * 2 / 3)}h{f(-s * 2 / 3)}"
                      f"v{f(-s * 2 / 3)}h{f(s * 2 / 3)}Z", doc.soft(P.CORAL, 0.3), OUT, 4))
    elif content == "star":
        o.append(star(cx, cy, min(w, h) * 0.34, min(w, h) * 0.16, doc.soft(P.LEMON_DARK, 0.3), sw=4))
    elif content == "flower":
        for i in range(5):
            a = math.radians(i * 72 - 90)
            o.append(circle(cx + math.cos(a) * h * 0.16, cy + math.sin(a) * h * 0.16, h * 0.13, doc.soft(P.PINK, 0.3), OUT, 3))
        o.append(circle(cx, cy, h * 0.1, doc.soft(P.LEMON, 0.3), OUT, 3))
    return "".join(o)


def cross_d(cx, cy, s):
    a = s / 3
    return (f"M{f(cx - a)} {f(cy - s)}h{f(2 * a)}v{f(2 * a)}h{f(2 * a)}v{f(2 * a)}h{f(-2 * a)}v{f(2 * a)}"
            f"h{f(-2 * a)}v{f(-2 * a)}h{f(-2 * a)}v{f(-2 * a)}h{f(2 * a)}Z")


def bubbles(doc, w, h, n=18, seed=7, color=P.WHITE, rmin=6, rmax=22, opacity=0.5, area=None):
    rnd = random.Random(seed)
    o = []
    x0, y0, x1, y1 = area or (0, 0, w, h)
    for _ in range(n):
        x, y = rnd.uniform(x0, x1), rnd.uniform(y0, y1)
        r = rnd.uniform(rmin, rmax)
        o.append(circle(x, y, r, "none", color, 3, opacity=opacity))
        o.append(circle(x - r * 0.35, y - r * 0.35, r * 0.22, color, None, 0, opacity=opacity))
    return "".join(o)


def rays(doc, cx, cy, r, n=16, c1=P.LEMON, c2=P.light(P.LEMON, 0.5), opacity=1.0):
    o = [circle(cx, cy, r, c2, None, 0, opacity=opacity)]
    for i in range(n):
        a0 = 2 * math.pi * i / n
        a1 = a0 + math.pi / n
        o.append(path(f"M{f(cx)} {f(cy)}L{f(cx + r * math.cos(a0))} {f(cy + r * math.sin(a0))}"
                      f"A{f(r)} {f(r)} 0 0 1 {f(cx + r * math.cos(a1))} {f(cy + r * math.sin(a1))}Z", c1, None, 0,
                      opacity=opacity))
    return "".join(o)


def clinic_sign(doc, cx, cy, s):
    """Round sign with a soft cross and a heart: the clinic's emblem."""
    return (circle(cx, cy, s, doc.soft(P.WHITE, 0), OUT, 6) +
            circle(cx, cy, s * 0.82, doc.soft(P.MINT, 0.3), None, 0) +
            path(cross_d(cx, cy, s * 0.55), doc.soft(P.WHITE, 0), OUT, 5) +
            path(heart_d(cx, cy + 2, s * 0.2), P.PINK_DARK, None, 0))


def room(doc, w=1024, h=768, floor_y=640, calm=None, variant=0, pattern="dots", wall_top=P.WALL_LIGHT,
         wall_bottom=P.WALL, items=True):
    """A cheerful clinic room. calm = (cx, cy, rx, ry): a lighter patch behind the patient."""
    o = [wall(doc, w, h, wall_top, wall_bottom, pattern, floor_y=floor_y)]
    if calm:
        cx, cy, rx, ry = calm
        o.append(ellipse(cx, cy, rx, ry, doc.rad([(0, P.WHITE, 0.85), (0.7, P.WHITE, 0.35), (1, P.WHITE, 0)]), None, 0))
    if items:
        if variant == 0:
            o.append(window(doc, w * 0.74, 70, 190, 170))
            o.append(curtain(doc, w * 0.74 - 40, 40, 70, 230, P.PINK, 1))
            o.append(curtain(doc, w * 0.74 + 160, 40, 70, 230, P.PINK, -1))
            o.append(shelf(doc, 40, 300, 230, ("bottle", "jar", "bear")))
            o.append(frame(doc, 210, 150, 90, 80, "heart"))
            o.append(clinic_sign(doc, w * 0.5, 70, 44))
            o.append(plant(doc, w - 80, floor_y + 40, 1.2))
        elif variant == 1:
            o.append(window(doc, 60, 80, 170, 160))
            o.append(shelf(doc, w - 290, 270, 240, ("bottle2", "plant", "books")))
            o.append(frame(doc, w - 160, 130, 90, 80, "star", P.SKY))
            o.append(clinic_sign(doc, w * 0.5, 64, 40))
            o.append(plant(doc, 90, floor_y + 40, 1.1))
        elif variant == 2:
            o.append(window(doc, w * 0.08, 90, 180, 160))
            o.append(window(doc, w * 0.74, 90, 180, 160))
            o.append(frame(doc, w * 0.5, 100, 100, 70, "flower", P.PINK))
            o.append(shelf(doc, w * 0.72, 330, 220, ("jar", "bottle", "clock")))
            o.append(plant(doc, 80, floor_y + 40, 1.1))
    return "".join(o)
