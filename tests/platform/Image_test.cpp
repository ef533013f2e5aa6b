// Image decoding, header-only sizes and PNG writing.

#include "engine/platform/Image.hpp"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.hpp"
#include "render/PixelTestSupport.hpp"

namespace lumi {
namespace {

std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string fixture(const char* name) { return std::string(LUMI_SOURCE_DIR) + "/tests/fixtures/render/" + name; }
std::string platformFixture(const char* name) {
    return std::string(LUMI_SOURCE_DIR) + "/tests/fixtures/platform/" + name;
}

void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

bool logHas(const std::string& fragment) {
    const auto& lines = logging::entries();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const LogEntry& e) { return e.text.find(fragment) != std::string::npos; });
}

// The largest single request SDL (and so SDL_image's surfaces) made since reset(): SDL's allocator is
// wrapped once, forwarding to the one it had.
struct SdlAllocationWatch {
    static inline SDL_malloc_func realMalloc = nullptr;
    static inline SDL_calloc_func realCalloc = nullptr;
    static inline SDL_realloc_func realRealloc = nullptr;
    static inline std::atomic<size_t> largest{0};

    static void note(size_t n) {
        size_t seen = largest.load();
        while (n > seen && !largest.compare_exchange_weak(seen, n)) {
        }
    }
    static void* watchedMalloc(size_t n) { return note(n), realMalloc(n); }
    static void* watchedCalloc(size_t count, size_t n) { return note(count * n), realCalloc(count, n); }
    static void* watchedRealloc(void* p, size_t n) { return note(n), realRealloc(p, n); }

    static void reset() {
        static const bool installed = [] {
            SDL_free_func realFree = nullptr;
            SDL_GetMemoryFunctions(&realMalloc, &realCalloc, &realRealloc, &realFree);
            return SDL_SetMemoryFunctions(watchedMalloc, watchedCalloc, watchedRealloc, realFree) == 0;
        }();
        ASSERT_TRUE(installed);
        largest = 0;
    }
};

// A PNG we write, with its header's size replaced (the CRC no longer matches: only the header is read).
std::vector<uint8_t> pngClaiming(uint32_t width, uint32_t height) {
    std::string path = testing::scratchPath("claim.png");
    EXPECT_TRUE(Image(4, 4).savePng(path));
    auto bytes = readBytes(path);
    for (int i = 0; i < 4; ++i) {
        bytes[16 + i] = uint8_t(width >> (24 - 8 * i));
        bytes[20 + i] = uint8_t(height >> (24 - 8 * i));
    }
    return bytes;
}

// The baseline JPEG fixture with its frame size replaced.
std::vector<uint8_t> jpegClaiming(uint16_t width, uint16_t height) {
    auto bytes = readBytes(fixture("baseline_37x23.jpg"));
    static constexpr uint8_t kSof0[2] = {0xFF, 0xC0};
    auto sof = std::search(bytes.begin(), bytes.end(), std::begin(kSof0), std::end(kSof0));
    EXPECT_NE(sof, bytes.end());
    sof[5] = uint8_t(height >> 8), sof[6] = uint8_t(height);
    sof[7] = uint8_t(width >> 8), sof[8] = uint8_t(width);
    return bytes;
}

// A PNG we write, cut after its last data chunk: every chunk fits, the end marker is missing.
std::vector<uint8_t> pngWithoutEnd() {
    std::string path = testing::scratchPath("noend.png");
    EXPECT_TRUE(Image(3, 3).savePng(path));
    auto bytes = readBytes(path);
    bytes.resize(bytes.size() - 12);
    return bytes;
}

// The shared picture used to go through "<file>.part-<pid>-<n>": a link planted under that guessable name
// was followed and its target overwritten.
TEST(Image, SavingNeverFollowsALinkPlantedBesideThePicture) {
    namespace fs = std::filesystem;
    const std::string path = testing::scratchPath("planted.png");
    const std::string victim = testing::scratchPath("planted-victim.txt");
    std::ofstream(victim) << "keep me";
    std::vector<std::string> planted;
    for (int n = 0; n < 16; ++n)
        planted.push_back(path + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(n));
    for (const auto& p : planted) {
        fs::remove(p);
        fs::create_symlink(victim, p);
    }
    ASSERT_TRUE(Image(4, 4).savePng(path));
    auto kept = readBytes(victim);
    EXPECT_EQ(std::string(kept.begin(), kept.end()), "keep me");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
    EXPECT_EQ(Image::loadFile(path)->size(), (PixelSize{4, 4}));
    for (const auto& p : planted) fs::remove(p);
}

// Every decoded picture counts against one budget of pixel memory: the side cap let a handful of small
// files of 8192 x 8192 pixels (256 MB each once decoded) take gigabytes between them.
TEST(Image, DecodingStaysWithinTheBudgetOfPictureMemory) {
    const std::string path = testing::scratchPath("budget.png");
    ASSERT_TRUE(Image(256, 256).savePng(path));  // 256 KB of pixels, a few hundred bytes of file
    const auto bytes = readBytes(path);
    const size_t budgetBefore = Image::decodedBudget();
    EXPECT_GE(budgetBefore, size_t{512} << 20) << "the game's own pictures need room";
    EXPECT_LT(budgetBefore, size_t{1} << 30);
    Image::setDecodedBudget(Image::liveBytes() + (size_t{600} << 10));  // room for two of them, not three
    logging::clear();
    {
        std::optional<Image> first = Image::decode(bytes);
        std::optional<Image> second = Image::loadFile(path);
        ASSERT_TRUE(first && second);
        EXPECT_FALSE(Image::decode(bytes)) << "a third would pass the budget";
        EXPECT_FALSE(Image::loadFile(path));
        EXPECT_TRUE(logHas("past the budget of"));
        Image copy = *first;  // copies hold pixels too
        first.reset();
        EXPECT_FALSE(Image::decode(bytes));
    }
    EXPECT_TRUE(Image::decode(bytes)) << "room again once the pictures are gone";
    Image::setDecodedBudget(budgetBefore);
}

TEST(Image, PngWithAlphaSurvivesAWriteAndRead) {
    Image img(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) img.set(x, y, {uint8_t(x * 50), uint8_t(y * 100), 7, uint8_t(x * 60 + y)});
    std::string path = testing::scratchPath("roundtrip.png");
    ASSERT_TRUE(img.savePng(path));
    auto back = Image::loadFile(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->size(), (PixelSize{5, 3}));
    EXPECT_EQ(back->pixels(), img.pixels());
}

// A picture decoded for drawing carries its edge colour into the transparent pixels round it (alpha stays
// 0), so a scaled or half-pixel-placed sprite shows no dark hairline at its edge; a plain decode keeps the
// file's pixels as they are.
TEST(Image, DecodingForDrawingSpreadsTheEdgeColourIntoTransparentPixels) {
    Image img(8, 8);  // transparent black, as drawing tools store it
    img.fillRect(3, 3, 2, 2, {200, 40, 90, 255});
    img.set(5, 3, {200, 40, 90, 128});  // a soft edge pixel counts as visible
    const std::string path = testing::scratchPath("edge.png");
    ASSERT_TRUE(img.savePng(path));
    const std::vector<uint8_t> bytes = readBytes(path);

    auto plain = Image::decode(bytes);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->pixels(), img.pixels());

    auto drawn = Image::decodeForDrawing(bytes);
    ASSERT_TRUE(drawn);
    const struct {
        int x, y;
        Color4B want;
    } rows[] = {
        {3, 3, {200, 40, 90, 255}},  // inside: unchanged
        {5, 3, {200, 40, 90, 128}},  // the soft edge: unchanged
        {2, 3, {200, 40, 90, 0}},    // next to the edge: its colour, still transparent
        {6, 3, {200, 40, 90, 0}},   {4, 5, {200, 40, 90, 0}},
        {1, 1, {200, 40, 90, 0}},  // two pixels out: the second pass
        {0, 0, {0, 0, 0, 0}},      // beyond that: left as it was
        {7, 7, {0, 0, 0, 0}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.y));
        const Color4B got = drawn->at(r.x, r.y);
        EXPECT_EQ(got.r, r.want.r);
        EXPECT_EQ(got.g, r.want.g);
        EXPECT_EQ(got.b, r.want.b);
        EXPECT_EQ(got.a, r.want.a);
    }
    Image opaque(4, 4);
    opaque.fill({10, 20, 30, 255});
    ASSERT_TRUE(opaque.savePng(path));
    auto background = Image::decodeForDrawing(readBytes(path));
    ASSERT_TRUE(background);
    EXPECT_EQ(background->pixels(), opaque.pixels()) << "an opaque picture is left alone";
}

// Rows that grow darker downwards and noise: the row filter must wrap below zero and back.
TEST(Image, PngOfNoiseSurvivesAWriteAndReadAndReplacesTheOldFile) {
    const struct { int width, height; } sizes[] = {{1, 1}, {64, 48}, {1023, 3}};
    std::string path = testing::scratchPath("noise.png");
    uint32_t state = 12345;
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.width);
        Image img(size.width, size.height);
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                state = state * 1664525u + 1013904223u;
                img.set(x, y,
                        {uint8_t(state >> 24), uint8_t(255 - y * 80), uint8_t(state >> 8), uint8_t(state >> 16)});
            }
        ASSERT_TRUE(img.savePng(path));
        auto back = Image::loadFile(path);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->pixels(), img.pixels());
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
            EXPECT_NE(entry.path().filename().string().rfind("noise.png.part", 0), 0u) << entry.path();
    }
}

// The header gives the same size a full decode does, for every format the content may use.
TEST(Image, HeaderSizeEqualsDecodedSize) {
    Image png(77, 31);
    std::string pngPath = testing::scratchPath("probe.png");
    ASSERT_TRUE(png.savePng(pngPath));
    const struct {
        std::string path;
        PixelSize size;
    } rows[] = {
        {pngPath, {77, 31}},
        {fixture("baseline_37x23.jpg"), {37, 23}},
        {fixture("progressive_41x19.jpg"), {41, 19}},
    };
    for (auto& row : rows) {
        SCOPED_TRACE(row.path);
        auto bytes = readBytes(row.path);
        ASSERT_FALSE(bytes.empty());
        auto probed = Image::probeSize(bytes);
        auto decoded = Image::decode(bytes);
        ASSERT_TRUE(probed && decoded);
        EXPECT_EQ(*probed, row.size);
        EXPECT_EQ(decoded->size(), row.size);
    }
}

TEST(Image, BadDataGivesNothing) {
    const std::vector<std::vector<uint8_t>> rows = {
        {},
        {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'},
        // A PNG signature cut off before its header chunk.
        {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13},
    };
    for (auto& bytes : rows) {
        EXPECT_FALSE(Image::probeSize(bytes));
        EXPECT_FALSE(Image::decode(bytes));
    }
    EXPECT_FALSE(Image::loadFile("/nonexistent/none.png"));
    EXPECT_FALSE(Image().savePng(testing::scratchPath("empty.png")));
    EXPECT_FALSE(Image(2, 2).savePng("/nonexistent-dir/x.png"));
}

// Bytes SDL_image must never see: each is refused by every way in, promptly, with its reason logged, and
// before anything allocates the pixels a header promises. The files in tests/fixtures/platform once made
// SDL_image hang (a cut PNG), allocate gigabytes (a JPEG whose markers only libjpeg's guesswork gets
// past, a 79-byte GIF) or leak (text with "<svg" in it).
TEST(Image, RefusesWhatTheDecoderMustNotSee) {
    const struct {
        std::string name;
        std::vector<uint8_t> bytes;
        const char* reason;
    } rows[] = {
        {"png_cut_in_chunk.png", readBytes(platformFixture("png_cut_in_chunk.png")), "runs past the end"},
        {"png without IEND", pngWithoutEnd(), "without its IEND chunk"},
        {"jpeg_broken_markers.jpg", readBytes(platformFixture("jpeg_broken_markers.jpg")),
         "unreadable JPEG header"},
        {"svg_leak.jpg", readBytes(platformFixture("svg_leak.jpg")), "unreadable JPEG header"},
        {"gif_huge_frame.gif", readBytes(platformFixture("gif_huge_frame.gif")), "not a PNG or JPEG"},
        {"plain_13x7.gif", readBytes(fixture("plain_13x7.gif")), "not a PNG or JPEG"},
        {"png 8193 wide", pngClaiming(8193, 1), "more than 8192x8192"},
        {"png 1 x 2^24", pngClaiming(1, 1u << 24), "more than 8192x8192"},
        {"jpeg 65535 square", jpegClaiming(65535, 65535), "more than 8192x8192"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_FALSE(row.bytes.empty());
        std::string path = testing::scratchPath("refused.bin");
        writeBytes(path, row.bytes);
        SdlAllocationWatch::reset();
        logging::clear();
        // Run on a watchdog: a hang fails the test instead of stalling the suite.
        auto tried = std::make_shared<std::promise<bool>>();
        std::future<bool> refused = tried->get_future();
        std::thread([tried, bytes = row.bytes, path] {
            bool probed = bool(Image::probeSize(bytes));
            bool decoded = bool(Image::decode(bytes));
            bool loaded = bool(Image::loadFile(path));
            tried->set_value(!probed && !decoded && !loaded);
        }).detach();
        ASSERT_EQ(refused.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "still decoding";
        EXPECT_TRUE(refused.get());
        EXPECT_TRUE(logHas(row.reason)) << "no log line with: " << row.reason;
        EXPECT_LT(SdlAllocationWatch::largest.load(), size_t{1} << 20);
    }
}

// The size cap is on each side; at the cap the header is still read.
TEST(Image, HeaderAtTheSizeCapIsRead) {
    EXPECT_EQ(Image::probeSize(pngClaiming(8192, 1)), (PixelSize{8192, 1}));
    EXPECT_EQ(Image::probeSize(jpegClaiming(8192, 8192)), (PixelSize{8192, 8192}));
}

TEST(Image, WrongPixelCountLeavesItEmpty) {
    Image img(4, 4, std::vector<uint8_t>(10));
    EXPECT_TRUE(img.empty());
}

}  // namespace
}  // namespace lumi
