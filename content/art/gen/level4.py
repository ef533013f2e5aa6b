"""Level 4 (spa): Zorodo's face with its blemishes and masks, the bottom tool
shelf with its six pages, and every spa tool in hand.

Drawing space = layer units with y down. Tools in hand are drawn so that their
working tip sits where the scene puts the probe relative to the finger (the
picture's anchor is given per tool).
"""
import math
import random

import palette as P
import reg
import scenery
import tools
from emoji import emoji
from girl import Face
from svg import (OUT, circle, el, ellipse, f, g, heart_d, line, path, rect, rrect_c, smooth_closed, sparkle,
                 stroke_path, tr)


def part(name, w, h, pos, fn):
    reg.crop(name, w, h, pos[0], 768 - pos[1], fn)


F = Face(cx=533, cy=330, rx=172, ry=178, chub=0.08, eyeL=(459.146301, 317.2), eyeR=(607.817627, 316.23), eye_rx=42,
         eye_ry=46, iris_r=27, brow_y=258, brow_len=58, nose=(530, 372), nose_w=16, mouth=(533, 443), mouth_w=80,
         ear_y=360, ear_r=30, neck_w=82, neck_bottom=560, hair_top=104, bangs_y=222, lock_y=360, sw=6)
FACE_AREA = (536, 768 - 434.827118)   # centre of the masks: their box is "the face"


# ------------------------------------------------------------------ patient
def body(d):
    return F.gown(d, width=440, color=P.WHITE, dots=False, top=F.neck_bottom - 34)


def robe(d):
    """Fluffy spa robe over the chest."""
    cx = F.cx
    o = [path(f"M{cx - 230} 860L{cx - 220} 660Q{cx - 180} 600 {cx - 70} 590L{cx} 700L{cx + 70} 590Q{cx + 180} 600 "
              f"{cx + 220} 660L{cx + 230} 860Z", d.soft(P.PINK, 0.35), OUT, 6)]
    o.append(stroke_path(f"M{cx - 70} 590L{cx} 700L{cx + 70} 590", P.WHITE, 14))
    o.append(stroke_path(f"M{cx - 70} 590L{cx} 700L{cx + 70} 590", OUT, 4, opacity=0.5))
    for i in range(6):
        o.append(circle(cx - 180 + i * 70, 760 + (i % 2) * 20, 10, P.WHITE, None, 0, opacity=0.6))
    return "".join(o)


part("phase5_body.png", 520, 300, (529.996216, 142.348328), lambda d: d.add(body(d)))
part("phase5_Dress_defult.png", 520, 300, (527.077881, 37.532616), lambda d: d.add(robe(d)))
part("phase5_face.png", 460, 470, (527.88855, 447.797333), lambda d: d.add(F.skin(d, back_hair=False)))
part("phase5_eyeBack_L.png", 110, 116, (455.093109, 456.795441), lambda d: d.add(F.eye_white(d, "L")))
part("phase5_eyeBack_R.png", 110, 116, (620.787842, 454.768829), lambda d: d.add(F.eye_white(d, "R")))
part("Phase5_Eyeball_left.png", 62, 62, (459.146301, 450.796692), lambda d: d.add(F.iris(d, "L")))
part("Phase5_Eyeball_right.png", 62, 62, (607.817627, 451.76947), lambda d: d.add(F.iris(d, "R")))
part("phase5_eyeUp_L.png", 150, 136, (463, 461), lambda d: d.add(F.eye_ring("L")))
part("phase5_eyeUp_R.png", 150, 136, (600, 462), lambda d: d.add(F.eye_ring("R")))
part("ph5_Eye_2_L.png", 150, 136, (463, 461), lambda d: d.add(F.lid_closed(d, "L")))
part("ph5_Eye_2_R.png", 150, 136, (600, 462), lambda d: d.add(F.lid_closed(d, "R")))
part("phase5_nose.png", 84, 140, (523.024719, 440.825836), lambda d: d.add(F.nose_shape(d)))
part("phase5_LIps_defult.png", 130, 90, (532.91449, 324.985443), lambda d: d.add(F.mouth_shape(d, "normal")))
part("phase5_eyebrow.png", 280, 90, (526.915771, 508.676392), lambda d: d.add(F.brow("L", "normal"), F.brow("R", "normal")))


def long_hair(d):
    """Hair above everything: crown, fringe and long sides, with the face left open."""
    cx = F.cx
    outer = (f"M{cx} {F.hair_top}C{cx + 230} {F.hair_top} {cx + 240} 250 {cx + 232} 400"
             f"C{cx + 228} 500 {cx + 250} 560 {cx + 220} 600Q{cx + 180} 620 {cx + 150} 590"
             f"C{cx + 160} 520 {cx + 170} 420 {cx + 160} 330"
             f"C{cx + 150} 250 {cx + 100} 222 {cx + 60} 226"
             f"L{cx - 60} 226C{cx - 100} 222 {cx - 150} 250 {cx - 160} 330"
             f"C{cx - 170} 420 {cx - 160} 520 {cx - 150} 590Q{cx - 180} 620 {cx - 220} 600"
             f"C{cx - 250} 560 {cx - 228} 500 {cx - 232} 400C{cx - 240} 250 {cx - 230} {F.hair_top} {cx} {F.hair_top}Z")
    o = [path(outer, d.lin([(0, P.HAIR_LIGHT), (0.5, P.HAIR), (1, P.HAIR_DARK)]), OUT, 6)]
    # fringe scallops: filled in the hair's own colour where they hang (so no lighter band shows between the
    # fringe and the hair above it), outlined along their lower edge only
    fringe = P.mix(P.HAIR_LIGHT, P.HAIR, 0.45)
    for i in range(5):
        x = cx - 120 + i * 60
        o.append(path(f"M{x - 30} 206L{x + 30} 206L{x + 30} 214Q{x} 250 {x - 30} 214Z", fringe, None, 0))
    for i in range(5):
        x = cx - 120 + i * 60
        o.append(stroke_path(f"M{x - 30} 214Q{x} 250 {x + 30} 214", OUT, 5))
    o.append(stroke_path(f"M{cx - 110} 150Q{cx} 118 {cx + 100} 148", P.light(P.HAIR_LIGHT, 0.35), 12, opacity=0.7))
    o.append(F.bow(d, cx + 110, 150, 26, P.MINT_DARK))
    return "".join(o)


part("phase5_hair_defult.png", 500, 560, (529.023438, 442.852448), lambda d: d.add(long_hair(d)))


def dark_circles(d):
    o = []
    for s in ("L", "R"):
        ex, ey = F.eye_c(s)
        o.append(path(f"M{ex - 40} {ey + 30}Q{ex} {ey + 66} {ex + 40} {ey + 30}Q{ex} {ey + 50} {ex - 40} {ey + 30}Z",
                      "#a98fb6", None, 0, opacity=0.55))
    return "".join(o)


part("phase5_eye_blackag.png", 260, 80, (533.887268, 418.857513), lambda d: d.add(dark_circles(d)))


def dots_overlay(d):
    rnd = random.Random(11)
    o = []
    for _ in range(46):
        a = rnd.uniform(0, 2 * math.pi)
        r = math.sqrt(rnd.uniform(0.05, 1))
        x = F.cx + math.cos(a) * r * 150
        y = 340 + math.sin(a) * r * 150
        if any(abs(x - ex) < 48 and abs(y - ey) < 50 for ex, ey in (F.eyeL, F.eyeR)):
            continue
        o.append(circle(x, y, rnd.uniform(3, 6), "#8a6a5c", None, 0, opacity=0.65))
    return "".join(o)


part("phase5_face-dot.png", 340, 340, (532.91449, 403.860657), lambda d: d.add(dots_overlay(d)))


def grime(d):
    rnd = random.Random(5)
    o = []
    for _ in range(16):
        x = F.cx + rnd.uniform(-140, 140)
        y = 370 + rnd.uniform(-150, 120)
        if any(abs(x - ex) < 50 and abs(y - ey) < 52 for ex, ey in (F.eyeL, F.eyeR)):
            continue
        pts = []
        r0 = rnd.uniform(18, 34)
        for i in range(8):
            an = 2 * math.pi * i / 8
            rr = r0 * rnd.uniform(0.7, 1.2)
            pts.append((x + rr * math.cos(an), y + rr * math.sin(an) * 0.8))
        o.append(path(smooth_closed(pts, 1.0), "#b89a78", None, 0, opacity=0.45))
    return "".join(o)


part("phase5_dirty-mask.png", 340, 360, (529.996216, 392.917023), lambda d: d.add(grime(d)))


def blackheads(d):
    x, y = 532.91449, 768 - 389.917664
    rnd = random.Random(3)
    o = []
    for _ in range(14):
        o.append(circle(x + rnd.uniform(-24, 24), y + rnd.uniform(-14, 14), rnd.uniform(1.8, 3.2), "#5b4040", None, 0,
                        opacity=0.8))
    return "".join(o)


part("phase5_nose_dirty_mask.png", 70, 50, (532.91449, 389.917664), lambda d: d.add(blackheads(d)))


@reg.image("phase5_pimple.png", 30, 30)
def pimple(d):
    d.add(circle(15, 15, 11, d.ball("#ff8c8c", 0.3), "#d85a6a", 3))
    d.add(circle(12, 12, 3.5, "#fff0d0", None, 0))


@reg.image("phase5_pimple_dot.png", 22, 22)
def pimple_dot(d):
    d.add(circle(11, 11, 7, "#b97a72", None, 0, opacity=0.8))


HAIRS = {"eye_brow_hair_L1.png": (488, 512, -20), "eye_brow_hair_L2.png": (443, 524, -40),
         "eye_brow_hair_L3.png": (417, 495, 30), "eye_brow_hair_L4.png": (489, 486, 20),
         "eye_brow_hair_R1.png": (559, 514, 25), "eye_brow_hair_R2.png": (571, 484, -20)}
for name, (x, y, a) in HAIRS.items():
    reg.add(name, 30, 40, lambda d, a=a: d.add(g(stroke_path("M0 14Q4 0 -2 -14", P.HAIR_DARK, 4.5), transform=tr(15, 20, a))))


# ------------------------------------------------------------------ masks
MASK_W, MASK_H = 340, 350


def mask_shape(d, fill, extra=""):
    cx, cy = FACE_AREA
    face = F.oval_d(shrink=18)
    holes = "".join(f"M{ex + 36} {ey}A36 34 0 1 0 {ex - 36} {ey}A36 34 0 1 0 {ex + 36} {ey}Z" for ex, ey in (F.eyeL, F.eyeR))
    mx, my = F.mouth
    holes += f"M{mx + 36} {my}A36 20 0 1 0 {mx - 36} {my}A36 20 0 1 0 {mx + 36} {my}Z"
    clip = d.clip(el("rect", x=cx - MASK_W / 2, y=cy - MASK_H / 2 + 40, width=MASK_W, height=MASK_H))
    return g([path(face + holes, fill, OUT, 4, fill_rule="evenodd", opacity=0.95), extra], clip_path=clip)


def dirt_mask(d):
    rnd = random.Random(2)
    blobs = "".join(circle(FACE_AREA[0] + rnd.uniform(-120, 120), FACE_AREA[1] + rnd.uniform(-90, 140), rnd.uniform(6, 14),
                           P.light("#8fbf7a", 0.3), None, 0, opacity=0.7) for _ in range(22))
    return mask_shape(d, d.lin([(0, "#a9d68e"), (1, "#7fb36a")]), blobs)


def dot_mask(d):
    rnd = random.Random(8)
    dots = "".join(circle(FACE_AREA[0] + rnd.uniform(-130, 130), FACE_AREA[1] + rnd.uniform(-90, 150), rnd.uniform(4, 9),
                          P.WHITE, None, 0, opacity=0.8) for _ in range(34))
    return mask_shape(d, d.lin([(0, "#ffc3da"), (1, "#ff9cc1")]), dots)


part("Phase5_dirty_mask.png", MASK_W, MASK_H, (535.994934, 434.827118), lambda d: d.add(dirt_mask(d)))
part("Phase5_face_dot_mask.png", MASK_W, MASK_H, (535.994934, 434.827118), lambda d: d.add(dot_mask(d)))


def spray_mask(d):
    rnd = random.Random(4)
    mist = "".join(sparkle(F.cx + rnd.uniform(-130, 130), 340 + rnd.uniform(-120, 150), rnd.uniform(5, 10), P.WHITE)
                   for _ in range(16))
    return mask_shape(d, d.lin([(0, "#c8ecff", 0.9), (1, "#9fdcff", 0.9)]), mist)


part("Phase5_mask.png", MASK_W, MASK_H, (527, 411), lambda d: d.add(spray_mask(d)))


@reg.image("phase4_Water_Drop_animation.png", 22, 30)
def water_drop(d):
    d.add(tools.tear_drop(11, 16, 8, P.LIQUID))


# ------------------------------------------------------------------ shelf and page arrows
@reg.image("phase5_panel.png", 1024, 140)
def shelf(d):
    d.add(tools.bottom_panel(d, 1024, 140))


reg.add("phase5_next.png", 92, 92, lambda d: d.add(tools.round_button(d, 46, 44, 38, P.GREEN_DARK, "next")))
reg.add("phase5_prev.png", 92, 92, lambda d: d.add(tools.round_button(d, 46, 44, 38, P.ORANGE, "prev")))


# ------------------------------------------------------------------ tool drawings
def jar(d, cx, cy, s, body, lid, label=P.WHITE):
    return g([rrect_c(0, 8, 80, 62, 18, d.soft(body, 0.3), OUT, 5),
              rrect_c(0, -30, 88, 22, 9, d.soft(lid, 0.3), OUT, 5),
              rrect_c(0, 10, 46, 28, 8, label, OUT, 3),
              path(heart_d(0, 10, 8), P.PINK_DARK, None, 0),
              el("rect", x=-32, y=-14, width=8, height=40, rx=4, fill=P.WHITE, opacity=0.6)], transform=tr(cx, cy, 0, s))


def bottle(d, cx, cy, s, body, cap, mark="star"):
    o = [path("M-26 60L-26 -10Q-26 -34 -10 -40L-10 -58L10 -58L10 -40Q26 -34 26 -10L26 60Q26 70 16 70L-16 70Q-26 70 -26 60Z",
              d.side(body, 0.4), OUT, 5),
         rrect_c(0, -66, 30, 22, 7, d.soft(cap, 0.3), OUT, 5),
         rrect_c(0, 20, 36, 36, 8, P.WHITE, OUT, 3),
         el("rect", x=-20, y=-20, width=7, height=70, rx=3.5, fill=P.WHITE, opacity=0.6)]
    if mark == "star":
        o.append(sparkle(0, 20, 12, P.LEMON_DARK))
    else:
        o.append(path(heart_d(0, 20, 10), P.PINK_DARK, None, 0))
    return g(o, transform=tr(cx, cy, 0, s))


def brush(d, tip, base, bristle=P.light("#7fb36a", 0.2), handle=P.PINK):
    """A mask brush from the handle end `base` to the bristle tip `tip`."""
    (tx, ty), (bx, by) = tip, base
    ang = math.degrees(math.atan2(ty - by, tx - bx))
    L = math.hypot(tx - bx, ty - by)
    return g([rrect_c(L * 0.38, 0, L * 0.74, 18, 9, d.soft(handle, 0.35), OUT, 5),
              rrect_c(L * 0.76, 0, 22, 24, 5, d.soft(P.STEEL, 0.4), OUT, 4),
              path(f"M{L * 0.8} -14Q{L + 10} -16 {L} 0Q{L + 10} 16 {L * 0.8} 14Z", d.soft(bristle, 0.3), OUT, 5),
              circle(L * 0.06, 0, 6, P.WHITE, None, 0, opacity=0.7)], transform=tr(bx, by, ang))


def shower_head(d, face_at, handle_end, spray=False):
    (hx, hy), (ex, ey) = face_at, handle_end
    ang = math.degrees(math.atan2(hy - ey, hx - ex))
    L = math.hypot(hx - ex, hy - ey)
    o = [rrect_c(L * 0.42, 0, L * 0.84, 26, 13, d.side(P.WHITE, 0.0), OUT, 5),
         circle(L * 0.2, 0, 7, P.SKY, None, 0),
         g([ellipse(0, 0, 34, 44, d.soft(P.SKY, 0.35), OUT, 6),
            ellipse(-10, 0, 18, 30, P.light(P.SKY, 0.5), OUT, 3)] +
           [circle(-10 + dx, dy, 3, P.SKY_DARK, None, 0) for dx, dy in ((0, -16), (0, 0), (0, 16), (-8, -8), (-8, 8), (6, -8), (6, 8))],
           transform=f"translate({L} 0)")]
    return g(o, transform=tr(ex, ey, ang))


def towel(d, cx, cy, s=1.0, rolled=False):
    if rolled:
        return g([rrect_c(0, 0, 100, 56, 28, d.soft(P.MINT, 0.35), OUT, 5),
                  circle(-36, 0, 26, d.soft(P.light(P.MINT, 0.2), 0.3), OUT, 5),
                  circle(-36, 0, 12, "none", P.MINT_DARK, 4),
                  stroke_path("M-10 -20L40 -20M-10 20L40 20", P.WHITE, 5, opacity=0.8)], transform=tr(cx, cy, 0, s))
    return g([rrect_c(0, 0, 104, 74, 20, d.soft(P.MINT, 0.35), OUT, 5),
              rrect_c(0, -6, 104, 20, 10, d.soft(P.light(P.MINT, 0.3), 0.3), OUT, 4),
              stroke_path("M-36 24L36 24", P.WHITE, 6, opacity=0.8),
              path(heart_d(30, 10, 8), P.WHITE, None, 0)], transform=tr(cx, cy, 0, s))


def cucumber_slice(d, cx, cy, r):
    o = [circle(cx, cy, r, d.soft(P.GREEN_DARK, 0.15), OUT, 5),
         circle(cx, cy, r * 0.82, d.rad([(0, "#f1ffd8"), (1, "#c9ef9c")]), None, 0)]
    for i in range(6):
        a = math.radians(i * 60 + 30)
        o.append(ellipse(cx + r * 0.42 * math.cos(a), cy + r * 0.42 * math.sin(a), r * 0.09, r * 0.16, "#9fcf6f", None, 0,
                         transform=f"rotate({i * 60 + 120} {cx + r * 0.42 * math.cos(a)} {cy + r * 0.42 * math.sin(a)})"))
    o.append(circle(cx, cy, r * 0.12, "#b6e08a", None, 0))
    return "".join(o)


def plate(d, cx, cy, w, h, color=P.WHITE):
    return (ellipse(cx, cy + 6, w / 2, h / 2, P.dark(P.SKY, 0.2), None, 0, opacity=0.3) +
            ellipse(cx, cy, w / 2, h / 2, d.soft(color, 0.0), OUT, 5) +
            ellipse(cx, cy - 2, w / 2 - 16, h / 2 - 10, "none", P.light(P.SKY, 0.3), 4))


def eye_pad(d, cx, cy, w, h, flip=False):
    s = -1 if flip else 1
    dd = (f"M{cx - w / 2} {cy - h * 0.2}Q{cx} {cy - h * 0.1} {cx + w / 2} {cy - h * 0.2}"
          f"Q{cx + w * 0.4} {cy + h / 2} {cx} {cy + h / 2}Q{cx - w * 0.4} {cy + h / 2} {cx - w / 2} {cy - h * 0.2}Z")
    return (path(dd, d.lin([(0, "#ffe1f0", 0.95), (1, "#ffb3d1", 0.95)]), OUT, 5) +
            ellipse(cx - s * w * 0.18, cy + h * 0.12, w * 0.12, h * 0.08, P.WHITE, None, 0, opacity=0.8) +
            sparkle(cx + s * w * 0.2, cy + h * 0.18, h * 0.12, P.WHITE))


def sponge(d, cx, cy, w, h, color):
    pts = []
    for i in range(12):
        a = 2 * math.pi * i / 12
        pts.append((cx + w / 2 * math.cos(a) * (1 + 0.04 * (i % 2)), cy + h / 2 * math.sin(a) * (1 + 0.04 * (i % 2))))
    o = [path(smooth_closed(pts, 1.0), d.soft(color, 0.35), OUT, 5)]
    rnd = random.Random(int(cx))
    for _ in range(7):
        o.append(circle(cx + rnd.uniform(-w * 0.3, w * 0.3), cy + rnd.uniform(-h * 0.25, h * 0.25), rnd.uniform(3, 6),
                        P.dark(color, 0.12), None, 0))
    o.append(ellipse(cx - w * 0.2, cy - h * 0.22, w * 0.16, h * 0.1, P.WHITE, None, 0, opacity=0.6))
    return "".join(o)


def tweezers(d, tip, grip, pinched=False):
    (tx, ty), (gx, gy) = tip, grip
    ang = math.degrees(math.atan2(ty - gy, tx - gx))
    L = math.hypot(tx - gx, ty - gy)
    gap = 2 if pinched else 12
    o = []
    for sgn in (-1, 1):
        o.append(path(f"M0 {sgn * 4}L{L * 0.55} {sgn * (gap + 6)}L{L} {sgn * gap * 0.4}", "none", OUT, 14))
        o.append(path(f"M0 {sgn * 4}L{L * 0.55} {sgn * (gap + 6)}L{L} {sgn * gap * 0.4}", "none", P.LAVENDER, 8))
    o.append(circle(0, 0, 10, d.soft(P.PINK_DARK, 0.3), OUT, 4))
    o.append(rrect_c(L * 0.4, 0, L * 0.2, 2 * gap + 22, 8, P.PINK, OUT, 3, opacity=0.9))
    return g(o, transform=tr(gx, gy, ang))


def steamer(d, cx, base, s=1.0, nozzle_h=246):
    """Handheld facial steamer; the steam comes out at nozzle_h above the base."""
    k = nozzle_h / 246
    o = [rrect_c(0, -40 * k, 110, 80 * k, 30, d.soft(P.WHITE, 0), OUT, 6),
         circle(-24, -46 * k, 9, P.MINT_DARK, OUT, 3), circle(6, -46 * k, 9, P.PINK_DARK, OUT, 3),
         path(f"M-16 {-80 * k}L-12 {-190 * k}Q-10 {-226 * k} 20 {-236 * k}L40 {-246 * k}L46 {-226 * k}L28 {-214 * k}"
              f"Q14 {-206 * k} 14 {-190 * k}L18 {-80 * k}Z", d.side(P.MINT, 0.35), OUT, 6),
         ellipse(44, -238 * k, 10, 14, d.soft(P.SKY, 0.3), OUT, 4)]
    return g(o, transform=tr(cx, base, 0, s))


def spray_bottle(d, cx, base, s=1.0):
    o = [path("M-34 0L-34 -90Q-34 -110 -16 -114L16 -114Q34 -110 34 -90L34 0Q34 8 26 8L-26 8Q-34 8 -34 0Z",
              d.side(P.SKY, 0.4), OUT, 6),
         rrect_c(0, -50, 44, 50, 10, P.WHITE, OUT, 3), sparkle(0, -50, 14, P.SKY_DARK),
         rrect_c(0, -124, 30, 20, 6, d.soft(P.WHITE, 0), OUT, 5),
         path("M-18 -134L20 -134L44 -146L44 -162L-18 -160Z", d.soft(P.PINK_DARK, 0.3), OUT, 5),
         path("M10 -132Q26 -110 22 -96", "none", OUT, 6),
         el("rect", x=-26, y=-96, width=7, height=80, rx=3.5, fill=P.WHITE, opacity=0.6)]
    return g(o, transform=tr(cx, base, 0, s))


def extractor(d, tip, grip):
    (tx, ty), (gx, gy) = tip, grip
    ang = math.degrees(math.atan2(ty - gy, tx - gx))
    L = math.hypot(tx - gx, ty - gy)
    return g([rrect_c(L * 0.4, 0, L * 0.8, 20, 10, d.soft(P.LAVENDER, 0.35), OUT, 5),
              circle(L * 0.92, 0, 13, "none", OUT, 9), circle(L * 0.92, 0, 13, "none", P.STEEL, 5),
              circle(L * 0.1, 0, 5, P.WHITE, None, 0, opacity=0.8)], transform=tr(gx, gy, ang))


def cotton_bud(d, tip, grip):
    (tx, ty), (gx, gy) = tip, grip
    ang = math.degrees(math.atan2(ty - gy, tx - gx))
    L = math.hypot(tx - gx, ty - gy)
    return g([rrect_c(L * 0.5, 0, L * 0.9, 10, 5, d.side(P.SKY, 0.4), OUT, 4),
              ellipse(L - 8, 0, 18, 12, d.soft(P.WHITE, 0), OUT, 4),
              ellipse(12, 0, 16, 11, d.soft(P.WHITE, 0), OUT, 4)], transform=tr(gx, gy, ang))


def nose_strip(d, cx, cy, w, h):
    return (path(f"M{cx - w / 2} {cy - h / 2 + 8}Q{cx} {cy - h / 2 + 22} {cx + w / 2} {cy - h / 2 + 8}L{cx + w / 2 - 8} {cy + h / 2 - 10}"
                 f"Q{cx} {cy + h / 2 - 24} {cx - w / 2 + 8} {cy + h / 2 - 10}Z", d.soft(P.LEMON, 0.35), OUT, 4) +
            path(heart_d(cx, cy, 8), P.PINK_DARK, None, 0))


def bottle_emoji(d, cx, cy, size, recolor, color, fallback_cap):
    def fb(x, y, s):
        return bottle(d, x, y, s / 140, color, fallback_cap)
    return emoji(d, "1f9f4", cx, cy, size, fb, recolor=recolor, outline=4)


GLOW = {"#66757F": P.dark(P.ORANGE, 0.2), "#99AAB5": P.ORANGE, "#CCD6DD": P.light(P.ORANGE, 0.4)}
SHINE = {"#FFAC33": P.LAVENDER_DARK, "#FFCC4D": P.LAVENDER, "#FFE8B6": P.WHITE, "#66757F": P.dark(P.PINK_DARK, 0.2),
         "#99AAB5": P.PINK_DARK, "#CCD6DD": P.PINK}


# ------------------------------------------------------------------ tools in hand (pictures and their anchors)
# 2: anchor (0.8, 0), tip 55 left and 154 up of the finger
reg.add("Phase5_dirty_mask_brush.png", 100, 180, lambda d: d.add(brush(d, (25, 26), (84, 176))))
# 6: anchor (0.8, 0), tip 30 left and 125 up
reg.add("Phase5_face_dot_brush.png", 90, 150, lambda d: d.add(brush(d, (42, 25), (74, 146), P.light(P.PINK_DARK, 0.3), P.LAVENDER)))
# 3, 7, 12: anchor (0.8, 0); the spray leaves the head 60 left and 165 up of the finger
reg.add("Phase5_shower.png", 180, 200, lambda d: d.add(shower_head(d, (84, 40), (150, 196))))
# 4, 8: anchor (0.5, 0); it wipes just above the finger
reg.add("Phase5_towel-use.png", 120, 96, lambda d: d.add(towel(d, 60, 48)))
# 10, 11: anchor (0.5, 0); laid on the eyes at (455, 395) and (610, 395)
reg.add("Phase5_cucumber_left.png", 100, 100, lambda d: d.add(cucumber_slice(d, 50, 50, 46)))
reg.add("Phase5_cucumber_right.png", 100, 100, lambda d: d.add(cucumber_slice(d, 50, 50, 46)))
# 13: anchor (0.5, 0), the loop 35 left and 195 up
reg.add("Phase5_moving_pimple_remover.png", 110, 220, lambda d: d.add(extractor(d, (22, 25), (70, 214))))
# 14: anchor (0.5, 0), the cotton end 20 left and 188 up
reg.add("Phase5_cotton_use.png", 80, 210, lambda d: d.add(cotton_bud(d, (22, 24), (48, 204))))
# 16, 17: anchor (0.5, -0.2): the picture stands above its position
reg.add("Phase5_Eyecream_left.png", 124, 90, lambda d: d.add(eye_pad(d, 62, 44, 112, 76)))
reg.add("Phase5_Eyecream_Right.png", 124, 90, lambda d: d.add(eye_pad(d, 62, 44, 112, 76, True)))
# 18: anchor (0.2, 0), tips 86 right and 196 up
reg.add("Phase5_eye_brow_animation_1.png", 180, 220, lambda d: d.add(tweezers(d, (122, 24), (40, 212))))
reg.add("Phase5_eye_brow_animation_2.png", 180, 220, lambda d: d.add(tweezers(d, (122, 24), (40, 212), True)))
# 19: anchor (0.5, 0), steam 246 up
reg.add("Phase5_steamer.png", 140, 260, lambda d: d.add(steamer(d, 70, 258)))
# 21: anchor (0.5, -0.2); pressed on at (531, 371), so it stands from y 381 to 429: over the blackheads
# (365-415), not the bridge above them
reg.add("Phase5_nose_mask_on_face.png", 110, 48, lambda d: d.add(nose_strip(d, 55, 24, 104, 48)))
# 22: anchor (0.5, 0), the mist lands 35 right and 172 up
reg.add("Phase5_spary_bottle.png", 120, 180, lambda d: d.add(spray_bottle(d, 56, 172)))
# 24, 26: anchor (0.5, 0)
reg.add("Phase5_glow_bottle_sponge.png", 110, 80, lambda d: d.add(sponge(d, 55, 40, 100, 66, P.LEMON)))
reg.add("Phase5_shiner_bottle_sponge.png", 110, 80, lambda d: d.add(sponge(d, 55, 40, 100, 66, P.LAVENDER)))


# ------------------------------------------------------------------ shelf icons
def icon(name, w, h, fn):
    reg.add(name, w, h, fn)


icon("Phase5_dirty_mask_bottlePanal.png", 100, 90, lambda d: d.add(jar(d, 50, 50, 1.0, "#9fcf86", P.GREEN_DARK)))
icon("Phase5_dirty_mask_brushPanal.png", 60, 110, lambda d: d.add(brush(d, (30, 10), (30, 104))))
icon("Phase5_showerPanal.png", 110, 110, lambda d: d.add(shower_head(d, (40, 40), (98, 100))))
icon("Phase5_towel_Panal.png", 120, 80, lambda d: d.add(towel(d, 60, 42, 1.0, rolled=True)))
icon("Phase5_face_dot_bottle.png", 90, 110, lambda d: d.add(bottle(d, 45, 62, 0.7, P.PINK, P.PINK_DARK, "heart")))
icon("Phase5_face_dot_brushPanal.png", 60, 110, lambda d: d.add(brush(d, (30, 10), (30, 104), P.light(P.PINK_DARK, 0.3), P.LAVENDER)))
icon("Phase5_cucumber_pleat.png", 190, 76, lambda d: d.add(plate(d, 95, 38, 180, 62)))
icon("Phase5_left_panal.png", 66, 66, lambda d: d.add(cucumber_slice(d, 33, 33, 30)))
icon("Phase5_right_panal.png", 66, 66, lambda d: d.add(cucumber_slice(d, 33, 33, 30)))
icon("Phase5_pimple_Panal.png", 70, 110, lambda d: d.add(extractor(d, (35, 14), (35, 104))))
icon("Phase5_cotton_panal_s.png", 90, 110, lambda d: d.add(cotton_bud(d, (30, 12), (40, 100)), cotton_bud(d, (64, 16), (50, 102))))
icon("Phase5_pleat.png", 150, 70, lambda d: d.add(plate(d, 75, 35, 140, 56, P.light(P.PINK, 0.6))))
icon("Phase5_Eyecream_left_Panal.png", 72, 54, lambda d: d.add(eye_pad(d, 36, 26, 64, 44)))
icon("Phase5_Eyecream_Right_Panal.png", 72, 54, lambda d: d.add(eye_pad(d, 36, 26, 64, 44, True)))
icon("Phase5_tweezers_Panal.png", 80, 120, lambda d: d.add(tweezers(d, (48, 10), (30, 112))))
icon("Phase5_steamer_Panal.png", 100, 140, lambda d: d.add(steamer(d, 46, 136, 0.72, 190)))
icon("Phase5_nose_mask_boxPanal.png", 110, 84, lambda d: d.add(rrect_c(55, 44, 100, 70, 14, d.soft(P.LEMON, 0.35), OUT, 5),
                                                           rrect_c(55, 20, 100, 22, 10, d.soft(P.ORANGE, 0.3), OUT, 5),
                                                           path(heart_d(55, 52, 14), P.PINK_DARK, OUT, 3)))
icon("Phase5_maskPanal.png", 80, 54, lambda d: d.add(nose_strip(d, 40, 27, 72, 46)))
icon("Phase5_spary_bottle_Panal.png", 90, 130, lambda d: d.add(spray_bottle(d, 42, 126, 0.72)))
icon("Phase5_glow_bottle_Panal.png", 80, 120, lambda d: d.add(bottle_emoji(d, 40, 60, 104, GLOW, P.LEMON_DARK, P.ORANGE)))
icon("Phase5_glow_bottle_spongePanal.png", 96, 64, lambda d: d.add(sponge(d, 48, 32, 86, 54, P.LEMON)))
icon("Phase5_shiner_bottlePanal.png", 80, 120, lambda d: d.add(bottle_emoji(d, 40, 60, 104, SHINE, P.LAVENDER_DARK, P.PINK_DARK)))
icon("Phase5_shiner_bottle_spongePanal.png", 96, 64, lambda d: d.add(sponge(d, 48, 32, 86, 54, P.LAVENDER)))
