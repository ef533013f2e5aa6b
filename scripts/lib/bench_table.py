"""Turns Google Benchmark JSON files into the markdown table of docs/performance.md."""
import json
import sys

# benchmark name prefix -> (figure, counter or "real_time", goal text, test)
GOALS = {
    "BM_ColdStartToFirstFrame": [("start to first frame, ms", "start_ms", "< 150", lambda v: v < 150)],
    "BM_SceneSwitch": [("scene switch, ms", "real_time", "< 30", lambda v: v < 30)],
    "BM_BusiestSceneUpdate": [("update CPU per frame, ms", "update_ms", "< 1", lambda v: v < 1)],
    "BM_BusiestSceneDrawOverRaw": [("draw CPU per frame, ms", "ours_ms", "", None),
                                   ("raw SDL batch CPU per frame, ms", "raw_ms", "", None),
                                   ("draw / raw batch", "ratio", "<= 1.2", lambda v: v <= 1.2)],
    "BM_OursOverRaw": [("2,000 sprites: renderer / raw batch", "ratio", "<= 1.2", lambda v: v <= 1.2)],
    "BM_HeadlessMonkey": [("headless speed, x real time", "realtime_x", ">= 500", lambda v: v >= 500),
                        ("peak RSS, MB", "peak_rss_mb", "< 200", lambda v: v < 200)],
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
                status = "" if test is None else ("met" if test(value) else "MISSED")
                if base == "BM_SkeletonParsesPerRun" and key == "skeleton_parses":
                    files = b.get("skeleton_files", 0)
                    status = "met" if value == files else "MISSED"
                shown = f"{value:.3f}" if isinstance(value, float) and value < 100 else f"{value:.0f}"
                rows.append((name + (f" ({label})" if label else ""), figure, shown, goal, status))
    print(f"Machine: {cores} cores (nproc).\n")
    print("| Benchmark | Figure | Value | Goal | |")
    print("|---|---|---|---|---|")
    for r in rows:
        print("| " + " | ".join(r) + " |")


main()
