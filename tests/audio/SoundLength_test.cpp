// The sound-length reader decides when a voice line ends in headless runs, so its frame arithmetic is tested
// on hand-built MPEG streams where every length is known exactly.
#include "engine/audio/detail/SoundLength.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace lumi {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One kind of MPEG stream: three raw header bytes beside the numbers a reader has to derive from
// them. The last three fields are written out by hand, so they check the reader's arithmetic
// independently, and changing a header byte means working them out again.
struct Format {
    std::uint8_t b1, b2, b3;
    int frameBytes;
    int samples;
    int rate;
};
// Header bytes 1-3 after 0xFF, the frame size they imply, samples per frame, sample rate.
constexpr Format kMpeg1L3{0xFB, 0x90, 0x00, 417, 1152, 44100};  // 128 kbit/s stereo
// Layer III below MPEG-1 carries 576 samples a frame, so the size is 72 * 64000 / 22050 = 208.98,
// cut to 208 because the header's padding bit is clear.
constexpr Format kMpeg2L3{0xF3, 0x80, 0xC0, 208, 576, 22050};   // 64 kbit/s mono
constexpr Format kMpeg1L2{0xFD, 0xA4, 0x00, 576, 1152, 48000};  // 192 kbit/s
constexpr Format kMpeg1L1{0xFF, 0x10, 0x00, 32, 384, 44100};    // 32 kbit/s
constexpr Format kMpeg25L3{0xE3, 0x18, 0xC0, 72, 576, 8000};    // 8 kbit/s mono

// Lays `count` frames back to back. The bodies stay zero so that no payload byte can pass for a
// 0xFF sync.
Bytes frames(const Format& f, int count) {
    Bytes out;
    for (int i = 0; i < count; ++i) {
        Bytes frame(static_cast<size_t>(f.frameBytes), 0);
        frame[0] = 0xFF;
        frame[1] = f.b1;
        frame[2] = f.b2;
        frame[3] = f.b3;
        out.insert(out.end(), frame.begin(), frame.end());
    }
    return out;
}

// A LAME-style tag frame (MPEG-1 layer III stereo: side info is 32 bytes) with the given delay and padding.
Bytes tagFrame(bool withLameExtension, int delay, int padding) {
    Bytes f = frames(kMpeg1L3, 1);
    const char info[] = {'I', 'n', 'f', 'o', 0, 0, 0, 0x0F};  // frames, bytes, TOC and quality present
    std::copy(std::begin(info), std::end(info), f.begin() + 36);
    if (withLameExtension) {
        // The 36 bytes of header and side info are followed by marker and flags (8), frame count
        // (4), byte count (4), TOC (100) and quality (4), which puts the extension at 156. Both
        // counts stay zero, so a length taken from them would be wrong.
        size_t ext = 36 + 8 + 4 + 4 + 100 + 4;
        const char lame[] = "LAME3.100";
        std::copy(lame, lame + 9, f.begin() + static_cast<long>(ext));
        // Delay and padding take 12 bits each, packed into three bytes: 576 (0x240) and 1000
        // (0x3E8) become 24 03 E8. Neither may exceed 4095, or padding's high bits would spill
        // into the delay.
        f[ext + 21] = static_cast<std::uint8_t>(delay >> 4);
        f[ext + 22] = static_cast<std::uint8_t>(((delay & 0xF) << 4) | (padding >> 8));
        f[ext + 23] = static_cast<std::uint8_t>(padding & 0xFF);
    }
    return f;
}

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes junk(size_t n, bool withFakeHeader) {
    Bytes out(n, 0x5A);
    // The fake header promises a next frame at 10 + 417 = 427, where the callers that ask for it
    // have none. The 0x5A filler itself can never start a sync.
    if (withFakeHeader && n > 14) {
        out[10] = 0xFF;  // a header that parses but has no frame after it
        out[11] = kMpeg1L3.b1;
        out[12] = kMpeg1L3.b2;
        out[13] = kMpeg1L3.b3;
    }
    return out;
}

// `bodySize` leaves out the ten header bytes and is stored as four groups of seven bits, highest
// first: 700 = 5 * 128 + 60 is written 0, 0, 5, 60.
Bytes id3v2(size_t bodySize) {
    Bytes tag = {'I', 'D', '3', 4, 0, 0};
    tag.push_back(static_cast<std::uint8_t>((bodySize >> 21) & 0x7F));
    tag.push_back(static_cast<std::uint8_t>((bodySize >> 14) & 0x7F));
    tag.push_back(static_cast<std::uint8_t>((bodySize >> 7) & 0x7F));
    tag.push_back(static_cast<std::uint8_t>(bodySize & 0x7F));
    Bytes body = frames(kMpeg1L3, 1);  // a cover picture that happens to look like audio
    body.resize(bodySize, 0);
    return join({tag, body});
}

Bytes id3v1() {
    Bytes tag(128, 0xFF);  // 0xFF padding would resync as garbage if the tag were not skipped
    tag[0] = 'T';
    tag[1] = 'A';
    tag[2] = 'G';
    return tag;
}

double secondsOf(const Format& f, int count) { return static_cast<double>(count) * f.samples / f.rate; }

// `dataBytes` is what is really appended and `declaredSize` what the data chunk claims, so a test
// can make them disagree. The RIFF size stays zero, so the expected lengths cannot depend on it.
Bytes wave(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, std::uint32_t dataBytes,
           std::uint32_t declaredSize, bool listChunkFirst) {
    Bytes out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    out.insert(out.end(), {'f', 'm', 't', ' '});
    u32(16);
    u16(1);
    u16(channels);
    u32(rate);
    u32(rate * channels * bits / 8);
    u16(static_cast<std::uint16_t>(channels * bits / 8));
    u16(bits);
    if (listChunkFirst) {
        out.insert(out.end(), {'L', 'I', 'S', 'T'});
        u32(5);  // odd: one pad byte follows
        out.insert(out.end(), {'a', 'b', 'c', 'd', 'e', 0});
    }
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    u32(declaredSize);
    out.resize(out.size() + dataBytes, 0x80);
    return out;
}

TEST(SoundLength, CountsWholeMpegFramesOfEveryVersionAndLayer) {
    struct Case {
        const char* name;
        Bytes bytes;
        double expected;
    };
    // Tag frames add no time of their own: with delay and padding the result is (11520 - 576 -
    // 1000) / 44100 = 0.2255 s. The foreign MPEG-2 frame is left out too, giving 8 frames and not
    // 9.
    const Case cases[] = {
        {"MPEG-1 layer III", frames(kMpeg1L3, 10), secondsOf(kMpeg1L3, 10)},
        {"MPEG-2 layer III", frames(kMpeg2L3, 20), secondsOf(kMpeg2L3, 20)},
        {"MPEG-2.5 layer III", frames(kMpeg25L3, 3), secondsOf(kMpeg25L3, 3)},
        {"MPEG-1 layer II", frames(kMpeg1L2, 5), secondsOf(kMpeg1L2, 5)},
        {"MPEG-1 layer I", frames(kMpeg1L1, 30), secondsOf(kMpeg1L1, 30)},
        {"a single frame is the whole file", frames(kMpeg1L3, 1), secondsOf(kMpeg1L3, 1)},
        {"ID3v2 tag in front", join({id3v2(700), frames(kMpeg1L3, 10)}), secondsOf(kMpeg1L3, 10)},
        {"ID3v1 tag at the end", join({frames(kMpeg1L3, 10), id3v1()}), secondsOf(kMpeg1L3, 10)},
        {"cut-off last frame", join({frames(kMpeg1L3, 10), Bytes(200, 0)}), secondsOf(kMpeg1L3, 10)},
        {"junk with a lone header first", join({junk(50, true), frames(kMpeg1L3, 10)}), secondsOf(kMpeg1L3, 10)},
        {"junk between frames", join({frames(kMpeg1L3, 5), junk(37, false), frames(kMpeg1L3, 5)}),
         secondsOf(kMpeg1L3, 10)},
        {"another stream's frame inside", join({frames(kMpeg1L3, 4), frames(kMpeg2L3, 1), frames(kMpeg1L3, 4)}),
         secondsOf(kMpeg1L3, 8)},
        {"tag frame with encoder delay and padding", join({tagFrame(true, 576, 1000), frames(kMpeg1L3, 10)}),
         (10.0 * 1152 - 576 - 1000) / 44100},
        {"tag frame without the LAME part", join({tagFrame(false, 0, 0), frames(kMpeg1L3, 10)}),
         secondsOf(kMpeg1L3, 10)},
    };
    for (const auto& c : cases) {
        auto got = detail::soundLengthSeconds(c.bytes);
        ASSERT_TRUE(got) << c.name;
        // One sample at 48000 Hz lasts about 2e-5 s, so this tolerance forgives rounding but not a
        // single miscounted sample.
        EXPECT_NEAR(*got, c.expected, 1e-9) << c.name;
    }
}

TEST(SoundLength, ReadsWaveDataLength) {
    auto plain = detail::soundLengthSeconds(wave(1, 8000, 16, 8000, 8000, false));
    ASSERT_TRUE(plain);
    // 8000 bytes of 16-bit mono are 4000 samples, half a second at 8000 Hz.
    EXPECT_DOUBLE_EQ(*plain, 0.5);
    auto withList = detail::soundLengthSeconds(wave(2, 22050, 16, 22050 * 4, 22050 * 4, true));
    ASSERT_TRUE(withList);
    EXPECT_DOUBLE_EQ(*withList, 1.0);
    // A streaming writer's unset size: the rest of the file is data.
    auto streamed = detail::soundLengthSeconds(wave(1, 8000, 8, 2000, 0xFFFFFFFF, false));
    ASSERT_TRUE(streamed);
    EXPECT_DOUBLE_EQ(*streamed, 0.25);
}

TEST(SoundLength, NothingWhenThereIsNoSound) {
    Bytes badBitrate = frames(kMpeg1L3, 3);
    // Steps by the frame size to reach every header, since frames left intact could still be
    // counted. The high half of byte 2 is the bitrate index; the low half stays 0 to keep 44100
    // Hz.
    for (size_t i = 0; i < badBitrate.size(); i += 417) badBitrate[i + 2] = 0xF0;
    Bytes freeFormat = frames(kMpeg1L3, 3);
    for (size_t i = 0; i < freeFormat.size(); i += 417) freeFormat[i + 2] = 0x00;
    Bytes cutSingle = frames(kMpeg1L3, 1);
    // Shorter than the 417 bytes its header implies, unlike the lone whole frame that counts as a
    // file above.
    cutSingle.resize(300);
    std::string text = "I AM LOOKING SO BEAUTIFUL";
    struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"text", Bytes(text.begin(), text.end())},
        {"junk with a lone header", junk(600, true)},
        {"only a tag", id3v2(300)},
        {"bitrate index 15", badBitrate},
        {"free-format bitrate", freeFormat},
        {"one cut-off frame", cutSingle},
        {"only a tag frame", tagFrame(true, 576, 0)},
        {"WAVE without fmt",
         Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'd', 'a', 't', 'a', 0, 0, 0, 0}},
        {"WAVE with no channels", wave(0, 8000, 16, 100, 100, false)},
    };
    // Checks for an absent result, so a length of 0.0 would fail as well.
    for (const auto& c : cases) EXPECT_FALSE(detail::soundLengthSeconds(c.bytes)) << c.name;
}

}  // namespace
}  // namespace lumi
