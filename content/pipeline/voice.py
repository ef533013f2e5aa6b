"""Voice lines: espeak-ng speaks each sentence, sox trims, brightens, adds a little room and normalises,
lame encodes. Lines with a target length are fitted to end just before it (the scenes cut or time them
to that length) by speaking rate, never faster than the pack's words-per-minute ceiling (sources/mix.tsv):
a line that cannot fit at that rate is reported, to be reworded shorter."""

import csv
import json
import os
import shutil
import sys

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


def speak(text, v, speed, tmp, tag="take"):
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


def word_count(text):
    return sum(1 for w in text.split() if any(c.isalpha() or c.isdigit() for c in w))


def shortest_length(text):
    """The shortest a take of `text` may be: no faster than the pack's words-per-minute ceiling."""
    return word_count(text) * 60.0 / pl.MAX_WORDS_PER_MINUTE


def fit(text, v, aim, tmp):
    """Find the whole-number rate whose take is `aim` seconds long (the slowest take that is not longer
    than that, when none is within TOLERANCE). Returns (wav, length, speed)."""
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
    return wav, length, speed


def spoken_take(line, v, tmp):
    """The take of a line: fitted to end END_MARGIN before its target, never faster than the words-per-
    minute ceiling; a line without a target at its voice's own rate, slowed to the ceiling if that is
    quicker. A line too long for its target at the ceiling is spoken at the ceiling and reported: it
    must be reworded shorter. Returns (wav, length, speed)."""
    floor = shortest_length(line["say"]) + TOLERANCE  # a fitted take may land up to TOLERANCE short
    if line["target"] is None:
        wav, length = speak(line["say"], v, v["speed"], tmp)
        if length >= floor - TOLERANCE:
            return wav, length, v["speed"]
        return fit(line["say"], v, floor, tmp)
    aim = line["target"] - END_MARGIN
    if floor - TOLERANCE > aim:
        print("content: %s: %d words need %.2f s at %d words a minute, the scene gives %.2f s: reword it "
              "shorter" % (line["file"], word_count(line["say"]), floor - TOLERANCE, pl.MAX_WORDS_PER_MINUTE,
                           line["target"]), file=sys.stderr)
        aim = floor
    return fit(line["say"], v, aim, tmp)


def build_line(line, voice, bed_recipe):
    tmp = pl.temp_dir("voice")
    try:
        if not line["bed"]:
            wav, length, speed = spoken_take(line, voice, tmp)
        else:
            speed = voice["speed"]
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
        pl.encode_mp3(pl.level(wav, pl.LEVEL_VOICE, pl.PEAK_VOICE), line["file"])
        report = {"file": line["file"], "speaker": line["speaker"], "target": line["target"],
                  "length": round(pl.decoded_length(pl.pack_path(line["file"])), 3),
                  "wav_length": round(length, 3), "speed": round(speed), "words": word_count(line["say"])}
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
        key = pl.make_key(line, vs[line["speaker"]], recipe, END_MARGIN, TOLERANCE, MIN_SPEED, MAX_SPEED,
                          pl.MAX_WORDS_PER_MINUTE, *deps)
        out.append(pl.Job("voice:" + line["file"], [line["file"]], key, build_line,
                          (line, vs[line["speaker"]], recipe)))
    return out
