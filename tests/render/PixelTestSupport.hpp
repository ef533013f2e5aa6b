#pragma once
// Shared by the pixel tests: one off-screen GPU device per test binary, image comparison with per-channel
// tolerance, and failure pictures (actual + diff) written into the build directory.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/platform/GpuDevice.hpp"
#include "engine/platform/Image.hpp"

namespace lumi::testing {

// The device lives for the whole test binary: GL context creation is the slow part of a pixel test.
inline GpuDevice* sharedDevice() {
    static std::unique_ptr<GpuDevice> device = [] {
        auto d = GpuDevice::createOffscreen({1024, 768});
        return d;
    }();
    return device.get();
}

inline std::string failureDir() {
    std::string dir = std::string(LUMI_BINARY_DIR) + "/pixel-failures";
    std::filesystem::create_directories(dir);
    return dir;
}

inline std::string scratchPath(const std::string& name) {
    std::string dir = std::string(LUMI_BINARY_DIR) + "/test-scratch";
    std::filesystem::create_directories(dir);
    return dir + "/" + name;
}

// Expected value of one pixel; `care` false marks pixels on edges where rasterisers may differ.
struct Expectation {
    Color4B color;
    bool care = true;
};

// Compares every pixel the expectation cares about; on failure writes <name>_actual.png and
// <name>_diff.png (red where a pixel is off, grey where ignored) and returns a readable message.
inline ::testing::AssertionResult matchesExpectation(const Image& actual,
                                                     const std::function<Expectation(int, int)>& expect,
                                                     int tolerance, const std::string& name) {
    Image diff(actual.width(), actual.height());
    int bad = 0, firstX = -1, firstY = -1;
    Color4B firstGot, firstWant;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x) {
            Expectation e = expect(x, y);
            Color4B got = actual.at(x, y);
            if (!e.care) {
                diff.set(x, y, {60, 60, 60, 255});
                continue;
            }
            auto off = [&](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)) > tolerance; };
            if (off(got.r, e.color.r) || off(got.g, e.color.g) || off(got.b, e.color.b) || off(got.a, e.color.a)) {
                if (bad++ == 0) firstX = x, firstY = y, firstGot = got, firstWant = e.color;
                diff.set(x, y, {255, 0, 0, 255});
            } else {
                diff.set(x, y, {0, 0, 0, 255});
            }
        }
    if (bad == 0) return ::testing::AssertionSuccess();
    std::string dir = failureDir();
    actual.savePng(dir + "/" + name + "_actual.png");
    diff.savePng(dir + "/" + name + "_diff.png");
    return ::testing::AssertionFailure()
           << bad << " pixels off by more than " << tolerance << "; first at (" << firstX << "," << firstY
           << "): got " << int(firstGot.r) << "," << int(firstGot.g) << "," << int(firstGot.b) << ","
           << int(firstGot.a) << " want " << int(firstWant.r) << "," << int(firstWant.g) << "," << int(firstWant.b)
           << "," << int(firstWant.a) << " (pictures in " << dir << ")";
}

inline bool near(Color4B a, Color4B b, int tol) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
           std::abs(a.a - b.a) <= tol;
}

}  // namespace lumi::testing

#define LUMI_REQUIRE_DEVICE() ASSERT_NE(::lumi::testing::sharedDevice(), nullptr) << "no GPU device"
