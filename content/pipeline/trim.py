#!/usr/bin/env python3
"""Trim the fully transparent margins of the pack's pictures, keeping their geometry.

Most pictures are drawn on a canvas larger than what they show (the patient's 600 x 862 faces are mostly
empty): a software rasteriser pays for every pixel of a quad, transparent or not. Each picture with a
transparent margin is cut to its visible pixels plus a border of BORDER transparent pixels, and a small
private chunk `trIM` right after IHDR records what the game needs to place it exactly as before:

    trIM (16 bytes, big endian): logical width, logical height, x and y of the stored pixels in it

The logical size is what the game sees (content sizes, boxes, hit tests, texture rectangles); only the
quad drawn shrinks. The border keeps drawing identical: the game spreads edge colours two pixels into the
transparent area (filtering), so with three pixels kept every sample inside and at the edge of the stored
rectangle reads what it read before. The chunk's name is ancillary, private and unsafe to copy: any PNG
reader skips it, and an editor that changes the pixels drops it.

The pictures' originals go to pack-untrimmed/ beside the pack: a full pack (every other file a link into
the pack) that the test of the trimming runs the game on. With LUMI_TRIM_PICTURES=0 the pack gets the
originals back (an untrimmed pack).

Left untrimmed: pictures without an alpha channel (backgrounds) and the skeletons' atlas pages, whose
regions the atlas files address by pixel rectangles of the page as it is.

    trim.py PACK_DIR [--jobs N]
"""

import argparse
import concurrent.futures as cf
import hashlib
import os
import struct
import subprocess
import sys
import tempfile
import time
import zlib

CHUNK = b"trIM"
BORDER = 3
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
# Where ImageMagick is: an environment may name another `convert`.
CONVERT = os.environ.get("LUMI_CONVERT", "convert")


def chunks(data):
    """(type, body) of every chunk of a PNG; raises on a file that is not one or is cut."""
    if not data.startswith(PNG_SIGNATURE):
        raise ValueError("not a PNG")
    at, out = 8, []
    while at + 12 <= len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind = data[at + 4:at + 8]
        body = data[at + 8:at + 8 + length]
        if len(body) != length:
            raise ValueError("PNG cut inside chunk %r" % kind)
        out.append((kind, body))
        at += 12 + length
        if kind == b"IEND":
            return out
    raise ValueError("PNG without IEND")


def chunk_bytes(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def header(data):
    """(width, height, bit depth, colour type) from IHDR."""
    kind, body = chunks(data)[0]
    if kind != b"IHDR":
        raise ValueError("PNG without IHDR first")
    return struct.unpack(">IIBB", body[:10])


def trim_record(data):
    """(logical w, h, x, y) of a trimmed picture, or None."""
    for kind, body in chunks(data):
        if kind == CHUNK and len(body) == 16:
            return struct.unpack(">IIII", body)
        if kind == b"IDAT":
            break
    return None


def rgba(path_or_bytes, size):
    """The picture's pixels as RGBA bytes, read by ImageMagick."""
    inp = path_or_bytes if isinstance(path_or_bytes, bytes) else None
    src = "png:-" if inp is not None else "png:" + path_or_bytes
    r = subprocess.run([CONVERT, src, "-depth", "8", "rgba:-"], input=inp, capture_output=True)
    if r.returncode != 0 or len(r.stdout) != size[0] * size[1] * 4:
        raise RuntimeError("convert could not read pixels: " + r.stderr.decode(errors="replace")[-400:])
    return r.stdout


def visible_box(pixels, w, h):
    """(x0, y0, x1, y1), exclusive ends, of the pixels with alpha > 0; None when there are none."""
    alpha = pixels[3::4]
    x0, y0, x1, y1 = w, h, 0, 0
    for y in range(h):
        row = alpha[y * w:(y + 1) * w]
        left = len(row) - len(row.lstrip(b"\0"))
        if left == w:
            continue
        right = len(row.rstrip(b"\0"))
        x0, x1 = min(x0, left), max(x1, right)
        y0 = min(y0, y)
        y1 = y + 1
    return None if x1 == 0 else (x0, y0, x1, y1)


def crop_pixels(pixels, w, box):
    x0, y0, x1, y1 = box
    return b"".join(pixels[(y * w + x0) * 4:(y * w + x1) * 4] for y in range(y0, y1))


def trimmed_png(original, pixels, w, h, box):
    """The cut picture as a PNG with its trIM chunk, checked pixel for pixel against the original."""
    x0, y0, x1, y1 = box
    geometry = "%dx%d+%d+%d" % (x1 - x0, y1 - y0, x0, y0)
    r = subprocess.run([CONVERT, "png:-", "-crop", geometry, "+repage", "-strip", "PNG32:-"], input=original,
                       capture_output=True)
    if r.returncode != 0:
        raise RuntimeError("convert could not crop: " + r.stderr.decode(errors="replace")[-400:])
    if rgba(r.stdout, (x1 - x0, y1 - y0)) != crop_pixels(pixels, w, box):
        raise RuntimeError("the cut picture's pixels differ from the original's")
    # Only what a reader needs: IHDR, the record, the pixel data.
    kept = [(k, b) for k, b in chunks(r.stdout) if k in (b"IHDR", b"IDAT", b"IEND")]
    record = struct.pack(">IIII", w, h, x0, y0)
    out = PNG_SIGNATURE + chunk_bytes(*kept[0]) + chunk_bytes(CHUNK, record)
    return out + b"".join(chunk_bytes(k, b) for k, b in kept[1:])


def trim_one(original):
    """The trimmed PNG for the original's bytes, or None when there is nothing to cut."""
    w, h, depth, colour = header(original)
    if colour not in (4, 6):  # no alpha channel: nothing is transparent
        return None
    pixels = rgba(original, (w, h))
    box = visible_box(pixels, w, h)
    if box is None:  # nothing visible at all (hit areas): one transparent pixel stands for it
        box = (0, 0, 1, 1)
    else:
        x0, y0, x1, y1 = box
        box = (max(0, x0 - BORDER), max(0, y0 - BORDER), min(w, x1 + BORDER), min(h, y1 + BORDER))
    if box == (0, 0, w, h):
        return None
    return trimmed_png(original, pixels, w, h, box)


def atlas_pages(pack):
    """Picture names that a skeleton atlas names as its pages."""
    pages = set()
    for fn in os.listdir(pack):
        if fn.endswith(".atlas"):
            with open(os.path.join(pack, fn), encoding="utf-8", errors="replace") as fh:
                pages |= {line.strip() for line in fh if line.strip().lower().endswith(".png")}
    return pages


def write_atomic(path, data):
    fd, tmp = tempfile.mkstemp(prefix=".", suffix=".part", dir=os.path.dirname(path))
    try:
        with os.fdopen(fd, "wb") as f:
            f.write(data)
        os.chmod(tmp, 0o644)
        os.replace(tmp, path)
    except BaseException:
        if os.path.exists(tmp):
            os.remove(tmp)
        raise


def digest(data):
    return hashlib.sha1(data).hexdigest()


class Trimmer:
    def __init__(self, pack, enabled):
        self.pack = os.path.abspath(pack)
        self.side = os.path.join(os.path.dirname(self.pack), "pack-untrimmed")
        self.stamps = os.path.join(os.path.dirname(self.pack), "trim-stamps")
        self.enabled = enabled
        os.makedirs(self.side, exist_ok=True)
        os.makedirs(self.stamps, exist_ok=True)

    def stamp(self, name):
        return os.path.join(self.stamps, name + ".sha")

    def original_path(self, name):
        return os.path.join(self.side, name)

    def saved_original(self, name):
        p = self.original_path(name)
        if os.path.isfile(p) and not os.path.islink(p):
            with open(p, "rb") as f:
                return f.read()
        return None

    def process(self, name, skip):
        """Brings one picture up to date; returns 'trimmed', 'kept', 'fresh' or 'restored'."""
        path = os.path.join(self.pack, name)
        with open(path, "rb") as f:
            data = f.read()
        record = trim_record(data)
        if record is not None:
            original = self.saved_original(name)
            if original is None:
                raise RuntimeError("trimmed in the pack but its original is missing from %s" % self.side)
        else:
            original = data
        if not self.enabled or skip:
            if record is not None:
                write_atomic(path, original)
                return "restored"
            return "kept"
        try:
            with open(self.stamp(name)) as f:
                if f.read().strip() == digest(data):
                    return "fresh"
        except OSError:
            pass
        trimmed = trim_one(original)
        if trimmed is None:
            result, out = "kept", original
        else:
            # The original first: the pack never holds a trimmed picture whose original is not kept.
            write_atomic(self.original_path(name), original)
            result, out = "trimmed", trimmed
        if out != data:
            write_atomic(path, out)
        with open(self.stamp(name), "w") as f:
            f.write(digest(out) + "\n")
        return result

    def link_side_pack(self):
        """pack-untrimmed/: every pack file, as a link, except the originals of trimmed pictures."""
        names = set(os.listdir(self.pack))
        for fn in os.listdir(self.side):
            p = os.path.join(self.side, fn)
            if fn not in names or (os.path.islink(p) and os.readlink(p) != self.link_target(fn)):
                os.remove(p)
        for fn in sorted(names):
            if fn.startswith("."):
                continue
            p = os.path.join(self.side, fn)
            trimmed = fn.endswith(".png") and self.is_trimmed(fn)
            if trimmed and os.path.isfile(p) and not os.path.islink(p):
                continue
            if os.path.lexists(p) and (not os.path.islink(p) or trimmed):
                os.remove(p)
            if not os.path.lexists(p):
                os.symlink(self.link_target(fn), p)

    def link_target(self, name):
        return os.path.join(os.path.relpath(self.pack, self.side), name)

    def is_trimmed(self, name):
        with open(os.path.join(self.pack, name), "rb") as f:
            data = f.read()
        try:
            return trim_record(data) is not None
        except ValueError:  # no PNG: named by its own failure in process()
            return False


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("pack")
    ap.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)))
    a = ap.parse_args()
    t0 = time.time()
    enabled = os.environ.get("LUMI_TRIM_PICTURES", "1") != "0"
    trimmer = Trimmer(a.pack, enabled)
    # Atlas pages: the atlas files address their regions by rectangles of the page as it is.
    skip = atlas_pages(trimmer.pack)
    names = sorted(fn for fn in os.listdir(trimmer.pack) if fn.endswith(".png") and not fn.startswith("."))
    counts, failed = {}, []
    with cf.ThreadPoolExecutor(max_workers=max(1, a.jobs)) as ex:
        futs = {ex.submit(trimmer.process, n, n in skip): n for n in names}
        for fu in cf.as_completed(futs):
            try:
                r = fu.result()
                counts[r] = counts.get(r, 0) + 1
            except Exception as e:  # named below; the build fails
                failed.append((futs[fu], str(e)))
    trimmer.link_side_pack()
    for name, err in sorted(failed):
        print("trim: %s: %s" % (name, err), file=sys.stderr)
    summary = ", ".join("%d %s" % (v, k) for k, v in sorted(counts.items()))
    print("trim: %s%s, %.1f s" % (summary or "nothing to do", "" if enabled else " (trimming off)", time.time() - t0))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
