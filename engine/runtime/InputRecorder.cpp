/*
 * Writes input events as lines of replay script, with the time between them as frame counts. Both
 * event methods first call advanceTo, which writes the gap since the last event, and then write
 * and flush their own line. Callers pass the current frame number, which should not go down from
 * one event to the next.
 */
#include "engine/runtime/InputRecorder.hpp"

#include <cstdio>

namespace lumi {
namespace {

std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
    return buf;
}

}  // namespace

std::unique_ptr<InputRecorder> InputRecorder::open(const std::string& path) {
    std::ofstream out(path, std::ios::trunc);
    if (!out) return nullptr;
    out << "# recorded input; coordinates in design units\n";
    return std::unique_ptr<InputRecorder>(new InputRecorder(std::move(out)));
}

// Frames count from 0: after an event at frame 10, one at frame 25 first writes "frames 15".
// Events in the same frame get no line between them and so replay together.
void InputRecorder::advanceTo(uint64_t frame) {
    if (frame > m_frame) m_out << "frames " << (frame - m_frame) << '\n';
    m_frame = frame;
}

void InputRecorder::touches(TouchPhase phase, const std::vector<Touch>& touches, uint64_t frame) {
    if (touches.empty()) return;
    advanceTo(frame);
    // The short words carry no id and replay as finger 0, and none of them means cancelled;
    // anything else needs the full "touch" form.
    if (touches.size() == 1 && touches[0].id == 0 && phase != TouchPhase::Cancelled) {
        const char* word = phase == TouchPhase::Began ? "down" : phase == TouchPhase::Moved ? "move" : "up";
        m_out << word << ' ' << number(touches[0].location.x) << ' ' << number(touches[0].location.y) << '\n';
    } else {
        const char* word = phase == TouchPhase::Began   ? "began"
                           : phase == TouchPhase::Moved ? "moved"
                           : phase == TouchPhase::Ended ? "ended"
                                                        : "cancelled";
        m_out << "touch " << word;
        for (const auto& t : touches)
            m_out << ' ' << t.id << ' ' << number(t.location.x) << ' ' << number(t.location.y);
        m_out << '\n';
    }
    // Flushed after each event, so the script does not lose earlier input if the run ends
    // abruptly.
    m_out.flush();
}

void InputRecorder::command(const std::string& line, uint64_t frame) {
    advanceTo(frame);
    m_out << line << '\n';
    m_out.flush();
}

}  // namespace lumi
