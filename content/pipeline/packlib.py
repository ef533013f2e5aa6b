"""Shared plumbing for the content pipeline: paths, build stamps, atomic writes, tools and WAV I/O.

Every step module offers `jobs()` returning a list of `Job`s. A job names the pack files it writes and a
key (a hash over its recipe, its input files and the code that makes it); the runner skips a job whose
outputs exist and whose stored key is unchanged, so only edited sources are rebuilt.
"""

import array
import hashlib
import json
import math
import os
import subprocess
import tempfile
import wave
from dataclasses import dataclass, field

CONTENT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SOURCES = os.path.join(CONTENT, "sources")
BUILD = os.path.join(CONTENT, "build")
PACK = os.path.join(BUILD, "pack")
WORK = os.path.join(BUILD, "work")
STAMPS = os.path.join(BUILD, "stamps")
REPORTS = os.path.join(BUILD, "reports")

RATE = 44100  # every sound in the pack: 44.1 kHz mono


@dataclass
class Job:
    name: str                  # what the log calls it
    outputs: list              # pack file names this job writes
    key: str                   # changes whenever the result would change
    func: object               # module-level callable, run in a worker process
    args: tuple = ()
    extra: dict = field(default_factory=dict)


def source(*parts):
    return os.path.join(SOURCES, *parts)


def pack_path(name):
    return os.path.join(PACK, name)


def work_dir(kind):
    d = os.path.join(WORK, kind)
    os.makedirs(d, exist_ok=True)
    return d


def file_digest(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for chunk in iter(lambda: f.read(1 << 16), b""):
            h.update(chunk)
    return h.hexdigest()


def make_key(*parts):
    """Hash of the given values; a value that names an existing file is hashed by its content."""
    h = hashlib.sha256()
    for p in parts:
        if isinstance(p, str) and os.path.isfile(p):
            h.update(b"file:" + file_digest(p).encode())
        else:
            h.update(json.dumps(p, sort_keys=True, default=str).encode())
        h.update(b"\0")
    return h.hexdigest()


def code_files(*modules):
    """The pipeline's own sources that a job depends on (its module plus this one)."""
    here = os.path.dirname(os.path.abspath(__file__))
    # the mix settings reach every sound, so they count as code
    return [os.path.join(here, "packlib.py"), MIX_SETTINGS] + [os.path.join(here, m) for m in modules]


def stamp_path(job):
    safe = hashlib.sha1(job.name.encode()).hexdigest()[:16]
    return os.path.join(STAMPS, safe + ".key")


def is_fresh(job):
    try:
        with open(stamp_path(job)) as f:
            if f.read().strip() != job.key:
                return False
    except OSError:
        return False
    return all(os.path.exists(pack_path(o)) for o in job.outputs)


def write_stamp(job):
    os.makedirs(STAMPS, exist_ok=True)
    with open(stamp_path(job), "w") as f:
        f.write(job.key + "\n")


def install(src, name):
    """Move a finished file into the pack atomically (a half-written asset is never visible, even to a
    second build running at the same time)."""
    with open(src, "rb") as f:
        install_bytes(f.read(), name)


def install_bytes(data, name):
    fd, tmp = tempfile.mkstemp(prefix=".", suffix=".part", dir=PACK)
    try:
        with os.fdopen(fd, "wb") as f:
            f.write(data)
        os.chmod(tmp, 0o644)
        os.replace(tmp, pack_path(name))
    except BaseException:
        if os.path.exists(tmp):
            os.remove(tmp)
        raise


def run(cmd, **kw):
    """Run a tool; on failure raise with its stderr so the build log says what broke."""
    r = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, **kw)
    if r.returncode != 0:
        raise RuntimeError("%s failed (%d): %s" % (cmd[0], r.returncode, r.stderr.decode(errors="replace")[-800:]))
    return r.stdout.decode(errors="replace")


def duration(path):
    return float(run(["soxi", "-D", path]).strip())


MIX_SETTINGS = source("mix.tsv")


def mix_settings():
    """The mix and speaking rate of sources/mix.tsv: {setting: number}."""
    out = {}
    with open(MIX_SETTINGS, encoding="utf-8") as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            cols = line.rstrip("\n").split("\t")
            out[cols[0].strip()] = float(cols[1])
    return out


# Loudness of the pack (RMS, dBFS): voices on top, effects under them, held sounds and music lower still.
_MIX = mix_settings()
LEVEL_VOICE = _MIX["voice_level"]
LEVEL_EFFECT = _MIX["effect_level"]
LEVEL_HELD = _MIX["held_level"]
LEVEL_MUSIC = _MIX["music_level"]
MAX_WORDS_PER_MINUTE = _MIX["max_words_per_minute"]
PEAK_VOICE = _MIX["voice_peak"]
PEAK_EFFECT = _MIX["effect_peak"]
PEAK_MUSIC = _MIX["music_peak"]


def stats_db(path, field):
    r = subprocess.run(["sox", path, "-n", "stats"], stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    for line in r.stderr.decode(errors="replace").splitlines():
        if line.startswith(field):
            return float(line.split()[3])
    raise RuntimeError("sox stats gave no %s for %s" % (field, path))


def rms_db(path):
    return stats_db(path, "RMS lev dB")


def level(path, target, peak_ceiling=None):
    """Turn a peak-normalised take down to the pack's loudness `target` (never up: that would clip), and
    further if its loudest sample would stand above `peak_ceiling` (dBFS): sounds that play together must
    not add up past full scale."""
    cut = min(0.0, target - rms_db(path))
    if peak_ceiling is not None:
        cut = min(cut, peak_ceiling - stats_db(path, "Pk lev dB"))
    if cut < -0.05:
        tmp = path + ".lvl.wav"
        run(["sox", path, tmp, "gain", "%.2f" % cut])
        os.replace(tmp, path)
    return path


def decoded_length(mp3):
    """Length of an mp3 as the game hears it: decoded gaplessly (encoder delay and padding removed)."""
    fd, wav = tempfile.mkstemp(suffix=".wav", dir=work_dir("measure"))
    os.close(fd)
    try:
        run(["lame", "--quiet", "--decode", mp3, wav])
        with wave.open(wav, "rb") as w:
            return w.getnframes() / float(w.getframerate())
    finally:
        os.remove(wav)


def temp_dir(kind):
    return tempfile.mkdtemp(prefix="job-", dir=work_dir(kind))


def encode_mp3(wav, name, quality=4):
    """lame: 44.1 kHz mono VBR. The LAME header it writes carries the encoder delay and padding, which
    gapless decoders use so looping sounds stay seamless."""
    out = os.path.join(os.path.dirname(wav), "out.mp3")
    run(["lame", "--quiet", "-m", "m", "--resample", "44.1", "-V", str(quality), wav, out])
    install(out, name)


# --- WAV I/O (16-bit mono) for the small Python synthesisers --------------------------------------

def read_wav(path):
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2:
            raise ValueError("%s: expected 16-bit samples" % path)
        ch = w.getnchannels()
        data = array.array("h", w.readframes(w.getnframes()))
        rate = w.getframerate()
    if ch > 1:  # fold to mono
        data = array.array("h", [sum(data[i:i + ch]) // ch for i in range(0, len(data), ch)])
    return [s / 32768.0 for s in data], rate


def write_wav(path, samples, rate=RATE, peak=0.89):
    """Write floats as 16-bit mono, normalised so the loudest sample reaches `peak` (-1 dBFS)."""
    top = max((abs(s) for s in samples), default=0.0)
    g = peak / top if top > 1e-9 else 0.0
    g *= 32767
    out = array.array("h", [int(s * g) for s in samples])  # |s * g| <= 32767 * peak: no clamp needed
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(out.tobytes())


def seamless_loop(samples, crossfade):
    """Turn a take that is `crossfade` samples longer than the loop into a loop whose end flows into its
    start: the overhang is faded into the head (equal power), then the buffer is rotated so that it begins
    and ends at a rising zero crossing, which keeps even a decoder that inserts a few silent samples at
    the seam from clicking."""
    n = len(samples) - crossfade
    if n <= crossfade:
        raise ValueError("take too short for its crossfade")
    out = list(samples[:n])
    for i in range(crossfade):
        t = (i + 0.5) / crossfade
        out[i] = samples[i] * math.sin(t * math.pi / 2) + samples[n + i] * math.cos(t * math.pi / 2)
    return rotate_to_zero_crossing(out)


def rotate_to_zero_crossing(loop, window=None):
    """Rotate a loop to start at its quietest rising zero crossing (searched in the first `window`
    samples only when given, so a tune keeps its downbeat at the start)."""
    n = len(loop)
    best, best_score = 0, None
    for i in range(min(n, window) if window else n):
        a, b = loop[i - 1], loop[i]
        if a < 0 <= b:
            score = abs(a) + abs(b)
            if best_score is None or score < best_score:
                best, best_score = i, score
    out = loop[best:] + loop[:best]
    if best_score is None:
        return out
    # The sample that starts the loop is the one at or just above zero; fold both edges onto zero exactly.
    out[0] = 0.0
    return out
