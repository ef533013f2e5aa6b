#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/Random.hpp"

namespace lumi {
namespace {

std::vector<uint32_t> draw(Random& r, int n) {
    std::vector<uint32_t> out;
    for (int i = 0; i < n; ++i) out.push_back(r.next32());
    return out;
}

// The published output of the PCG32 reference demo (seed 42, stream 54): the algorithm is the real one,
// so replays draw the same numbers on every machine.
TEST(Random, MatchesTheReferencePcg32Sequence) {
    Random r(42, 54);
    EXPECT_EQ(draw(r, 6),
              (std::vector<uint32_t>{0xa15c02b7, 0x7b47f409, 0xba1d3330, 0x83d2f293, 0xbfa4784b, 0xcbed606e}));
}

TEST(Random, SeedingRestartsTheSharedStream) {
    seedRandom(7);
    std::vector<uint32_t> first;
    for (int i = 0; i < 5; ++i) first.push_back(random32());
    seedRandom(7);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(random32(), first[size_t(i)]);
    seedRandom(8);
    EXPECT_NE(random32(), first[0]);

    std::set<int> faces;
    for (int i = 0; i < 2000; ++i) {
        EXPECT_LT(random31(), 1u << 31);
        float f = randomFloat01();
        EXPECT_GE(f, 0.0f);
        EXPECT_LT(f, 1.0f);
        int v = randomInt(1, 3);
        EXPECT_GE(v, 1);
        EXPECT_LE(v, 3);
        faces.insert(v);
    }
    EXPECT_EQ(faces.size(), 3u);
    EXPECT_EQ(randomInt(5, 5), 5);
    EXPECT_EQ(randomInt(5, 2), 5);
    seedRandom(0);
}

}  // namespace
}  // namespace lumi
