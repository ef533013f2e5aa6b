"""Level 2 (nose surgery): the patient's face in close-up and the five tools.

Drawing space = the scene layer's units with y down (768 - y); the layer's 0.8
horizontal scale squeezes everything alike, so parts still meet.
Nose landmarks (layer units): right nostril (564, 556), incision (549, 559),
stitch line (535, 546) -> (565, 585), bridge where the hand pushes (509, 652).
"""
import math

import palette as P
import reg
import scenery
import tools
from girl import Face
from svg import (OUT, circle, el, ellipse, f, g, heart_d, line, path, rect, rrect_c, sparkle, stroke_path, tr)


def c2(x, y):
    return (x, 768 - y)


def part(name, w, h, pos, fn):
    cx, cy = c2(*pos)
    reg.crop(name, w, h, cx, cy, fn)


AXIS = 503
FACE = Face(cx=512, cy=240, rx=430, ry=462, chub=0.32, jaw=2.4, eyeL=(333, 98), eyeR=(673, 98), eye_rx=72, eye_ry=62,
            iris_r=44, mouth=(510, 430), mouth_w=200, sw=8)
TIP = (AXIS, 182)       # nose tip ball
WING_L, WING_R = (440, 206), (566, 206)


# ------------------------------------------------------------------ face
def face_skin(d):
    o = []
    # locks of hair falling behind the cheeks at the top corners
    for sgn in (-1, 1):
        x0 = 512 + sgn * 452
        d_ = (f"M{512 + sgn * 200} -20L{x0 + sgn * 60} -20L{x0 + sgn * 60} 300Q{x0 + sgn * 40} 400 {x0 - sgn * 10} 380"
              f"Q{x0 - sgn * 40} 330 {x0 - sgn * 20} 290Q{x0 - sgn * 60} 250 {x0 - sgn * 40} 200Q{512 + sgn * 300} 60 "
              f"{512 + sgn * 200} -20Z")
        o.append(path(d_, d.soft(P.HAIR, 0.3), OUT, 8))
        o.append(stroke_path(f"M{x0 + sgn * 20} 20Q{x0} 160 {x0 - sgn * 10} 300", P.HAIR_LIGHT, 8, opacity=0.7))
    # neck and collar at the bottom
    o.append(rect(392, 640, 240, 200, 40, d.soft(P.SKIN_SHADE, 0.25), OUT, 8))
    o.append(path("M250 780Q380 690 512 730Q644 690 774 780Z", d.soft(P.SKY, 0.3), OUT, 8))
    o.append(path(FACE.oval_d(), d.lin([(0, P.SKIN_LIGHT), (0.5, P.SKIN), (1, P.SKIN_SHADE)]), OUT, 9))
    o.append(ellipse(512, 705, 90, 14, P.SKIN_SHADE, None, 0, opacity=0.6))
    # freckles and cheek blush
    for cx in (300, 722):
        o.append(ellipse(cx, 300, 96, 56, P.CHEEK, None, 0, opacity=0.45))
        for dx, dy in ((-30, -10), (0, 8), (28, -6)):
            o.append(circle(cx + dx, 296 + dy, 5, P.dark(P.CHEEK, 0.15), None, 0, opacity=0.6))
    # chin dimple
    o.append(stroke_path("M490 640Q512 652 534 640", P.SKIN_SHADE, 6))
    return "".join(o)


part("ph3_character_Face.png", 880, 768, (512, 384), lambda d: d.add(face_skin(d)))


@reg.image("ph2_Ipad.png", 1024, 768)
def bg(d):
    d.add(scenery.room(d, floor_y=660, calm=(512, 380, 420, 340), variant=1, pattern="stars",
                       wall_top="#f1f7ff", wall_bottom="#dcebff"))


# ------------------------------------------------------------------ nose
def nose_big(d, new=False):
    x0 = AXIS
    tx, ty = TIP
    o = []
    if not new:
        tip_r, wing_r = 56, 40
        wl, wr = WING_L, WING_R
        bridge_w = 44
    else:
        tip_r, wing_r = 42, 30
        wl, wr = (456, 200), (550, 200)
        bridge_w = 30
        ty -= 8
    fill = d.lin([(0, P.SKIN), (0.7, P.light(P.SKIN, 0.3)), (1, P.SKIN)])
    # bridge (soft shading down the middle)
    o.append(path(f"M{x0 - bridge_w} -70Q{x0 - bridge_w - 4} {ty - 90} {wl[0] + 6} {wl[1] - 20}L{wr[0] - 6} {wr[1] - 20}"
                  f"Q{x0 + bridge_w + 4} {ty - 90} {x0 + bridge_w} -70Z", fill, None, 0))
    o.append(stroke_path(f"M{x0 - bridge_w} -60Q{x0 - bridge_w - 2} {ty - 100} {wl[0] + 14} {wl[1] - 30}", P.SKIN_SHADE, 9))
    o.append(stroke_path(f"M{x0 + bridge_w} -60Q{x0 + bridge_w + 2} {ty - 100} {wr[0] - 14} {wr[1] - 30}", P.SKIN_SHADE, 6,
                         opacity=0.6))
    # wings and tip
    o.append(circle(wl[0], wl[1], wing_r, d.soft(P.SKIN, 0.2), OUT, 8))
    o.append(circle(wr[0], wr[1], wing_r, d.soft(P.SKIN, 0.2), OUT, 8))
    o.append(circle(tx, ty, tip_r, d.ball(P.SKIN, 0.5), OUT, 8))
    o.append(path(f"M{wl[0] + 10} {wl[1] + wing_r - 8}Q{tx} {ty + tip_r + 16} {wr[0] - 10} {wr[1] + wing_r - 8}", fill, None, 0))
    # nostrils
    o.append(ellipse(wl[0] + 24, wl[1] + 20, 14 if not new else 10, 9 if not new else 7, P.dark(P.SKIN_SHADE, 0.35), None, 0))
    o.append(ellipse(wr[0] - 24, wr[1] + 20, 14 if not new else 10, 9 if not new else 7, P.dark(P.SKIN_SHADE, 0.35), None, 0))
    o.append(stroke_path(f"M{wl[0] - 10} {wl[1] + wing_r - 6}Q{tx} {ty + tip_r + 26} {wr[0] + 10} {wr[1] + wing_r - 6}", OUT, 8))
    o.append(ellipse(tx - 16, ty - 20, 18, 11, P.WHITE, None, 0, opacity=0.7))
    if new:
        o.append(sparkle(tx + 46, ty - 40, 16))
        o.append(sparkle(tx - 50, ty - 70, 10))
    return "".join(o)


part("ph3_character_nose1.png", 260, 330, (497, 677), lambda d: d.add(nose_big(d)))
part("ph3_character_nose2.png", 260, 330, (497, 677), lambda d: d.add(nose_big(d, True)))


def nose_outline(d):
    """The new nose's shape, drawn as a glowing dashed outline."""
    tx, ty = TIP[0], TIP[1] - 8
    dd = (f"M{AXIS - 30} -60Q{AXIS - 34} {ty - 90} 430 {ty + 10}Q420 {ty + 60} 470 {ty + 54}Q{tx} {ty + 70} 536 {ty + 54}"
          f"Q586 {ty + 60} 576 {ty + 10}Q{AXIS + 34} {ty - 90} {AXIS + 30} -60")
    return (stroke_path(dd, P.WHITE, 18, opacity=0.8) +
            el("path", d=dd, fill="none", stroke=P.TEAL, stroke_width=7, stroke_dasharray="16 12", stroke_linecap="round"))


part("ph3_character_shape.png", 240, 360, (505, 670), lambda d: d.add(nose_outline(d)))


def nose_front(d):
    tx, ty = TIP
    return (circle(tx, ty, 56, P.SKIN, OUT, 8, fill_opacity=0.55) +
            ellipse(tx - 16, ty - 20, 18, 11, P.WHITE, None, 0, opacity=0.6))


part("nose_front.png", 160, 310, (511.892334, 671.45282), lambda d: d.add(nose_front(d)))


@reg.image("moving nose.png", 70, 150)
def prosthesis(d):
    d.add(path("M35 6Q56 8 54 50Q52 96 62 120Q66 144 35 144Q4 144 8 120Q18 96 16 50Q14 8 35 6Z",
               d.side(P.light(P.SKY, 0.45), 0.5), P.SKY_DARK, 5))
    d.add(el("rect", x=22, y=20, width=8, height=90, rx=4, fill=P.WHITE, opacity=0.7))


def nostril_open(d, wide):
    x, y = c2(564, 556)
    rx, ry = (34, 24) if not wide else (44, 34)
    return (ellipse(x, y, rx + 8, ry + 8, P.SKIN_SHADE, OUT, 6) +
            ellipse(x, y + 2, rx, ry, d.rad([(0, "#7a3144"), (1, "#b4566a")]), OUT, 4) +
            stroke_path(f"M{x - rx} {y - 4}Q{x} {y - ry - 10} {x + rx} {y - 4}", P.light(P.SKIN, 0.3), 5, opacity=0.8))


part("ph3_character_nose_open1.png", 124, 100, (564, 556), lambda d: d.add(nostril_open(d, False)))
part("ph3_character_nose_open2.png", 124, 100, (564, 556), lambda d: d.add(nostril_open(d, True)))

# cut along the stitch line (535, 546) -> (565, 585)
CUT_A, CUT_B = c2(533, 543), c2(567, 588)


def cut(d, opened):
    (ax, ay), (bx, by) = CUT_A, CUT_B
    mx, my = (ax + bx) / 2, (ay + by) / 2
    if not opened:
        return stroke_path(f"M{ax + 8} {ay - 10}L{bx - 8} {by + 10}", "#d9687e", 6) + \
            stroke_path(f"M{ax + 8} {ay - 10}L{bx - 8} {by + 10}", P.WHITE, 2, opacity=0.6)
    nx, ny = (by - ay), -(bx - ax)
    L = math.hypot(nx, ny)
    nx, ny = nx / L * 8, ny / L * 8
    return path(f"M{ax} {ay}Q{mx + nx} {my + ny} {bx} {by}Q{mx - nx} {my - ny} {ax} {ay}Z", "#e97a90", "#b84660", 4)


part("ph3_character_cut_1.png", 70, 80, (548.965149, 558.583923), lambda d: d.add(cut(d, False)))
part("ph3_character_cut_2.png", 70, 80, (548.965149, 558.583923), lambda d: d.add(cut(d, True)))


# "ph3_character_stitch.png" is hand-written: src/ph3_character_stitch.svg


@reg.image("uperside arrow.png", 76, 110)
def up_arrow(d):
    d.add(tools.fat_arrow(d, 38, 55, 96, P.LEMON_DARK, 180))


# ------------------------------------------------------------------ expressions (eyes, cheeks, mouth, tears)
EXP_POS = (521, 337)


def expression(d, kind):
    o = []
    F = FACE
    for s in ("L", "R"):
        ex, ey = F.eye_c(s)
        if kind == "cry":
            # the face under the expressions has no eyes, so the shut lids need no skin patch (one would
            # show as a disc of a slightly different skin round each eye)
            o.append(F.lid_closed(d, s, cover=0))
            for k in range(2):
                o.append(F.tear(ex + (20 if s == "L" else -20) + k * 14, ey + 90 + k * 70, 1.6 - k * 0.3))
        elif kind == "happy":
            o.append(F.lid_closed(d, s, happy=True, cover=0))
        else:
            o.append(F.eye_white(d, s))
            look = {"normal": (0, 6), "sad": (0, 14), "scary": (0, 0)}[kind]
            r = F.iris_r * (0.75 if kind == "scary" else 1)
            o.append(F.iris(d, s, r=r, at=(ex + look[0], ey + look[1])))
            o.append(F.eye_ring(s, 8, 3, 1.4))
            if kind == "sad":
                o.append(F.tear(ex + (46 if s == "L" else -46), ey + 64, 1.2))
    mx, my = F.mouth
    mk = {"normal": "normal", "happy": "happy", "sad": "sad", "scary": "o", "cry": "cry"}[kind]
    o.append(F.mouth_shape(d, mk))
    if kind == "scary":
        o.append(F.tear(760, 140, 1.4))           # a nervous drop of sweat
        for x, y in ((150, 430), (860, 420)):
            o.append(stroke_path(f"M{x} {y}l-20 -10M{x} {y + 20}l-24 0M{x} {y + 40}l-20 10" if x < 500 else
                                 f"M{x} {y}l20 -10M{x} {y + 20}l24 0M{x} {y + 40}l20 10", OUT, 6))
    if kind == "happy":
        o += [sparkle(200, 160, 22), sparkle(830, 150, 18)]
    return "".join(o)


for kind, fname in (("normal", "Normal"), ("happy", "Happy_1"), ("sad", "Sad"), ("scary", "Scary"), ("cry", "Cry")):
    part(f"ph2_character_{fname}.png", 600, 862, EXP_POS, lambda d, k=kind: d.add(expression(d, k)))


# ------------------------------------------------------------------ panel, icons, tools in use
@reg.image("ph2_panel.png", 200, 600)
def panel(d):
    d.add(tools.side_panel(d, 200, 600, [], color=P.LAVENDER))


def hand_tool(d, cx, cy, s=1.0):
    """A gloved helping hand, index finger up; fingertip at (cx + 30s, cy - 122s)."""
    o = [rrect_c(0, 96, 96, 60, 20, d.soft(P.SKY, 0.35), OUT, 7),                            # cuff
         path("M-60 70Q-70 10 -40 -10L50 -10Q76 10 62 70Z", d.soft(P.MINT, 0.3), OUT, 7)]    # palm
    for i, x in enumerate((-44, -18, 8)):
        o.append(rrect_c(x, -6, 28, 56, 14, d.soft(P.MINT, 0.3), OUT, 6))
    o.append(rrect_c(30, -64, 32, 120, 16, d.soft(P.MINT, 0.3), OUT, 7))                     # index finger
    o.append(ellipse(62, 40, 18, 34, d.soft(P.MINT, 0.3), OUT, 6, transform="rotate(30 62 40)"))   # thumb
    o.append(ellipse(22, -100, 6, 12, P.WHITE, None, 0, opacity=0.6))
    o.append(path(heart_d(-4, 40, 14), P.WHITE, None, 0, opacity=0.8))
    return g(o, transform=tr(cx, cy, 0, s))


def retractors(d, cx, cy, s=1.0):
    """Two soft hooks on a handle; the hook tips are 150 below the centre."""
    o = [rrect_c(0, -110, 44, 110, 20, d.side(P.PINK, 0.4), OUT, 6)]
    for i in range(3):
        o.append(line(-14, -140 + i * 26, 14, -140 + i * 26, P.WHITE, 4, opacity=0.7))
    for sx in (-1, 1):
        o.append(path(f"M{sx * 10} -56L{sx * 24} 110Q{sx * 26} 150 {sx * 6} 150Q{sx * -8} 150 {sx * -6} 134",
                      "none", OUT, 18))
        o.append(path(f"M{sx * 10} -56L{sx * 24} 110Q{sx * 26} 150 {sx * 6} 150Q{sx * -8} 150 {sx * -6} 134",
                      "none", P.STEEL, 10))
    o.append(circle(0, -56, 14, d.soft(P.STEEL, 0.4), OUT, 5))
    return g(o, transform=tr(cx, cy, 0, s))


def tongs2(d, cx, cy, s=1.0):
    """Level 2 tongs: tips up-left at (-62, -62) from the centre."""
    return g(tools.tongs_pair(d, (70, 70), (-60, -60), 1.0, open_=6, width=18), transform=tr(cx, cy, 0, s))


def suture(d, cx, cy, s=1.0):
    """Needle holder with a curved, blunt needle whose point is 30 left of and 60 above the centre."""
    o = [stroke_path("M-24 -40Q-70 -10 -44 40Q-20 80 -64 92", P.LAVENDER_DARK, 5)]
    o.append(tools.tongs_pair(d, (48, 70), (-14, -30), 1.0, open_=3, width=16))
    o.append(path("M-14 -30Q-8 -62 -30 -62", "none", OUT, 12))
    o.append(path("M-14 -30Q-8 -62 -30 -62", "none", P.STEEL_LIGHT, 6))
    o.append(circle(-30, -62, 6, P.STEEL_LIGHT, OUT, 3))
    return g(o, transform=tr(cx, cy, 0, s))


def scalpel(d, cx, cy, s=1.0):
    """Toy scalpel: chunky pink handle, rounded pale-blue blade whose tip is 130 left and 70 up."""
    L = math.hypot(130, 70)
    ang = math.degrees(math.atan2(70, 130))
    o = [rrect_c(80, 0, 150, 40, 20, d.soft(P.PINK, 0.35), OUT, 6)]
    for i in range(3):
        o.append(circle(40 + i * 36, 0, 6, P.WHITE, None, 0, opacity=0.7))
    o.append(rrect_c(-6, 0, 22, 30, 8, d.soft(P.STEEL, 0.4), OUT, 5))
    o.append(path(f"M-14 -14L{-L + 36} -18Q{-L - 4} -4 {-L + 4} 6Q{-L + 16} 18 {-L + 46} 16L-14 14Z",
                  d.lin([(0, P.STEEL_LIGHT), (1, P.light(P.SKY, 0.2))]), OUT, 6))
    o.append(path(f"M-30 -6L{-L + 46} -8", "none", P.WHITE, 5, opacity=0.8))
    return g(o, transform=f"translate({cx} {cy}) scale({s}) rotate({ang})")


TOOLS = {1: hand_tool, 2: retractors, 3: tongs2, 4: suture, 5: scalpel}
# Sizes: each tool's working tip sits at the offset its drag uses (hand: fingertip
# 114 above the centre; retractors: hooks 150 below; tongs: tips 60 left, 60 up;
# suture needle: 30 left, 60 up; scalpel: blade tip 130 left, 70 up).
USE = {1: (240, 280, 120, 150), 2: (130, 330, 65, 165), 3: (200, 200, 100, 100), 4: (170, 190, 85, 95),
       5: (310, 190, 155, 95)}
for n, fn in TOOLS.items():
    w, h, x, y = USE[n]
    reg.add(f"ph3_Usetool{n}.png", w, h, lambda d, fn=fn, x=x, y=y: d.add(fn(d, x, y)))

# Panel icons: the same tools, small (the panel draws them at 0.85 across).
ICON = {1: (0.36, 50, 62), 2: (0.27, 50, 46), 3: (0.4, 50, 44), 4: (0.42, 52, 46), 5: (0.3, 52, 44)}
for n, fn in TOOLS.items():
    s, x, y = ICON[n]

    def icon(d, fn=fn, s=s, x=x, y=y, n=n):
        d.add(circle(50, 44, 40, d.rad([(0, P.WHITE), (1, P.light(P.LAVENDER, 0.5))]), OUT, 4))
        d.add(g(fn(d, 0, 0, s), transform=tr(x, y, -30 if n == 2 else 0)))
    reg.add(f"ph3_paneltool{n}.png", 100, 88, icon)


# 900 wide so that the doctor, 720 from its left edge, stands fully on screen.
@reg.image("p3_textpanel.png", 900, 210)
def text_panel(d):
    d.add(tools.text_panel(d, 900, 210, P.LAVENDER))
