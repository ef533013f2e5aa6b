#pragma once
// Decodes a sound file to samples in the sound device's own format without SDL_mixer, so that a decode can
// run on a thread of its own while the mixer plays, stops and changes volumes undisturbed: SDL_mixer turns
// an MP3 into a chunk through its music decoders while holding the device's lock, which stops every other
// mixer call and the mixing itself for the length of the decode.
//
//   WAVE: SDL's own reader.  MP3: libmpg123 (the library SDL_mixer decodes MP3 with), loaded by name when
//   first needed, gapless (the encoder delay and padding of a LAME tag are dropped, as SDL_mixer does).
// The samples are then converted to the device's format with SDL's audio converter. Nothing here touches state
// shared with other threads; any number of decodes may run at once.

#include <SDL.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace lumi {

struct PcmFormat {
    SDL_AudioFormat format = AUDIO_S16SYS;
    int channels = 2;
    int frequency = 44100;
    int frameBytes() const { return SDL_AUDIO_BITSIZE(format) / 8 * channels; }
    bool operator==(const PcmFormat&) const = default;
};

// True when MP3s can be decoded here (libmpg123 is there to load); WAVE files always can.
bool pcmDecoderReadsMp3();

// The file's samples in `device` format, whole frames only; nothing (and `error` says why) when the bytes are
// no WAVE or MP3 sound this decoder can read.
std::optional<std::vector<std::uint8_t>> decodePcm(std::span<const std::uint8_t> file, const PcmFormat& device,
                                                   std::string& error);

}  // namespace lumi
