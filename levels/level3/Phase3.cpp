// Level 3: building the scene (the spots, the room, the character, the clock, the panel and its needles,
// the syringe, the doctor's panel and the instruction) and the doctor's idling.

#include "levels/level3/Phase3.hpp"

#include <algorithm>
#include <cstring>
#include <string>

#include "app/GameGlobals.hpp"
#include "app/MultiLanguage.hpp"
#include "app/SceneHelpers.hpp"
#include "engine/core/CompositeActions.hpp"
#include "engine/core/EaseActions.hpp"
#include "engine/core/IntervalActions.hpp"
#include "kit/AddAnimation.hpp"
#include "kit/HintAnimation.hpp"
#include "kit/InstructionText.hpp"
#include "kit/PanelTool.hpp"
#include "kit/ParticleSetup.hpp"
#include "kit/SetAnimation.hpp"
#include "kit/SoundAction.hpp"
#include "levels/level3/Phase3Layout.hpp"
#include "scenes/SettingPanel.hpp"

using lumi::DelayTime;
using lumi::Sequence;
using lumi::Vec2;
using namespace phase3;

namespace {

constexpr const char* kOpeningVoice = "FIRSTLY USE THE BLUE NEEDLE TO INJECT .mp3";
constexpr float kOpeningVoiceSeconds = 3.36f;
constexpr const char* kFont = "JandaManateeSolid_0.ttf";
constexpr int kEnglish = 13;
constexpr int kLabelTag = 10;

// Builds the node name from the array's name and the slot, so ("instructionParts", 2) gives
// "instructionParts[2]".
std::string indexedName(const char* member, int i) { return std::string(member) + "[" + std::to_string(i) + "]"; }

lumi::Ref<lumi::Layer> namedContainer(const char* name) {
    lumi::Ref<lumi::Layer> container = lumi::Layer::create();
    container->setName(name);
    container->setPosition(0, 0);
    return container;
}

}  // namespace

// The order of the steps matters: the hint must exist before slideHint, the character's parts
// before they are positioned, and the text panel and doctor before the instruction that is
// attached to the one and fitted around the other. The wide-screen changes come after the nodes
// they adjust.
bool Phase3::init() {
    // This level keeps the level number it was opened with, shows no promotion pop-up change and takes
    // touches at once; the back key works 2 s after the build.
    setUpLevel({.whichLevel = 0,
                .screenName = "QZT_Phase3",
                .touchDelay = 0,
                .backKeyDelay = 2.0f,
                .hidePromotionPopup = false});
    hint = addHint("hint", 300);

    createTargets();

    background = createSprite(this, "p1_bgIpad.png", 512, 384, 0);
    background->setName("background");
    background->setScale(1);

    // The local Ref lasts only until init ends, while the member is a plain pointer. The container
    // stays alive afterwards because it was added to this layer. The background and the three
    // containers share z-order 0, so only the order of adding separates them.
    lumi::Ref<lumi::Layer> bodies = namedContainer("bodyLayer");
    bodyLayer = bodies.get();
    addChild(bodies, 0);
    lumi::Ref<lumi::Layer> faces = namedContainer("faceLayer");
    faceLayer = faces.get();
    addChild(faces, 0);
    lumi::Ref<lumi::Layer> heads = namedContainer("headLayer");
    headLayer = heads.get();
    addChild(heads, 0);
    bodyLayerHome = faceLayerHome = headLayerHome = {0, 0};

    // Creation fills the member pointers that positioning then dereferences, so these two calls
    // can't be swapped.
    Character_Create();
    Character_Position();

    createClock();
    createPanelAndNeedles();
    // The pointer runs from the blue needle towards the face.
    slideHint(1.3f, kBlueHintFrom);

    probeDot = createSprite(this, "dumy.png", kSpotWaiting, -1);
    probeDot->setName("probeDot");

    createSyringe();
    createTextPanel();
    createInstruction();

    // Called once directly so that the doctor's idling is queued during the build, and then left
    // to the scheduler.
    randomeAnimationGirl();
    schedule(&Phase3::randomeAnimationGirl);

    if (isIphone5) applyWideScreenLayout();

    schedule(&Phase3::Character_Breathing, 1.0f);
    schedule(&Phase3::RandomExpression, 8.0f);
    finishLevel();
    return true;
}

void Phase3::createTargets() {
    // Two rounds of four make eight spots, all built in advance: round 0 fills blueTargets and
    // round 1 redTargets, both from slot 1.
    for (int round = 0; round < 2; ++round) {
        for (int i = 1; i <= kSpotCount; ++i) {
            lumi::Sprite* spot = createSprite(this, "round-indication.png", kSpotWaiting, 150);
            spot->setName(indexedName(round == 0 ? "blueTargets" : "redTargets", i));
            // Hidden through opacity, not visibility, while the pulse below already runs. One
            // pulse takes 0.5 + 0.01 + 0.5 + 0.01 = 1.02 s.
            spot->setOpacity(0);
            spot->setTag(0);
            // Pulses all the time; seen only while shown.
            spot->runAction(lumi::RepeatForever::create(
                Sequence::create(lumi::ScaleTo::create(0.5f, 0.3f), DelayTime::create(0.01f),
                                 lumi::ScaleTo::create(0.5f, 0.8f), DelayTime::create(0.01f))));
            (round == 0 ? blueTargets : redTargets)[i] = spot;
        }
    }
}

// Returns a reference to the member pointer itself, so Character_Create can assign through it and
// Character_Position can read it back. Each name in kParts must be listed here, because the
// callers use the result without a check.
lumi::Sprite*& Phase3::partSlot(const char* name) {
    struct Slot {
        const char* name;
        lumi::Sprite* Phase3::*member;
    };
    // The table holds pointers to members, not to sprites, so one constant table serves whichever
    // instance this is.
    static constexpr Slot kSlots[] = {
        {"body", &Phase3::body},           {"earL", &Phase3::earL},
        {"earR", &Phase3::earR},           {"faceSprite", &Phase3::faceSprite},
        {"lips", &Phase3::lips},           {"eyeWhiteL", &Phase3::eyeWhiteL},
        {"eyeWhiteR", &Phase3::eyeWhiteR}, {"eyeballL", &Phase3::eyeballL},
        {"eyeballR", &Phase3::eyeballR},   {"eyeLidL", &Phase3::eyeLidL},
        {"eyeLidR", &Phase3::eyeLidR},     {"noseSprite", &Phase3::noseSprite},
        {"browR", &Phase3::browR},         {"browL", &Phase3::browL},
        {"hair", &Phase3::hair},
    };
    for (const Slot& slot : kSlots)
        if (std::strcmp(slot.name, name) == 0) return this->*slot.member;
    // Static because the function returns a reference, and a reference to an ordinary local would
    // dangle.
    static lumi::Sprite* none = nullptr;
    return none;
}

// Finds the home by comparing the sprite with the current members, so it works only for parts that
// partSlot has already stored. A node that is no part gets a shared spare vector, and writing to
// that moves no part's home.
lumi::Vec2& Phase3::homeOf(const lumi::Node* part) {
    struct Home {
        lumi::Sprite* Phase3::*part;
        lumi::Vec2 Phase3::*home;
    };
    static constexpr Home kHomes[] = {
        {&Phase3::body, &Phase3::bodyHome},           {&Phase3::earL, &Phase3::earLHome},
        {&Phase3::earR, &Phase3::earRHome},           {&Phase3::faceSprite, &Phase3::faceSpriteHome},
        {&Phase3::lips, &Phase3::lipsHome},           {&Phase3::eyeWhiteL, &Phase3::eyeWhiteLHome},
        {&Phase3::eyeWhiteR, &Phase3::eyeWhiteRHome}, {&Phase3::eyeballL, &Phase3::eyeballLHome},
        {&Phase3::eyeballR, &Phase3::eyeballRHome},   {&Phase3::eyeLidL, &Phase3::eyeLidLHome},
        {&Phase3::eyeLidR, &Phase3::eyeLidRHome},     {&Phase3::noseSprite, &Phase3::noseSpriteHome},
        {&Phase3::browR, &Phase3::browRHome},         {&Phase3::browL, &Phase3::browLHome},
        {&Phase3::hair, &Phase3::hairHome},
    };
    for (const Home& h : kHomes)
        if (this->*h.part == part) return this->*h.home;
    static lumi::Vec2 none;
    return none;
}

void Phase3::Character_Create() {
    for (const PartPlace& place : kParts) {
        // A part whose container is neither body nor face goes to the head.
        lumi::Node* parent = place.container == Container::body   ? static_cast<lumi::Node*>(bodyLayer)
                             : place.container == Container::face ? static_cast<lumi::Node*>(faceLayer)
                                                                  : static_cast<lumi::Node*>(headLayer);
        // Far outside the screen until Character_Position gives the part its real place.
        lumi::Sprite* part = createSprite(parent, place.file, 10000, 10000);
        part->setName(place.name);
        partSlot(place.name) = part;
    }
    // Started after the loop, when all the parts, the eyelids among them, have been created.
    startBlinking();
}

// Sets each part's position and its recorded home from the same layout entry, so the two agree. It
// creates nothing, so calling it again puts the parts back at rest; rotation and scale are left as
// they are.
void Phase3::Character_Position() {
    for (const PartPlace& place : kParts) {
        lumi::Sprite* part = partSlot(place.name);
        part->setPosition(place.home);
        homeOf(part) = place.home;
    }
}

void Phase3::createClock() {
    struct ClockPart {
        lumi::Sprite* Phase3::*member;
        const char* name;
        const char* file;
        Vec2 position;
    };
    const ClockPart parts[] = {
        {&Phase3::clockFace, "clockFace", "Phase3_clock.png", kClockFace},
        {&Phase3::clockRim, "clockRim", "Phase3_round.png", kClockRim},
        {&Phase3::hourHand, "hourHand", "Phase3_hours.png", kHourHand},
        {&Phase3::minuteHand, "minuteHand", "Phase3_minut.png", kMinuteHand},
    };
    // The clock is built in full but hidden, so that showing it later needs no new sprites.
    for (const ClockPart& part : parts) {
        lumi::Sprite* sprite = createSprite(this, part.file, part.position, 4);
        sprite->setName(part.name);
        sprite->setVisible(false);
        this->*part.member = sprite;
    }
    // Moves the pivot to the middle of the lower edge, so the hand turns around its end and not
    // its centre. kMinuteHand is therefore the place of that end.
    minuteHand->setAnchorPoint({0.5f, 0});
}

void Phase3::createPanelAndNeedles() {
    toolPanel = createSprite(this, "p1_panel.png", kToolPanel, 10);
    toolPanel->setName("toolPanel");
    blueNeedleIcon = createSprite(this, "Phase3_needle_bluePanal.png", kBlueNeedleIcon, 11);
    blueNeedleIcon->setName("blueNeedleIcon");
    // The round begins with the blue needle; the red one is marked as used so that it can't look
    // active yet.
    setToolState(blueNeedleIcon, PanelToolState::Ready);
    redNeedleIcon = createSprite(this, "Phase3_needle_redPanal.png", kRedNeedleIcon, 11);
    redNeedleIcon->setName("redNeedleIcon");
    setToolState(redNeedleIcon, PanelToolState::Used);

    // Each starts off to the left (110 further in the wide layout) and slides 200 to the right with its
    // sound: the panel first, then the blue needle, then the red one.
    const float away = kPanelSlide + (isIphone5 ? kWidePanelShift : 0);
    struct Entry {
        lumi::Sprite* node;
        float delay;
        const char* sound;
        float soundSeconds;
    };
    // Each slide lasts 0.3 s and the delays are 0.3 s apart, so one node starts as the one before
    // it arrives.
    const Entry entries[] = {
        {toolPanel, 0.3f, "Panel Entry.mp3", 0.42f},
        {blueNeedleIcon, 0.6f, "Tool Entry & Exit.mp3", 0.16f},
        {redNeedleIcon, 0.9f, "Tool Entry & Exit.mp3", 0.16f},
    };
    for (const Entry& entry : entries) {
        // Must come before the action: MoveBy is relative, so the end point depends on where the
        // node stands when the slide starts.
        entry.node->setPositionX(entry.node->getPositionX() - away);
        entry.node->runAction(Sequence::create(
            DelayTime::create(entry.delay),
            lumi::Spawn::create(lumi::EaseBackInOut::create(lumi::MoveBy::create(0.3f, {kPanelSlide, 0})),
                                SoundAction::create(entry.sound, entry.soundSeconds))));
    }
}

void Phase3::createSyringe() {
    needle = createSprite(this, "Phase3_needle_1.png", kNeedleStart, 200);
    needle->setName("needle");
    // The needle turns around this point, a fifth of the way up its middle line, and its position
    // is the place of that point too.
    needle->setAnchorPoint({0.5f, 0.2f});
    needle->setRotation(-130);
    needle->setTag(0);
    needleFront = createSprite(needle, "Phase3_needle_2.png", kNeedleFront, 50);
    needleFront->setName("needleFront");
    // A child of the needle, placed in the needle's own coordinates, so it moves and turns with
    // it. The negative order draws it behind the needle.
    plunger = createSprite(needle, "Phase3_needle_3.png", kPlungerHome, -1);
    plunger->setName("plunger");
    liquid = createSprite(needle, "Phase3_blue.png", kLiquid, 30);
    liquid->setName("liquid");
    // Anchored at the top edge, so a change of vertical scale would leave that edge in place and
    // move the lower one.
    liquid->setAnchorPoint({0.5f, 1});
}

void Phase3::createTextPanel() {
    DoctorPanelLook look;
    look.panelFile = "p1_textpanel.png";
    look.panelAt = kTextPanel;
    look.panelZ = 5;
    look.doctorAt = kDoctor;
    look.doctorZ = 2;
    doctorPanel.build(this, look);
    // Both pointers are fetched after build, which creates the nodes they refer to.
    textPanel = doctorPanel.panel();
    doctor = doctorPanel.doctor();
    // Starts to the right by the length of the slide, so the MoveBy below ends exactly at the
    // layout place. The voice comes next in the sequence and starts after 0.7 s, the delay that
    // the lip movement below uses as well.
    textPanel->setPositionX(textPanel->getPositionX() + kTextPanelSlide);
    textPanel->runAction(Sequence::create(lumi::MoveBy::create(0.7f, {-kTextPanelSlide, 0}),
                                          SoundAction::create(kOpeningVoice, kOpeningVoiceSeconds)));

    doctor->setAnimation(1, "Idle_EB", false);
    doctor->clearTracks();
    doctor->setToSetupPose();
    // The doctor talks while the opening voice plays.
    runAction(Sequence::create(DelayTime::create(0.7f), SetAnimation::create(doctor, "Lipsing", false, 1),
                               AddAnimation::create(doctor, "Lipsing", false, 1)));
}

// English is put together from four labels so that single pieces can be blue; the other languages
// use one label for the whole translated sentence. Only one of the two forms is created, and
// fitInstructionParts tells them apart by which pointer is set.
void Phase3::createInstruction() {
    if (LanguageID == kEnglish) {
        for (int i = 1; i <= kSpotCount; ++i) {
            const InstructionPiece& piece = kInstructionPieces[i];
            const lumi::Color3B colour = piece.blue ? lumi::Color3B{0, 0, 255} : lumi::Color3B{0, 0, 0};
            lumi::Label* label = createLabel(textPanel, piece.text, kFont, piece.position.x, piece.position.y, 38,
                                             colour, kLabelTag);
            label->setName(indexedName("instructionParts", i));
            instructionParts[i] = label;
        }
        fitInstructionParts();
        return;
    }
    instructionLabel = createLabel(textPanel, VukMultiLanguageString("firstly use the blue needle to inject"),
                                   kFont, kInstructionLabel.x, kInstructionLabel.y, 22, {0, 0, 0}, kLabelTag);
    instructionLabel->setName("instructionLabel");
    // A fixed box gives the text a width to wrap in, since translations differ in length.
    instructionLabel->setDimensions({400, 300});
    instructionLabel->setHorizontalAlignment(lumi::TextHAlign::Left);
    fitInstructionParts();
}

void Phase3::fitInstructionParts() {
    const InstructionArea area = instructionAreaIn(textPanel, kTextPanel.y, doctor);
    if (instructionLabel) {
        // Kept clear of the doctor and of the screen's edge.
        fitInstruction(instructionLabel, {}, area);
        return;
    }
    if (!instructionParts[1]) return;
    // Our font is wider than the one the places were drawn with: each line's second word follows its first
    // one space apart, and both lines rise together until the lower one clears the screen's edge.
    const float space = instructionParts[1]->getFontSize() * 0.3f;
    // Pieces 1 and 2 form one line, 3 and 4 the other.
    for (int first : {1, 3}) {
        lumi::Label* lead = instructionParts[first];
        lumi::Label* follow = instructionParts[first + 1];
        const lumi::Rect leadBox = lead->getBoundingBox();
        // Half the width is added because the position is the label's centre. With the first word
        // ending at 200, a gap of 11.4 and a second word 100 wide, the centre goes to 261.4 and
        // the word starts at 211.4.
        follow->setPositionX(leadBox.maxX() + space + follow->getBoundingBox().size.width / 2);
    }
    float lowest = instructionParts[1]->getBoundingBox().minY();
    for (int i = 2; i <= kSpotCount; ++i) lowest = std::min(lowest, instructionParts[i]->getBoundingBox().minY());
    // The distance by which the lowest piece is below the allowed area: a bottom of 30 and a
    // lowest edge of 12 give a lift of 18. Zero or less means the text already fits, and it is
    // never moved down.
    const float lift = area.bottom - lowest;
    if (lift <= 0) return;
    // The same lift is added to each layout height, which keeps the distance between the two
    // lines.
    for (int i = 1; i <= kSpotCount; ++i)
        instructionParts[i]->setPositionY(kInstructionPieces[i].position.y + lift);
}

void Phase3::applyWideScreenLayout() {
    placeBarForWideScreen({.scaleX = 1, .x = -110, .nextButtonShift = 220});
    // The whole layer is narrowed to 0.8, and the background is widened to make up for it: 0.8 *
    // 1.25 = 1, so it keeps its full width on the screen. The two factors must be changed
    // together.
    setScaleX(0.8f);
    background->setScaleX(1.25f);
}

// The scheduler takes a method of this class, so this one passes the call on to the doctor's
// panel.
void Phase3::randomeAnimationGirl() { doctorPanel.queueIdle(); }
