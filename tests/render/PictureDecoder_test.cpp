// Pictures decoded on worker threads: every job gives back exactly its own pixels whatever order they are
// taken in, jobs nobody wants any more are skipped, bad data gives nothing, and jobs a shutdown left in
// the queue are decoded by whoever takes them. Also run under ThreadSanitizer (scripts/test).

#include "engine/render/PictureDecoder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Log.hpp"
#include "render/PixelTestSupport.hpp"

namespace lumi::testing {
namespace {

// A picture whose every pixel says which picture and where it is; `alpha` for the whole picture.
Image numbered(int n, int w, int h, uint8_t alpha) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.set(x, y, {uint8_t(n * 7), uint8_t(x), uint8_t(y), alpha});
    return img;
}

std::vector<uint8_t> pngBytes(const Image& img, const std::string& name) {
    const std::string path = scratchPath("decoder-" + name + ".png");
    EXPECT_TRUE(img.savePng(path));
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PictureDecoder, EveryJobGetsItsOwnPixelsInAnyOrder) {
    logging::setEchoToStderr(false);
    struct Picture {
        Image source;
        std::shared_ptr<DecodeJob> job;
    };
    std::vector<Picture> pictures;
    for (int n = 0; n < 24; ++n) {
        Image img = numbered(n, 40 + n * 9, 30 + n * 5, n % 3 == 0 ? 128 : 255);
        auto bytes = pngBytes(img, std::to_string(n));
        pictures.push_back({std::move(img), nullptr});
        pictures.back().job = PictureDecoder::instance().submit("picture " + std::to_string(n), std::move(bytes));
    }
    // Some are let go at once (a scene change dropped them): the workers skip or finish them unseen.
    for (int n = 1; n < 24; n += 5) pictures[size_t(n)].job.reset();
    // Taken last first: the early ones are done by workers, the late ones may be decoded here.
    for (int n = 23; n >= 0; --n) {
        Picture& p = pictures[size_t(n)];
        if (!p.job) continue;
        SCOPED_TRACE(n);
        DecodeJob::Result r = p.job->take();
        EXPECT_TRUE(p.job->isDone());
        ASSERT_TRUE(r.image);
        EXPECT_EQ(r.image->size(), p.source.size());
        EXPECT_EQ(r.image->pixels(), p.source.pixels());
        EXPECT_EQ(r.facts.opaque, n % 3 != 0);
    }
}

TEST(PictureDecoder, BadBytesGiveNothingAndALogLine) {
    logging::setEchoToStderr(false);
    logging::clear();
    auto bytes = pngBytes(numbered(1, 64, 64, 255), "bad");
    // The header (and so the size) is fine; the compressed pixels are not.
    for (size_t i = 60; i + 16 < bytes.size(); ++i) bytes[i] ^= 0x5a;
    auto job = PictureDecoder::instance().submit("bad.png", std::move(bytes));
    DecodeJob::Result r = job->take();
    EXPECT_FALSE(r.image);
    EXPECT_FALSE(r.facts.opaque);
    bool logged = false;
    for (auto& e : logging::entries()) logged = logged || e.text.find("platform:") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST(PictureDecoder, JobsLeftQueuedByAShutdownAreDecodedByTheTaker) {
    logging::setEchoToStderr(false);
    Image img = numbered(3, 300, 200, 255);
    const std::vector<uint8_t> bytes = pngBytes(img, "queued");
    std::vector<std::shared_ptr<DecodeJob>> jobs;
    for (int i = 0; i < 8; ++i) jobs.push_back(PictureDecoder::instance().submit("queued", bytes));
    PictureDecoder::instance().shutdown();
    jobs.push_back(PictureDecoder::instance().submit("late", bytes));  // the workers start again
    for (auto& job : jobs) {
        DecodeJob::Result r = job->take();
        ASSERT_TRUE(r.image);
        EXPECT_EQ(r.image->pixels(), img.pixels());
    }
}

}  // namespace
}  // namespace lumi::testing
