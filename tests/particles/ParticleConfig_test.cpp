// Reading a particle description: every key lands in its own field, odd values are logged and replaced,
// and the embedded texture decodes.

#include <gtest/gtest.h>

#include <zlib.h>
#include <functional>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/particles/ParticleConfig.hpp"
#include "engine/storage/PlistValue.hpp"

namespace lumi {
namespace {

// Each test builds a small property-list dictionary in memory, hands it to
// ParticleConfig::fromPlist with a label, and checks the returned fields. The label links a result
// to the log: logMentions looks for it as a substring of each entry, which shows whether that
// description was complained about. Log entries outlive a single call, so the fixture clears them
// before each test, and loops that check the log clear them again per row. Most descriptions start
// from minimal() and change one key, so a failing row points at that key.
bool logMentions(const std::string& text) {
    for (const LogEntry& e : logging::entries())
        if (e.text.find(text) != std::string::npos) return true;
    return false;
}

// Pairs a key with a reader for the field it should fill. The one table drives both the writing
// and the checking pass, so a key's expected value follows from its position and is never written
// down twice.
struct KeyRow {
    const char* key;
    std::function<float(const ParticleConfig&)> field;
};

// Each key gets a value of its own (its row number + 0.5), so a key read into the wrong field shows.
const KeyRow kKeys[] = {
    {"duration", [](auto& c) { return c.duration; }},
    {"sourcePositionx", [](auto& c) { return c.sourcePosition.x; }},
    {"sourcePositiony", [](auto& c) { return c.sourcePosition.y; }},
    {"sourcePositionVariancex", [](auto& c) { return c.sourcePositionVariance.x; }},
    {"sourcePositionVariancey", [](auto& c) { return c.sourcePositionVariance.y; }},
    {"angle", [](auto& c) { return c.angle; }},
    {"angleVariance", [](auto& c) { return c.angleVariance; }},
    {"particleLifespan", [](auto& c) { return c.lifespan; }},
    {"particleLifespanVariance", [](auto& c) { return c.lifespanVariance; }},
    {"startParticleSize", [](auto& c) { return c.startSize; }},
    {"startParticleSizeVariance", [](auto& c) { return c.startSizeVariance; }},
    {"finishParticleSize", [](auto& c) { return c.finishSize; }},
    {"finishParticleSizeVariance", [](auto& c) { return c.finishSizeVariance; }},
    {"rotationStart", [](auto& c) { return c.rotationStart; }},
    {"rotationStartVariance", [](auto& c) { return c.rotationStartVariance; }},
    {"rotationEnd", [](auto& c) { return c.rotationEnd; }},
    {"rotationEndVariance", [](auto& c) { return c.rotationEndVariance; }},
    {"startColorRed", [](auto& c) { return c.startColor.r; }},
    {"startColorGreen", [](auto& c) { return c.startColor.g; }},
    {"startColorBlue", [](auto& c) { return c.startColor.b; }},
    {"startColorAlpha", [](auto& c) { return c.startColor.a; }},
    {"startColorVarianceRed", [](auto& c) { return c.startColorVariance.r; }},
    {"startColorVarianceGreen", [](auto& c) { return c.startColorVariance.g; }},
    {"startColorVarianceBlue", [](auto& c) { return c.startColorVariance.b; }},
    {"startColorVarianceAlpha", [](auto& c) { return c.startColorVariance.a; }},
    {"finishColorRed", [](auto& c) { return c.finishColor.r; }},
    {"finishColorGreen", [](auto& c) { return c.finishColor.g; }},
    {"finishColorBlue", [](auto& c) { return c.finishColor.b; }},
    {"finishColorAlpha", [](auto& c) { return c.finishColor.a; }},
    {"finishColorVarianceRed", [](auto& c) { return c.finishColorVariance.r; }},
    {"finishColorVarianceGreen", [](auto& c) { return c.finishColorVariance.g; }},
    {"finishColorVarianceBlue", [](auto& c) { return c.finishColorVariance.b; }},
    {"finishColorVarianceAlpha", [](auto& c) { return c.finishColorVariance.a; }},
    {"speed", [](auto& c) { return c.speed; }},
    {"speedVariance", [](auto& c) { return c.speedVariance; }},
    {"gravityx", [](auto& c) { return c.gravity.x; }},
    {"gravityy", [](auto& c) { return c.gravity.y; }},
    {"radialAcceleration", [](auto& c) { return c.radialAccel; }},
    {"radialAccelVariance", [](auto& c) { return c.radialAccelVariance; }},
    {"tangentialAcceleration", [](auto& c) { return c.tangentialAccel; }},
    {"tangentialAccelVariance", [](auto& c) { return c.tangentialAccelVariance; }},
    {"maxRadius", [](auto& c) { return c.maxRadius; }},
    {"maxRadiusVariance", [](auto& c) { return c.maxRadiusVariance; }},
    {"minRadius", [](auto& c) { return c.minRadius; }},
    {"minRadiusVariance", [](auto& c) { return c.minRadiusVariance; }},
    {"rotatePerSecond", [](auto& c) { return c.rotatePerSecond; }},
    {"rotatePerSecondVariance", [](auto& c) { return c.rotatePerSecondVariance; }},
};

// The common starting point: 10 particles living 2 seconds. Callers override entries with set,
// which has to replace an existing key: the all-keys test sets particleLifespan again and expects
// the later value, 7.5, back.
PlistValue minimal() {
    PlistValue d;
    d.set("maxParticles", 10);
    d.set("particleLifespan", 2.0);
    return d;
}

class ParticleConfigTest : public ::testing::Test {
protected:
    // Entries left by an earlier test could satisfy a logMentions check, or break one that expects
    // silence, so the log starts empty.
    void SetUp() override {
        logging::setEchoToStderr(false);
        logging::clear();
    }
};

TEST_F(ParticleConfigTest, EveryKeyLandsInItsOwnField) {
    PlistValue d = minimal();
    float value = 0.5f;
    // The postfix increment stores the value before raising it: duration gets 0.5, sourcePositionx
    // 1.5, and the last of the 47 rows 46.5. Halves of this size are exact in float and double, so
    // the conversion loses nothing. The colour keys get values far above 1 (startColorRed is 17.5)
    // and must come back unclamped.
    for (const KeyRow& row : kKeys) d.set(row.key, double(value++));
    // These four are not plain float fields, so they stay out of kKeys and are checked by hand
    // below. Emitter type 1 selects Radius, which differs from the Gravity mode used when the key
    // is absent, so a key that was ignored would show.
    d.set("emitterType", 1);
    d.set("blendFuncSource", 1);
    d.set("blendFuncDestination", 0x0303);
    d.set("textureFileName", "spark.png");

    auto c = ParticleConfig::fromPlist(d, "all-keys");
    ASSERT_TRUE(c);
    // Start again from the first value, so this pass walks the same sequence in the same order as
    // the writing loop.
    value = 0.5f;
    for (const KeyRow& row : kKeys) {
        EXPECT_FLOAT_EQ(row.field(*c), value) << row.key;
        ++value;
    }
    EXPECT_EQ(c->maxParticles, 10);
    EXPECT_EQ(c->mode, EmitterMode::Radius);
    EXPECT_EQ(c->blendSource, 1);
    EXPECT_EQ(c->blendDestination, 0x0303);
    EXPECT_EQ(c->textureFileName, "spark.png");
    // A description with only valid values must not log anything under its label.
    EXPECT_FALSE(logMentions("all-keys"));
}

TEST_F(ParticleConfigTest, EmissionRateIsMaxParticlesOverLifespan) {
    auto c = ParticleConfig::fromPlist(minimal(), "rate");
    ASSERT_TRUE(c);
    // 10 particles / 2.0 seconds = 5 a second.
    EXPECT_FLOAT_EQ(c->emissionRate(), 5.0f);
    EXPECT_FLOAT_EQ(c->duration, -1.0f);  // no duration key: emit forever
    EXPECT_EQ(c->mode, EmitterMode::Gravity);
}

// Each row spoils or respells one entry of an otherwise valid description. The description must
// still load, with the odd value converted or replaced.
TEST_F(ParticleConfigTest, OddValuesAreLoggedAndReplaced) {
    struct Row {
        const char* name;
        const char* key;
        PlistValue value;
        std::function<bool(const ParticleConfig&)> holds;
        // False for input that is understood as it stands, such as a number in quotes or a key in
        // different capitals; true where a replacement value was used and has to be reported.
        bool logs;
    };
    const Row rows[] = {
        {"quoted number", "speed", PlistValue("42.5"), [](auto& c) { return c.speed == 42.5f; }, false},
        {"capitalised key", "FinishParticleSizeVariance", PlistValue(3.0),
         [](auto& c) { return c.finishSizeVariance == 3.0f; }, false},
        {"word for a number", "speed", PlistValue("fast"), [](auto& c) { return c.speed == 0; }, true},
        {"array for a number", "angle", PlistValue(PlistValue::Array{PlistValue(1)}),
         [](auto& c) { return c.angle == 0; }, true},
        {"huge maxParticles", "maxParticles", PlistValue(5000000),
         [](auto& c) { return c.maxParticles == ParticleConfig::kMaxParticlesCap; }, true},
        {"unknown emitter type", "emitterType", PlistValue(7),
         [](auto& c) { return c.mode == EmitterMode::Gravity; }, true},
        {"unknown blend factor", "blendFuncSource", PlistValue(12345),
         [](auto& c) {
             // This row sets no blendFuncDestination, so the default destination is expected
             // beside the replaced source.
             return c.blendSource == ParticleConfig::kGlSrcAlpha &&
                    c.blendDestination == ParticleConfig::kGlOneMinusSrcAlpha;
         },
         true},
        {"negative lifespan", "particleLifespan", PlistValue(-1.0), [](auto& c) { return c.lifespan == 0; }, true},
        {"texture name not text", "textureFileName", PlistValue(3),
         [](auto& c) { return c.textureFileName.empty(); }, true},
        {"texture data not base64", "textureImageData", PlistValue("@@@@"),
         [](auto& c) { return c.textureImage.empty(); }, true},
        {"texture data not compressed", "textureImageData", PlistValue("aGVsbG8gd29ybGQ="),
         [](auto& c) { return c.textureImage.empty(); }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        logging::clear();
        PlistValue d = minimal();
        // Replaces the value from minimal() where the key is already there, as for maxParticles
        // and particleLifespan, and adds the key otherwise.
        d.set(row.key, row.value);
        auto c = ParticleConfig::fromPlist(d, row.name);
        ASSERT_TRUE(c);
        EXPECT_TRUE(row.holds(*c));
        // Compared in both directions: a missing report fails the row, and so does a needless one.
        EXPECT_EQ(logMentions(row.name), row.logs);
    }
}

TEST_F(ParticleConfigTest, EmbeddedTextureAcceptsGzipZlibAndRawData) {
    // Only the first 16 bytes of a PNG: its signature, then the length (13) and name of the IHDR
    // chunk. That is enough because textureImage is compared byte for byte and no picture is
    // decoded here.
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                      0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    // In zlib, windowBits 15 writes a zlib wrapper and adding 16 writes a gzip wrapper, so one
    // helper makes both formats. The 256-byte buffer is ample for 16 bytes of input, so a single
    // deflate call with Z_FINISH completes the stream.
    auto compress = [&](int windowBits) {
        z_stream zs{};
        deflateInit2(&zs, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
        std::vector<uint8_t> out(256);
        zs.next_in = const_cast<Bytef*>(png.data());
        zs.avail_in = static_cast<uInt>(png.size());
        zs.next_out = out.data();
        zs.avail_out = static_cast<uInt>(out.size());
        deflate(&zs, Z_FINISH);
        // Drops the unused tail of the buffer, which would otherwise be encoded as part of the
        // data.
        out.resize(zs.total_out);
        deflateEnd(&zs);
        return out;
    };
    // Packs three bytes into 24 bits and writes them as four 6-bit digits. The bytes 0x89 'P' 'N'
    // give 34, 21, 1 and 14, which is "iVBO".
    auto base64 = [](const std::vector<uint8_t>& bytes) {
        static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string s;
        for (size_t i = 0; i < bytes.size(); i += 3) {
            uint32_t n = uint32_t(bytes[i]) << 16;
            if (i + 1 < bytes.size()) n |= uint32_t(bytes[i + 1]) << 8;
            if (i + 2 < bytes.size()) n |= bytes[i + 2];
            s += digits[(n >> 18) & 63];
            s += digits[(n >> 12) & 63];
            // '=' stands in for digits with no input byte behind them. The 16 bytes of png leave
            // one byte in the last group, so their text ends in two digits and "==".
            s += i + 1 < bytes.size() ? digits[(n >> 6) & 63] : '=';
            s += i + 2 < bytes.size() ? digits[n & 63] : '=';
            if (i % 57 == 54) s += "\n\t";  // wrapped lines, as editors write them
        }
        return s;
    };
    struct Row {
        const char* name;
        PlistValue data;
    };
    // The same bytes arrive as base64 text in three forms and once as a binary data node. The
    // uncompressed row must come back unchanged, although the "texture data not compressed" row of
    // the odd-value table expects an empty image: being uncompressed is not in itself a reason for
    // refusal.
    const Row rows[] = {
        {"gzip text", PlistValue(base64(compress(15 + 16)))},
        {"zlib text", PlistValue(base64(compress(15)))},
        {"uncompressed text", PlistValue(base64(png))},
        {"gzip data node", PlistValue(PlistValue::Data(compress(15 + 16)))},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PlistValue d = minimal();
        d.set("textureImageData", row.data);
        auto c = ParticleConfig::fromPlist(d, row.name);
        ASSERT_TRUE(c);
        EXPECT_EQ(c->textureImage, png);
    }

    // Cut short: the stream never ends.
    auto cut = compress(15 + 16);
    // Half of the stream keeps the gzip header but loses the trailer, so it looks right at the
    // start and then runs out. No partly unpacked bytes may be left in textureImage, and the rest
    // of the description must still load.
    cut.resize(cut.size() / 2);
    PlistValue d = minimal();
    d.set("textureImageData", base64(cut));
    auto c = ParticleConfig::fromPlist(d, "cut");
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->textureImage.empty());
}

// Unlike the odd values above, these give no config at all. A maxParticles that is too large is
// capped, but one that is missing, zero, negative or not a number leaves nothing to emit.
TEST_F(ParticleConfigTest, DescriptionsWithoutAnEmitterAreRefused) {
    struct Row {
        const char* name;
        PlistValue root;
    };
    // A dictionary that is not empty but lacks maxParticles, so the refusal cannot be put down to
    // an empty root.
    PlistValue noMax;
    noMax.set("speed", 10);
    // Built on minimal(), as are the next two, so maxParticles is the only thing wrong.
    PlistValue zero = minimal();
    zero.set("maxParticles", 0);
    PlistValue negative = minimal();
    negative.set("maxParticles", -5);
    PlistValue word = minimal();
    word.set("maxParticles", "many");
    const Row rows[] = {
        {"root array", PlistValue(PlistValue::Array{PlistValue(1)})},
        {"no maxParticles", noMax},
        {"zero maxParticles", zero},
        {"negative maxParticles", negative},
        {"word maxParticles", word},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        logging::clear();
        EXPECT_FALSE(ParticleConfig::fromPlist(row.root, row.name));
        // A refusal must also be reported under the label the caller passed.
        EXPECT_TRUE(logMentions(row.name));
    }
}

}  // namespace
}  // namespace lumi
