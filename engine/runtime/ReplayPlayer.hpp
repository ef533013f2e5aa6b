#pragma once
// Plays a parsed replay script against the running game, one frame at a time.
//
// The application calls `playUntilNextFrame()` before every frame: the player delivers the input of every
// command due in this frame to its target and returns once the script wants a frame to pass (or has ended).
// Input commands take no time of their own; `wait`, `frames`, `tap` (one frame between down and up) and
// `drag` (one move per frame) do.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/runtime/ReplayScript.hpp"

namespace lumi {

enum class ReplayTouchPhase { Began, Moved, Ended, Cancelled };

// What a replay acts on; the application implements it.
class ReplayTarget {
public:
    virtual ~ReplayTarget() = default;
    virtual void replayTouches(ReplayTouchPhase phase, const std::vector<ReplayTouchPoint>& touches) = 0;
    virtual void replayBackKey() = 0;
    virtual void replayBackground() = 0;
    virtual void replayForeground() = 0;
    virtual void replayContextLost() = 0;
    virtual void replayHost(const std::string& method, const std::string& argument, bool hasArgument) = 0;
    virtual bool replayScreenshot(const std::string& file) = 0;
    virtual bool replayDump(const std::string& file) = 0;
    // Centre of a node's world box, found by name or path from the scene.
    virtual std::optional<Vec2> replayNodeCentre(const std::string& nameOrPath) = 0;
};

class ReplayPlayer {
public:
    enum class Status { FrameDue, Finished, Failed };

    explicit ReplayPlayer(std::vector<ReplayCommand> commands, float frameSeconds = 1.0f / 60.0f);

    Status playUntilNextFrame(ReplayTarget& target);
    // Set after Failed: "line N: ..." (e.g. a node name that is not in the scene).
    const std::string& error() const { return m_error; }
    bool quitRequested() const { return m_quit; }

private:
    struct Drag {
        Vec2 from, to;
        uint64_t steps = 0;  // frames the drag lasts
        uint64_t done = 0;
    };

    Status fail(const ReplayCommand& cmd, const std::string& why);
    bool startDrag(ReplayTarget& target, Vec2 from, Vec2 to, float seconds);
    uint64_t framesFor(float seconds) const;

    std::vector<ReplayCommand> m_commands;
    size_t m_next = 0;
    float m_frameSeconds;
    uint64_t m_framesToWait = 0;
    std::optional<Drag> m_drag;
    std::optional<Vec2> m_pendingTapUp;
    std::string m_error;
    bool m_quit = false;
};

}  // namespace lumi
