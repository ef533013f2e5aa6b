#pragma once
// The hint indicator: a pointing hand that blinks on a spot or slides along a path, and a round marker
// that breathes on a target. A scene adds one (or several) above its play area and drives it from its own
// handlers; starting a hint on a sprite always replaces what that sprite was doing. The hand and the
// marker are independent of each other.
//
// The layer stays at the origin with scale 1, so points are in the owning scene's coordinates. Parked
// sprites sit far off screen at opacity 0. The marker's box doubles as a drop target while it shows.
//
//   BlinkHint(p)                 blink on p at once: fade in 0.5, hold 0.5, fade out 0.3, rest 0.2 (1.5 s)
//   BlinkHint(p, d)              the same, the hand staying of size 0 until d has passed
//   OneWayHintAnimation(d, fx, fy, tx, ty, times, stroke)
//                                after d, slide from (fx+50, fy) to (tx+50, ty) in `stroke` s, hide, jump back,
//                                rest 0.2 s, show; `times` strokes (kRepeatUntilReplaced: until replaced)
//   RoundHint(p, d)              marker on p breathing 0.8 <-> 0.3 (1.02 s a cycle), seen from d on
//   HideHint / HideRoundHint     stop and park the hand / the marker

#include <vector>

#include "engine/core/Layer.hpp"
#include "engine/core/Math.hpp"
#include "engine/render/Sprite.hpp"

// OneWayHintAnimation's `times` for a hint that slides until it is replaced or hidden.
constexpr int kRepeatUntilReplaced = 2147483647;

class HintAnimation : public lumi::Layer {
public:
    static lumi::Ref<HintAnimation> create();
    bool init() override;

    void BlinkHint(lumi::Vec2 point);
    void BlinkHint(lumi::Vec2 point, float delay);
    void OneWayHintAnimation(float delay, float fromX, float fromY, float toX, float toY, int times,
                             int strokeSeconds);
    void HideHint();
    void RoundHint(lumi::Vec2 point, float delay);
    void HideRoundHint();

    // The touch is only noted, never consumed.
    void onTouchesBegan(const std::vector<lumi::Touch>& touches) override;
    void onTouchesMoved(const std::vector<lumi::Touch>& touches) override;
    void onTouchesEnded(const std::vector<lumi::Touch>& touches) override;

    const char* typeName() const override { return "HintAnimation"; }

    lumi::Sprite* hand = nullptr;         // "Indication_Hand.png"
    lumi::Sprite* roundMarker = nullptr;  // "round-indication.png", tinted red unless the scene re-tints it
    int handAngle = 0;                    // degrees given to both sprites when a hint starts

private:
    void noteTouch(const std::vector<lumi::Touch>& touches);
    void startBlinkCycle();

    lumi::Vec2 m_touchLocation;
};
