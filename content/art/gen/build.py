"""Art build: renders every registered picture into the pack, only what changed.

Usage: build.py PACK_DIR WORK_DIR [--jobs N] [--only NAME...]
"""
import argparse
import concurrent.futures as cf
import hashlib
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ART = os.path.dirname(HERE)
sys.path.insert(0, HERE)

import reg  # noqa: E402
import emoji  # noqa: E402
# Every module that registers pictures.
import kit  # noqa: E402,F401
import menus  # noqa: E402,F401
import story  # noqa: E402,F401
import level1  # noqa: E402,F401
import level2  # noqa: E402,F401
import level3  # noqa: E402,F401
import level4  # noqa: E402,F401
import level5  # noqa: E402,F401
import skeletons  # noqa: E402,F401

RENDER_VERSION = "1"


def load_overrides():
    """Hand-written SVGs in src/ replace (or add) the picture of the same name."""
    out = {}
    src = os.path.join(ART, "src")
    if not os.path.isdir(src):
        return out
    for fn in sorted(os.listdir(src)):
        if fn.endswith(".svg"):
            with open(os.path.join(src, fn), encoding="utf-8") as fh:
                out[fn[:-4] + ".png"] = fh.read()
    return out


def render(job):
    name, svg_path, out_path = job
    tmp = out_path + ".tmp"
    r = subprocess.run(["rsvg-convert", "-f", "png", "-o", tmp, svg_path], capture_output=True, text=True)
    if r.returncode != 0 or not os.path.exists(tmp):
        return name, r.stderr.strip() or "rsvg-convert failed"
    os.replace(tmp, out_path)
    return name, None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("pack")
    ap.add_argument("work")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--only", nargs="*")
    a = ap.parse_args()
    t0 = time.time()
    svg_dir = os.path.join(a.work, "svg")
    stamp_dir = os.path.join(a.work, "stamps")
    preview_dir = os.path.join(a.work, "preview")
    for d in (a.pack, svg_dir, stamp_dir, preview_dir):
        os.makedirs(d, exist_ok=True)

    overrides = load_overrides()
    names = sorted(set(reg.IMAGES) | set(overrides))
    if a.only:
        names = [n for n in names if n in a.only]
    jobs, fresh = [], 0
    for name in names:
        svg = overrides.get(name) or reg.make_doc(name)
        key = hashlib.sha1((RENDER_VERSION + emoji.state() + svg).encode()).hexdigest()
        out_path = os.path.join(preview_dir if name in reg.WORK_ONLY else a.pack, name)
        stamp = os.path.join(stamp_dir, name + ".sha")
        if os.path.exists(out_path) and os.path.exists(stamp) and open(stamp).read() == key:
            fresh += 1
            continue
        svg_path = os.path.join(svg_dir, name[:-4] + ".svg")
        with open(svg_path, "w", encoding="utf-8") as fh:
            fh.write(svg)
        jobs.append((name, svg_path, out_path, stamp, key))

    failed = []
    with cf.ThreadPoolExecutor(max_workers=max(1, a.jobs)) as ex:
        futs = {ex.submit(render, j[:3]): j for j in jobs}
        for fu in cf.as_completed(futs):
            j = futs[fu]
            name, err = fu.result()
            if err:
                failed.append((name, err))
            else:
                with open(j[3], "w") as fh:
                    fh.write(j[4])

    # Text files (skeletons, atlases): rewritten only when their text changes.
    written = 0
    for name, fn in sorted(reg.FILES.items()):
        if a.only and name not in a.only:
            continue
        text = fn()
        p = os.path.join(a.pack, name)
        if os.path.exists(p) and open(p, encoding="utf-8").read() == text:
            continue
        with open(p + ".tmp", "w", encoding="utf-8") as fh:
            fh.write(text)
        os.replace(p + ".tmp", p)
        written += 1

    # Forget outputs this pipeline made before but no longer makes (only ours).
    manifest = os.path.join(a.work, "manifest.txt")
    now = (set(reg.IMAGES) - reg.WORK_ONLY) | set(overrides) | set(reg.FILES)
    if not a.only:
        if os.path.exists(manifest):
            for old in open(manifest).read().split("\n"):
                if old and old not in now:
                    for p in (os.path.join(a.pack, old), os.path.join(stamp_dir, old + ".sha")):
                        if os.path.exists(p):
                            os.remove(p)
        with open(manifest, "w") as fh:
            fh.write("\n".join(sorted(now)) + "\n")

    for name, err in failed:
        print(f"art: {name}: {err}", file=sys.stderr)
    print(f"art: {len(jobs) - len(failed)} rendered, {fresh} up to date, {written} text files written, "
          f"emoji: {emoji.state()}, {time.time() - t0:.1f} s")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
