// SDL_mixer is opened beside the game once its first frame is up (or by the first sound, if sooner), not by
// the dynamic loader at start: it and its decoders are 17 libraries the first frame would otherwise wait
// for. These are the mixer functions
// the sound backend calls, each forwarding to the library's own. Without the library the device does not
// open and the game plays on silently, as it does without a sound card.

#include "engine/platform/audio/MixerLibrary.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/core/RuntimeLibrary.hpp"

namespace {

// Binds a table of function pointers to the SDL_mixer library and defines functions under
// SDL_mixer's own names that call through it, so callers are written as if the library were
// linked. Each call goes through mixer(), which builds the table on first use and gives null when
// the library is not usable. With a table the arguments and result pass through unchanged. Without
// one, void calls do nothing, queries and controls answer 0 or null, and calls that open, load or
// start a sound return their failure value, with SDL's error text set by unloaded().
struct Mixer {
    // Has to stay the first member: members are initialised in declaration order, and each pointer
    // below is looked up through this one.
    lumi::RuntimeLibrary library{
        "audio", "LUMI_MIXER_LIBRARY", {"libSDL2_mixer-2.0.so.0"}, "sounds run silently on the game clock"};
    // The type comes from the SDL_mixer header, so a pointer cannot drift from the declared
    // signature. decltype does not evaluate its operand, so naming ::Mix_Init here calls nothing.
    // The same pattern holds for the pointers that follow; a new forwarded function needs a
    // pointer here and a definition below.
    decltype(&::Mix_Init) init = library.function<decltype(init)>("Mix_Init");
    decltype(&::Mix_Quit) quit = library.function<decltype(quit)>("Mix_Quit");
    decltype(&::Mix_OpenAudio) openAudio = library.function<decltype(openAudio)>("Mix_OpenAudio");
    decltype(&::Mix_CloseAudio) closeAudio = library.function<decltype(closeAudio)>("Mix_CloseAudio");
    decltype(&::Mix_QuerySpec) querySpec = library.function<decltype(querySpec)>("Mix_QuerySpec");
    decltype(&::Mix_AllocateChannels) allocateChannels =
        library.function<decltype(allocateChannels)>("Mix_AllocateChannels");
    decltype(&::Mix_LoadWAV_RW) loadWAV_RW = library.function<decltype(loadWAV_RW)>("Mix_LoadWAV_RW");
    decltype(&::Mix_LoadWAV) loadWAV = library.function<decltype(loadWAV)>("Mix_LoadWAV");
    decltype(&::Mix_QuickLoad_RAW) quickLoadRaw = library.function<decltype(quickLoadRaw)>("Mix_QuickLoad_RAW");
    decltype(&::Mix_SetPostMix) setPostMix = library.function<decltype(setPostMix)>("Mix_SetPostMix");
    decltype(&::Mix_FreeChunk) freeChunk = library.function<decltype(freeChunk)>("Mix_FreeChunk");
    decltype(&::Mix_LoadMUS) loadMUS = library.function<decltype(loadMUS)>("Mix_LoadMUS");
    decltype(&::Mix_FreeMusic) freeMusic = library.function<decltype(freeMusic)>("Mix_FreeMusic");
    decltype(&::Mix_PlayChannel) playChannel = library.function<decltype(playChannel)>("Mix_PlayChannel");
    decltype(&::Mix_HaltChannel) haltChannel = library.function<decltype(haltChannel)>("Mix_HaltChannel");
    decltype(&::Mix_Pause) pause = library.function<decltype(pause)>("Mix_Pause");
    decltype(&::Mix_Resume) resume = library.function<decltype(resume)>("Mix_Resume");
    decltype(&::Mix_Paused) paused = library.function<decltype(paused)>("Mix_Paused");
    decltype(&::Mix_Playing) playing = library.function<decltype(playing)>("Mix_Playing");
    decltype(&::Mix_GetChunk) getChunk = library.function<decltype(getChunk)>("Mix_GetChunk");
    decltype(&::Mix_Volume) volume = library.function<decltype(volume)>("Mix_Volume");
    decltype(&::Mix_ChannelFinished) channelFinished =
        library.function<decltype(channelFinished)>("Mix_ChannelFinished");
    decltype(&::Mix_PlayMusic) playMusic = library.function<decltype(playMusic)>("Mix_PlayMusic");
    decltype(&::Mix_FadeInMusic) fadeInMusic = library.function<decltype(fadeInMusic)>("Mix_FadeInMusic");
    decltype(&::Mix_HaltMusic) haltMusic = library.function<decltype(haltMusic)>("Mix_HaltMusic");
    decltype(&::Mix_FadeOutMusic) fadeOutMusic = library.function<decltype(fadeOutMusic)>("Mix_FadeOutMusic");
    decltype(&::Mix_PauseMusic) pauseMusic = library.function<decltype(pauseMusic)>("Mix_PauseMusic");
    decltype(&::Mix_ResumeMusic) resumeMusic = library.function<decltype(resumeMusic)>("Mix_ResumeMusic");
    decltype(&::Mix_PausedMusic) pausedMusic = library.function<decltype(pausedMusic)>("Mix_PausedMusic");
    decltype(&::Mix_PlayingMusic) playingMusic = library.function<decltype(playingMusic)>("Mix_PlayingMusic");
    decltype(&::Mix_VolumeMusic) volumeMusic = library.function<decltype(volumeMusic)>("Mix_VolumeMusic");
    decltype(&::Mix_HookMusicFinished) hookMusicFinished =
        library.function<decltype(hookMusicFinished)>("Mix_HookMusicFinished");
};

// The library, opened by the first call; null when it is not usable.
const Mixer* mixer() {
    // A function-local static is built once, even if two threads arrive together: the second waits
    // for the first. A failed load is therefore not tried again; later calls keep getting null
    // from the same object.
    static const Mixer loaded;
    return loaded.library.usable() ? &loaded : nullptr;
}

// What a call that needs the library returns without it, saying why as SDL_mixer's own errors do.
template <typename T>
T unloaded(T result) {
    // Mix_GetError reads SDL's error text, so a caller that logs it after a failure finds this
    // reason instead of a stale message from an earlier call.
    SDL_SetError("SDL_mixer could not be loaded");
    return result;
}

}  // namespace

// Asking is what triggers the load, so an early call to this also pays its cost early.
bool lumi::mixerLibraryLoaded() { return mixer() != nullptr; }

extern "C" {

// The result is the set of decoder flags that are ready, so 0 means none. No error text is set on
// this path, unlike in Mix_OpenAudio.
int Mix_Init(int flags) {
    const Mixer* x = mixer();
    // The call must go through the table: writing Mix_Init here would name this very function and
    // recurse without end.
    return x ? x->init(flags) : 0;
}

void Mix_Quit(void) {
    // Runs the library's own clean-up but leaves the table in place, so a later Mix_Init still
    // works through the same pointers.
    if (const Mixer* x = mixer()) x->quit();
}

int Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunkSize) {
    const Mixer* x = mixer();
    return x ? x->openAudio(frequency, format, channels, chunkSize) : unloaded(-1);
}

void Mix_CloseAudio(void) {
    if (const Mixer* x = mixer()) x->closeAudio();
}

int Mix_QuerySpec(int* frequency, Uint16* format, int* channels) {
    const Mixer* x = mixer();
    // 0 is the answer for a device that is not open. The three output values are left untouched
    // then, so check the result before reading them.
    return x ? x->querySpec(frequency, format, channels) : 0;
}

int Mix_AllocateChannels(int count) {
    const Mixer* x = mixer();
    return x ? x->allocateChannels(count) : 0;
}

Mix_Chunk* Mix_LoadWAV_RW(SDL_RWops* source, int freeSource) {
    const Mixer* x = mixer();
    // The type is spelled out because a bare nullptr would make T std::nullptr_t rather than the
    // chunk pointer.
    return x ? x->loadWAV_RW(source, freeSource) : unloaded<Mix_Chunk*>(nullptr);
}

Mix_Chunk* Mix_LoadWAV(const char* file) {
    const Mixer* x = mixer();
    return x ? x->loadWAV(file) : unloaded<Mix_Chunk*>(nullptr);
}

Mix_Chunk* Mix_QuickLoad_RAW(Uint8* memory, Uint32 length) {
    const Mixer* x = mixer();
    return x ? x->quickLoadRaw(memory, length) : unloaded<Mix_Chunk*>(nullptr);
}

void Mix_SetPostMix(void (*mixFunction)(void* userData, Uint8* stream, int length), void* argument) {
    if (const Mixer* x = mixer()) x->setPostMix(mixFunction, argument);
}

void Mix_FreeChunk(Mix_Chunk* chunk) {
    // Without the library the loaders above return only null, so there is no chunk to free.
    if (const Mixer* x = mixer()) x->freeChunk(chunk);
}

Mix_Music* Mix_LoadMUS(const char* file) {
    const Mixer* x = mixer();
    return x ? x->loadMUS(file) : unloaded<Mix_Music*>(nullptr);
}

void Mix_FreeMusic(Mix_Music* music) {
    if (const Mixer* x = mixer()) x->freeMusic(music);
}

int Mix_PlayChannel(int channel, Mix_Chunk* chunk, int loops) {
    const Mixer* x = mixer();
    // Success returns the channel used, and 0 is a valid channel, so failure has to be -1.
    return x ? x->playChannel(channel, chunk, loops) : unloaded(-1);
}

int Mix_HaltChannel(int channel) {
    const Mixer* x = mixer();
    return x ? x->haltChannel(channel) : 0;
}

void Mix_Pause(int channel) {
    if (const Mixer* x = mixer()) x->pause(channel);
}

void Mix_Resume(int channel) {
    if (const Mixer* x = mixer()) x->resume(channel);
}

int Mix_Paused(int channel) {
    const Mixer* x = mixer();
    return x ? x->paused(channel) : 0;
}

int Mix_Playing(int channel) {
    const Mixer* x = mixer();
    // For a single channel 0 means idle, and for channel -1 it is the number of channels playing,
    // so both questions get a truthful answer when nothing can play.
    return x ? x->playing(channel) : 0;
}

Mix_Chunk* Mix_GetChunk(int channel) {
    const Mixer* x = mixer();
    return x ? x->getChunk(channel) : nullptr;
}

int Mix_Volume(int channel, int volume) {
    const Mixer* x = mixer();
    return x ? x->volume(channel, volume) : 0;
}

void Mix_ChannelFinished(void (*finished)(int channel)) {
    // The callback is handed to the library and not kept here. Without the library it is never
    // called, so nothing may wait for it to arrive.
    if (const Mixer* x = mixer()) x->channelFinished(finished);
}

int Mix_PlayMusic(Mix_Music* music, int loops) {
    const Mixer* x = mixer();
    // Here 0 means the music started, so the fallback is -1, unlike the queries, where 0 means
    // nothing is playing.
    return x ? x->playMusic(music, loops) : unloaded(-1);
}

int Mix_FadeInMusic(Mix_Music* music, int loops, int ms) {
    const Mixer* x = mixer();
    return x ? x->fadeInMusic(music, loops, ms) : unloaded(-1);
}

int Mix_HaltMusic(void) {
    const Mixer* x = mixer();
    return x ? x->haltMusic() : 0;
}

int Mix_FadeOutMusic(int ms) {
    const Mixer* x = mixer();
    // 0 says that no fade began, so the caller should not expect the music-finished callback to
    // follow.
    return x ? x->fadeOutMusic(ms) : 0;
}

void Mix_PauseMusic(void) {
    if (const Mixer* x = mixer()) x->pauseMusic();
}

void Mix_ResumeMusic(void) {
    if (const Mixer* x = mixer()) x->resumeMusic();
}

int Mix_PausedMusic(void) {
    const Mixer* x = mixer();
    return x ? x->pausedMusic() : 0;
}

int Mix_PlayingMusic(void) {
    const Mixer* x = mixer();
    return x ? x->playingMusic() : 0;
}

int Mix_VolumeMusic(int volume) {
    const Mixer* x = mixer();
    // The library returns a volume from this call; the 0 given without it is only a filler, and
    // the requested volume is not remembered.
    return x ? x->volumeMusic(volume) : 0;
}

void Mix_HookMusicFinished(void (*finished)(void)) {
    if (const Mixer* x = mixer()) x->hookMusicFinished(finished);
}

}  // extern "C"
