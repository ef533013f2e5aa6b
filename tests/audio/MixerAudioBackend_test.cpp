// SDL_mixer on SDL's dummy driver (the test environment sets SDL_AUDIODRIVER=dummy; without it the backend
// falls back to it when no device opens). Real time passes here, so only what holds at once is checked.
#include "engine/platform/audio/MixerAudioBackend.hpp"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <vector>

#include "engine/audio/AudioEngine.hpp"
#include "engine/storage/FileUtils.hpp"
#include "storage/ScratchDir.hpp"

namespace lumi {
namespace {

// Holds a thread at a point of the test's choosing until the test lets it go: the loader's decodes (through
// the backend's decode hook) or the device's mixing. A hold that nobody lets go ends by itself after a long
// guard and is counted, so that a call that waits for it fails the test instead of hanging it.
class Gate {
public:
    static constexpr auto kGuard = std::chrono::seconds(20);

    void hold(const std::string& what) {
        std::unique_lock lock(m_mutex);
        m_held.push_back(what);
        const size_t mine = m_held.size();
        m_changed.notify_all();
        if (!m_changed.wait_for(lock, kGuard, [&] { return m_open || m_released >= mine; })) ++m_overran;
    }
    // Waits until the n-th hold began (false when it does not come within the guard).
    bool waitHeld(size_t n) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kGuard, [&] { return m_held.size() >= n; });
    }
    size_t heldCount() {
        std::lock_guard lock(m_mutex);
        return m_held.size();
    }
    std::string held(size_t i) {
        std::lock_guard lock(m_mutex);
        return i < m_held.size() ? std::filesystem::path(m_held[i]).filename().string() : "";
    }
    void releaseOne() {
        std::lock_guard lock(m_mutex);
        ++m_released;
        m_changed.notify_all();
    }
    void open() {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    int overran() {
        std::lock_guard lock(m_mutex);
        return m_overran;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_held;
    size_t m_released = 0;
    bool m_open = false;
    int m_overran = 0;
};

// Lets everything through when the test ends, however it ends, before the backend joins its loader.
struct OpenGateOnExit {
    Gate& gate;
    ~OpenGateOnExit() { gate.open(); }
};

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

// A voice line's first decode takes tens of milliseconds on the loader thread. Everything the engine
// thread asks for meanwhile returns at once: here the decode is held until the calls are done, so a call
// that waited for it would hang until the gate's guard gave way. What was asked for applies to the held
// play once it is decoded.
TEST_F(MixerAudioBackendTest, CallsMadeDuringAFirstDecodeNeverWaitForIt) {
    Gate decodes;
    auto opened = MixerAudioBackend::open();
    ASSERT_TRUE(opened);
    MixerAudioBackend* mixer = opened.get();
    mixer->setLoaderDecodeHook([&decodes](const std::string& path) { decodes.hold(path); });
    AudioEngine audio(&files);
    audio.setBackend(std::move(opened));
    OpenGateOnExit letGo{decodes};
    audio.setEffectsVolume(0);
    audio.setBackgroundMusicVolume(0);
    audio.preloadEffect("click.wav");  // decoded in the call: its plays start at once
    const size_t clickBytes = mixer->decodedClipBytes();

    unsigned voice = audio.playEffect("one second.mp3", true);
    ASSERT_TRUE(decodes.waitHeld(1));
    EXPECT_EQ(decodes.held(0), "one second.mp3");

    unsigned tap = audio.playEffect("click.wav", true);
    EXPECT_TRUE(audio.isEffectPlaying(tap));
    EXPECT_TRUE(audio.isEffectPlaying(voice));
    unsigned dropped = audio.playEffect("LET'S HEAR IT .mp3", true);  // queued behind the held decode
    audio.stopEffect(dropped);
    EXPECT_FALSE(audio.isEffectPlaying(dropped));
    audio.pauseAllEffects();
    audio.resumeAllEffects();
    audio.setEffectsVolume(0.5f);
    audio.setEffectsVolume(0);
    audio.stopEffect(tap);
    audio.playBackgroundMusic("no tag frame.mp3");
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    audio.setBackgroundMusicVolume(0.25f);
    audio.pauseBackgroundMusic();
    audio.resumeBackgroundMusic();
    audio.stopBackgroundMusic();
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    mixer->setClipBudget(8u << 20);
    EXPECT_EQ(mixer->decodedClipBytes(), clickBytes);
    audio.pauseAllEffects();  // the held play starts paused
    EXPECT_TRUE(audio.isEffectPlaying(voice));
    EXPECT_EQ(decodes.overran(), 0) << "a call waited for the decode";

    // The loader holding its next decode has finished the voice: kept it and started its play, paused.
    decodes.releaseOne();
    ASSERT_TRUE(decodes.waitHeld(2));
    EXPECT_EQ(decodes.held(1), "LET'S HEAR IT .mp3");
    EXPECT_NEAR(double(mixer->decodedClipBytes() - clickBytes), 44100 * 4, 16 * 1024);
    EXPECT_TRUE(audio.isEffectPlaying(voice));
    EXPECT_EQ(Mix_Paused(-1), 1);  // the voice's channel: the tap was stopped, the dropped play never began
    audio.resumeAllEffects();
    EXPECT_EQ(Mix_Paused(-1), 0);
    EXPECT_FALSE(audio.isEffectPlaying(dropped));
    audio.stopAllEffects();
    EXPECT_EQ(test::countLogLines("audio: cannot play"), 0);
}

// SDL_mixer makes a chunk of an MP3 with the sound device locked throughout, which stopped every mixer call
// (and the mixing) for the length of a decode. Our decodes never need the device: one finishes while the
// device is held inside its own mixing.
TEST_F(MixerAudioBackendTest, ADecodeNeverNeedsTheSoundDevice) {
    auto opened = MixerAudioBackend::open();
    ASSERT_TRUE(opened);
    MixerAudioBackend* mixer = opened.get();
    AudioEngine audio(&files);
    audio.setBackend(std::move(opened));
    // The mixing callback takes the gate from here once (the hand-over is an atomic, as SDL's own lock
    // around setting the callback is unseen by the thread sanitizer).
    Gate mixing;
    static std::atomic<Gate*> holdNextMix;
    holdNextMix = &mixing;
    Mix_SetPostMix(
        [](void*, Uint8*, int) {
            if (Gate* gate = holdNextMix.exchange(nullptr)) gate->hold("mixing");
        },
        nullptr);
    struct StopHoldingOnExit {
        ~StopHoldingOnExit() {
            holdNextMix = nullptr;
            Mix_SetPostMix(nullptr, nullptr);
        }
    } stopHolding;
    OpenGateOnExit letGo{mixing};     // first on exit, so that the callback is not held while it is taken away
    ASSERT_TRUE(mixing.waitHeld(1));  // the device is locked from here until the gate lets go

    audio.preloadEffect("one second.mp3");
    audio.preloadEffect("click.wav");
    EXPECT_EQ(mixing.overran(), 0) << "a decode waited for the sound device";
    EXPECT_GT(mixer->decodedClipBytes(), 44100u * 4);
    EXPECT_EQ(test::countLogLines("audio: cannot play"), 0);
}

// Thirty voice lines heard for the first time, each decoded on the loader while the engine thread plays,
// stops, pauses and changes music beside it: none fails, and the thread sanitizer sees the loader and the
// engine thread share nothing unguarded. The gate, open throughout, only shows that each decode has begun.
TEST_F(MixerAudioBackendTest, FirstDecodesBesideTheEngineThreadsCallsNeverFail) {
    Gate decodes;
    auto opened = MixerAudioBackend::open();
    ASSERT_TRUE(opened);
    MixerAudioBackend* mixer = opened.get();
    mixer->setLoaderDecodeHook([&decodes](const std::string& path) { decodes.hold(path); });
    mixer->setClipBudget(1);
    AudioEngine audio(&files);
    audio.setBackend(std::move(opened));
    decodes.open();
    audio.setEffectsVolume(0);
    audio.setBackgroundMusicVolume(0);
    const std::string sources[] = {"one second.mp3", "LET'S HEAR IT .mp3", "no tag frame.mp3"};
    constexpr size_t kRounds = 30;
    std::vector<std::string> voices;
    for (size_t i = 0; i < kRounds; ++i) {
        voices.push_back("voice " + std::to_string(i) + ".mp3");
        std::filesystem::copy_file(pack.file(sources[i % 3]), pack.file(voices.back()));
    }
    for (size_t round = 0; round < kRounds; ++round) {
        audio.stopAllEffects();  // nothing plays: the next decode lets every other clip go
        const size_t begun = decodes.heldCount();
        unsigned voice = audio.playEffect(voices[round]);
        EXPECT_TRUE(audio.isEffectPlaying(voice));
        ASSERT_TRUE(decodes.waitHeld(begun + 1)) << "round " << round;
        unsigned tap = audio.playEffect("click.wav");
        EXPECT_TRUE(audio.isEffectPlaying(tap));
        audio.playBackgroundMusic(sources[round % 3]);
        audio.pauseAllEffects();
        audio.setEffectsVolume(round % 2 ? 0.0f : 0.01f);
        audio.resumeAllEffects();
        audio.stopEffect(tap);
        audio.isEffectPlaying(voice);
        mixer->decodedClipBytes();
    }
    audio.stopBackgroundMusic();
    audio.closeDevice();
    EXPECT_GE(decodes.heldCount(), kRounds);
    EXPECT_EQ(test::countLogLines("audio: cannot play"), 0);
}

}  // namespace
}  // namespace lumi
