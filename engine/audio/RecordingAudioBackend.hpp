#pragma once
// The sound output of headless runs and of machines without a sound device: nothing is heard, but every
// effect and piece of music runs on the simulated clock for as long as its file lasts, so "is that voice
// line still playing?" has the same answer as with a speaker. Pausing stops a sound's clock.

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/platform/audio/AudioBackend.hpp"

namespace lumi {

class RecordingAudioBackend final : public AudioBackend {
public:
    // `clock` gives the simulated time in seconds.
    explicit RecordingAudioBackend(std::function<double()> clock);

    const char* name() const override { return "recording"; }
    std::string lastError() const override { return m_lastError; }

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

    void setMusicVolume(float volume) override { m_musicVolume = volume; }
    void setEffectsVolume(float volume) override { m_effectsVolume = volume; }
    float getMusicVolume() const { return m_musicVolume; }
    float getEffectsVolume() const { return m_effectsVolume; }
    bool isMusicPaused() const { return m_music && m_music->paused; }

private:
    struct Voice {
        double start = 0;
        double length = 0;
        bool loop = false;
        bool paused = false;
        double pausedAt = 0;
        double pausedFor = 0;  // total time spent paused so far
    };
    bool running(const Voice& v) const;
    void pause(Voice& v) const;
    void resume(Voice& v) const;
    bool accept(const std::string& path, double lengthSeconds);

    std::function<double()> m_clock;
    std::unordered_map<unsigned, Voice> m_effects;
    std::optional<Voice> m_music;
    float m_musicVolume = 1.0f;
    float m_effectsVolume = 1.0f;
    std::string m_lastError;
};

}  // namespace lumi
