"""Background music: small tunes written as note lists in sources/music/*.tune, played by a few Python
instruments into one circular buffer, so the tails of the last notes ring on into the first bar exactly as
they do when the track loops. Room reverb is put on a doubled copy and the steady second half kept, then
the loop is turned to start on a zero crossing. The result loops without a click or a gap.

Tune format (one file per track):

    file: main screen.mp3
    bpm: 112
    track <name> <instrument> <volume>
      E5/8 G5/8 C6/4 | C4+E4+G4/1 | r/4 | x/8 (a drum hit) | ( x/4 r/4 ) *12 | D5/4. (dotted)

Every track must add up to the same number of beats; bars ("|") are only for the reader.
"""

import math
import os
import random
import re
import shutil

import packlib as pl

TUNES = pl.source("music")
NOTE = re.compile(r"^([A-Ga-g])([#b]?)(-?\d)$")
SEMITONE = {"c": 0, "d": 2, "e": 4, "f": 5, "g": 7, "a": 9, "b": 11}


def note_freq(name):
    m = NOTE.match(name)
    if not m:
        raise ValueError("bad note %r" % name)
    letter, acc, octave = m.groups()
    n = SEMITONE[letter.lower()] + {"#": 1, "b": -1, "": 0}[acc] + 12 * (int(octave) + 1)
    return 440.0 * 2 ** ((n - 69) / 12.0)


def tokens_of(text):
    """Expand ( ... ) *N groups and drop bar lines."""
    toks = text.replace("(", " ( ").replace(")", " ) ").replace("|", " ").split()
    out, stack = [], [[]]
    i = 0
    while i < len(toks):
        t = toks[i]
        if t == "(":
            stack.append([])
        elif t == ")":
            group = stack.pop()
            count = 1
            if i + 1 < len(toks) and toks[i + 1].startswith("*"):
                count = int(toks[i + 1][1:])
                i += 1
            stack[-1].extend(group * count)
        else:
            stack[-1].append(t)
        i += 1
    if len(stack) != 1:
        raise ValueError("unbalanced ( )")
    out = stack[0]
    return out


def parse(path):
    tune = {"tracks": [], "path": path}
    cur = None
    with open(path, encoding="utf-8") as f:
        for n, raw in enumerate(f, 1):
            line = raw.rstrip()
            if not line.strip() or line.strip().startswith("#"):  # whole-line comments only: C#5 is a note
                continue
            if not raw[0].isspace():
                key, _, val = line.partition(":") if not line.startswith("track ") else ("track", "", line[6:])
                if key == "track":
                    name, inst, vol = val.split()
                    cur = {"name": name, "inst": inst, "vol": float(vol), "text": ""}
                    tune["tracks"].append(cur)
                elif key in ("file", "bpm"):
                    tune[key] = val.strip()
                else:
                    raise ValueError("%s:%d: unknown line %r" % (path, n, line))
            else:
                if cur is None:
                    raise ValueError("%s:%d: notes before any track" % (path, n))
                cur["text"] += " " + line
    tune["bpm"] = float(tune["bpm"])
    beats = None
    for tr in tune["tracks"]:
        events, t = [], 0.0
        for tok in tokens_of(tr["text"]):
            what, _, dur = tok.partition("/")
            dotted = dur.endswith(".")
            length = 4.0 / float(dur.rstrip("."))  # in beats (quarter notes)
            if dotted:
                length *= 1.5
            if what != "r":
                events.append((t, length, what))
            t += length
        tr["events"] = events
        if beats is None:
            beats = t
        elif abs(t - beats) > 1e-6:
            raise ValueError("%s: track %s has %g beats, the first track %g" % (path, tr["name"], t, beats))
    tune["beats"] = beats
    return tune


# --- instruments: each writes a note into the circular buffer ------------------------------------------

def add(buf, start, samples, vol):
    n, m = len(buf), len(samples)
    start %= n
    pos = 0
    while pos < m:  # in slices, wrapping past the end of the loop
        a = start + pos
        a %= n
        take = min(m - pos, n - a)
        seg = samples[pos:pos + take]
        buf[a:a + take] = [x + y * vol for x, y in zip(buf[a:a + take], seg)]
        pos += take


def partials(freq, n, rate, attack, parts):
    """Sum of decaying sines: parts = [(frequency ratio, amplitude, decay per second)]."""
    out = [0.0] * n
    att = max(1, int(attack * rate))
    for ratio, amp, decay in parts:
        w = 2 * math.pi * freq * ratio / rate
        if w >= math.pi:  # above Nyquist: leave it out
            continue
        k = math.exp(-decay / rate)
        # sine by recurrence: s[i] = 2 cos(w) s[i-1] - s[i-2]
        c2 = 2 * math.cos(w)
        s1, s2 = math.sin(-w), math.sin(-2 * w)
        e = amp
        for i in range(n):
            s0 = c2 * s1 - s2
            s2, s1 = s1, s0
            out[i] += e * s0
            e *= k
    for i in range(min(att, n)):
        out[i] *= i / att
    return out


def bell(freq, dur, rate, rnd):
    out = partials(freq, int((dur + 0.9) * rate), rate, 0.003, [(1, 1.0, 3.2), (2, 0.28, 9.2), (3.01, 0.08, 12.2)])
    fade_tail(out, rate)
    return out


def marimba(freq, dur, rate, rnd):
    out = partials(freq, int((min(dur, 0.5) + 0.45) * rate), rate, 0.002, [(1, 1.0, 7.0), (3.9, 0.25, 32.0)])
    fade_tail(out, rate)
    return out


def pluck(freq, dur, rate, rnd):
    """Karplus-Strong string: a burst of noise through a tuned, slightly lossy delay line."""
    period = max(2, int(round(rate / freq)))
    line = [rnd.uniform(-1, 1) for _ in range(period)]
    n = int((dur + 0.4) * rate)
    out = [0.0] * n
    prev = 0.0
    for i in range(n):
        j = i % period
        v = line[j]
        line[j] = 0.498 * (v + line[(j + 1) % period])
        prev = 0.7 * prev + 0.3 * v  # mellow the bright attack
        out[i] = prev
    stop = int(dur * rate)
    for i in range(stop, n):  # let go of the string after the note's length
        out[i] *= max(0.0, 1.0 - (i - stop) / (0.4 * rate))
    fade_tail(out, rate, int(0.05 * rate))
    return out


def bass(freq, dur, rate, rnd):
    n = int((dur + 0.08) * rate)
    out = partials(freq, n, rate, 0.006, [(1, 0.75, 0.0), (1, 0.25, 4.0), (2, 0.3, 2.0), (3, 0.1, 3.0)])
    stop, rel = int(dur * 0.92 * rate), int(0.08 * rate)
    for i in range(stop, n):
        out[i] *= max(0.0, 1.0 - (i - stop) / rel)
    return out


def pad(freq, dur, rate, rnd):
    n = int((dur + 0.4) * rate)
    out = partials(freq, n, rate, 0.25, [(1.003, 0.5, 0.0), (0.997, 0.5, 0.0), (2.006, 0.12, 0.0)])
    stop, rel = int(dur * rate), int(0.4 * rate)
    for i in range(stop, n):
        out[i] *= max(0.0, 1.0 - (i - stop) / rel)
    return out


def kick(freq, dur, rate, rnd):
    n = int(0.22 * rate)
    out, phase = [], 0.0
    for i in range(n):
        t = i / rate
        f = 48 + 110 * math.exp(-t * 30)
        phase += 2 * math.pi * f / rate
        out.append(math.sin(phase) * math.exp(-t * 14))
    fade_tail(out, rate)
    return out


def noise_hit(rate, rnd, length, decay, hp):
    n = int(length * rate)
    out, prev_in, prev_out = [], 0.0, 0.0
    for i in range(n):
        x = rnd.uniform(-1, 1)
        y = hp * (prev_out + x - prev_in)  # one-pole high-pass
        prev_in, prev_out = x, y
        out.append(y * math.exp(-i / rate * decay))
    fade_tail(out, rate)
    return out


def clap(freq, dur, rate, rnd):
    return noise_hit(rate, rnd, 0.18, 22, 0.85)


def shaker(freq, dur, rate, rnd):
    return noise_hit(rate, rnd, 0.06, 70, 0.55)


def fade_tail(out, rate, length=None):
    k = min(len(out), length or int(0.01 * rate))
    for i in range(k):
        out[len(out) - 1 - i] *= i / k


INSTRUMENTS = {"bell": bell, "marimba": marimba, "pluck": pluck, "bass": bass, "pad": pad,
               "kick": kick, "clap": clap, "shaker": shaker}
DRUMS = {"kick", "clap", "shaker"}
NOISY = {"pluck", "clap", "shaker"}


def render(tune, wav):
    rate = pl.RATE
    spb = 60.0 / tune["bpm"]
    length = int(round(tune["beats"] * spb * rate))
    buf = [0.0] * length
    rnd = random.Random(tune["file"])  # the same noise every build
    cache = {}  # tunes repeat their notes: make each (instrument, pitch, length) once
    for tr in tune["tracks"]:
        inst = INSTRUMENTS[tr["inst"]]
        for t_index, (t, beats, what) in enumerate(tr["events"]):
            start = int(round(t * spb * rate))
            notes = [None] if tr["inst"] in DRUMS else what.split("+")
            for name in notes:
                f = 0.0 if name is None else note_freq(name)
                # noisy instruments get three takes in turn, so repeats do not sound stamped out
                variant = (t_index % 3) if tr["inst"] in NOISY else 0
                key = (tr["inst"], f, beats, variant)
                if key not in cache:
                    cache[key] = inst(f, beats * spb, rate, rnd)
                add(buf, start, cache[key], tr["vol"] / len(notes) ** 0.5)
    # gentle soft clip keeps the peaks round before normalising
    top = max(abs(s) for s in buf) or 1.0
    buf = [math.tanh(1.2 * s / top) for s in buf]
    tmp = os.path.dirname(wav)
    dry = os.path.join(tmp, "dry.wav")
    pl.write_wav(dry, buf + buf, rate)
    wet = os.path.join(tmp, "wet.wav")
    # reverb on two passes of the loop; the second pass carries the first one's tail, as the loop will
    pl.run(["sox", dry, wet, "reverb", "25", "50", "60", "channels", "1",
            "trim", "%ds" % length, "%ds" % length, "gain", "-n", "-1"])
    loop, _ = pl.read_wav(wet)
    loop = pl.rotate_to_zero_crossing(loop[:length], window=int(0.01 * rate))
    pl.write_wav(wav, loop, rate)
    pl.level(wav, pl.LEVEL_MUSIC, pl.PEAK_MUSIC)


def build(tune_path):
    tune = parse(tune_path)
    tmp = pl.temp_dir("music")
    try:
        wav = os.path.join(tmp, "tune.wav")
        render(tune, wav)
        pl.encode_mp3(wav, tune["file"], quality=3)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def tune_files():
    return sorted(os.path.join(TUNES, f) for f in os.listdir(TUNES) if f.endswith(".tune"))


def loops():
    return [parse(p)["file"] for p in tune_files()]


def jobs():
    code = pl.code_files("music.py")
    out = []
    for p in tune_files():
        tune = parse(p)
        out.append(pl.Job("music:" + tune["file"], [tune["file"]], pl.make_key(p, *code), build, (p,)))
    return out
