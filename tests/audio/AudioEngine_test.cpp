#include "engine/audio/AudioEngine.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "engine/audio/RecordingAudioBackend.hpp"
#include "engine/storage/FileUtils.hpp"
#include "storage/ScratchDir.hpp"

namespace lumi {
namespace {

constexpr double kFrame = 1.0 / 60.0;
const char* const kOneSecond = "one second.mp3";
const char* const kQuarter = "LET'S HEAR IT .mp3";  // 0.25 s (5512 samples at 22.05 kHz)
constexpr double kQuarterSeconds = 5512.0 / 22050.0;

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        logging::setEchoToStderr(false);
        logging::clear();
        for (const auto& e : std::filesystem::directory_iterator(LUMI_SOURCE_DIR "/tests/fixtures/audio"))
            std::filesystem::copy_file(e.path(), pack.file(e.path().filename().string()));
        pack.write("broken.mp3", "ID3 but then nothing an mp3 decoder could use");
        pack.write("empty.mp3", "");
        files.setAssetsDirectory(pack.path());
        audio.setClock([this] { return clock; });
    }
    void TearDown() override { logging::setEchoToStderr(true); }

    // Advances the simulated clock by whole frames, as the director does.
    void frames(int n) {
        for (int i = 0; i < n; ++i) clock += kFrame;
    }

    test::ScratchDir pack;
    FileUtils files;
    AudioEngine audio{&files};
    double clock = 0;
};

TEST_F(AudioEngineTest, EveryCallIsRecordedWithTheGameClock) {
    clock = 1.5;
    audio.preloadEffect(kQuarter);
    unsigned tap = audio.playEffect("Other button.mp3");
    clock = 2.0;
    unsigned voice = audio.playEffect(kOneSecond, true);
    audio.playBackgroundMusic(kOneSecond);
    clock = 2.25;
    audio.stopEffect(voice);
    audio.pauseAllEffects();
    audio.resumeAllEffects();
    audio.pauseBackgroundMusic();
    audio.setBackgroundMusicVolume(0);
    audio.setEffectsVolume(0.5f);
    audio.resumeBackgroundMusic();
    audio.stopAllEffects();
    audio.stopBackgroundMusic();
    // Queries are not recorded.
    audio.isEffectPlaying(voice);
    audio.isBackgroundMusicPlaying();
    EXPECT_EQ(audio.getBackgroundMusicVolume(), 0.0f);

    struct Row {
        double time;
        const char* call;
        const char* file;
        unsigned id;
        bool loop;
        double length;
        float volume;  // NaN: no volume
    };
    const float none = std::numeric_limits<float>::quiet_NaN();
    const Row expected[] = {
        {1.5, "preloadEffect", kQuarter, 0, false, kQuarterSeconds, none},
        {1.5, "playEffect", "Other button.mp3", tap, false, 0, none},  // missing: no length
        {2.0, "playEffect", kOneSecond, voice, true, 1.0, none},
        {2.0, "playBackgroundMusic", kOneSecond, 0, true, 1.0, none},
        {2.25, "stopEffect", kOneSecond, voice, false, 0, none},
        {2.25, "pauseAllEffects", "", 0, false, 0, none},
        {2.25, "resumeAllEffects", "", 0, false, 0, none},
        {2.25, "pauseBackgroundMusic", "", 0, false, 0, none},
        {2.25, "setBackgroundMusicVolume", "", 0, false, 0, 0.0f},
        {2.25, "setEffectsVolume", "", 0, false, 0, 0.5f},
        {2.25, "resumeBackgroundMusic", "", 0, false, 0, none},
        {2.25, "stopAllEffects", "", 0, false, 0, none},
        {2.25, "stopBackgroundMusic", "", 0, false, 0, none},
    };
    const auto& calls = audio.getCalls();
    ASSERT_EQ(calls.size(), std::size(expected));
    for (size_t i = 0; i < calls.size(); ++i) {
        const auto& c = calls[i];
        const auto& e = expected[i];
        SCOPED_TRACE(std::to_string(i) + " " + e.call);
        EXPECT_DOUBLE_EQ(c.time, e.time);
        EXPECT_EQ(c.call, e.call);
        EXPECT_EQ(c.file, e.file);
        EXPECT_EQ(c.id, e.id);
        EXPECT_EQ(c.loop, e.loop);
        EXPECT_NEAR(c.length, e.length, 1e-6);
        EXPECT_EQ(c.volume.has_value(), !std::isnan(e.volume));
        if (c.volume) {
            EXPECT_EQ(*c.volume, e.volume);
        }
    }
    audio.clearCalls();
    EXPECT_TRUE(audio.getCalls().empty());
}

TEST_F(AudioEngineTest, EffectIdsStartAtOneAndAreNeverReused) {
    std::vector<unsigned> ids;
    ids.push_back(audio.playEffect(kOneSecond));
    ids.push_back(audio.playEffect("missing.mp3"));
    ids.push_back(audio.playEffect("broken.mp3"));
    audio.stopAllEffects();
    frames(120);
    ids.push_back(audio.playEffect(kQuarter));
    audio.setBackend(std::make_unique<RecordingAudioBackend>([this] { return clock; }));
    ids.push_back(audio.playEffect(kQuarter));
    EXPECT_EQ(ids, (std::vector<unsigned>{1, 2, 3, 4, 5}));
    EXPECT_FALSE(audio.isEffectPlaying(0));
    EXPECT_FALSE(audio.isEffectPlaying(99));
    AudioEngine fresh(&files);
    EXPECT_EQ(fresh.playEffect(kQuarter), 1u);  // a new run counts from 1 again
}

TEST_F(AudioEngineTest, AnEffectPlaysForItsFileLengthOnTheClock) {
    frames(7);
    unsigned line = audio.playEffect(kOneSecond);
    unsigned whoosh = audio.playEffect(kQuarter);
    unsigned loop = audio.playEffect(kQuarter, true);
    // The second clip is 0.24998 s: playing for 15 frames, over on the 15th (0.25 s).
    frames(14);
    EXPECT_TRUE(audio.isEffectPlaying(whoosh));
    frames(1);
    EXPECT_FALSE(audio.isEffectPlaying(whoosh));
    // The 1 s line ends exactly 60 frames after it started, though 1/60 does not add up to 1 exactly.
    frames(44);
    EXPECT_TRUE(audio.isEffectPlaying(line));
    frames(1);
    EXPECT_FALSE(audio.isEffectPlaying(line));
    // A looping effect plays until it is stopped, and stopping an id stops that one only.
    frames(600);
    EXPECT_TRUE(audio.isEffectPlaying(loop));
    unsigned other = audio.playEffect(kOneSecond);
    audio.stopEffect(loop);
    EXPECT_FALSE(audio.isEffectPlaying(loop));
    EXPECT_TRUE(audio.isEffectPlaying(other));
    audio.stopEffect(line);  // already over: nothing happens
    audio.stopAllEffects();
    EXPECT_FALSE(audio.isEffectPlaying(other));
}

TEST_F(AudioEngineTest, PausedEffectsHoldTheirPlaceUntilResumed) {
    unsigned line = audio.playEffect(kOneSecond);
    unsigned shortOne = audio.playEffect(kQuarter);
    frames(30);  // line half way, shortOne over
    audio.pauseAllEffects();
    unsigned during = audio.playEffect(kQuarter);  // started while paused: plays
    frames(600);
    EXPECT_TRUE(audio.isEffectPlaying(line));  // paused still counts as playing
    EXPECT_FALSE(audio.isEffectPlaying(shortOne));
    EXPECT_FALSE(audio.isEffectPlaying(during));
    audio.resumeAllEffects();
    frames(29);
    EXPECT_TRUE(audio.isEffectPlaying(line));
    frames(1);
    EXPECT_FALSE(audio.isEffectPlaying(line));
}

TEST_F(AudioEngineTest, BackgroundMusicLoopsPausesAndIsReplaced) {
    audio.playBackgroundMusic(kQuarter);  // loops by default
    frames(600);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.resumeBackgroundMusic();
    audio.playBackgroundMusic(kOneSecond, false);
    frames(59);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.pauseBackgroundMusic();
    frames(100);
    audio.resumeBackgroundMusic();
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    frames(1);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.playBackgroundMusic(kQuarter);
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // A missing piece stops what played before rather than leaving the old music on.
    audio.playBackgroundMusic(kQuarter);
    audio.playBackgroundMusic("level screen.mp3");
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, MissingAndBrokenFilesLogOnceAndNeverPlay) {
    for (int i = 0; i < 3; ++i) {
        unsigned missing = audio.playEffect("PARTICLE 1.mp3");
        unsigned broken = audio.playEffect("broken.mp3");
        unsigned empty = audio.playEffect("empty.mp3", true);
        EXPECT_FALSE(audio.isEffectPlaying(missing));
        EXPECT_FALSE(audio.isEffectPlaying(broken));
        EXPECT_FALSE(audio.isEffectPlaying(empty));
        audio.stopEffect(broken);
        audio.playBackgroundMusic("broken.mp3");
        EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    }
    EXPECT_EQ(test::countLogLines("PARTICLE 1.mp3"), 1);
    EXPECT_EQ(test::countLogLines("audio: cannot play \"broken.mp3\""), 1);
    EXPECT_EQ(test::countLogLines("audio: cannot play \"empty.mp3\""), 1);
    EXPECT_EQ(files.getMissingAssets(), std::vector<std::string>{"PARTICLE 1.mp3"});
    EXPECT_EQ(audio.getCalls().size(), 15u);  // every call is still in the record
    EXPECT_FALSE(audio.getSoundLength("broken.mp3"));
    EXPECT_FALSE(audio.getSoundLength("PARTICLE 1.mp3"));
    // Good files next to them are unaffected.
    EXPECT_TRUE(audio.isEffectPlaying(audio.playEffect(kQuarter)));
}

TEST_F(AudioEngineTest, LengthsComeFromTheFileHeaders) {
    struct Case {
        const char* file;
        double seconds;
    } cases[] = {
        {kOneSecond, 1.0},                 // tag frame: exact after delay and padding
        {kQuarter, kQuarterSeconds},       // MPEG-2 stereo with a tag frame
        {"no tag frame.mp3", 16 * 0.036},  // 16 frames of 576 samples at 16 kHz
        {"click.wav", 0.25},
    };
    for (const auto& c : cases) {
        auto len = audio.getSoundLength(c.file);
        ASSERT_TRUE(len) << c.file;
        EXPECT_NEAR(*len, c.seconds, 1e-6) << c.file;
    }
    // Measured once per file, however often it plays.
    for (int i = 0; i < 5; ++i) audio.playEffect(kQuarter);
    EXPECT_EQ(files.getReadCount(kQuarter), 1);
}

TEST_F(AudioEngineTest, VolumesAreClampedAndOutliveTheSoundsAndTheBackend) {
    EXPECT_EQ(audio.getBackgroundMusicVolume(), 1.0f);
    EXPECT_EQ(audio.getEffectsVolume(), 1.0f);
    struct Case {
        float in, out;
    } cases[] = {{0.5f, 0.5f}, {-0.5f, 0.0f}, {2.0f, 1.0f}, {std::nanf(""), 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases) {
        audio.setEffectsVolume(c.in);
        audio.setBackgroundMusicVolume(c.in);
        EXPECT_EQ(audio.getEffectsVolume(), c.out) << c.in;
        EXPECT_EQ(audio.getBackgroundMusicVolume(), c.out) << c.in;
    }
    // With the effects switched off a sound still starts, runs its length and can be stopped: only unheard.
    unsigned id = audio.playEffect(kQuarter);
    frames(10);
    EXPECT_TRUE(audio.isEffectPlaying(id));
    audio.stopEffect(id);
    EXPECT_FALSE(audio.isEffectPlaying(id));

    // The volumes set so far reach a backend installed later.
    audio.setBackgroundMusicVolume(0.25f);
    auto backend = std::make_unique<RecordingAudioBackend>([this] { return clock; });
    RecordingAudioBackend* seen = backend.get();
    audio.setBackend(std::move(backend));
    EXPECT_EQ(seen->getMusicVolume(), 0.25f);
    EXPECT_EQ(seen->getEffectsVolume(), 0.0f);
}

TEST_F(AudioEngineTest, GoingToTheBackgroundAndBack) {
    // The app's background/foreground handlers: music paused and both volumes 0, then resumed; a channel the
    // player switched off stays at 0 until the game sets it again.
    audio.playBackgroundMusic("no tag frame.mp3");
    unsigned voice = audio.playEffect(kOneSecond);
    frames(12);
    audio.pauseBackgroundMusic();
    audio.setBackgroundMusicVolume(0);
    audio.setEffectsVolume(0);
    frames(600);  // the frame loop is paused too, but the clock must not matter to a paused sound
    audio.resumeBackgroundMusic();
    audio.setEffectsVolume(1);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.getBackgroundMusicVolume(), 0.0f);
    EXPECT_EQ(audio.getEffectsVolume(), 1.0f);
    EXPECT_FALSE(audio.isEffectPlaying(voice));  // effects were not paused: the line ran out meanwhile
}

}  // namespace
}  // namespace lumi
