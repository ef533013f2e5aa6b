// Particle descriptions: a property list read into an emitter's settings, then a short run of the
// emitter built from them. Whatever a file says, a description that is accepted must hold values the
// simulation can use, and the simulation must stay well-defined.
#include "engine/particles/ParticleConfig.hpp"

#include <cmath>
#include <cstdint>
#include <string_view>

#include "engine/particles/detail/ParticleEmitter.hpp"
#include "engine/storage/PlistValue.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

namespace {

bool finite(lumi::Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool finite(const lumi::Color4F& c) {
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

// Frames of emission simulated per input: enough for births, motion and the first deaths of
// short-lived particles, few enough to keep thousands of inputs a second.
constexpr int kFrames = 12;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    lumi::fuzz::QuietLog quiet;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<lumi::PlistValue> root = lumi::parsePlistXml(text, "fuzz.plist");
    if (!root) return 0;
    std::optional<lumi::ParticleConfig> config = lumi::ParticleConfig::fromPlist(*root, "fuzz.plist");
    if (!config) return 0;

    const lumi::ParticleConfig& c = *config;
    FUZZ_REQUIRE(c.maxParticles >= 1 && c.maxParticles <= lumi::ParticleConfig::kMaxParticlesCap);
    FUZZ_REQUIRE(c.lifespan >= 0 && std::isfinite(c.lifespan) && std::isfinite(c.duration));
    FUZZ_REQUIRE(c.mode == lumi::EmitterMode::Gravity || c.mode == lumi::EmitterMode::Radius);
    FUZZ_REQUIRE(finite(c.sourcePosition) && finite(c.sourcePositionVariance) && finite(c.gravity));
    FUZZ_REQUIRE(finite(c.startColor) && finite(c.finishColor));
    FUZZ_REQUIRE(std::isfinite(c.emissionRate()) && c.emissionRate() > 0);
    FUZZ_REQUIRE(c.textureImage.size() <= 8u * 1024 * 1024);

    lumi::detail::ParticleEmitter emitter(c);
    emitter.restart();
    for (int i = 0; i < kFrames; ++i) emitter.step(1.0f / 60.0f, {0, 0});
    FUZZ_REQUIRE(emitter.count() <= static_cast<size_t>(c.maxParticles));
    emitter.stop();
    emitter.step(1.0f / 60.0f, {0, 0});
    return 0;
}
