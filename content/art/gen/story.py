"""The three story pages: Zorodo at home with her snacks, Zorodo dreaming of the
queen on TV, and the before-and-after board with the play button.
"""
import math

import palette as P
import reg
import scenery
import tools
from emoji import emoji
from girl import Face
from svg import (OUT, circle, el, ellipse, f, g, heart_d, path, rect, rrect_c, sparkle, star, stroke_path, tr)


# ------------------------------------------------------------------ rooms
def living_room(d, evening=False):
    top, bot = ("#fff6d9", "#ffe6b3") if not evening else ("#e6dcff", "#c9b8f2")
    d.add(scenery.wall(d, 1024, 768, top, bot, "stripes", P.WHITE, floor_y=610,
                       floor=P.WOOD if not evening else P.dark(P.WOOD, 0.15)))
    d.add(scenery.window(d, 690, 70, 220, 180))
    if evening:
        d.add(rect(676, 56, 248, 208, 30, P.LAVENDER_DARK, None, 0, opacity=0.35))
        d.add(circle(860, 120, 26, P.LEMON, OUT, 4), circle(870, 112, 22, "#a996e8", None, 0))
        for x, y in ((730, 110), (790, 160), (740, 200)):
            d.add(sparkle(x, y, 9, P.LEMON))
    d.add(scenery.frame(d, 470, 110, 110, 80, "flower", P.SKY))
    # lamp
    d.add(stroke_path("M960 610L960 330", OUT, 10), stroke_path("M960 610L960 330", P.WOOD_DARK, 5))
    d.add(path("M910 340L1010 340L985 270L935 270Z", d.soft(P.LEMON if not evening else P.light(P.LEMON, 0.2), 0.3), OUT, 5))
    if evening:
        d.add(ellipse(960, 380, 90, 60, P.LEMON, None, 0, opacity=0.25))
    d.add(ellipse(960, 614, 50, 12, P.WOOD_DARK, OUT, 4))
    # rug
    d.add(ellipse(520, 690, 400, 56, d.soft(P.MINT if not evening else P.LAVENDER, 0.3), OUT, 6))
    d.add(ellipse(520, 690, 340, 40, "none", P.WHITE, 5, opacity=0.6))
    tv(d, 150, 430, evening)


def tv(d, cx, cy, queen=False):
    d.add(rect(cx - 120, cy + 90, 240, 90, 16, d.soft(P.WOOD, 0.3), OUT, 6))                    # cabinet
    d.add(rrect_c(cx - 60, cy + 135, 70, 40, 8, P.light(P.WOOD, 0.3), OUT, 4))
    d.add(rrect_c(cx + 60, cy + 135, 70, 40, 8, P.light(P.WOOD, 0.3), OUT, 4))
    d.add(stroke_path(f"M{cx - 30} {cy - 110}L{cx - 60} {cy - 160}M{cx + 30} {cy - 110}L{cx + 60} {cy - 160}", OUT, 6))
    d.add(rrect_c(cx, cy, 220, 180, 26, d.soft(P.LAVENDER_DARK, 0.3), OUT, 7))
    d.add(rrect_c(cx, cy, 180, 140, 14, d.lin([(0, "#bff0ff"), (1, "#fde2ff")]), OUT, 5))
    if queen:
        q = Face(cx=cx, cy=cy + 10, rx=34, ry=32, eyeL=(cx - 12, cy + 6), eyeR=(cx + 12, cy + 6), eye_rx=6, eye_ry=7,
                 iris_r=4.5, nose=(cx, cy + 16), nose_w=4, mouth=(cx, cy + 26), mouth_w=16, sw=3, hair_top=cy - 30,
                 bangs_y=cy - 6, lock_y=cy + 40)
        d.add(path(f"M{cx - 44} {cy + 70}L{cx - 44} {cy + 10}Q{cx} {cy - 40} {cx + 44} {cy + 10}L{cx + 44} {cy + 70}Z",
                   d.soft(P.LEMON_DARK, 0.3), OUT, 3))
        d.add(path(f"M{cx - 50} {cy + 70}Q{cx} {cy + 30} {cx + 50} {cy + 70}Z", d.soft(P.PINK_DARK, 0.3), OUT, 3))
        d.add(path(q.oval_d(), d.soft(P.SKIN, 0.3), OUT, 3))
        for s in ("L", "R"):
            d.add(q.eye_white(d, s), q.iris(d, s), q.eye_ring(s, 2, 2, 0.3))
        d.add(q.mouth_shape(d, "lips"))
        d.add(path(f"M{cx - 26} {cy - 26}L{cx - 20} {cy - 50}L{cx - 8} {cy - 34}L{cx} {cy - 56}L{cx + 8} {cy - 34}L{cx + 20} {cy - 50}"
                   f"L{cx + 26} {cy - 26}Z", d.soft(P.LEMON, 0.3), OUT, 3))
        for x, y in ((cx - 70, cy - 50), (cx + 70, cy - 40), (cx + 66, cy + 50)):
            d.add(sparkle(x, y, 10, P.LEMON_DARK))
    else:
        # a cartoon show: a rainbow and a smiling sun
        for i, c in enumerate((P.RED, P.ORANGE, P.LEMON, P.GREEN, P.SKY_DARK)):
            d.add(path(f"M{cx - 70 + i * 10} {cy + 50}A{70 - i * 10} {70 - i * 10} 0 0 1 {cx + 70 - i * 10} {cy + 50}",
                       "none", c, 9))
        d.add(circle(cx + 52, cy - 36, 16, P.LEMON, OUT, 3))
    d.add(ellipse(cx - 50, cy - 40, 30, 12, P.WHITE, None, 0, opacity=0.5, transform=f"rotate(-20 {cx - 50} {cy - 40})"))


def sofa(d, cx, base, w=560):
    h = 230
    o = [rect(cx - w / 2, base - h, w, h * 0.75, 60, d.soft(P.CORAL, 0.35), OUT, 7),                  # back
         rect(cx - w / 2 - 30, base - 130, 90, 130, 40, d.soft(P.CORAL, 0.3), OUT, 7),                # arms
         rect(cx + w / 2 - 60, base - 130, 90, 130, 40, d.soft(P.CORAL, 0.3), OUT, 7),
         rect(cx - w / 2 + 40, base - 90, w - 80, 70, 30, d.soft(P.light(P.CORAL, 0.2), 0.3), OUT, 7),  # seat
         rect(cx - w / 2 + 20, base - 30, 30, 40, 10, d.soft(P.WOOD_DARK, 0.2), OUT, 5),
         rect(cx + w / 2 - 50, base - 30, 30, 40, 10, d.soft(P.WOOD_DARK, 0.2), OUT, 5)]
    for x in (cx - w / 2 + 70, cx + w / 2 - 70):
        o.append(circle(x, base - h + 90, 8, P.dark(P.CORAL, 0.15), None, 0))
    return "".join(o)


# ------------------------------------------------------------------ Zorodo at home
def home_girl(d, cx, base, dreaming=False):
    """Zorodo sitting on the sofa: chubby, in her pyjamas, snacks at hand."""
    s = 1.0
    hy = base - 300
    face = Face(cx=cx, cy=hy, rx=104, ry=96, chub=0.12, eyeL=(cx - 40, hy - 2), eyeR=(cx + 40, hy - 2), eye_rx=20,
                eye_ry=23, iris_r=14, brow_y=hy - 40, brow_len=34, nose=(cx, hy + 24), nose_w=10, mouth=(cx, hy + 52),
                mouth_w=40, ear_y=hy + 10, ear_r=20, neck_w=40, neck_bottom=hy + 120, hair_top=hy - 120, bangs_y=hy - 50,
                lock_y=hy + 40, sw=5)
    o = []
    # messy bun and back hair
    o.append(circle(cx + 10, hy - 128, 44, d.soft(P.HAIR_DARK, 0.3), OUT, 5))
    o.append(path(face.hair_shape_back(), d.soft(P.HAIR_DARK, 0.25), OUT, 5))
    # body: round tummy in a star t-shirt
    o.append(path(f"M{cx - 70} {hy + 90}Q{cx - 160} {hy + 150} {cx - 150} {hy + 250}Q{cx - 140} {base - 40} {cx} {base - 40}"
                  f"Q{cx + 140} {base - 40} {cx + 150} {hy + 250}Q{cx + 160} {hy + 150} {cx + 70} {hy + 90}Z",
                  d.soft(P.SKY, 0.35), OUT, 6))
    o.append(star(cx, hy + 190, 34, 16, d.soft(P.LEMON, 0.3), sw=4))
    # legs over the seat
    for sx in (-1, 1):
        o.append(rect(cx + sx * 70 - 45, base - 80, 90, 70, 32, d.soft(P.light(P.SKY, 0.2), 0.3), OUT, 6))
        o.append(ellipse(cx + sx * 70, base - 4, 36, 18, d.soft(P.PINK, 0.3), OUT, 5))
    o.append(face.skin(d, back_hair=False, chub=0.14))
    if dreaming:
        for sd in ("L", "R"):
            o.append(face.eye_white(d, sd) + face.iris(d, sd, at=(face.eye_c(sd)[0] - 6, face.eye_c(sd)[1] - 4)) +
                     face.eye_ring(sd, 4, 3, 0.6))
            o.append(face.brow(sd, "raised"))
        o.append(face.mouth_shape(d, "o"))
        # hands clasped under the chin
        o.append(circle(cx - 22, hy + 112, 22, d.soft(P.SKIN, 0.3), OUT, 5))
        o.append(circle(cx + 22, hy + 112, 22, d.soft(P.SKIN, 0.3), OUT, 5))
        for x, y, r in ((cx + 150, hy - 60, 22), (cx + 190, hy - 120, 15), (cx - 160, hy - 90, 16)):
            o.append(path(heart_d(x, y, r), d.soft(P.PINK_DARK, 0.3), OUT, 4))
    else:
        for sd in ("L", "R"):
            o.append(face.lid_closed(d, sd, happy=True, cover=0))
            o.append(face.brow(sd, "happy"))
        o.append(face.mouth_shape(d, "happy"))

        def donut_fb(x, y, sz):
            return (circle(x, y, sz * 0.45, d.soft(P.WOOD, 0.3), OUT, 4) + circle(x, y, sz * 0.38, d.soft(P.PINK, 0.3), None, 0) +
                    circle(x, y, sz * 0.14, P.CREAM, OUT, 3))
        # arms: one holds a donut, the other rests on the tummy
        o.append(path(f"M{cx - 120} {hy + 130}Q{cx - 170} {hy + 190} {cx - 120} {hy + 230}", "none", OUT, 44))
        o.append(path(f"M{cx - 120} {hy + 130}Q{cx - 170} {hy + 190} {cx - 120} {hy + 230}", "none", P.SKY, 32))
        o.append(circle(cx - 110, hy + 232, 22, d.soft(P.SKIN, 0.3), OUT, 5))
        o.append(path(f"M{cx + 120} {hy + 130}Q{cx + 180} {hy + 110} {cx + 150} {hy + 60}", "none", OUT, 44))
        o.append(path(f"M{cx + 120} {hy + 130}Q{cx + 180} {hy + 110} {cx + 150} {hy + 60}", "none", P.SKY, 32))
        o.append(emoji(d, "1f369", cx + 150, hy + 36, 80, donut_fb, outline=4))
        o.append(circle(cx + 148, hy + 66, 22, d.soft(P.SKIN, 0.3), OUT, 5))
    o.append(face.nose_shape(d))
    o.append(face.front_hair(d, bow=False))
    return "".join(o)


def snacks(d, x, base):
    def popcorn_fb(cx, cy, s):
        return (path(f"M{f(cx - s * 0.35)} {f(cy - s * 0.1)}L{f(cx + s * 0.35)} {f(cy - s * 0.1)}L{f(cx + s * 0.25)} {f(cy + s * 0.45)}"
                     f"L{f(cx - s * 0.25)} {f(cy + s * 0.45)}Z", d.soft(P.RED, 0.3), OUT, 4) +
                scenery.cloud(d, cx, cy - s * 0.15, s * 0.22, P.CREAM, OUT))

    def pizza_fb(cx, cy, s):
        return path(f"M{f(cx - s * 0.4)} {f(cy - s * 0.3)}L{f(cx + s * 0.4)} {f(cy - s * 0.3)}L{f(cx)} {f(cy + s * 0.45)}Z",
                    d.soft(P.LEMON, 0.3), OUT, 4)
    # small table with treats
    o = [rect(x - 90, base - 110, 180, 22, 10, d.soft(P.WOOD, 0.3), OUT, 5),
         rect(x - 70, base - 90, 18, 90, 8, d.side(P.WOOD_DARK, 0.2), OUT, 4),
         rect(x + 52, base - 90, 18, 90, 8, d.side(P.WOOD_DARK, 0.2), OUT, 4),
         emoji(d, "1f37f", x - 40, base - 150, 80, popcorn_fb, outline=4),
         emoji(d, "1f355", x + 44, base - 140, 70, pizza_fb, outline=4)]
    return "".join(o)


@reg.image("Story_1.png", 1024, 768)
def story1_bg(d):
    living_room(d, False)


@reg.image("Story_2.png", 1024, 768)
def story2_bg(d):
    living_room(d, True)
    d.add(rrect_c(150, 430, 176, 136, 14, "none", P.LEMON, 6, opacity=0.9))   # the TV glows
    tv(d, 150, 430, True)


# The characters stand at (517, 385), drawn at 0.85 across: 760 x 560 pixels.
CH_W, CH_H = 760, 560


@reg.image("story1_ch.png", CH_W, CH_H)
def story1_ch(d):
    d.add(sofa(d, CH_W / 2, CH_H - 40, 600))
    d.add(home_girl(d, CH_W / 2, CH_H - 70))
    d.add(snacks(d, CH_W - 70, CH_H - 6))


@reg.image("story2_ch.png", CH_W, CH_H)
def story2_ch(d):
    d.add(sofa(d, CH_W / 2, CH_H - 40, 600))
    d.add(home_girl(d, CH_W / 2 + 10, CH_H - 70, dreaming=True))


# ------------------------------------------------------------------ panel, buttons, bubble
@reg.image("story_panel.png", 980, 224)
def story_panel(d):
    d.add(rect(10, 10, 960, 204, 44, d.lin([(0, P.WHITE), (1, P.CREAM)]), OUT, 7))
    d.add(rect(26, 26, 928, 172, 32, "none", P.PINK, 6, stroke_dasharray="18 12"))
    for x, y in ((44, 40), (936, 40), (44, 184), (936, 184)):
        d.add(path(heart_d(x, y, 10), P.PINK_DARK, None, 0))


reg.add("Story_next.png", 130, 130, lambda d: d.add(tools.round_button(d, 65, 62, 56, P.GREEN_DARK, "next", sw=6)))
reg.add("story_Play.png", 176, 176, lambda d: d.add(tools.round_button(d, 88, 85, 76, P.PINK_DARK, "play", sw=7)))


@reg.image("story_popup.png", 300, 240)
def story_bubble(d):
    d.add(path("M60 30Q150 -4 240 30Q300 56 290 110Q284 168 220 186Q150 206 96 188L50 232L60 176Q10 150 12 104Q14 56 60 30Z",
               d.lin([(0, P.WHITE), (1, "#f4f7ff")]), OUT, 7))
    d.add(path("M70 48Q150 22 232 48", "none", P.light(P.SKY, 0.4), 6, opacity=0.8))
    d.add(sparkle(262, 56, 12, P.LEMON))


def pin(d, color):
    d.add(ellipse(30, 58, 10, 4, OUT, None, 0, opacity=0.25))
    d.add(stroke_path("M30 34L30 58", P.STEEL_DARK, 5))
    d.add(circle(30, 24, 20, d.ball(color), OUT, 5))
    d.add(ellipse(24, 17, 6, 4, P.WHITE, None, 0, opacity=0.8))


reg.add("story_Pin_1.png", 60, 64, lambda d: pin(d, P.PINK_DARK))
reg.add("story_Pin_2.png", 60, 64, lambda d: pin(d, P.SKY_DARK))


# ------------------------------------------------------------------ before / after photos
def photo_card(d, W, H, pin_x, pin_y, tilt, portrait, bg, bottom=None, size=1.0):
    """A polaroid hanging from its pin by a ribbon; (pin_x, pin_y) in the picture, the card's lower edge at
    `bottom` (default: the foot of the picture), the card drawn at `size`."""
    cw, ch = 330, 410
    cx, cy = W / 2, (H - 12 if bottom is None else bottom) - ch * size / 2
    top = cy - (ch / 2 - 10) * size
    o = [stroke_path(f"M{cx - 110 * size} {top}L{pin_x} {pin_y}L{cx + 110 * size} {top}", P.PINK_DARK, 6)]
    card = [rrect_c(0, 0, cw, ch, 18, d.soft(P.WHITE, 0), OUT, 6),
            rrect_c(0, -34, cw - 40, ch - 110, 10, bg, OUT, 4)]
    card.append(g(portrait(d), clip_path=d.clip(rrect_c(0, -34, cw - 40, ch - 110, 10, "#000", None, 0))))
    card.append(rrect_c(0, -34, cw - 40, ch - 110, 10, "none", OUT, 4))
    o.append(g(card, transform=tr(cx, cy, tilt, size)))
    return "".join(o)


def portrait_before(d):
    f_ = Face(cx=0, cy=-40, rx=104, ry=96, chub=0.16, eyeL=(-40, -44), eyeR=(40, -44), eye_rx=18, eye_ry=20, iris_r=13,
              brow_y=-80, brow_len=34, nose=(0, -18), nose_w=11, mouth=(0, 12), mouth_w=40, ear_y=-30, ear_r=20,
              neck_w=44, neck_bottom=90, hair_top=-150, bangs_y=-92, lock_y=0, sw=5)
    o = [circle(30, -160, 46, d.soft(P.HAIR_DARK, 0.3), OUT, 5),
         path(f_.hair_shape_back(), d.soft(P.HAIR_DARK, 0.25), OUT, 5),
         f_.gown(d, width=290, color=P.light(P.SKY, 0.1), dots=False), f_.skin(d, back_hair=False, chub=0.18)]
    for s in ("L", "R"):
        o.append(f_.eye_white(d, s) + f_.iris(d, s) + f_.eye_ring(s, 4, 2, 0.5) + f_.brow(s, "sad"))
    o += [f_.nose_shape(d), f_.mouth_shape(d, "sad"), f_.front_hair(d, bow=False, shine=False)]
    # stray hairs: a bit messy
    for x, y, a in ((-60, -150, -30), (40, -160, 20), (90, -120, 40)):
        o.append(stroke_path(f"M{x} {y}q{10 * math.cos(math.radians(a))} -24 24 -20", OUT, 4))
    return "".join(o)


def portrait_after(d):
    f_ = Face(cx=0, cy=-44, rx=92, ry=92, chub=0.02, eyeL=(-36, -48), eyeR=(36, -48), eye_rx=21, eye_ry=24, iris_r=15,
              brow_y=-86, brow_len=32, nose=(0, -22), nose_w=9, mouth=(0, 8), mouth_w=38, ear_y=-36, ear_r=18,
              neck_w=38, neck_bottom=90, hair_top=-150, bangs_y=-96, lock_y=40, sw=5)
    o = [scenery.rays(d, 0, -40, 260, 16, P.light(P.PINK, 0.45), "none", 0.8),
         path(f_.hair_shape_back(), d.soft(P.HAIR, 0.3), OUT, 5),
         f_.gown(d, width=260, color=P.LAVENDER, dots=False), f_.skin(d, back_hair=False, glow=True, chub=0.02)]
    for s in ("L", "R"):
        ex, ey = f_.eye_c(s)
        o.append(ellipse(ex, ey - 6, 24, 20, P.light(P.LAVENDER_DARK, 0.2), None, 0, opacity=0.6))
        o.append(f_.eye_white(d, s) + f_.iris(d, s, big=True) + f_.eye_ring(s, 5, 4, 1.0) + f_.brow(s, "happy"))
    o += [f_.nose_shape(d), f_.mouth_shape(d, "lips"), f_.front_hair(d, bow=False)]
    # tiara
    o.append(path("M-50 -150L-40 -184L-22 -160L0 -196L22 -160L40 -184L50 -150Z", d.soft(P.LEMON, 0.3), OUT, 4))
    o.append(circle(0, -176, 7, P.PINK_DARK, OUT, 3))
    for x, y, r in ((-110, -120, 14), (100, -150, 12), (110, 40, 10), (-104, 60, 9)):
        o.append(sparkle(x, y, r, P.WHITE))
    return "".join(o)


@reg.image("story_before.png", 400, 540)
def story_before(d):
    # pin 1 at (344.2, 640.5): 88 px right of and 259 above this picture's centre (269.5, 380.9). The page's
    # title sits below this picture, its first line reaching up to about y 205 on the screen: the card hangs
    # a little smaller, with its lower edge at 440 in the picture (y 211 on the screen), so that the title
    # stays clear of it and the ribbon still shows.
    d.add(photo_card(d, 400, 540, 200 + 88, 270 - 259, -4, portrait_before, P.light(P.SKY, 0.5), bottom=440,
                     size=0.86))


@reg.image("story_after.png", 400, 600)
def story_after(d):
    # pin 2 at (686.6, 689.4): 56 px left of and 293 above this picture's centre (733.6, 395.9)
    d.add(photo_card(d, 400, 600, 200 - 56, 300 - 293, 4, portrait_after, P.light(P.PINK, 0.5)))


@reg.image("Story_3.png", 1024, 768)
def story3_bg(d):
    d.add(el("rect", width=1024, height=768, fill=d.lin([(0, "#ffe3f0"), (1, "#ffd0e4")])))
    d.add(scenery.rays(d, 512, 330, 800, 20, P.WHITE, "none", 0.25))
    # bunting across the top
    d.add(path("M-10 40Q512 140 1034 40", "none", OUT, 5))
    for i in range(12):
        x = 30 + i * 88
        y = 40 + 100 * math.sin(math.pi * (x + 10) / 1044) * 0.95
        c = (P.PINK_DARK, P.LEMON, P.SKY, P.MINT, P.LAVENDER)[i % 5]
        d.add(path(f"M{x - 26} {y - 6}L{x + 26} {y - 6}L{x} {y + 44}Z", d.soft(c, 0.3), OUT, 4))
    # an arrow from before to after
    d.add(path("M440 420Q510 360 560 410", "none", OUT, 16), path("M440 420Q510 360 560 410", "none", P.LEMON, 8))
    d.add(path("M548 384L576 420L536 430Z", d.soft(P.LEMON, 0.2), OUT, 5))
    for x, y, r in ((80, 200, 18), (960, 260, 16), (520, 620, 14), (980, 560, 12), (60, 560, 12)):
        d.add(sparkle(x, y, r, P.WHITE))
