#pragma once
// Shared by the monkey and the fault tests: reading dumps back, spotting sanitizer reports, and the
// calibration runs that map every scene's buttons.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "monkey/MonkeyScript.hpp"
#include "support/GameRunner.hpp"

namespace lumi::monkey {

using lumi::test::GameRunOptions;
using lumi::test::runGame;

inline nlohmann::json readJson(const std::string& path) {
    std::ifstream in(path);
    if (!in) return nullptr;
    std::stringstream s;
    s << in.rdbuf();
    return nlohmann::json::parse(s.str(), nullptr, false);
}

inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// What a sanitizer prints when it finds something (the run may still exit 0 with recoverable checks).
inline bool hasSanitizerReport(const std::string& err) {
    for (const char* marker : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                               "WARNING: ThreadSanitizer", "SUMMARY: UndefinedBehaviorSanitizer"})
        if (err.find(marker) != std::string::npos) return true;
    return false;
}

inline bool calibrationRunOk(const lumi::test::GameRun& run) {
    // A walk stops with exit code 2 at the first scene that has no buttons yet; anything else is a fault.
    bool ok =
        run.exitCode == 0 || (run.exitCode == 2 && run.stderrText.find("no node named") != std::string::npos);
    ok = ok && !hasSanitizerReport(run.stderrText);
    EXPECT_TRUE(ok) << "exit code " << run.exitCode << "\n" << run.stderrText;
    return ok;
}

// Walks by node name along the ways to every scene; the dumps tell where each scene's buttons are. The first
// run goes alone; the others start where it showed the way, side by side (unless `firstRouteOnly`: the menus
// and the first level are enough for a short play).
inline ButtonMap calibrate(const std::vector<WayOn>& ways, const std::string& dir, bool firstRouteOnly = false) {
    auto plan = calibrationPlan(ways, dir);
    ButtonMap map;
    auto collect = [&](const CalibrationRun& c) {
        for (const auto& [file, expected] : c.dumps)
            if (std::filesystem::exists(file)) map.addDump(readJson(file), expected);
    };
    GameRunOptions options;
    options.timeoutSeconds = 300;
    if (plan.empty() || !calibrationRunOk(runGame(plan[0].script, options))) return map;
    collect(plan[0]);
    if (firstRouteOnly) return map;
    std::vector<std::pair<const CalibrationRun*, std::future<lumi::test::GameRun>>> more;
    for (size_t i = 1; i < plan.size(); ++i) {
        // Worth a run only when the scene before the last step was reached and shows the last step's buttons.
        const auto& last = plan[i].route.back();
        bool open = map.reached(last.from);
        for (const auto& b : last.buttons) open = open && map.button(last.from, b);
        if (!open) continue;
        more.emplace_back(&plan[i],
                          std::async(std::launch::async, [&, i] { return runGame(plan[i].script, options); }));
    }
    for (auto& [c, run] : more) {
        if (calibrationRunOk(run.get())) collect(*c);
    }
    return map;
}

}  // namespace lumi::monkey
