// SDL_mixer on SDL's dummy driver (the test environment sets SDL_AUDIODRIVER=dummy; without it the backend
// falls back to it when no device opens). Real time passes here, so only what holds at once is checked.
#include "engine/platform/audio/MixerAudioBackend.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/AudioEngine.hpp"
#include "engine/storage/FileUtils.hpp"
#include "storage/ScratchDir.hpp"

namespace lumi {
namespace {

class MixerAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        logging::setEchoToStderr(false);
        logging::clear();
        for (const auto& e : std::filesystem::directory_iterator(LUMI_SOURCE_DIR "/tests/fixtures/audio"))
            std::filesystem::copy_file(e.path(), pack.file(e.path().filename().string()));
        pack.write("broken.mp3", "not a sound");
        files.setAssetsDirectory(pack.path());
    }
    void TearDown() override { logging::setEchoToStderr(true); }

    test::ScratchDir pack;
    FileUtils files;
};

TEST_F(MixerAudioBackendTest, PlaysStopsAndFailsSoftlyOnTheDevice) {
    AudioEngine audio(&files);
    unsigned before = audio.playEffect("click.wav");  // on the recording backend
    ASSERT_TRUE(audio.openDevice());
    EXPECT_NE(std::string(audio.getBackendName()).find("sdl_mixer"), std::string::npos);

    unsigned looped = audio.playEffect("one second.mp3", true);
    unsigned wav = audio.playEffect("click.wav", true);
    EXPECT_GT(looped, before);  // ids go on across backends
    EXPECT_TRUE(audio.isEffectPlaying(looped));
    EXPECT_TRUE(audio.isEffectPlaying(wav));
    audio.setEffectsVolume(0);
    audio.pauseAllEffects();
    EXPECT_TRUE(audio.isEffectPlaying(looped));  // paused still counts
    audio.resumeAllEffects();
    audio.stopEffect(looped);
    EXPECT_FALSE(audio.isEffectPlaying(looped));
    EXPECT_TRUE(audio.isEffectPlaying(wav));

    unsigned broken = audio.playEffect("broken.mp3");
    EXPECT_FALSE(audio.isEffectPlaying(broken));
    audio.playEffect("broken.mp3");
    EXPECT_EQ(test::countLogLines("audio: cannot play \"broken.mp3\""), 1);

    // More effects at once than the first set of mixing channels.
    std::vector<unsigned> many;
    for (int i = 0; i < 40; ++i) many.push_back(audio.playEffect("LET'S HEAR IT .mp3", true));
    for (unsigned id : many) EXPECT_TRUE(audio.isEffectPlaying(id)) << id;
    audio.stopAllEffects();
    for (unsigned id : many) EXPECT_FALSE(audio.isEffectPlaying(id)) << id;

    audio.playBackgroundMusic("one second.mp3");
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.playBackgroundMusic("LET'S HEAR IT .mp3");
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    audio.resumeBackgroundMusic();
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.playBackgroundMusic("broken.mp3");
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());

    audio.closeDevice();
    EXPECT_STREQ(audio.getBackendName(), "recording");
    EXPECT_EQ(audio.getEffectsVolume(), 0.0f);
}

TEST_F(MixerAudioBackendTest, ADeviceOpenedOnFirstUseOpensWithTheFirstSoundOnly) {
    {
        AudioEngine audio(&files);
        audio.openDeviceOnFirstUse();
        audio.setEffectsVolume(0.25f);
        audio.pauseAllEffects();
        audio.resumeAllEffects();
        audio.stopAllEffects();
        audio.stopBackgroundMusic();
        EXPECT_FALSE(audio.isEffectPlaying(1));
        EXPECT_STREQ(audio.getBackendName(), "recording");
        unsigned id = audio.playEffect("click.wav", true);
        EXPECT_NE(std::string(audio.getBackendName()).find("sdl_mixer"), std::string::npos);
        EXPECT_TRUE(audio.isEffectPlaying(id));
        EXPECT_EQ(audio.getEffectsVolume(), 0.25f);
        audio.closeDevice();
        EXPECT_STREQ(audio.getBackendName(), "recording");
    }
    AudioEngine unused(&files);
    unused.openDeviceOnFirstUse();
    unused.closeDevice();
    unused.stopAllEffects();  // after the close nothing opens it any more
    unused.playEffect("click.wav");
    EXPECT_STREQ(unused.getBackendName(), "recording");
}

// The first play of a sound decodes it on the backend's loader thread; what the engine sees of it holds at
// once: it plays, a stop or a pause takes it as it takes a started effect, and a later play of the same
// file (decoded or still decoding) plays too.
TEST_F(MixerAudioBackendTest, AFirstPlayDecodingAheadCountsAsPlayingAndObeysStopAndPause) {
    AudioEngine audio(&files);
    ASSERT_TRUE(audio.openDevice());
    unsigned first = audio.playEffect("LET'S HEAR IT .mp3", true);
    unsigned second = audio.playEffect("LET'S HEAR IT .mp3", true);
    unsigned stopped = audio.playEffect("one second.mp3", true);
    EXPECT_TRUE(audio.isEffectPlaying(first));
    EXPECT_TRUE(audio.isEffectPlaying(second));
    audio.stopEffect(stopped);
    EXPECT_FALSE(audio.isEffectPlaying(stopped));
    audio.pauseAllEffects();
    EXPECT_TRUE(audio.isEffectPlaying(first));  // held, as a started effect is
    audio.resumeAllEffects();
    EXPECT_TRUE(audio.isEffectPlaying(second));
    audio.preloadEffect("one second.mp3");
    unsigned after = audio.playEffect("one second.mp3", true);  // decoded by the preload: starts here
    EXPECT_TRUE(audio.isEffectPlaying(after));
    audio.stopAllEffects();
    EXPECT_FALSE(audio.isEffectPlaying(first));
    EXPECT_FALSE(audio.isEffectPlaying(second));
    EXPECT_FALSE(audio.isEffectPlaying(after));
    // Closing while a decode may still run: the loader finishes it and stops before the device closes.
    audio.playEffect("click.wav");
    audio.closeDevice();
}

// Decoded effects are kept up to the budget: past it the least recently used one that no channel plays goes,
// a playing one is never cut off, and a freed one plays again (decoded anew).
TEST_F(MixerAudioBackendTest, DecodedEffectsStayWithinTheirBudgetWithoutCuttingOffPlayingOnes) {
    auto opened = MixerAudioBackend::open();
    ASSERT_TRUE(opened);
    MixerAudioBackend* mixer = opened.get();
    AudioEngine audio(&files);
    audio.setBackend(std::move(opened));
    audio.setEffectsVolume(0);

    // About 176 KB decoded (one second of 44.1 kHz 16-bit stereo), 55 KB and 44 KB.
    const std::string second = "one second.mp3", hear = "LET'S HEAR IT .mp3", click = "click.wav";
    audio.preloadEffect(second);
    const size_t secondBytes = mixer->decodedClipBytes();
    EXPECT_NEAR(double(secondBytes), 44100 * 4, 16 * 1024);
    audio.preloadEffect(hear);
    const size_t hearBytes = mixer->decodedClipBytes() - secondBytes;
    audio.preloadEffect(click);
    const size_t clickBytes = mixer->decodedClipBytes() - secondBytes - hearBytes;
    EXPECT_GT(hearBytes, 40 * 1024u);
    EXPECT_GT(clickBytes, 40 * 1024u);

    // Room for the long one and one short one: the least recently used goes (the long one was just played).
    unsigned looped = audio.playEffect(second, true);
    mixer->setClipBudget(secondBytes + 60 * 1024);
    EXPECT_EQ(mixer->decodedClipBytes(), secondBytes + clickBytes);
    EXPECT_TRUE(audio.isEffectPlaying(looped));

    // Nothing fits beside the playing loop: it stays, whatever is over the budget.
    mixer->setClipBudget(1);
    EXPECT_EQ(mixer->decodedClipBytes(), secondBytes);
    audio.preloadEffect(click);  // decoded again, here and now (a first play would decode it on the loader)
    unsigned tap = audio.playEffect(click, true);
    EXPECT_TRUE(audio.isEffectPlaying(tap));
    EXPECT_TRUE(audio.isEffectPlaying(looped));
    EXPECT_EQ(mixer->decodedClipBytes(), secondBytes + clickBytes);  // both loops held, over the budget

    // Once the loops stop, the next decode frees them.
    audio.stopAllEffects();
    audio.preloadEffect(hear);
    EXPECT_EQ(mixer->decodedClipBytes(), hearBytes);
    EXPECT_EQ(test::countLogLines("audio: cannot play"), 0);
}

}  // namespace
}  // namespace lumi
