#include "engine/audio/RecordingAudioBackend.hpp"

#include <iterator>

namespace lumi {
namespace {

// The frame clock adds 1/60 s at a time, so a 1 s sound started on a frame must end exactly 60 frames later
// even when the sum drifts below a whole second.
constexpr double kClockSlack = 1e-6;

}  // namespace

RecordingAudioBackend::RecordingAudioBackend(std::function<double()> clock) : m_clock(std::move(clock)) {}

bool RecordingAudioBackend::running(const Voice& v) const {
    if (v.loop) return true;
    double now = v.paused ? v.pausedAt : m_clock();
    return now - v.start - v.pausedFor + kClockSlack < v.length;
}

void RecordingAudioBackend::pause(Voice& v) const {
    if (v.paused) return;
    v.paused = true;
    v.pausedAt = m_clock();
}

void RecordingAudioBackend::resume(Voice& v) const {
    if (!v.paused) return;
    v.paused = false;
    v.pausedFor += m_clock() - v.pausedAt;
}

bool RecordingAudioBackend::accept(const std::string& path, double lengthSeconds) {
    // Without a decoder the measured length is all there is: a file that cannot be measured cannot play.
    if (lengthSeconds > 0) return true;
    m_lastError = "no MPEG audio frames or WAVE data in " + path;
    return false;
}

bool RecordingAudioBackend::preloadEffect(const std::string& path, double lengthSeconds) {
    return accept(path, lengthSeconds);
}

bool RecordingAudioBackend::playEffect(unsigned id, const std::string& path, bool loop, double lengthSeconds) {
    // Finished effects are forgotten here, so the table stays as small as what is audible.
    for (auto it = m_effects.begin(); it != m_effects.end();)
        it = running(it->second) ? std::next(it) : m_effects.erase(it);
    if (!accept(path, lengthSeconds)) return false;
    Voice v;
    v.start = m_clock();
    v.length = lengthSeconds;
    v.loop = loop;
    m_effects[id] = v;
    return true;
}

void RecordingAudioBackend::stopEffect(unsigned id) { m_effects.erase(id); }
void RecordingAudioBackend::stopAllEffects() { m_effects.clear(); }

void RecordingAudioBackend::pauseAllEffects() {
    for (auto& [id, v] : m_effects)
        if (running(v)) pause(v);
}

void RecordingAudioBackend::resumeAllEffects() {
    for (auto& [id, v] : m_effects) resume(v);
}

bool RecordingAudioBackend::isEffectPlaying(unsigned id) {
    auto it = m_effects.find(id);
    return it != m_effects.end() && running(it->second);
}

bool RecordingAudioBackend::playMusic(const std::string& path, bool loop, double lengthSeconds) {
    m_music.reset();
    if (!accept(path, lengthSeconds)) return false;
    Voice v;
    v.start = m_clock();
    v.length = lengthSeconds;
    v.loop = loop;
    m_music = v;
    return true;
}

void RecordingAudioBackend::pauseMusic() {
    if (m_music && running(*m_music)) pause(*m_music);
}

void RecordingAudioBackend::resumeMusic() {
    if (m_music) resume(*m_music);
}

void RecordingAudioBackend::stopMusic() { m_music.reset(); }

bool RecordingAudioBackend::isMusicPlaying() { return m_music && running(*m_music); }

}  // namespace lumi
