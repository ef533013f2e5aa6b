#pragma once
// Writes the player's own input as a replay script (`--record FILE`), frame-exact: the gap between two
// events becomes a `frames N` line, one finger is written as down/move/up, several as `touch` sets.

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Touch.hpp"

namespace lumi {

class InputRecorder {
public:
    static std::unique_ptr<InputRecorder> open(const std::string& path);

    void touches(TouchPhase phase, const std::vector<Touch>& touches, uint64_t frame);
    void command(const std::string& line, uint64_t frame);

private:
    explicit InputRecorder(std::ofstream out) : m_out(std::move(out)) {}
    void advanceTo(uint64_t frame);

    std::ofstream m_out;
    uint64_t m_frame = 0;
};

}  // namespace lumi
