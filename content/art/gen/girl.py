"""Zorodo, the patient: one parametric face drawn in parts.

A Face holds where the features sit in one scene's drawing space (SVG units, y
down); each method returns one part as SVG text in that same space. A level
registers each part as a crop centred on the position its scene gives the
sprite, so all parts line up when the scene places them.
"""
import math

import palette as P
from svg import (OUT, circle, ellipse, el, f, g, line, path, smooth_closed, smooth_open, sparkle,
                 stroke_path, tr, heart_d)


class Face:
    def __init__(self, **kw):
        # Defaults are level 1's layout (scene x / 0.85, 768 - scene y).
        self.cx = 615.0          # face axis
        self.cy = 325.0          # face oval centre
        self.rx = 258.0
        self.ry = 218.0
        self.chub = 0.07         # how round the cheeks are
        self.eyeL = (507.2, 326.2)
        self.eyeR = (724.4, 328.2)
        self.eye_rx = 50.0
        self.eye_ry = 56.0
        self.iris_r = 34.0
        self.brow_y = 262.0
        self.brow_len = 96.0
        self.nose = (614.0, 360.0)   # nose tip
        self.nose_w = 30.0
        self.mouth = (614.0, 457.0)
        self.mouth_w = 110.0
        self.ear_y = 350.0
        self.ear_r = 42.0
        self.neck_w = 112.0
        self.neck_bottom = 640.0
        self.hair_top = 72.0
        self.bangs_y = 228.0
        self.lock_y = 420.0
        self.sw = 6.0
        self.__dict__.update(kw)

    # ---- shapes -------------------------------------------------------
    def oval_d(self, shrink=0.0, chub=None, jaw=1.0):
        """Round, slightly chubby face: full cheeks and a soft chin."""
        chub = self.chub if chub is None else chub
        jaw = jaw * getattr(self, "jaw", 1.0)
        cx, cy = self.cx, self.cy
        rx, ry = self.rx - shrink, self.ry - shrink
        k = 0.56 + chub          # fullness of the lower cheeks
        j = 0.62 - 0.12 * (1 - jaw)
        top, bot = cy - ry, cy + ry
        return (f"M{f(cx)} {f(top)}"
                f"C{f(cx + rx * 0.58)} {f(top)} {f(cx + rx)} {f(cy - ry * 0.62)} {f(cx + rx)} {f(cy - ry * 0.05)}"
                f"C{f(cx + rx)} {f(cy + ry * k)} {f(cx + rx * j)} {f(bot)} {f(cx)} {f(bot)}"
                f"C{f(cx - rx * j)} {f(bot)} {f(cx - rx)} {f(cy + ry * k)} {f(cx - rx)} {f(cy - ry * 0.05)}"
                f"C{f(cx - rx)} {f(cy - ry * 0.62)} {f(cx - rx * 0.58)} {f(top)} {f(cx)} {f(top)}Z")

    def neckline(self):
        """Curve where the neck meets the clothes (shared by the face and the dress)."""
        x0, x1 = self.cx - self.neck_w / 2, self.cx + self.neck_w / 2
        yb = self.neck_bottom
        return x0, x1, yb

    # ---- face skin, ears, neck, back hair ------------------------------
    def skin(self, doc, back_hair=True, ears=True, glow=False, chub=None, jaw=1.0, tired=False):
        sw = self.sw
        out = []
        if back_hair:
            out.append(self.back_hair(doc))
        x0, x1, yb = self.neckline()
        # neck: sides outlined, bottom hidden under the clothes
        top = self.cy + self.ry * 0.6
        neck = (f"M{f(x0)} {f(top)}L{f(x0)} {f(yb - 6)}Q{f(self.cx)} {f(yb + 26)} {f(x1)} {f(yb - 6)}"
                f"L{f(x1)} {f(top)}Z")
        out.append(path(neck, doc.soft(P.SKIN_SHADE, 0.25), None, 0))
        out.append(stroke_path(f"M{f(x0)} {f(top)}L{f(x0)} {f(yb - 8)}", OUT, sw))
        out.append(stroke_path(f"M{f(x1)} {f(top)}L{f(x1)} {f(yb - 8)}", OUT, sw))
        if ears:
            for side in (-1, 1):
                out.append(self.ear(doc, side))
        face_fill = doc.lin([(0, P.SKIN_LIGHT), (0.6, P.SKIN), (1, P.SKIN_SHADE)])
        out.append(path(self.oval_d(chub=chub, jaw=jaw), face_fill, OUT, sw))
        # chin shadow on the neck
        out.append(ellipse(self.cx, self.cy + self.ry + 8, self.neck_w * 0.42, 10, P.SKIN_SHADE, None, 0, opacity=0.7))
        # cheeks
        for ex, ey in (self.eyeL, self.eyeR):
            out.append(ellipse(ex + (8 if ex < self.cx else -8), ey + self.eye_ry + 48, self.eye_rx * 0.85,
                               self.eye_ry * 0.42, P.CHEEK, None, 0, opacity=0.55 if not glow else 0.75))
        if tired:
            for ex, ey in (self.eyeL, self.eyeR):
                out.append(stroke_path(f"M{f(ex - self.eye_rx * 0.6)} {f(ey + self.eye_ry + 10)}Q{f(ex)} "
                                       f"{f(ey + self.eye_ry + 22)} {f(ex + self.eye_rx * 0.6)} {f(ey + self.eye_ry + 10)}",
                                       P.SKIN_SHADE, 4))
        if glow:
            out.append(sparkle(self.cx - self.rx * 0.55, self.cy + self.ry * 0.05, 16))
            out.append(sparkle(self.cx + self.rx * 0.6, self.cy - self.ry * 0.15, 12))
            out.append(sparkle(self.cx + self.rx * 0.45, self.cy + self.ry * 0.5, 9))
        return "".join(out)

    def ear(self, doc, side, dy=0.0):
        ex = self.cx + side * (self.rx * 0.97)
        ey = self.ear_y + dy
        r = self.ear_r
        o = ellipse(ex, ey, r * 0.8, r, doc.soft(P.SKIN, 0.2), OUT, self.sw)
        o += stroke_path(f"M{f(ex + side * r * 0.1)} {f(ey - r * 0.5)}Q{f(ex + side * r * 0.45)} {f(ey)} "
                         f"{f(ex)} {f(ey + r * 0.45)}", P.SKIN_SHADE, self.sw * 0.8)
        return o

    def hair_shape_back(self):
        cx, top = self.cx, self.hair_top
        rx = self.rx * 1.1
        bottom = self.back_bottom if hasattr(self, "back_bottom") else self.cy + self.ry + 40
        mid = self.cy + self.ry * 0.2
        return (f"M{f(cx)} {f(top)}"
                f"C{f(cx + rx * 0.7)} {f(top)} {f(cx + rx * 1.02)} {f(self.cy - self.ry * 0.5)} {f(cx + rx)} {f(mid)}"
                f"C{f(cx + rx * 0.99)} {f(bottom - 40)} {f(cx + rx * 0.95)} {f(bottom)} {f(cx + rx * 0.78)} {f(bottom)}"
                f"Q{f(cx + rx * 0.7)} {f(bottom - 26)} {f(cx + rx * 0.6)} {f(bottom - 6)}"
                f"Q{f(cx + rx * 0.5)} {f(bottom - 30)} {f(cx + rx * 0.4)} {f(bottom - 40)}"
                f"L{f(cx - rx * 0.4)} {f(bottom - 40)}"
                f"Q{f(cx - rx * 0.5)} {f(bottom - 30)} {f(cx - rx * 0.6)} {f(bottom - 6)}"
                f"Q{f(cx - rx * 0.7)} {f(bottom - 26)} {f(cx - rx * 0.78)} {f(bottom)}"
                f"C{f(cx - rx * 0.95)} {f(bottom)} {f(cx - rx * 0.99)} {f(bottom - 40)} {f(cx - rx)} {f(mid)}"
                f"C{f(cx - rx * 1.02)} {f(self.cy - self.ry * 0.5)} {f(cx - rx * 0.7)} {f(top)} {f(cx)} {f(top)}Z")

    def back_hair(self, doc):
        return path(self.hair_shape_back(), doc.soft(P.HAIR_DARK, 0.25), OUT, self.sw)

    # ---- front hair -----------------------------------------------------
    def bangs_d(self, style="bob"):
        cx, top, by = self.cx, self.hair_top, self.bangs_y
        rx = self.rx * 1.06
        side = self.lock_y
        # crown
        d = f"M{f(cx - rx)} {f(side)}"
        d += f"C{f(cx - rx * 1.06)} {f(self.cy - self.ry * 0.4)} {f(cx - rx * 0.9)} {f(top)} {f(cx)} {f(top)}"
        d += f"C{f(cx + rx * 0.9)} {f(top)} {f(cx + rx * 1.06)} {f(self.cy - self.ry * 0.4)} {f(cx + rx)} {f(side)}"
        # right lock back up to the bangs
        d += f"Q{f(cx + rx * 0.86)} {f(side + 10)} {f(cx + rx * 0.8)} {f(by + 40)}"
        # scalloped fringe from right to left
        n = 5
        xs = [cx + rx * 0.8 - i * (rx * 1.6) / n for i in range(n + 1)]
        for i in range(n):
            xa, xb = xs[i], xs[i + 1]
            xm = (xa + xb) / 2
            d += f"Q{f(xm + (xa - xb) * 0.1)} {f(by + 14)} {f(xb)} {f(by - 18 + (8 if i % 2 else 0))}"
        d += f"Q{f(cx - rx * 0.86)} {f(side + 10)} {f(cx - rx)} {f(side)}Z"
        return d

    def front_hair(self, doc, bow=True, shine=True, style="bob"):
        sw = self.sw
        o = [path(self.bangs_d(style), doc.lin([(0, P.HAIR_LIGHT), (0.5, P.HAIR), (1, P.HAIR_DARK)]), OUT, sw)]
        if shine:
            cx, top = self.cx, self.hair_top
            hh = self.bangs_y - top
            o.append(stroke_path(f"M{f(cx - self.rx * 0.55)} {f(top + hh * 0.42)}Q{f(cx)} {f(top + hh * 0.12)} "
                                 f"{f(cx + self.rx * 0.5)} {f(top + hh * 0.38)}", P.light(P.HAIR_LIGHT, 0.35), sw * 2.2,
                                 opacity=0.7))
            # strand lines
            for i in (-2, -1, 0, 1, 2):
                x = cx + i * self.rx * 0.28
                o.append(stroke_path(f"M{f(x)} {f(top + hh * 0.2)}Q{f(x + 8)} {f(top + hh * 0.6)} {f(x + 14 * i)} "
                                     f"{f(self.bangs_y - hh * 0.12)}", P.HAIR_DARK, sw * 0.6, opacity=0.6))
        if bow:
            o.append(self.bow(doc, self.cx + self.rx * 0.62, self.hair_top + 48, self.rx * 0.2))
        return "".join(o)

    def bow(self, doc, x, y, s, color=P.PINK_DARK):
        sw = self.sw
        fill = doc.soft(color, 0.35)
        o = path(f"M{f(x)} {f(y)}C{f(x - s * 0.6)} {f(y - s * 1.1)} {f(x - s * 1.6)} {f(y - s * 0.7)} "
                 f"{f(x - s * 1.4)} {f(y + s * 0.2)}C{f(x - s * 1.3)} {f(y + s * 0.9)} {f(x - s * 0.5)} "
                 f"{f(y + s * 0.7)} {f(x)} {f(y)}Z", fill, OUT, sw)
        o += path(f"M{f(x)} {f(y)}C{f(x + s * 0.6)} {f(y - s * 1.1)} {f(x + s * 1.6)} {f(y - s * 0.7)} "
                  f"{f(x + s * 1.4)} {f(y + s * 0.2)}C{f(x + s * 1.3)} {f(y + s * 0.9)} {f(x + s * 0.5)} "
                  f"{f(y + s * 0.7)} {f(x)} {f(y)}Z", fill, OUT, sw)
        o += circle(x, y, s * 0.32, doc.soft(color, 0.5), OUT, sw)
        o += ellipse(x - s * 0.9, y - s * 0.25, s * 0.3, s * 0.14, P.WHITE, None, 0, opacity=0.6)
        return o

    # ---- eyes -----------------------------------------------------------
    def eye_c(self, side):
        return self.eyeL if side == "L" else self.eyeR

    def eye_white(self, doc, side, scale=1.0):
        ex, ey = self.eye_c(side)
        fill = doc.lin([(0, "#e8eefc"), (0.35, P.EYE_WHITE), (1, P.EYE_WHITE)])
        return ellipse(ex, ey, self.eye_rx * scale, self.eye_ry * scale, fill, None, 0)

    def iris(self, doc, side, r=None, color=P.IRIS, big=False, at=None):
        ex, ey = at or self.eye_c(side)
        r = r or self.iris_r
        o = circle(ex, ey, r, doc.rad([(0, P.light(color, 0.45)), (0.55, color), (1, P.dark(color, 0.3))],
                                      0.5, 0.62, 0.6), P.PUPIL, self.sw * 0.5)
        o += circle(ex, ey + r * 0.05, r * 0.5, P.PUPIL, None, 0)
        if big:
            o += circle(ex, ey, r * 0.8, "none", P.light(color, 0.6), r * 0.08, opacity=0.8)
            o += sparkle(ex + r * 0.4, ey + r * 0.45, r * 0.25, opacity=0.9)
        o += ellipse(ex - r * 0.32, ey - r * 0.36, r * 0.28, r * 0.22, P.WHITE, None, 0)
        o += circle(ex + r * 0.34, ey + r * 0.3, r * 0.12, P.WHITE, None, 0, opacity=0.9)
        return o

    def eye_ring(self, side, ring_sw=None, lashes=3, lash_len=1.0, open_scale=1.0):
        """Outline of the open eye with its lashes (drawn over the white and the iris)."""
        ex, ey = self.eye_c(side)
        rx, ry = self.eye_rx * 1.02, self.eye_ry * 1.02 * open_scale
        sw = ring_sw or self.sw
        out = 1 if side == "R" else -1       # outer corner direction
        o = ellipse(ex, ey, rx, ry, "none", OUT, sw * 0.7)
        # thick upper lid line
        o += stroke_path(f"M{f(ex - rx * 1.02)} {f(ey + 2)}C{f(ex - rx)} {f(ey - ry * 1.35)} {f(ex + rx)} "
                         f"{f(ey - ry * 1.35)} {f(ex + rx * 1.02)} {f(ey + 2)}", OUT, sw * 1.6)
        for i in range(lashes):
            a = math.radians(-30 - i * 22) if out > 0 else math.radians(-150 + i * 22)
            px = ex + rx * math.cos(a)
            py = ey + ry * math.sin(a) * 1.0
            L = (16 + 4 * (lashes - i)) * lash_len
            qx = px + out * L * 0.9
            qy = py - L * 0.55
            o += stroke_path(f"M{f(px)} {f(py)}Q{f(px + out * L * 0.5)} {f(py - L * 0.05)} {f(qx)} {f(qy)}",
                             OUT, sw * 0.9)
        return o

    def lid_closed(self, doc, side, skin=P.SKIN, shadow=None, lashes=3, squeeze=False, happy=False,
                   cover=1.0):
        """Closed eye: skin lid over the whole eye with a curved lash line."""
        ex, ey = self.eye_c(side)
        rx, ry = self.eye_rx * 1.08, self.eye_ry * 1.08
        out = 1 if side == "R" else -1
        sw = self.sw
        o = ""
        if cover > 0:
            fill = doc.lin([(0, P.light(skin, 0.15)), (1, skin)]) if not shadow else \
                doc.lin([(0, shadow), (0.75, P.mix(shadow, skin, 0.5)), (1, skin)])
            if self.lids_match_face and not shadow and skin == P.SKIN:
                fill = self.lid_skin(doc, ey - ry, ey + ry)
            o += ellipse(ex, ey, rx, ry, fill, None, 0)
        if happy:
            o += stroke_path(f"M{f(ex - rx * 0.75)} {f(ey + ry * 0.15)}Q{f(ex)} {f(ey - ry * 0.75)} "
                             f"{f(ex + rx * 0.75)} {f(ey + ry * 0.15)}", OUT, sw * 1.5)
            return o
        if squeeze:
            o += stroke_path(f"M{f(ex - rx * 0.7)} {f(ey - ry * 0.35)}L{f(ex + rx * 0.5 * out)} {f(ey)}"
                             f"L{f(ex - rx * 0.7)} {f(ey + ry * 0.35)}" if out < 0 else
                             f"M{f(ex + rx * 0.7)} {f(ey - ry * 0.35)}L{f(ex - rx * 0.5)} {f(ey)}"
                             f"L{f(ex + rx * 0.7)} {f(ey + ry * 0.35)}", OUT, sw * 1.4)
            return o
        ly = ey + ry * 0.15
        o += stroke_path(f"M{f(ex - rx * 0.9)} {f(ly - 6)}Q{f(ex)} {f(ly + ry * 0.55)} {f(ex + rx * 0.9)} {f(ly - 6)}",
                         OUT, sw * 1.5)
        for i in range(lashes):
            t = 0.62 + i * 0.13
            px = ex + out * rx * 0.9 * t
            py = ly - 6 + (ry * 0.55) * (1 - t * t) * 0.9 + 4
            o += stroke_path(f"M{f(px)} {f(py)}L{f(px + out * 10)} {f(py + 14)}", OUT, sw * 0.8)
        return o

    # Lids drawn as pictures of their own that lie over the face (level 3) take the face's own gradient, so
    # no edge shows where they meet it; elsewhere they keep their flat skin.
    lids_match_face = False
    FACE_SKIN_STOPS = ((0.0, P.SKIN_LIGHT), (0.6, P.SKIN), (1.0, P.SKIN_SHADE))

    def lid_skin(self, doc, top, bottom):
        if not self.lids_match_face:
            return P.SKIN
        face_top, face_h = self.cy - self.ry, 2.0 * self.ry

        def at(t):
            t = min(1.0, max(0.0, t))
            stops = self.FACE_SKIN_STOPS
            for (a, ca), (b, cb) in zip(stops, stops[1:]):
                if t <= b:
                    return P.mix(ca, cb, (t - a) / (b - a))
            return stops[-1][1]

        t0, t1 = (top - face_top) / face_h, (bottom - face_top) / face_h
        inner = [((t - t0) / (t1 - t0), c) for t, c in self.FACE_SKIN_STOPS if t0 < t < t1]
        return doc.lin([(0, at(t0))] + inner + [(1, at(t1))])

    def lid_frame(self, doc, side, closed):
        """Lid sliding down over the eye: closed = 0 (open) .. 1 (shut)."""
        ex, ey = self.eye_c(side)
        rx, ry = self.eye_rx * 1.06, self.eye_ry * 1.06
        if closed <= 0:
            return self.eye_ring(side)
        if closed >= 1:
            return self.lid_closed(doc, side)
        edge = ey - ry + 2 * ry * closed
        clip = doc.clip(ellipse(ex, ey, rx, ry, "#000", None, 0))
        below = doc.clip(el("rect", x=ex - rx * 2, y=edge, width=rx * 4, height=ry * 3))
        o = el("rect", x=ex - rx - 2, y=ey - ry - 2, width=rx * 2 + 4, height=edge - (ey - ry) + 2,
               fill=self.lid_skin(doc, ey - ry - 2, edge), clip_path=clip)
        o += g(ellipse(ex, ey, rx * 0.98, ry * 0.98, "none", OUT, self.sw * 0.7), clip_path=below)
        half = math.sqrt(max(0.0, 1 - ((edge - ey) / ry) ** 2)) * rx
        o += stroke_path(f"M{f(ex - half)} {f(edge)}Q{f(ex)} {f(edge + 10)} {f(ex + half)} {f(edge)}", OUT, self.sw * 1.5)
        return o

    def lid_smile(self, doc, side, amount):
        """Lower lid rising: a smiling squint (amount 0..1)."""
        ex, ey = self.eye_c(side)
        rx, ry = self.eye_rx * 1.06, self.eye_ry * 1.06
        if amount <= 0:
            return self.eye_ring(side)
        edge = ey + ry - 2 * ry * amount * 0.6
        clip = doc.clip(ellipse(ex, ey, rx, ry, "#000", None, 0))
        above = doc.clip(el("rect", x=ex - rx * 3, y=ey - ry * 3, width=rx * 6, height=edge - (ey - ry * 3)))
        o = el("rect", x=ex - rx - 2, y=edge, width=rx * 2 + 4, height=ey + ry - edge + 4,
               fill=self.lid_skin(doc, edge, ey + ry + 4), clip_path=clip)
        o += g(self.eye_ring(side), clip_path=above)
        half = math.sqrt(max(0.0, 1 - ((edge - ey) / ry) ** 2)) * rx
        o += stroke_path(f"M{f(ex - half)} {f(edge)}Q{f(ex)} {f(edge - 16 * amount)} {f(ex + half)} {f(edge)}", OUT,
                         self.sw * 1.2)
        return o

    # ---- brows ----------------------------------------------------------
    def brow(self, side, kind="normal", dy=0.0, color=None):
        ex, _ = self.eye_c(side)
        y = self.brow_y + dy
        L = self.brow_len
        inner = 1 if side == "L" else -1    # direction towards the nose
        x0 = ex - inner * L / 2              # outer end
        x1 = ex + inner * L / 2              # inner end
        lift_in, lift_out, arch = {
            "normal": (0, 4, 14), "happy": (-6, -2, 22), "sad": (-22, 12, 4), "cry": (-30, 16, -2),
            "raised": (-14, -10, 20), "angry": (16, -6, 6), "curious": (-4, -14, 24), "wince": (12, 2, 2),
        }[kind]
        ya, yb = y + lift_out, y + lift_in
        xm = (x0 + x1) / 2
        ym = (ya + yb) / 2 - arch
        color = color or P.HAIR_DARK
        return (stroke_path(f"M{f(x0)} {f(ya)}Q{f(xm)} {f(ym)} {f(x1)} {f(yb)}", OUT, self.sw * 3.6) +
                stroke_path(f"M{f(x0)} {f(ya)}Q{f(xm)} {f(ym)} {f(x1)} {f(yb)}", color, self.sw * 2.2))

    # ---- nose -----------------------------------------------------------
    def nose_shape(self, doc, size=1.0, new=False, at=None):
        x, y = at or self.nose
        w = self.nose_w * size
        sw = self.sw
        o = ""
        # bridge hint
        o += stroke_path(f"M{f(x - w * 0.2)} {f(y - w * 1.7)}Q{f(x - w * 0.1)} {f(y - w * 1.0)} {f(x - w * 0.55)} "
                         f"{f(y - w * 0.35)}", P.SKIN_SHADE, sw * 0.7, opacity=0.7)
        o += ellipse(x, y - w * 0.05, w * 0.95, w * 0.7, doc.soft(P.SKIN, 0.35), None, 0, opacity=0.9)
        o += stroke_path(f"M{f(x - w)} {f(y)}Q{f(x - w * 1.1)} {f(y + w * 0.7)} {f(x - w * 0.35)} {f(y + w * 0.62)}"
                         f"Q{f(x)} {f(y + w * 0.9)} {f(x + w * 0.35)} {f(y + w * 0.62)}Q{f(x + w * 1.1)} "
                         f"{f(y + w * 0.7)} {f(x + w)} {f(y)}", OUT, sw * 0.9)
        o += ellipse(x - w * 0.25, y - w * 0.25, w * 0.28, w * 0.18, P.WHITE, None, 0, opacity=0.7)
        return o

    # ---- mouth ----------------------------------------------------------
    def mouth_shape(self, doc, kind="normal", at=None, w=None):
        x, y = at or self.mouth
        w = (w or self.mouth_w) / 2
        sw = self.sw
        lip = P.LIP
        if kind == "normal":          # soft closed smile
            return stroke_path(f"M{f(x - w)} {f(y - 6)}Q{f(x)} {f(y + w * 0.55)} {f(x + w)} {f(y - 6)}", OUT, sw * 1.3) + \
                ellipse(x, y + w * 0.16, w * 0.3, w * 0.09, lip, None, 0, opacity=0.6)
        if kind == "smile":           # closed, wider
            return stroke_path(f"M{f(x - w * 1.1)} {f(y - 12)}Q{f(x)} {f(y + w * 0.75)} {f(x + w * 1.1)} {f(y - 12)}",
                               OUT, sw * 1.3)
        if kind == "happy":           # open laugh with tongue
            d = (f"M{f(x - w)} {f(y - w * 0.3)}Q{f(x)} {f(y - w * 0.15)} {f(x + w)} {f(y - w * 0.3)}"
                 f"Q{f(x + w * 0.9)} {f(y + w * 0.95)} {f(x)} {f(y + w * 0.95)}Q{f(x - w * 0.9)} {f(y + w * 0.95)} "
                 f"{f(x - w)} {f(y - w * 0.3)}Z")
            clip = doc.clip(path(d, "#000", None, 0))
            return (path(d, P.MOUTH, OUT, sw) +
                    g([ellipse(x, y + w * 0.85, w * 0.55, w * 0.38, P.TONGUE, None, 0),
                       el("rect", x=x - w, y=y - w * 0.4, width=w * 2, height=w * 0.28, fill=P.TEETH)], clip_path=clip) +
                    path(d, "none", OUT, sw))
        if kind == "sad":
            return stroke_path(f"M{f(x - w * 0.7)} {f(y + w * 0.22)}Q{f(x)} {f(y - w * 0.3)} {f(x + w * 0.7)} {f(y + w * 0.22)}",
                               OUT, sw * 1.3)
        if kind == "cry":             # wide wobbly wail
            d = (f"M{f(x - w * 0.85)} {f(y + w * 0.45)}Q{f(x - w * 0.75)} {f(y - w * 0.45)} {f(x)} {f(y - w * 0.5)}"
                 f"Q{f(x + w * 0.75)} {f(y - w * 0.45)} {f(x + w * 0.85)} {f(y + w * 0.45)}"
                 f"Q{f(x + w * 0.42)} {f(y + w * 0.25)} {f(x)} {f(y + w * 0.38)}Q{f(x - w * 0.42)} {f(y + w * 0.25)} "
                 f"{f(x - w * 0.85)} {f(y + w * 0.45)}Z")
            clip = doc.clip(path(d, "#000", None, 0))
            return (path(d, P.MOUTH, OUT, sw) +
                    g([ellipse(x, y + w * 0.38, w * 0.45, w * 0.22, P.TONGUE, None, 0),
                       el("rect", x=x - w, y=y - w * 0.55, width=w * 2, height=w * 0.16, fill=P.TEETH)], clip_path=clip) +
                    path(d, "none", OUT, sw))
        if kind == "o":
            return ellipse(x, y + 4, w * 0.32, w * 0.38, P.MOUTH, OUT, sw) + \
                ellipse(x, y + w * 0.2, w * 0.18, w * 0.12, P.TONGUE, None, 0)
        if kind == "talk":            # half open
            d = (f"M{f(x - w * 0.8)} {f(y - 4)}Q{f(x)} {f(y + 2)} {f(x + w * 0.8)} {f(y - 4)}"
                 f"Q{f(x + w * 0.6)} {f(y + w * 0.6)} {f(x)} {f(y + w * 0.62)}Q{f(x - w * 0.6)} {f(y + w * 0.6)} "
                 f"{f(x - w * 0.8)} {f(y - 4)}Z")
            return path(d, P.MOUTH, OUT, sw) + ellipse(x, y + w * 0.42, w * 0.38, w * 0.16, P.TONGUE, None, 0)
        if kind == "grin":            # teeth together (a brave grimace)
            d = (f"M{f(x - w)} {f(y - w * 0.1)}Q{f(x)} {f(y - w * 0.25)} {f(x + w)} {f(y - w * 0.1)}"
                 f"Q{f(x + w * 0.9)} {f(y + w * 0.45)} {f(x)} {f(y + w * 0.45)}Q{f(x - w * 0.9)} {f(y + w * 0.45)} "
                 f"{f(x - w)} {f(y - w * 0.1)}Z")
            o = path(d, P.TEETH, OUT, sw)
            o += stroke_path(f"M{f(x - w * 0.92)} {f(y + w * 0.12)}Q{f(x)} {f(y + w * 0.2)} {f(x + w * 0.92)} {f(y + w * 0.12)}",
                             OUT, sw * 0.5)
            for i in (-2, -1, 0, 1, 2):
                o += line(x + i * w * 0.33, y - w * 0.17, x + i * w * 0.33, y + w * 0.4, OUT, sw * 0.4)
            return o
        if kind == "pout":
            return ellipse(x, y, w * 0.35, w * 0.25, lip, OUT, sw) + \
                stroke_path(f"M{f(x - w * 0.2)} {f(y)}L{f(x + w * 0.2)} {f(y)}", OUT, sw * 0.5)
        if kind == "smirk":
            return stroke_path(f"M{f(x - w * 0.7)} {f(y)}Q{f(x)} {f(y + w * 0.3)} {f(x + w * 0.8)} {f(y - w * 0.25)}",
                               OUT, sw * 1.3)
        if kind == "wobble":
            return stroke_path(f"M{f(x - w * 0.7)} {f(y + 6)}q{f(w * 0.23)} {f(-w * 0.2)} {f(w * 0.47)} 0t{f(w * 0.47)} 0"
                               f"t{f(w * 0.47)} 0", OUT, sw * 1.2)
        if kind == "lips":            # painted full lips (make-over)
            d = (f"M{f(x - w)} {f(y)}Q{f(x - w * 0.5)} {f(y - w * 0.45)} {f(x)} {f(y - w * 0.2)}"
                 f"Q{f(x + w * 0.5)} {f(y - w * 0.45)} {f(x + w)} {f(y)}Q{f(x)} {f(y + w * 0.7)} {f(x - w)} {f(y)}Z")
            o = path(d, doc.soft(P.LIP, 0.3), OUT, sw)
            o += stroke_path(f"M{f(x - w * 0.95)} {f(y)}Q{f(x)} {f(y + w * 0.12)} {f(x + w * 0.95)} {f(y)}", P.LIP_DARK, sw * 0.6)
            o += ellipse(x - w * 0.3, y + w * 0.25, w * 0.22, w * 0.08, P.WHITE, None, 0, opacity=0.6)
            return o
        if kind == "lips_plain":      # natural lips before the lipstick
            d = (f"M{f(x - w)} {f(y)}Q{f(x - w * 0.5)} {f(y - w * 0.35)} {f(x)} {f(y - w * 0.15)}"
                 f"Q{f(x + w * 0.5)} {f(y - w * 0.35)} {f(x + w)} {f(y)}Q{f(x)} {f(y + w * 0.55)} {f(x - w)} {f(y)}Z")
            o = path(d, doc.soft("#f0a29a", 0.2), OUT, sw * 0.8)
            o += stroke_path(f"M{f(x - w * 0.95)} {f(y)}Q{f(x)} {f(y + w * 0.1)} {f(x + w * 0.95)} {f(y)}", P.dark("#f0a29a", 0.2), sw * 0.5)
            return o
        raise ValueError(kind)

    # ---- tears and drops --------------------------------------------------
    def tear(self, x, y, s=1.0):
        d = (f"M{f(x)} {f(y - 16 * s)}Q{f(x + 11 * s)} {f(y)} {f(x + 9 * s)} {f(y + 8 * s)}"
             f"Q{f(x)} {f(y + 18 * s)} {f(x - 9 * s)} {f(y + 8 * s)}Q{f(x - 11 * s)} {f(y)} {f(x)} {f(y - 16 * s)}Z")
        return path(d, P.TEAR, OUT, self.sw * 0.6) + ellipse(x - 3 * s, y + 3 * s, 3 * s, 5 * s, P.WHITE, None, 0, opacity=0.8)

    # ---- clothes ----------------------------------------------------------
    def gown(self, doc, width=None, top=None, color=P.SKY, dots=True, slim=1.0, bottom=None):
        """Patient gown: round shoulders, neckline under the neck."""
        x0, x1, yb = self.neckline()
        cx = self.cx
        W = (width or self.rx * 2.3) * slim
        top = top or (yb - 30)
        bottom = bottom or (top + 400)
        sh = top + 40
        d = (f"M{f(x0 - 8)} {f(yb - 20)}Q{f(cx)} {f(yb + 30)} {f(x1 + 8)} {f(yb - 20)}"
             f"C{f(cx + W * 0.3)} {f(top)} {f(cx + W * 0.5)} {f(sh)} {f(cx + W * 0.52)} {f(sh + 90)}"
             f"L{f(cx + W * 0.55)} {f(bottom)}L{f(cx - W * 0.55)} {f(bottom)}L{f(cx - W * 0.52)} {f(sh + 90)}"
             f"C{f(cx - W * 0.5)} {f(sh)} {f(cx - W * 0.3)} {f(top)} {f(x0 - 8)} {f(yb - 20)}Z")
        o = path(d, doc.soft(color, 0.3), OUT, self.sw)
        if dots:
            clip = doc.clip(path(d, "#000", None, 0))
            dd = []
            for j in range(6):
                for i in range(-6, 7):
                    dx = cx + i * 56 + (28 if j % 2 else 0)
                    dy = yb + 20 + j * 50
                    dd.append(circle(dx, dy, 9, P.WHITE, None, 0, opacity=0.75))
            o += g(dd, clip_path=clip)
        # collar trim
        o += stroke_path(f"M{f(x0 - 8)} {f(yb - 20)}Q{f(cx)} {f(yb + 30)} {f(x1 + 8)} {f(yb - 20)}", P.WHITE, self.sw * 2.4)
        o += stroke_path(f"M{f(x0 - 8)} {f(yb - 20)}Q{f(cx)} {f(yb + 30)} {f(x1 + 8)} {f(yb - 20)}", OUT, self.sw * 0.8)
        return o


def heart_spot(x, y, s, fill=P.PINK_DARK):
    return path(heart_d(x, y, s), fill, OUT, 3)
