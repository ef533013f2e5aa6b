"""Clinic instruments and panels, toy-like: pale rounded "metal", pink grips,
blunt tips. Shared by the levels. Coordinates are the caller's (y down).
"""
import math

import palette as P
from svg import (OUT, circle, el, ellipse, f, g, heart_d, line, path, rect, rrect_c, smooth_closed, sparkle,
                 stroke_path, tr)


def metal(d):
    return d.side(P.STEEL, 0.5)


# ---------------------------------------------------------------- panels
def side_panel(d, W, H, slots, slot_r=56, color=P.MINT, radius=46):
    """Vertical tool tray whose left edge is the screen's edge."""
    o = [path(f"M-20 0L{f(W - radius)} 0Q{f(W)} 0 {f(W)} {f(radius)}L{f(W)} {f(H - radius)}Q{f(W)} {f(H)} "
              f"{f(W - radius)} {f(H)}L-20 {f(H)}Z", d.side(color, 0.35), OUT, 7)]
    o.append(path(f"M-20 16L{f(W - radius - 6)} 16Q{f(W - 16)} 16 {f(W - 16)} {f(radius + 6)}L{f(W - 16)} "
                  f"{f(H - radius - 6)}Q{f(W - 16)} {f(H - 16)} {f(W - radius - 6)} {f(H - 16)}L-20 {f(H - 16)}Z",
                  "none", P.WHITE, 5, opacity=0.7))
    for x, y in slots:
        o.append(circle(x, y + 4, slot_r, P.dark(color, 0.18), None, 0, opacity=0.5))
        o.append(circle(x, y, slot_r, d.lin([(0, P.light(color, 0.55)), (1, P.WHITE)]), OUT, 4))
        o.append(circle(x, y, slot_r - 8, "none", P.WHITE, 3, opacity=0.9))
    return "".join(o)


def bottom_panel(d, W, H, color=P.MINT):
    """Shelf along the bottom edge for the spa tools."""
    o = [rect(-20, 18, W + 40, H, 40, d.soft(color, 0.35), OUT, 7)]
    o.append(rect(-4, 32, W + 8, H - 30, 30, "none", P.WHITE, 5, opacity=0.7))
    o.append(rect(-20, 6, W + 40, 26, 13, d.soft(P.WOOD, 0.3), OUT, 6))
    return "".join(o)


def text_panel(d, W, H, color=P.MINT):
    o = [rect(8, 8, W - 16, H - 16, 40, d.lin([(0, P.WHITE), (1, P.CREAM)]), OUT, 7)]
    o.append(rect(22, 22, W - 44, H - 44, 30, "none", color, 6))
    for x, y, r in ((46, 40, 10), (W - 60, H - 40, 12), (W * 0.55, 30, 7)):
        o.append(sparkle(x, y, r, P.light(P.LEMON_DARK, 0.2)))
    return "".join(o)


def round_button(d, cx, cy, r, color, glyph="", glyph_col=P.WHITE, sw=6):
    o = [circle(cx, cy + r * 0.08, r, P.dark(color, 0.35), None, 0, opacity=0.35),
         circle(cx, cy, r, d.soft(color, 0.4, 0.18), OUT, sw),
         circle(cx, cy, r * 0.84, "none", P.WHITE, sw * 0.6, opacity=0.45),
         ellipse(cx - r * 0.3, cy - r * 0.5, r * 0.35, r * 0.18, P.WHITE, None, 0, opacity=0.55,
                 transform=f"rotate(-25 {f(cx - r * 0.3)} {f(cy - r * 0.5)})")]
    if glyph:
        o.append(glyph_shape(glyph, cx, cy, r * 0.52, glyph_col))
    return "".join(o)


def glyph_shape(kind, cx, cy, s, col=P.WHITE, sw=5):
    if kind == "play":
        d = (f"M{f(cx - s * 0.55)} {f(cy - s * 0.85)}Q{f(cx - s * 0.6)} {f(cy - s)} {f(cx - s * 0.35)} {f(cy - s * 0.88)}"
             f"L{f(cx + s * 0.9)} {f(cy - s * 0.1)}Q{f(cx + s * 1.05)} {f(cy)} {f(cx + s * 0.9)} {f(cy + s * 0.1)}"
             f"L{f(cx - s * 0.35)} {f(cy + s * 0.88)}Q{f(cx - s * 0.6)} {f(cy + s)} {f(cx - s * 0.55)} {f(cy + s * 0.85)}Z")
        return path(d, col, OUT, sw, transform=f"translate({f(s * 0.12)} 0)")
    if kind == "home":
        d = (f"M{f(cx)} {f(cy - s)}L{f(cx + s)} {f(cy - s * 0.05)}L{f(cx + s * 0.7)} {f(cy - s * 0.05)}"
             f"L{f(cx + s * 0.7)} {f(cy + s * 0.85)}L{f(cx + s * 0.2)} {f(cy + s * 0.85)}L{f(cx + s * 0.2)} "
             f"{f(cy + s * 0.3)}L{f(cx - s * 0.2)} {f(cy + s * 0.3)}L{f(cx - s * 0.2)} {f(cy + s * 0.85)}"
             f"L{f(cx - s * 0.7)} {f(cy + s * 0.85)}L{f(cx - s * 0.7)} {f(cy - s * 0.05)}L{f(cx - s)} {f(cy - s * 0.05)}Z")
        return path(d, col, OUT, sw)
    if kind in ("next", "prev", "back", "up", "down"):
        rot = {"next": 0, "prev": 180, "back": 180, "up": -90, "down": 90}[kind]
        d = (f"M{f(-s * 0.8)} {f(-s * 0.28)}L{f(s * 0.05)} {f(-s * 0.28)}L{f(s * 0.05)} {f(-s * 0.75)}L{f(s * 0.9)} 0"
             f"L{f(s * 0.05)} {f(s * 0.75)}L{f(s * 0.05)} {f(s * 0.28)}L{f(-s * 0.8)} {f(s * 0.28)}Z")
        return path(d, col, OUT, sw, transform=tr(cx, cy, rot))
    if kind == "note":
        return (ellipse(cx - s * 0.45, cy + s * 0.55, s * 0.36, s * 0.28, col, OUT, sw, transform=f"rotate(-20 {f(cx - s * 0.45)} {f(cy + s * 0.55)})") +
                ellipse(cx + s * 0.5, cy + s * 0.35, s * 0.36, s * 0.28, col, OUT, sw, transform=f"rotate(-20 {f(cx + s * 0.5)} {f(cy + s * 0.35)})") +
                path(f"M{f(cx - s * 0.15)} {f(cy + s * 0.5)}L{f(cx - s * 0.15)} {f(cy - s * 0.6)}L{f(cx + s * 0.8)} {f(cy - s * 0.85)}"
                     f"L{f(cx + s * 0.8)} {f(cy + s * 0.3)}", "none", OUT, sw * 2.6) +
                path(f"M{f(cx - s * 0.15)} {f(cy + s * 0.5)}L{f(cx - s * 0.15)} {f(cy - s * 0.6)}L{f(cx + s * 0.8)} {f(cy - s * 0.85)}"
                     f"L{f(cx + s * 0.8)} {f(cy + s * 0.3)}", "none", col, sw * 1.2))
    if kind == "speaker":
        return path(f"M{f(cx - s * 0.9)} {f(cy - s * 0.35)}L{f(cx - s * 0.45)} {f(cy - s * 0.35)}L{f(cx + s * 0.15)} {f(cy - s * 0.85)}"
                    f"L{f(cx + s * 0.15)} {f(cy + s * 0.85)}L{f(cx - s * 0.45)} {f(cy + s * 0.35)}L{f(cx - s * 0.9)} {f(cy + s * 0.35)}Z",
                    col, OUT, sw) + \
            stroke_path(f"M{f(cx + s * 0.45)} {f(cy - s * 0.4)}Q{f(cx + s * 0.7)} {f(cy)} {f(cx + s * 0.45)} {f(cy + s * 0.4)}", OUT, sw * 2.4) + \
            stroke_path(f"M{f(cx + s * 0.45)} {f(cy - s * 0.4)}Q{f(cx + s * 0.7)} {f(cy)} {f(cx + s * 0.45)} {f(cy + s * 0.4)}", col, sw)
    if kind == "mic":
        return (rrect_c(cx, cy - s * 0.25, s * 0.75, s * 1.2, s * 0.37, col, OUT, sw) +
                stroke_path(f"M{f(cx - s * 0.65)} {f(cy - s * 0.1)}Q{f(cx - s * 0.65)} {f(cy + s * 0.65)} {f(cx)} {f(cy + s * 0.65)}"
                            f"Q{f(cx + s * 0.65)} {f(cy + s * 0.65)} {f(cx + s * 0.65)} {f(cy - s * 0.1)}M{f(cx)} {f(cy + s * 0.65)}"
                            f"L{f(cx)} {f(cy + s * 0.95)}M{f(cx - s * 0.4)} {f(cy + s * 0.95)}L{f(cx + s * 0.4)} {f(cy + s * 0.95)}",
                            OUT, sw * 2.4) +
                stroke_path(f"M{f(cx - s * 0.65)} {f(cy - s * 0.1)}Q{f(cx - s * 0.65)} {f(cy + s * 0.65)} {f(cx)} {f(cy + s * 0.65)}"
                            f"Q{f(cx + s * 0.65)} {f(cy + s * 0.65)} {f(cx + s * 0.65)} {f(cy - s * 0.1)}M{f(cx)} {f(cy + s * 0.65)}"
                            f"L{f(cx)} {f(cy + s * 0.95)}M{f(cx - s * 0.4)} {f(cy + s * 0.95)}L{f(cx + s * 0.4)} {f(cy + s * 0.95)}",
                            col, sw))
    if kind == "share":
        pts = ((cx + s * 0.55, cy - s * 0.6), (cx - s * 0.55, cy), (cx + s * 0.55, cy + s * 0.6))
        o = stroke_path(f"M{f(pts[0][0])} {f(pts[0][1])}L{f(pts[1][0])} {f(pts[1][1])}L{f(pts[2][0])} {f(pts[2][1])}", OUT, sw * 3)
        o += stroke_path(f"M{f(pts[0][0])} {f(pts[0][1])}L{f(pts[1][0])} {f(pts[1][1])}L{f(pts[2][0])} {f(pts[2][1])}", col, sw * 1.2)
        for x, y in pts:
            o += circle(x, y, s * 0.3, col, OUT, sw)
        return o
    if kind == "gear":
        o = ""
        for i in range(8):
            a = i * 45
            o += rrect_c(cx, cy - s * 0.78, s * 0.36, s * 0.4, s * 0.08, col, OUT, sw, transform=f"rotate({a} {f(cx)} {f(cy)})")
        o += circle(cx, cy, s * 0.7, col, OUT, sw) + circle(cx, cy, s * 0.26, P.light(P.LAVENDER, 0.2), OUT, sw)
        return o
    if kind == "cross":
        from scenery import cross_d
        return path(cross_d(cx, cy, s * 0.8), col, OUT, sw)
    if kind == "slash":
        return stroke_path(f"M{f(cx - s)} {f(cy - s)}L{f(cx + s)} {f(cy + s)}", OUT, sw * 3.2) + \
            stroke_path(f"M{f(cx - s)} {f(cy - s)}L{f(cx + s)} {f(cy + s)}", P.RED, sw * 1.6)
    raise ValueError(kind)


def fat_arrow(d, cx, cy, L, color, rot=0):
    """Bouncy arrow pointing down (rotate it with rot)."""
    w = L * 0.36
    dd = (f"M{f(-w * 0.45)} {f(-L * 0.5)}L{f(w * 0.45)} {f(-L * 0.5)}L{f(w * 0.45)} {f(L * 0.02)}L{f(w)} {f(L * 0.02)}"
          f"L0 {f(L * 0.5)}L{f(-w)} {f(L * 0.02)}L{f(-w * 0.45)} {f(L * 0.02)}Z")
    return g([path(dd, d.soft(color, 0.4), OUT, 6),
              path(f"M{f(-w * 0.2)} {f(-L * 0.42)}L{f(-w * 0.2)} {f(-L * 0.02)}", "none", P.WHITE, 5, opacity=0.7)],
             transform=tr(cx, cy, rot))


# ---------------------------------------------------------------- small props
def cotton_ball(d, cx, cy, s=1.0, wet=False):
    base = P.light(P.SKY, 0.55) if wet else P.WHITE
    shade = P.SKY if wet else "#e4e8f2"
    pts = []
    for i in range(9):
        a = 2 * math.pi * i / 9
        r = (22 if i % 2 == 0 else 18) * s
        pts.append((cx + r * math.cos(a) * 1.08, cy + r * math.sin(a) * 0.92))
    o = path(smooth_closed(pts, 1.1), d.lin([(0, P.WHITE), (0.6, base), (1, shade)]), OUT, 4)
    o += circle(cx - 7 * s, cy - 6 * s, 6 * s, P.WHITE, None, 0, opacity=0.9)
    if wet:
        o += tear_drop(cx + 6 * s, cy + 22 * s, 5 * s)
        o += sparkle(cx + 12 * s, cy - 10 * s, 6 * s)
    return o


def tear_drop(x, y, s, color=P.LIQUID):
    return path(f"M{f(x)} {f(y - s * 1.6)}Q{f(x + s)} {f(y - s * 0.2)} {f(x + s)} {f(y + s * 0.3)}Q{f(x + s)} {f(y + s * 1.2)} "
                f"{f(x)} {f(y + s * 1.2)}Q{f(x - s)} {f(y + s * 1.2)} {f(x - s)} {f(y + s * 0.3)}Q{f(x - s)} {f(y - s * 0.2)} "
                f"{f(x)} {f(y - s * 1.6)}Z", color, OUT, 2.5)


def bowl(d, cx, cy, r, liquid):
    o = path(f"M{f(cx - r)} {f(cy)}Q{f(cx - r * 0.95)} {f(cy + r * 0.7)} {f(cx)} {f(cy + r * 0.7)}Q{f(cx + r * 0.95)} "
             f"{f(cy + r * 0.7)} {f(cx + r)} {f(cy)}Z", d.soft(P.PINK, 0.35), OUT, 6)
    o += ellipse(cx, cy, r, r * 0.26, d.lin([(0, P.light(liquid, 0.5)), (1, liquid)]), OUT, 6)
    o += ellipse(cx - r * 0.3, cy - r * 0.04, r * 0.3, r * 0.08, P.WHITE, None, 0, opacity=0.8)
    o += ellipse(cx - r * 0.55, cy + r * 0.32, r * 0.12, r * 0.2, P.WHITE, None, 0, opacity=0.6)
    o += path(heart_d(cx + r * 0.35, cy + r * 0.38, r * 0.12), P.WHITE, None, 0, opacity=0.85)
    o += sparkle(cx + r * 0.6, cy - r * 0.12, r * 0.12)
    return o


def vial(d, cx, cy, s=1.0, upright=True, liquid=P.LIQUID, label=P.WHITE, mark="drop"):
    """Medicine vial, 70 x 140 at s = 1; upright=False hangs it upside down."""
    o = []
    o.append(rrect_c(0, 8, 70, 100, 22, d.side(P.GLASS, 0.4), OUT, 5))
    o.append(el("rect", x=-29, y=-10, width=58, height=70, rx=16, fill=d.lin([(0, P.light(liquid, 0.4)), (1, liquid)])))
    o.append(rrect_c(0, -48, 36, 22, 6, d.side(P.GLASS, 0.4), OUT, 5))
    o.append(rrect_c(0, -62, 46, 20, 8, d.soft(P.PINK_DARK, 0.35), OUT, 5))
    o.append(rrect_c(0, 18, 50, 36, 8, label, OUT, 3))
    if mark == "drop":
        o.append(tear_drop(0, 18, 8, P.SKY_DARK))
    elif mark == "heart":
        o.append(path(heart_d(0, 17, 10), P.PINK_DARK, None, 0))
    o.append(el("rect", x=-22, y=-28, width=8, height=80, rx=4, fill=P.WHITE, opacity=0.55))
    return g(o, transform=tr(cx, cy, 0 if upright else 180, s))


# ---------------------------------------------------------------- syringe
def syringe(d, cx, cy, s, push=0.0, liquid=P.LIQUID, filled=True, fill=None, cap=P.PINK_DARK):
    """Toy syringe, 92 x 320 at s = 1, tip at the top; push 0 = plunger out, 1 = in.

    `fill` (legacy) of 0 means an empty syringe with the plunger in.
    """
    if fill is not None and fill <= 0:
        filled, push = False, 1.0
    top = -160
    o = []
    # blunt needle with a round tip
    o.append(rrect_c(0, top + 30, 9, 56, 4.5, metal(d), OUT, 3.5))
    o.append(circle(0, top + 4, 5.5, P.STEEL_LIGHT, OUT, 3))
    o.append(path(f"M-12 {top + 56}L12 {top + 56}L15 {top + 74}L-15 {top + 74}Z", d.soft(P.MINT, 0.3), OUT, 4))
    head = top + 76 + 116 * (1 - push)
    # plunger (behind the glass)
    rod_end = head + 114
    o.append(rrect_c(0, (head + rod_end) / 2, 16, rod_end - head, 6, d.side(P.LAVENDER, 0.4), OUT, 4))
    o.append(rrect_c(0, rod_end + 7, 66, 16, 8, d.soft(P.PINK, 0.3), OUT, 5))
    # liquid above the rubber head
    if filled and head > top + 80:
        o.append(el("rect", x=-19, y=top + 78, width=38, height=head - (top + 78), rx=8,
                    fill=d.lin([(0, P.light(liquid, 0.4)), (1, liquid)])))
    o.append(rrect_c(0, head + 5, 40, 14, 5, d.soft(P.LAVENDER_DARK, 0.3), OUT, 3))
    # glass barrel
    o.append(rect(-24, top + 72, 48, 124, 12, P.GLASS, OUT, 5, fill_opacity=0.35))
    for i in range(1, 6):
        y = top + 72 + i * 20
        o.append(line(-24, y, -10 if i % 2 else -4, y, OUT, 2.5))
    o.append(el("rect", x=10, y=top + 80, width=7, height=104, rx=3.5, fill=P.WHITE, opacity=0.7))
    # finger flange
    o.append(rrect_c(0, top + 200, 88, 14, 7, d.soft(P.PINK, 0.3), OUT, 5))
    return g(o, transform=tr(cx, cy, 0, s))


def barrel(d, ax, N):
    """Barrel of the needle set under the vial (world coordinates)."""
    hw = N["half_w"]
    gt, gb, tip = N["glass_top"], N["glass_bot"], N["tip"]
    o = [rrect_c(ax, (tip + gt - 14) / 2, 9, gt - 14 - tip, 4.5, metal(d), OUT, 3.5),
         circle(ax, tip + 3, 5.5, P.STEEL_LIGHT, OUT, 3),
         path(f"M{f(ax - 12)} {f(gt - 16)}L{f(ax + 12)} {f(gt - 16)}L{f(ax + 15)} {f(gt + 2)}L{f(ax - 15)} {f(gt + 2)}Z",
              d.soft(P.MINT, 0.3), OUT, 4),
         rect(ax - hw, gt, hw * 2, gb - gt, 12, P.GLASS, OUT, 5, fill_opacity=0.3),
         rrect_c(ax, gb + 4, 88, 14, 7, d.soft(P.PINK, 0.3), OUT, 5)]
    return "".join(o)


def barrel_front(d, ax, N):
    hw = N["half_w"]
    gt, gb = N["glass_top"], N["glass_bot"]
    o = [rect(ax - hw, gt, hw * 2, gb - gt, 12, "none", OUT, 5)]
    for i in range(1, 6):
        y = gt + i * (gb - gt) / 6
        o.append(line(ax - hw, y, ax - hw + (12 if i % 2 else 18), y, OUT, 2.5))
    o.append(el("rect", x=ax + hw - 14, y=gt + 8, width=7, height=gb - gt - 16, rx=3.5, fill=P.WHITE, opacity=0.7))
    return "".join(o)


def plunger(d, ax, N):
    head, thumb = N["head"], N["thumb"]
    return "".join([
        rrect_c(ax, (head + thumb) / 2, 16, thumb - head, 6, d.side(P.LAVENDER, 0.4), OUT, 4),
        rrect_c(ax, head + 4, 40, 14, 5, d.soft(P.LAVENDER_DARK, 0.3), OUT, 3),
        rrect_c(ax, thumb + 7, 68, 16, 8, d.soft(P.PINK, 0.3), OUT, 5),
    ])


# ---------------------------------------------------------------- tongs
def tongs_arm(d, hinge, tip, back=True, width=17, grip=True):
    """One arm of the tongs from the hinge to the tip (a rounded bar with a little cup)."""
    hx, hy = hinge
    tx, ty = tip
    ang = math.degrees(math.atan2(ty - hy, tx - hx))
    L = math.hypot(tx - hx, ty - hy)
    o = []
    bar = (f"M0 {f(-width / 2)}L{f(L)} {f(-width * 0.3)}Q{f(L + width * 0.5)} 0 {f(L)} {f(width * 0.3)}"
           f"L0 {f(width / 2)}Z")
    o.append(path(bar, d.lin([(0, P.STEEL_LIGHT), (0.5, P.STEEL), (1, P.STEEL_DARK)]), OUT, 4))
    if grip:
        o.append(rrect_c(L * 0.36, 0, L * 0.3, width + 8, (width + 8) / 2, d.soft(P.PINK_DARK if back else P.PINK, 0.35), OUT, 4))
        for i in range(3):
            o.append(line(L * 0.27 + i * L * 0.09, -width / 2, L * 0.27 + i * L * 0.09, width / 2, P.WHITE, 2.5, opacity=0.7))
    o.append(ellipse(L - 2, 0, 9, 8, d.soft(P.STEEL, 0.4), OUT, 3.5))
    if back:
        o.append(circle(0, 0, 17, d.soft(P.STEEL, 0.4), OUT, 4))
        o.append(circle(0, 0, 7, P.PINK_DARK, OUT, 3))
    return g(o, transform=tr(hx, hy, ang))


def tongs_pair(d, hinge, tip, s=1.0, open_=10, width=14):
    tx, ty = tip
    return (tongs_arm(d, hinge, (tx - open_ * 0.5, ty - open_), back=True, width=width) +
            tongs_arm(d, hinge, (tx + open_, ty + open_ * 0.5), back=False, width=width))
