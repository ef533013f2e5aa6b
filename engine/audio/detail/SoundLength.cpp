/*
 * Works out how long a sound lasts from its bytes alone, without decoding audio.
 * soundLengthSeconds() sends RIFF data to a walk over WAVE chunks, which divides the data size by
 * the byte rate, and everything else to a walk over MPEG frames. That walk hops from header to
 * header using the frame size from parseHeader(), counts frames, and trims the encoder's delay and
 * padding found by readInfoFrame(). Input without usable audio gives an empty optional.
 */
#include "engine/audio/detail/SoundLength.hpp"

#include <algorithm>
#include <cstring>

namespace lumi::detail {
namespace {

// The order matters: the value is the row index into kSampleRates.
enum class Version { Mpeg1, Mpeg2, Mpeg25 };

struct FrameHeader {
    Version version;
    int layer;       // 1..3
    int sampleRate;  // Hz
    int bytes;       // whole frame, header included
    int samples;     // per channel
    bool mono;
    bool crc;
};

// kbps by [MPEG-1 ? 0 : 1][layer - 1][index]; index 0 ("free format") and 15 are not accepted.
constexpr int kBitrates[2][3][16] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}},
};
constexpr int kSampleRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};

// Reads four bytes, so callers check that many remain.
std::optional<FrameHeader> parseHeader(const std::uint8_t* p) {
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return std::nullopt;
    int versionBits = (p[1] >> 3) & 3;
    int layerBits = (p[1] >> 1) & 3;
    int bitrateIndex = p[2] >> 4;
    int rateIndex = (p[2] >> 2) & 3;
    // Besides rejecting reserved values, this keeps the table lookups in range: layer bits 0 would
    // give layer 4, and rate index 3 is past the row. Bitrate index 0 would give a frame of 0
    // bytes, on which the frame walk would never advance.
    if (versionBits == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return std::nullopt;
    FrameHeader h{};
    h.version = versionBits == 3 ? Version::Mpeg1 : (versionBits == 2 ? Version::Mpeg2 : Version::Mpeg25);
    h.layer = 4 - layerBits;
    h.crc = (p[1] & 1) == 0;
    h.mono = (p[3] >> 6) == 3;
    int v = h.version == Version::Mpeg1 ? 0 : 1;
    int bitrate = kBitrates[v][h.layer - 1][bitrateIndex] * 1000;
    h.sampleRate = kSampleRates[static_cast<int>(h.version)][rateIndex];
    int padding = (p[2] >> 1) & 1;
    if (h.layer == 1) {
        h.samples = 384;
        h.bytes = (12 * bitrate / h.sampleRate + padding) * 4;
    } else if (h.layer == 2 || h.version == Version::Mpeg1) {
        h.samples = 1152;
        // 144 is 1152 samples / 8 bits. At 128 kbps and 44100 Hz this gives 417 bytes, or 418 with
        // padding.
        h.bytes = 144 * bitrate / h.sampleRate + padding;
    } else {
        h.samples = 576;
        h.bytes = 72 * bitrate / h.sampleRate + padding;
    }
    return h;
}

// Bitrate and channel mode are left out because they may change between frames of one stream.
// Version and layer fix the samples per frame, so one value serves for all matching frames.
bool sameStream(const FrameHeader& a, const FrameHeader& b) {
    return a.version == b.version && a.layer == b.layer && a.sampleRate == b.sampleRate;
}

bool startsWith(std::span<const std::uint8_t> s, size_t at, const char* tag) {
    size_t n = std::strlen(tag);
    return at + n <= s.size() && std::memcmp(s.data() + at, tag, n) == 0;
}

std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
           (std::uint32_t{p[3]} << 24);
}
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

struct InfoFrame {
    bool present = false;
    int delay = 0;  // samples the encoder put in front
    int padding = 0;
};

// Looks for the Xing/Info (LAME, FFmpeg) or VBRI (Fraunhofer) tag frame a VBR-aware encoder puts first.
InfoFrame readInfoFrame(std::span<const std::uint8_t> frame, const FrameHeader& h) {
    InfoFrame info;
    // The tag follows the 4-byte header and the side information, whose size depends on version
    // and channels: offset 36 for MPEG-1 stereo. The second offset tried below leaves room for a
    // 2-byte checksum.
    int side = h.version == Version::Mpeg1 ? (h.mono ? 17 : 32) : (h.mono ? 9 : 17);
    if (startsWith(frame, 36, "VBRI")) {
        info.present = true;
        return info;
    }
    for (size_t at : {size_t(4 + side), size_t(4 + side + 2)}) {
        if (!startsWith(frame, at, "Xing") && !startsWith(frame, at, "Info")) continue;
        info.present = true;
        // Too short to hold the flags, but still a tag frame that must not be counted as audio.
        if (at + 8 > frame.size()) return info;
        std::uint32_t flags = be32(frame.data() + at + 4);
        // Each flag bit announces an optional field, so the extension moves: with all four set it
        // starts 120 bytes after the tag.
        size_t ext = at + 8 + ((flags & 1) ? 4 : 0) + ((flags & 2) ? 4 : 0) + ((flags & 4) ? 100 : 0) +
                     ((flags & 8) ? 4 : 0);
        // The LAME extension: 9 bytes of encoder name, then 12 more, then delay and padding (12 bits each).
        if (ext + 24 <= frame.size() &&
            (startsWith(frame, ext, "LAME") || startsWith(frame, ext, "Lavc") || startsWith(frame, ext, "Lavf"))) {
            const std::uint8_t* d = frame.data() + ext + 21;
            // Two 12-bit numbers share three bytes: hex 24 04 50 gives delay 0x240 = 576 and
            // padding 0x450 = 1104.
            info.delay = (d[0] << 4) | (d[1] >> 4);
            info.padding = ((d[1] & 0x0F) << 8) | d[2];
        }
        return info;
    }
    return info;
}

size_t skipId3v2(std::span<const std::uint8_t> s) {
    size_t pos = 0;
    // Some tools stack several tags.
    while (pos + 10 <= s.size() && startsWith(s, pos, "ID3")) {
        const std::uint8_t* h = s.data() + pos;
        if ((h[6] | h[7] | h[8] | h[9]) & 0x80) break;  // sizes are 7 bits per byte
        // Size bytes 0, 0, 2, 1 mean 2 * 128 + 1 = 257; with the 10-byte header the tag takes 267
        // bytes, or 277 if the flag announces a footer.
        size_t size = (size_t{h[6]} << 21) | (size_t{h[7]} << 14) | (size_t{h[8]} << 7) | h[9];
        size_t total = 10 + size + ((h[5] & 0x10) ? 10 : 0);
        if (pos + total > s.size()) return s.size();
        pos += total;
    }
    return pos;
}

}  // namespace

std::optional<double> mp3LengthSeconds(std::span<const std::uint8_t> bytes) {
    size_t end = bytes.size();
    // An ID3v1 tag fills the last 128 bytes and is not audio.
    if (end >= 128 && startsWith(bytes, end - 128, "TAG")) end -= 128;
    size_t pos = skipId3v2(bytes);

    std::optional<FrameHeader> stream;  // the first frame's format; later frames must match it
    long long frames = 0;
    InfoFrame info;
    int samplesPerFrame = 0;
    int sampleRate = 0;
    while (pos + 4 <= end) {
        auto h = parseHeader(bytes.data() + pos);
        if (!h || (stream && !sameStream(*stream, *h))) {
            // Moves one byte at a time to find the next header after junk or a damaged frame.
            ++pos;
            continue;
        }
        size_t next = pos + static_cast<size_t>(h->bytes);
        if (next > end) break;  // a cut-off last frame: its audio never plays in full
        if (!stream) {
            // A lone sync pattern in junk is no stream: the frame after it must line up too.
            if (next + 4 <= end) {
                auto following = parseHeader(bytes.data() + next);
                if (!following || !sameStream(*h, *following)) {
                    ++pos;
                    continue;
                }
            }
            stream = h;
            samplesPerFrame = h->samples;
            sampleRate = h->sampleRate;
            info = readInfoFrame(bytes.subspan(pos, static_cast<size_t>(h->bytes)), *h);
            // The tag frame carries no sound, so a file holding nothing else ends with no length.
            if (!info.present) ++frames;
        } else {
            ++frames;
        }
        pos = next;
    }
    if (frames == 0) return std::nullopt;
    // 100 frames of 1152 samples, less 576 and 1104, leave 113520 samples, or about 2.57 s at
    // 44100 Hz. Trimming more than there is gives 0, not a negative length.
    long long samples = frames * samplesPerFrame - info.delay - info.padding;
    return static_cast<double>(std::max(samples, 0LL)) / sampleRate;
}

std::optional<double> wavLengthSeconds(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 12 || !startsWith(bytes, 0, "RIFF") || !startsWith(bytes, 8, "WAVE")) return std::nullopt;
    // Stays 0 until a usable format chunk is read, so a data chunk that comes first yields no
    // length instead of a division by zero.
    std::uint32_t byteRate = 0;
    size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        std::uint32_t size = le32(bytes.data() + pos + 4);
        size_t body = pos + 8;
        size_t avail = bytes.size() - body;
        if (startsWith(bytes, pos, "fmt ") && size >= 16 && avail >= 16) {
            if (le16(bytes.data() + body + 2) == 0) return std::nullopt;  // no channels
            byteRate = le32(bytes.data() + body + 8);
        } else if (startsWith(bytes, pos, "data")) {
            if (byteRate == 0) return std::nullopt;
            // Streaming writers leave the size at 0 or ~0: whatever follows is the data.
            size_t dataBytes = (size == 0 || size > avail) ? avail : size;
            // 88200 bytes at 176400 bytes per second last 0.5 s.
            return static_cast<double>(dataBytes) / byteRate;
        }
        // Chunks are padded to an even size, and the pad byte is not in the size field: a 5-byte
        // body is followed by one extra byte.
        pos = body + size + (size & 1);
    }
    return std::nullopt;
}

std::optional<double> soundLengthSeconds(std::span<const std::uint8_t> bytes) {
    if (startsWith(bytes, 0, "RIFF")) return wavLengthSeconds(bytes);
    return mp3LengthSeconds(bytes);
}

}  // namespace lumi::detail
