#pragma once
// Helpers for the skeleton tests: the "hero" fixture (two bones, two animations, a one-page atlas)
// and a log capture.

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/skeleton/Atlas.hpp"
#include "engine/skeleton/SkeletonJson.hpp"

namespace lumi::test {

inline std::string skeletonFixture(std::string_view name) {
    return std::string(LUMI_SOURCE_DIR) + "/tests/fixtures/skeleton/" + std::string(name);
}

inline Ref<SkeletonData> loadHero(float scale = 1) {
    Ref<Atlas> atlas = Atlas::loadFile(skeletonFixture("hero.atlas"));
    return SkeletonJson::loadFile(skeletonFixture("hero.json"), atlas, scale);
}

// Collects the log lines written while it lives (and keeps them off stderr).
class LogCapture {
public:
    LogCapture() {
        logging::clear();
        logging::setEchoToStderr(false);
    }
    ~LogCapture() { logging::setEchoToStderr(true); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const auto& e : logging::entries()) out.push_back(e.text);
        return out;
    }
    bool has(std::string_view line) const {
        auto all = lines();
        return std::find(all.begin(), all.end(), line) != all.end();
    }
    bool hasPrefix(std::string_view prefix) const {
        for (const auto& l : lines())
            if (l.rfind(prefix, 0) == 0) return true;
        return false;
    }
    std::string joined() const {
        std::string s;
        for (const auto& l : lines()) s += l + "\n";
        return s;
    }
};

}  // namespace lumi::test
