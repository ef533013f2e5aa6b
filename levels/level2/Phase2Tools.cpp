// Level 2: the operation. Touch handlers, the five tool steps with their drops, pulls, taps, reactions,
// voices and hints, and the end of the level.

#include <optional>

#include "app/SceneHelpers.hpp"
#include "engine/audio/AudioEngine.hpp"
#include "engine/core/CompositeActions.hpp"
#include "engine/core/InstantActions.hpp"
#include "engine/core/IntervalActions.hpp"
#include "kit/HintAnimation.hpp"
#include "kit/ImageChange.hpp"
#include "kit/PanelTool.hpp"
#include "kit/Parking.hpp"
#include "kit/ParticleSetup.hpp"
#include "kit/ZorderChange.hpp"
#include "levels/level2/Phase2.hpp"
#include "levels/level2/Phase2Layout.hpp"
#include "scenes/SettingPanel.hpp"

using lumi::DelayTime;
using lumi::MoveBy;
using lumi::MoveTo;
using lumi::Place;
using lumi::RotateBy;
using lumi::Sequence;
using lumi::Spawn;
using lumi::Vec2;
using namespace phase2;
using ToolState = Phase2::ToolState;

namespace {

void play(const char* file) { lumi::AudioEngine::getInstance()->playEffect(file, false); }

// Relies on the enumerators being numbered in the order of the steps. tongsPull uses it to go from
// Placed to Pull1, and from Pull3 to the state after it, which onTouchesMoved no longer accepts as
// a pull.
ToolState nextState(ToolState state) { return static_cast<ToolState>(static_cast<int>(state) + 1); }

}  // namespace

// --- touch handlers ---

void Phase2::updateTouchPoint(const std::vector<lumi::Touch>& touches) {
    touchPoint = SceneLayer::touchPoint(touches);
}

// Tests the tools in a fixed order and returns at the first match, so one touch starts at most one
// action. Which tool can match depends on its icon being ready and on toolState, and that is how
// the steps stay in sequence.
void Phase2::onTouchesBegan(const std::vector<lumi::Touch>& touches) {
    if (touches.empty()) return;
    updateTouchPoint(touches);
    // onTouchesMoved leaves this point alone, so pullCounts measures the travel since the finger
    // went down and not since the previous move.
    touchStart = touchPoint;

    if (canPickUp(kHand)) return pickUpTool(kHand);
    if (canPickUp(kRetractors)) return pickUpTool(kRetractors);
    // The needle's state stays at Pull1 after this, so the condition alone would hold again on the
    // next touch. It stops matching because takeOutRetractors parks the retractors away from the
    // finger.
    if (toolState[kNeedle] == ToolState::Pull1 && contains(useTools[kRetractors], touchPoint))
        return takeOutRetractors();
    if (canPickUp(kTongs)) return pickUpTool(kTongs);
    if (canPickUp(kNeedle)) return pickUpTool(kNeedle);
    // The needle is worked by a tap, not a pull. tapNeedle moves the state on to Pull1, so a
    // second tap doesn't match.
    if (contains(useTools[kNeedle], touchPoint) && toolState[kNeedle] == ToolState::Placed) return tapNeedle();
    if (canPickUp(kScalpel)) return pickUpTool(kScalpel);
}

// A tool in hand follows the finger; a tool already on the face is pulled instead. Each branch
// returns, so one move drives one tool, and a tool that has finished its pulls matches nothing and
// lets the later ones be tried.
void Phase2::onTouchesMoved(const std::vector<lumi::Touch>& touches) {
    if (touches.empty()) return;
    updateTouchPoint(touches);

    auto onTool = [this](int tool) { return contains(useTools[tool], touchPoint); };
    // Placed or pulled once: the next pull counts.
    auto awaitsPull = [](ToolState state) { return state == ToolState::Placed || state == ToolState::Pull1; };
    // Copies are enough here: the handlers change toolState, but each call to one ends this
    // method, so no stale copy is read afterwards.
    const ToolState hand = toolState[kHand], retractors = toolState[kRetractors], tongs = toolState[kTongs];
    const ToolState scalpel = toolState[kScalpel];

    if (hand == ToolState::InHand) return dragTool(kHand);
    // Over the top of the nose, or on the way the hand's hint slides (down over the glove, below that area):
    // a pull made as the hint shows it counts too.
    if (awaitsPull(hand) && (kHandPullArea.containsPoint(touchPoint) || hint->onSlide(touchPoint)) &&
        readyForPull(kHand))
        return handPull();
    if (retractors == ToolState::InHand) return dragTool(kRetractors);
    if (onTool(kRetractors) && readyForPull(kRetractors) && awaitsPull(retractors)) return retractorsPull();
    if (tongs == ToolState::InHand) return dragTool(kTongs);
    // The tongs take four pushes, one each from Placed, Pull1, Pull2 and Pull3, while the hand,
    // the retractors and the scalpel take two. That is why awaitsPull isn't used here.
    if (onTool(kTongs) && readyForPull(kTongs) && tongs >= ToolState::Placed && tongs <= ToolState::Pull3)
        return tongsPull();
    if (toolState[kNeedle] == ToolState::InHand) return dragTool(kNeedle);
    if (scalpel == ToolState::InHand) return dragTool(kScalpel);
    // The area is tested against the current touch point, not the start of the touch. A finger
    // that went down elsewhere can still pull once it has moved over the scalpel or into the area.
    if ((onTool(kScalpel) || kScalpelPullArea.containsPoint(touchPoint)) && readyForPull(kScalpel) &&
        awaitsPull(scalpel))
        return scalpelPull();
}

void Phase2::onTouchesEnded(const std::vector<lumi::Touch>& touches) {
    if (touches.empty()) return;
    updateTouchPoint(touches);
    Park(probeDot);

    // A tool let go off its target goes back to the panel.
    int tool = 0;
    // Zero stands for "no tool in hand" below, so the tool numbers themselves must not include 0.
    for (int n : {kHand, kRetractors, kTongs, kNeedle, kScalpel}) {
        if (toolState[n] == ToolState::InHand) {
            tool = n;
            break;
        }
    }
    // Tools that are placed or partly pulled are not InHand, so lifting the finger between two
    // pulls ends here and leaves them on the face.
    if (tool == 0) return;
    roundHint->HideRoundHint();
    // Back to InPanel, so that canPickUp can accept the same tool again on the next touch.
    toolState[tool] = ToolState::InPanel;
    returnTool(gripOf(tool), toolHome);
    Show_setting();
    Gate(0.15f);
}

// --- picking up, dragging, dropping ---

ToolGrip Phase2::gripOf(int tool) const {
    // The grip is put together afresh on each call from the layout table and the current sprites.
    // A tool that doesn't use the probe dot gets a null probe.
    const GripLayout& layout = kGrips[tool];
    ToolGrip grip;
    grip.icon = panelIcons[tool];
    grip.tool = useTools[tool];
    grip.toolOffset = layout.toolOffset;
    grip.probe = layout.usesProbe ? probeDot : nullptr;
    grip.probeOffset = layout.probeOffset;
    // Hidden sprites keep their boxes: the nostril and the incision are targets before they show.
    grip.target = layout.aimsAtIncision ? incision : openNostril;
    return grip;
}

// The state is tested besides the icon because an icon can still be ready while its tool is on the
// face; without that test the tool could be picked up twice.
bool Phase2::canPickUp(int tool) const {
    return contains(panelIcons[tool], touchPoint) && isReady(panelIcons[tool]) &&
           toolState[tool] == ToolState::InPanel;
}

void Phase2::pickUpTool(int tool) {
    TapSound();
    hint->HideHint();
    Round(kGrips[tool].roundTarget, kGrips[tool].roundDelay);
    // One toolHome serves all the tools and each pick-up overwrites it. It is saved before the
    // free pickUpTool runs, and read later by onTouchesEnded, scalpelPull and tapNeedle, which
    // need the place of the tool picked up last. The call below needs its leading :: because the
    // bare name would find this member.
    toolHome = panelIcons[tool]->getPosition();
    ::pickUpTool(gripOf(tool), touchPoint);
    Hide_setting();
    toolState[tool] = ToolState::InHand;
}

// Runs on each move while the tool is InHand. When followFinger returns true, dropTool sets the
// state to Placed in the same call, so the next moves go to the pull handlers.
void Phase2::dragTool(int tool) {
    if (followFinger(gripOf(tool), touchPoint)) dropTool(tool);
}

// Ends the drag and prepares the next gesture: the tool glides to its working place while a hint
// shows the pull or tap to make. The glide is an action on the tool, so readyForPull refuses pulls
// until it has finished.
void Phase2::dropTool(int tool) {
    roundHint->HideRoundHint();
    Show_setting();
    Park(probeDot);
    toolState[tool] = ToolState::Placed;
    lumi::Sprite* used = useTools[tool];

    switch (tool) {
        case kHand:
            PutSound();
            // From here on the arrow points down.
            directionArrow->setFlippedY(true);
            moveArrowLater({516.863831f, 677.451538f});
            OneWay({520.917053f, 587.551636f}, {520.917053f, 387.551636f});
            used->runAction(MoveTo::create(0.3f, {473, 518}));
            Gate(0.4f);
            break;
        case kRetractors:
            PutSound();
            OneWay({560.85498f, 500.675751f}, {560.85498f, 600});
            moveArrowLater({563.88092f, 575.554138f});
            used->runAction(MoveTo::create(0.4f, {559, 713}));
            Gate(0.4f);
            Face("ph2_character_Sad.png", 0.3f);
            break;
        case kTongs:
            PutSound();
            OneWay({641.76062f, 390}, {541.76062f, 520});
            moveArrowLater({551.883484f, 556.585205f});
            // Under the nose front and the prosthesis once in place.
            used->runAction(Sequence::create(MoveTo::create(0.25f, {609, 495}), ZorderChange::create(4)));
            Gate(0.4f);
            break;
        case kNeedle:
            Face(kCryFace, 0);
            play("stitches.mp3");
            // Raised for the needle step; takeOutRetractors sets the order to 19 when that step is
            // over.
            roundHint->setLocalZOrder(50);
            Round({569.8797f, 564.610535f}, 0.6f);
            // Five steps of 0.2 s make 1.0 s, the time passed to Gate below. The turns of -30 and
            // +30 cancel out, so the needle ends at the angle it started with.
            used->runAction(Sequence::create(MoveTo::create(0.2f, {579, 483}), RotateBy::create(0.2f, -30),
                                             DelayTime::create(0.2f), RotateBy::create(0.2f, 30),
                                             MoveTo::create(0.2f, {593, 505})));
            // The first three stitches appear while the needle is still moving; the other four, 4
            // to 7, follow in tapNeedle.
            appearLater(stitches[1], 0.3f);
            appearLater(stitches[2], 0.4f);
            appearLater(stitches[3], 0.5f);
            Gate(1.0f);
            break;
        case kScalpel:
            PutSound();
            OneWay({580, 480}, {580, 540});
            moveArrowLater({561, 552});
            used->runAction(MoveTo::create(0.4f, {687, 483}));
            Gate(0.4f);
            break;
        default:
            break;
    }
}

// --- pulls ---

bool Phase2::pullCounts(const PullBand& band) {
    // An empty result means the movement doesn't count, and dragDelta then keeps its old value, so
    // callers read it only after true. Its sign runs against the layer's y axis: positive is a
    // pull down, negative a pull up, whereas MoveBy {40, -80} lowers the hand.
    const std::optional<float> travel = pullTravel(band, touchStart, touchPoint);
    if (!travel) return false;
    dragDelta = {0, *travel};
    return true;
}

// Any running action blocks the pull, so a tool that was given an endless action could never be
// pulled.
bool Phase2::readyForPull(int tool) const { return useTools[tool]->getNumberOfRunningActions() == 0; }

// The first pull tilts and lowers the hand and leads to Pull1. The second takes it away and starts
// the end of the level.
void Phase2::handPull() {
    if (!pullCounts(kPull) || dragDelta.y <= 0) return;  // downwards
    lumi::Sprite* hand = useTools[kHand];
    if (toolState[kHand] == ToolState::Placed) {
        play("Nose Pull Down.mp3");
        hint->HideHint();
        OneWay({520.917053f, 587.551636f}, {520.917053f, 387.551636f});
        Gate(0.3f);
        hand->runAction(Spawn::create(RotateBy::create(0.25f, -12), MoveBy::create(0.25f, {40, -80})));
        toolState[kHand] = ToolState::Pull1;
        return;
    }
    expression->runAction(Sequence::create(DelayTime::create(0.5f),
                                           ImageChange::create("ph2_character_Happy_1.png"),
                                           DelayTime::create(1.5f), ImageChange::create(kNormalFace)));
    play("Nose Pull Down.mp3");
    hint->HideHint();
    Park(directionArrow);
    Gate(0.6f);
    // The hand is parked after 0.25 + 0.1 = 0.35 s, the same delay as for visible_false below, so
    // the finished nose replaces the operated one as the hand disappears.
    hand->runAction(
        Sequence::create(MoveBy::create(0.25f, {0, -50}), DelayTime::create(0.1f), Place::create(kParkingPoint)));
    // Pull2 no longer awaits a pull, so further moves of the same finger can't schedule
    // visible_false a second time.
    toolState[kHand] = ToolState::Pull2;
    scheduleOnce(&Phase2::visible_false, 0.35f);
}

// The first pull opens the nostril. The second widens it and hands over to the scalpel by making
// its icon ready.
void Phase2::retractorsPull() {
    if (!pullCounts(kPull) || dragDelta.y >= 0) return;  // upwards
    lumi::Sprite* retractors = useTools[kRetractors];
    if (toolState[kRetractors] == ToolState::Placed) {
        play("Skin pull With Claw.mp3");
        hint->HideHint();
        OneWay({550.85498f, 520.675751f}, {550.85498f, 620});
        moveArrowLater({553.88092f, 575.554138f});
        Gate(0.6f);
        retractors->runAction(Spawn::create(RotateBy::create(0.2f, -5), MoveTo::create(0.2f, {530, 724})));
        openNostril->setVisible(true);
        toolState[kRetractors] = ToolState::Pull1;
        return;
    }
    // Speak stops all effects that are playing, so it has to come before play; the other way round
    // the pull's own sound would be cut off.
    Speak("NOW USE THE SCALE PILL TO MAKE AN INSISION .mp3", 3, 2);
    play("Skin pull With Claw.mp3");
    hint->HideHint();
    Park(directionArrow);
    BlinkAtIcon(kScalpel);
    Burst(0, kBurstOnNostril, 0.2f);
    Gate(0.6f);
    // The retractors stay in the nostril until the stitches are done.
    retractors->runAction(Spawn::create(RotateBy::create(0.1f, -5), MoveTo::create(0.1f, {493, 745})));
    openNostril->setTexture("ph3_character_nose_open2.png");
    setToolState(panelIcons[kScalpel], PanelToolState::Ready);
    setToolState(panelIcons[kRetractors], PanelToolState::Used);
    Face(kNormalFace, 0.3f);
    toolState[kRetractors] = ToolState::Pull2;
}

// The first pull shows the incision, the second swaps in its longer-lasting picture and makes the
// tongs ready. Until then canPickUp refuses the tongs.
void Phase2::scalpelPull() {
    if (!pullCounts(kScalpelPull) || dragDelta.y >= 0) return;  // upwards
    lumi::Sprite* scalpel = useTools[kScalpel];
    if (toolState[kScalpel] == ToolState::Placed) {
        Face(kCryFace, 0);
        play("Knife.mp3");
        hint->HideHint();
        OneWay({580, 480}, {580, 540});
        Gate(0.6f);
        scalpel->runAction(MoveTo::create(0.25f, {691, 500}));
        incision->setVisible(true);
        toolState[kScalpel] = ToolState::Pull1;
        return;
    }
    Face(kNormalFace, 0.3f);
    Speak("LET'S PUT THE PROSTESIS INTO THE NOSE TRILL WITH THE HELP OF TONGS .mp3", 4, 3);
    play("Knife.mp3");
    hint->HideHint();
    Park(directionArrow);
    BlinkAtIcon(kTongs);
    Burst(0, kBurstOnNostril, 0.2f);
    Gate(0.6f);
    // The scalpel leaves the face after 0.1 s, and its icon returns to the panel after the same
    // delay, so the tool seems to go back there.
    scalpel->runAction(Sequence::create(MoveTo::create(0.1f, {698, 515}), Place::create(kParkingPoint)));
    incision->setTexture("ph3_character_cut_2.png");
    panelIcons[kScalpel]->runAction(Sequence::create(DelayTime::create(0.1f), Place::create(toolHome)));
    setToolState(panelIcons[kScalpel], PanelToolState::Used);
    setToolState(panelIcons[kTongs], PanelToolState::Ready);
    toolState[kScalpel] = ToolState::Pull2;
}

void Phase2::tongsPull() {
    if (!pullCounts(kPull) || dragDelta.y >= 0) return;  // upwards
    const ToolState state = toolState[kTongs];
    // The state picks the row: Placed gives 0, Pull1 gives 1, Pull2 gives 2 and Pull3 gives 3. The
    // table therefore needs four rows in the order of the pushes.
    const TongsPush& push = kTongsPushes[static_cast<int>(state) - static_cast<int>(ToolState::Placed)];
    const bool last = state == ToolState::Pull3;
    if (state == ToolState::Placed) Face("ph2_character_Scary.png", 0);
    if (last) {
        Face(kNormalFace, 0.3f);
        Speak("STITCH THE WOUND WITH STU NEEDLE .mp3", 2, 4);
    }
    play("New Tongs Push in Nose.mp3");
    hint->HideHint();
    if (push.slideHint) OneWay(push.hintFrom, push.hintTo);
    Gate(0.6f);
    prosthesis->runAction(MoveTo::create(0.2f, push.prosthesisTo));
    useTools[kTongs]->runAction(MoveTo::create(0.2f, push.toolTo));
    noseShape->runAction(lumi::FadeTo::create(0.2f, push.shapeOpacity));
    // Both are revealed on the first push; the later pushes only move the prosthesis further and
    // fade the nose shape.
    if (state == ToolState::Placed) {
        prosthesis->setVisible(true);
        noseFront->setVisible(true);
    }
    if (last) {
        Park(directionArrow);
        BlinkAtIcon(kNeedle);
        Burst(0, kBurstOnNostril, 0.2f);
        setToolState(panelIcons[kNeedle], PanelToolState::Ready);
        setToolState(panelIcons[kScalpel], PanelToolState::Used);
        // The tongs stay on the face and their icon never comes back; dim it so that the needle's is the
        // only active icon.
        setToolState(panelIcons[kTongs], PanelToolState::Used);
    }
    toolState[kTongs] = nextState(state);
}

// --- the needle's tap and the retractors' removal ---

void Phase2::tapNeedle() {
    Face(kNormalFace, 0.5f);
    play("stitches.mp3");
    hint->HideHint();
    roundHint->HideRoundHint();
    Round({526.915771f, 616.491455f}, 0.6f);  // on the retractors, to take them out next
    Burst(0, kBurstOnNostril, 0.2f);
    // This state does two jobs: it stops a second tap, and it lets onTouchesBegan accept a touch
    // on the retractors.
    toolState[kNeedle] = ToolState::Pull1;
    useTools[kNeedle]->runAction(Sequence::create(RotateBy::create(0.2f, -30), DelayTime::create(0.2f),
                                                  RotateBy::create(0.2f, 30),
                                                  MoveTo::create(0.2f, kParkingPoint)));
    // The needle's four steps of 0.2 s take 0.8 s, so its icon comes back when the needle has
    // reached the parking point.
    panelIcons[kNeedle]->runAction(Sequence::create(DelayTime::create(0.8f), Place::create(toolHome)));
    appearLater(stitches[4], 0.2f);
    appearLater(stitches[5], 0.25f);
    appearLater(stitches[6], 0.3f);
    appearLater(stitches[7], 0.35f);
    Gate(1.0f);
    setToolState(panelIcons[kNeedle], PanelToolState::Used);
}

void Phase2::takeOutRetractors() {
    Speak("WELLDONE USE YOUR HAND TO FIX THE NOSE.mp3", 3, 5);
    TapSound();
    hint->HideHint();
    roundHint->HideRoundHint();
    roundHint->setLocalZOrder(19);
    BlinkAtIcon(kHand);
    Park(useTools[kRetractors]);
    // toolHome holds the needle's place by now, so the retractors' icon can't use it and gets its
    // position from fixed numbers, less the panel's shift.
    panelIcons[kRetractors]->setPosition(78.0f - panelShiftX, 442);
    setToolState(panelIcons[kRetractors], PanelToolState::Used);
    // The hand is the last tool; its second pull leads to visible_false.
    setToolState(panelIcons[kHand], PanelToolState::Ready);
}

// --- the end of the level ---

void Phase2::visible_false() {
    // Stitches are numbered from 1, so slot 0 is left out and kStitchCount itself is included.
    for (int i = 1; i <= kStitchCount; ++i) stitches[i]->setVisible(false);
    noseFront->setVisible(false);
    openNostril->setVisible(false);
    incision->setVisible(false);
    Park(useTools[kTongs]);
    Park(noseShape);
    Park(prosthesis);
    nose->setTexture("ph3_character_nose2.png");
    Burst(0, {529.996216f, 591.523743f}, 0);
    Burst(1, {512, 384}, 0.8f);
    settingPanel->NextZoominZoomOut();
}

// --- building blocks of the reactions ---

void Phase2::OneWay(Vec2 from, Vec2 to) {
    hint->OneWayHintAnimation(0.3f, from.x, from.y, to.x, to.y, kRepeatUntilReplaced, 1);
}

void Phase2::Blink(Vec2 point) { hint->BlinkHint(point, 0.6f); }

void Phase2::BlinkAtIcon(int tool) { Blink(panelIcons[tool]->getPosition() + Vec2(40, -40)); }

void Phase2::Round(Vec2 point, float delay) { roundHint->RoundHint(point, delay); }

void Phase2::Burst(int kind, Vec2 point, float delay) { particles->ResetParticle(kind == 1, point, delay); }

// The drops and pulls pass a time no shorter than the tool's own movement, such as 0.4 for the
// hand's 0.3 s landing. Keep the two in step when changing either.
void Phase2::Gate(float seconds) { Touch_Method(seconds); }

void Phase2::Face(const std::string& file, float delay) {
    // Earlier actions on the face are not stopped. Of two overlapping calls, the one whose delay
    // runs out last decides the face that stays.
    expression->runAction(Sequence::create(DelayTime::create(delay), ImageChange::create(file)));
}

// Clears the old labels and sounds before starting the new ones, so that two instructions don't
// overlap. Effects meant to be heard with the voice must be started after this call.
void Phase2::Speak(const std::string& voice, int moreLipsing, int group) {
    hide_all_lbl();
    lumi::AudioEngine* audio = lumi::AudioEngine::getInstance();
    audio->stopAllEffects();
    audio->playEffect(voice, false);
    doctorPanel.speak(moreLipsing);
    showLabelGroup(group);
}

void Phase2::moveArrowLater(Vec2 point) {
    directionArrow->runAction(Sequence::create(DelayTime::create(0.3f), Place::create(point)));
}

// The node has to be hidden beforehand, since this only shows it after the delay.
void Phase2::appearLater(lumi::Node* node, float delay) {
    node->runAction(Sequence::create(DelayTime::create(delay), lumi::Show::create()));
}
