// Skeleton files (3.8 JSON layout): parse against a small fixed atlas, then pose the result the way
// a node does each frame: setup pose, every animation (a few) played and mixed on two tracks, world
// transforms and the draw list. A file that loads must be safe to play.
#include "engine/skeleton/SkeletonJson.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/skeleton/AnimationState.hpp"
#include "engine/skeleton/Skeleton.hpp"
#include "engine/skeleton/SkeletonDrawList.hpp"
#include "tests/fuzz/FuzzSupport.hpp"

namespace {

// Regions the seeds name; any other name stays undrawn, which is a path worth covering too.
constexpr std::string_view kAtlas =
    "girl.png\n"
    "size: 256, 256\n"
    "format: RGBA8888\n"
    "filter: Linear, Linear\n"
    "repeat: none\n"
    "head\n  rotate: false\n  xy: 0, 0\n  size: 128, 128\n  orig: 128, 128\n  offset: 0, 0\n  index: -1\n"
    "body\n  rotate: true\n  xy: 128, 0\n  size: 100, 64\n"
    "eye\n  xy: 0, 128\n  size: 16, 16\n"
    "mouth\n  xy: 16, 128\n  size: 32, 12\n  orig: 40, 20\n  offset: 4, 4\n"
    // The regions of the skeleton test fixture (tests/fixtures/skeleton/hero.*).
    "hand\n  rotate: true\n  xy: 64, 128\n  size: 8, 12\n"
    "mouth_closed\n  xy: 80, 128\n  size: 8, 4\n"
    "mouth_open\n  xy: 96, 128\n  size: 8, 8\n"
    "cape\n  xy: 128, 128\n  size: 32, 32\n";

constexpr size_t kMaxAnimationsPlayed = 4;
constexpr int kSteps = 8;

// The built-in atlas, followed by the pages of any atlas files listed in FUZZ_ATLAS (':'-separated;
// scripts/fuzz passes the content pack's), so the pack's skeletons find their regions and draw.
lumi::Ref<lumi::Atlas> loadAtlas() {
    std::string text(kAtlas);
    if (const char* list = std::getenv("FUZZ_ATLAS")) {
        std::string_view rest(list);
        while (!rest.empty()) {
            size_t colon = rest.find(':');
            std::string path(rest.substr(0, colon));
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
            std::ifstream in(path, std::ios::binary);
            std::string more((std::istreambuf_iterator<char>(in)), {});
            if (!more.empty()) text += "\n" + more + "\n";
        }
    }
    if (auto combined = lumi::Atlas::parse(text, "", "fuzz.atlas")) return combined;
    std::fprintf(stderr, "fuzz: FUZZ_ATLAS files do not parse; using the built-in atlas only\n");
    return lumi::Atlas::parse(kAtlas, "", "fuzz-builtin.atlas");
}

const lumi::Ref<lumi::Atlas>& atlas() {
    static const lumi::Ref<lumi::Atlas> kShared = loadAtlas();
    return kShared;
}

// Every index must name a vertex of its own batch: the renderer submits them as they are.
void checkDrawList(const lumi::SkeletonDrawList& list) {
    for (const lumi::SkeletonDrawBatch& b : list.batches()) {
        FUZZ_REQUIRE(b.indices.size() % 3 == 0);
        for (int i : b.indices) FUZZ_REQUIRE(i >= 0 && static_cast<size_t>(i) < b.vertices.size());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* rawData, size_t rawSize) {
    const lumi::fuzz::TargetInput input(rawData, rawSize);
    const uint8_t* data = input.data();
    const size_t size = input.size();
    lumi::fuzz::QuietLog quiet;
    FUZZ_REQUIRE(atlas());
    std::string_view text(reinterpret_cast<const char*>(data), size);
    lumi::Ref<lumi::SkeletonData> skeletonData = lumi::SkeletonJson::parse(text, atlas(), 1.0f, "fuzz.json");
    if (!skeletonData) return 0;
    const lumi::SkeletonData& d = *skeletonData;

    FUZZ_REQUIRE(!d.bones.empty());
    for (size_t i = 0; i < d.bones.size(); ++i)
        FUZZ_REQUIRE(d.bones[i].parent < static_cast<int>(i) && (i == 0 ? d.bones[i].parent == -1 : true));
    for (const lumi::SlotData& s : d.slots)
        FUZZ_REQUIRE(s.bone >= 0 && static_cast<size_t>(s.bone) < d.bones.size());
    for (const lumi::Animation& a : d.animations) FUZZ_REQUIRE(a.duration >= 0);

    lumi::Skeleton skeleton(skeletonData);
    skeleton.setToSetupPose();
    skeleton.updateWorldTransform();
    lumi::SkeletonDrawList drawList;
    drawList.build(skeleton);
    checkDrawList(drawList);

    lumi::AnimationState state(skeletonData);
    state.setDefaultMix(0.1f);
    size_t played = 0;
    for (const lumi::Animation& a : d.animations) {
        if (played++ == kMaxAnimationsPlayed) break;
        FUZZ_REQUIRE(state.setAnimation(0, a.name, played % 2 == 0) != nullptr);
        FUZZ_REQUIRE(state.addAnimation(1, a.name, false, 0) != nullptr);
        for (int i = 0; i < kSteps; ++i) {
            // Uneven steps land between keys and across the ends of short animations.
            state.update(0.037f * static_cast<float>(i + 1));
            state.apply(skeleton);
            skeleton.updateWorldTransform();
            drawList.build(skeleton);
            checkDrawList(drawList);
        }
    }
    state.clearTracks();
    skeleton.setToSetupPose();
    return 0;
}
