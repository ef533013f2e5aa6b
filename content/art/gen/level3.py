"""Level 3 (injections): Zorodo built from parts that follow the finger, the
blue and red needles, the clock.

Drawing space = layer units with y down. The character's parts sit at the
positions the scene gives each sprite; the eyes' whites, balls and lids are
all drawn around the two eye centres (447, 326) and (624, 326).
"""
import palette as P
import reg
import tools
from girl import Face
from svg import (OUT, circle, el, ellipse, f, g, line, path, rect, rrect_c, sparkle, stroke_path, tr)


def part(name, w, h, pos, fn):
    reg.crop(name, w, h, pos[0], 768 - pos[1], fn)


F = Face(cx=530, cy=330, rx=172, ry=180, chub=0.08, eyeL=(447.15, 326.2), eyeR=(623.87, 326.2), eye_rx=46,
         eye_ry=52, iris_r=30, brow_y=256, brow_len=62, nose=(534, 392), nose_w=17, mouth=(534, 459), mouth_w=84,
         ear_y=372, ear_r=36, neck_w=82, neck_bottom=562, hair_top=118, bangs_y=222, lock_y=330, sw=6)
F.lids_match_face = True
F2 = Face(**{**F.__dict__, "chub": 0.0})

part("char1_face.png", 400, 470, (527.88855, 410.832184), lambda d: d.add(F.skin(d, back_hair=False, ears=False, tired=True)))
part("char1_face_2.png", 400, 470, (527.88855, 410.832184),
     lambda d: d.add(F2.skin(d, back_hair=False, ears=False, glow=True, jaw=1.6)))


def ear(d, pos):
    x, y = pos[0], 768 - pos[1]
    side = -1 if x < F.cx else 1
    return (ellipse(x, y, 28, 36, d.soft(P.SKIN, 0.2), OUT, 6) +
            stroke_path(f"M{x + side * 4} {y - 18}Q{x + side * 16} {y} {x} {y + 16}", P.SKIN_SHADE, 5) +
            circle(x, y + 30, 6, P.PINK_DARK, OUT, 3))          # little earring


part("char1_ear_L.png", 80, 96, (357.167816, 398.915771), lambda d: d.add(ear(d, (357.167816, 398.915771))))
part("char1_ear_R.png", 80, 96, (695.744141, 392.917023), lambda d: d.add(ear(d, (695.744141, 392.917023))))


def body(d, slim=False):
    o = F.gown(d, width=420 if not slim else 360, color=P.MINT, dots=True, top=F.neck_bottom - 34)
    if slim:
        o += sparkle(F.cx - 120, 660, 14) + sparkle(F.cx + 130, 700, 12)
    return o


part("char1_body.png", 500, 320, (530.968994, 66.47245), lambda d: d.add(body(d)))
part("char1_body_2.png", 500, 320, (530.968994, 66.47245), lambda d: d.add(body(d, True)))
part("char1_hair.png", 440, 250, (518.971497, 548.64093), lambda d: d.add(F.front_hair(d)))
part("char1_nose.png", 64, 84, (535.022156, 387.891083), lambda d: d.add(F.nose_shape(d)))

part("char1_white_part_L.png", 112, 124, (447.148834, 441.798615), lambda d: d.add(F.eye_white(d, "L")))
part("char1_white_part_R.png", 112, 124, (622.733398, 444.797974), lambda d: d.add(F.eye_white(d, "R")))
part("char1_eyeball_L.png", 70, 70, (623.868286, 441.798615), lambda d: d.add(F.iris(d, "R")))
part("char1_eyeball_R.png", 70, 70, (447.148834, 441.798615), lambda d: d.add(F.iris(d, "L")))


def squeezed_lid(d, side):
    """Frame 15, the wince at the needle: the lid shut tight, its crease a chevron pointing at the nose,
    the two eyes mirror images of each other."""
    ex, ey = F.eye_c(side)
    rx, ry = F.eye_rx * 1.08, F.eye_ry * 1.08
    toward_nose = 1 if side == "L" else -1
    outer, tip = ex - toward_nose * rx * 0.7, ex + toward_nose * rx * 0.5
    return (ellipse(ex, ey, rx, ry, F.lid_skin(d, ey - ry, ey + ry), None, 0) +
            stroke_path(f"M{f(outer)} {f(ey - ry * 0.35)}L{f(tip)} {f(ey)}L{f(outer)} {f(ey + ry * 0.35)}", OUT,
                        F.sw * 1.4))


def edge_skin(d, side):
    """A band of faint skin round the lid's edge. The engine samples straight-alpha pictures with linear
    filtering, so skin meeting fully transparent (black) texels shows a thin dark line round a closed eye;
    with skin-coloured texels beside the edge it blends into the face."""
    ex, ey = F.eye_c(side)
    rx, ry = F.eye_rx * 1.08 + 1, F.eye_ry * 1.08 + 1
    return ellipse(ex, ey, rx, ry, "none", F.lid_skin(d, ey - ry - 4, ey + ry + 4), 8, opacity=0.04)


def lid(d, side, frame):
    return edge_skin(d, side) + lid_picture(d, side, frame)


def lid_picture(d, side, frame):
    if frame == 15:
        return squeezed_lid(d, side)
    if frame <= 4:
        # 4 -> 1: the lower lids rise into smiling eyes that still show the irises (the glances of the idle
        # expressions look through frame 1)
        return F.lid_smile(d, side, (5 - frame) / 4.0 * 0.45)
    if frame == 5:
        return F.eye_ring(side)
    return F.lid_frame(d, side, (frame - 5) / 5.0)


for frame in list(range(1, 11)) + [15]:
    part(f"char1_eye_ani_L_{frame}.png", 160, 150, (445.041168, 452.823303), lambda d, fr=frame: d.add(lid(d, "L", fr)))
    part(f"char1_eye_ani_R_{frame}.png", 160, 150, (624.841064, 452.823303), lambda d, fr=frame: d.add(lid(d, "R", fr)))

BROWS = {3: "wince", 5: "normal", 6: "curious"}
for n, kind in BROWS.items():
    part(f"char1_eyebrow_L_{n}.png", 100, 70, (450.067139, 513.702332), lambda d, k=kind: d.add(F.brow("L", k)))
    part(f"char1_eyebrow_R_{n}.png", 110, 70, (610.89801, 510.702972), lambda d, k=kind: d.add(F.brow("R", k)))

# 14 rests; 15-17 open into a laugh; 11-13 a brave grimace at the needle; 5 a little pout
LIPS = {5: "pout", 11: "wobble", 12: "grin", 13: "grin", 14: "normal", 15: "smile", 16: "talk", 17: "happy"}
for n, kind in LIPS.items():
    def lips(d, kind=kind, n=n):
        d.add(F.mouth_shape(d, kind, w=F.mouth_w * (1.15 if n == 13 else 1.0)))
    part(f"char1_lips_{n}.png", 130, 100, (534.049377, 309.015839), lips)


# ------------------------------------------------------------------ needles
# Needle picture 84 x 326, anchor (0.5, 0.2): the tip is 261 above the anchor, which
# turned by -130 degrees puts it 200 left and 167 below the finger, on the probe.
# Children (from the picture's lower-left): front glass (41.8, 165.3), plunger
# (40.9, 124.4) behind, liquid (37.8, 240.2) hanging from its top edge.
NW, NH = 84, 326


def ny(y_up):
    return NH - y_up


@reg.image("Phase3_needle_1.png", NW, NH)
def needle_body(d):
    cx = 42
    d.add(rrect_c(cx, ny(288), 9, 76, 4.5, tools.metal(d), OUT, 3.5))
    d.add(circle(cx, ny(322), 5.5, P.STEEL_LIGHT, OUT, 3))
    d.add(path(f"M{cx - 12} {ny(252)}L{cx + 12} {ny(252)}L{cx + 15} {ny(244)}L{cx - 15} {ny(244)}Z", d.soft(P.MINT, 0.3), OUT, 4))
    d.add(rect(cx - 24, ny(246), 48, 151, 12, P.GLASS, OUT, 5, fill_opacity=0.3))
    d.add(rrect_c(cx, ny(92), 80, 14, 7, d.soft(P.PINK, 0.3), OUT, 5))


@reg.image("Phase3_needle_2.png", 60, 170)
def needle_front(d):
    # centred on (41.8, 165.3) of the needle: the glass runs from 95 to 246 up there
    top = 85 - (246 - 165.3)
    d.add(rect(6, top, 48, 151, 12, "none", OUT, 5))
    for i in range(1, 6):
        y = top + i * 151 / 6
        d.add(line(6, y, 18 if i % 2 else 24, y, OUT, 2.5))
    d.add(el("rect", x=40, y=top + 10, width=7, height=130, rx=3.5, fill=P.WHITE, opacity=0.7))


@reg.image("Phase3_needle_3.png", 70, 326)
def needle_plunger(d):
    # centred on (40.9, 124.4): rubber head at 165, thumb rest at -30 (below the barrel)
    def y(v):
        return 163 - (v - 124.35)
    d.add(rrect_c(35, (y(165) + y(-30)) / 2, 16, y(-30) - y(165), 6, d.side(P.LAVENDER, 0.4), OUT, 4))
    d.add(rrect_c(35, y(165) + 4, 40, 14, 5, d.soft(P.LAVENDER_DARK, 0.3), OUT, 3))
    d.add(rrect_c(35, y(-30) + 6, 64, 16, 8, d.soft(P.PINK, 0.3), OUT, 5))


def liquid(d, col):
    d.add(el("rect", x=2, y=0, width=36, height=75, rx=8, fill=d.lin([(0, P.light(col, 0.35)), (1, col)])))
    d.add(el("rect", x=8, y=6, width=6, height=60, rx=3, fill=P.WHITE, opacity=0.6))


reg.add("Phase3_blue.png", 40, 75, lambda d: liquid(d, P.BLUE_MED))
reg.add("Phase3_red.png", 40, 75, lambda d: liquid(d, P.RED_MED))


def needle_icon(d, col):
    d.add(circle(65, 75, 58, d.rad([(0, P.WHITE), (1, P.light(col, 0.55))]), OUT, 5))
    d.add(g(tools.syringe(d, 0, 0, 0.4, push=0.1, liquid=col), transform=tr(65, 75, 35)))


reg.add("Phase3_needle_bluePanal.png", 130, 150, lambda d: needle_icon(d, P.BLUE_MED))
reg.add("Phase3_needle_redPanal.png", 130, 150, lambda d: needle_icon(d, P.RED_MED))


# ------------------------------------------------------------------ clock
CX, CY = 899.323608, 768 - 487.761871


def clock_part(name, w, h, pos, fn):
    reg.crop(name, w, h, pos[0], 768 - pos[1], fn)


def clock_face(d):
    o = [circle(CX, CY, 70, d.lin([(0, P.WHITE), (1, P.CREAM)]), None, 0)]
    for i in range(12):
        import math
        a = math.radians(i * 30)
        r = 54
        c = (P.PINK_DARK, P.SKY_DARK, P.LEMON_DARK, P.GREEN_DARK)[i % 4]
        o.append(circle(CX + r * math.sin(a), CY - r * math.cos(a), 6 if i % 3 == 0 else 3.5, c, None, 0))
    return "".join(o)


def clock_rim(d):
    cy = 768 - 485.761871
    return (circle(CX - 52, cy - 70, 20, d.soft(P.LEMON_DARK, 0.3), OUT, 5) +
            circle(CX + 52, cy - 70, 20, d.soft(P.LEMON_DARK, 0.3), OUT, 5) +
            stroke_path(f"M{CX - 24} {cy + 70}L{CX - 40} {cy + 92}M{CX + 24} {cy + 70}L{CX + 40} {cy + 92}", OUT, 8) +
            circle(CX, cy, 78, "none", OUT, 22) + circle(CX, cy, 78, "none", d.soft(P.PINK_DARK, 0.3), 14) +
            circle(CX, cy, 9, P.PINK_DARK, OUT, 4))


clock_part("Phase3_clock.png", 150, 150, (899.323608, 487.761871), lambda d: d.add(clock_face(d)))
clock_part("Phase3_round.png", 190, 220, (899.323608, 485.761871), lambda d: d.add(clock_rim(d)))


@reg.image("Phase3_hours.png", 16, 40)
def hour_hand(d):
    # its centre is 19 above the clock's centre: it points up from the hub
    d.add(rrect_c(8, 21, 10, 38, 5, P.dark(P.LAVENDER_DARK, 0.2), OUT, 2.5))


@reg.image("Phase3_minut.png", 14, 64)
def minute_hand(d):
    # anchored at its bottom middle on the hub; points up
    d.add(rrect_c(7, 32, 8, 62, 4, P.SKY_DARK, OUT, 2.5))
