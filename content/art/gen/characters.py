"""The two skeleton characters drawn in parts: Zorodo (full figure, title screen)
and the doctor (upper body, in the instruction panels).

Each part is drawn in the character's own space (SVG units, y down, feet or
waist at y = 0) and has a box; skeletons.py packs the parts into an atlas page
and places each region attachment at its box centre relative to its bone.
"""
import palette as P
from girl import Face
from svg import (OUT, circle, el, ellipse, f, g, heart_d, line, path, rect, rrect_c, sparkle, stroke_path, tr)


class Part:
    def __init__(self, name, slot, bone, box, draw):
        self.name, self.slot, self.bone, self.box, self.draw = name, slot, bone, box, draw

    @property
    def size(self):
        x0, y0, x1, y1 = self.box
        return int(round(x1 - x0)), int(round(y1 - y0))

    @property
    def centre(self):
        x0, y0, x1, y1 = self.box
        return (x0 + x1) / 2, (y0 + y1) / 2


def box_c(cx, cy, w, h):
    return (cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2)


# ===================================================================== Zorodo
GF = Face(cx=0, cy=-592, rx=132, ry=120, chub=0.04, eyeL=(-50, -594), eyeR=(50, -594), eye_rx=27, eye_ry=31,
          iris_r=19, brow_y=-640, brow_len=48, nose=(0, -563), nose_w=12, mouth=(0, -528), mouth_w=54,
          ear_y=-580, ear_r=24, neck_w=54, neck_bottom=-440, hair_top=-748, bangs_y=-658, lock_y=-540, sw=5)

# Bone positions in the character space (y down here; the skeleton flips y).
G_BONES = {
    "root": (0, 0), "body": (0, -240), "head": (0, -470), "armL": (-80, -432), "armR": (80, -432),
    "eyeL": GF.eyeL, "eyeR": GF.eyeR, "browL": (-50, GF.brow_y), "browR": (50, GF.brow_y), "mouth": GF.mouth,
}
G_PARENTS = {"root": None, "body": "root", "head": "body", "armL": "body", "armR": "body", "eyeL": "head",
             "eyeR": "head", "browL": "head", "browR": "head", "mouth": "head"}


def g_hair_back(d):
    o = path(f"M0 -752C110 -752 168 -690 170 -600C172 -500 178 -420 190 -330Q160 -300 130 -318Q100 -290 70 -330"
             f"L-70 -330Q-100 -290 -130 -318Q-160 -300 -190 -330C-178 -420 -172 -500 -170 -600C-168 -690 -110 -752 0 -752Z",
             d.soft(P.HAIR_DARK, 0.3), OUT, 5)
    return o


def g_legs(d):
    o = []
    for s in (-1, 1):
        x = s * 38
        o.append(rrect_c(x, -128, 40, 230, 20, d.side(P.SKIN, 0.2), OUT, 5))
        o.append(rrect_c(x, -56, 42, 70, 16, d.side(P.WHITE, 0.1), OUT, 4))          # socks
        o.append(path(f"M{f(x - 30)} -8Q{f(x - 32)} -40 {f(x)} -40Q{f(x + 34)} -40 {f(x + 32)} -8Q{f(x + 30)} 4 {f(x)} 4"
                      f"Q{f(x - 30)} 4 {f(x - 30)} -8Z", d.soft(P.PINK_DARK, 0.35), OUT, 5))       # shoes
        o.append(stroke_path(f"M{f(x - 18)} -36L{f(x + 18)} -36", OUT, 4))
        o.append(ellipse(x - 10, -22, 8, 4, P.WHITE, None, 0, opacity=0.6))
    return "".join(o)


def g_dress(d):
    o = []
    skirt = ("M-70 -430C-90 -380 -110 -320 -150 -250Q-160 -225 -130 -220Q-110 -205 -86 -222Q-64 -204 -42 -222"
             "Q-22 -206 0 -222Q22 -206 42 -222Q64 -204 86 -222Q110 -205 130 -220Q160 -225 150 -250"
             "C110 -320 90 -380 70 -430Z")
    o.append(path(skirt, d.soft(P.PINK, 0.35), OUT, 5))
    # bodice
    o.append(path("M-72 -445Q-80 -400 -66 -360L66 -360Q80 -400 72 -445Q40 -462 0 -440Q-40 -462 -72 -445Z",
                  d.soft(P.PINK_DARK, 0.3), OUT, 5))
    o.append(rrect_c(0, -360, 140, 16, 8, d.soft(P.LEMON, 0.3), OUT, 4))
    o.append(path(heart_d(0, -402, 14), P.WHITE, OUT, 3))
    # collar
    o.append(path("M-30 -446Q-14 -420 0 -440Q14 -420 30 -446Q14 -458 0 -446Q-14 -458 -30 -446Z", P.WHITE, OUT, 3))
    for x, y in ((-90, -270), (-40, -300), (30, -280), (90, -265), (0, -250), (-60, -240), (70, -310)):
        o.append(sparkle(x, y, 8, P.WHITE, opacity=0.85))
    return "".join(o)


def g_neck(d):
    return (rrect_c(0, -458, GF.neck_w, 50, 16, d.soft(P.SKIN_SHADE, 0.3), OUT, 5) +
            ellipse(0, -470, GF.neck_w * 0.4, 8, P.SKIN_SHADE, None, 0))


def g_arm(d, side):
    """Arm hanging from the shoulder (side -1 = screen left)."""
    sx = side * 80
    o = [path(f"M{f(sx - 20)} -440Q{f(sx + side * 30)} -446 {f(sx + side * 26)} -404L{f(sx + side * 44)} -300"
              f"Q{f(sx + side * 48)} -278 {f(sx + side * 30)} -276Q{f(sx + side * 16)} -276 {f(sx + side * 10)} -296"
              f"L{f(sx - side * 16)} -404Z", d.side(P.SKIN, 0.25), OUT, 5)]
    # puffed sleeve
    o.append(path(f"M{f(sx - side * 26)} -446Q{f(sx + side * 14)} -470 {f(sx + side * 40)} -430Q{f(sx + side * 44)} -396 "
                  f"{f(sx + side * 16)} -392Q{f(sx - side * 20)} -396 {f(sx - side * 26)} -446Z", d.soft(P.PINK_DARK, 0.35), OUT, 5))
    o.append(circle(sx + side * 30, -282, 17, d.soft(P.SKIN, 0.3), OUT, 5))
    return "".join(o)


def g_head(d):
    return GF.skin(d, back_hair=False, ears=True, glow=False)


def g_eye(d, side, kind):
    if kind == "open":
        return GF.eye_white(d, side) + GF.iris(d, side) + GF.eye_ring(side, 4, 3, 0.6)
    if kind == "closed":
        return GF.lid_closed(d, side, cover=0)
    if kind == "happy":
        return GF.lid_closed(d, side, happy=True, cover=0)
    raise ValueError(kind)


def g_hair_front(d):
    return GF.front_hair(d, bow=False)


def g_bow(d):
    return GF.bow(d, 74, -720, 34) + sparkle(120, -742, 10, P.LEMON)


def g_mouth(d, kind):
    return GF.mouth_shape(d, kind)


def girl_parts():
    ex, ey = GF.eye_c("L")
    rx_, _ = GF.eye_c("R")
    parts = [
        Part("hair_back", "hair_back", "head", (-196, -758, 196, -284), g_hair_back),
        Part("legs", "legs", "root", (-72, -248, 72, 10), g_legs),
        Part("arm_R", "arm_R", "armR", (46, -478, 140, -258), lambda d: g_arm(d, 1)),
        Part("arm_L", "arm_L", "armL", (-140, -478, -46, -258), lambda d: g_arm(d, -1)),
        Part("dress", "dress", "body", (-166, -470, 166, -198), g_dress),
        Part("neck", "neck", "body", (-34, -490, 34, -428), g_neck),
        Part("head", "head", "head", (-164, -720, 164, -464), g_head),
        Part("eye_open_L", "eye_L", "eyeL", box_c(ex, ey, 84, 90), lambda d: g_eye(d, "L", "open")),
        Part("eye_closed_L", "eye_L", "eyeL", box_c(ex, ey, 84, 90), lambda d: g_eye(d, "L", "closed")),
        Part("eye_happy_L", "eye_L", "eyeL", box_c(ex, ey, 84, 90), lambda d: g_eye(d, "L", "happy")),
        Part("eye_open_R", "eye_R", "eyeR", box_c(rx_, ey, 84, 90), lambda d: g_eye(d, "R", "open")),
        Part("eye_closed_R", "eye_R", "eyeR", box_c(rx_, ey, 84, 90), lambda d: g_eye(d, "R", "closed")),
        Part("eye_happy_R", "eye_R", "eyeR", box_c(rx_, ey, 84, 90), lambda d: g_eye(d, "R", "happy")),
        Part("brow_L", "brow_L", "browL", box_c(-50, GF.brow_y - 6, 70, 40), lambda d: GF.brow("L", "normal")),
        Part("brow_R", "brow_R", "browR", box_c(50, GF.brow_y - 6, 70, 40), lambda d: GF.brow("R", "normal")),
        Part("nose", "nose", "head", box_c(0, -570, 40, 40), lambda d: GF.nose_shape(d)),
    ]
    for kind in ("smile", "talk", "o", "happy", "normal"):
        parts.append(Part(f"mouth_{kind}", "mouth", "mouth", box_c(0, -520, 80, 56), lambda d, k=kind: g_mouth(d, k)))
    parts += [
        Part("hair_front", "hair_front", "head", (-156, -760, 156, -530), g_hair_front),
        Part("bow", "bow", "head", (18, -766, 134, -684), g_bow),
    ]
    return parts


GIRL_SLOTS = ["hair_back", "legs", "neck", "dress", "arm_L", "arm_R", "head", "eye_L", "eye_R", "brow_L", "brow_R",
              "nose", "mouth", "hair_front", "bow"]
GIRL_SETUP = {"eye_L": "eye_open_L", "eye_R": "eye_open_R", "mouth": "mouth_smile"}

# ===================================================================== doctor
DF = Face(cx=0, cy=-236, rx=64, ry=60, chub=0.0, eyeL=(-24, -238), eyeR=(24, -238), eye_rx=12, eye_ry=14,
          iris_r=9, brow_y=-266, brow_len=24, nose=(0, -222), nose_w=8, mouth=(0, -200), mouth_w=30,
          ear_y=-232, ear_r=13, neck_w=34, neck_bottom=-160, sw=4)

D_BONES = {"root": (0, 0), "body": (0, -20), "head": (0, -178), "armL": (-84, -150), "armR": (84, -150),
           "eyeL": DF.eyeL, "eyeR": DF.eyeR, "browL": (-24, DF.brow_y), "browR": (24, DF.brow_y), "mouth": DF.mouth}
D_PARENTS = G_PARENTS


def d_skin(d, shade=False):
    return d.soft(P.DOC_SKIN, 0.25)


def d_hair_back(d):
    return (circle(0, -300, 30, d.soft(P.DOC_HAIR, 0.3), OUT, 4) +                 # bun
            path("M-70 -230C-76 -290 -40 -312 0 -312C40 -312 76 -290 70 -230Q60 -200 40 -196L-40 -196Q-60 -200 -70 -230Z",
                 d.soft(P.DOC_HAIR, 0.25), OUT, 4) +
            rrect_c(0, -330, 30, 10, 5, P.PINK_DARK, OUT, 3))


def d_body(d):
    o = []
    # scrubs under the coat
    o.append(path("M-96 0L-96 -120Q-92 -164 -40 -170L40 -170Q92 -164 96 -120L96 0Z", d.soft(P.TEAL, 0.3), OUT, 4))
    # white coat with lapels
    o.append(path("M-98 0L-98 -118Q-94 -160 -44 -170L-18 -120L-24 0Z", d.side(P.WHITE, 0.0), OUT, 4))
    o.append(path("M98 0L98 -118Q94 -160 44 -170L18 -120L24 0Z", d.side(P.WHITE, 0.0), OUT, 4))
    o.append(path("M-44 -170L-18 -120L-40 -108L-50 -150Z", P.light(P.MINT, 0.5), OUT, 3))
    o.append(path("M44 -170L18 -120L40 -108L50 -150Z", P.light(P.MINT, 0.5), OUT, 3))
    # pocket with pens and a name badge heart
    o.append(rrect_c(-62, -60, 36, 30, 6, P.WHITE, OUT, 3))
    o.append(line(-68, -74, -68, -88, P.SKY_DARK, 5) + line(-58, -74, -56, -86, P.PINK_DARK, 5))
    o.append(rrect_c(60, -100, 34, 20, 6, P.PINK, OUT, 3) + path(heart_d(60, -100, 6), P.WHITE, None, 0))
    # stethoscope
    o.append(stroke_path("M-26 -168Q-34 -120 -14 -96Q0 -84 14 -96Q34 -120 26 -168", P.LAVENDER_DARK, 7))
    o.append(stroke_path("M0 -90L0 -60", P.LAVENDER_DARK, 7))
    o.append(circle(0, -54, 11, d.soft(P.STEEL, 0.4), OUT, 4))
    return "".join(o)


def d_neck(d):
    return rrect_c(0, -176, DF.neck_w, 30, 10, d.soft(P.DOC_SKIN_SHADE, 0.3), OUT, 4)


def d_arm(d, side):
    sx = side * 84
    return (path(f"M{f(sx - side * 16)} -160Q{f(sx + side * 20)} -166 {f(sx + side * 22)} -126L{f(sx + side * 24)} -30"
                 f"Q{f(sx + side * 24)} -10 {f(sx + side * 6)} -10Q{f(sx - side * 12)} -10 {f(sx - side * 12)} -30Z",
                 d.side(P.WHITE, 0.0), OUT, 4) +
            circle(sx + side * 7, -10, 13, d.soft(P.DOC_SKIN, 0.3), OUT, 4))


def d_head(d):
    o = []
    for s in (-1, 1):
        o.append(ellipse(s * DF.rx * 0.98, DF.ear_y, DF.ear_r * 0.8, DF.ear_r, d.soft(P.DOC_SKIN, 0.2), OUT, 4))
    o.append(path(DF.oval_d(), d.lin([(0, P.light(P.DOC_SKIN, 0.3)), (1, P.DOC_SKIN)]), OUT, 4))
    for s in (-1, 1):
        o.append(ellipse(s * 34, -212, 11, 6, P.CHEEK, None, 0, opacity=0.5))
    return "".join(o)


def d_hair_front(d):
    return (path("M-66 -236C-70 -290 -36 -306 0 -306C36 -306 70 -290 66 -236Q58 -262 30 -270Q10 -250 -20 -262"
                 "Q-46 -272 -66 -236Z", d.soft(P.DOC_HAIR, 0.3), OUT, 4) +
            stroke_path("M-30 -292Q0 -300 24 -290", P.DOC_HAIR_LIGHT, 6, opacity=0.8))


def d_glasses(d):
    o = ""
    for x in (-24, 24):
        o += circle(x, -238, 17, P.WHITE, P.LAVENDER_DARK, 4, fill_opacity=0.25)
    o += stroke_path("M-8 -240Q0 -246 8 -240", P.LAVENDER_DARK, 4)
    o += stroke_path("M-41 -242L-60 -246M41 -242L60 -246", P.LAVENDER_DARK, 4)
    o += stroke_path("M-32 -248L-26 -254M16 -248L22 -254", P.WHITE, 3, opacity=0.9)
    return o


def d_eye(d, side, kind):
    if kind == "open":
        return DF.eye_white(d, side) + DF.iris(d, side, color="#6b4a2c") + DF.eye_ring(side, 3, 2, 0.4)
    if kind == "closed":
        return DF.lid_closed(d, side, cover=0, lashes=2)
    if kind == "happy":
        return DF.lid_closed(d, side, happy=True, cover=0)
    raise ValueError(kind)


def doctor_parts():
    ex, ey = DF.eye_c("L")
    rx_, _ = DF.eye_c("R")
    parts = [
        Part("hair_back", "hair_back", "head", (-74, -344, 74, -190), d_hair_back),
        Part("arm_R", "arm_R", "armR", (56, -172, 114, 6), lambda d: d_arm(d, 1)),
        Part("arm_L", "arm_L", "armL", (-114, -172, -56, 6), lambda d: d_arm(d, -1)),
        Part("body", "body", "body", (-102, -176, 102, 4), d_body),
        Part("neck", "neck", "body", (-22, -196, 22, -158), d_neck),
        Part("head", "head", "head", (-80, -300, 80, -172), d_head),
    ]
    for kind in ("open", "closed", "happy"):
        parts.append(Part(f"eye_{kind}_L", "eye_L", "eyeL", box_c(ex, ey, 40, 44), lambda d, k=kind: d_eye(d, "L", k)))
        parts.append(Part(f"eye_{kind}_R", "eye_R", "eyeR", box_c(rx_, ey, 40, 44), lambda d, k=kind: d_eye(d, "R", k)))
    parts += [
        Part("brow_L", "brow_L", "browL", box_c(-24, DF.brow_y - 4, 40, 26), lambda d: DF.brow("L", "normal", color=P.DOC_HAIR)),
        Part("brow_R", "brow_R", "browR", box_c(24, DF.brow_y - 4, 40, 26), lambda d: DF.brow("R", "normal", color=P.DOC_HAIR)),
        Part("nose", "nose", "head", box_c(0, -226, 26, 26), lambda d: DF.nose_shape(d)),
    ]
    for kind in ("smile", "talk", "o", "happy", "normal"):
        parts.append(Part(f"mouth_{kind}", "mouth", "mouth", box_c(0, -194, 48, 34), lambda d, k=kind: DF.mouth_shape(d, k)))
    parts += [
        Part("hair_front", "hair_front", "head", (-74, -312, 74, -228), d_hair_front),
        Part("glasses", "glasses", "head", (-66, -262, 66, -216), d_glasses),
    ]
    return parts


DOCTOR_SLOTS = ["hair_back", "arm_R", "arm_L", "body", "neck", "head", "eye_L", "eye_R", "brow_L", "brow_R", "nose",
                "mouth", "hair_front", "glasses"]
DOCTOR_SETUP = {"eye_L": "eye_open_L", "eye_R": "eye_open_R", "mouth": "mouth_smile"}
