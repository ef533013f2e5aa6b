// The particle layer's bursts: kinds, sounds, settings, and how requests close together combine.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/particles/ParticleSystem.hpp"
#include "kit/ParticleSetup.hpp"
#include "support/InProcessGame.hpp"

namespace {

using lumi::test::InProcessGame;

// Asks the particle layer for bursts and checks which particle systems and sounds result, and on
// which frame. ResetParticle with a delay fills a single waiting request, whose kind and point a
// later delayed call overwrites while the first call's due time stands. With no delay the burst is
// made inside the call and the waiting request is left alone. Finished systems stay among the
// layer's children, so the tests count bursts there, in the order they were made.
constexpr const char* kToolFile = "ToolCompleteParticle.plist";
constexpr const char* kLevelFile = "PhaseCompleteParticle.plist";

class ParticleSetupTest : public InProcessGame {
public:
    void SetUp() override {
        InProcessGame::SetUp();
        auto p = ParticleSetup::create();
        particles = p.get();
        scene->addChild(p, 100);
    }

    std::vector<lumi::ParticleSystem*> bursts() const {
        std::vector<lumi::ParticleSystem*> out;
        // The cast picks out the particle systems, so a child of another kind would not disturb
        // the counts.
        for (const auto& c : particles->getChildren())
            if (auto* ps = dynamic_cast<lumi::ParticleSystem*>(c.get())) out.push_back(ps);
        return out;
    }
    static std::vector<std::string> effects() {
        std::vector<std::string> out;
        for (const auto& c : calls("playEffect")) out.push_back(c.file);
        return out;
    }

    ParticleSetup* particles = nullptr;
};

TEST_F(ParticleSetupTest, EachKindPlaysItsSoundAndLoadsItsDescription) {
    struct Row {
        bool isPhase;
        const char* sound;
        const char* file;
        lumi::PositionType positionType;
    } rows[] = {{false, "PARTICLE 1.mp3", kToolFile, lumi::PositionType::Free},
                {true, "PARTICLE.mp3", kLevelFile, lumi::PositionType::Grouped}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.file);
        // Each row needs an empty layer, a clock at zero and no recorded sounds, as systems from
        // the row before would still be counted.
        TearDown();
        SetUp();
        particles->ResetParticle(r.isPhase, {523.024719f, 416.830902f}, 1.0f);
        toFrame(59);
        EXPECT_TRUE(bursts().empty());
        EXPECT_TRUE(effects().empty());
        toFrame(60);
        auto b = bursts();
        ASSERT_EQ(b.size(), 1u);
        EXPECT_EQ(b[0]->getFile(), r.file);
        EXPECT_TRUE(b[0]->isLoaded());
        EXPECT_EQ(b[0]->getPosition(), lumi::Vec2(523.024719f, 416.830902f));
        EXPECT_EQ(b[0]->getLocalZOrder(), ParticleSetup::kBurstZOrder);
        EXPECT_FLOAT_EQ(b[0]->getScaleX(), 1);
        EXPECT_FLOAT_EQ(b[0]->getScaleY(), 1);
        EXPECT_EQ(b[0]->getPositionType(), r.positionType);
        EXPECT_TRUE(b[0]->isActive());
        ASSERT_EQ(calls("playEffect").size(), 1u);
        EXPECT_EQ(calls("playEffect")[0].file, r.sound);
        EXPECT_FALSE(calls("playEffect")[0].loop);
        // The finished system stays, idle, until the scene ends.
        frames(600);
        EXPECT_EQ(bursts().size(), 1u);
    }
}

TEST_F(ParticleSetupTest, TwoRequestsWithinTheDelayGiveOneBurstOfTheSecondAtTheFirstsDueTime) {
    particles->ResetParticle(false, {100, 100}, 1.0f);
    toFrame(30);
    particles->ResetParticle(true, {300, 400}, 1.0f);
    // Kind and point are replaced in the call itself, well before the burst is due.
    EXPECT_TRUE(particles->burstIsPhase);
    EXPECT_EQ(particles->burstPoint, lumi::Vec2(300, 400));
    toFrame(59);
    EXPECT_TRUE(bursts().empty());
    toFrame(60);
    auto b = bursts();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0]->getFile(), kLevelFile);
    EXPECT_EQ(b[0]->getPosition(), lumi::Vec2(300, 400));
    // On its own the second request would fall due at 30 + 60 = 90. Running past that shows it was
    // merged and does not burst again.
    toFrame(150);
    EXPECT_EQ(bursts().size(), 1u);
    EXPECT_EQ(effects(), std::vector<std::string>{"PARTICLE.mp3"});
}

TEST_F(ParticleSetupTest, ABurstWithNoDelayHappensInTheCallAndALaterDelayedOneStillComes) {
    // The end of a level: the nose's own burst now, the level's 0.8 s later.
    particles->ResetParticle(false, {520, 430}, 0);
    // No frame has run since the call, so the burst can only have been made inside it.
    auto now = bursts();
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0]->getFile(), kToolFile);
    EXPECT_EQ(now[0]->getPosition(), lumi::Vec2(520, 430));
    particles->ResetParticle(true, {0, 0}, 0.8f);
    // 0.8 s is 48 frames, so frame 47 is the last with a single burst.
    toFrame(47);
    EXPECT_EQ(bursts().size(), 1u);
    toFrame(48);
    auto both = bursts();
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[1]->getFile(), kLevelFile);
    EXPECT_EQ(effects(), (std::vector<std::string>{"PARTICLE 1.mp3", "PARTICLE.mp3"}));
    auto plays = calls("playEffect");
    EXPECT_NEAR(plays[1].time - plays[0].time, 0.8, 1e-6);
}

TEST_F(ParticleSetupTest, ABurstWithNoDelayLeavesAWaitingRequestAsItWas) {
    particles->ResetParticle(false, {100, 100}, 0.5f);
    frames(10);
    particles->ResetParticle(true, {0, 0}, 0);
    // The waiting request keeps its own time, 0.5 s or frame 30. The burst made at frame 10 is
    // therefore first in the list although it was asked for second.
    toFrame(30);
    auto b = bursts();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0]->getFile(), kLevelFile);
    EXPECT_EQ(b[1]->getFile(), kToolFile);
    EXPECT_EQ(b[1]->getPosition(), lumi::Vec2(100, 100));
}

TEST_F(ParticleSetupTest, ToolBurstEndSizeIsAWholeNumberFromTenToFifteenAndVaries) {
    std::set<float> sizes;
    // With no delay each call makes its own burst; delayed calls would merge into one and give a
    // single size to look at.
    for (int i = 0; i < 40; ++i) particles->ResetParticle(false, {200, 200}, 0);
    for (auto* b : bursts()) {
        float size = b->getEndSize();
        EXPECT_GE(size, 10);
        EXPECT_LE(size, 15);
        // The cast drops any fraction, so only a whole number equals itself afterwards.
        EXPECT_EQ(size, static_cast<float>(static_cast<int>(size)));
        sizes.insert(size);
    }
    // Whole numbers from 10 to 15 allow six sizes. Asking for just three different ones among 40
    // bursts leaves ample room for chance.
    EXPECT_GT(sizes.size(), 2u);
}

}  // namespace
