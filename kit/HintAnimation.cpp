/*
 * Points at places in a scene with two sprites, a hand and a round marker, each driven by actions
 * it runs itself. Every hint first stops its sprite's actions, then sets the place and angle and
 * starts new ones, so the latest call wins. OneWayHintAnimation also stores the two ends of its
 * path, which the slide tests measure touches against; blinking or hiding the hand does not clear
 * them.
 */
#include "kit/HintAnimation.hpp"

#include <algorithm>

#include "app/GameGlobals.hpp"
#include "engine/core/CompositeActions.hpp"
#include "engine/core/InstantActions.hpp"
#include "engine/core/IntervalActions.hpp"

namespace {

constexpr lumi::Vec2 kOffScreenAtStart{1000000, 1000000};
constexpr lumi::Vec2 kParked{10000, 100000};
constexpr float kSlideShiftX = 50;
// The glove's fingertip in "Indication_Hand.png" (132 x 140): 31 px from the left, 30 px from the top. The
// hand is placed by it, so a hint's point is where the finger points, whichever hint shows it.
constexpr lumi::Vec2 kHandFingertipAnchor{31.0f / 132.0f, 1.0f - 30.0f / 140.0f};
constexpr int kMarkerZOrder = 100000;

float designScaleX() { return My_ScreenSize.width / 1024.0f; }
float designScaleY() { return My_ScreenSize.height / 768.0f; }
// The mean of both axes keeps the pictures undistorted: a 1280 x 768 screen gives 1.25 and 1, so
// 1.125.
float designScale() { return (designScaleX() + designScaleY()) / 2; }

}  // namespace

lumi::Ref<HintAnimation> HintAnimation::create() {
    lumi::Ref<HintAnimation> layer = lumi::makeRef<HintAnimation>();
    if (!layer->init()) return nullptr;
    return layer;
}

bool HintAnimation::init() {
    float s = designScale();

    lumi::Ref<lumi::Sprite> handSprite = lumi::Sprite::create("Indication_Hand.png");
    handSprite->setName("hand");
    handSprite->setAnchorPoint(kHandFingertipAnchor);
    handSprite->setScale(s);
    handSprite->setPosition(kOffScreenAtStart);
    handSprite->setOpacity(0);
    // This is a plain pointer for later use; the layer's child list keeps the sprite alive once
    // the local reference is gone.
    hand = handSprite.get();
    addChild(handSprite);

    lumi::Ref<lumi::Sprite> marker = lumi::Sprite::create("round-indication.png");
    marker->setName("roundMarker");
    marker->setScale(s);
    marker->setPosition(kOffScreenAtStart);
    marker->setColor({255, 0, 0});
    marker->setOpacity(0);
    roundMarker = marker.get();
    addChild(marker);

    setTouchEnabled(true);
    return true;
}

void HintAnimation::startBlinkCycle() {
    // The cycle only changes opacity, so it can run beside the delayed scaling of the other
    // BlinkHint.
    hand->runAction(lumi::RepeatForever::create(
        lumi::Sequence::create(lumi::FadeIn::create(0.5f), lumi::DelayTime::create(0.5f),
                               lumi::FadeOut::create(0.3f), lumi::DelayTime::create(0.2f))));
}

void HintAnimation::BlinkHint(lumi::Vec2 point) {
    hand->stopAllActions();
    hand->setRotation(static_cast<float>(handAngle));
    hand->setVisible(true);
    hand->setPosition(point);
    startBlinkCycle();
}

void HintAnimation::BlinkHint(lumi::Vec2 point, float delay) {
    // Blinking from the start but of size 0 until the delay is over: it appears already in its cycle.
    hand->setScale(0);
    hand->stopAllActions();
    // A ScaleTo of no length makes the hand jump to full size when the delay ends. It must be
    // started after stopAllActions, which would otherwise remove it and leave the hand at size 0.
    hand->runAction(lumi::Sequence::create(lumi::DelayTime::create(delay),
                                           lumi::ScaleTo::create(0, designScaleX(), designScaleY())));
    hand->setRotation(static_cast<float>(handAngle));
    hand->setVisible(true);
    hand->setPosition(point);
    startBlinkCycle();
}

void HintAnimation::OneWayHintAnimation(float delay, float fromX, float fromY, float toX, float toY, int times,
                                        int strokeSeconds) {
    hand->stopAllActions();
    hand->setRotation(static_cast<float>(handAngle));
    // Both ends get the same shift, and the stored path includes it: a slide asked from x 100 to
    // 300 is drawn and tested from 150 to 350.
    lumi::Vec2 from{fromX + kSlideShiftX, fromY};
    lumi::Vec2 to{toX + kSlideShiftX, toY};
    slideFrom = from;
    slideTo = to;
    hand->setPosition(from);
    hand->runAction(lumi::Sequence::create(lumi::DelayTime::create(delay), lumi::Show::create()));
    // The count is taken as unsigned: -1 means (practically) until the hint is replaced.
    auto stroke =
        lumi::Sequence::create(lumi::MoveTo::create(static_cast<float>(strokeSeconds), to), lumi::Hide::create(),
                               lumi::MoveTo::create(0, from), lumi::DelayTime::create(0.2f), lumi::Show::create());
    // The hand may have been left at opacity 0 by HideHint or a blink, so Show alone would not
    // reveal it; the FadeIn of no length does that after the same delay. With strokeSeconds 2 a
    // stroke takes 2.2 s, the rest included, so three take 6.6 s.
    hand->runAction(lumi::Sequence::create(lumi::DelayTime::create(delay), lumi::FadeIn::create(0),
                                           lumi::Repeat::create(stroke, static_cast<unsigned>(times))));
}

bool HintAnimation::onSlide(lumi::Vec2 point, float reach) const {
    const lumi::Vec2 way = slideTo - slideFrom;
    const float length2 = way.x * way.x + way.y * way.y;
    // With both ends equal there is no direction, and the division below would be by zero, so the
    // path counts as a single point.
    if (length2 == 0) return point.distance(slideFrom) <= reach;
    // The nearest point of the way, then the distance to it.
    const lumi::Vec2 off = point - slideFrom;
    // The clamp keeps the nearest point between the ends. For a path from (0, 0) to (200, 0), the
    // point (250, 30) gives 1.25, cut to 1, and so is measured from (200, 0): about 58.
    const float t = std::clamp((off.x * way.x + off.y * way.y) / length2, 0.0f, 1.0f);
    return point.distance(slideFrom + way * t) <= reach;
}

bool HintAnimation::nearSlideStart(lumi::Vec2 point, float reach) const {
    // Equal ends, as before the first slide, mean there is no path to start on, so the answer is
    // false at any reach.
    return slideFrom != slideTo && point.distance(slideFrom) <= reach;
}

// Accepts a drag that begins near the path's start, is now close to the path, and has covered at
// least three quarters of its length in its direction. Only the start and current points are
// tested, not the places between.
bool HintAnimation::followsSlide(lumi::Vec2 start, lumi::Vec2 now, float reach) const {
    const lumi::Vec2 way = slideTo - slideFrom;
    const float length = way.length();
    if (length == 0 || !nearSlideStart(start, reach) || !onSlide(now, reach)) return false;
    const lumi::Vec2 moved = now - start;
    // The movement is projected onto the path, so sideways motion adds nothing and going backwards
    // is negative. On a path from (0, 0) to (200, 0), a drag from (10, 0) to (170, 20) counts 160,
    // enough against the 150 needed.
    const float along = (moved.x * way.x + moved.y * way.y) / length;
    return along >= 0.75f * length;
}

void HintAnimation::HideHint() {
    hand->stopAllActions();
    hand->setPosition(kParked);
    hand->setOpacity(0);
}

void HintAnimation::RoundHint(lumi::Vec2 point, float delay) {
    float s = designScale();
    roundMarker->setScale(0);
    roundMarker->stopAllActions();
    roundMarker->setLocalZOrder(kMarkerZOrder);
    // The short fade undoes the opacity 0 set by init and HideRoundHint; without it the marker
    // would go on breathing unseen.
    roundMarker->runAction(lumi::Sequence::create(lumi::DelayTime::create(delay), lumi::FadeTo::create(0.01f, 255),
                                                  lumi::ScaleTo::create(0, 0.8f * s)));
    roundMarker->setRotation(static_cast<float>(handAngle));
    roundMarker->setVisible(true);
    roundMarker->setPosition(point);
    // Breathes from the start; it is seen only once the fade above has run.
    roundMarker->runAction(lumi::RepeatForever::create(
        lumi::Sequence::create(lumi::ScaleTo::create(0.5f, 0.3f * s), lumi::DelayTime::create(0.01f),
                               lumi::ScaleTo::create(0.5f, 0.8f * s), lumi::DelayTime::create(0.01f))));
}

void HintAnimation::HideRoundHint() {
    roundMarker->stopAllActions();
    roundMarker->setPosition(kParked);
    roundMarker->setOpacity(0);
}

void HintAnimation::noteTouch(const std::vector<lumi::Touch>& touches) {
    // Only the first touch is kept, converted to this layer's space; an empty list leaves the last
    // place as it was.
    if (!touches.empty()) m_touchLocation = convertToNodeSpace(touches.front().getLocation());
}

void HintAnimation::onTouchesBegan(const std::vector<lumi::Touch>& touches) { noteTouch(touches); }
void HintAnimation::onTouchesMoved(const std::vector<lumi::Touch>& touches) { noteTouch(touches); }
void HintAnimation::onTouchesEnded(const std::vector<lumi::Touch>& touches) { noteTouch(touches); }
