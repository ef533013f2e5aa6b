/*
 * Turns the root dictionary of a property list into a checked ParticleConfig. fromPlist() reads
 * the keys through a FieldReader, which logs a bad number and hands back a fallback, so one odd
 * key does not lose the emitter. It gives up only on a root that is not a dictionary or a
 * maxParticles that is absent or below 1, and tests these before reading the rest. Values that
 * belong together, such as the blend pair, are judged once both are read.
 */
#include "engine/particles/ParticleConfig.hpp"

#include <charconv>
#include <cmath>
#include <initializer_list>

#include "engine/core/Log.hpp"
#include "engine/particles/detail/EmbeddedTexture.hpp"
#include "engine/storage/PlistValue.hpp"

namespace lumi {
namespace {

// Below this a lifespan is treated as this, so the rate stays finite.
constexpr float kMinLifespan = 1.0f / 1000.0f;

// Borrows the dictionary and the name without copying, so both must outlive it; it is used only
// inside fromPlist().
class FieldReader {
public:
    FieldReader(const PlistValue& root, std::string_view origin) : m_root(root), m_origin(origin) {}

    // The first of the spellings present; authoring tools disagree on the case of a few keys.
    const PlistValue* find(std::initializer_list<std::string_view> names) const {
        // List order decides when a file holds both spellings, even if the first one's value then
        // proves unusable.
        for (auto name : names)
            if (const PlistValue* v = m_root.find(name)) return v;
        return nullptr;
    }

    bool has(std::string_view name) const { return find({name}) != nullptr; }

    // A missing key gives the fallback silently, a bad one logs it. The 1e9 bound also keeps the
    // result inside int range (about 2.1e9) for the callers that cast it.
    float number(std::initializer_list<std::string_view> names, float fallback = 0) const {
        const PlistValue* v = find(names);
        if (!v) return fallback;
        // Quoted numbers count (hand-edited files have them); other kinds read as NaN here.
        double value = v->isString() || v->isNumber() || v->isBool() ? v->asReal(std::nan("")) : std::nan("");
        if (std::isnan(value)) return bad(*names.begin(), "is not a number", fallback);
        if (!std::isfinite(value) || std::fabs(value) > 1e9)
            return bad(*names.begin(), "is out of range", fallback);
        return static_cast<float>(value);
    }

    float number(std::string_view name, float fallback = 0) const { return number({name}, fallback); }

    Vec2 vec(std::string_view x, std::string_view y) const { return {number(x), number(y)}; }

    // Builds the four key names from the prefix, so startColor reads startColorRed and so on; an
    // absent channel is 0. Values are not clamped here.
    Color4F color(std::string_view prefix) const {
        std::string p(prefix);
        return {number({p + "Red"}), number({p + "Green"}), number({p + "Blue"}), number({p + "Alpha"})};
    }

    std::string text(std::string_view name) const {
        const PlistValue* v = find({name});
        if (!v) return {};
        if (v->isString()) return v->asString();
        logLine("particles: %.*s: key %.*s is not text; ignored", int(m_origin.size()), m_origin.data(),
                int(name.size()), name.data());
        return {};
    }

    void warn(const char* what) const {
        logLine("particles: %.*s: %s", int(m_origin.size()), m_origin.data(), what);
    }

private:
    // number() passes the first spelling as the key, even when another one was found.
    float bad(std::string_view key, const char* why, float fallback) const {
        logLine("particles: %.*s: key %.*s %s; using %g", int(m_origin.size()), m_origin.data(), int(key.size()),
                key.data(), why, double(fallback));
        return fallback;
    }

    const PlistValue& m_root;
    std::string_view m_origin;
};

// 770 is 0x0302 and passes; 2 does not.
bool isGlBlendFactor(int v) {
    // ZERO, ONE, and SRC_COLOR .. SRC_ALPHA_SATURATE.
    return v == ParticleConfig::kGlZero || v == ParticleConfig::kGlOne || (v >= 0x0300 && v <= 0x0308);
}

}  // namespace

float ParticleConfig::emissionRate() const {
    if (maxParticles <= 0) return 0;
    // 100 particles living 2 seconds give 50 per second; a lifespan of 0 counts as 0.001 and gives
    // 100000.
    return static_cast<float>(maxParticles) / std::fmax(lifespan, kMinLifespan);
}

std::optional<ParticleConfig> ParticleConfig::fromPlist(const PlistValue& root, std::string_view origin) {
    FieldReader r(root, origin);
    if (!root.isDict()) {
        r.warn("the root is not a dictionary: not a particle description");
        return std::nullopt;
    }
    if (!r.has("maxParticles")) {
        r.warn("no maxParticles: not a particle description");
        return std::nullopt;
    }
    ParticleConfig c;
    float max = r.number("maxParticles", 0);
    // An unreadable value has become 0 by now and fails here too, as does 0.5; 1.9 passes and is
    // cut to 1 below.
    if (!(max >= 1)) {
        r.warn("maxParticles is below 1: the emitter stays empty");
        return std::nullopt;
    }
    if (max > kMaxParticlesCap) {
        logLine("particles: %.*s: maxParticles %g capped at %d", int(origin.size()), origin.data(), double(max),
                kMaxParticlesCap);
        max = kMaxParticlesCap;
    }
    c.maxParticles = static_cast<int>(max);

    // A missing duration reads as -1, not 0, so the emitter runs forever.
    c.duration = r.number("duration", -1);
    // The fraction is dropped before the test, so 1.7 counts as radius; 2 falls back to gravity.
    int type = static_cast<int>(r.number("emitterType", 0));
    if (type != 0 && type != 1) {
        r.warn("unknown emitterType; using gravity");
        type = 0;
    }
    c.mode = type == 1 ? EmitterMode::Radius : EmitterMode::Gravity;

    c.sourcePosition = r.vec("sourcePositionx", "sourcePositiony");
    c.sourcePositionVariance = r.vec("sourcePositionVariancex", "sourcePositionVariancey");
    c.angle = r.number("angle");
    c.angleVariance = r.number("angleVariance");
    c.lifespan = r.number("particleLifespan");
    c.lifespanVariance = r.number("particleLifespanVariance");
    c.startSize = r.number("startParticleSize");
    c.startSizeVariance = r.number("startParticleSizeVariance");
    c.finishSize = r.number("finishParticleSize");
    c.finishSizeVariance = r.number({"finishParticleSizeVariance", "FinishParticleSizeVariance"});
    c.rotationStart = r.number("rotationStart");
    c.rotationStartVariance = r.number("rotationStartVariance");
    c.rotationEnd = r.number("rotationEnd");
    c.rotationEndVariance = r.number("rotationEndVariance");
    c.startColor = r.color("startColor");
    c.startColorVariance = r.color("startColorVariance");
    c.finishColor = r.color("finishColor");
    c.finishColorVariance = r.color("finishColorVariance");

    // The keys of both modes are read whatever mode was chosen, so fields of the unused one may be
    // non-zero.
    c.speed = r.number("speed");
    c.speedVariance = r.number("speedVariance");
    c.gravity = r.vec("gravityx", "gravityy");
    c.radialAccel = r.number("radialAcceleration");
    c.radialAccelVariance = r.number({"radialAccelVariance", "radialAccelerationVariance"});
    c.tangentialAccel = r.number("tangentialAcceleration");
    c.tangentialAccelVariance = r.number({"tangentialAccelVariance", "tangentialAccelerationVariance"});
    c.rotationIsDir = r.number("rotationIsDir") != 0;

    c.maxRadius = r.number("maxRadius");
    c.maxRadiusVariance = r.number("maxRadiusVariance");
    c.minRadius = r.number("minRadius");
    c.minRadiusVariance = r.number("minRadiusVariance");
    c.rotatePerSecond = r.number("rotatePerSecond");
    c.rotatePerSecondVariance = r.number("rotatePerSecondVariance");

    if (c.lifespan < 0) {
        r.warn("negative particleLifespan; using 0");
        c.lifespan = 0;
    }
    // A lifespan of 0 with a variance of 0.5 can still show particles, so the sum is tested;
    // fabs() covers a negative variance in the file. The config is returned even after this
    // warning.
    if (c.lifespan + std::fabs(c.lifespanVariance) <= 0) r.warn("particles have no lifespan: nothing will show");

    int src = static_cast<int>(r.number("blendFuncSource", kGlSrcAlpha));
    int dst = static_cast<int>(r.number("blendFuncDestination", kGlOneMinusSrcAlpha));
    // One unknown factor replaces both, since the two work as a pair: 1 with 5 becomes 0x0302 with
    // 0x0303.
    if (!isGlBlendFactor(src) || !isGlBlendFactor(dst)) {
        r.warn("unknown blend factor; using normal alpha blending");
        src = kGlSrcAlpha;
        dst = kGlOneMinusSrcAlpha;
    }
    c.blendSource = src;
    c.blendDestination = dst;

    c.textureFileName = r.text("textureFileName");
    const PlistValue* v = r.find({"textureImageData"});
    // Empty data or text counts as absent and gives no warning. A failed decode only warns,
    // leaving textureImage empty and the config usable.
    if (v && (v->isData() ? v->size() > 0 : !v->asString().empty())) {
        // Normally base64 text; a <data> node holds the compressed bytes already.
        std::optional<std::vector<uint8_t>> image =
            v->isData() ? detail::inflateImage(v->asData()) : detail::decodeEmbeddedTexture(v->asString());
        if (image)
            c.textureImage = std::move(*image);
        else
            r.warn("textureImageData cannot be decoded; using textureFileName only");
    }
    return c;
}

}  // namespace lumi
