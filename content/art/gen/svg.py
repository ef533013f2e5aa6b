"""Small SVG writing kit shared by all art generators.

Coordinates are SVG ones (y down). A Doc collects gradient definitions and
shapes; shape helpers return strings so drawings compose as plain text.
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import palette as P  # noqa: E402

OUT = P.OUTLINE
SW = 5  # default outline width in pixels


def f(v):
    """Compact number formatting."""
    if isinstance(v, str):
        return v
    s = f"{v:.2f}"
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        if k == "xlink-href":
            k = "xlink:href"
        out.append(f'{k}="{f(v)}"')
    return " ".join(out)


def el(tag, content=None, **kw):
    a = attrs(**kw)
    if content is None:
        return f"<{tag} {a}/>"
    return f"<{tag} {a}>{content}</{tag}>"


def style(fill, stroke=OUT, sw=SW, opacity=None, extra=None):
    d = dict(fill=fill)
    if stroke and sw:
        d.update(stroke=stroke, stroke_width=sw, stroke_linejoin="round", stroke_linecap="round")
    else:
        d.update(stroke="none")
    if opacity is not None:
        d["opacity"] = opacity
    if extra:
        d.update(extra)
    return d


def circle(cx, cy, r, fill, stroke=OUT, sw=SW, **kw):
    return el("circle", cx=cx, cy=cy, r=r, **style(fill, stroke, sw), **kw)


def ellipse(cx, cy, rx, ry, fill, stroke=OUT, sw=SW, **kw):
    return el("ellipse", cx=cx, cy=cy, rx=rx, ry=ry, **style(fill, stroke, sw), **kw)


def rect(x, y, w, h, r, fill, stroke=OUT, sw=SW, **kw):
    return el("rect", x=x, y=y, width=w, height=h, rx=r, ry=r, **style(fill, stroke, sw), **kw)


def rrect_c(cx, cy, w, h, r, fill, stroke=OUT, sw=SW, **kw):
    return rect(cx - w / 2, cy - h / 2, w, h, r, fill, stroke, sw, **kw)


def path(d, fill, stroke=OUT, sw=SW, **kw):
    return el("path", d=d, **style(fill, stroke, sw), **kw)


def line(x1, y1, x2, y2, stroke=OUT, sw=SW, **kw):
    return el("path", d=f"M{f(x1)} {f(y1)}L{f(x2)} {f(y2)}", fill="none", stroke=stroke,
              stroke_width=sw, stroke_linecap="round", **kw)


def stroke_path(d, stroke=OUT, sw=SW, **kw):
    return el("path", d=d, fill="none", stroke=stroke, stroke_width=sw, stroke_linecap="round",
              stroke_linejoin="round", **kw)


def polygon(pts, fill, stroke=OUT, sw=SW, **kw):
    return el("polygon", points=" ".join(f"{f(x)},{f(y)}" for x, y in pts), **style(fill, stroke, sw), **kw)


def g(content, transform=None, opacity=None, **kw):
    if isinstance(content, (list, tuple)):
        content = "".join(content)
    return el("g", content, transform=transform, opacity=opacity, **kw)


def tr(x, y, rot=0, sx=1, sy=None):
    sy = sx if sy is None else sy
    s = f"translate({f(x)} {f(y)})"
    if rot:
        s += f" rotate({f(rot)})"
    if sx != 1 or sy != 1:
        s += f" scale({f(sx)} {f(sy)})"
    return s


def smooth_closed(pts, k=0.5):
    """Closed Catmull-Rom curve through the points, as a path string: soft blobs."""
    n = len(pts)
    d = f"M{f(pts[0][0])} {f(pts[0][1])}"
    for i in range(n):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) * k / 3, p1[1] + (p2[1] - p0[1]) * k / 3)
        c2 = (p2[0] - (p3[0] - p1[0]) * k / 3, p2[1] - (p3[1] - p1[1]) * k / 3)
        d += f"C{f(c1[0])} {f(c1[1])} {f(c2[0])} {f(c2[1])} {f(p2[0])} {f(p2[1])}"
    return d + "Z"


def smooth_open(pts, k=0.5):
    n = len(pts)
    d = f"M{f(pts[0][0])} {f(pts[0][1])}"
    for i in range(n - 1):
        p0 = pts[i - 1] if i > 0 else pts[i]
        p1, p2 = pts[i], pts[i + 1]
        p3 = pts[i + 2] if i + 2 < n else pts[i + 1]
        c1 = (p1[0] + (p2[0] - p0[0]) * k / 3, p1[1] + (p2[1] - p0[1]) * k / 3)
        c2 = (p2[0] - (p3[0] - p1[0]) * k / 3, p2[1] - (p3[1] - p1[1]) * k / 3)
        d += f"C{f(c1[0])} {f(c1[1])} {f(c2[0])} {f(c2[1])} {f(p2[0])} {f(p2[1])}"
    return d


def star_pts(cx, cy, r1, r2, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        r = r1 if i % 2 == 0 else r2
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def star(cx, cy, r1, r2, fill, n=5, stroke=OUT, sw=SW, rot=-90):
    return path(smooth_star(cx, cy, r1, r2, n, rot), fill, stroke, sw)


def smooth_star(cx, cy, r1, r2, n=5, rot=-90):
    """A star with rounded points (quadratic corners)."""
    pts = star_pts(cx, cy, r1, r2, n, rot)
    m = len(pts)
    d = ""
    for i in range(m):
        p0, p1, p2 = pts[i - 1], pts[i], pts[(i + 1) % m]
        a = ((p0[0] + p1[0] * 3) / 4, (p0[1] + p1[1] * 3) / 4)
        b = ((p2[0] + p1[0] * 3) / 4, (p2[1] + p1[1] * 3) / 4)
        d += ("M" if i == 0 else "L") + f"{f(a[0])} {f(a[1])}Q{f(p1[0])} {f(p1[1])} {f(b[0])} {f(b[1])}"
    return d + "Z"


def sparkle(cx, cy, r, fill=P.WHITE, stroke=None, sw=0, opacity=None):
    """Four-pointed twinkle."""
    w = r * 0.28
    d = (f"M{f(cx)} {f(cy - r)}Q{f(cx + w)} {f(cy - w)} {f(cx + r)} {f(cy)}Q{f(cx + w)} {f(cy + w)} "
         f"{f(cx)} {f(cy + r)}Q{f(cx - w)} {f(cy + w)} {f(cx - r)} {f(cy)}Q{f(cx - w)} {f(cy - w)} {f(cx)} {f(cy - r)}Z")
    return path(d, fill, stroke, sw, opacity=opacity)


def heart_d(cx, cy, s):
    return (f"M{f(cx)} {f(cy + s * 0.9)}C{f(cx - s * 1.3)} {f(cy + s * 0.1)} {f(cx - s * 0.9)} {f(cy - s * 0.95)} "
            f"{f(cx)} {f(cy - s * 0.35)}C{f(cx + s * 0.9)} {f(cy - s * 0.95)} {f(cx + s * 1.3)} {f(cy + s * 0.1)} "
            f"{f(cx)} {f(cy + s * 0.9)}Z")


def heart(cx, cy, s, fill, stroke=OUT, sw=SW):
    return path(heart_d(cx, cy, s), fill, stroke, sw)


def gloss(cx, cy, rx, ry, rot=-20, opacity=0.55):
    """Soft white highlight: the shine that makes shapes look rounded."""
    return ellipse(0, 0, rx, ry, P.WHITE, None, 0, opacity=opacity, transform=tr(cx, cy, rot))


def text(x, y, s, size, fill, stroke=OUT, sw=8, family="Quicksand", weight=700, anchor="middle", **kw):
    return el("text", esc(s), x=x, y=y, font_family=family, font_weight=weight, font_size=size,
              text_anchor=anchor, fill=fill, stroke=stroke, stroke_width=sw, stroke_linejoin="round",
              paint_order="stroke", **kw)


def esc(s):
    return s.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


class Doc:
    """One SVG picture: size in pixels and the world rectangle it shows."""

    def __init__(self, w, h, viewbox=None):
        self.w, self.h = w, h
        self.vb = viewbox or (0, 0, w, h)
        self.defs = {}
        self.body = []
        self._n = 0

    def add(self, *parts):
        for p in parts:
            if isinstance(p, (list, tuple)):
                self.add(*p)
            elif p:
                self.body.append(p)
        return self

    def _id(self, key, make):
        if key not in self.defs:
            self._n += 1
            gid = f"d{len(self.defs) + 1}"
            self.defs[key] = (gid, make(gid))
        return self.defs[key][0]

    def lin(self, stops, x1=0, y1=0, x2=0, y2=1):
        """Linear gradient in the shape's own box; stops = [(offset, colour[, opacity])]."""
        key = ("lin", tuple(map(tuple, stops)), x1, y1, x2, y2)

        def make(gid):
            s = "".join(el("stop", offset=st[0], stop_color=st[1],
                           stop_opacity=(st[2] if len(st) > 2 else None)) for st in stops)
            return el("linearGradient", s, id=gid, x1=x1, y1=y1, x2=x2, y2=y2)
        return f"url(#{self._id(key, make)})"

    def rad(self, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None):
        key = ("rad", tuple(map(tuple, stops)), cx, cy, r, fx, fy)

        def make(gid):
            s = "".join(el("stop", offset=st[0], stop_color=st[1],
                           stop_opacity=(st[2] if len(st) > 2 else None)) for st in stops)
            return el("radialGradient", s, id=gid, cx=cx, cy=cy, r=r, fx=fx, fy=fy)
        return f"url(#{self._id(key, make)})"

    def soft(self, c, t=0.32, down=0.12):
        """The house fill: a gentle top-lit gradient around a base colour."""
        return self.lin([(0, P.light(c, t)), (0.55, c), (1, P.dark(c, down))])

    def side(self, c, t=0.3):
        return self.lin([(0, P.light(c, t)), (1, P.dark(c, 0.12))], 0, 0, 1, 0)

    def ball(self, c, t=0.45):
        return self.rad([(0, P.light(c, t)), (0.6, c), (1, P.dark(c, 0.15))], 0.4, 0.35, 0.7)

    def clip(self, content):
        key = ("clip", content)
        return f"url(#{self._id(key, lambda gid: el('clipPath', content, id=gid))})"

    def blur(self, std):
        key = ("blur", std)
        return f"url(#{self._id(key, lambda gid: el('filter', el('feGaussianBlur', stdDeviation=std), id=gid, x='-50%', y='-50%', width='200%', height='200%'))})"

    def outline_filter(self, r, color=OUT):
        """Uniform outline around anything (used on borrowed emoji art, which has none)."""
        key = ("outline", r, color)

        def make(gid):
            return el("filter",
                      el("feMorphology", operator="dilate", radius=r, in_="SourceAlpha", result="d") +
                      el("feFlood", flood_color=color) +
                      el("feComposite", in2="d", operator="in", result="o") +
                      el("feMerge", el("feMergeNode", in_="o") + el("feMergeNode", in_="SourceGraphic")),
                      id=gid, x="-20%", y="-20%", width="140%", height="140%")
        return f"url(#{self._id(key, make)})"

    def svg(self):
        x, y, w, h = self.vb
        defs = "".join(v[1] for v in self.defs.values())
        return (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
                f'width="{self.w}" height="{self.h}" viewBox="{f(x)} {f(y)} {f(w)} {f(h)}">'
                f"<defs>{defs}</defs>{''.join(self.body)}</svg>\n")
