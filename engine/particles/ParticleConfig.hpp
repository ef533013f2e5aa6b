#pragma once
// What a particle description file says about one emitter, in engine units.
//
// The files are property lists in the usual particle-description layout: a root dictionary of scalar keys
// (maxParticles, duration, angle, speed, particleLifespan, colours, sizes, emitterType, blend factors,
// textureFileName / textureImageData ...). Missing keys read as 0, as the authoring tools assume.
//
//   ParticleConfig::fromPlist(root, origin)     build from the file's root dictionary (logs, may fail)
//   emissionRate()                               particles per second = maxParticles / particleLifespan
//
// Angles are degrees, counter-clockwise from +x for emission; particle rotation is degrees clockwise like
// node rotation. Colours are 0..1 per channel. Sizes are design units (a particle is a size x size quad).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"

namespace lumi {

class PlistValue;

enum class EmitterMode { Gravity = 0, Radius = 1 };

struct ParticleConfig {
    // A file may ask for more, but a burst of this many is already far beyond any screen's use.
    static constexpr int kMaxParticlesCap = 20000;
    // finishParticleSize / minRadius of -1 mean "same as at the start".
    static constexpr float kSameAsStart = -1.0f;
    // GL blend factors as the files store them.
    static constexpr int kGlZero = 0, kGlOne = 1, kGlSrcAlpha = 0x0302, kGlOneMinusSrcAlpha = 0x0303;

    int maxParticles = 0;
    float duration = -1;  // seconds of emission; negative = forever
    EmitterMode mode = EmitterMode::Gravity;

    Vec2 sourcePosition;          // the file's emitter location: the node's initial position
    Vec2 sourcePositionVariance;  // +- spread of birth points around the node's origin

    float angle = 0, angleVariance = 0;
    float lifespan = 0, lifespanVariance = 0;
    float startSize = 0, startSizeVariance = 0;
    float finishSize = 0, finishSizeVariance = 0;
    float rotationStart = 0, rotationStartVariance = 0;
    float rotationEnd = 0, rotationEndVariance = 0;
    Color4F startColor{0, 0, 0, 0}, startColorVariance{0, 0, 0, 0};
    Color4F finishColor{0, 0, 0, 0}, finishColorVariance{0, 0, 0, 0};

    // Gravity mode.
    float speed = 0, speedVariance = 0;
    Vec2 gravity;
    float radialAccel = 0, radialAccelVariance = 0;
    float tangentialAccel = 0, tangentialAccelVariance = 0;
    bool rotationIsDir = false;  // particles turn to face where they fly

    // Radius mode: particles circle the origin while the radius goes from max to min over their life.
    float maxRadius = 0, maxRadiusVariance = 0;
    float minRadius = 0, minRadiusVariance = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;  // degrees per second

    int blendSource = kGlSrcAlpha;
    int blendDestination = kGlOneMinusSrcAlpha;

    std::string textureFileName;
    std::vector<uint8_t> textureImage;  // decoded textureImageData (an image file's bytes), may be empty

    float emissionRate() const;

    // `origin` names the file in log lines. Fails (logged) only when the file cannot describe an emitter
    // at all; odd single values are logged and replaced by their defaults.
    static std::optional<ParticleConfig> fromPlist(const PlistValue& root, std::string_view origin);
};

}  // namespace lumi
