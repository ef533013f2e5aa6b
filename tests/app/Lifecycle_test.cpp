/*
 * Sends one AppDelegate to the background and back for the four on/off combinations of music and
 * effects. The switches are globals and the audio engine and director are singletons, so each
 * round sets switches and volumes first and the test resets the globals at the end.
 */
#include <gtest/gtest.h>

#include "app/AppDelegate.hpp"
#include "app/GameGlobals.hpp"
#include "engine/audio/AudioEngine.hpp"
#include "engine/core/Director.hpp"

// A switched-off channel stays silent when the app comes back from the background.
TEST(Lifecycle, ForegroundRestoresOnlyTheChannelsThatAreOn) {
    struct Case {
        int music, sfx;
        float musicVolume, effectsVolume;
    } cases[] = {{1, 1, 1, 1}, {0, 1, 0, 1}, {1, 0, 1, 0}, {0, 0, 0, 0}};
    AppDelegate app;
    lumi::AudioEngine* audio = lumi::AudioEngine::getInstance();
    for (const auto& c : cases) {
        // Switch and volume are set alike. In the row 0, 1 both volumes drop to 0 in the
        // background, then effects return to 1 while music stays at 0.
        music = c.music;
        sfx = c.sfx;
        audio->setBackgroundMusicVolume(c.music);
        audio->setEffectsVolume(c.sfx);
        app.applicationDidEnterBackground();
        EXPECT_TRUE(lumi::Director::getInstance()->isPaused());
        EXPECT_EQ(audio->getBackgroundMusicVolume(), 0);
        EXPECT_EQ(audio->getEffectsVolume(), 0);
        app.applicationWillEnterForeground();
        EXPECT_FALSE(lumi::Director::getInstance()->isPaused());
        EXPECT_EQ(audio->getBackgroundMusicVolume(), c.musicVolume) << c.music << c.sfx;
        EXPECT_EQ(audio->getEffectsVolume(), c.effectsVolume) << c.music << c.sfx;
    }
    game::resetGlobals();
    lumi::Director::getInstance()->end();
}
