#pragma once
// Plays a level the way a child does who follows the hints exactly: it watches a hint indicator of the
// running scene frame by frame (the nodes as the dump describes them), reads the point the hand points at
// or the path it slides along, and puts a finger there. Frames run on the simulated clock.
//
//   HintedPlay play;
//   auto tongs = play.waitForBlink("Phase1/hint/hand");          // the fingertip of a blinking hand
//   play.press(*tongs);
//   auto stroke = play.watchStroke("Phase1/pullHint/hand");      // one whole slide of the hand
//   play.follow(*stroke);                                        // down at its start, along it, up at its end
//
// Every point is in design units of the screen (world space), so a level whose layer is scaled is
// played as it is seen.

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Math.hpp"

namespace lumi::test {

// One slide of a hint hand, as shown: where the fingertip starts and ends, and in how many frames.
struct HintStroke {
    Vec2 from;
    Vec2 to;
    int frames = 0;
};

class HintedPlay {
public:
    // The running scene's node by path or name, as the dump describes it (null json when absent).
    nlohmann::json node(const std::string& pathOrName) const;

    // Runs frames until the hand shows (visible, opaque, full size, on screen), at most `seconds`;
    // then the point its fingertip is on.
    std::optional<Vec2> waitForBlink(const std::string& handPath, double seconds = 3);
    // Runs frames until the round marker shows; then its centre.
    std::optional<Vec2> waitForRound(const std::string& markerPath, double seconds = 3);
    // Runs frames until the hand has slid once from start to end (it hides at the end of a slide).
    std::optional<HintStroke> watchStroke(const std::string& handPath, double seconds = 4);

    // The centre of a node's box on screen.
    std::optional<Vec2> centreOf(const std::string& pathOrName) const;

    // One finger (id 1), between frames.
    void press(Vec2 at);
    void moveTo(Vec2 at);
    void release(Vec2 at);
    void tap(Vec2 at);
    // A move every frame along the line from the finger's place to `to`, `frames` frames in all.
    void slideTo(Vec2 to, int frames);
    // Down at the stroke's start, along it at its own pace, up at its end.
    void follow(const HintStroke& stroke);

    void frames(int n);
    void wait(double seconds);
    Vec2 finger() const { return m_finger; }

private:
    Vec2 m_finger;
};

// Where a hand node's fingertip is on screen: its anchor, taken in its box.
Vec2 fingertipOf(const nlohmann::json& handNode);
// A node of a dump shows: visible, opaque, of some size and on screen.
bool showsOnScreen(const nlohmann::json& node);

}  // namespace lumi::test
