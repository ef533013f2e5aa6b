"""Shared kit: the hint hand and markers, invisible hit probes, brush stamps,
the round-fade mask and the in-level button bar.
"""
import math

import palette as P
import reg
import tools
from svg import (OUT, circle, el, ellipse, f, g, path, rect, rrect_c, sparkle, stroke_path, tr)

# ------------------------------------------------------------------ hint hand
# The fingertip sits up and to the left of the picture's centre, at (31, 30):
# the hint indicator anchors the hand there, so a hint's point is where the
# finger points (kit/HintAnimation.cpp keeps the same figures).
HAND_W, HAND_H = 132, 140


@reg.image("Indication_Hand.png", HAND_W, HAND_H)
def hint_hand(d):
    """A white cartoon glove pointing up and to the left; the fingertip is at (31, 30)."""
    glove = d.lin([(0, P.WHITE), (1, "#e6e2f0")])
    o = []
    o.append(g(rrect_c(0, 0, 56, 34, 14, d.soft(P.PINK_DARK, 0.35), OUT, 6), transform=tr(98, 112, -40)))    # cuff
    o.append(path("M52 66C40 76 40 100 58 112C76 124 100 116 108 100C116 84 112 68 98 60C86 54 66 54 60 58Z", glove, OUT, 6))
    for x, y in ((72, 62), (88, 68), (100, 80)):
        o.append(ellipse(x, y, 11, 14, glove, OUT, 5, transform=f"rotate(-40 {x} {y})"))
    o.append(ellipse(54, 98, 11, 18, glove, OUT, 5, transform="rotate(35 54 98)"))                        # thumb
    o.append(g(rrect_c(0, 0, 26, 74, 13, glove, OUT, 6), transform=tr(46, 48, -45)))                       # index
    o.append(stroke_path("M76 84Q86 90 96 86", "#cfc8e0", 4))
    # a little tap burst at the fingertip
    for a in (-100, -140, -180):
        r = math.radians(a)
        o.append(stroke_path(f"M{f(31 + 18 * math.cos(r))} {f(30 + 18 * math.sin(r))}L{f(31 + 28 * math.cos(r))} "
                             f"{f(30 + 28 * math.sin(r))}", P.LEMON_DARK, 5))
    d.add(o)


# The round marker is white so that the scenes can tint it (red, gold, yellow).
@reg.image("round-indication.png", 150, 150)
def round_marker(d):
    d.add(circle(75, 75, 62, "none", P.WHITE, 16))
    d.add(circle(75, 75, 62, "none", "#d8d8d8", 2))
    d.add(circle(75, 75, 44, "none", P.WHITE, 5, opacity=0.85))
    d.add(circle(75, 75, 30, P.WHITE, None, 0, opacity=0.35))
    for i in range(8):
        a = math.radians(i * 45)
        d.add(circle(75 + 44 * math.cos(a), 75 + 44 * math.sin(a), 4.5, P.WHITE, None, 0))


@reg.image("round-indication2.png", 110, 110)
def round_marker2(d):
    d.add(el("circle", cx=55, cy=55, r=44, fill="none", stroke=P.WHITE, stroke_width=10, stroke_dasharray="18 10",
             stroke_linecap="round"))
    d.add(circle(55, 55, 30, "none", P.WHITE, 4, opacity=0.8))
    d.add(sparkle(55, 55, 14))


# ------------------------------------------------------------------ hit probes (never shown)
def probe(name, size, color=P.WHITE):
    reg.add(name, size, size, lambda d: d.add(circle(size / 2, size / 2, size / 2 - 1, color, None, 0, opacity=0.5)))


probe("CloseNormal.png", 60)        # tongs / needle tip probe and the injection tap spot (level 1)
probe("dumy.png", 40)               # needle probe of level 3
probe("reddot.png", 60, P.RED)      # level 2 probe, used at scale 0.4
probe("pimplyeDumy.png", 40)        # level 4 brush probe and face checkpoints
probe("pimplyeDumy2.png", 200)      # level 4 small probe, used at scale 0.1
probe("showerDumy.png", 60)         # level 4 shower probe


@reg.image("White_Dot.png", 64, 64)
def eraser_dot(d):
    d.add(circle(32, 32, 31, d.rad([(0, P.WHITE, 1), (0.7, P.WHITE, 1), (1, P.WHITE, 0)]), None, 0))


@reg.image("Brush.png", 120, 120)
def brush_tip(d):
    d.add(circle(60, 60, 59, d.rad([(0, P.WHITE, 1), (0.75, P.WHITE, 1), (1, P.WHITE, 0)]), None, 0))


@reg.image("Red_indication.png", 48, 48)
def red_mark(d):
    d.add(circle(24, 24, 19, d.ball(P.RED), OUT, 4))
    d.add(circle(24, 24, 8, P.WHITE, None, 0, opacity=0.9))


# The shared picture is written by the game at run time; this stands in for it in the pack.
@reg.image("Image_Save.png", 64, 48)
def image_save_placeholder(d):
    d.add(el("rect", width=64, height=48, fill=P.WALL))


# ------------------------------------------------------------------ round-fade mask
# Placed at the screen centre and scaled from 17 down to 1 and back: at 17 the
# hole (radius 44) covers the whole screen, at 1 the screen is all but closed.
MASK_W, MASK_H = 1100, 840


@reg.image("round_mask.png", MASK_W, MASK_H)
def round_mask(d):
    cx, cy = MASK_W / 2, MASK_H / 2
    d.add(path(f"M0 0H{MASK_W}V{MASK_H}H0Z M{cx + 44} {cy}A44 44 0 1 0 {cx - 44} {cy}A44 44 0 1 0 {cx + 44} {cy}Z",
               P.MASK, None, 0, fill_rule="evenodd"))
    d.add(circle(cx, cy, 46, "none", P.LAVENDER_DARK, 4, opacity=0.9))
    for i in range(10):
        a = math.radians(i * 36 + 10)
        r = 120 + (i % 3) * 90
        d.add(sparkle(cx + r * math.cos(a) * 1.4, cy + r * math.sin(a), 10 + (i % 3) * 5, P.LAVENDER, opacity=0.5))


# ------------------------------------------------------------------ button bar
# 96 x 96 buttons: the bar puts them 55 units below the top edge.
BTN = 96
BAR = {1: ("gear", P.LAVENDER_DARK), 2: ("home", P.CORAL), 3: ("note", P.TEAL), 4: ("speaker", P.SKY_DARK),
       5: ("share", P.GREEN_DARK)}
for k, (glyph, col) in BAR.items():
    reg.add(f"Setting_{k}_1.png", BTN, BTN,
            lambda d, glyph=glyph, col=col: d.add(tools.round_button(d, BTN / 2, BTN / 2 - 2, 42, col, glyph)))
reg.add("Setting_next-button.png", BTN, BTN,
        lambda d: d.add(tools.round_button(d, BTN / 2, BTN / 2 - 2, 42, P.GREEN_DARK, "next")))
reg.add("Setting_previous-button.png", BTN, BTN,
        lambda d: d.add(tools.round_button(d, BTN / 2, BTN / 2 - 2, 42, P.ORANGE, "prev")))
