#pragma once
// What a sound output offers the audio engine (engine/audio/AudioEngine.hpp). Two exist: the SDL_mixer
// device (MixerAudioBackend, here) and the recording backend of headless runs (engine/audio).
//
// Ids are the engine's: it hands every effect a fresh one and the backend maps it to a voice. Paths are full
// paths of files that exist. Lengths are the engine's measurement of the file in seconds, negative when it
// could not be measured; a backend that plays for real may ignore them. Volumes are 0..1.

#include <string>

namespace lumi {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual const char* name() const = 0;
    // Why the last load or play failed (for the engine's one log line about that file).
    virtual std::string lastError() const = 0;

    // Decodes and keeps an effect; false when the file is no playable sound.
    virtual bool preloadEffect(const std::string& path, double lengthSeconds) = 0;
    // Starts effect `id` at the current effects volume; false when it could not start.
    virtual bool playEffect(unsigned id, const std::string& path, bool loop, double lengthSeconds) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    // Pausing holds every effect playing now; effects started afterwards play. Resume continues the held ones.
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    // Started and neither finished nor stopped; a paused effect still counts.
    virtual bool isEffectPlaying(unsigned id) = 0;

    // One piece of music at a time: playing another replaces it.
    virtual bool playMusic(const std::string& path, bool loop, double lengthSeconds) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void stopMusic() = 0;
    // As for effects, paused music still counts as playing.
    virtual bool isMusicPlaying() = 0;

    virtual void setMusicVolume(float volume) = 0;
    // Applies to the effects playing now and to later ones.
    virtual void setEffectsVolume(float volume) = 0;
};

}  // namespace lumi
