/*
 * Turns sound calls by content name into backend calls and keeps a record of them. A play or
 * preload runs resolve() for the path and cached length, then record(), then backend(), which may
 * first open a waiting device; a file that fails there goes to reportFailure(). Stops, pauses and
 * queries use m_backend directly and so do not open one. Both volumes are also kept here, so that
 * setBackend() can hand them to whichever output comes next.
 */
#include "engine/audio/AudioEngine.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/RecordingAudioBackend.hpp"
#include "engine/audio/detail/SoundLength.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/audio/MixerAudioBackend.hpp"
#include "engine/platform/audio/MixerLibrary.hpp"
#include "engine/storage/FileUtils.hpp"

namespace lumi {
namespace {

// A long windowed run must not grow the record without bound; the oldest calls go first.
constexpr size_t kMaxCalls = 100000;

// NaN needs its own case because std::clamp's comparisons are all false for it, so it would pass
// through unchanged.
float clampVolume(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

}  // namespace

AudioEngine* AudioEngine::getInstance() {
    static AudioEngine instance;
    return &instance;
}

// The lambda calls now() at each reading, so a clock given later to setClock() reaches the
// existing backend too. It holds this, which stays valid because the engine cannot be copied or
// moved.
AudioEngine::AudioEngine(FileUtils* files)
    : m_files(files ? files : FileUtils::getInstance()),
      m_clock([] { return 0.0; }),
      m_backend(std::make_unique<RecordingAudioBackend>([this] { return now(); })) {}

AudioEngine::~AudioEngine() = default;

void AudioEngine::setClock(std::function<double()> clock) {
    // Calling an empty std::function throws, so an empty clock becomes one fixed at 0.
    m_clock = clock ? std::move(clock) : [] { return 0.0; };
}

double AudioEngine::now() const { return m_clock(); }

bool AudioEngine::openDevice() {
    // Cleared before the attempt, so a failed open is not tried again by each later play.
    m_openOnFirstUse = false;
#ifndef __EMSCRIPTEN__  // the browser build links the mixer
    // Without the mixer library there is no device to try; its one log line says so.
    if (!mixerLibraryLoaded()) return false;
#endif
    auto mixer = MixerAudioBackend::open();
    if (!mixer) {
        logLine("audio: no sound output; sounds run silently on the game clock");
        return false;
    }
    setBackend(std::move(mixer));
    return true;
}

void AudioEngine::openDeviceOnFirstUse() { m_openOnFirstUse = true; }

// Only what makes a sound opens a device waiting for its first use: before it, nothing plays that could
// be stopped, paused or asked about.
AudioBackend& AudioEngine::backend() {
    if (m_openOnFirstUse) {
        m_openOnFirstUse = false;
        openDevice();
    }
    // Read after the open, since openDevice() can replace the object m_backend owns and leave an
    // earlier reference dangling.
    return *m_backend;
}

void AudioEngine::closeDevice() {
    m_openOnFirstUse = false;  // a device never used is never opened
    setBackend(std::make_unique<RecordingAudioBackend>([this] { return now(); }));
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    // Ignoring null keeps m_backend set between calls, which the other methods rely on when they
    // dereference it unchecked.
    if (!backend) return;
    m_backend.reset();  // the old device closes before a new one opens
    m_backend = std::move(backend);
    m_backend->setMusicVolume(m_musicVolume);
    m_backend->setEffectsVolume(m_effectsVolume);
}

const char* AudioEngine::getBackendName() const { return m_backend->name(); }

AudioCall& AudioEngine::record(const char* call, std::string_view file, unsigned id) {
    // Erasing from the front moves all that remain, so a tenth goes at once: at 100000 entries the
    // oldest 10000 are dropped, and the erase runs once in 10000 calls. The returned reference
    // lasts only until the next record(), so callers fill in their fields straight away.
    if (m_calls.size() >= kMaxCalls) m_calls.erase(m_calls.begin(), m_calls.begin() + kMaxCalls / 10);
    AudioCall& c = m_calls.emplace_back();
    c.time = now();
    c.call = call;
    c.file = std::string(file);
    c.id = id;
    return c;
}

void AudioEngine::reportFailure(std::string_view file, const char* what) {
    if (!m_failedFiles.emplace(file).second) return;
    std::string name(file);
    logLine("audio: cannot play \"%s\" (%s); its calls stay silent", name.c_str(), what);
}

AudioEngine::Resolved AudioEngine::resolve(std::string_view file) {
    Resolved r;
    r.path = m_files->fullPathForFilename(file);  // a missing file is logged there, once
    r.length = -1;
    if (r.path.empty()) return r;
    auto it = m_lengths.find(r.path);
    // A failed read or measurement is cached too, as an empty optional, so that file is not read
    // again on every play.
    if (it == m_lengths.end()) {
        std::optional<double> length;
        if (auto bytes = m_files->readFile(r.path)) length = detail::soundLengthSeconds(*bytes);
        it = m_lengths.emplace(r.path, length).first;
    }
    r.length = it->second.value_or(-1.0);
    return r;
}

std::optional<double> AudioEngine::getSoundLength(std::string_view file) {
    Resolved r = resolve(file);
    // Zero is a valid length, as when trimming leaves no samples; only the negative marker means
    // unknown.
    if (r.length < 0) return std::nullopt;
    return r.length;
}

unsigned AudioEngine::playEffect(std::string_view file, bool loop) {
    unsigned id = m_nextId++;
    Resolved r = resolve(file);
    AudioCall& c = record("playEffect", file, id);
    c.loop = loop;
    c.length = std::max(r.length, 0.0);
    // Kept after the effect ends, so a late stopEffect() can still name the file.
    m_effectFiles[id] = std::string(file);
    // The backend gets the raw length, -1 when unknown, while the record shows 0; the recording
    // backend refuses anything not above 0.
    if (!r.path.empty() && !backend().playEffect(id, r.path, loop, r.length))
        reportFailure(file, backend().lastError().c_str());
    return id;
}

void AudioEngine::stopEffect(unsigned id) {
    auto it = m_effectFiles.find(id);
    record("stopEffect", it == m_effectFiles.end() ? std::string_view() : std::string_view(it->second), id);
    m_backend->stopEffect(id);
}

void AudioEngine::stopAllEffects() {
    record("stopAllEffects");
    m_backend->stopAllEffects();
}

void AudioEngine::pauseAllEffects() {
    record("pauseAllEffects");
    m_backend->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    record("resumeAllEffects");
    m_backend->resumeAllEffects();
}

bool AudioEngine::isEffectPlaying(unsigned id) { return id != 0 && m_backend->isEffectPlaying(id); }

void AudioEngine::preloadEffect(std::string_view file) {
    Resolved r = resolve(file);
    record("preloadEffect", file).length = std::max(r.length, 0.0);
    if (!r.path.empty() && !backend().preloadEffect(r.path, r.length))
        reportFailure(file, backend().lastError().c_str());
}

void AudioEngine::playBackgroundMusic(std::string_view file, bool loop) {
    Resolved r = resolve(file);
    AudioCall& c = record("playBackgroundMusic", file);
    c.loop = loop;
    c.length = std::max(r.length, 0.0);
    // Stops through m_backend, so a missing file does not open a waiting device.
    if (r.path.empty()) {
        m_backend->stopMusic();  // the old music does not go on in place of a missing one
        return;
    }
    if (!backend().playMusic(r.path, loop, r.length)) reportFailure(file, backend().lastError().c_str());
}

void AudioEngine::pauseBackgroundMusic() {
    record("pauseBackgroundMusic");
    m_backend->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    record("resumeBackgroundMusic");
    m_backend->resumeMusic();
}

void AudioEngine::stopBackgroundMusic() {
    record("stopBackgroundMusic");
    m_backend->stopMusic();
}

bool AudioEngine::isBackgroundMusicPlaying() { return m_backend->isMusicPlaying(); }

void AudioEngine::setBackgroundMusicVolume(float volume) {
    m_musicVolume = clampVolume(volume);
    record("setBackgroundMusicVolume").volume = m_musicVolume;
    m_backend->setMusicVolume(m_musicVolume);  // a device opened later takes it over
}

void AudioEngine::setEffectsVolume(float volume) {
    m_effectsVolume = clampVolume(volume);
    record("setEffectsVolume").volume = m_effectsVolume;
    m_backend->setEffectsVolume(m_effectsVolume);  // a device opened later takes it over
}

}  // namespace lumi
