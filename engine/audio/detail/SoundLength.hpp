#pragma once
// How long a sound file plays, read from its headers alone (no decoder, no device), so that a headless run
// knows when a voice line ends exactly as a windowed one hears it.
//
//   MP3 (MPEG 1, 2 and 2.5, layers I-III): the audio frames are counted; a leading Xing/Info or VBRI frame
//   carries no audio and is skipped, and the encoder delay and padding of its LAME extension are taken off,
//   which is what a gapless decoder plays. ID3v2 tags in front and an ID3v1 tag at the end are skipped;
//   junk between frames is skipped by resynchronising; a cut-off last frame does not count.
//   WAVE (RIFF): data bytes / byte rate.

#include <cstdint>
#include <optional>
#include <span>

namespace lumi::detail {

// Seconds, or nothing when the bytes are neither a WAVE file nor hold a single whole MPEG audio frame.
std::optional<double> soundLengthSeconds(std::span<const std::uint8_t> bytes);
std::optional<double> mp3LengthSeconds(std::span<const std::uint8_t> bytes);
std::optional<double> wavLengthSeconds(std::span<const std::uint8_t> bytes);

}  // namespace lumi::detail
