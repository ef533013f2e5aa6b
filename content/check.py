#!/usr/bin/env python3
"""Check the content pack.

Always:
  - every sound decodes (sox) and has a length (soxi); looping sounds join their end to their start
    without a jump (decoded gaplessly with lame, as the game's decoder does);
  - every property list parses; particle descriptions name a texture that is in the pack;
  - the text table is a dictionary of arrays of at least 14 strings (element 13 is shown);
  - every PNG has a valid header, every JSON file parses, fonts are TrueType or OpenType;
  - a trimmed picture's record (pipeline/trim.py) fits its pixels, and its uncut original in
    pack-untrimmed/ beside the pack has the record's logical size.

Names:
  --names FILE   one name per line (blank lines and # comments skipped); every name must be in the pack,
                 or the check fails. A name with %d is a pattern: it must match at least one file, and
                 the numbers found are listed. Repeatable.
  --keys FILE    one text key per line; each must be in the text table with at least 14 strings.
  Without --names the pack is compared with expected-names.txt (the names the game's screens use) and
  what is missing is only reported, so a pack still being drawn does not fail.

Exit status 0 when everything required passes, 1 otherwise.
"""

import argparse
import concurrent.futures as cf
import json
import os
import plistlib
import re
import subprocess
import sys
import tempfile
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_PACK = os.path.join(HERE, "build", "pack")
EXPECTED = os.path.join(HERE, "expected-names.txt")
SOUND_EXT = (".mp3", ".wav", ".ogg")
TEXT_TABLE = "MultiLanguage.plist"
SHOWN = 13
SEAM_LIMIT = 0.06  # largest step allowed where a loop wraps, as a fraction of full scale

sys.path.insert(0, os.path.join(HERE, "pipeline"))


class Report:
    def __init__(self):
        self.errors, self.notes = [], []

    def error(self, msg):
        self.errors.append(msg)

    def note(self, msg):
        self.notes.append(msg)


def run(cmd):
    return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)


def check_sound(path):
    """Returns (name, length or None, problem or None)."""
    name = os.path.basename(path)
    r = run(["soxi", "-D", path])
    if r.returncode != 0:
        return name, None, "soxi cannot read it: " + r.stderr.decode(errors="replace").strip()[-200:]
    try:
        length = float(r.stdout.decode().strip())
    except ValueError:
        return name, None, "soxi gives no length"
    if not length > 0:
        return name, length, "has no length"
    d = run(["sox", path, "-n", "stat"])  # decodes every frame
    if d.returncode != 0:
        return name, length, "does not decode: " + d.stderr.decode(errors="replace").strip()[-200:]
    return name, length, None


def seam_jump(path):
    """Largest sample step at the wrap of a looping mp3, decoded without the encoder's padding."""
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "d.wav")
        r = run(["lame", "--quiet", "--decode", path, wav])
        if r.returncode != 0:
            return None
        with wave.open(wav, "rb") as w:
            ch, width, n = w.getnchannels(), w.getsampwidth(), w.getnframes()
            if width != 2 or n < 4:
                return None
            head = w.readframes(2)
            w.setpos(n - 2)
            tail = w.readframes(2)
    def s(b, i):
        return int.from_bytes(b[i * 2 * ch:i * 2 * ch + 2], "little", signed=True) / 32768.0
    # compare the step across the seam with the steps just before and after it
    across = abs(s(head, 0) - s(tail, 1))
    inside = max(abs(s(head, 1) - s(head, 0)), abs(s(tail, 1) - s(tail, 0)))
    return max(0.0, across - inside)


def looping_sounds():
    try:
        import music
        import sfx
        return set(music.loops()) | set(sfx.loops())
    except Exception as e:  # the check still runs on a pack built elsewhere
        print("check: cannot read the loop list from the pipeline (%s)" % e, file=sys.stderr)
        return set()


def check_plists(pack, files, rep):
    parsed = {}
    for f in files:
        if not f.endswith(".plist"):
            continue
        try:
            with open(os.path.join(pack, f), "rb") as fh:
                parsed[f] = plistlib.load(fh)
        except Exception as e:
            rep.error("%s does not parse: %s" % (f, e))
    for f, d in parsed.items():
        if f == TEXT_TABLE or not isinstance(d, dict) or "maxParticles" not in d:
            continue
        tex = d.get("textureFileName")
        if not d.get("textureImageData") and (not isinstance(tex, str) or tex not in files):
            rep.error("%s: texture %r is not in the pack" % (f, tex))
    return parsed


def check_text_table(table, rep, keys):
    if table is None:
        rep.error("%s is missing" % TEXT_TABLE)
        return
    if not isinstance(table, dict):
        rep.error("%s: the root is not a dictionary" % TEXT_TABLE)
        return
    for k, v in table.items():
        if not isinstance(v, list) or len(v) <= SHOWN or not all(isinstance(x, str) for x in v):
            rep.error("%s: %r needs an array of at least %d strings" % (TEXT_TABLE, k, SHOWN + 1))
        elif not v[SHOWN].strip():
            rep.error("%s: %r shows an empty text" % (TEXT_TABLE, k))
    for k in keys:
        if k not in table:
            rep.error("%s: no key %r" % (TEXT_TABLE, k))
    rep.note("%s: %d keys" % (TEXT_TABLE, len(table)))


def check_files(pack, files, rep):
    for f in files:
        p = os.path.join(pack, f)
        low = f.lower()
        try:
            with open(p, "rb") as fh:
                head = fh.read(32)
        except OSError as e:
            rep.error("%s cannot be read: %s" % (f, e))
            continue
        if low.endswith(".png") and not (head.startswith(b"\x89PNG\r\n\x1a\n") and head[12:16] == b"IHDR"):
            rep.error("%s is not a PNG" % f)
        elif low.endswith((".ttf", ".otf")) and head[:4] not in (b"\x00\x01\x00\x00", b"OTTO", b"true"):
            rep.error("%s is not a TrueType or OpenType font" % f)
        elif low.endswith(".json"):
            try:
                with open(p, encoding="utf-8") as fh:
                    json.load(fh)
            except Exception as e:
                rep.error("%s does not parse: %s" % (f, e))


def check_trims(pack, files, rep):
    sys.path.insert(0, os.path.join(HERE, "pipeline"))
    import trim  # noqa: E402
    side = os.path.join(os.path.dirname(os.path.abspath(pack)), "pack-untrimmed")
    count = 0
    for f in files:
        if not f.lower().endswith(".png"):
            continue
        try:
            with open(os.path.join(pack, f), "rb") as fh:
                data = fh.read()
            record = trim.trim_record(data)
            if record is None:
                continue
            count += 1
            w, h = trim.header(data)[:2]
            lw, lh, x, y = record
            if not (0 < lw <= 8192 and 0 < lh <= 8192 and x + w <= lw and y + h <= lh):
                rep.error("%s: trim record %r does not fit its %dx%d pixels" % (f, record, w, h))
            original = os.path.join(side, f)
            if not os.path.isfile(original) or os.path.islink(original):
                rep.error("%s: trimmed, but its original is not in %s" % (f, side))
            else:
                with open(original, "rb") as fh:
                    if trim.header(fh.read())[:2] != (lw, lh):
                        rep.error("%s: its original in %s is not %dx%d" % (f, side, lw, lh))
        except ValueError as e:
            rep.error("%s: %s" % (f, e))
    rep.note("pictures: %d trimmed" % count)


def read_list(path):
    out = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.strip() and not line.lstrip().startswith("#"):
                out.append(line)
    return out


def match_names(names, files):
    """Returns (missing, patterns) where patterns maps each %d name to the number groups it matched."""
    have = set(files)
    missing, patterns = [], {}
    for n in names:
        if "%d" in n:
            rx = re.compile("^" + "(\\d+)".join(re.escape(p) for p in n.split("%d")) + "$")
            found = sorted((tuple(int(g) for g in m.groups()) for m in map(rx.match, files) if m))
            patterns[n] = found
            if not found:
                missing.append(n)
        elif n not in have:
            missing.append(n)
    return missing, patterns


def describe_numbers(found):
    if not found:
        return "none"
    if len(found[0]) == 1:
        nums = [f[0] for f in found]
        runs, start = [], nums[0]
        for a, b in zip(nums, nums[1:] + [None]):
            if b != a + 1:
                runs.append(str(start) if start == a else "%d-%d" % (start, a))
                start = b
        return ", ".join(runs)
    return ", ".join("(" + ", ".join(map(str, f)) + ")" for f in found)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--pack", default=os.environ.get("LUMI_ASSETS", DEFAULT_PACK))
    ap.add_argument("--names", action="append", default=[])
    ap.add_argument("--keys", action="append", default=[])
    ap.add_argument("-q", "--quiet", action="store_true", help="print problems only")
    args = ap.parse_args()

    rep = Report()
    if not os.path.isdir(args.pack):
        print("check: no pack at %s (run content/build.sh)" % args.pack, file=sys.stderr)
        return 1
    files = sorted(f for f in os.listdir(args.pack) if os.path.isfile(os.path.join(args.pack, f))
                   and not f.endswith(".part") and not f.startswith("."))

    sounds = [os.path.join(args.pack, f) for f in files if f.lower().endswith(SOUND_EXT)]
    loops = looping_sounds()
    with cf.ThreadPoolExecutor(max_workers=len(os.sched_getaffinity(0))) as ex:
        results = list(ex.map(check_sound, sounds))
        seams = dict(zip(sorted(loops & set(files)),
                         ex.map(lambda n: seam_jump(os.path.join(args.pack, n)), sorted(loops & set(files)))))
    total = 0.0
    for name, length, problem in results:
        if problem:
            rep.error("%s %s" % (name, problem))
        else:
            total += length
    for name, jump in seams.items():
        if jump is None:
            rep.error("%s: cannot decode it to test its loop" % name)
        elif jump > SEAM_LIMIT:
            rep.error("%s: the loop jumps by %.3f where it wraps (a click)" % (name, jump))
    rep.note("sounds: %d decode, %.1f s in all; %d loops join cleanly" % (
        len(results), total, sum(1 for j in seams.values() if j is not None and j <= SEAM_LIMIT)))

    parsed = check_plists(args.pack, files, rep)
    rep.note("property lists: %d parse" % len(parsed))
    keys = [k for f in args.keys for k in read_list(f)]
    check_text_table(parsed.get(TEXT_TABLE), rep, keys)
    check_files(args.pack, files, rep)
    check_trims(args.pack, files, rep)

    strict = bool(args.names)
    name_files = args.names or ([EXPECTED] if os.path.exists(EXPECTED) else [])
    for nf in name_files:
        missing, patterns = match_names(read_list(nf), files)
        for pat, found in sorted(patterns.items()):
            rep.note("%s: %s" % (pat, describe_numbers(found)))
        for m in missing:
            (rep.error if strict else rep.note)("missing from the pack: %s" % m)
        rep.note("%s: %d names, %d missing" % (os.path.basename(nf), len(read_list(nf)), len(missing)))

    if not args.quiet:
        for n in rep.notes:
            print("check: " + n)
    for e in rep.errors:
        print("check: FAIL " + e, file=sys.stderr)
    print("check: %s (%d files in %s)" % ("ok" if not rep.errors else "%d problems" % len(rep.errors),
                                          len(files), args.pack))
    return 1 if rep.errors else 0


if __name__ == "__main__":
    sys.exit(main())
