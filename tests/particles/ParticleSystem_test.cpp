// Particle systems on the simulated clock: bursts, motion in both emitter modes, position types,
// stop / reset, auto-removal, replayable randomness and the fallbacks for broken description files.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Director.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/particles/ParticleSystem.hpp"
#include "engine/render/TextureCache.hpp"
#include "engine/storage/FileUtils.hpp"

namespace lumi {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

std::string fixture(const std::string& name) {
    return std::string(LUMI_SOURCE_DIR) + "/tests/fixtures/particles/" + name;
}

bool logMentions(const std::string& a, const std::string& b = {}) {
    for (const LogEntry& e : logging::entries())
        if (e.text.find(a) != std::string::npos && (b.empty() || e.text.find(b) != std::string::npos)) return true;
    return false;
}

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        logging::setEchoToStderr(false);
        logging::clear();
        FileUtils::getInstance()->resetRecords();  // each missing asset is logged once per run
        seedRandom(1234);
        m_scene = Scene::create();
        Director::getInstance()->runWithScene(m_scene);
        frames(1);
    }

    void TearDown() override {
        m_scene.reset();
        Director::getInstance()->end();
        TextureCache::getInstance()->removeAllTextures();
        EXPECT_EQ(RefCounted::liveObjects(), 0);  // no system outlives its scene
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop(kFrame);
    }
    // Frames until `seconds` of simulated time have passed.
    void runFor(float seconds) { frames(static_cast<int>(std::lround(seconds / kFrame))); }

    Ref<ParticleSystem> add(Ref<ParticleSystem> system, Node* parent = nullptr) {
        (parent ? parent : m_scene.get())->addChild(system);
        return system;
    }

    Ref<Scene> m_scene;
};

// One particle at a time, born on the first step after start, that lives `life` seconds.
ParticleConfig single(EmitterMode mode, float life = 2) {
    ParticleConfig c;
    c.maxParticles = 1;
    c.mode = mode;
    c.lifespan = life;
    c.startSize = c.finishSize = 10;
    c.startColor = c.finishColor = {1, 1, 1, 1};
    return c;
}

TEST_F(ParticleSystemTest, BurstRisesStopsEmittingAndDiesOnTheSimulatedClock) {
    // 50 particles over a 1 s life: 50 a second, for 0.1 s.
    auto burst = add(ParticleSystem::create(fixture("burst.plist")));
    burst->setAutoRemoveOnFinish(true);
    ASSERT_TRUE(burst->isLoaded());
    EXPECT_FLOAT_EQ(burst->getEmissionRate(), 50.0f);
    EXPECT_TRUE(burst->isActive());

    runFor(0.05f);
    size_t early = burst->getParticleCount();
    EXPECT_GT(early, 0u);
    runFor(0.1f);
    EXPECT_FALSE(burst->isActive());
    size_t peak = burst->getParticleCount();
    EXPECT_GT(peak, early);
    EXPECT_GE(peak, 4u);
    EXPECT_LE(peak, 6u);

    // Nothing is born after the emission ended, nothing dies before its second is up.
    runFor(0.8f);  // t = 0.95 s
    EXPECT_EQ(burst->getParticleCount(), peak);
    EXPECT_EQ(burst->getParent(), m_scene.get());

    runFor(0.2f);  // t = 1.15 s: the last one, born by 0.12 s, is gone, and with it the system
    EXPECT_EQ(burst->getParticleCount(), 0u);
    EXPECT_EQ(burst->getParent(), nullptr);
}

TEST_F(ParticleSystemTest, FinishedSystemStaysInItsParentWithoutAutoRemove) {
    auto burst = add(ParticleSystem::create(fixture("burst.plist")));
    runFor(1.5f);
    EXPECT_EQ(burst->getParticleCount(), 0u);
    EXPECT_FALSE(burst->isActive());
    EXPECT_EQ(burst->getParent(), m_scene.get());

    nlohmann::json dump;
    burst->describe(dump);
    EXPECT_EQ(std::string(burst->typeName()), "ParticleSystem");
    EXPECT_EQ(dump["file"], fixture("burst.plist"));
    EXPECT_EQ(dump["active"], false);
    EXPECT_EQ(dump["particleCount"], 0);
    EXPECT_EQ(dump["texture"], fixture("spark.png"));
}

TEST_F(ParticleSystemTest, EndlessEmitterNeverExceedsMaxParticles) {
    auto fountain = add(ParticleSystem::create(fixture("fountain.plist")));
    ASSERT_EQ(fountain->getConfig().maxParticles, 200);
    size_t most = 0;
    for (int i = 0; i < 6 * 60; ++i) {
        frames(1);
        most = std::max(most, fountain->getParticleCount());
    }
    EXPECT_TRUE(fountain->isActive());
    EXPECT_LE(most, 200u);
    EXPECT_GT(most, 150u);  // 100 a second living 2 +- 0.5 s fill the pool
}

TEST_F(ParticleSystemTest, GravityModeFollowsBallisticMotion) {
    ParticleConfig c = single(EmitterMode::Gravity);
    c.speed = 100;  // along +x
    c.gravity = {0, -100};
    auto sys = add(ParticleSystem::createWithConfig(c));
    sys->setEmissionRate(60);

    int age = 0;
    std::vector<ParticleView> views;
    while (sys->getParticleCount() == 0 && age < 10) frames(1), ++age;
    ASSERT_EQ(sys->getParticleCount(), 1u);
    frames(60);
    sys->collectParticles(views);
    ASSERT_EQ(views.size(), 1u);
    // One second old: x = v t, y = g t^2 / 2 (a step-size error of about g t dt / 2 allowed).
    EXPECT_NEAR(views[0].position.x, 100.0f, 0.5f);
    EXPECT_NEAR(views[0].position.y, -50.0f, 1.5f);
}

TEST_F(ParticleSystemTest, RadiusModeCirclesInwardsAndIgnoresGravity) {
    ParticleConfig c = single(EmitterMode::Radius);
    c.maxRadius = 100;
    c.minRadius = 20;  // over a 2 s life: 40 units closer each second
    c.rotatePerSecond = 90;
    c.angle = 0;
    c.gravity = {0, -500};  // gravity-mode keys play no part here
    c.speed = 300;
    auto sys = add(ParticleSystem::createWithConfig(c));
    sys->setEmissionRate(60);

    while (sys->getParticleCount() == 0) frames(1);
    std::vector<ParticleView> views;
    sys->collectParticles(views);
    ASSERT_EQ(views.size(), 1u);
    Vec2 start = views[0].position;
    EXPECT_NEAR(start.length(), 100.0f, 0.01f);

    frames(60);
    sys->collectParticles(views);
    ASSERT_EQ(views.size(), 1u);
    Vec2 p = views[0].position;
    EXPECT_NEAR(p.length(), 60.0f, 0.1f);
    // A quarter turn in that second.
    float turned = std::acos((start.x * p.x + start.y * p.y) / (start.length() * p.length())) * 180.0f / kPi;
    EXPECT_NEAR(turned, 90.0f, 0.5f);
}

TEST_F(ParticleSystemTest, PositionTypesDecideWhoCarriesLivingParticles) {
    struct Row {
        const char* name;
        PositionType type;
        bool moveEmitter;  // else the emitter's parent moves
        Vec2 expectedWorld;
    };
    // The emitter starts at world (100, 100); whatever moves, moves by (+50, 0).
    const Row rows[] = {
        {"free, emitter moves", PositionType::Free, true, {100, 100}},
        {"free, parent moves", PositionType::Free, false, {100, 100}},
        {"relative, emitter moves", PositionType::Relative, true, {100, 100}},
        {"relative, parent moves", PositionType::Relative, false, {150, 100}},
        {"grouped, emitter moves", PositionType::Grouped, true, {150, 100}},
        {"grouped, parent moves", PositionType::Grouped, false, {150, 100}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto holder = Node::create();
        holder->setPosition(60, 40);
        m_scene->addChild(holder);
        auto sys = add(ParticleSystem::createWithConfig(single(EmitterMode::Gravity)), holder.get());
        sys->setPosition(40, 60);
        sys->setPositionType(row.type);
        sys->setEmissionRate(60);
        while (sys->getParticleCount() == 0) frames(1);

        if (row.moveEmitter)
            sys->setPosition(90, 60);
        else
            holder->setPosition(110, 40);
        frames(2);

        std::vector<ParticleView> views;
        sys->collectParticles(views);
        ASSERT_EQ(views.size(), 1u);
        Vec2 world = sys->convertToWorldSpace(views[0].position);
        EXPECT_NEAR(world.x, row.expectedWorld.x, 0.01f);
        EXPECT_NEAR(world.y, row.expectedWorld.y, 0.01f);
        holder->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, StopLetsParticlesFinishAndResetStartsOver) {
    auto fountain = add(ParticleSystem::create(fixture("fountain.plist")));
    runFor(1.0f);
    size_t before = fountain->getParticleCount();
    ASSERT_GT(before, 50u);

    fountain->stopSystem();
    EXPECT_FALSE(fountain->isActive());
    frames(1);
    EXPECT_LE(fountain->getParticleCount(), before);  // no births after the stop
    runFor(2.6f);                                     // longest life: 2 + 0.5 s
    EXPECT_EQ(fountain->getParticleCount(), 0u);

    fountain->resetSystem();
    EXPECT_TRUE(fountain->isActive());
    runFor(0.5f);
    EXPECT_GT(fountain->getParticleCount(), 20u);

    // A reset in mid-flight clears the living at once.
    fountain->resetSystem();
    EXPECT_EQ(fountain->getParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, StoppedAtOnceEmitsNothingAndRemovesItselfWhenAsked) {
    auto sys = add(ParticleSystem::create(fixture("fountain.plist")));
    sys->stopSystem();
    sys->setAutoRemoveOnFinish(true);
    frames(3);
    EXPECT_EQ(sys->getParticleCount(), 0u);
    EXPECT_EQ(sys->getParent(), nullptr);
}

TEST_F(ParticleSystemTest, SameSeedReplaysTheSameParticles) {
    auto run = [&](uint32_t seed) {
        seedRandom(seed);
        auto sys = add(ParticleSystem::create(fixture("fountain.plist")));
        runFor(1.0f);
        std::vector<ParticleView> views;
        sys->collectParticles(views);
        sys->removeFromParent();
        return views;
    };
    auto a = run(7), b = run(7), c = run(8);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    bool allSame = true, anyDiffers = a.size() != c.size();
    for (size_t i = 0; i < a.size(); ++i) {
        allSame = allSame && a[i].position == b[i].position && a[i].size == b[i].size;
        if (i < c.size()) anyDiffers = anyDiffers || !(a[i].position == c[i].position);
    }
    EXPECT_TRUE(allSame);
    EXPECT_TRUE(anyDiffers);
}

TEST_F(ParticleSystemTest, BrokenDescriptionsLogAndGiveAnEmptySystem) {
    const char* files[] = {
        "does_not_exist.plist",      // missing
        "empty.plist",               // zero bytes
        "not_xml.plist",             // some other text format
        "truncated.plist",           // cut off mid-document
        "root_array.plist",          // a plist, but not a dictionary
        "no_max_particles.plist",    // a dictionary of something else
        "zero_max_particles.plist",  // an emitter of nothing
        "text_max_particles.plist",  // maxParticles is a word
    };
    for (const char* name : files) {
        SCOPED_TRACE(name);
        logging::clear();
        auto sys = add(ParticleSystem::create(fixture(name)));
        EXPECT_FALSE(sys->isLoaded());
        EXPECT_TRUE(logMentions(name, "empty particle system"));
        sys->resetSystem();
        runFor(0.5f);
        EXPECT_FALSE(sys->isActive());
        EXPECT_EQ(sys->getParticleCount(), 0u);
        sys->removeFromParent();
    }
}

TEST_F(ParticleSystemTest, EmbeddedTextureIsDecodedAndBadDataFallsBackToTheFileName) {
    std::ifstream png(fixture("spark.png"), std::ios::binary);
    std::vector<uint8_t> expected((std::istreambuf_iterator<char>(png)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(expected.empty());

    // Shipped beside the description.
    auto beside = ParticleSystem::create(fixture("burst.plist"));
    ASSERT_NE(beside->getTexture(), nullptr);
    EXPECT_EQ(beside->getTexture()->getPixelSize(), (PixelSize{8, 8}));

    // Only embedded: decoded once, then shared by the next system of the same description.
    auto embedded = ParticleSystem::create(fixture("embedded_texture.plist"));
    EXPECT_EQ(embedded->getConfig().textureImage, expected);
    ASSERT_NE(embedded->getTexture(), nullptr);
    EXPECT_EQ(embedded->getTexture()->getPixelSize(), (PixelSize{8, 8}));
    EXPECT_EQ(ParticleSystem::create(fixture("embedded_texture.plist"))->getTexture(), embedded->getTexture());

    logging::clear();
    auto bad = add(ParticleSystem::create(fixture("bad_texture_data.plist")));
    EXPECT_TRUE(bad->isLoaded());
    EXPECT_TRUE(bad->getConfig().textureImage.empty());
    EXPECT_TRUE(logMentions("bad_texture_data.plist", "textureImageData"));
    EXPECT_EQ(bad->getTexture(), nullptr);
    EXPECT_TRUE(logMentions("missing_spark.png"));  // the missing file is reported like any missing asset
    runFor(0.1f);
    EXPECT_GT(bad->getParticleCount(), 0u);  // a texture problem does not silence the emitter
}

// A description names its texture, and that name is content: a path to anywhere else on the machine
// (absolute, or climbing out with "..") is refused and never opened, whatever lies there.
TEST_F(ParticleSystemTest, ATextureNameThatLeavesThePackIsNeverOpened) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("lumi_particle_names_" + std::to_string(::getpid()));
    fs::create_directories(root / "pack" / "fx");
    fs::create_directories(root / "outside");
    const std::string secret = (root / "outside" / "spark.png").string();
    fs::copy_file(fixture("spark.png"), secret, fs::copy_options::overwrite_existing);
    std::ifstream in(fixture("burst.plist"));
    const std::string burst(std::istreambuf_iterator<char>(in), {});
    const std::string assetsBefore = FileUtils::getInstance()->getAssetsDirectory();
    FileUtils::getInstance()->setAssetsDirectory((root / "pack").string());

    for (const std::string& name : {secret, std::string("../../outside/spark.png"),
                                    std::string("fx/../../outside/spark.png"), std::string("/etc/passwd")}) {
        SCOPED_TRACE(name);
        logging::clear();
        std::string text = burst;
        text.replace(text.find("<string>spark.png</string>"), 26, "<string>" + name + "</string>");
        const std::string file = (root / "pack" / "fx" / "planted.plist").string();
        std::ofstream(file) << text;
        TextureCache::getInstance()->removeAllTextures();
        auto sys = add(ParticleSystem::create(file));
        EXPECT_TRUE(sys->isLoaded()) << "the emitter itself is fine";
        EXPECT_EQ(sys->getTexture(), nullptr);
        EXPECT_EQ(FileUtils::getInstance()->getReadCount(secret), 0);
        EXPECT_TRUE(logMentions("leaves the content pack", "planted.plist"));
        sys->removeFromParent();
    }
    FileUtils::getInstance()->setAssetsDirectory(assetsBefore);
    fs::remove_all(root);
}

}  // namespace
}  // namespace lumi
