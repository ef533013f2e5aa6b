#include "engine/platform/audio/MixerAudioBackend.hpp"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/platform/SdlWorkerThreads.hpp"
#include "engine/platform/audio/PcmDecoder.hpp"

namespace lumi {
namespace {

constexpr int kFrequency = 44100;
constexpr int kChunkSamples = 1024;  // ~23 ms: short enough for tap sounds to feel immediate
constexpr int kInitialChannels = 32;
constexpr int kMaxChannels = 256;
#ifdef LUMI_SINGLE_THREAD
// The browser's build has no threads: every first play decodes in the call.
constexpr bool kLoaderThread = false;
#else
constexpr bool kLoaderThread = true;
#endif
// Decoded effects kept for playing again: about 24 s of 44.1 kHz stereo, the tap sounds and the recent
// voice lines of a level. A run through every level decodes over 20 MB of them; the least recently used
// ones that are not playing go when a new one passes this, and a later play decodes it again on the loader
// thread (the longest voice line, 6.5 s, in about 8 ms; a tap sound in well under one). Twice this
// kept the peak of a run through every level about 3 MB higher.
constexpr size_t kClipBudgetBytes = 4u << 20;

struct ChunkDeleter {
    void operator()(Mix_Chunk* c) const { Mix_FreeChunk(c); }
};
struct MusicDeleter {
    void operator()(Mix_Music* m) const { Mix_FreeMusic(m); }
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;
using MusicPtr = std::unique_ptr<Mix_Music, MusicDeleter>;

int toMixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// ALSA prints its own lines straight to stderr while SDL probes for a card; on a machine without one that
// is a screenful of noise before our single line saying so. Its error hook is silenced while the device
// opens. The library is the one SDL loads itself, so both share the hook.
extern "C" void quietAlsaError(const char*, int, const char*, int, const char*, ...) {}
using AlsaErrorHook = void (*)(const char*, int, const char*, int, const char*, ...);
using AlsaSetErrorHook = int (*)(AlsaErrorHook);

class AlsaQuiet {
public:
    AlsaQuiet() {
#ifndef __EMSCRIPTEN__  // the browser has no ALSA, and no libraries to load
        m_library = dlopen("libasound.so.2", RTLD_LAZY);
#endif
        if (m_library) m_set = reinterpret_cast<AlsaSetErrorHook>(dlsym(m_library, "snd_lib_error_set_handler"));
        if (m_set) m_set(&quietAlsaError);
    }
    ~AlsaQuiet() {
        if (m_set) m_set(nullptr);
        if (m_library) dlclose(m_library);
    }
    AlsaQuiet(const AlsaQuiet&) = delete;
    AlsaQuiet& operator=(const AlsaQuiet&) = delete;

private:
    void* m_library = nullptr;
    AlsaSetErrorHook m_set = nullptr;
};

// Brings up SDL audio and a mixer device on whatever driver SDL_AUDIODRIVER names (or the default).
bool openDevice(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, kChunkSamples) != 0) {
        error = Mix_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

}  // namespace

struct MixerAudioBackend::Impl {
    // The loader thread decodes effects heard for the first time and starts their plays; everything
    // below is shared with it under `mutex`, which is held only around short bookkeeping and mixer calls,
    // never around a decode. SDL_mixer's own calls lock the audio device themselves.
    //
    // SDL_mixer makes a chunk of an MP3 through its music decoders with the device locked from the first
    // sample to the last, and those decoders keep state of the whole library: the loader never calls them.
    // It decodes with our own decoder (engine/platform/audio/PcmDecoder) into memory the clip owns, and the
    // mixer only ever plays that memory. SDL_mixer decodes on the engine thread alone: files our decoder
    // cannot read, and every first play when there is no loader (the browser's build, or no libmpg123).
    std::mutex mutex;
    std::string name;
    std::string lastError;
    PcmFormat device;
    bool ownDecoder = false;     // WAVE and MP3 decode without SDL_mixer
    bool loaderDecodes = false;  // first plays decode on the loader thread
    struct Clip {
        std::vector<uint8_t> samples;  // the chunk's sound when we decoded it (SDL_mixer's own otherwise)
        ChunkPtr chunk;                // after `samples`: freed, its channels halted, before them
        size_t bytes = 0;
        uint64_t lastUse = 0;
    };
    std::unordered_map<std::string, Clip> chunks;  // by path; freed only when no channel plays them
    size_t clipBytes = 0;
    size_t clipBudget = kClipBudgetBytes;
    uint64_t uses = 0;
    std::vector<unsigned> channelOwner;           // effect id per channel, 0 = free
    std::unordered_map<unsigned, int> channelOf;  // effect id -> channel
    MusicPtr music;                               // the engine thread's alone
    int effectsVolume = MIX_MAX_VOLUME;

    // Plays waiting for their effect's first decode, in the order asked for (ids grow); a pause holds
    // them as it holds the effects already playing.
    struct PendingPlay {
        std::string path;
        bool loop = false;
        bool held = false;
    };
    std::map<unsigned, PendingPlay> pendingPlays;
    std::deque<std::string> decodeQueue;
    std::unordered_set<std::string> decoding;
    std::unordered_set<std::string> failedAsync;  // logged once each, as the engine does for its own
    std::function<void(const std::string&)> decodeHook;
    std::condition_variable wake;
    bool stopping = false;
    std::thread loader;

    // Decodes a file with our own decoder into a clip; nothing (and `error` says why) when it cannot.
    // Touches nothing shared: any thread.
    static std::optional<Clip> decodeOwn(const std::string& path, const PcmFormat& device, std::string& error) {
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (!in && !in.eof()) {
            error = "cannot read the file";
            return std::nullopt;
        }
        auto samples = decodePcm(file, device, error);
        if (!samples) return std::nullopt;
        Clip clip;
        clip.samples = std::move(*samples);
        clip.chunk.reset(Mix_QuickLoad_RAW(clip.samples.data(), static_cast<Uint32>(clip.samples.size())));
        if (!clip.chunk) {
            error = Mix_GetError();
            return std::nullopt;
        }
        return clip;
    }

    // Decodes a file with SDL_mixer: the engine thread only.
    static std::optional<Clip> decodeWithMixer(const std::string& path, std::string& error) {
        // We close the file ourselves: SDL_mixer 2.6 leaks it when it cannot tell the format.
        SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
        if (!file) {
            error = SDL_GetError();
            return std::nullopt;
        }
        Clip clip;
        clip.chunk.reset(Mix_LoadWAV_RW(file, 0));
        SDL_RWclose(file);
        if (!clip.chunk) {
            error = Mix_GetError();
            return std::nullopt;
        }
        return clip;
    }

    // A decode in the engine thread's call: our decoder where it reads the file, SDL_mixer's otherwise.
    std::optional<Clip> decodeHere(const std::string& path, std::string& error) const {
        if (ownDecoder)
            if (auto clip = decodeOwn(path, device, error)) return clip;
        return decodeWithMixer(path, error);
    }

    // The cached chunk (marked as just used), or nothing. Caller holds `mutex`.
    Mix_Chunk* cached(const std::string& path) {
        auto it = chunks.find(path);
        if (it == chunks.end()) return nullptr;
        it->second.lastUse = ++uses;
        return it->second.chunk.get();
    }

    // Keeps a freshly decoded clip, letting older ones go past the budget. Caller holds `mutex`.
    // A copy decoded meanwhile on the other thread wins: it may be playing already.
    Mix_Chunk* keep(const std::string& path, Clip&& clip) {
        if (Mix_Chunk* already = cached(path)) return already;
        Mix_Chunk* loaded = clip.chunk.get();
        clip.bytes = loaded->alen;
        clip.lastUse = ++uses;
        clipBytes += clip.bytes;
        chunks.emplace(path, std::move(clip));
        releaseClipsOverBudget(loaded);
        return loaded;
    }

    // The cached chunk, decoded in this call when it is not cached yet; `lock` holds `mutex` on entry
    // and on return, and is let go meanwhile, so that the loader is not held up by this decode.
    Mix_Chunk* chunkHere(const std::string& path, std::unique_lock<std::mutex>& lock) {
        if (Mix_Chunk* c = cached(path)) return c;
        lock.unlock();
        std::string error;
        auto clip = decodeHere(path, error);
        lock.lock();
        if (!clip) {
            lastError = error;
            return nullptr;
        }
        return keep(path, std::move(*clip));
    }

    // Paused channels count as playing.
    bool isPlaying(const Mix_Chunk* c) const {
        for (int ch = 0; ch < static_cast<int>(channelOwner.size()); ++ch)
            if (Mix_Playing(ch) != 0 && Mix_GetChunk(ch) == c) return true;
        return false;
    }

    // The least recently used clips go until the cache is within its budget, except `keep` and clips a
    // channel plays (freeing one would cut it off); it may stay over while they play.
    void releaseClipsOverBudget(const Mix_Chunk* keep) {
        while (clipBytes > clipBudget) {
            auto oldest = chunks.end();
            for (auto it = chunks.begin(); it != chunks.end(); ++it) {
                const Mix_Chunk* c = it->second.chunk.get();
                if (c == keep || (oldest != chunks.end() && it->second.lastUse > oldest->second.lastUse)) continue;
                if (!isPlaying(c)) oldest = it;
            }
            if (oldest == chunks.end()) return;
            clipBytes -= oldest->second.bytes;
            chunks.erase(oldest);
        }
    }

    // The channel still playing effect `id`, or -1 when its channel has moved on to another effect.
    int channelFor(unsigned id) const {
        auto it = channelOf.find(id);
        if (it == channelOf.end()) return -1;
        int ch = it->second;
        return (ch >= 0 && ch < static_cast<int>(channelOwner.size()) && channelOwner[ch] == id) ? ch : -1;
    }

    int startOnFreeChannel(Mix_Chunk* c, bool loop) {
        int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
        if (ch < 0 && static_cast<int>(channelOwner.size()) < kMaxChannels) {
            // Every channel is busy: grow the pool rather than drop the sound.
            int grown = std::min(kMaxChannels, static_cast<int>(channelOwner.size()) * 2);
            Mix_AllocateChannels(grown);
            channelOwner.resize(static_cast<size_t>(grown), 0);
            Mix_Volume(-1, effectsVolume);
            ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
        }
        return ch;
    }

    // Starts effect `id` on a channel; false when none could take it. Caller holds `mutex`.
    bool start(unsigned id, Mix_Chunk* c, bool loop) {
        int ch = startOnFreeChannel(c, loop);
        if (ch < 0) {
            lastError = Mix_GetError();
            return false;
        }
        Mix_Volume(ch, effectsVolume);
        if (ch >= static_cast<int>(channelOwner.size())) channelOwner.resize(static_cast<size_t>(ch) + 1, 0);
        if (unsigned previous = channelOwner[ch]) channelOf.erase(previous);
        channelOwner[ch] = id;
        channelOf[id] = ch;
        return true;
    }

    // Queues the first decode of `path` for the loader thread (started with the first one).
    void decodeLater(const std::string& path) {
        if (!decoding.insert(path).second) return;
        decodeQueue.push_back(path);
        if (!loader.joinable()) {
            settleSdlBeforeWorkerThreads();
            loader = std::thread([this] {
                loadEffects();
                endSdlWorkerThread();
            });
        }
        wake.notify_one();
    }

    void loadEffects() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || !decodeQueue.empty(); });
            if (stopping) return;
            const std::string path = std::move(decodeQueue.front());
            decodeQueue.pop_front();
            const auto hook = decodeHook;
            lock.unlock();
            if (hook) hook(path);
            std::string error;
            auto clip = decodeOwn(path, device, error);
            lock.lock();
            decoding.erase(path);
            Mix_Chunk* c = clip ? keep(path, std::move(*clip)) : nullptr;
            if (!c && failedAsync.insert(path).second)
                logLine("audio: cannot play \"%s\" (%s); its calls stay silent",
                        std::filesystem::path(path).filename().string().c_str(), error.c_str());
            for (auto it = pendingPlays.begin(); it != pendingPlays.end();) {
                if (it->second.path != path) {
                    ++it;
                    continue;
                }
                if (c && start(it->first, c, it->second.loop) && it->second.held) Mix_Pause(channelOf[it->first]);
                it = pendingPlays.erase(it);
            }
        }
    }

    void stopLoader() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
            pendingPlays.clear();
        }
        wake.notify_all();
        if (loader.joinable()) loader.join();
    }
};

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::open() {
    std::string error;
    bool silent = false;
    bool opened = false;
    {
        AlsaQuiet quiet;
        opened = openDevice(error);
    }
    if (!opened) {
        logLine("audio: no sound device (%s); the game plays on without sound", error.c_str());
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (!openDevice(error)) {
            logLine("audio: the dummy sound driver failed too (%s)", error.c_str());
            return nullptr;
        }
        silent = true;
    }
    int wanted = MIX_INIT_MP3 | MIX_INIT_OGG;
    int got = Mix_Init(wanted);
    if ((got & MIX_INIT_MP3) == 0) logLine("audio: no MP3 decoder in SDL_mixer (%s)", Mix_GetError());

    auto impl = std::make_unique<Impl>();
    const char* driver = SDL_GetCurrentAudioDriver();
    impl->name = std::string("sdl_mixer (") + (driver ? driver : "?") + ")";
    int frequency = kFrequency, channels = 2;
    Uint16 format = MIX_DEFAULT_FORMAT;
    Mix_QuerySpec(&frequency, &format, &channels);
    impl->device = PcmFormat{format, channels, frequency};
    impl->ownDecoder = pcmDecoderReadsMp3();
    impl->loaderDecodes = kLoaderThread && impl->ownDecoder;
    if (kLoaderThread && !impl->ownDecoder)
        logLine("audio: no MP3 decoder of our own (libmpg123); first plays decode in the call");
    Mix_AllocateChannels(kInitialChannels);
    impl->channelOwner.assign(kInitialChannels, 0);
    if (!silent) logLine("audio: playing through %s", impl->name.c_str());
    return std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend(std::move(impl)));
}

MixerAudioBackend::MixerAudioBackend(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}

MixerAudioBackend::~MixerAudioBackend() {
    m_impl->stopLoader();  // a decode under way finishes first
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    m_impl->music.reset();
    m_impl->chunks.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // When sound was SDL's only user (tests, a headless tool) release SDL's global state too.
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

const char* MixerAudioBackend::name() const { return m_impl->name.c_str(); }
std::string MixerAudioBackend::lastError() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->lastError;
}

void MixerAudioBackend::setClipBudget(size_t bytes) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->clipBudget = bytes;
    m_impl->releaseClipsOverBudget(nullptr);
}

size_t MixerAudioBackend::decodedClipBytes() const {
    std::lock_guard lock(m_impl->mutex);
    return m_impl->clipBytes;
}

void MixerAudioBackend::setLoaderDecodeHook(std::function<void(const std::string& path)> hook) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->decodeHook = std::move(hook);
}

bool MixerAudioBackend::preloadEffect(const std::string& path, double) {
    std::unique_lock lock(m_impl->mutex);
    return m_impl->chunkHere(path, lock) != nullptr;
}

bool MixerAudioBackend::playEffect(unsigned id, const std::string& path, bool loop, double lengthSeconds) {
    std::unique_lock lock(m_impl->mutex);
    if (Mix_Chunk* cached = m_impl->cached(path)) return m_impl->start(id, cached, loop);
    // A voice line takes several milliseconds to decode: the first play of a file the engine could
    // measure (so a sound file) decodes on the loader thread and starts when done, a fraction of a
    // mixing buffer later. It counts as playing meanwhile. Anything else is tried here and now, so that a
    // file that is no sound fails in this call, with its one log line from the engine.
    if (!m_impl->loaderDecodes || lengthSeconds < 0 || m_impl->failedAsync.count(path)) {
        Mix_Chunk* c = m_impl->chunkHere(path, lock);
        return c && m_impl->start(id, c, loop);
    }
    m_impl->pendingPlays[id] = {path, loop, false};
    m_impl->decodeLater(path);
    return true;
}

void MixerAudioBackend::stopEffect(unsigned id) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->pendingPlays.erase(id);
    int ch = m_impl->channelFor(id);
    if (ch >= 0) {
        Mix_HaltChannel(ch);
        m_impl->channelOwner[ch] = 0;
    }
    m_impl->channelOf.erase(id);
}

void MixerAudioBackend::stopAllEffects() {
    std::lock_guard lock(m_impl->mutex);
    m_impl->pendingPlays.clear();
    Mix_HaltChannel(-1);
    std::fill(m_impl->channelOwner.begin(), m_impl->channelOwner.end(), 0u);
    m_impl->channelOf.clear();
}

void MixerAudioBackend::pauseAllEffects() {
    std::lock_guard lock(m_impl->mutex);
    for (auto& [id, play] : m_impl->pendingPlays) play.held = true;
    Mix_Pause(-1);
}

void MixerAudioBackend::resumeAllEffects() {
    std::lock_guard lock(m_impl->mutex);
    for (auto& [id, play] : m_impl->pendingPlays) play.held = false;
    Mix_Resume(-1);
}

bool MixerAudioBackend::isEffectPlaying(unsigned id) {
    std::lock_guard lock(m_impl->mutex);
    if (m_impl->pendingPlays.count(id)) return true;
    int ch = m_impl->channelFor(id);
    return ch >= 0 && Mix_Playing(ch) != 0;
}

// Music is the engine thread's alone (the loader never touches it), so no lock is taken but for the error.
bool MixerAudioBackend::playMusic(const std::string& path, bool loop, double) {
    MusicPtr next(Mix_LoadMUS(path.c_str()));
    if (!next) {
        setLastError(Mix_GetError());
        Mix_HaltMusic();  // as with a missing file, the old music does not go on in its place
        m_impl->music.reset();
        return false;
    }
    Mix_HaltMusic();  // the old music must stop before it is freed
    m_impl->music = std::move(next);
    if (Mix_PlayMusic(m_impl->music.get(), loop ? -1 : 1) != 0) {
        setLastError(Mix_GetError());
        m_impl->music.reset();
        return false;
    }
    return true;
}

void MixerAudioBackend::pauseMusic() { Mix_PauseMusic(); }

void MixerAudioBackend::resumeMusic() { Mix_ResumeMusic(); }

void MixerAudioBackend::stopMusic() {
    Mix_HaltMusic();
    m_impl->music.reset();
}

bool MixerAudioBackend::isMusicPlaying() { return m_impl->music && Mix_PlayingMusic() != 0; }

void MixerAudioBackend::setMusicVolume(float volume) { Mix_VolumeMusic(toMixVolume(volume)); }

void MixerAudioBackend::setEffectsVolume(float volume) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->effectsVolume = toMixVolume(volume);
    Mix_Volume(-1, m_impl->effectsVolume);
}

void MixerAudioBackend::setLastError(std::string error) {
    std::lock_guard lock(m_impl->mutex);
    m_impl->lastError = std::move(error);
}

}  // namespace lumi
