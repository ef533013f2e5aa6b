"""Splash, title screen and level screen pictures."""
import math

import palette as P
import reg
import scenery
import tools
from emoji import emoji
from girl import Face
from svg import (OUT, circle, el, ellipse, f, g, heart_d, path, rect, rrect_c, sparkle, star, stroke_path, text, tr)


# ------------------------------------------------------------------ shared
def title_word(d, cx, cy, size, word="Lumivessa", sub="Beauty Clinic"):
    """The game's title lettering (the only text drawn into pictures)."""
    fill = d.lin([(0, "#ffd1e4"), (0.45, P.PINK_DARK), (1, "#e0457f")])
    o = [text(cx, cy + size * 0.08, word, size, P.dark(P.PINK_DARK, 0.5), OUT, size * 0.22, opacity=0.35,
              transform=f"translate(0 {f(size * 0.06)})"),
         text(cx, cy, word, size, fill, OUT, size * 0.2),
         text(cx, cy, word, size, "none", P.WHITE, size * 0.05, opacity=0.55)]
    if sub:
        w = size * 3.4
        o.append(ribbon(d, cx, cy + size * 0.62, w, size * 0.55, P.TEAL))
        o.append(text(cx, cy + size * 0.8, sub, size * 0.38, P.WHITE, OUT, size * 0.07))
    o.append(sparkle(cx - size * 2.4, cy - size * 0.75, size * 0.22, P.LEMON))
    o.append(sparkle(cx + size * 2.5, cy - size * 0.55, size * 0.16, P.LEMON))
    o.append(path(heart_d(cx + size * 2.35, cy + size * 0.05, size * 0.16), P.RED, OUT, 4))
    return "".join(o)


def ribbon(d, cx, cy, w, h, color):
    e = h * 0.6
    o = [path(f"M{f(cx - w / 2 - e)} {f(cy - h * 0.25)}L{f(cx - w / 2 + e * 0.6)} {f(cy - h * 0.25)}L{f(cx - w / 2 + e * 0.6)} {f(cy + h * 0.65)}"
              f"L{f(cx - w / 2 - e)} {f(cy + h * 0.65)}L{f(cx - w / 2 - e * 0.5)} {f(cy + h * 0.2)}Z", d.soft(P.dark(color, 0.2), 0.2), OUT, 5),
         path(f"M{f(cx + w / 2 + e)} {f(cy - h * 0.25)}L{f(cx + w / 2 - e * 0.6)} {f(cy - h * 0.25)}L{f(cx + w / 2 - e * 0.6)} {f(cy + h * 0.65)}"
              f"L{f(cx + w / 2 + e)} {f(cy + h * 0.65)}L{f(cx + w / 2 + e * 0.5)} {f(cy + h * 0.2)}Z", d.soft(P.dark(color, 0.2), 0.2), OUT, 5),
         path(f"M{f(cx - w / 2)} {f(cy - h / 2)}Q{f(cx)} {f(cy - h * 0.8)} {f(cx + w / 2)} {f(cy - h / 2)}L{f(cx + w / 2)} {f(cy + h / 2)}"
              f"Q{f(cx)} {f(cy + h * 0.2)} {f(cx - w / 2)} {f(cy + h / 2)}Z", d.soft(color, 0.3), OUT, 5)]
    return "".join(o)


def off_button(d, cx, cy, r, glyph):
    return tools.round_button(d, cx, cy, r, "#b9b3c6", glyph, "#eeeaf2") + tools.glyph_shape("slash", cx, cy, r * 0.55)


def clinic_building(d, cx, base, s=1.0):
    """The clinic from outside: rounded pink house with a big heart-cross sign."""
    W, H = 420 * s, 300 * s
    o = [rect(cx - W / 2, base - H, W, H, 30 * s, d.soft(P.PINK, 0.35), OUT, 7)]
    # roof
    o.append(path(f"M{f(cx - W / 2 - 30 * s)} {f(base - H + 10 * s)}Q{f(cx)} {f(base - H - 150 * s)} {f(cx + W / 2 + 30 * s)} "
                  f"{f(base - H + 10 * s)}Z", d.soft(P.TEAL, 0.35), OUT, 7))
    o.append(scenery.clinic_sign(d, cx, base - H - 30 * s, 52 * s))
    # windows
    for i in (-1, 1):
        wx = cx + i * W * 0.3
        o.append(rrect_c(wx, base - H * 0.62, 90 * s, 80 * s, 18 * s, d.lin([(0, "#bfe9ff"), (1, P.SKY)]), OUT, 6))
        o.append(stroke_path(f"M{f(wx)} {f(base - H * 0.62 - 40 * s)}L{f(wx)} {f(base - H * 0.62 + 40 * s)}", P.WHITE, 7 * s))
        o.append(path(f"M{f(wx - 50 * s)} {f(base - H * 0.62 + 40 * s)}h{f(100 * s)}v{f(18 * s)}h{f(-100 * s)}Z",
                      d.soft(P.WHITE, 0), OUT, 5))
        for k in range(3):
            o.append(circle(wx - 30 * s + k * 30 * s, base - H * 0.62 + 38 * s, 10 * s, d.soft([P.PINK_DARK, P.LEMON, P.LAVENDER][k], 0.3), OUT, 3))
    # door
    o.append(path(f"M{f(cx - 55 * s)} {f(base)}L{f(cx - 55 * s)} {f(base - 120 * s)}Q{f(cx)} {f(base - 175 * s)} {f(cx + 55 * s)} "
                  f"{f(base - 120 * s)}L{f(cx + 55 * s)} {f(base)}Z", d.soft(P.MINT_DARK, 0.3), OUT, 6))
    o.append(path(heart_d(cx, base - 110 * s, 18 * s), P.WHITE, OUT, 4))
    o.append(circle(cx + 35 * s, base - 60 * s, 7 * s, P.LEMON, OUT, 3))
    o.append(rect(cx - 90 * s, base - 8 * s, 180 * s, 16 * s, 8 * s, d.soft(P.WHITE, 0), OUT, 5))
    return "".join(o)


def tree(d, x, base, s=1.0):
    return (rect(x - 14 * s, base - 110 * s, 28 * s, 110 * s, 12 * s, d.side(P.BROWN, 0.3), OUT, 5) +
            scenery.cloud(d, x, base - 150 * s, 62 * s, d.soft(P.GREEN, 0.35), OUT) +
            circle(x - 30 * s, base - 160 * s, 9 * s, P.RED, OUT, 3) + circle(x + 26 * s, base - 140 * s, 9 * s, P.RED, OUT, 3))


def flowers(d, x, base, n=5, seed=0):
    o = []
    cols = (P.PINK_DARK, P.LEMON, P.LAVENDER_DARK, P.CORAL, P.WHITE)
    for i in range(n):
        fx = x + i * 34
        fy = base - 18 - (i % 2) * 12
        o.append(stroke_path(f"M{f(fx)} {f(base)}L{f(fx)} {f(fy)}", P.GREEN_DARK, 5))
        c = cols[(i + seed) % len(cols)]
        for k in range(5):
            a = math.radians(k * 72)
            o.append(circle(fx + 8 * math.cos(a), fy + 8 * math.sin(a), 7, c, OUT, 2.5))
        o.append(circle(fx, fy, 5, P.LEMON_DARK, OUT, 2.5))
    return "".join(o)


def hills(d, w, h, top):
    return (path(f"M0 {f(top + 60)}Q{f(w * 0.25)} {f(top - 30)} {f(w * 0.55)} {f(top + 40)}T{f(w)} {f(top + 10)}L{f(w)} {f(h)}L0 {f(h)}Z",
                 d.soft(P.GREEN, 0.35), OUT, 6) +
            path(f"M0 {f(top + 150)}Q{f(w * 0.35)} {f(top + 60)} {f(w * 0.7)} {f(top + 130)}T{f(w)} {f(top + 110)}L{f(w)} {f(h)}L0 {f(h)}Z",
                 d.soft(P.light(P.GREEN, 0.25), 0.3), OUT, 6))


def sky(d, w, h):
    o = [el("rect", width=w, height=h, fill=d.lin([(0, "#7fd0ff"), (0.7, "#cdefff"), (1, "#fff3f8")]))]
    o.append(scenery.rays(d, w * 0.82, 110, 260, 18, P.WHITE, P.WHITE, 0.18))
    o.append(circle(w * 0.82, 110, 58, d.ball(P.LEMON), OUT, 6))
    o.append(scenery.cloud(d, w * 0.18, 120, 60, P.WHITE))
    o.append(scenery.cloud(d, w * 0.52, 80, 40, P.WHITE))
    o.append(scenery.cloud(d, w * 0.66, 200, 34, P.WHITE))
    return "".join(o)


# ------------------------------------------------------------------ splash
@reg.image("splash_tobrenza_landscape.png", 1024, 768)
def splash(d):
    d.add(sky(d, 1024, 768))
    d.add(hills(d, 1024, 768, 430))
    d.add(tree(d, 130, 560, 1.1), tree(d, 900, 540, 1.0))
    d.add(clinic_building(d, 512, 520, 0.9))
    # path to the door and a round plaza where the play button sits
    d.add(path("M470 520L554 520L640 768L384 768Z", d.soft(P.FLOOR, 0.2), OUT, 6))
    d.add(ellipse(538, 575, 200, 70, d.soft(P.FLOOR, 0.25), OUT, 6))
    d.add(flowers(d, 150, 640, 6, 0), flowers(d, 720, 650, 6, 2))
    d.add(title_word(d, 512, 150, 104))


@reg.image("play_portrait.png", 220, 220)
def splash_play(d):
    d.add(tools.round_button(d, 110, 106, 96, P.PINK_DARK, "play", sw=7))


# ------------------------------------------------------------------ main screen
@reg.image("mainscreen_bg.png", 1024, 768)
def main_bg(d):
    d.add(scenery.wall(d, 1024, 768, "#fff0f6", "#ffd9e8", "hearts", P.light(P.PINK, 0.3), floor_y=600,
                       floor=P.light(P.LAVENDER, 0.3)))
    # a big arched window behind the title
    d.add(path("M560 360L560 150Q560 40 720 40Q880 40 880 150L880 360Z", d.soft(P.WHITE, 0), OUT, 7))
    clip = d.clip(path("M580 350L580 155Q580 62 720 62Q860 62 860 155L860 350Z", "#000", None, 0))
    d.add(g([el("rect", x=560, y=40, width=320, height=320, fill=d.lin([(0, "#86d3ff"), (1, "#e3f6ff")])),
             circle(800, 120, 34, d.ball(P.LEMON), None, 0), scenery.cloud(d, 660, 150, 34),
             scenery.cloud(d, 790, 230, 26)], clip_path=clip))
    d.add(path("M580 350L580 155Q580 62 720 62Q860 62 860 155L860 350Z", "none", OUT, 5))
    d.add(stroke_path("M720 62L720 350M580 210L860 210", P.WHITE, 10))
    d.add(scenery.curtain(d, 520, 30, 90, 360, P.LAVENDER, 1), scenery.curtain(d, 830, 30, 90, 360, P.LAVENDER, -1))
    # a soft spotlight behind the girl, and a little dressing table under the window
    d.add(ellipse(250, 380, 230, 300, d.rad([(0, P.WHITE, 0.95), (0.6, P.WHITE, 0.5), (1, P.WHITE, 0)]), None, 0))
    for x, y, r in ((90, 170, 16), (410, 120, 12), (430, 330, 10), (70, 420, 12)):
        d.add(sparkle(x, y, r, P.light(P.PINK_DARK, 0.3)))
    d.add(rect(560, 470, 300, 30, 14, d.soft(P.WHITE, 0), OUT, 6))
    d.add(rect(580, 498, 26, 104, 10, d.side(P.PINK, 0.3), OUT, 5), rect(814, 498, 26, 104, 10, d.side(P.PINK, 0.3), OUT, 5))
    d.add(scenery.prop(d, "bottle", 610, 470), scenery.prop(d, "jar", 700, 470), scenery.prop(d, "bottle2", 790, 470))
    d.add(ellipse(600, 690, 380, 60, d.soft(P.PINK, 0.3), OUT, 6))
    d.add(ellipse(600, 690, 320, 42, "none", P.WHITE, 5, opacity=0.7))
    d.add(scenery.plant(d, 960, 640, 1.2))
    d.add(scenery.bubbles(d, 1024, 768, 14, 3, P.WHITE, 8, 20, 0.6, (0, 0, 1024, 560)))


@reg.image("mainscreen_rays.png", 420, 420)
def main_rays(d):
    d.add(g(scenery.rays(d, 210, 210, 205, 16, P.light(P.LEMON, 0.2), "none", 0.85)))
    d.add(circle(210, 210, 205, d.rad([(0, P.WHITE, 0.9), (0.5, P.WHITE, 0.2), (1, P.WHITE, 0)]), None, 0))


@reg.image("mainscreen_play.png", 200, 200)
def main_play(d):
    d.add(tools.round_button(d, 100, 96, 86, P.PINK_DARK, "play", sw=7))


reg.add("mainscreen_soundon.png", 116, 116, lambda d: d.add(tools.round_button(d, 58, 56, 50, P.TEAL, "note")))
reg.add("mainscreen_soundof.png", 116, 116, lambda d: d.add(off_button(d, 58, 56, 50, "note")))
# The sound-effects switch is a speaker. It stands in the top corner and jumps 10 units: drawn smaller and
# a little below the picture's centre, it stays inside the screen at the top of its jump.
reg.add("mainscreen_micon.png", 116, 116, lambda d: d.add(tools.round_button(d, 58, 62, 38, P.SKY_DARK, "speaker")))
reg.add("mainscreen_micof.png", 116, 116, lambda d: d.add(off_button(d, 58, 62, 38, "speaker")))


@reg.image("MS_Title13.png", 600, 300)
def main_title(d):
    d.add(title_word(d, 300, 140, 96))


# ------------------------------------------------------------------ level screen
@reg.image("level_bg.png", 1024, 768)
def level_bg(d):
    d.add(el("rect", width=1024, height=768, fill=d.lin([(0, "#c9f1ff"), (1, "#fde6ff")])))
    d.add(scenery.rays(d, 512, 384, 760, 24, P.WHITE, "none", 0.22))
    for i in range(26):
        x = (i * 173) % 1024
        y = (i * 97) % 768
        d.add(sparkle(x, y, 10 + (i % 4) * 4, P.WHITE, opacity=0.8))
    d.add(scenery.cloud(d, 120, 700, 90, P.WHITE), scenery.cloud(d, 920, 720, 110, P.WHITE))


POP_W, POP_H = 900, 730


@reg.image("level_popup.png", POP_W, POP_H)
def level_popup(d):
    d.add(rect(14, 40, POP_W - 28, POP_H - 54, 60, d.lin([(0, P.WHITE), (1, "#fff1f7")]), OUT, 8))
    d.add(rect(34, 60, POP_W - 68, POP_H - 94, 44, "none", P.PINK, 8))
    # title plate where the "select view" label sits (446, 671 from the bottom-left)
    cx, cy = 446, POP_H - 671 + 8
    d.add(ribbon(d, cx, cy, 420, 78, P.LEMON))
    d.add(rrect_c(cx, cy - 6, 380, 58, 29, P.CREAM, OUT, 4))
    for x, y in ((70, 110), (POP_W - 70, 110), (70, POP_H - 60), (POP_W - 70, POP_H - 60)):
        d.add(star(x, y, 20, 9, d.soft(P.LEMON_DARK, 0.3), sw=4))


BTN_W, BTN_H = 250, 256


def level_card(d, color, picture):
    d.add(rect(8, 8, BTN_W - 16, BTN_H - 16, 40, d.soft(color, 0.4), OUT, 7))
    d.add(circle(BTN_W / 2, 98, 82, d.rad([(0, P.WHITE), (1, P.light(color, 0.6))]), OUT, 6))
    # name plate: the label sits 90 below the centre
    d.add(rrect_c(BTN_W / 2, BTN_H / 2 + 92, 196, 50, 25, P.CREAM, OUT, 5))
    d.add(picture)


def lvl_pic_anesthesia(d):
    cx, cy = BTN_W / 2, 98
    return (g([ellipse(-34, 0, 30, 26, d.soft(P.PINK_DARK, 0.3), OUT, 5), ellipse(34, 0, 30, 26, d.soft(P.PINK_DARK, 0.3), OUT, 5),
               ellipse(-34, 0, 20, 17, P.light(P.SKY, 0.3), OUT, 3), ellipse(34, 0, 20, 17, P.light(P.SKY, 0.3), OUT, 3),
               path("M-6 -4Q0 -10 6 -4", "none", OUT, 5)], transform=tr(cx, cy - 26)) +
            g(tools.syringe(d, 0, 0, 0.34, push=0.3), transform=tr(cx + 8, cy + 24, 60)))


def lvl_pic_nose(d):
    cx, cy = BTN_W / 2, 98
    face = Face(cx=cx, cy=cy + 6, rx=62, ry=58, eyeL=(cx - 26, cy - 4), eyeR=(cx + 26, cy - 4), eye_rx=12, eye_ry=14,
                iris_r=8, nose=(cx, cy + 18), nose_w=12, mouth=(cx, cy + 40), mouth_w=30, sw=4)
    return (path(face.oval_d(), d.soft(P.SKIN, 0.3), OUT, 5) +
            face.eye_white(d, "L") + face.iris(d, "L") + face.eye_ring("L", 3, 2, 0.5) +
            face.eye_white(d, "R") + face.iris(d, "R") + face.eye_ring("R", 3, 2, 0.5) +
            face.nose_shape(d) + face.mouth_shape(d, "smile") +
            g(rrect_c(0, 0, 56, 20, 8, d.soft(P.WHITE, 0), OUT, 4) + el("rect", x=-10, y=-6, width=20, height=12, fill=P.PINK),
              transform=tr(cx, cy + 12, -20)) +
            sparkle(cx + 50, cy - 40, 14, P.LEMON))


def lvl_pic_injections(d):
    cx, cy = BTN_W / 2, 98
    return (g(tools.syringe(d, 0, 0, 0.42, push=0.2, liquid=P.BLUE_MED), transform=tr(cx - 14, cy, -35)) +
            g(tools.syringe(d, 0, 0, 0.42, push=0.2, liquid=P.RED_MED), transform=tr(cx + 14, cy, 35)))


def lvl_pic_makeover(d):
    cx, cy = BTN_W / 2, 98

    def fb_lipstick(x, y, s):
        return (rrect_c(x, y + s * 0.2, s * 0.34, s * 0.5, 6, d.side(P.LEMON_DARK, 0.3), OUT, 4) +
                path(f"M{f(x - s * 0.14)} {f(y)}L{f(x - s * 0.14)} {f(y - s * 0.3)}L{f(x + s * 0.14)} {f(y - s * 0.45)}L{f(x + s * 0.14)} {f(y)}Z",
                     d.soft(P.RED, 0.3), OUT, 4))

    def fb_dress(x, y, s):
        return path(f"M{f(x - s * 0.18)} {f(y - s * 0.45)}L{f(x + s * 0.18)} {f(y - s * 0.45)}L{f(x + s * 0.45)} {f(y + s * 0.45)}"
                    f"L{f(x - s * 0.45)} {f(y + s * 0.45)}Z", d.soft(P.PINK_DARK, 0.3), OUT, 5)
    return (emoji(d, "1f457", cx + 22, cy + 4, 108, fb_dress, outline=3) +
            emoji(d, "1f484", cx - 40, cy + 18, 76, fb_lipstick, outline=3) +
            sparkle(cx + 52, cy - 50, 14, P.LEMON) + sparkle(cx - 52, cy - 40, 10, P.LEMON))


def lvl_pic_spa(d):
    from level4 import cucumber_slice, towel
    cx, cy = BTN_W / 2, 98

    def fb_sponge(x, y, s):
        return rrect_c(x, y, s * 0.7, s * 0.5, 10, d.soft(P.LEMON, 0.3), OUT, 4)
    return (towel(d, cx + 10, cy + 36, 0.9, rolled=True) +
            cucumber_slice(d, cx - 30, cy - 10, 30) + cucumber_slice(d, cx + 22, cy - 22, 26) +
            emoji(d, "1f9fd", cx + 46, cy + 4, 56, fb_sponge, outline=3) +
            scenery.bubbles(d, 0, 0, 6, 4, P.SKY_DARK, 5, 10, 0.9, (cx - 70, cy - 70, cx + 60, cy + 50)))


for k, (col, pic) in {1: (P.SKY, lvl_pic_anesthesia), 2: (P.PINK, lvl_pic_nose), 3: (P.LAVENDER, lvl_pic_injections),
                      4: (P.CORAL, lvl_pic_makeover), 5: (P.MINT, lvl_pic_spa)}.items():
    reg.add(f"level_phase{k}.png", BTN_W, BTN_H, lambda d, col=col, pic=pic: level_card(d, col, pic(d)))

# Top left corner, jumping like the sound switch: the same smaller, lowered drawing keeps it on screen.
reg.add("level_back.png", 112, 112, lambda d: d.add(tools.round_button(d, 56, 60, 38, P.ORANGE, "back")))
