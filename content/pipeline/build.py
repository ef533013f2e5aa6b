#!/usr/bin/env python3
"""Build the content pack (sounds, music, particles, fonts, text table) into content/build/pack.

Incremental: a job runs only when its outputs are missing or its key (recipe, inputs, pipeline code)
changed. Jobs run in parallel on the cores this process may use. Files an earlier build made that no
source produces any more are removed from the pack.

    build.py                  build what changed
    build.py --force          rebuild everything of this pipeline
    build.py --only voice     one step (voice, sfx, music, particles, fonts, text)
    build.py --update-readme  also write the voice length table into content/README.md
"""

import argparse
import concurrent.futures as cf
import json
import os
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import packlib as pl  # noqa: E402

STEPS = ("music", "voice", "sfx", "particles", "fonts", "text")  # slowest first: better packing
MODULES = {"music": "music", "voice": "voice", "sfx": "sfx", "particles": "particles", "fonts": "fonts",
           "text": "texttable"}
MANIFEST = os.path.join(pl.BUILD, "pipeline-outputs.txt")
README = os.path.join(pl.CONTENT, "README.md")
TABLE_BEGIN, TABLE_END = "<!-- voice-lengths:begin -->", "<!-- voice-lengths:end -->"


def collect(steps):
    jobs = []
    for step in steps:
        mod = __import__(MODULES[step])
        jobs += mod.jobs()
    seen = {}
    for j in jobs:
        for o in j.outputs:
            if o in seen:
                raise ValueError("%s is made by both %s and %s" % (o, seen[o], j.name))
            seen[o] = j.name
    return jobs


def run_job(job):
    t = time.time()
    try:
        job.func(*job.args)
    except Exception:  # reported by the parent with the job's name
        return job.name, False, traceback.format_exc(), time.time() - t
    return job.name, True, "", time.time() - t


def prune(all_jobs):
    """Remove pack files this pipeline made before and makes no longer (a deleted or renamed source)."""
    now = sorted({o for j in all_jobs for o in j.outputs})
    try:
        with open(MANIFEST, encoding="utf-8") as f:
            before = {line.rstrip("\n") for line in f if line.strip()}
    except OSError:
        before = set()
    for gone in sorted(before - set(now)):
        try:
            os.remove(pl.pack_path(gone))
            print("content: removed %s (no source makes it now)" % gone)
        except OSError:
            pass
    with open(MANIFEST + ".part", "w", encoding="utf-8") as f:
        f.write("".join(o + "\n" for o in now))
    os.replace(MANIFEST + ".part", MANIFEST)


def voice_table():
    import voice
    rows = []
    for line in voice.lines():
        p = os.path.join(pl.REPORTS, "voice-" + line["file"] + ".json")
        try:
            with open(p) as f:
                r = json.load(f)
        except OSError:
            continue
        target = "%.2f" % r["target"] if r["target"] is not None else "-"
        diff = "%+.2f" % (r["length"] - r["target"]) if r["target"] is not None else ""
        wpm = r.get("words", 0) * 60.0 / r["length"] if r["length"] > 0 else 0
        rows.append("| %s | %s | %s | %.2f | %s | %d | %d |" % (line["file"], r["speaker"], target, r["length"],
                                                                 diff, round(wpm), r["speed"]))
    head = ["| line | voice | target s | actual s | diff | words/min | espeak rate |",
            "|---|---|---|---|---|---|---|"]
    return "\n".join(head + rows) + "\n"


def update_readme(table):
    with open(README, encoding="utf-8") as f:
        text = f.read()
    a, b = text.find(TABLE_BEGIN), text.find(TABLE_END)
    if a < 0 or b < a:
        print("content: README.md has no voice length markers; table not written", file=sys.stderr)
        return
    text = text[:a + len(TABLE_BEGIN)] + "\n" + table + text[b:]
    with open(README, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--force", action="store_true")
    ap.add_argument("--only", choices=STEPS, action="append")
    ap.add_argument("--update-readme", action="store_true")
    ap.add_argument("-j", "--jobs", type=int, default=len(os.sched_getaffinity(0)))
    args = ap.parse_args()

    start = time.time()
    for d in (pl.PACK, pl.WORK, pl.STAMPS, pl.REPORTS):
        os.makedirs(d, exist_ok=True)
    try:
        all_jobs = collect(STEPS)
    except (ValueError, OSError) as e:  # a source that cannot be read: say which, build nothing
        print("content: %s" % e, file=sys.stderr)
        return 2
    if not args.only:
        prune(all_jobs)
    wanted = set(args.only or STEPS)
    jobs = [j for j in all_jobs if step_of(j) in wanted]
    todo = [j for j in jobs if args.force or not pl.is_fresh(j)]
    try:
        os.remove(os.path.join(pl.BUILD, "failures.log"))
    except OSError:
        pass
    failed = []
    if todo:
        with cf.ProcessPoolExecutor(max_workers=max(1, args.jobs)) as ex:
            futures = {ex.submit(run_job, j): j for j in todo}
            for fut in cf.as_completed(futures):
                job = futures[fut]
                name, ok, err, secs = fut.result()
                if ok:
                    pl.write_stamp(job)
                else:
                    failed.append(name)
                    last = err.strip().splitlines()[-1] if err.strip() else "?"
                    print("content: %s FAILED: %s" % (name, last), file=sys.stderr)
                    with open(os.path.join(pl.BUILD, "failures.log"), "a", encoding="utf-8") as log:
                        log.write("== %s\n%s\n" % (name, err))
    with open(os.path.join(pl.BUILD, "voice-lengths.md"), "w", encoding="utf-8") as f:
        f.write(voice_table())
    if args.update_readme:
        update_readme(voice_table())
    print("content: %d built, %d up to date, %d failed in %.1f s" % (
        len(todo) - len(failed), len(jobs) - len(todo), len(failed), time.time() - start))
    return 1 if failed else 0


def step_of(job):
    kind = job.name.split(":")[0]
    return {"particle": "particles", "texture": "particles", "font": "fonts"}.get(kind, kind)


if __name__ == "__main__":
    sys.exit(main())
