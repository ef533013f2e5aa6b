"""Skeletons "Girl.json"/"Girl.atlas" and "doctor.json"/"doctor.atlas" with their
atlas pages, made from the parts in characters.py.

JSON layout: skeleton / bones / slots / skins (array) / animations, region
attachments only, y up. Atlas: the usual text pages, xy from the page's top left.
"""
import json

import characters as C
import reg
from svg import el, g

PAD = 2


# ------------------------------------------------------------------ packing
def pack(parts, page_w):
    """Shelf packing, tallest first. Returns {name: (x, y)} and the page size."""
    order = sorted(parts, key=lambda p: (-p.size[1], -p.size[0], p.name))
    pos = {}
    x = y = PAD
    shelf = 0
    for p in order:
        w, h = p.size
        if x + w + PAD > page_w:
            x = PAD
            y += shelf + PAD
            shelf = 0
        pos[p.name] = (x, y)
        x += w + PAD
        shelf = max(shelf, h)
    page_h = y + shelf + PAD
    page_h = (page_h + 3) // 4 * 4
    return pos, (page_w, page_h)


def page_svg(d, parts, pos):
    for p in parts:
        x0, y0, x1, y1 = p.box
        px, py = pos[p.name]
        w, h = p.size
        clip = d.clip(el("rect", x=x0, y=y0, width=w, height=h))
        d.add(g(g(p.draw(d), clip_path=clip), transform=f"translate({px - x0} {py - y0})"))


def atlas_text(page, size, parts, pos):
    lines = ["", page, f"size: {size[0]},{size[1]}", "format: RGBA8888", "filter: Linear,Linear", "repeat: none"]
    for p in sorted(parts, key=lambda p: p.name):
        x, y = pos[p.name]
        w, h = p.size
        lines += [p.name, "  rotate: false", f"  xy: {x}, {y}", f"  size: {w}, {h}", f"  orig: {w}, {h}",
                  "  offset: 0, 0", "  index: -1"]
    return "\n".join(lines) + "\n"


# ------------------------------------------------------------------ animation helpers
EASE = {"curve": 0.25, "c2": 0, "c3": 0.75, "c4": 1}


def keys(kind, pts, smooth=True):
    out = []
    for i, k in enumerate(pts):
        t = k[0]
        if kind == "rotate":
            e = {"time": t, "angle": k[1]}
        else:
            e = {"time": t, "x": k[1], "y": k[2]}
        if smooth and i < len(pts) - 1:
            e.update(EASE)
        out.append(e)
    return out


class Anim:
    def __init__(self, bones, slots_setup, duration):
        self.bones = {b: {} for b in bones}
        self.slots = {}
        self.duration = duration
        # Every bone starts and ends at its setup pose, so moves never leak into the next animation.
        for b in bones:
            self.rot(b, (0, 0), (duration, 0))
            self.move(b, (0, 0, 0), (duration, 0, 0))
            self.scale(b, (0, 1, 1), (duration, 1, 1))
        for slot, att in slots_setup.items():
            self.att(slot, (0, att))

    def rot(self, bone, *pts, smooth=True):
        self.bones[bone]["rotate"] = keys("rotate", pts, smooth)
        return self

    def move(self, bone, *pts, smooth=True):
        self.bones[bone]["translate"] = keys("translate", pts, smooth)
        return self

    def scale(self, bone, *pts, smooth=True):
        self.bones[bone]["scale"] = keys("scale", pts, smooth)
        return self

    def att(self, slot, *pts):
        self.slots[slot] = {"attachment": [{"time": t, "name": n} for t, n in pts]}
        return self

    def json(self):
        return {"bones": self.bones, "slots": self.slots}


def blink(a, t, close=0.12, eyes=("eye_L", "eye_R"), opened=("eye_open_L", "eye_open_R"),
          closed=("eye_closed_L", "eye_closed_R")):
    for slot, o, c in zip(eyes, opened, closed):
        prev = a.slots.get(slot, {"attachment": []})["attachment"]
        a.slots[slot] = {"attachment": sorted(prev + [{"time": t, "name": c}, {"time": round(t + close, 3), "name": o}],
                                              key=lambda k: k["time"])}


def talk(a, dur, head_amp=1.5):
    seq = [(0, "mouth_talk"), (0.12, "mouth_o"), (0.24, "mouth_talk"), (0.36, "mouth_smile"), (0.46, "mouth_talk"),
           (0.6, "mouth_o"), (0.72, "mouth_talk"), (0.86, "mouth_smile")]
    a.att("mouth", *[(round(t * dur, 3), n) for t, n in seq])
    a.scale("mouth", *[(round(t * dur, 3), 1, s) for t, s in
                       ((0, 1), (0.12, 1.12), (0.24, 0.96), (0.36, 1.08), (0.5, 1), (0.6, 1.12), (0.72, 0.96), (1, 1))])
    a.rot("head", (0, 0), (dur * 0.3, head_amp), (dur * 0.7, -head_amp), (dur, 0))
    a.move("browL", (0, 0, 0), (dur * 0.3, 0, 4), (dur * 0.55, 0, 0), (dur, 0, 0))
    a.move("browR", (0, 0, 0), (dur * 0.3, 0, 4), (dur * 0.55, 0, 0), (dur, 0, 0))


def idle(a, dur, amp=1.5):
    a.scale("body", (0, 1, 1), (dur / 2, 1, 1.012), (dur, 1, 1))
    a.rot("head", (0, 0), (dur / 2, amp), (dur, 0))
    a.rot("armL", (0, 0), (dur / 2, -2), (dur, 0))
    a.rot("armR", (0, 0), (dur / 2, 2), (dur, 0))


# ------------------------------------------------------------------ skeleton JSON
def skeleton_json(parts, slot_order, setup, bones_pos, parents, anims, size):
    world_up = {b: (x, -y) for b, (x, y) in bones_pos.items()}
    bones = []
    for b in bones_pos:           # parents come before children in the dictionaries
        par = parents[b]
        wx, wy = world_up[b]
        if par:
            px, py = world_up[par]
            lx, ly = wx - px, wy - py
        else:
            lx, ly = wx, wy
        e = {"name": b}
        if par:
            e["parent"] = par
        e.update({"length": 0 if b == "root" else 40, "x": round(lx, 2), "y": round(ly, 2), "rotation": 0,
                  "scaleX": 1, "scaleY": 1})
        bones.append(e)
    by_slot = {}
    for p in parts:
        by_slot.setdefault(p.slot, []).append(p)
    slots = []
    skin = {}
    for s in slot_order:
        ps = by_slot[s]
        bone = ps[0].bone
        default = setup.get(s, ps[0].name)
        slots.append({"name": s, "bone": bone, "color": "ffffffff", "attachment": default})
        bx, by = world_up[bone]
        skin[s] = {}
        for p in ps:
            cx, cy = p.centre
            w, h = p.size
            skin[s][p.name] = {"x": round(cx - bx, 2), "y": round(-cy - by, 2), "rotation": 0, "width": w, "height": h}
    xs = [p.box[0] for p in parts] + [p.box[2] for p in parts]
    ys = [-p.box[1] for p in parts] + [-p.box[3] for p in parts]
    doc = {
        "skeleton": {"spine": "3.8.99", "x": round(min(xs), 2), "y": round(min(ys), 2),
                     "width": round(max(xs) - min(xs), 2), "height": round(max(ys) - min(ys), 2), "images": ""},
        "bones": bones,
        "slots": slots,
        "skins": [{"name": "default", "attachments": skin}],
        "animations": {name: a.json() for name, a in anims},
    }
    return json.dumps(doc, indent=1) + "\n"


def girl_anims():
    B = list(C.G_BONES)
    S = dict(C.GIRL_SETUP)
    out = []
    a = Anim(B, S, 2.0)
    idle(a, 2.0)
    out.append(("Idle", a))
    a = Anim(B, S, 2.0)
    idle(a, 2.0)
    blink(a, 0.7)
    blink(a, 1.55, 0.1)
    a.move("browL", (0, 0, 0), (0.9, 0, 0), (1.1, 0, 12), (1.45, 0, 12), (1.7, 0, 0), (2.0, 0, 0))
    a.move("browR", (0, 0, 0), (0.9, 0, 0), (1.1, 0, 12), (1.45, 0, 12), (1.7, 0, 0), (2.0, 0, 0))
    out.append(("Idle_EB", a))
    a = Anim(B, S, 1.0)
    talk(a, 1.0)
    out.append(("Lipsing", a))
    # moves for the title screen: their names contain neither "idle" nor "lipsing"
    a = Anim(B, S, 1.6)
    a.move("root", (0, 0, 0), (0.25, 0, 36), (0.5, 0, 0), (0.75, 0, 36), (1.0, 0, 0), (1.6, 0, 0))
    a.rot("armL", (0, 0), (0.2, -125), (1.2, -125), (1.6, 0))
    a.rot("armR", (0, 0), (0.2, 125), (1.2, 125), (1.6, 0))
    a.scale("body", (0, 1, 1), (0.12, 1.04, 0.96), (0.25, 0.98, 1.03), (0.5, 1.04, 0.96), (0.75, 0.98, 1.03),
            (1.0, 1, 1), (1.6, 1, 1))
    a.att("eye_L", (0, "eye_happy_L"), (1.4, "eye_open_L"))
    a.att("eye_R", (0, "eye_happy_R"), (1.4, "eye_open_R"))
    a.att("mouth", (0, "mouth_happy"), (1.4, "mouth_smile"))
    out.append(("Happy", a))
    a = Anim(B, S, 2.0)
    a.rot("armR", (0, 0), (0.3, 145), (0.55, 118), (0.8, 145), (1.05, 118), (1.3, 145), (1.75, 0), (2.0, 0))
    a.rot("head", (0, 0), (0.4, -4), (1.4, -4), (1.8, 0), (2.0, 0))
    a.rot("body", (0, 0), (0.4, -2), (1.4, -2), (1.8, 0), (2.0, 0))
    a.att("mouth", (0, "mouth_smile"), (0.3, "mouth_happy"), (1.5, "mouth_smile"))
    blink(a, 1.0)
    out.append(("Wave", a))
    a = Anim(B, S, 2.0)
    a.rot("body", (0, 0), (0.5, 5), (1.0, 0), (1.5, -5), (2.0, 0))
    a.move("root", (0, 0, 0), (0.5, -14, 6), (1.0, 0, 0), (1.5, 14, 6), (2.0, 0, 0))
    a.rot("armL", (0, 0), (0.5, -40), (1.0, -10), (1.5, -25), (2.0, 0))
    a.rot("armR", (0, 0), (0.5, 25), (1.0, 10), (1.5, 40), (2.0, 0))
    a.rot("head", (0, 0), (0.5, -4), (1.5, 4), (2.0, 0))
    a.att("mouth", (0, "mouth_happy"), (1.8, "mouth_smile"))
    a.att("eye_L", (0, "eye_open_L"), (0.45, "eye_happy_L"), (1.55, "eye_open_L"))
    a.att("eye_R", (0, "eye_open_R"), (0.45, "eye_happy_R"), (1.55, "eye_open_R"))
    out.append(("Dance", a))
    return out


def doctor_anims():
    B = list(C.D_BONES)
    S = dict(C.DOCTOR_SETUP)
    out = []
    a = Anim(B, S, 2.0)
    idle(a, 2.0, 1.2)
    out.append(("Idle", a))
    a = Anim(B, S, 2.0)
    idle(a, 2.0, 1.2)
    blink(a, 0.6)
    blink(a, 1.5, 0.1)
    a.move("browL", (0, 0, 0), (0.8, 0, 0), (1.0, 0, 6), (1.35, 0, 6), (1.6, 0, 0), (2.0, 0, 0))
    a.move("browR", (0, 0, 0), (0.8, 0, 0), (1.0, 0, 6), (1.35, 0, 6), (1.6, 0, 0), (2.0, 0, 0))
    out.append(("Idle_EB", a))
    a = Anim(B, S, 1.0)
    talk(a, 1.0, 2.0)
    a.rot("armR", (0, 0), (0.35, 5), (0.7, 2), (1.0, 0))
    out.append(("Lipsing", a))
    return out


def build(name, page, parts, slot_order, setup, bones, parents, anims, page_w):
    pos, size = pack(parts, page_w)
    reg.add(page, size[0], size[1], lambda d: page_svg(d, parts, pos))
    reg.text_file(name + ".atlas")(lambda: atlas_text(page, size, parts, pos))
    reg.text_file(name + ".json")(lambda: skeleton_json(parts, slot_order, setup, bones, parents, anims(), size))
    # a still of the setup pose (root at the bottom centre) for reviewing layouts; not part of the pack
    by_name = {p.name: p for p in parts}
    defaults = []
    for s in slot_order:
        ps = [p for p in parts if p.slot == s]
        defaults.append(by_name[setup.get(s, ps[0].name)])
    x0 = min(p.box[0] for p in parts)
    x1 = max(p.box[2] for p in parts)
    y0 = min(p.box[1] for p in parts)
    half = max(-x0, x1)
    reg.add(f"{name.lower()}_preview.png", 2 * half, -y0, lambda d: d.add([p.draw(d) for p in defaults]),
            (-half, y0, 2 * half, -y0), work_only=True)


build("Girl", "Girl.png", C.girl_parts(), C.GIRL_SLOTS, C.GIRL_SETUP, C.G_BONES, C.G_PARENTS, girl_anims, 1024)
build("doctor", "doctor.png", C.doctor_parts(), C.DOCTOR_SLOTS, C.DOCTOR_SETUP, C.D_BONES, C.D_PARENTS, doctor_anims, 512)
