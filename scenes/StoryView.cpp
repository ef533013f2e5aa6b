/*
 * Tells the story in three pages on one layer. init() builds the pictures and texts of all pages
 * at once and a page change only swaps the background and toggles visibility. Narration and the
 * next button's pulse run on one-shot timers that NextAction() cancels and sets anew for the page.
 * The next button leads from page to page, the play button on page 3 goes to the level screen and
 * the back key to the main screen, the last two through the shared exit latch.
 */
#include "scenes/StoryView.hpp"

#include <initializer_list>
#include <string>

#include "analytics/GoogleAnalytics.hpp"
#include "app/GameGlobals.hpp"
#include "app/HostBridge.hpp"
#include "app/MultiLanguage.hpp"
#include "engine/audio/AudioEngine.hpp"
#include "engine/core/CompositeActions.hpp"
#include "engine/core/IntervalActions.hpp"
#include "scenes/Navigation.hpp"
#include "scenes/RoundFadeTransition.hpp"

namespace {

constexpr const char* kFont = "JandaManateeSolid_0.ttf";
constexpr lumi::Color4B kBubbleColour{118, 196, 249, 255};
constexpr lumi::Color4B kOutlineColour{203, 0, 237, 255};
constexpr lumi::Color4B kTitleColour{150, 249, 250, 255};
constexpr lumi::Color4B kBlack{0, 0, 0, 255};

// Narration is set smaller in the other languages, whose sentences run longer.
float narrationFontSize() { return LanguageID == 13 ? 30.0f : 25.0f; }

// Returns a plain pointer: the parent holds the sprite, so the pointer is good for as long as the
// sprite stays its child.
lumi::Sprite* addSprite(lumi::Node* parent, const char* file, lumi::Vec2 position, lumi::Vec2 scale,
                        const char* name, bool visible = true) {
    auto sprite = lumi::Sprite::create(file);
    sprite->setPosition(position);
    sprite->setScale(scale.x, scale.y);
    sprite->setName(name);
    sprite->setVisible(visible);
    parent->addChild(sprite, 0);
    return sprite.get();
}

lumi::Label* addLabel(lumi::Node* parent, const std::string& key, float size, lumi::Size box, lumi::Color4B colour,
                      bool outlined, lumi::Vec2 position, lumi::Vec2 scale, const char* name,
                      bool visible = true) {
    // The English sentence itself is passed as the key, so rewording one in init() also changes
    // what is looked up for the other languages.
    auto label = lumi::Label::createWithTTF(VukMultiLanguageString(key), kFont, size, box,
                                            lumi::TextHAlign::Center, lumi::TextVAlign::Top);
    label->setTextColor(colour);
    if (outlined) label->enableOutline(kOutlineColour, 2);
    label->setPosition(position);
    label->setScale(scale.x, scale.y);
    label->setName(name);
    label->setVisible(visible);
    parent->addChild(label, 0);
    return label.get();
}

void setVisibility(std::initializer_list<lumi::Node*> nodes, bool visible) {
    // Null nodes are not skipped, so this may run only after init() has made every node it is
    // given.
    for (lumi::Node* node : nodes) node->setVisible(visible);
}

// One pulse from the node's present scale: up by 0.1 in 0.5 s, back in 0.5 s.
lumi::Ref<lumi::ActionInterval> pulseFrom(const lumi::Node* node) {
    // The scale is read once, when the action is built, so under RepeatForever each round comes
    // back to this same size instead of growing.
    const float x = node->getScaleX(), y = node->getScaleY();
    return lumi::Sequence::create(lumi::ScaleTo::create(0.5f, x + 0.1f, y + 0.1f),
                                  lumi::ScaleTo::create(0.5f, x, y));
}

}  // namespace

bool StoryView::init() {
    if (!SceneLayer::init()) return false;

    // 1.
    auto particles = ParticleSetup::create();
    particleLayer = particles.get();
    particleLayer->setName("particleLayer");
    addChild(particles, 100);
    demoClass::VUKPromotion_ShowHomeScreenPopup(false);
    // The back key stays off at first; the EnabledKeyBack timer at the end of init() switches it
    // on after 2 s.
    setKeypadEnabled(false);
    setTouchEnabled(true);

    // 2.
    page = 1;
    // EntrySound() looks at page when it fires, not now, so page has to be set to the right number
    // by then.
    scheduleOnce(&StoryView::EntrySound, 1.0f);

    // 3. Pages 2 and 3 are built hidden; the page change shows them.
    const float sx = scaleX;
    const float textSize = narrationFontSize();
    // The factor sx stretches the width alone, to suit the screen's shape; the background and the
    // text panel are left at their own size. Everything is added at the same z order, so what is
    // created later is drawn on top.
    pageBackground = addSprite(this, "Story_1.png", {512, 384}, {1, 1}, "pageBackground");
    character1 = addSprite(this, "story1_ch.png", {517.02594f, 384.891693f}, {sx, 1}, "character1");
    character2 = addSprite(this, "story2_ch.png", {517.02594f, 384.891693f}, {sx, 1}, "character2", false);
    textPanel = addSprite(this, "story_panel.png", {515.080444f, 124.352119f}, {1, 1}, "textPanel");
    nextButton = addSprite(this, "Story_next.png", {951.366699f, 63.473083f}, {sx, 1}, "nextButton");
    // The first bubble is reduced to 0.85 of its size, and its text, being its child, shrinks with
    // it: size 42 looks like about 36.
    bubble1 = addSprite(this, "story_popup.png", {583.822693f, 670.398987f}, {0.85f * sx, 0.85f}, "bubble1");
    bubble2 = addSprite(this, "story_popup.png", {881.327393f, 533.644104f}, {sx, 1}, "bubble2", false);
    storyText1 =
        addLabel(this,
                 "She is Zorodo. She loves to spend time at home. She is very foodie. Whole day she used to "
                 "eat food and watch TV.Therefore she became fat and ugly.",
                 textSize, {900, 250}, kBlack, false, {493, 77}, {sx, 1}, "storyText1");
    // A child of the bubble, so its position counts from the bubble's corner and not from the
    // screen's, and it needs no sx of its own.
    bubbleText1 = addLabel(bubble1, "Wow,so beautiful", 42, {200, 200}, kBubbleColour, true,
                           {147.9129f, 95.29831f}, {1, 1}, "bubbleText1");
    storyText2 =
        addLabel(this,
                 "Zorodo saw a queen on TV. Queen was very beautiful and confident. She dreamt to became like "
                 "her. Let's help Zorodo to fulfill her dream.",
                 textSize, {900, 250}, kBlack, false, {495, 70}, {sx, 1}, "storyText2", false);
    // Left visible although page 2 is not open yet: its parent bubble2 is hidden, and NextAction()
    // toggles only the bubbles, never their texts.
    bubbleText2 = addLabel(bubble2, "I want to become as beautiful as her", 26, {200, 180}, kBubbleColour, true,
                           {147.9129f, 105.29831f}, {1, 1}, "bubbleText2");
    beforePicture =
        addSprite(this, "story_before.png", {269.456604f, 380.919556f}, {sx, 1}, "beforePicture", false);
    afterPicture = addSprite(this, "story_after.png", {733.628906f, 395.916412f}, {sx, 1}, "afterPicture", false);
    // Stays hidden until page 3, and onTouchesBegan() ignores it while it is hidden.
    playButton = addSprite(this, "story_Play.png", {888.46106f, 118.353386f}, {sx, 1}, "playButton", false);
    pin1 = addSprite(this, "story_Pin_1.png", {344.197601f, 640.486389f}, {sx, 1}, "pin1", false);
    pin2 = addSprite(this, "story_Pin_2.png", {686.611755f, 689.367981f}, {sx, 1}, "pin2", false);
    pageTitle = addLabel(this, "Picture Perfect Makeover", 80, {600, 300}, kTitleColour, true,
                         {323.283081f, 73.443954f}, {sx, 1}, "pageTitle", false);

    // 4.
    scheduleOnce(&StoryView::NextButtonPulse, 13.23f);

    // 5.
    auto analytics = GoogleAnalytics::create();
    addChild(analytics);
    analytics->call_google_analytics("QZT_StoryView");
    scheduleOnce(&SceneLayer::EnabledKeyBack, 2.0f);
    return true;
}

void StoryView::TapSound() { lumi::AudioEngine::getInstance()->playEffect("Other button.mp3", false); }

void StoryView::EntrySound() {
    // Two quick taps on next reach page 3 before page 2's narration is due: it must stay silent there.
    if (page >= 3) return;
    // The handle is kept so that a page turn or an exit can stop this narration alone, leaving
    // other effects playing.
    storyVoice = lumi::AudioEngine::getInstance()->playEffect(page == 1 ? "story_1.mp3" : "story_2.mp3", false);
}

// The timer fires once; the repetition comes from the action, which runs until stopAllActions() on
// the button.
void StoryView::NextButtonPulse() { nextButton->runAction(lumi::RepeatForever::create(pulseFrom(nextButton))); }

// Expects page to be raised already, since the narration timer set here reads it later. A number
// other than 2 or 3 only cancels the timers.
void StoryView::NextAction(int newPage) {
    // A page turned early leaves the last page's narration and pulse pending; a pending timer keeps its first
    // due time, so they would fire on the new page instead of its own.
    unschedule(&StoryView::EntrySound);
    unschedule(&StoryView::NextButtonPulse);
    if (newPage == 2) {
        // The short wait lets the tap sound start before page 2's narration.
        scheduleOnce(&StoryView::EntrySound, 0.1f);
        pageBackground->setTexture("Story_2.png");
        setVisibility({bubble1, storyText1, character1}, false);
        setVisibility({storyText2, bubble2, character2}, true);
        scheduleOnce(&StoryView::NextButtonPulse, 11.29f);
    } else if (newPage == 3) {
        // No timer is set for page 3, so it has neither narration nor pulse. Hiding nextButton
        // also ends the page count at 3, because a hidden button takes no tap.
        pageBackground->setTexture("Story_3.png");
        setVisibility({textPanel, nextButton, storyText2, bubble2, character2}, false);
        setVisibility({afterPicture, beforePicture, playButton, pageTitle, pin1, pin2}, true);
    }
}

void StoryView::onTouchesBegan(const std::vector<lumi::Touch>& touches) {
    // Converted to the layer's coordinates, the same ones in which the boxes of its direct
    // children are given, so the two can be compared below.
    touchLocation = touchPoint(touches);
    lumi::AudioEngine* audio = lumi::AudioEngine::getInstance();

    // The box exists even when the button is hidden, so the visibility test is what keeps a tap on
    // page 3 from turning to a page 4.
    if (nextButton->getBoundingBox().containsPoint(touchLocation) && nextButton->isVisible()) {
        TapSound();
        // Ends the endless pulse first; otherwise it and the single pulse started next would both
        // be setting the scale.
        nextButton->stopAllActions();
        nextButton->runAction(pulseFrom(nextButton));
        // Cuts the old page's narration short, so it does not talk over the next one.
        audio->stopEffect(storyVoice);
        page = page + 1;
        NextAction(page);
        // Turning to page 3 has just made playButton visible. Without this return the same touch
        // would go on to the test below and could start the game if it also lies in that button's
        // box.
        return;
    }
    if (playButton->getBoundingBox().containsPoint(touchLocation) && playButton->isVisible()) {
        // Nothing is stopped or played unless the exit was still free, so a tap after the back key
        // leaves the running fade alone.
        if (!claimExit()) return;
        nextButton->stopAllActions();
        audio->stopEffect(storyVoice);
        playButton->runAction(pulseFrom(playButton));
        // The fade takes 1 s, during which this layer still exists; with touch off, further taps
        // do not reach it.
        setTouchEnabled(false);
        setKeypadEnabled(false);
        particleLayer->ResetParticle(false, playButton->getPosition(), 0.01f);
        replaceWithRoundFade(1.0f, levelScreenScene());
    }
}

// Only notes the position; buttons react when a touch begins, not when it moves or ends.
void StoryView::onTouchesMoved(const std::vector<lumi::Touch>& touches) { touchLocation = touchPoint(touches); }
void StoryView::onTouchesEnded(const std::vector<lumi::Touch>& touches) { touchLocation = touchPoint(touches); }

void StoryView::onKeyBackClicked() {
    // The same latch as the play button's, so of the two ways out only the first to claim it
    // starts a fade.
    if (!claimExit()) return;
    lumi::AudioEngine* audio = lumi::AudioEngine::getInstance();
    nextButton->stopAllActions();
    audio->stopEffect(storyVoice);
    // Drops a narration or pulse timer still pending, for example when back is pressed 5 s into
    // page 1; the pulse, due at 13.23 s, must not outlive the visit.
    unscheduleAllCallbacks();
    setKeypadEnabled(false);
    setTouchEnabled(false);
    // Goes further than stopping storyVoice: a tap sound still playing is silenced too, before the
    // main screen comes in.
    audio->stopAllEffects();
    replaceWithRoundFade(1.0f, mainScreenScene());
}
