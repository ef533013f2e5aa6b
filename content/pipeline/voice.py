"""Voice lines: espeak-ng speaks each sentence, sox trims, brightens, adds a little room and normalises,
lame encodes. Lines with a target length are fitted to end just before it (the scenes cut or time them
to that length), first by speaking rate and, past the fastest comfortable rate, by sox tempo."""

import csv
import json
import os
import shutil

import packlib as pl

VOICES = pl.source("voice", "voices.tsv")
LINES = pl.source("voice", "lines.tsv")

# A fitted line ends this far before its target, so a cut at the target never clips the last syllable.
END_MARGIN = 0.05
TOLERANCE = 0.025          # good enough when within this of the aim (seconds)
MIN_SPEED, MAX_SPEED = 100, 290


def read_tsv(path):
    rows = []
    with open(path, newline="", encoding="utf-8") as f:
        for row in csv.reader(f, delimiter="\t", quoting=csv.QUOTE_NONE):
            if not row or not row[0].strip() or row[0].startswith("#"):
                continue
            rows.append(row)
    return rows


def voices():
    out = {}
    for r in read_tsv(VOICES):
        out[r[0]] = {"voice": r[1], "pitch": int(r[2]), "speed": int(r[3]), "amp": int(r[4]), "gap": int(r[5])}
    return out


def sentence_from_name(name):
    base = os.path.splitext(name)[0]
    words = " ".join(base.replace("_", " ").split())
    return words.capitalize()


def lines():
    out = []
    for r in read_tsv(LINES):
        r += ["-"] * (5 - len(r))
        file, speaker, target, say, bed = (c.strip() if i else c for i, c in enumerate(r[:5]))
        out.append({
            "file": file,
            "speaker": speaker,
            "target": None if target in ("", "-") else float(target),
            "say": sentence_from_name(file) if say in ("", "-") else say,
            "bed": None if bed in ("", "-") else bed,
        })
    return out


def speak(text, v, speed, tmp, tempo=1.0, tag="take"):
    raw = os.path.join(tmp, tag + "-raw.wav")
    pl.run(["espeak-ng", "-v", v["voice"], "-p", str(v["pitch"]), "-s", str(int(round(speed))),
            "-a", str(v["amp"]), "-g", str(v["gap"]), "-w", raw, text])
    out = os.path.join(tmp, tag + ".wav")
    chain = [
        # cut the synthesiser's lead-in and tail silence
        "silence", "1", "0.01", "0.4%", "reverse", "silence", "1", "0.01", "0.4%", "reverse",
        "highpass", "90",
        "equalizer", "3200", "1q", "+3",   # a little presence, friendlier on small speakers
    ]
    if abs(tempo - 1.0) > 1e-3:
        chain += ["tempo", "-s", "%.4f" % tempo]
    chain += [
        "gain", "-4", "pad", "0", "0.2",   # headroom and room for the reverb's tail
        "reverb", "12", "40", "30",        # a small bright room, barely there
        "channels", "1",
        "reverse", "silence", "1", "0.005", "0.2%", "reverse",   # drop the inaudible reverb tail
        "gain", "-n", "-1.5",
    ]
    mid = os.path.join(tmp, tag + "-mid.wav")
    pl.run(["sox", raw, "-r", str(pl.RATE), "-b", "16", mid] + chain)
    # the length is known only now: soft edges, and a breath of silence before the first word
    pl.run(["sox", mid, out, "fade", "t", "0.005", "-0", "0.03", "pad", "0.02", "0"])
    return out, pl.duration(out)


def fit(text, v, target, tmp):
    """Find the whole-number rate whose take ends END_MARGIN before `target` (the slowest take that is
    not longer than that, when none is within TOLERANCE). Past MAX_SPEED the rest is made up by tempo.
    Returns (wav, length, speed, tempo)."""
    aim = target - END_MARGIN
    takes = {}

    def take(speed):
        speed = int(min(MAX_SPEED, max(MIN_SPEED, round(speed))))
        if speed not in takes:
            takes[speed] = speak(text, v, speed, tmp, tag="s%d" % speed)
        return speed, takes[speed][1]

    # Speech length is close to inversely proportional to the rate: a few proportional steps get near,
    # then bisection on whole rates settles it (espeak's pauses do not scale exactly).
    speed = v["speed"]
    for _ in range(3):
        speed, length = take(speed)
        if abs(length - aim) <= TOLERANCE:
            break
        speed = speed * length / aim
    for _ in range(8):
        if any(abs(l - aim) <= TOLERANCE for _, l in takes.values()):
            break
        slow = max((s for s, (_, l) in takes.items() if l > aim), default=None)
        fast = min((s for s, (_, l) in takes.items() if l <= aim), default=None)
        if slow is None or fast is None or fast - slow <= 1:
            break
        take((slow + fast) // 2)
    good = [s for s, (_, l) in takes.items() if abs(l - aim) <= TOLERANCE]
    short = [s for s, (_, l) in takes.items() if l <= aim]
    speed = min(good) if good else (min(short) if short else max(takes))
    wav, length = takes[speed]
    tempo = 1.0
    if length > aim + TOLERANCE:  # even the fastest comfortable rate is too slow
        tempo = length / aim
        wav, length = speak(text, v, speed, tmp, tempo, tag="tempo")
    return wav, length, speed, tempo


def build_line(line, voice, bed_recipe):
    tmp = pl.temp_dir("voice")
    try:
        if line["target"] is not None and not line["bed"]:
            wav, length, speed, tempo = fit(line["say"], voice, line["target"], tmp)
        else:
            speed, tempo = voice["speed"], 1.0
            wav, length = speak(line["say"], voice, speed, tmp)
        if line["bed"]:
            import sfx
            bed = sfx.render(bed_recipe, tmp)
            mixed = os.path.join(tmp, "mixed.wav")
            # the voice enters a moment after the chime starts
            delayed = os.path.join(tmp, "delayed.wav")
            pl.run(["sox", wav, delayed, "pad", "0.35", "0"])
            pl.run(["sox", "-m", "-v", "0.55", bed, "-v", "1.0", delayed, mixed, "gain", "-n", "-1"])
            wav, length = mixed, pl.duration(mixed)
        pl.encode_mp3(pl.level(wav, pl.LEVEL_VOICE), line["file"])
        report = {"file": line["file"], "speaker": line["speaker"], "target": line["target"],
                  "length": round(pl.decoded_length(pl.pack_path(line["file"])), 3),
                  "wav_length": round(length, 3), "speed": round(speed), "tempo": round(tempo, 3)}
        os.makedirs(pl.REPORTS, exist_ok=True)
        with open(os.path.join(pl.REPORTS, "voice-" + line["file"] + ".json"), "w") as f:
            json.dump(report, f)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def jobs():
    vs = voices()
    code = pl.code_files("voice.py")
    out = []
    for line in lines():
        if line["speaker"] not in vs:
            raise ValueError("%s: unknown speaker %r" % (line["file"], line["speaker"]))
        recipe, deps = None, code
        if line["bed"]:
            import sfx
            recipe = sfx.recipes(include_beds=True)["bed: " + line["bed"]]
            deps = code + pl.code_files("sfx.py")
        key = pl.make_key(line, vs[line["speaker"]], recipe, END_MARGIN, TOLERANCE, MIN_SPEED, MAX_SPEED, *deps)
        out.append(pl.Job("voice:" + line["file"], [line["file"]], key, build_line,
                          (line, vs[line["speaker"]], recipe)))
    return out
