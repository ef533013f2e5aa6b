#pragma once
// The audio player: sound effects with ids, one piece of background music, and their two volumes.
//
//   playEffect(file, loop) -> id         ids start at 1 and are never reused in a run, even for a failed play
//   stopEffect(id) / stopAllEffects()    stopping a finished or unknown id does nothing
//   pauseAllEffects / resumeAllEffects   holds (and continues) the effects playing now
//   isEffectPlaying(id)                  started, not yet at its end, not stopped (paused counts)
//   preloadEffect(file)
//   playBackgroundMusic(file, loop)      replaces the music playing; pause / resume / stop
//   set/getBackgroundMusicVolume, set/getEffectsVolume    0..1, clamped; they persist across sounds
//   getCalls()                           every call above, in order, for the state dump
//
// Files are content names ("Other button.mp3"), looked up through FileUtils. A missing file is logged once
// by FileUtils and a corrupt one once here; either way the call is still recorded and a play still returns
// a fresh id, which is simply never playing.
//
// Output goes to a backend: the recording backend (the default: headless, or no sound device), where sounds
// run on the simulated clock for their file's length, or SDL_mixer after openDevice(). Queries (is...Playing,
// the getters) are not recorded. One instance per process, on the engine thread.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/platform/audio/AudioBackend.hpp"

namespace lumi {

class FileUtils;

// One recorded call.
struct AudioCall {
    double time = 0;              // simulated seconds
    std::string call;             // "playEffect", "stopEffect", "setEffectsVolume", ...
    std::string file;             // the content name ("" for calls without one; stopEffect names the id's file)
    unsigned id = 0;              // the effect id, 0 for calls without one
    bool loop = false;            // play calls
    double length = 0;            // the file's length in seconds for play and preload calls (0 when unknown)
    std::optional<float> volume;  // volume calls: the clamped value
};

class AudioEngine {
public:
    static AudioEngine* getInstance();

    // Uses `files` (the process-wide FileUtils when null) to find sound files; starts on the recording backend.
    explicit AudioEngine(FileUtils* files = nullptr);
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // Simulated time for the record and the recording backend (the runtime passes the director's clock).
    void setClock(std::function<double()> clock);
    double now() const;

    // Switches to SDL_mixer (the sound device, else SDL's dummy driver). False, logged, when neither opens:
    // the recording backend stays. Sounds playing on the old backend end; volumes carry over.
    bool openDevice();
    // The same, done by the first call that needs the device (a sound played, preloaded or asked about),
    // with the same outcome and log lines: a run that plays nothing never opens or closes it, and the
    // window's first frame never waits for it. Volumes set before then carry over.
    void openDeviceOnFirstUse();
    // Back to the recording backend; closes the device. Call before SDL shuts down.
    void closeDevice();
    // Tests: any backend.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    const char* getBackendName() const;

    unsigned playEffect(std::string_view file, bool loop = false);
    void stopEffect(unsigned id);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    bool isEffectPlaying(unsigned id);
    void preloadEffect(std::string_view file);

    void playBackgroundMusic(std::string_view file, bool loop = true);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void stopBackgroundMusic();
    bool isBackgroundMusicPlaying();

    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return m_musicVolume; }
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return m_effectsVolume; }

    const std::vector<AudioCall>& getCalls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }

    // The length in seconds of a sound file by content name, measured from its headers (cached); nothing
    // when it is missing or no sound.
    std::optional<double> getSoundLength(std::string_view file);

private:
    struct Resolved {
        std::string path;   // "" when missing
        double length = 0;  // negative when unmeasurable
    };
    Resolved resolve(std::string_view file);
    AudioCall& record(const char* call, std::string_view file = {}, unsigned id = 0);
    // Logs the first failure of each file.
    void reportFailure(std::string_view file, const char* what);

    // The backend, once a device waiting for its first use has been opened.
    AudioBackend& backend();

    FileUtils* m_files;
    std::function<double()> m_clock;
    std::unique_ptr<AudioBackend> m_backend;
    bool m_openOnFirstUse = false;
    unsigned m_nextId = 1;
    float m_musicVolume = 1.0f;
    float m_effectsVolume = 1.0f;
    std::vector<AudioCall> m_calls;
    std::unordered_map<unsigned, std::string> m_effectFiles;  // id -> content name, for stopEffect's record
    std::map<std::string, std::optional<double>, std::less<>> m_lengths;  // by full path
    std::set<std::string, std::less<>> m_failedFiles;
};

}  // namespace lumi
