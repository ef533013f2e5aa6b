// Our own decode of sound files into the device's samples (the loader thread's decoder).
#include "engine/platform/audio/PcmDecoder.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/audio/detail/SoundLength.hpp"

namespace lumi {
namespace {

std::vector<std::uint8_t> fixture(const std::string& name) {
    std::ifstream in(LUMI_SOURCE_DIR "/tests/fixtures/audio/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What plays is as long as the engine measures from the headers (a headless run ends a voice line when a
// windowed run hears it end): the LAME tag's delay and padding are dropped, and no samples are lost in the
// conversion to the device's rate and channels.
TEST(PcmDecoder, DecodesEachFixtureToItsMeasuredLengthInTheDeviceFormat) {
    ASSERT_TRUE(pcmDecoderReadsMp3());
    const PcmFormat devices[] = {{AUDIO_S16SYS, 2, 44100}, {AUDIO_F32SYS, 1, 48000}};
    for (const PcmFormat& device : devices) {
        for (const char* name : {"one second.mp3", "LET'S HEAR IT .mp3", "no tag frame.mp3", "click.wav"}) {
            const auto file = fixture(name);
            const double seconds = detail::soundLengthSeconds(file).value();
            std::string error;
            const auto samples = decodePcm(file, device, error);
            ASSERT_TRUE(samples) << name << ": " << error;
            EXPECT_EQ(samples->size() % static_cast<size_t>(device.frameBytes()), 0u) << name;
            const double decoded = double(samples->size()) / device.frameBytes() / device.frequency;
            EXPECT_NEAR(decoded, seconds, 0.002) << name << " at " << device.frequency;
        }
    }
}

TEST(PcmDecoder, BadBytesAreAnErrorNeverACrash) {
    const auto mp3 = fixture("one second.mp3");
    const auto wav = fixture("click.wav");
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"nothing", {}},
        {"text", {'n', 'o', 't', ' ', 'a', ' ', 's', 'o', 'u', 'n', 'd'}},
        {"an MP3's first bytes", {mp3.begin(), mp3.begin() + 40}},
        {"a WAVE header alone", {wav.begin(), wav.begin() + 20}},
        {"a frame sync and junk", {0xFF, 0xFB, 0x00, 0x00, 0x12, 0x34}},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(decodePcm(c.bytes, PcmFormat{}, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

}  // namespace
}  // namespace lumi
