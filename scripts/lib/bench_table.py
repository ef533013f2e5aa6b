"""Turns Google Benchmark JSON files into the markdown tables of docs/performance.md.

    bench_table.py CORES RESULTS.json... [--list NAMES.txt]...

First one table of every goal with its measured figure and "met", "not met" or "not measured" (a benchmark
that failed, was filtered out or did not run), then every figure of every benchmark that ran. A NAMES.txt
holds the names a benchmark binary offers (its --benchmark_list_tests), so a goal over "every scene" knows
which scenes it is waiting for even when some of them did not run.
"""
import json
import re
import sys


class NotMeasured(Exception):
    """Raised by a figure that its benchmark's run cannot give; the text says why."""


def counter(key):
    return lambda b: b.get(key)


def peak_over_every_level(b):
    # A peak over fewer levels than the table holds is not the peak the goal names.
    if "levels" in b and b.get("levels_played_through", 0) < b["levels"]:
        raise NotMeasured("the tour played %d of %d levels to their end" % (b.get("levels_played_through", 0),
                                                                           b["levels"]))
    return b.get("peak_rss_mb")


def raw_twin_share(b):
    # The raw twin holds every batch the renderer sent for the frame: the share it holds, 1 when complete.
    sent = b.get("batches")
    return None if not sent else b.get("raw_batches", 0) / sent


# One row per goal: text, the benchmarks it reads (a name, or a family "NAME/" meaning every member), the
# figure, how members combine (the worst of them), the goal as text and its test.
GOALS = [
    ("start to the first presented frame in a window, / minimal SDL window program, both shader caches cold",
     "BM_WindowStartOverMinimal", counter("ratio"), max, "<= 1.2", lambda v: v <= 1.2),
    ("start to the first presented frame in a window, / minimal SDL window program, both shader caches warm",
     "BM_WindowStartOverMinimal", counter("ratio_warm"), max, "<= 1.2", lambda v: v <= 1.2),
    ("the timed start opens a window: filled screens of its first frame", "BM_WindowStartOverMinimal",
     counter("first_frame_screens"), min, "> 0", lambda v: v > 0),
    ("every scene change: building + first frame shown, main-thread CPU ms (worst scene)", "BM_WindowChangeInto/",
     counter("change_cpu_ms"), max, "<= 30", lambda v: v <= 30),
    ("no frame of a change over 20 ms of main-thread CPU (worst scene)", "BM_WindowChangeInto/",
     counter("worst_frame_cpu_ms"), max, "<= 20", lambda v: v <= 20),
    ("peak RSS of the game's own process, windowed tour of every level + navigation loop, MB",
     "BM_WindowTourPeakRss", peak_over_every_level, max, "< 150", lambda v: v < 150),
    ("the tour played every level to its end: levels not finished", "BM_WindowTourPeakRss",
     lambda b: b["levels"] - b["levels_played_through"] if "levels" in b else None, max, "0", lambda v: v == 0),
    ("filled screens per frame, worst frame (worst scene)", "BM_WindowScene/", counter("screens"), max,
     "<= 1.6", lambda v: v <= 1.6),
    ("fps on 2 cores, 95th-percentile frame (worst scene)", "BM_WindowScene/", counter("fps_2cores_p95"), min,
     ">= 60", lambda v: v >= 60),
    ("update CPU p99 of the windowed tour, every level played, ms (worst scene)", "BM_WindowScene/",
     counter("update_p99_ms"), max, "< 1", lambda v: v < 1),
    ("update CPU worst frame of the windowed tour, ms (worst scene)", "BM_WindowScene/",
     counter("update_worst_ms"), max, "< 4", lambda v: v < 4),
    ("draw CPU of the busiest scene / raw SDL batches", "BM_BusiestSceneDrawOverRaw", counter("ratio"), max,
     "<= 1.2", lambda v: v <= 1.2),
    ("the raw twin holds every batch the renderer sent (share)", "BM_BusiestSceneDrawOverRaw", raw_twin_share,
     min, "1", lambda v: v == 1),
    ("headless speed under the monkey, x real time", "BM_HeadlessMonkey", counter("realtime_x"), min, ">= 500",
     lambda v: v >= 500),
    ("2,000 sprites: renderer / raw batch", "BM_OursOverRaw", counter("ratio"), max, "<= 1.2",
     lambda v: v <= 1.2),
    ("still screen in a window, % of a core", "BM_StillSplashInAWindow", counter("core_percent"), max, "< 15",
     lambda v: v < 15),
    ("skeleton parses per run beyond one per file", "BM_SkeletonParsesPerRun",
     lambda b: b["skeleton_parses"] - b["skeleton_files"] if "skeleton_files" in b else None, max, "0",
     lambda v: v == 0),
]

# benchmark name prefix -> (figure, counter, goal text) for the table of every figure
FIGURES = {
    "BM_WindowStartOverMinimal": [("window start to first frame and exit, cold shader cache, ms", "game_ms", ""),
                                  ("minimal SDL window program, cold shader cache, ms", "minimal_ms", ""),
                                  ("start / minimal program, cold", "ratio", "<= 1.2"),
                                  ("window start, warm shader cache, ms", "game_warm_ms", ""),
                                  ("minimal SDL window program, warm shader cache, ms", "minimal_warm_ms", ""),
                                  ("start / minimal program, warm", "ratio_warm", "<= 1.2"),
                                  ("filled screens of the first frame", "first_frame_screens", "> 0")],
    "BM_WindowChangeInto": [("change: building + first frame shown, main-thread CPU ms", "change_cpu_ms", "<= 30"),
                            ("worst frame of the change, main-thread CPU ms", "worst_frame_cpu_ms", "<= 20"),
                            ("change: building + first frame shown, wall ms", "change_wall_ms", ""),
                            ("worst frame of the change, wall ms", "worst_frame_wall_ms", ""),
                            ("changes into it in the tour", "changes", "")],
    "BM_WindowScene": [("filled screens per frame, worst", "screens", "<= 1.6"),
                       ("fps on 2 cores (95th percentile frame)", "fps_2cores_p95", ">= 60"),
                       ("fps on 2 cores (mean)", "fps_2cores_mean", ""),
                       ("update CPU p99, ms", "update_p99_ms", "< 1"),
                       ("update CPU worst frame, ms", "update_worst_ms", "< 4"),
                       ("frame CPU worst (update + draw), ms", "frame_cpu_worst_ms", "")],
    "BM_WindowTourPeakRss": [("peak RSS of the windowed tour, MB", "peak_rss_mb", "< 150"),
                             ("levels played to their end", "levels_played_through", ""),
                             ("levels in the table", "levels", ""),
                             ("navigation cycles in the tour", "nav_cycles", ""),
                             ("tour, s", "tour_s", ""),
                             ("tour CPU (all threads), s", "tour_cpu_s", "")],
    "BM_BusiestSceneUpdate": [("update CPU per frame, ms", "update_ms", "< 1"), ("nodes", "nodes", "")],
    "BM_BusiestSceneDrawOverRaw": [("draw CPU per frame, ms", "ours_ms", ""),
                                   ("raw SDL batch CPU per frame, ms", "raw_ms", ""),
                                   ("draw / raw batch", "ratio", "<= 1.2"),
                                   ("batches the renderer sent", "batches", ""),
                                   ("batches in the raw twin", "raw_batches", ""),
                                   ("triangles in the raw twin", "triangles", ""),
                                   ("visible labels in the scene", "labels", ""),
                                   ("visible skeletons", "skeletons", ""),
                                   ("visible particle systems", "particle_systems", ""),
                                   ("visible meters", "meters", "")],
    "BM_OursOverRaw": [("2,000 sprites: renderer / raw batch", "ratio", "<= 1.2")],
    "BM_HeadlessMonkey": [("headless speed, x real time", "realtime_x", ">= 500"),
                          ("headless peak RSS with a screenshot, MB", "headless_peak_rss_mb", "")],
    "BM_SkeletonParsesPerRun": [("skeleton parses per run", "skeleton_parses", "one per file"),
                                ("skeleton files used", "skeleton_files", "")],
    "BM_BusySceneFrame": [("core frame, x real time", "realtime_x", "")],
    "BM_EmptySceneFrame": [("core frame, x real time", "realtime_x", "")],
    "BM_StillSplashInAWindow": [("still screen in a window, % of a core", "core_percent", "< 15")],
}


def base_name(name):
    """"BM_X/Scene/iterations:1/manual_time" -> "BM_X/Scene"."""
    return re.sub(r"(/(iterations|repeats|manual_time|real_time|min_time|threads)(:[^/]*)?)+$", "", name.strip())


def members(family, names):
    if family.endswith("/"):
        return sorted(n for n in names if n.startswith(family))
    return [n for n in names if n == family]


def shown(value):
    if isinstance(value, float) and not value.is_integer():
        return f"{value:.3f}" if abs(value) < 100 else f"{value:.1f}"
    return f"{value:.0f}"


def goal_row(goal, results, offered):
    text, family, figure, worst, want, test = goal
    expected = members(family, offered | set(results))
    measured, reasons = {}, {}
    for name in expected:
        b = results.get(name)
        if b is None:
            continue
        if b.get("error_occurred"):
            reasons[name] = b.get("error_message", "failed")
            continue
        try:
            value = figure(b)
        except NotMeasured as e:
            reasons[name], value = str(e), None
        except (KeyError, TypeError, ZeroDivisionError):
            value = None
        if value is not None:
            measured[name] = value
    missing = [n for n in expected if n not in measured]
    if not measured:
        why = "; ".join(f"{n}: {reasons[n]}" for n in missing if n in reasons)
        return (text, why, want, "not measured")
    value = worst(measured.values())
    where = [n for n, v in measured.items() if v == value]
    figure_text = shown(value)
    if family.endswith("/") and where:
        figure_text += f" ({where[0][len(family):]})"
    if any(not test(v) for v in measured.values()):
        status = "not met"
    elif missing:
        status = f"not measured ({len(missing)} of {len(expected)}: {', '.join(n[len(family):] if family.endswith('/') else n for n in missing)})"
    else:
        status = "met"
    return (text, figure_text, want, status)


def main(argv):
    cores = argv[1]
    results, offered, order = {}, set(), []
    args = argv[2:]
    i = 0
    while i < len(args):
        if args[i] == "--list":
            try:
                with open(args[i + 1]) as f:
                    offered |= {base_name(line) for line in f if line.strip().startswith("BM_")}
            except OSError:
                pass
            i += 2
            continue
        try:
            with open(args[i]) as f:
                data = json.load(f)
        except (OSError, ValueError):
            data = {}
        for b in data.get("benchmarks", []):
            name = base_name(b["name"])
            results[name] = b
            order.append(name)
        i += 1

    print(f"Machine: {cores} cores (nproc).\n")
    print("| Goal | Measured | Wanted | |")
    print("|---|---|---|---|")
    for goal in GOALS:
        print("| " + " | ".join(goal_row(goal, results, offered)) + " |")

    print("\n| Benchmark | Figure | Value | Goal |")
    print("|---|---|---|---|")
    for name in order:
        b = results[name]
        if b.get("error_occurred"):
            print(f"| {name} | not measured | {b.get('error_message', '')} | |")
            continue
        label = b.get("label", "")
        title = name + (f" ({label})" if label else "")
        for figure, key, goal in FIGURES.get(name.split("/")[0],
                                             [("time, " + b.get("time_unit", "ns"), "real_time", "")]):
            if key in b:
                print(f"| {title} | {figure} | {shown(b[key])} | {goal} |")
    for name in sorted(offered - set(results)):
        print(f"| {name} | not measured | filtered out or did not run | |")


main(sys.argv)
