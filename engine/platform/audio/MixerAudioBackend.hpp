#pragma once
// Sound through SDL_mixer: effects as decoded chunks on mixing channels, music streamed.
//
// Decoded effects are kept for the next play up to a budget (4 MB by default); past it the least recently
// used ones that no channel plays are freed, and decoded again when played again.
//
// open() uses the machine's sound device; when none opens it retries with SDL's dummy driver (which plays
// in real time into nothing), and gives nothing (logged) when that fails too. The backend owns SDL's audio
// subsystem while it lives: destroy it before SDL_Quit. Called from the engine thread only; the first play
// of a sound file decodes it on a loader thread of the backend's own (it counts as playing meanwhile and
// starts when decoded), so that a voice line heard for the first time does not hold up a frame. That decode
// uses our own decoder (PcmDecoder.hpp), not SDL_mixer's, and shares no lock with the engine thread's calls:
// none of them waits for it. The browser's build, which has no threads, decodes it in the call, with
// SDL_mixer (as does a desktop without libmpg123).

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "engine/platform/audio/AudioBackend.hpp"

namespace lumi {

class MixerAudioBackend final : public AudioBackend {
public:
    static std::unique_ptr<MixerAudioBackend> open();
    ~MixerAudioBackend() override;

    // "sdl_mixer (<driver>)", e.g. "sdl_mixer (pulseaudio)" or "sdl_mixer (dummy)".
    const char* name() const override;
    std::string lastError() const override;

    // The decoded effects' budget in bytes (applies at once), and the bytes decoded effects hold now.
    void setClipBudget(size_t bytes);
    size_t decodedClipBytes() const;
    // Called on the loader thread with each file it is about to decode, before the decode (tests hold a
    // decode there to see what goes on meanwhile).
    void setLoaderDecodeHook(std::function<void(const std::string& path)> hook);

    bool preloadEffect(const std::string& path, double lengthSeconds) override;
    bool playEffect(unsigned id, const std::string& path, bool loop, double lengthSeconds) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    bool isEffectPlaying(unsigned id) override;

    bool playMusic(const std::string& path, bool loop, double lengthSeconds) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void stopMusic() override;
    bool isMusicPlaying() override;

    void setMusicVolume(float volume) override;
    void setEffectsVolume(float volume) override;

private:
    void setLastError(std::string error);
    struct Impl;
    explicit MixerAudioBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

}  // namespace lumi
