// Level 1: the tools. Touch begin / move / end, the goggles, the tongs with the cotton, the dip, the rubs,
// the needle in the vial, the pulls, the carry to the nose, the injection and the end of the level.

#include <cstdio>
#include <optional>

#include "engine/audio/AudioEngine.hpp"
#include "engine/core/Actions.hpp"
#include "kit/HintAnimation.hpp"
#include "kit/Parking.hpp"
#include "kit/ParticleSetup.hpp"
#include "kit/SoundAction.hpp"
#include "kit/ToolGestures.hpp"
#include "levels/level1/Phase1.hpp"
#include "levels/level1/Phase1Layout.hpp"
#include "scenes/SettingPanel.hpp"

using lumi::Vec2;
using namespace phase1;

namespace {

lumi::AudioEngine* audio() { return lumi::AudioEngine::getInstance(); }

// A hint hand sliding along a path, `times` strokes of a second.
void oneWay(HintAnimation* indicator, const HintPath& path, int times) {
    indicator->OneWayHintAnimation(path.delay, path.from.x, path.from.y, path.to.x, path.to.y, times, 1);
}

}  // namespace

void Phase1::ToolEntry() {
    for (int i = 1; i <= 4; ++i) {
        float t = 0.1f + 0.1f * static_cast<float>(i);
        panelTools[i]->runAction(lumi::Sequence::create(
            lumi::DelayTime::create(t), lumi::Spawn::create(SoundAction::create("Tool Entry & Exit.mp3", 0.16f),
                                                            lumi::MoveTo::create(t, toolHomes[i]))));
    }
}

void Phase1::parkTipProbe() { Park(tipProbe); }

void Phase1::moveTongsWith(Vec2 p) {
    tongsBack->setPosition(p.x - 50, p.y);
    tongsFront->setPosition(p.x - 50, p.y);
    tipProbe->setPosition(p.x - 130, p.y - 180);
}

void Phase1::onTouchesBegan(const std::vector<lumi::Touch>& touches) {
    touchPoint = SceneLayer::touchPoint(touches);
    touchStart = touchPoint;

    // The goggles come off; the same touch goes on to the checks below. Before the first instruction is up
    // the panel stands still too: the goggles wait for it, or prompt 1 would never be given.
    if (contains(goggles, touchPoint) && !textPanelMoving() && labelStep >= 1 && goggles->isVisible()) {
        goggles->setVisible(false);
        arrow->setVisible(false);
        audio()->playEffect("Goggle Tap.mp3", false);
        setToolState(panelTools[1], PanelToolState::Ready);
        HintExit();
        hint->BlinkHint(kTongsHintPoint, 0.5f);
        scheduleOnce(&Phase1::HintEntry, 0.7f);
        taskNumber = 2;
        scheduleOnce(&Phase1::PlaySound, 0.0f);
    }

    lumi::Sprite* tongs = panelTools[1];
    lumi::Sprite* needle = panelTools[4];
    if (contains(tongs, touchPoint) && !textPanelMoving() && isReady(tongs) && tongs->isVisible()) {
        // The tongs from the panel.
        draggingFromPanel = 1;
        Hide_setting();
        TapSound();
        tongs->setVisible(false);
        tongsBack->setVisible(true);
        tongsFront->setVisible(true);
        tongsBack->setPosition(touchPoint);
        tongsFront->setPosition(touchPoint);
        hint->HideHint();
        hint->BlinkHint(kCottonHintPoint, 0.5f);
    } else if (contains(needle, touchPoint) && !textPanelMoving() && isReady(needle) && needle->isVisible()) {
        // The empty needle from the panel.
        draggingFromPanel = 1;
        Hide_setting();
        TapSound();
        needle->setVisible(false);
        emptyNeedle->setVisible(true);
        emptyNeedle->setPosition(touchPoint);
        hint->HideHint();
        hint->BlinkHint(kVialHintPoint, 0.5f);
    } else if (contains(tongsBack, touchPoint) && cottonPicked) {
        // The tongs holding the cotton, where they were put down.
        draggingTongs = 1;
        Hide_setting();
        TapSound();
    } else if ((contains(barrel, touchPoint) || carryHint->nearSlideStart(touchPoint)) && isReady(barrel) &&
               needlePlaced == 0) {
        // (The carry hint's hand starts just right of the barrel: a touch where it starts takes the needle.)
        // The filled needle (it lies over the hidden barrel once dropped, so the barrel's box finds it).
        draggingFullNeedle = 1;
        Hide_setting();
        fullNeedle->setLocalZOrder(kToolInHandZ);
        carryHint->HideHint();
        TapSound();
        fullNeedle->setVisible(true);
        fullNeedle->setRotation(kFullNeedleTurn);
        plunger->setVisible(false);
        barrel->setVisible(false);
        barrelFront->setVisible(false);
        hint->RoundHint(kNoseHintPoint, 0.5f);
    } else if (contains(injectZone, touchPoint) && isReady(injectZone) && fullNeedle->isVisible()) {
        // The injection.
        giveInjection();
    }
}

void Phase1::giveInjection() {
    Park(injectZone);
    audio()->playEffect("injection give.mp3", false);
    pullHint->HideHint();

    fullNeedle->runAction(lumi::Animate::create(4, 0.2f, [](lumi::Node* target, unsigned frame) {
        char file[32];
        std::snprintf(file, sizeof file, "p1_needleFull%u.png", frame + 1);
        static_cast<lumi::Sprite*>(target)->setTexture(file);
    }));
    fullNeedle->runAction(lumi::Sequence::create(lumi::DelayTime::create(1.0f), lumi::Hide::create()));

    particles->ResetParticle(false, kInjectionBurst, 1.0f);

    // The used needle returns to the panel.
    setToolState(panelTools[4], PanelToolState::Used);
    panelTools[4]->runAction(lumi::Sequence::create(lumi::DelayTime::create(1.0f), lumi::Show::create()));

    scheduleOnce(&Phase1::HintExit, 1.0f);
    animationCry();
    scheduleOnce(&Phase1::animationHappy, 1.0f);
    scheduleOnce(&Phase1::PhaseDone, 2.0f);
}

void Phase1::onTouchesMoved(const std::vector<lumi::Touch>& touches) {
    touchPoint = SceneLayer::touchPoint(touches);
    const Vec2 p = touchPoint;

    // A tool taken from the panel.
    if (draggingFromPanel) {
        if (toolStep == 1) {
            moveTongsWith(p);
            if (meets(tipProbe, panelTools[3]) && !cottonPicked) {
                cottonPicked = true;
                audio()->playEffect("plucker pick.mp3", false);
                panelTools[3]->setVisible(false);
                cotton->setVisible(true);
                hint->HideHint();
                bowl->setVisible(true);
                hint->RoundHint(kBowlHintPoint, 1.0f);
            } else if (meets(tipProbe, dipArea) && cottonPicked) {
                hint->HideRoundHint();
                CottonAction();
            }
        }
        if (toolStep == 2) {
            emptyNeedle->setPosition(p);
            tipProbe->setPosition(p.x, p.y + 100);
            if (meets(tipProbe, panelTools[2])) {
                // The needle goes into the vial.
                animationSad();
                draggingFromPanel = 0;
                hint->HideHint();
                Show_setting();
                parkTipProbe();
                panelTools[2]->setVisible(false);
                emptyNeedle->setVisible(false);
                Park(emptyNeedle);
                for (lumi::Sprite* part : {fillingVial, plunger, barrel, barrelFront, pullIndicator})
                    part->setVisible(true);
                oneWay(pullHint, kFirstPullHint, kRepeatUntilReplaced);
            }
        }
    }

    // The tongs holding the cotton.
    if (draggingTongs) {
        moveTongsWith(p);
        if (meets(tipProbe, dipArea) && cottonPicked) {
            hint->HideRoundHint();
            CottonAction();
        } else if (meets(tipProbe, nose) && cottonWet) {
            arrow->setVisible(false);
            CottonAction2();
            if (!rubSoundGuard) {
                rubSoundGuard = true;
                rubSoundId = audio()->playEffect("cotton rub.mp3", false);
                scheduleOnce(&Phase1::ForSFX, 0.55f);
            }
        }
    }

    // The filled needle, else the plunger.
    if (draggingFullNeedle) {
        fullNeedle->setPosition(p.x - 50, p.y);
        tipProbe->setPosition(p.x - 130, p.y);
        if (meets(tipProbe, hint->roundMarker)) {
            // The needle is placed on the nose.
            needlePlaced = 1;
            hint->HideRoundHint();
            Show_setting();
            parkTipProbe();
            draggingFullNeedle = 0;
            fullNeedle->setPosition(kFullNeedleOnNose);
            pullHint->BlinkHint(kInjectionSpot);
            injectZone->runAction(
                lumi::Sequence::create(lumi::DelayTime::create(1.0f), lumi::FadeTo::create(0, 255)));
        }
    } else if (plunger->isVisible() && (contains(plunger, p) || pullHint->onSlide(p))) {
        // The pull hint's hand slides a short way down just right of the plunger: a pull made as it shows
        // counts as well as one in the band on the plunger.
        std::optional<float> travel = pullTravel(kPlungerPull, touchStart, p);
        if (!travel && pullHint->followsSlide(touchStart, p)) travel = touchStart.y - p.y;
        if (travel) {
            pullDelta = {0, *travel};
            if (pullDelta.y > 0) {  // the finger went down since the touch began
                // Only a counted pull takes the hint away: it shows the next pull's, which the same
                // finger's later moves must leave standing.
                if (!isBusy) pullHint->HideHint();
                InjectionAction();
            }
        }
    }
}

void Phase1::onTouchesEnded(const std::vector<lumi::Touch>& touches) {
    touchPoint = SceneLayer::touchPoint(touches);
    audio()->stopEffect(rubSoundId);

    if (draggingFromPanel) {
        Show_setting();
        parkTipProbe();
        draggingFromPanel = 0;
        if (toolStep == 1 && !cottonPicked) {
            // The tongs go back to the panel.
            panelTools[1]->setVisible(true);
            for (lumi::Sprite* half : {tongsBack, tongsFront}) {
                Park(half);
                half->setVisible(false);
            }
            hint->HideHint();
            hint->BlinkHint(kTongsHintPoint, 0.5f);
        } else if (toolStep == 2) {
            // The needle goes back to the panel.
            Show_setting();
            hint->HideHint();
            hint->BlinkHint(kNeedleHintPoint, 0.5f);
            panelTools[4]->setVisible(true);
            Park(emptyNeedle);
            emptyNeedle->setVisible(false);
        }
        // With the cotton held the tongs stay where they were put down.
        if (toolStep == 1 && cottonPicked) keepTongsOnScreen();
    } else if (draggingTongs) {
        Show_setting();
        draggingTongs = 0;
        keepTongsOnScreen();
        if (!cottonWet)
            hint->RoundHint(kBowlHintPoint, 1.0f);
        else
            arrow->setVisible(false);
    } else if (draggingFullNeedle) {
        // Back beside the vial, upright, and the way to the nose is shown again.
        Show_setting();
        fullNeedle->setLocalZOrder(kFullNeedleZ);
        draggingFullNeedle = 0;
        hint->HideRoundHint();
        oneWay(carryHint, kCarryHint, kRepeatUntilReplaced);
        fullNeedle->setPosition(kFullNeedleHome);
        fullNeedle->setRotation(0);
    }
}

void Phase1::keepTongsOnScreen() {
    // Left lying with the cotton they must stay in reach: wholly on screen, the two halves together.
    clampIntoDesignSpace(tongsBack);
    tongsFront->setPosition(tongsBack->getPosition());
    clampIntoDesignSpace(tongsFront);
    tongsBack->setPosition(tongsFront->getPosition());
}

void Phase1::CottonAction() {
    Park(dipArea);  // one dip only
    Show_setting();
    audio()->playEffect("Cotton Dip in Liquid.mp3", false);

    cotton->setTexture("p1_cotton2.png");
    cottonWet = true;
    draggingTongs = 0;
    draggingFromPanel = 0;

    // The arrow now bobs beside the nose.
    arrow->stopAllActions();
    arrow->setPosition(kArrowBesideNose);
    arrow->setVisible(true);
    arrow->runAction(lumi::RepeatForever::create(lumi::Sequence::create(
        lumi::MoveTo::create(0.2f, kArrowNoseBobA), lumi::MoveTo::create(0.2f, kArrowNoseBobB))));
}

void Phase1::CottonAction2() {
    if (isBusy) return;
    isBusy = true;
    ++actionCount;

    if (actionCount == 1) {
        animationSad();
        noseLiquid->setVisible(true);
    }
    if (actionCount == 5) {
        // The nose is clean.
        animationNormal();
        parkTipProbe();
        noseLiquid->runAction(lumi::Sequence::create(lumi::DelayTime::create(0.2f), lumi::Hide::create()));
        particles->ResetParticle(false, kCleanNoseBurst, 1.0f);
        bowl->setVisible(false);
        draggingTongs = 0;
        for (lumi::Sprite* half : {tongsBack, tongsFront}) {
            Park(half);
            half->setVisible(false);
        }
        for (int used : {1, 3}) {
            panelTools[used]->setVisible(true);
            setToolState(panelTools[used], PanelToolState::Used);
        }
        audio()->stopEffect(rubSoundId);
        actionCount = 0;
        toolStep = 2;
        setToolState(panelTools[4], PanelToolState::Ready);
        hint->BlinkHint(kNeedleHintPoint, 0.5f);
        HintExit();
        scheduleOnce(&Phase1::HintEntry, 0.7f);
        Show_setting();
        taskNumber = 3;
        scheduleOnce(&Phase1::PlaySound, 0.0f);
    }
    scheduleOnce(&Phase1::CounterEnable, 1.0f);
}

void Phase1::InjectionAction() {
    if (!isBusy) {
        isBusy = true;
        ++actionCount;
        if (actionCount == 1) {
            audio()->playEffect("injection suck.mp3", false);
            plunger->runAction(lumi::MoveTo::create(1.0f, kPlungerAfterFirstPull));
            pullIndicator->runAction(lumi::MoveTo::create(1.0f, kPullIndicatorAfterFirstPull));
            fillBar->runAction(lumi::ProgressFromTo::create(1.0f, 0, 50));
            oneWay(pullHint, kSecondPullHint, kRepeatUntilReplaced);
        } else if (actionCount == 2) {
            audio()->playEffect("injection suck.mp3", false);
            fillingVial->runAction(lumi::Sequence::create(lumi::DelayTime::create(1.0f), lumi::Hide::create()));
            // The vial returns to the panel, used.
            setToolState(panelTools[2], PanelToolState::Used);
            panelTools[2]->runAction(lumi::Sequence::create(lumi::DelayTime::create(1.0f), lumi::Show::create()));
            pullIndicator->setVisible(false);
            plunger->runAction(lumi::MoveTo::create(1.0f, kPlungerAfterSecondPull));
            fillBar->runAction(lumi::ProgressFromTo::create(1.0f, 50, 100));
            // The filled needle may be picked up two seconds later.
            setToolState(barrel, PanelToolState::Waiting);
            barrel->runAction(lumi::Sequence::create(lumi::DelayTime::create(2.0f), lumi::FadeTo::create(0, 255)));
            oneWay(carryHint, kCarryHint, kRepeatUntilReplaced);
        }
    }
    // While one is pending this keeps its due time: the lock lifts a second after the pull that set it.
    scheduleOnce(&Phase1::CounterEnable, 1.0f);
}

void Phase1::CounterEnable() { isBusy = false; }

void Phase1::ForSFX() { rubSoundGuard = false; }

void Phase1::PhaseDone() {
    scheduleOnce(&Phase1::animationNormal, 1.0f);
    particles->ResetParticle(true, {0, 0}, 0.1f);
    settingPanel->NextZoominZoomOut();
}
