#include "engine/skeleton/SkeletonDrawList.hpp"

#include <gtest/gtest.h>

#include "SkeletonFixture.hpp"
#include "engine/skeleton/AnimationState.hpp"

namespace lumi {
namespace {

struct Quad {
    const char* slot;
    Vec2 corners[4];  // bottom-left, top-left, top-right, bottom-right
    Vec2 uvs[4];
};

void expectNear(Vec2 actual, Vec2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4) << what;
}

// Vertices of the draw list in draw order, whatever batches they fell into.
std::vector<SkeletonVertex> allVertices(const SkeletonDrawList& list) {
    std::vector<SkeletonVertex> out;
    for (const auto& b : list.batches()) out.insert(out.end(), b.vertices.begin(), b.vertices.end());
    return out;
}

TEST(SkeletonDrawList, RegionQuadsInTheSetupPose) {
    Ref<SkeletonData> data = test::loadHero();
    ASSERT_TRUE(data);
    Skeleton skeleton(data);
    SkeletonDrawList list;
    list.build(skeleton);
    auto v = allVertices(list);
    ASSERT_EQ(v.size(), 4u + 4u + 4u + 4u);  // three regions and the four-vertex cape
    const Quad quads[] = {
        // Body: 20 x 36 image trimmed to 16 x 32, 2 in from the left and 1 up from the bottom.
        {"body", {{-8, -17}, {-8, 15}, {8, 15}, {8, -17}}, {{0, 0.5f}, {0, 0}, {0.25f, 0}, {0.25f, 0.5f}}},
        // Hand: on the arm (10, 0), 4 along it, turned 90 degrees; stored turned in the page.
        {"hand",
         {{20, -4}, {8, -4}, {8, 4}, {20, 4}},
         {{28 / 64.f, 8 / 64.f}, {16 / 64.f, 8 / 64.f}, {16 / 64.f, 0}, {28 / 64.f, 0}}},
        {"mouth",
         {{-4, 8}, {-4, 12}, {4, 12}, {4, 8}},
         {{0.5f, 4 / 64.f}, {0.5f, 0}, {40 / 64.f, 0}, {40 / 64.f, 4 / 64.f}}},
    };
    for (size_t q = 0; q < 3; ++q)
        for (int i = 0; i < 4; ++i) {
            expectNear(v[q * 4 + i].pos, quads[q].corners[i],
                       std::string(quads[q].slot) + " corner " + std::to_string(i));
            expectNear(v[q * 4 + i].uv, quads[q].uvs[i], std::string(quads[q].slot) + " uv " + std::to_string(i));
        }
    EXPECT_EQ(list.bounds(), Rect(-10, -17, 30, 32));
}

TEST(SkeletonDrawList, WeightedMeshFollowsBothBones) {
    Ref<SkeletonData> data = test::loadHero();
    ASSERT_TRUE(data);
    Skeleton skeleton(data);
    SkeletonDrawList list;
    struct Row {
        float armRotation;
        Vec2 expected[4];
    } rows[] = {
        {0, {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}}},
        // Vertex 2 is held half by each bone; vertex 3 by the arm alone.
        {90, {{-10, -10}, {10, -10}, {5, 5}, {0, -20}}},
    };
    for (const auto& r : rows) {
        skeleton.bones()[1].rotation = r.armRotation;
        skeleton.updateWorldTransform();
        list.build(skeleton);
        auto v = allVertices(list);
        ASSERT_EQ(v.size(), 16u);
        for (int i = 0; i < 4; ++i)
            expectNear(v[12 + i].pos, r.expected[i],
                       "rotation " + std::to_string(r.armRotation) + " vertex " + std::to_string(i));
    }
    const auto& last = list.batches().back();
    std::vector<int> tail(last.indices.end() - 6, last.indices.end());
    int base = static_cast<int>(last.vertices.size()) - 4;
    EXPECT_EQ(tail, (std::vector<int>{base, base + 1, base + 2, base + 2, base + 3, base}));
    // Mesh uvs span the cape region (0, 32)-(32, 64) of the 64 x 64 page.
    expectNear(last.vertices[static_cast<size_t>(base) + 2].uv, {0.5f, 0.5f}, "cape uv 2");
    expectNear(last.vertices[static_cast<size_t>(base)].uv, {0, 1}, "cape uv 0");
}

TEST(SkeletonDrawList, BatchesFollowDrawOrderAndBlendAndCarryTheTint) {
    Ref<SkeletonData> data = test::loadHero();
    ASSERT_TRUE(data);
    Skeleton skeleton(data);
    AnimationState state(data);
    SkeletonDrawList list;
    // Setup order body, hand (additive), mouth, cape: three runs.
    list.build(skeleton, {1, 0.5f, 1, 0.5f});
    ASSERT_EQ(list.batches().size(), 3u);
    EXPECT_EQ(list.batches()[1].blend, BlendMode::Additive);
    EXPECT_EQ(list.batches()[2].vertices.size(), 8u);
    EXPECT_EQ(list.batches()[0].page, &data->atlas->pages()[0]);
    // The hand slot is ff8000ff; the tint halves green and alpha.
    EXPECT_EQ(list.batches()[1].vertices[0].color, (Color4B{255, 64, 0, 128}));
    EXPECT_EQ(list.batches()[0].vertices[0].color, (Color4B{255, 128, 255, 128}));

    // Lipsing moves the body behind the cape: hand, mouth, body, cape -> two runs.
    state.setAnimation(0, "Lipsing", false);
    state.update(0.1f);
    state.apply(skeleton);
    skeleton.updateWorldTransform();
    list.build(skeleton);
    ASSERT_EQ(list.batches().size(), 2u);
    EXPECT_EQ(list.batches()[0].blend, BlendMode::Additive);
    ASSERT_EQ(list.batches()[1].vertices.size(), 12u);
    expectNear(list.batches()[1].vertices[4].pos, {-8, -17}, "body after the mouth");

    // A slot showing nothing adds nothing.
    EXPECT_TRUE(skeleton.setAttachment("mouth", ""));
    list.build(skeleton);
    EXPECT_EQ(list.batches()[1].vertices.size(), 8u);
}

TEST(SkeletonDrawList, SkinsSwapTheAttachmentsTheyShare) {
    Ref<SkeletonData> data = test::loadHero();
    ASSERT_TRUE(data);
    Skeleton skeleton(data);
    EXPECT_FALSE(skeleton.setSkin("winter"));
    ASSERT_TRUE(skeleton.setSkin("alt"));
    EXPECT_FALSE(skeleton.findSlot("cape")->attachment->isWeighted());
    SkeletonDrawList list;
    list.build(skeleton);
    const auto& last = list.batches().back();
    ASSERT_EQ(last.vertices.size(), 4u + 3u);  // mouth quad, then the alt cape's triangle
    expectNear(last.vertices[6].pos, {0, 8}, "alt cape tip");
    // Attachments only the default skin has are still found.
    EXPECT_TRUE(skeleton.setAttachment("mouth", "mouth_open"));
    EXPECT_FALSE(skeleton.setAttachment("mouth", "mouth_shut"));
    EXPECT_FALSE(skeleton.setAttachment("nose", "mouth_open"));
}

}  // namespace
}  // namespace lumi
