"""Sound effects from the recipes in sources/sfx/effects.txt, rendered with sox and encoded with lame.

A recipe is a block:

    [file name.mp3]
    about: what it should sound like (a note for people; ignored)
    layer: <sox effects for `sox -n out.wav ...`, usually starting with synth>
    layer @0.12: ...            the layer starts 0.12 s in
    layer @0 x6/0.07: ...       six copies 0.07 s apart; {a,b,c} picks the k-th value for copy k
    post: <sox effects applied to the mix>
    loop: 0.3                   a looping sound: the take's last 0.3 s are crossfaded into its head
    level: -16                  loudness (RMS dBFS) instead of the pack's level for effects or held sounds

Layers are mixed, the mix is normalised to -1 dBFS with a 3 ms fade at each end (no click at start or
stop) unless it loops, then turned down to the pack's loudness for effects (or for held, looping sounds). Blocks named [bed: ...] are not sounds of the pack: voice lines mix them in.
"""

import os
import re
import shutil

import packlib as pl

RECIPES = pl.source("sfx", "effects.txt")
LAYER = re.compile(r"^layer(?:\s*@\s*([0-9.]+))?(?:\s+x(\d+)/([0-9.]+))?\s*:\s*(.+)$")


def recipes(include_beds=False):
    out, cur = {}, None
    with open(RECIPES, encoding="utf-8") as f:
        for n, raw in enumerate(f, 1):
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            if line.startswith("[") and line.endswith("]"):
                name = line[1:-1].strip()
                if name in out:
                    raise ValueError("effects.txt:%d: %s defined twice" % (n, name))
                cur = out[name] = {"name": name, "layers": [], "post": [], "loop": None, "level": None}
                continue
            if cur is None:
                raise ValueError("effects.txt:%d: text before the first [name]" % n)
            m = LAYER.match(line)
            if m:
                at, count, every, args = m.groups()
                cur["layers"].append({"at": float(at or 0), "count": int(count or 1),
                                      "every": float(every or 0), "args": args})
            elif line.startswith("post:"):
                cur["post"] += line[5:].split()
            elif line.startswith("loop:"):
                cur["loop"] = float(line[5:])
            elif line.startswith("level:"):
                cur["level"] = float(line[6:])
            elif line.startswith("about:"):
                cur["about"] = line[6:].strip()
            else:
                raise ValueError("effects.txt:%d: cannot read %r" % (n, line))
    for r in out.values():
        if not r["layers"]:
            raise ValueError("effects.txt: %s has no layer" % r["name"])
    if include_beds:
        return out
    return {k: v for k, v in out.items() if not k.startswith("bed:")}


def expand(args, k):
    return re.sub(r"\{([^}]*)\}", lambda m: m.group(1).split(",")[k % len(m.group(1).split(","))].strip(), args)


def render(recipe, tmp):
    """Render a recipe to a normalised 44.1 kHz mono WAV in `tmp`; returns its path."""
    parts = []
    for li, layer in enumerate(recipe["layers"]):
        for k in range(layer["count"]):
            p = os.path.join(tmp, "l%03d_%03d.wav" % (li, k))
            start = layer["at"] + k * layer["every"]
            pl.run(["sox", "-n", "-r", str(pl.RATE), "-c", "1", "-b", "16", p] + expand(layer["args"], k).split()
                   + (["pad", "%.4f" % start, "0"] if start > 0 else []))
            parts.append(p)
    mix = os.path.join(tmp, "mix.wav")
    if len(parts) == 1:
        shutil.copyfile(parts[0], mix)
    else:
        # sox -m scales every input by 1/n; the gain below restores the level.
        pl.run(["sox", "-m"] + parts + [mix])
    wet = os.path.join(tmp, "wet.wav")
    pl.run(["sox", mix, "-r", str(pl.RATE), "-b", "16", wet] + list(recipe["post"]) + ["channels", "1"])
    out = os.path.join(tmp, "fx.wav")
    if recipe["loop"] is None:
        # drop an inaudible tail, then soft 3 ms edges so starting or cutting the sound never clicks
        trimmed = os.path.join(tmp, "trimmed.wav")
        pl.run(["sox", wet, trimmed, "reverse", "silence", "1", "0.002", "0.05%", "reverse", "gain", "-n", "-1"])
        pl.run(["sox", trimmed, out, "fade", "t", "0.003", "-0", "0.003"])
    else:
        pl.run(["sox", wet, out, "gain", "-n", "-1"])
    if recipe["loop"] is not None:
        samples, rate = pl.read_wav(out)
        loop = pl.seamless_loop(samples, int(recipe["loop"] * rate))
        pl.write_wav(out, loop, rate)
    return pl.level(out, recipe["level"] if recipe["level"] is not None else
                    pl.LEVEL_HELD if recipe["loop"] is not None else pl.LEVEL_EFFECT, pl.PEAK_EFFECT)


def build(recipe):
    tmp = pl.temp_dir("sfx")
    try:
        pl.encode_mp3(render(recipe, tmp), recipe["name"])
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def loops():
    return sorted(k for k, r in recipes().items() if r["loop"] is not None)


def jobs():
    code = pl.code_files("sfx.py")
    return [pl.Job("sfx:" + name, [name], pl.make_key(r, *code), build, (r,)) for name, r in recipes().items()]
