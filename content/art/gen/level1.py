"""Level 1 (anesthesia): the room, the patient in goggles, the tool panel, the tongs,
cotton, bowl, vial and the needle set, the instruction panel.

The patient's parts are drawn in one space where x = scene x / 0.85 and
y = 768 - scene y (the scene draws these sprites at horizontal scale 0.85), and
each picture is the window of that space centred on the sprite's scene position.
"""
import math

import palette as P
import reg
import scenery
import tools
from girl import Face
from svg import (OUT, circle, el, ellipse, f, g, line, path, rect, rrect_c, sparkle, stroke_path, tr)

SX = 0.85


def c1(x, y):
    """Scene position -> this level's drawing space."""
    return (x / SX, 768 - y)


FACE = Face(neck_bottom=588, back_bottom=600, neck_w=104)


def part(name, w, h, scene_pos, fn):
    cx, cy = c1(*scene_pos)
    reg.crop(name, w, h, cx, cy, fn)


# ---------------------------------------------------------------- patient
part("p1_face.png", 584, 572, (518.971497, 411.886017), lambda d: d.add(FACE.skin(d)))
part("p1_hair.png", 626, 432, (512, 550.667542), lambda d: d.add(FACE.front_hair(d)))
part("p1_dress.png", 624, 392, (526.105103, 25.535149), lambda d: d.add(FACE.gown(d)))
part("p1_nose.png", 92, 112, (522.051941, 435.799866), lambda d: d.add(FACE.nose_shape(d)))

for kind, fname in (("normal", "Normal"), ("happy", "Happy"), ("sad", "Sad"), ("cry", "Cry")):
    def brows(d, kind=kind):
        d.add(FACE.brow("L", kind), FACE.brow("R", kind))
    part(f"phase 1 3_eyeBrow_{fname}.png", 364, 104, (523.997437, 502.677643), brows)

for kind, fname in (("normal", "Normal"), ("happy", "happy"), ("sad", "Sad"), ("cry", "Cry")):
    def lips(d, kind=kind):
        d.add(FACE.mouth_shape(d, kind))
        if kind == "cry":
            # big tears rolling down the cheeks, inside the mouth's picture so they come and go with it
            pass
    part(f"phase 1 3_lips_{fname}.png", 160, 116, (522.051941, 311.042419), lips)


def liquid_on_nose(d):
    x, y = FACE.nose
    d.add(path(f"M{f(x - 40)} {f(y - 6)}Q{f(x - 30)} {f(y - 30)} {f(x)} {f(y - 26)}Q{f(x + 36)} {f(y - 30)} "
               f"{f(x + 42)} {f(y - 4)}Q{f(x + 44)} {f(y + 22)} {f(x + 10)} {f(y + 24)}Q{f(x - 14)} {f(y + 30)} "
               f"{f(x - 34)} {f(y + 18)}Q{f(x - 46)} {f(y + 10)} {f(x - 40)} {f(y - 6)}Z",
               d.rad([(0, P.WHITE, 0.9), (0.6, P.LIQUID, 0.75), (1, P.SKY_DARK, 0.7)]), P.SKY_DARK, 3))
    d.add(ellipse(x - 14, y - 10, 9, 5, P.WHITE, None, 0, opacity=0.9))
    d.add(circle(x + 30, y + 24, 6, P.LIQUID, P.SKY_DARK, 2))
    for sx, sy, r in ((x - 30, y - 28, 6), (x + 26, y - 24, 5)):
        d.add(sparkle(sx, sy, r))


part("p1_liquidonnose.png", 104, 74, (526.915771, 407.913879), liquid_on_nose)

for side, back, ball, lid in (("L", (440.177338, 442.852448), (431.098175, 441.798615), (438.069672, 452.823303)),
                              ("R", (605.87207, 440.825836), (615.761902, 439.853058), (609.763123, 449.823944))):
    part(f"p1_back{side}.png", 134, 128, back, lambda d, s=side: d.add(FACE.eye_white(d, s)))
    part(f"p1_eyeball{side}.png", 80, 80, ball, lambda d, s=side: d.add(FACE.iris(d, s)))
    part(f"Phase3_eye_{side}Open.png", 178, 158, lid, lambda d, s=side: d.add(FACE.eye_ring(s)))
    part(f"Phase3_eye_{side}Close.png", 178, 158, lid, lambda d, s=side: d.add(FACE.lid_closed(d, s)))


def goggles(d):
    (lx, ly), (rx_, ry_) = FACE.eyeL, FACE.eyeR
    cx = (lx + rx_) / 2
    cy = (ly + ry_) / 2
    sw = 6
    # strap to the sides of the head
    d.add(path(f"M{f(FACE.cx - FACE.rx * 1.02)} {f(cy - 22)}L{f(lx - 80)} {f(ly - 24)}L{f(lx - 80)} {f(ly + 24)}"
               f"L{f(FACE.cx - FACE.rx * 1.02)} {f(cy + 22)}Z", d.soft(P.LAVENDER_DARK, 0.3), OUT, sw))
    d.add(path(f"M{f(FACE.cx + FACE.rx * 1.02)} {f(cy - 22)}L{f(rx_ + 80)} {f(ry_ - 24)}L{f(rx_ + 80)} {f(ry_ + 24)}"
               f"L{f(FACE.cx + FACE.rx * 1.02)} {f(cy + 22)}Z", d.soft(P.LAVENDER_DARK, 0.3), OUT, sw))
    # bridge
    d.add(path(f"M{f(lx + 60)} {f(ly - 10)}Q{f(cx)} {f(cy - 34)} {f(rx_ - 60)} {f(ry_ - 10)}L{f(rx_ - 60)} {f(ry_ + 8)}"
               f"Q{f(cx)} {f(cy - 12)} {f(lx + 60)} {f(ly + 8)}Z", d.soft(P.LAVENDER_DARK, 0.3), OUT, sw))
    for ex, ey in ((lx, ly), (rx_, ry_)):
        d.add(ellipse(ex, ey, 88, 76, d.soft(P.PINK_DARK, 0.35), OUT, sw))
        d.add(ellipse(ex, ey, 70, 60, d.lin([(0, "#cdf0ff", 0.92), (1, P.SKY, 0.85)]), OUT, 4))
        d.add(path(f"M{f(ex - 50)} {f(ey - 10)}Q{f(ex - 40)} {f(ey - 48)} {f(ex)} {f(ey - 50)}", "none", P.WHITE, 10,
                   opacity=0.85))
        d.add(circle(ex + 36, ey + 26, 7, P.WHITE, None, 0, opacity=0.8))
        d.add(sparkle(ex + 40, ey - 30, 11))


part("p1_goggles.png", 544, 184, (525.942993, 436.853699), goggles)

# ---------------------------------------------------------------- room and panel


@reg.image("p1_bgIpad.png", 1024, 768)
def bg(d):
    d.add(scenery.room(d, floor_y=650, calm=(520, 380, 430, 330), variant=0))


# The tool panel: its lower-left corner sits on the screen's lower-left corner,
# so its own coordinates match the scene's (the tools' hit boxes are in them).
PANEL_W, PANEL_H = 211, 690
HOMES = [(83.00253, 530.608), (89.00127, 395.87967), (88.028496, 263.0969), (90.13616, 144.33818)]


@reg.image("p1_panel.png", PANEL_W, PANEL_H)
def panel(d):
    d.add(tools.side_panel(d, PANEL_W, PANEL_H, []))


def badge(d):
    d.add(circle(60, 60, 56, d.rad([(0, P.WHITE), (1, P.light(P.MINT, 0.55))]), OUT, 4))
    d.add(circle(60, 60, 48, "none", P.WHITE, 3, opacity=0.9))


@reg.image("p1_PanelTool1.png", 120, 120)
def icon_tongs(d):
    badge(d)
    d.add(tools.tongs_pair(d, (100, 18), (20, 100), 1.0, open_=4, width=20))


@reg.image("p1_PanelTool2.png", 120, 120)
def icon_vial(d):
    badge(d)
    d.add(tools.vial(d, 60, 62, 0.78, upright=True))


@reg.image("p1_PanelTool3.png", 120, 120)
def icon_cotton(d):
    badge(d)
    d.add(ellipse(60, 84, 48, 16, P.light(P.SKY, 0.4), OUT, 4))
    d.add(tools.cotton_ball(d, 48, 60, 1.0))
    d.add(tools.cotton_ball(d, 74, 66, 0.8))


@reg.image("p1_PanelTool4.png", 120, 120)
def icon_needle(d):
    badge(d)
    d.add(g(tools.syringe(d, 0, 0, 0.4, fill=0.0, liquid=P.LIQUID), transform=tr(60, 62, 40)))


@reg.image("p1_bowl.png", 220, 130)
def bowl(d):
    d.add(tools.bowl(d, 110, 56, 100, P.LIQUID))


# ---------------------------------------------------------------- tongs in hand
# Anchor (0.5, 1) at the top middle; the finger is 50 scene units (59 px) to its
# right and the tip probe 80 left / 180 down, that is (16, 180) in the picture,
# where the cotton (a child at (10, 50) from the bottom-left) hangs.
TW, TH = 220, 230
HINGE = (166, 24)
TIP = (16, 180)


@reg.image("p1_tweezersback.png", TW, TH)
def tongs_back(d):
    d.add(tools.tongs_arm(d, HINGE, (TIP[0] - 6, TIP[1] - 10), back=True))


@reg.image("p1_tweezersfront.png", TW, TH)
def tongs_front(d):
    d.add(tools.tongs_arm(d, HINGE, (TIP[0] + 14, TIP[1] + 8), back=False))


@reg.image("p1_cotton1.png", 58, 52)
def cotton_dry(d):
    d.add(tools.cotton_ball(d, 29, 26, 1.0))


@reg.image("p1_cotton2.png", 58, 52)
def cotton_wet(d):
    d.add(tools.cotton_ball(d, 29, 26, 1.0, wet=True))


# ---------------------------------------------------------------- needle set
# Drawn in the scene's space (x / 0.85) so the plunger, barrel, front glass and
# vial line up on one axis under the vial. Scene heights: plunger head 426 ->
# 325 after two pulls; liquid bar 326..426; glass 318..432; needle up to 498.
AX = 245.461685 / SX
NSET = dict(glass_top=768 - 432, glass_bot=768 - 318, head=768 - 426, thumb=768 - 310, tip=768 - 500,
            half_w=24)


def needle_set_part(name, w, h, scene_pos, fn):
    cx, cy = c1(*scene_pos)
    reg.crop(name, w, h, cx, cy, fn)


needle_set_part("p1_needle_b.png", 92, 316, (246.434448, 345.980988),
                lambda d: d.add(tools.barrel(d, AX, NSET)))
needle_set_part("p1_needle_Front.png", 64, 152, (245.461685, 357.978455),
                lambda d: d.add(tools.barrel_front(d, AX, NSET)))
# The plunger picture is tall and mostly clear: its box is the pull area, so a
# finger that starts on the thumb rest can pull 60-100 units down and stay on it.
needle_set_part("p1_needle_s.png", 72, 420, (245.461685, 402.887909),
                lambda d: d.add(tools.plunger(d, AX, NSET)))
needle_set_part("p1_injection.png", 100, 160, (245.461685, 562.583923),
                lambda d: d.add(tools.vial(d, AX, 768 - 562.583923, 1.0, upright=False)))


@reg.image("p1_lProgress.png", 34, 100)
def fill_bar(d):
    d.add(el("rect", x=0, y=0, width=34, height=100, rx=6, fill=d.lin([(0, P.light(P.LIQUID, 0.3)), (1, P.SKY)])))
    d.add(el("rect", x=5, y=4, width=7, height=90, rx=3, fill=P.WHITE, opacity=0.6))


@reg.image("p1indication.png", 64, 80)
def pull_indicator(d):
    for i, y in enumerate((10, 36)):
        d.add(path(f"M10 {y}L32 {y + 26}L54 {y}", "none", OUT, 14))
        d.add(path(f"M10 {y}L32 {y + 26}L54 {y}", "none", P.LEMON if i else P.ORANGE, 8))


# Empty needle in hand (scale 1.3): tip at the very top, 100 units above the finger.
@reg.image("p1_needle.png", 62, 154)
def needle_empty(d):
    d.add(tools.syringe(d, 31, 77, 154 / 320, fill=0.0))


# Filled needle (scale 1.1): tip at the top, 176 units from its centre, so that
# placed at (688.7, 462.8) and turned by -110 degrees it touches the nose and its
# thumb rest lies on the tap spot at (854.4, 514.7).
for k in range(0, 5):
    name = "p1_needleFull.png" if k == 0 else f"p1_needleFull{k}.png"
    reg.add(name, 92, 320, lambda d, k=k: d.add(tools.syringe(d, 46, 160, 1.0, fill=1.0 - k / 4.0, push=k / 4.0)))


@reg.image("p1_arrow1.png", 70, 100)
def arrow(d):
    d.add(tools.fat_arrow(d, 35, 50, 90, P.PINK_DARK))


# ---------------------------------------------------------------- instruction panel
# 840 wide: the doctor stands 498 (level 5: 618) from its left edge, and the panel
# sits at x 872.6 (level 3: 915), so he stays on screen in all three levels.
@reg.image("p1_textpanel.png", 840, 220)
def text_panel(d):
    d.add(tools.text_panel(d, 840, 220))
