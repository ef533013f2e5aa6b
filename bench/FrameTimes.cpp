#include "FrameTimes.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace bench {

std::vector<Frame> readFrameTimes(const std::string& path) {
    std::vector<Frame> frames;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Frame f;
        int changing = 0, visible = 0, cleared = 0;
        std::string number;
        if (!std::getline(fields, number, '\t') || !std::getline(fields, f.scene, '\t')) continue;
        fields >> changing >> visible >> f.updateCpu >> f.drawCpu >> f.wall >> f.screens >> f.blended >> cleared;
        if (fields.fail()) continue;
        f.number = std::atoll(number.c_str());
        f.changing = changing != 0, f.incomingVisible = visible != 0, f.cleared = cleared != 0;
        frames.push_back(std::move(f));
    }
    return frames;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const double rank = std::clamp(p, 0.0, 1.0) * double(values.size() - 1);
    return values[std::min(values.size() - 1, size_t(rank + 0.5))];
}

}  // namespace bench
