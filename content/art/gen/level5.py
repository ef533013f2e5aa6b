"""Level 5 (make-over): Zorodo in the salon chair, the eye procedure with claw and
lenses, eye shadow, mascara, lipstick, blush, a new hair style and a new dress.

Drawing space = layer units with y down. Eye centres (465, 333) and (610, 337);
the claw's hook is 20 left of and 125 below the claw's centre.
"""
import math

import palette as P
import reg
import scenery
import tools
from emoji import emoji
from girl import Face
from level4 import sponge
from svg import (OUT, circle, el, ellipse, f, g, heart_d, line, path, rect, rrect_c, sparkle, star, stroke_path, tr)


def part(name, w, h, pos, fn):
    reg.crop(name, w, h, pos[0], 768 - pos[1], fn)


F = Face(cx=536, cy=338, rx=170, ry=178, chub=0.06, eyeL=(464.98291, 333.2), eyeR=(609.761902, 337.2), eye_rx=40,
         eye_ry=43, iris_r=26, brow_y=276, brow_len=56, nose=(535, 382), nose_w=15, mouth=(535, 449), mouth_w=86,
         ear_y=372, ear_r=30, neck_w=80, neck_bottom=560, hair_top=112, bangs_y=232, lock_y=380, sw=6)
SHADOW = "#c08cf0"


# ------------------------------------------------------------------ patient
part("ph4_body.png", 480, 300, (529.023438, 136.349594), lambda d: d.add(F.gown(d, width=430, color=P.WHITE, dots=False,
                                                                                   top=F.neck_bottom - 34)))


def plain_dress(d):
    return F.gown(d, width=440, color=P.SKY, dots=True, top=F.neck_bottom - 30)


def princess_dress(d):
    cx = F.cx
    x0, x1, yb = F.neckline()
    o = [path(f"M{cx - 250} 900L{cx - 200} 640Q{cx - 160} 590 {x0 - 6} {yb - 14}Q{cx} {yb + 40} {x1 + 6} {yb - 14}"
              f"Q{cx + 160} 590 {cx + 200} 640L{cx + 250} 900Z", d.soft(P.PINK_DARK, 0.35), OUT, 6)]
    for sgn in (-1, 1):     # puffed sleeves
        o.append(path(f"M{cx + sgn * 130} 600Q{cx + sgn * 250} 560 {cx + sgn * 250} 660Q{cx + sgn * 230} 700 "
                      f"{cx + sgn * 180} 690Q{cx + sgn * 150} 640 {cx + sgn * 130} 600Z", d.soft(P.PINK, 0.35), OUT, 6))
    o.append(path(f"M{x0 - 6} {yb - 14}Q{cx} {yb + 40} {x1 + 6} {yb - 14}", "none", P.WHITE, 12))
    o.append(path(f"M{x0 - 6} {yb - 14}Q{cx} {yb + 40} {x1 + 6} {yb - 14}", "none", OUT, 4))
    o.append(path(heart_d(cx, yb + 70, 22), d.soft(P.LEMON, 0.3), OUT, 4))
    for x, y, r in ((cx - 120, 700, 12), (cx + 110, 720, 14), (cx - 60, 760, 10), (cx + 50, 680, 9), (cx, 800, 12)):
        o.append(sparkle(x, y, r, P.WHITE))
    return "".join(o)


part("ph4_Default_Dress.png", 520, 320, (532.103882, 32.506649), lambda d: d.add(plain_dress(d)))
part("ph4_Dress2.png", 540, 340, (529.023438, 34.533249), lambda d: d.add(princess_dress(d)))
part("ph4_face.png", 460, 470, (530.968994, 437.826477), lambda d: d.add(F.skin(d, back_hair=False)))
part("ph4_LIps_defult.png", 140, 84, (535.022156, 319.06778), lambda d: d.add(F.mouth_shape(d, "lips_plain")))
part("ph4_lips2_.png", 140, 84, (535.022156, 319.06778), lambda d: d.add(F.mouth_shape(d, "lips")))
part("ph4_nose.png", 80, 130, (529.023438, 433.85434), lambda d: d.add(F.nose_shape(d)))
part("ph4_lefteye_back.png", 110, 120, (460, 445), lambda d: d.add(F.eye_white(d, "L")))
part("ph4_righteye_back.png", 110, 120, (625.813782, 434.827118), lambda d: d.add(F.eye_white(d, "R")))
part("ph4_Eyeball_left_defult.png", 60, 60, (464.98291, 434.827118), lambda d: d.add(F.iris(d, "L")))
part("ph4_Eyeball_right_defult.png", 60, 60, (609.761902, 430.827728), lambda d: d.add(F.iris(d, "R")))
part("ph4_Eyeball_left_big.png", 76, 76, (464.010132, 435.799866), lambda d: d.add(F.iris(d, "L", r=31, big=True, color="#4fb8e8")))
part("ph4_Eyeball_right_big.png", 76, 76, (609.89679, 430.85498), lambda d: d.add(F.iris(d, "R", r=31, big=True, color="#4fb8e8")))
part("ph4_left_eye1.png", 150, 140, (460.119049, 443.796692), lambda d: d.add(F.eye_ring("L")))
part("ph4_right_eye1.png", 150, 140, (624.841064, 435.799866), lambda d: d.add(F.eye_ring("R")))
part("ph4_left_eye2.png", 150, 140, (460.119049, 443.796692), lambda d: d.add(F.eye_ring("L", open_scale=1.08)))
part("ph4_right_eye2.png", 150, 140, (624.841064, 435.799866), lambda d: d.add(F.eye_ring("R", open_scale=1.08)))
def closed_lid(d, side, shadow=None, lashes=3):
    """A closed lid that also hides the rim of the eye's ring below it (the ring stays drawn under it)."""
    ex, ey = F.eye_c(side)
    # Wide and tall enough to hide the ring's thick upper line (its top 49 above the eye's centre), short of the brow.
    rx, ry, cy = F.eye_rx * 1.22, F.eye_ry * 1.175, ey + 0.5
    # A nearly clear skin halo round the cover: the picture is filtered with straight alpha, and clear black
    # next to the cover's soft edge would draw a dark hairline round the closed eye.
    halo = ellipse(ex, cy, rx + 4, ry + 4, P.SKIN, None, 0, opacity=0.02)
    cover = ellipse(ex, cy, rx, ry, d.lin([(0, P.light(P.SKIN, 0.15)), (1, P.SKIN)]), None, 0)
    return halo + cover + F.lid_closed(d, side, shadow=shadow, lashes=lashes)


part("ph4_leftClose.png", 150, 140, (460.119049, 443.796692), lambda d: d.add(closed_lid(d, "L")))
part("ph4_rightClose.png", 150, 140, (624.841064, 435.799866), lambda d: d.add(closed_lid(d, "R")))
part("ph4_Close_lefteyeshadow.png", 150, 140, (460.119049, 443.796692),
     lambda d: d.add(closed_lid(d, "L", shadow=SHADOW)))
part("ph4_Close_righteyeshadow.png", 150, 140, (624.841064, 435.799866),
     lambda d: d.add(closed_lid(d, "R", shadow=SHADOW)))


def lashes(d, side):
    """Mascara lashes: a thick upper line with five curled lashes towards the outer corner."""
    ex, ey = F.eye_c(side)
    out = -1 if side == "L" else 1
    rx, ry = F.eye_rx * 1.05, F.eye_ry * 1.05
    o = [stroke_path(f"M{ex - rx} {ey + 2}C{ex - rx} {ey - ry * 1.4} {ex + rx} {ey - ry * 1.4} {ex + rx} {ey + 2}", OUT, 11)]
    for i in range(5):
        t = math.radians(-90 + out * (14 + i * 17))
        px, py = ex + rx * math.cos(t), ey + ry * math.sin(t) * 1.02
        L = 16 + i * 3
        o.append(stroke_path(f"M{px} {py}Q{px + out * L * 0.2} {py - L * 0.9} {px + out * L * 0.9} {py - L * 0.8}", OUT, 4.5))
    for i in range(2):
        t = math.radians(90 - out * (50 + i * 18))
        px, py = ex + rx * math.cos(t), ey + ry * math.sin(t)
        o.append(stroke_path(f"M{px} {py}l{out * 6} 8", OUT, 3))
    return "".join(o)


part("ph4_lefteye_lesh.png", 160, 160, (454, 416), lambda d: d.add(lashes(d, "L")))
part("ph4_rightteye_lesh.png", 160, 150, (622, 436), lambda d: d.add(lashes(d, "R")))


def made_up_lid(d, side, closed):
    ex, ey = F.eye_c(side)
    rx, ry = F.eye_rx * 1.05, F.eye_ry * 1.05
    if closed:
        return closed_lid(d, side, shadow=SHADOW, lashes=5)
    o = [path(f"M{ex - rx - 10} {ey}C{ex - rx - 6} {ey - ry * 1.9} {ex + rx + 6} {ey - ry * 1.9} {ex + rx + 10} {ey}"
              f"C{ex + rx} {ey - ry * 1.3} {ex - rx} {ey - ry * 1.3} {ex - rx - 10} {ey}Z",
              d.lin([(0, P.light(SHADOW, 0.3), 0.9), (1, SHADOW, 0.9)]), None, 0)]
    o.append(lashes(d, side))
    o.append(ellipse(ex, ey, rx * 0.98, ry * 0.98, "none", OUT, 4))
    o.append(sparkle(ex + (rx + 6) * (1 if side == "R" else -1), ey - ry * 1.1, 8, P.WHITE))
    return "".join(o)


part("ph4_leftPink_L_1.png", 170, 160, (462, 442), lambda d: d.add(made_up_lid(d, "L", False)))
part("ph4_leftPink_L_2.png", 170, 160, (462, 442), lambda d: d.add(made_up_lid(d, "L", True)))
part("ph4_rightPink_L_1.png", 170, 160, (610, 437), lambda d: d.add(made_up_lid(d, "R", False)))
part("ph4_rightPink_L_2.png", 170, 160, (610, 437), lambda d: d.add(made_up_lid(d, "R", True)))
part("ph4_eyebrow.png", 280, 90, (537.940491, 490.732117), lambda d: d.add(F.brow("L", "normal"), F.brow("R", "normal")))


def blush(d, pos):
    x, y = pos[0], 768 - pos[1]
    return ellipse(x, y, 50, 28, d.rad([(0, "#ff7fa6", 0.75), (1, "#ff9fbf", 0)]), None, 0) + \
        sparkle(x + 24, y - 10, 7, P.WHITE)


part("ph4_Blush_left.png", 116, 70, (453, 357), lambda d: d.add(blush(d, (453, 357))))
part("ph4_Blush_right.png", 116, 70, (606, 344), lambda d: d.add(blush(d, (606, 344))))


def hair_frame(d, top, side_bottom, fill_stops, extra=""):
    """Hair drawn over the face layer: only outside the face and the fringe, the face left open."""
    cx = F.cx
    outer = (f"M{cx} {top}C{cx + 240} {top} {cx + 244} 260 {cx + 236} 420"
             f"C{cx + 232} 520 {cx + 250} {side_bottom - 40} {cx + 214} {side_bottom}Q{cx + 176} {side_bottom + 14} {cx + 150} {side_bottom - 20}"
             f"C{cx + 164} 520 {cx + 172} 420 {cx + 162} 330C{cx + 152} 258 {cx + 100} 232 {cx + 60} 236"
             f"L{cx - 60} 236C{cx - 100} 232 {cx - 152} 258 {cx - 162} 330"
             f"C{cx - 172} 420 {cx - 164} 520 {cx - 150} {side_bottom - 20}Q{cx - 176} {side_bottom + 14} {cx - 214} {side_bottom}"
             f"C{cx - 250} {side_bottom - 40} {cx - 232} 520 {cx - 236} 420C{cx - 244} 260 {cx - 240} {top} {cx} {top}Z")
    o = [path(outer, d.lin(fill_stops), OUT, 6)]
    for i in range(5):
        x = cx - 120 + i * 60
        o.append(path(f"M{x - 34} 224Q{x} 262 {x + 34} 224", d.soft(P.HAIR, 0.25), OUT, 5))
    o.append(stroke_path(f"M{cx - 120} {top + 48}Q{cx} {top + 14} {cx + 110} {top + 44}", P.light(P.HAIR_LIGHT, 0.35), 12,
                         opacity=0.7))
    return "".join(o) + extra


def hair_default(d):
    return hair_frame(d, F.hair_top, 600, [(0, P.HAIR), (1, P.HAIR_DARK)])


def hair_new(d):
    cx = F.cx
    curls = "".join(circle(cx + sgn * (210 + (k % 2) * 10), 420 + k * 46, 34, d.soft(P.HAIR_LIGHT, 0.3), OUT, 5)
                    for sgn in (-1, 1) for k in range(4))
    tiara = (path(f"M{cx - 80} {F.hair_top + 40}L{cx - 60} {F.hair_top - 12}L{cx - 30} {F.hair_top + 24}L{cx} {F.hair_top - 30}"
                  f"L{cx + 30} {F.hair_top + 24}L{cx + 60} {F.hair_top - 12}L{cx + 80} {F.hair_top + 40}Z", d.soft(P.LEMON, 0.3), OUT, 5) +
             circle(cx, F.hair_top + 8, 10, P.PINK_DARK, OUT, 3) + circle(cx - 50, F.hair_top + 22, 6, P.SKY, OUT, 2) +
             circle(cx + 50, F.hair_top + 22, 6, P.SKY, OUT, 2))
    return curls + hair_frame(d, F.hair_top + 10, 560, [(0, P.HAIR_LIGHT), (0.5, P.HAIR), (1, P.HAIR_DARK)]) + tiara + \
        sparkle(cx + 150, F.hair_top + 40, 14) + sparkle(cx - 170, F.hair_top + 80, 10)


part("ph4_hair_defult.png", 520, 580, (530.968994, 427.826477), lambda d: d.add(hair_default(d)))
part("ph4_hair_2.png", 560, 600, (526.915771, 436.853699), lambda d: d.add(hair_new(d)))


@reg.image("Phase4_ipad.png", 1024, 768)
def salon(d):
    d.add(scenery.wall(d, 1024, 768, "#fff0f7", "#ffd6e8", "hearts", P.light(P.PINK, 0.35), floor_y=640,
                       floor=P.light(P.LAVENDER, 0.35)))
    # a big salon mirror with bulbs framing the patient
    d.add(rect(232, 40, 560, 560, 80, d.soft(P.LEMON, 0.3), OUT, 8))
    d.add(rect(262, 70, 500, 500, 60, d.lin([(0, "#f2fbff"), (1, "#cde9f6")]), OUT, 5))
    d.add(path("M300 200L400 100M310 280L470 120", "none", P.WHITE, 14, opacity=0.7))
    for i in range(8):
        d.add(circle(262 + i * 71.4, 44, 13, P.light(P.LEMON, 0.6), OUT, 4))
        d.add(circle(236, 90 + i * 64, 13, P.light(P.LEMON, 0.6), OUT, 4))
        d.add(circle(788, 90 + i * 64, 13, P.light(P.LEMON, 0.6), OUT, 4))
    d.add(scenery.shelf(d, 820, 300, 190, ("bottle", "jar")))
    d.add(scenery.plant(d, 960, 690, 1.1))
    d.add(scenery.bubbles(d, 1024, 768, 10, 9, P.WHITE, 8, 18, 0.6, (820, 340, 1024, 600)))


# ------------------------------------------------------------------ panel, arrows, tools
@reg.image("phase4_panel.png", 200, 690)
def panel(d):
    d.add(tools.side_panel(d, 200, 690, [], color=P.PINK))


reg.add("phase4_next.png", 84, 64, lambda d: d.add(rrect_c(42, 32, 76, 56, 26, d.soft(P.GREEN_DARK, 0.35), OUT, 5),
                                                    tools.glyph_shape("down", 42, 32, 22)))
reg.add("phase4_prev.png", 84, 64, lambda d: d.add(rrect_c(42, 32, 76, 56, 26, d.soft(P.ORANGE, 0.35), OUT, 5),
                                                    tools.glyph_shape("up", 42, 32, 22)))


def claw(d, cx, cy, s=1.0):
    """Soft toy claw: a handle above and a rounded hook 20 left of and 125 below the centre."""
    o = [rrect_c(0, -70, 44, 150, 22, d.side(P.LAVENDER, 0.4), OUT, 6),
         circle(0, -120, 10, P.WHITE, None, 0, opacity=0.7),
         path("M0 0L0 96Q0 130 -20 128Q-36 126 -34 110", "none", OUT, 18),
         path("M0 0L0 96Q0 130 -20 128Q-36 126 -34 110", "none", P.STEEL, 10),
         circle(-34, 110, 7, P.STEEL_LIGHT, OUT, 3)]
    return g(o, transform=tr(cx, cy, 0, s))


def shadow_palette(d, cx, cy, s=1.0):
    o = [rrect_c(0, 0, 100, 80, 20, d.soft(P.WHITE, 0), OUT, 5)]
    for i, c in enumerate((SHADOW, P.PINK_DARK, P.SKY, P.LEMON)):
        o.append(circle(-24 + (i % 2) * 48, -16 + (i // 2) * 32, 14, d.soft(c, 0.3), OUT, 3))
    return g(o, transform=tr(cx, cy, 0, s))


def makeup_brush(d, tip, grip, color, fluffy=False):
    (tx, ty), (gx, gy) = tip, grip
    ang = math.degrees(math.atan2(ty - gy, tx - gx))
    L = math.hypot(tx - gx, ty - gy)
    head = (f"M{L * 0.72} -12Q{L + 14} -22 {L} 0Q{L + 14} 22 {L * 0.72} 12Z" if not fluffy else
            f"M{L * 0.66} -16Q{L * 0.9} -34 {L + 6} -8Q{L + 14} 0 {L + 6} 8Q{L * 0.9} 34 {L * 0.66} 16Z")
    return g([rrect_c(L * 0.34, 0, L * 0.66, 18, 9, d.soft(P.PINK_DARK, 0.3), OUT, 5),
              rrect_c(L * 0.68, 0, 18, 24, 5, d.soft(P.LEMON_DARK, 0.3), OUT, 4),
              path(head, d.soft(color, 0.35), OUT, 5)], transform=tr(gx, gy, ang))


def mascara(d, tip, grip):
    (tx, ty), (gx, gy) = tip, grip
    ang = math.degrees(math.atan2(ty - gy, tx - gx))
    L = math.hypot(tx - gx, ty - gy)
    o = [rrect_c(L * 0.2, 0, L * 0.4, 26, 10, d.soft(P.LAVENDER_DARK, 0.3), OUT, 5),
         line(L * 0.4, 0, L * 0.8, 0, OUT, 7), line(L * 0.4, 0, L * 0.8, 0, P.STEEL, 3),
         rrect_c(L * 0.9, 0, L * 0.22, 16, 8, "#3c2a44", OUT, 3)]
    for i in range(6):
        x = L * 0.8 + i * L * 0.04
        o.append(line(x, -10, x, 10, "#3c2a44", 3))
    return g(o, transform=tr(gx, gy, ang))


def lipstick(d, tip, grip):
    (tx, ty), (gx, gy) = tip, grip
    ang = math.degrees(math.atan2(ty - gy, tx - gx))
    L = math.hypot(tx - gx, ty - gy)
    return g([rrect_c(L * 0.3, 0, L * 0.6, 44, 12, d.side(P.LEMON_DARK, 0.35), OUT, 5),
              rrect_c(L * 0.64, 0, L * 0.12, 36, 6, d.soft(P.LEMON, 0.3), OUT, 4),
              path(f"M{L * 0.7} -14L{L * 0.92} -14L{L} 10L{L * 0.7} 14Z", d.soft(P.RED, 0.3), OUT, 5),
              path(heart_d(L * 0.3, 0, 8), P.WHITE, None, 0)], transform=tr(gx, gy, ang))


def lens(d, cx, cy, r):
    return (circle(cx, cy, r, d.rad([(0, P.WHITE, 0.95), (0.7, "#9fdcff", 0.8), (1, "#4fb8e8", 0.9)], 0.4, 0.35, 0.7), OUT, 5) +
            circle(cx, cy, r * 0.55, "none", P.WHITE, 3, opacity=0.8) + sparkle(cx - r * 0.3, cy - r * 0.3, r * 0.3))


def lens_case(d, cx, cy, flip=False):
    return (rrect_c(cx, cy + 14, 90, 36, 16, d.soft(P.MINT, 0.35), OUT, 5) + lens(d, cx, cy - 4, 26))


def hair_icon(d, cx, cy):
    return (circle(cx, cy, 40, d.soft(P.HAIR, 0.3), OUT, 5) +
            circle(cx - 30, cy + 20, 20, d.soft(P.HAIR_LIGHT, 0.3), OUT, 4) + circle(cx + 30, cy + 20, 20, d.soft(P.HAIR_LIGHT, 0.3), OUT, 4) +
            path(f"M{cx - 30} {cy - 30}L{cx - 20} {cy - 56}L{cx} {cy - 36}L{cx + 20} {cy - 56}L{cx + 30} {cy - 30}Z",
                 d.soft(P.LEMON, 0.3), OUT, 4) +
            ellipse(cx, cy + 6, 24, 26, d.soft(P.SKIN, 0.3), OUT, 4))


def dress_icon(d, cx, cy):
    def fb(x, y, s):
        return path(f"M{x - s * 0.18} {y - s * 0.45}L{x + s * 0.18} {y - s * 0.45}L{x + s * 0.45} {y + s * 0.45}"
                    f"L{x - s * 0.45} {y + s * 0.45}Z", d.soft(P.PINK_DARK, 0.3), OUT, 5)
    return emoji(d, "1f457", cx, cy, 96, fb, recolor={"#55ACEE": P.PINK_DARK, "#3B88C3": P.dark(P.PINK_DARK, 0.25),
                                                      "#BBDDF5": P.PINK}, outline=4)


def badge(d, w=110, h=100, color=P.PINK):
    return circle(w / 2, h / 2, min(w, h) / 2 - 4, d.rad([(0, P.WHITE), (1, P.light(color, 0.55))]), OUT, 4)


# Panel icons (the lenses, hair and dress are dragged as these very pictures).
reg.add("phase4_paneltool1.png", 110, 100, lambda d: d.add(badge(d), g(claw(d, 0, 0, 0.42), transform=tr(58, 56, 30))))
reg.add("phase4_paneltool2.png", 100, 100, lambda d: d.add(lens(d, 50, 50, 40)))
reg.add("phase4_paneltool3.png", 100, 100, lambda d: d.add(lens(d, 50, 50, 40)))
reg.add("phase4_paneltool4.png", 118, 118, lambda d: d.add(badge(d, 118, 118), shadow_palette(d, 59, 59, 0.9)))
reg.add("phase4_paneltool5.png", 110, 100, lambda d: d.add(badge(d), mascara(d, (20, 84), (92, 18))))
reg.add("phase4_paneltool6.png", 110, 100, lambda d: d.add(badge(d), lipstick(d, (30, 16), (82, 86))))
def blush_compact(d, cx, cy):
    return (circle(cx, cy + 4, 38, d.soft(P.LEMON_DARK, 0.35), OUT, 5) +
            circle(cx, cy + 4, 28, d.rad([(0, "#ffd0e0"), (1, "#ff8fb3")]), OUT, 3) +
            path(heart_d(cx - 10, cy - 2, 7), P.WHITE, None, 0, opacity=0.8))


reg.add("phase4_paneltool7.png", 100, 100, lambda d: d.add(badge(d, 100, 100), blush_compact(d, 50, 50)))
reg.add("phase4_paneltool8.png", 110, 110, lambda d: d.add(badge(d, 110, 110), hair_icon(d, 55, 62)))
reg.add("phase4_paneltool9.png", 110, 110, lambda d: d.add(badge(d, 110, 110), dress_icon(d, 55, 56)))
# brushes drawn on icons 4 and 7
reg.add("phase4_eyeshadow_brush.png", 90, 90, lambda d: d.add(makeup_brush(d, (20, 70), (80, 12), SHADOW)))
reg.add("phase4_blush_brush.png", 90, 90, lambda d: d.add(makeup_brush(d, (22, 68), (80, 14), "#ff9fbf", True)))

# Tools in hand, centred on the finger; each tip sits at the painter's stamp offset.
reg.add("phase4_usedtool1.png", 120, 300, lambda d: d.add(claw(d, 70, 147)))             # hook at (-20, -125)
reg.add("phase4_usedtool4.png", 140, 200, lambda d: d.add(makeup_brush(d, (27, 175), (120, 20), SHADOW)))   # (-43, -75)
reg.add("phase4_usedtool5.png", 220, 120, lambda d: d.add(mascara(d, (20, 105), (206, 10))))               # (-90, -45)
reg.add("phase4_usedtool6.png", 140, 200, lambda d: d.add(lipstick(d, (13, 25), (124, 190))))               # (-57, +75)
reg.add("phase4_usedtool7.png", 130, 210, lambda d: d.add(makeup_brush(d, (17, 190), (116, 16), "#ff9fbf", True)))  # (-48, -85)
