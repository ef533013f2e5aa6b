"""Turns Google Benchmark JSON files into the markdown table of docs/performance.md."""
import json
import sys

# benchmark name prefix -> (figure, counter or "real_time", goal text, test)
GOALS = {
    "BM_WindowStartOverMinimal": [("window start to first frame and exit, ms", "game_ms", "", None),
                                  ("minimal SDL window program, ms", "minimal_ms", "", None),
                                  ("start / minimal program", "ratio", "<= 1.2", lambda v: v <= 1.2)],
    "BM_WindowChangeInto": [("change: building + first frame shown, main-thread CPU ms", "change_cpu_ms", "<= 30",
                             lambda v: v <= 30),
                            ("worst frame of the change, main-thread CPU ms", "worst_frame_cpu_ms", "<= 20",
                             lambda v: v <= 20),
                            ("change: building + first frame shown, wall ms", "change_wall_ms", "", None),
                            ("worst frame of the change, wall ms", "worst_frame_wall_ms", "", None)],
    "BM_WindowScene": [("filled screens per frame, worst", "screens", "<= 1.6", lambda v: v <= 1.6),
                       ("fps on 2 cores (95th percentile frame)", "fps_2cores_p95", ">= 60", lambda v: v >= 60),
                       ("fps on 2 cores (mean)", "fps_2cores_mean", "", None),
                       ("update CPU p99, ms", "update_p99_ms", "< 1", lambda v: v < 1),
                       ("update CPU worst frame, ms", "update_worst_ms", "< 4", lambda v: v < 4),
                       ("frame CPU worst (update + draw), ms", "frame_cpu_worst_ms", "", None)],
    "BM_WindowTourPeakRss": [("peak RSS of the windowed tour, MB", "peak_rss_mb", "< 150", lambda v: v < 150),
                             ("navigation cycles in the tour", "nav_cycles", "", None),
                             ("tour, s", "tour_s", "", None)],
    "BM_BusiestSceneUpdate": [("update CPU per frame, ms", "update_ms", "< 1", lambda v: v < 1)],
    "BM_BusiestSceneDrawOverRaw": [("draw CPU per frame, ms", "ours_ms", "", None),
                                   ("raw SDL batch CPU per frame, ms", "raw_ms", "", None),
                                   ("draw / raw batch", "ratio", "<= 1.2", lambda v: v <= 1.2)],
    "BM_OursOverRaw": [("2,000 sprites: renderer / raw batch", "ratio", "<= 1.2", lambda v: v <= 1.2)],
    "BM_HeadlessMonkey": [("headless speed, x real time", "realtime_x", ">= 500", lambda v: v >= 500),
                        ("headless peak RSS with a screenshot, MB", "headless_peak_rss_mb", "", None)],
    "BM_SkeletonParsesPerRun": [("skeleton parses per run", "skeleton_parses", "one per file", None),
                                ("skeleton files used", "skeleton_files", "", None)],
    "BM_BusySceneFrame": [("core frame, x real time", "realtime_x", "", None)],
    "BM_EmptySceneFrame": [("core frame, x real time", "realtime_x", "", None)],
    "BM_StillSplashInAWindow": [("still screen in a window, % of a core", "core_percent", "< 15", lambda v: v < 15)],
}


def main():
    cores = sys.argv[1]
    rows = []
    for path in sys.argv[2:]:
        with open(path) as f:
            data = json.load(f)
        for b in data.get("benchmarks", []):
            name = b["name"].split("/iterations")[0]
            base = name.split("/")[0]
            if b.get("error_occurred"):
                rows.append((name, "error", b.get("error_message", ""), "", "not run"))
                continue
            label = b.get("label", "")
            for figure, key, goal, test in GOALS.get(base, [("time, " + b.get("time_unit", "ns"), "real_time", "", None)]):
                value = b.get(key)
                if value is None:
                    continue
                status = "" if test is None else ("met" if test(value) else "not met")
                if base == "BM_SkeletonParsesPerRun" and key == "skeleton_parses":
                    files = b.get("skeleton_files", 0)
                    status = "met" if value == files else "not met"
                shown = f"{value:.3f}" if isinstance(value, float) and value < 100 else f"{value:.0f}"
                rows.append((name + (f" ({label})" if label else ""), figure, shown, goal, status))
    print(f"Machine: {cores} cores (nproc).\n")
    print("| Benchmark | Figure | Value | Goal | |")
    print("|---|---|---|---|---|")
    for r in rows:
        print("| " + " | ".join(r) + " |")


main()
