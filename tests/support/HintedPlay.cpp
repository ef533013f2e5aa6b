/*
 * Closes a loop between the running scene and one simulated finger: nodes are read as dump JSON,
 * turned into points, and answered with touches sent through the Director. The waiting methods
 * look before they run a frame, so on success the frame that satisfied them is still current when
 * the caller presses. Game time passes only in frames(), in fixed steps; a touch by itself
 * advances nothing. The finger's last place is the one piece of state kept between calls, and
 * slideTo starts from it, so a press has to come first.
 */
#include "HintedPlay.hpp"

#include <cmath>

#include "engine/core/Director.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Touch.hpp"
#include "engine/runtime/StateDump.hpp"

namespace lumi::test {

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int kFingerId = 1;

void touch(TouchPhase phase, Vec2 at) {
    Director::getInstance()->dispatchTouches(phase, {Touch{kFingerId, at, at, at}});
}

Vec2 boxCentre(const nlohmann::json& node) {
    const auto& b = node.at("box");
    return {b[0].get<float>() + b[2].get<float>() / 2, b[1].get<float>() + b[3].get<float>() / 2};
}

}  // namespace

Vec2 fingertipOf(const nlohmann::json& handNode) {
    const auto& b = handNode.at("box");
    // The anchor is a fraction of the box: x 100, width 80 and anchor 0.25 give 100 + 20 = 120.
    const auto& a = handNode.at("anchor");
    return {b[0].get<float>() + a[0].get<float>() * b[2].get<float>(),
            b[1].get<float>() + a[1].get<float>() * b[3].get<float>()};
}

bool showsOnScreen(const nlohmann::json& node) {
    // The object test comes first because value() throws on null JSON, which is what node() gives
    // for an absent node.
    if (!node.is_object() || !node.value("visible", false) || node.value("opacity", 0) < 255) return false;
    const auto& b = node.at("box");
    const float x = b[0], y = b[1], w = b[2], h = b[3];
    if (w <= 0 || h <= 0) return false;
    // Partial overlap is enough, touching an edge is not: x -50 with width 60 shows, x -60 does
    // not.
    return x < 1024 && x + w > 0 && y < 768 && y + h > 0;
}

nlohmann::json HintedPlay::node(const std::string& pathOrName) const {
    Scene* scene = Director::getInstance()->getRunningScene();
    Node* found = scene ? findNodeByNameOrPath(scene, pathOrName) : nullptr;
    if (!found) return nlohmann::json();
    return StateDump::describeNode(*found, pathOrName);
}

std::optional<Vec2> HintedPlay::centreOf(const std::string& pathOrName) const {
    nlohmann::json n = node(pathOrName);
    if (!n.is_object()) return std::nullopt;
    return boxCentre(n);
}

std::optional<Vec2> HintedPlay::waitForBlink(const std::string& handPath, double seconds) {
    // Three seconds give 181 looks, f = 0 to 180, the first before any frame has run.
    for (int f = 0; f <= static_cast<int>(seconds * 60); ++f) {
        nlohmann::json hand = node(handPath);
        if (showsOnScreen(hand)) return fingertipOf(hand);
        frames(1);
    }
    return std::nullopt;
}

std::optional<Vec2> HintedPlay::waitForRound(const std::string& markerPath, double seconds) {
    for (int f = 0; f <= static_cast<int>(seconds * 60); ++f) {
        nlohmann::json marker = node(markerPath);
        if (showsOnScreen(marker)) return boxCentre(marker);
        frames(1);
    }
    return std::nullopt;
}

std::optional<HintStroke> HintedPlay::watchStroke(const std::string& handPath, double seconds) {
    // A slide counts from its start: one already under way when the watch begins is let go by (until the
    // hand hides at its end, or rests at a start point).
    std::optional<HintStroke> stroke;
    bool fromStart = false, seen = false;
    Vec2 last, step;
    for (int f = 0; f <= static_cast<int>(seconds * 60); ++f) {
        nlohmann::json hand = node(handPath);
        if (!showsOnScreen(hand)) {
            // Tips at x 100, 110, 120 and 130, then hidden: three moves counted, last 130 and step
            // 10, so the stroke ends at 140 after 4 frames. A hand that hides without having moved
            // is no stroke and is dropped below.
            if (stroke && stroke->frames > 0) {
                // The hand hides in the frame its slide ends: that frame's step is the one not seen.
                stroke->to = last + step;
                ++stroke->frames;
                return stroke;
            }
            stroke.reset();
            fromStart = true;
            seen = false;
        } else {
            const Vec2 tip = fingertipOf(hand);
            // `seen` keeps the tip from being compared with a place held before the hand last hid.
            if (!fromStart && seen && tip == last) fromStart = true;  // resting where a slide starts
            if (fromStart) {
                if (!stroke) {
                    stroke = HintStroke{tip, tip, 0};
                } else if (tip != last) {
                    // Resting frames are not counted, so a pause before the slide does not slow
                    // the replayed stroke.
                    step = tip - last;
                    ++stroke->frames;
                }
            }
            last = tip;
            seen = true;
        }
        frames(1);
    }
    return std::nullopt;
}

void HintedPlay::press(Vec2 at) {
    m_finger = at;
    touch(TouchPhase::Began, at);
}

void HintedPlay::moveTo(Vec2 at) {
    m_finger = at;
    touch(TouchPhase::Moved, at);
}

void HintedPlay::release(Vec2 at) {
    m_finger = at;
    touch(TouchPhase::Ended, at);
}

void HintedPlay::tap(Vec2 at) {
    press(at);
    frames(1);
    release(at);
}

void HintedPlay::slideTo(Vec2 to, int count) {
    // Copied because moveTo overwrites m_finger at every step, which would bend the even spacing.
    const Vec2 from = m_finger;
    for (int f = 1; f <= count; ++f) {
        const float t = static_cast<float>(f) / static_cast<float>(count);
        moveTo(from + (to - from) * t);
        frames(1);
    }
}

void HintedPlay::follow(const HintStroke& stroke) {
    press(stroke.from);
    frames(1);
    slideTo(stroke.to, stroke.frames);
    release(stroke.to);
}

void HintedPlay::frames(int n) {
    for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop(kFrameSeconds);
}

// Rounds to the nearest frame: 0.33 s is 19.8, so 20 frames run.
void HintedPlay::wait(double seconds) { frames(static_cast<int>(std::lround(seconds * 60))); }

}  // namespace lumi::test
