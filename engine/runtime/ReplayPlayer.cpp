/*
 * Steps through parsed replay commands and hands their input to a ReplayTarget. Each call of
 * playUntilNextFrame first works off what earlier commands left over (a wait, the release of a
 * tap, a drag), then runs further commands until one needs a frame to pass. That leftover state
 * lives in the members, so a command may span many calls while m_next already points past it. The
 * player relies on the parser for the count and range of each command's numbers.
 */
#include "engine/runtime/ReplayPlayer.hpp"

#include <cmath>

namespace lumi {
namespace {

constexpr int kReplayTouchId = 0;  // the single finger of down/move/up/tap/drag

std::vector<ReplayTouchPoint> one(Vec2 p) { return {{kReplayTouchId, p.x, p.y}}; }

}  // namespace

ReplayPlayer::ReplayPlayer(std::vector<ReplayCommand> commands, float frameSeconds)
    : m_commands(std::move(commands)), m_frameSeconds(frameSeconds) {}

// Rounds to the nearest frame: at 1/60 s, 0.25 s is 15 frames, and 0.008 s (0.48 of a frame) is 0.
uint64_t ReplayPlayer::framesFor(float seconds) const {
    return static_cast<uint64_t>(std::llround(static_cast<double>(seconds) / m_frameSeconds));
}

ReplayPlayer::Status ReplayPlayer::fail(const ReplayCommand& cmd, const std::string& why) {
    m_error = "line " + std::to_string(cmd.line) + ": " + why;
    return Status::Failed;
}

// Only presses the finger down and stores the path; the moves and the release come from later
// calls of playUntilNextFrame.
bool ReplayPlayer::startDrag(ReplayTarget& target, Vec2 from, Vec2 to, float seconds) {
    target.replayTouches(ReplayTouchPhase::Began, one(from));
    uint64_t steps = framesFor(seconds);
    if (steps == 0) steps = 1;  // a drag always moves at least once
    m_drag = Drag{from, to, steps, 0};
    return true;
}

ReplayPlayer::Status ReplayPlayer::playUntilNextFrame(ReplayTarget& target) {
    if (m_quit) return Status::Finished;
    // Counts down the rest of a wait before anything else, so no input is delivered during it.
    if (m_framesToWait > 0) {
        --m_framesToWait;
        return Status::FrameDue;
    }
    // The release of a tap comes one frame after its press and before any new command, so two taps
    // in a row never overlap.
    if (m_pendingTapUp) {
        target.replayTouches(ReplayTouchPhase::Ended, one(*m_pendingTapUp));
        m_pendingTapUp.reset();
    }
    if (m_drag) {
        Drag& d = *m_drag;
        if (d.done < d.steps) {
            ++d.done;
            // done is raised before the division, so the last move lands exactly on the target. A
            // drag from x 100 to 400 over 0.5 s has 30 steps: the first move goes to 110, the
            // thirtieth to 400.
            float t = static_cast<float>(d.done) / static_cast<float>(d.steps);
            Vec2 p = d.from + (d.to - d.from) * t;
            target.replayTouches(ReplayTouchPhase::Moved, one(p));
            return Status::FrameDue;
        }
        // The finger lifts on the call after the last move, and the following commands still run
        // in that same frame.
        target.replayTouches(ReplayTouchPhase::Ended, one(d.to));
        m_drag.reset();
    }

    // m_next moves on as a command is fetched, so a command that returns early is not run again by
    // the next call.
    while (m_next < m_commands.size()) {
        const ReplayCommand& cmd = m_commands[m_next++];
        const auto& n = cmd.numbers;
        switch (cmd.op) {
            case ReplayOp::Wait:
            case ReplayOp::Frames: {
                uint64_t frames = cmd.op == ReplayOp::Wait ? framesFor(n[0]) : static_cast<uint64_t>(n[0]);
                if (frames == 0) break;
                // This return already accounts for one frame: "frames 3" stores 2, two more calls
                // use those up, and the one after them goes on with the script.
                m_framesToWait = frames - 1;
                return Status::FrameDue;
            }
            case ReplayOp::Down:
                target.replayTouches(ReplayTouchPhase::Began, one({n[0], n[1]}));
                break;
            case ReplayOp::Move:
                target.replayTouches(ReplayTouchPhase::Moved, one({n[0], n[1]}));
                break;
            case ReplayOp::Up:
                target.replayTouches(ReplayTouchPhase::Ended, one({n[0], n[1]}));
                break;
            case ReplayOp::Tap:
                target.replayTouches(ReplayTouchPhase::Began, one({n[0], n[1]}));
                m_pendingTapUp = Vec2{n[0], n[1]};
                return Status::FrameDue;
            case ReplayOp::TapNode: {
                // The node is looked up when the command plays, not when the script is parsed, so
                // the tap hits where the node is at that moment.
                auto c = target.replayNodeCentre(cmd.name);
                if (!c) return fail(cmd, "no node named '" + cmd.name + "' in the running scene");
                target.replayTouches(ReplayTouchPhase::Began, one(*c));
                m_pendingTapUp = *c;
                return Status::FrameDue;
            }
            case ReplayOp::Drag:
                startDrag(target, {n[0], n[1]}, {n[2], n[3]}, n[4]);
                return Status::FrameDue;
            case ReplayOp::DragNode: {
                auto c = target.replayNodeCentre(cmd.name);
                if (!c) return fail(cmd, "no node named '" + cmd.name + "' in the running scene");
                startDrag(target, *c, {n[0], n[1]}, n[2]);
                return Status::FrameDue;
            }
            case ReplayOp::DragNodeTo: {
                auto a = target.replayNodeCentre(cmd.name);
                if (!a) return fail(cmd, "no node named '" + cmd.name + "' in the running scene");
                // Both nodes are found before the drag starts, so a missing one fails without
                // leaving a finger down.
                auto b = target.replayNodeCentre(cmd.other);
                if (!b) return fail(cmd, "no node named '" + cmd.other + "' in the running scene");
                startDrag(target, *a, *b, n[0]);
                return Status::FrameDue;
            }
            case ReplayOp::Touch: {
                ReplayTouchPhase phase = cmd.name == "began"   ? ReplayTouchPhase::Began
                                         : cmd.name == "moved" ? ReplayTouchPhase::Moved
                                         : cmd.name == "ended" ? ReplayTouchPhase::Ended
                                                               : ReplayTouchPhase::Cancelled;
                target.replayTouches(phase, cmd.touches);
                break;
            }
            case ReplayOp::Back:
                target.replayBackKey();
                break;
            case ReplayOp::Background:
                target.replayBackground();
                break;
            case ReplayOp::Foreground:
                target.replayForeground();
                break;
            case ReplayOp::ContextLost:
                target.replayContextLost();
                break;
            case ReplayOp::Host:
                target.replayHost(cmd.name, cmd.other, cmd.hasArgument);
                break;
            case ReplayOp::Screenshot:
                if (!target.replayScreenshot(cmd.name)) return fail(cmd, "could not write screenshot " + cmd.name);
                break;
            case ReplayOp::Dump:
                if (!target.replayDump(cmd.name)) return fail(cmd, "could not write dump " + cmd.name);
                break;
            case ReplayOp::Quit:
                // Keeps later calls at Finished and lets quitRequested tell a "quit" from a script
                // that simply ran out.
                m_quit = true;
                return Status::Finished;
        }
    }
    return Status::Finished;
}

}  // namespace lumi
