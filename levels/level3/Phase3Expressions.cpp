// Level 3: Zorodo's life while the player works. She breathes and blinks, pulls a face on her own now and
// then (touches wait meanwhile), grimaces at each injection, smiles at the end of a round, and shows the
// treated face after the blue round. Every channel works from the parts' homes; NormalExpression brings
// them back (all but the face's scale, which keeps what the last expression gave it).

#include <cstdio>
#include <vector>

#include "engine/core/CompositeActions.hpp"
#include "engine/core/EaseActions.hpp"
#include "engine/core/IntervalActions.hpp"
#include "engine/core/Random.hpp"
#include "levels/level3/Phase3.hpp"
#include "levels/level3/Phase3Layout.hpp"

using lumi::DelayTime;
using lumi::JumpTo;
using lumi::MoveTo;
using lumi::RotateTo;
using lumi::ScaleTo;
using lumi::Sequence;
using lumi::Vec2;

namespace {

// A frame animation over numbered pictures: "pattern" with the character number 1 and each frame number.
lumi::Ref<lumi::Animate> numberedFrames(const char* pattern, const std::vector<int>& frames, float perFrame,
                                        unsigned loops = 1) {
    // The frame callback runs long after this function has returned, so it captures its own copies
    // of the pattern and the list. Callers pass temporary lists such as {14}; a reference to one
    // would dangle by the first frame.
    std::string format = pattern;
    return lumi::Animate::create(
        static_cast<unsigned>(frames.size()), perFrame,
        [format, frames](lumi::Node* target, unsigned index) {
            // The longest name built here, "char1_eye_ani_L_10.png", has 22 characters, so 48
            // leaves ample room. snprintf would cut a longer name short rather than overrun the
            // buffer.
            char file[48];
            std::snprintf(file, sizeof file, format.c_str(), 1, frames[index]);
            // The cast is unchecked: the animation may only run on a sprite, as the lids and lips
            // are.
            static_cast<lumi::Sprite*>(target)->setTexture(file);
        },
        loops);
}

lumi::Ref<lumi::ActionInterval> easedMove(float seconds, Vec2 to) {
    return lumi::EaseBackInOut::create(MoveTo::create(seconds, to));
}

// Leaves the node's running actions alone, unlike the helpers below. The eyeballs get this one in
// the side glances because they have been stopped a few lines earlier.
void moveTo(lumi::Node* node, float seconds, Vec2 to) { node->runAction(MoveTo::create(seconds, to)); }

// The stop ends everything on the node, including frame animations and scaling, not just an older
// move. Whatever else the node should do must therefore be started after this call.
void stopAndMoveTo(lumi::Node* node, float seconds, Vec2 to) {
    node->stopAllActions();
    moveTo(node, seconds, to);
}

void stopAndEaseTo(lumi::Node* node, float seconds, Vec2 to) {
    node->stopAllActions();
    node->runAction(easedMove(seconds, to));
}

void stopAndScaleTo(lumi::Node* node, float seconds, float sx, float sy) {
    node->stopAllActions();
    node->runAction(ScaleTo::create(seconds, sx, sy));
}

}  // namespace

// --- channels shared by the expressions ---

void Phase3::startBlinking() {
    // The list runs up to picture 10 and back to 5, so each pass ends on the picture it began
    // with. Eleven frames of 0.01 s plus the 3 s wait make a cycle of about 3.11 s. Both lids
    // start together with equal timings, which keeps them in step.
    static const std::vector<int> kBlink = {5, 6, 7, 8, 9, 10, 9, 8, 7, 6, 5};
    // This adds an endless loop without stopping an older one, so the lids must be free of earlier
    // loops. NormalExpression clears them 0.8 s before fun_eyeResume gets here.
    eyeLidL->runAction(lumi::RepeatForever::create(
        Sequence::create(numberedFrames("char%d_eye_ani_L_%d.png", kBlink, 0.01f), DelayTime::create(3.0f))));
    eyeLidR->runAction(lumi::RepeatForever::create(
        Sequence::create(numberedFrames("char%d_eye_ani_R_%d.png", kBlink, 0.01f), DelayTime::create(3.0f))));
}

// Nothing is stopped here: callers stop both lids first, or the endless blink would go on swapping
// pictures on the same sprites.
void Phase3::showLidFrames(const std::vector<int>& frames, float perFrame, unsigned loops) {
    eyeLidL->runAction(numberedFrames("char%d_eye_ani_L_%d.png", frames, perFrame, loops));
    eyeLidR->runAction(numberedFrames("char%d_eye_ani_R_%d.png", frames, perFrame, loops));
}

// A list of one frame, such as {5}, sets a still picture that stays until another lips animation
// replaces it.
void Phase3::showLipsFrames(const std::vector<int>& frames, float perFrame) {
    lips->runAction(numberedFrames("char%d_lips_%d.png", frames, perFrame));
}

// The picture changes at once, without an action, so a brow can swap its look while a jump is
// moving it.
void Phase3::showBrows(int variant) {
    char file[40];
    std::snprintf(file, sizeof file, "char%d_eyebrow_L_%d.png", 1, variant);
    browL->setTexture(file);
    std::snprintf(file, sizeof file, "char%d_eyebrow_R_%d.png", 1, variant);
    browR->setTexture(file);
}

// The head and face drop or rise a little while they rock one way and back.
void Phase3::swayHead(float dy, float firstAngle) {
    for (lumi::Layer* container : {headLayer, faceLayer}) {
        const Vec2 home = container == headLayer ? headLayerHome : faceLayerHome;
        // The move takes 0.5 s and the rocking 1 s. With dy -5 and firstAngle 3, the containers
        // sink 5 while turning to 3 degrees, then swing to -3 and stay there, off their homes,
        // until NormalExpression straightens them.
        container->runAction(lumi::Spawn::create(
            MoveTo::create(0.5f, home + Vec2(0, dy)),
            Sequence::create(RotateTo::create(0.5f, firstAngle), RotateTo::create(0.5f, -firstAngle))));
    }
}

// Two hops of height 2 with no travel, 1 s in all, to match the length of the rocking in swayHead.
// The body ends where it started.
void Phase3::hopBody() {
    bodyLayer->runAction(
        Sequence::create(lumi::JumpBy::create(0.5f, {0, 0}, 2, 1), lumi::JumpBy::create(0.5f, {0, 0}, 2, 1)));
}

// --- the idle expressions ---

void Phase3::RandomExpression() {
    // Breathing moves the same three containers as the expressions, so its timer has to stop
    // first. fun_eyeResume starts it again 0.8 s after NormalExpression, about 2.8 s from now.
    unschedule(&Phase3::Character_Breathing);
    // Touches come back with NormalExpression, 2 s from now.
    TouchOff();
    for (lumi::Node* node : {static_cast<lumi::Node*>(eyeWhiteL), static_cast<lumi::Node*>(eyeWhiteR),
                             static_cast<lumi::Node*>(bodyLayer), static_cast<lumi::Node*>(headLayer),
                             static_cast<lumi::Node*>(faceLayer)})
        node->stopAllActions();
    // Stopping a breath halfway leaves a container off its place. BlinkingEyeExpression never
    // moves the containers, so they have to be put home here.
    bodyLayer->setPosition(bodyLayerHome);
    headLayer->setPosition(headLayerHome);
    faceLayer->setPosition(faceLayerHome);

    // A remainder of 0 falls to the default case, so each of the three faces has its own
    // remainder.
    switch (lumi::random32() % 3) {
        case 1:
            LeftEyeExpression();
            break;
        case 2:
            BlinkingEyeExpression();
            break;
        default:
            RightEyeExpression();
            break;
    }
}

// The face of a glance to negative x, held until the timer at the end calls NormalExpression. The
// head's rocking is over after 1 s, so the pose rests for the second half.
void Phase3::LeftEyeExpression() {
    stopAndScaleTo(faceSprite, 0.2f, 1, 1.05f);
    swayHead(-5, 3);
    hopBody();
    stopAndMoveTo(hair, 0.2f, hairHome);
    stopAndMoveTo(earL, 0.2f, earLHome + Vec2(0, 2));
    stopAndMoveTo(earR, 0.25f, earRHome + Vec2(0, 2));
    stopAndScaleTo(eyeWhiteL, 0.1f, 1, 1);
    stopAndScaleTo(eyeWhiteR, 0.1f, 1, 1);
    // Stopping the lids ends the endless blink; otherwise its next pass would replace the still
    // picture set below.
    eyeLidL->stopAllActions();
    eyeLidL->setPosition(eyeLidLHome);
    eyeLidR->stopAllActions();
    eyeLidR->setPosition(eyeLidRHome);
    lips->stopAllActions();
    lips->setScale(1);
    lips->setPosition(lipsHome + Vec2(0, -2));
    showLipsFrames({5}, 0.1f);
    showLidFrames({1}, 0.05f);
    eyeballL->stopAllActions();
    eyeballL->setScale(1);
    eyeballR->stopAllActions();
    eyeballR->setScale(1);
    showBrows(6);
    // Two small jumps of height 2 that land on the brow's home.
    browL->runAction(JumpTo::create(0.3f, browLHome, 2, 2));
    browR->runAction(JumpTo::create(0.3f, browRHome, 2, 2));
    // Both eyeballs shift by the same offset so that they look the same way. The moves come after
    // the stops above, which would otherwise cancel them.
    moveTo(eyeballL, 0.1f, eyeballLHome + Vec2(-5, 3));
    moveTo(eyeballR, 0.1f, eyeballRHome + Vec2(-5, 3));
    // This timer also gives the touches back: RandomExpression turned them off, and TouchOn is
    // called in NormalExpression.
    scheduleOnce(&Phase3::NormalExpression, 2.0f);
}

// The counterpart of LeftEyeExpression, with the glance to positive x and the rocking begun the
// other way. Here the eyeballs also shrink to 0.9 and the brows land 5 below home;
// NormalExpression undoes both.
void Phase3::RightEyeExpression() {
    stopAndScaleTo(faceSprite, 0.25f, 1, 1.05f);
    swayHead(5, -3);
    hopBody();
    stopAndMoveTo(hair, 0.2f, hairHome + Vec2(0, 2));
    stopAndMoveTo(earL, 0.2f, earLHome + Vec2(0, 2));
    stopAndMoveTo(earR, 0.2f, earRHome + Vec2(0, 2));
    stopAndScaleTo(eyeWhiteL, 0.1f, 1, 1);
    stopAndScaleTo(eyeWhiteR, 0.1f, 1, 1);
    eyeLidL->stopAllActions();
    eyeLidL->setPosition(eyeLidLHome);
    eyeLidR->stopAllActions();
    eyeLidR->setPosition(eyeLidRHome);
    showLidFrames({1}, 0.05f);
    lips->stopAllActions();
    lips->setScale(1);
    lips->setPosition(lipsHome + Vec2(0, -2));
    showLipsFrames({5}, 0.1f);
    eyeballL->stopAllActions();
    eyeballL->setScale(0.9f);
    eyeballR->stopAllActions();
    eyeballR->setScale(0.9f);
    moveTo(eyeballL, 0.1f, eyeballLHome + Vec2(5, 4));
    moveTo(eyeballR, 0.1f, eyeballRHome + Vec2(5, 3));
    showBrows(6);
    browL->runAction(JumpTo::create(0.3f, browLHome + Vec2(0, -5), 2, 2));
    browR->runAction(JumpTo::create(0.3f, browRHome + Vec2(0, -5), 2, 2));
    scheduleOnce(&Phase3::NormalExpression, 2.0f);
}

// Only parts of the face move here, while body and containers rest at the homes RandomExpression
// gave them. The lids' 11 frames of 0.03 s, played twice, take 0.66 s, well inside the 2 s before
// NormalExpression.
void Phase3::BlinkingEyeExpression() {
    stopAndScaleTo(faceSprite, 0.1f, 1, 0.995f);
    stopAndMoveTo(hair, 0.1f, hairHome + Vec2(0, -5));
    stopAndEaseTo(earL, 0.2f, earLHome);
    stopAndEaseTo(earR, 0.2f, earRHome);
    stopAndMoveTo(noseSprite, 0.1f, noseSpriteHome);
    stopAndScaleTo(eyeWhiteL, 0.1f, 1, 1);
    eyeWhiteL->setPosition(eyeWhiteLHome);
    stopAndScaleTo(eyeWhiteR, 0.1f, 1, 1);
    eyeWhiteR->setPosition(eyeWhiteRHome);
    eyeLidL->stopAllActions();
    eyeLidL->setPosition(eyeLidLHome);
    eyeLidR->stopAllActions();
    eyeLidR->setPosition(eyeLidRHome);
    // Two slow blinks.
    showLidFrames({6, 7, 8, 9, 10, 10, 9, 8, 7, 6, 5}, 0.03f, 2);
    lips->stopAllActions();
    lips->setFlippedX(false);
    lips->setScale(1);
    lips->setPosition(lipsHome);
    showLipsFrames({14}, 0.1f);
    eyeballL->stopAllActions();
    eyeballL->setScale(1);
    eyeballL->setPosition(eyeballLHome);
    eyeballR->stopAllActions();
    eyeballR->setScale(1);
    eyeballR->setPosition(eyeballRHome);
    showBrows(5);
    browL->runAction(JumpTo::create(0.1f, browLHome, 10, 1));
    browR->runAction(JumpTo::create(0.1f, browRHome, 10, 1));
    scheduleOnce(&Phase3::NormalExpression, 2.0f);
}

// --- the reactions to the play ---

void Phase3::HappyExpression() {
    // Plays at the end of a round, in the same call of inject that has just run WeiredExpression,
    // so its targets replace that grimace. It sets no timer of its own: endBlueRound and endLevel
    // schedule the return to normal.
    faceSprite->runAction(ScaleTo::create(0.1f, 1, 1.05f));
    hair->runAction(easedMove(0.1f, hairHome + Vec2(0, 5)));
    earL->runAction(easedMove(0.2f, earLHome + Vec2(0, 5)));
    earR->runAction(easedMove(0.2f, earRHome + Vec2(0, 5)));
    moveTo(noseSprite, 0.1f, noseSpriteHome + Vec2(0, 3));
    stopAndScaleTo(eyeWhiteL, 0.1f, 1, 1);
    // Whites, lids and eyeballs all rise by the same 5, so the eye keeps its shape as it lifts.
    eyeWhiteL->setPosition(eyeWhiteLHome + Vec2(0, 5));
    stopAndScaleTo(eyeWhiteR, 0.1f, 1, 1);
    eyeWhiteR->setPosition(eyeWhiteRHome + Vec2(0, 5));
    eyeLidL->stopAllActions();
    eyeLidL->setPosition(eyeLidLHome + Vec2(0, 5));
    eyeLidR->stopAllActions();
    eyeLidR->setPosition(eyeLidRHome + Vec2(0, 5));
    showLidFrames({5, 4, 3, 2, 1}, 0.01f);
    lips->setScale(0.9f);
    showLipsFrames({15, 16, 17}, 0.05f);
    // WeiredExpression has just stopped the eyeballs and placed them directly, so no move is left
    // to pull them away from the position set here.
    eyeballL->setScale(1);
    eyeballL->setPosition(eyeballLHome + Vec2(0, 5));
    eyeballR->setScale(1);
    eyeballR->setPosition(eyeballRHome + Vec2(0, 5));
    showBrows(5);
    browL->runAction(JumpTo::create(0.05f, browLHome + Vec2(0, 5), 5, 1));
    browR->runAction(JumpTo::create(0.05f, browRHome + Vec2(0, 15), 5, 1));
}

// The grimace holds until someone calls NormalExpression; inject schedules that 2 s later.
// Containers and body are left alone, so only the features change.
void Phase3::WeiredExpression() {
    stopAndScaleTo(faceSprite, 0.1f, 1, 0.995f);
    stopAndMoveTo(hair, 0.1f, hairHome + Vec2(0, -10));
    stopAndEaseTo(earL, 0.2f, earLHome + Vec2(0, -7));
    stopAndEaseTo(earR, 0.2f, earRHome + Vec2(0, -7));
    stopAndMoveTo(noseSprite, 0.1f, noseSpriteHome + Vec2(0, -4));
    stopAndScaleTo(eyeWhiteL, 0.1f, 1, 1);
    eyeWhiteL->setPosition(eyeWhiteLHome);
    stopAndScaleTo(eyeWhiteR, 0.1f, 1, 1);
    eyeWhiteR->setPosition(eyeWhiteRHome);
    eyeLidL->stopAllActions();
    eyeLidL->setPosition(eyeLidLHome);
    eyeLidR->stopAllActions();
    eyeLidR->setPosition(eyeLidRHome);
    showLidFrames({15}, 0.01f);
    lips->stopAllActions();
    lips->setFlippedX(false);
    lips->setScale(1);
    lips->setPosition(lipsHome);
    showLipsFrames({11, 12, 13}, 0.1f);
    eyeballL->stopAllActions();
    eyeballL->setScale(1);
    eyeballL->setPosition(eyeballLHome + Vec2(0, -10));
    eyeballR->stopAllActions();
    eyeballR->setScale(1);
    eyeballR->setPosition(eyeballRHome + Vec2(0, -10));
    showBrows(3);
    // The x offsets draw the brows together: with the layout's homes, 450.07 and 610.90 become
    // 455.07 and 605.90, so the gap shrinks by 10.
    browL->runAction(JumpTo::create(0.1f, browLHome + Vec2(5, -10), 10, 1));
    browR->runAction(JumpTo::create(0.1f, browRHome + Vec2(-5, -10), 10, 1));
}

// Brings the face back from any of the expressions, so a new expression that moves another part or
// property needs its reset added here.
void Phase3::NormalExpression() {
    // Removing a waiting timer first makes the 0.8 s count from this call, so blinking starts only
    // after the lid frames below have finished.
    unschedule(&Phase3::fun_eyeResume);
    scheduleOnce(&Phase3::fun_eyeResume, 0.8f);
    TouchOn();
    for (lumi::Layer* container : {headLayer, faceLayer}) {
        // The rocking must be stopped before the angle is cleared, or a running RotateTo would
        // turn the container again on the next frame.
        container->stopAllActions();
        container->setRotation(0);
    }
    lips->stopAllActions();
    lips->setFlippedX(false);
    lips->setScale(1);
    lips->setPosition(lipsHome);
    // Lips picture 14 and brow picture 5 are the ones the parts are created with in kParts, so
    // this is the resting look.
    showLipsFrames({14}, 0.1f);
    stopAndEaseTo(hair, 0.1f, hairHome);
    stopAndEaseTo(headLayer, 0.1f, headLayerHome);
    stopAndEaseTo(faceLayer, 0.1f, faceLayerHome);
    stopAndEaseTo(bodyLayer, 0.1f, bodyLayerHome);
    stopAndEaseTo(earR, 0.1f, earRHome);
    stopAndEaseTo(earL, 0.1f, earLHome);
    stopAndMoveTo(noseSprite, 0.1f, noseSpriteHome);
    stopAndScaleTo(eyeWhiteL, 0.1f, 1, 1);
    eyeWhiteL->setPosition(eyeWhiteLHome);
    stopAndScaleTo(eyeWhiteR, 0.1f, 1, 1);
    eyeWhiteR->setPosition(eyeWhiteRHome);
    eyeLidL->stopAllActions();
    eyeLidL->setPosition(eyeLidLHome);
    eyeLidR->stopAllActions();
    eyeLidR->setPosition(eyeLidRHome);
    // Ends on picture 5 after 0.04 s. The blink also begins with 5, so the lids don't jump when it
    // takes over.
    showLidFrames({2, 3, 4, 5}, 0.01f);
    eyeballL->stopAllActions();
    eyeballL->setScale(1);
    eyeballL->setPosition(eyeballLHome);
    eyeballR->stopAllActions();
    eyeballR->setScale(1);
    eyeballR->setPosition(eyeballRHome);
    // The brows need no stop: their jumps last at most 0.3 s, and the expressions' return comes 2
    // s after they start.
    browL->setPosition(browLHome);
    browR->setPosition(browRHome);
    showBrows(5);
}

// --- the idle life ---

void Phase3::fun_eyeResume() {
    startBlinking();
    // fun_faceRotateStop may have left breathing on a 3 s timer. Removing it first lets the new 1
    // s interval take effect, counted from now.
    unschedule(&Phase3::Character_Breathing);
    schedule(&Phase3::Character_Breathing, 1.0f);
}

// One breath is 1 s up and 1 s down. Breaths overlap on the 1 s timer of fun_eyeResume, while the
// 3 s timer of fun_faceRotateStop leaves a 1 s rest between them.
void Phase3::Character_Breathing() {
    // The running moves are left alone: each rise starts while the last fall still runs.
    for (lumi::Layer* container : {bodyLayer, headLayer, faceLayer})
        container->runAction(Sequence::create(MoveTo::create(1.0f, {0, 3}), MoveTo::create(1.0f, {0, 0})));
}

// endBlueRound schedules this for 3.2 s, after the clock has gone at 2.9 s and as the red needle
// appears. The expressions change only lid, lips and brow pictures, so the treated face and body
// stay on.
void Phase3::faceChange() {
    faceSprite->setTexture("char1_face_2.png");
    body->setTexture("char1_body_2.png");
    earR->setPosition(phase3::kTreatedEarR);
    // The home has to change along with the position, because the expressions and the
    // finger-following all place the ear from earRHome and would carry it back to the old spot.
    earRHome = phase3::kTreatedEarR;
}
