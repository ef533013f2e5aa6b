/*
 * Checks the skeleton JSON reader, from parsed fields up to playing and drawing what was loaded.
 * Literal documents pin down single rules such as load scale, draw order keys and missing regions,
 * and a large table pairs each malformed document with the start of its log line. A failed parse
 * gives null data and a general line plus a detail line, while skipped sections and absent regions
 * are only logged. The last test feeds damaged fixtures through parser, animation state, skeleton
 * and draw list in the order a game would use them.
 */
#include "engine/skeleton/SkeletonJson.hpp"

#include <gtest/gtest.h>

#include <random>

#include "SkeletonFixture.hpp"
#include "engine/skeleton/AnimationState.hpp"
#include "engine/skeleton/SkeletonDrawList.hpp"
#include "engine/skeleton/detail/FileText.hpp"

namespace lumi {
namespace {

TEST(SkeletonJson, LoadsTheFixture) {
    test::LogCapture log;
    Ref<SkeletonData> data = test::loadHero();
    ASSERT_TRUE(data) << log.joined();
    EXPECT_EQ(data->version, "3.8.99");
    EXPECT_FLOAT_EQ(data->width, 40);

    ASSERT_EQ(data->bones.size(), 2u);
    EXPECT_EQ(data->bones[1].name, "arm");
    // Parents are held as indices into the bone list, and a parent must come earlier in it, so one
    // forward pass can resolve the hierarchy.
    EXPECT_EQ(data->bones[1].parent, 0);
    EXPECT_FLOAT_EQ(data->bones[1].x, 10);
    EXPECT_FLOAT_EQ(data->bones[1].length, 20);
    EXPECT_FLOAT_EQ(data->bones[1].scaleX, 1);  // defaults

    ASSERT_EQ(data->slots.size(), 4u);
    EXPECT_EQ(data->slots[1].name, "hand");
    EXPECT_EQ(data->slots[1].bone, 1);
    EXPECT_EQ(data->slots[1].blend, BlendMode::Additive);
    // The slot colour is stored as 0 to 1 floats; the green byte 80 in hex is 128, hence 128 /
    // 255.
    EXPECT_FLOAT_EQ(data->slots[1].color.g, 128 / 255.0f);
    EXPECT_EQ(data->slots[2].attachment, "mouth_closed");

    ASSERT_EQ(data->skins.size(), 2u);
    // Attachments are looked up by skin, slot index and name; 3 is the cape's slot. The alt skin
    // below has a different mesh under the same slot and name.
    const Attachment* cape = data->attachment(data->defaultSkin(), 3, "cape");
    ASSERT_TRUE(cape);
    EXPECT_EQ(cape->type, AttachmentType::Mesh);
    EXPECT_TRUE(cape->isWeighted());
    EXPECT_EQ(cape->vertexCount, 4);
    // Each vertex is written as a bone count followed by that many bone indices: {1, 0}, {1, 0},
    // {2, 0, 1}, {1, 1}. Vertices 0 and 1 follow the root, 2 follows both bones and 3 the arm
    // alone.
    EXPECT_EQ(cape->bones, (std::vector<int>{1, 0, 1, 0, 2, 0, 1, 1, 1}));
    const Attachment* altCape = data->attachment(data->findSkin("alt"), 3, "cape");
    ASSERT_TRUE(altCape);
    EXPECT_FALSE(altCape->isWeighted());
    EXPECT_EQ(altCape->triangles.size(), 3u);

    // File order, not alphabetical.
    ASSERT_EQ(data->animations.size(), 2u);
    EXPECT_EQ(data->animations[0].name, "Lipsing");
    EXPECT_EQ(data->animations[1].name, "Idle");
    EXPECT_FLOAT_EQ(data->findAnimation("Idle")->duration, 1.0f);
    EXPECT_FLOAT_EQ(data->findAnimation("Lipsing")->duration, 0.5f);
    // Names must match in full; sharing the beginning "Idle" is not enough.
    EXPECT_EQ(data->findAnimation("Idle_EB"), nullptr);
}

TEST(SkeletonJson, LoadScaleAppliesToLengthsNotAngles) {
    Ref<SkeletonData> data = test::loadHero(2);
    ASSERT_TRUE(data);
    EXPECT_FLOAT_EQ(data->bones[1].x, 20);
    EXPECT_FLOAT_EQ(data->bones[1].length, 40);
    const Animation* idle = data->findAnimation("Idle");
    for (const auto& tl : idle->curves) {
        // Reads the second key of each curve timeline, so every one in Idle needs at least two
        // keys. For translation it takes y, for the other kinds the first value.
        float last = tl.frames[1].values[tl.kind == TimelineKind::Translate ? 1 : 0];
        if (tl.kind == TimelineKind::Translate) {
            // The fixture's 20 doubled by the load scale. Rotation and scale keys are an angle and
            // a ratio, so the checks below expect them unchanged.
            EXPECT_FLOAT_EQ(last, 40);
        } else if (tl.kind == TimelineKind::Rotate) {
            EXPECT_FLOAT_EQ(last, 90);
        } else if (tl.kind == TimelineKind::Scale) {
            EXPECT_FLOAT_EQ(last, 2);
        }
    }
}

TEST(SkeletonJson, DrawOrderOffsetsBecomeFullOrders) {
    // No slot has an attachment here, so the parse succeeds with a null atlas.
    const char* json = R"({"skeleton":{"spine":"3.8.99"},"bones":[{"name":"root"}],
        "slots":[{"name":"a","bone":"root"},{"name":"b","bone":"root"},{"name":"c","bone":"root"},
                 {"name":"d","bone":"root"},{"name":"e","bone":"root"}],
        "animations":{"shuffle":{"drawOrder":[
            {"offsets":[{"slot":"a","offset":3},{"slot":"d","offset":-2}]},
            {"time":1}]}}})";
    Ref<SkeletonData> data = SkeletonJson::parse(json, nullptr);
    ASSERT_TRUE(data);
    // An order lists slot indices by position: orders[0][3] is the slot drawn fourth. Slot a goes
    // from 0 to 0 + 3 = 3 and d from 3 to 3 - 2 = 1, which leaves positions 0, 2 and 4 for b, c
    // and e.
    const auto& tl = data->animations[0].drawOrder.at(0);
    // a moves to 3, d moves to 1; b, c, e fill the gaps in their order.
    EXPECT_EQ(tl.orders[0], (std::vector<int>{1, 3, 2, 0, 4}));
    // The second key has no offsets, so it stores no order at all.
    EXPECT_TRUE(tl.orders[1].empty());
}

// Keys whose offsets move nothing are the setup order, without an order of their own; a key without
// offsets is the order beneath.
TEST(SkeletonJson, DrawOrderKeysThatMoveNothingShareTheSetupOrder) {
    const char* json = R"({"skeleton":{"spine":"3.8.99"},"bones":[{"name":"root"}],
        "slots":[{"name":"a","bone":"root"},{"name":"b","bone":"root"},{"name":"c","bone":"root"}],
        "animations":{"still":{"drawOrder":[
            {"offsets":[]}, {"time":1,"offsets":[{"slot":"b","offset":0}]}, {"time":2},
            {"time":3,"offsets":[{"slot":"a","offset":2}]}]}}})";
    Ref<SkeletonData> data = SkeletonJson::parse(json, nullptr);
    ASSERT_TRUE(data);
    const auto& tl = data->animations[0].drawOrder.at(0);
    // An empty order alone is ambiguous: it stands both for the setup order and for the order
    // beneath. Code that reads these keys has to consult toSetup to tell the two apart.
    for (size_t k = 0; k < 3; ++k) EXPECT_TRUE(tl.orders[k].empty()) << k;
    // Keys 0 and 1 have an offsets list that moves nothing, so they mean the setup order. Key 2
    // has no list, and key 3 has an order of its own.
    EXPECT_EQ(tl.toSetup, (std::vector<bool>{true, true, false, false}));
    // Slot a moves from 0 to 2, and b and c close up in front of it.
    EXPECT_EQ(tl.orders[3], (std::vector<int>{1, 2, 0}));
    // Offsets that move nothing are still checked.
    test::LogCapture log;
    // An offset of 0 moves nothing, yet its slot name must still exist; the shortcut for unmoved
    // keys may not skip that check.
    EXPECT_FALSE(SkeletonJson::parse(R"({"skeleton":{"spine":"3.8.99"},"bones":[{"name":"root"}],
        "slots":[{"name":"a","bone":"root"}],
        "animations":{"x":{"drawOrder":[{"offsets":[{"slot":"nobody","offset":0}]}]}}})",
                                     nullptr));
    EXPECT_NE(log.joined().find("unknown slot 'nobody'"), std::string::npos) << log.joined();
}

TEST(SkeletonJson, RegionMissingFromTheAtlasIsKeptUndrawn) {
    test::LogCapture log;
    // The atlas is valid but has only a region called "other", so the lookup of "pic" fails while
    // the atlas itself is present.
    Ref<Atlas> atlas = Atlas::parse("p.png\nsize: 4, 4\nother\n  xy: 0, 0\n  size: 4, 4\n");
    const char* json = R"({"skeleton":{"spine":"3.8.99"},"bones":[{"name":"root"}],
        "slots":[{"name":"s","bone":"root","attachment":"pic"}],
        "skins":[{"name":"default","attachments":{"s":{"pic":{"width":4,"height":4}}}}]})";
    Ref<SkeletonData> data = SkeletonJson::parse(json, atlas, 1, "pic.json");
    ASSERT_TRUE(data);
    // The attachment stays in the skin with a null region, so anything that draws it must test the
    // region first. The load as a whole still succeeds.
    EXPECT_EQ(data->attachment(data->defaultSkin(), 0, "pic")->region, nullptr);
    EXPECT_TRUE(log.hasPrefix("skeleton: pic.json: region 'pic' is not in the atlas"));
}

TEST(SkeletonJson, UnsupportedSectionsAreSkippedWithOneLine) {
    test::LogCapture log;
    const char* json = R"({"skeleton":{"spine":"3.8.99"},"bones":[{"name":"root"}],
        "ik":[{"name":"x"}],"events":{"step":{}},
        "animations":{"a":{"events":[{"time":0,"name":"step"}],"deform":{}}}})";
    ASSERT_TRUE(SkeletonJson::parse(json, nullptr, 1, "f.json"));
    // The whole line is compared. The skipped kinds are sorted by name, not listed in file order:
    // ik comes first in the document and last here. Event definitions and event keys inside an
    // animation count as separate kinds, and even an empty deform section is reported.
    EXPECT_TRUE(
        log.has("skeleton: f.json: skipping what this runtime does not play: deform timelines, events, "
                "events timelines, ik"))
        << log.joined();
}

TEST(SkeletonJson, MalformedDataLogsTheErrorAndYieldsNothing) {
    // The smallest valid start of a document, without the outer braces, so that each case can fail
    // for its own reason and not for a missing version or bone.
    const std::string head = R"("skeleton":{"spine":"3.8.99"},"bones":[{"name":"root"}])";
    // Adds the comma only when something follows, since a trailing comma would be a JSON error and
    // hide the intended cause. The "truncated" case keeps 30 characters of this, which ends right
    // after the skeleton section and leaves the outer object open.
    auto doc = [&](const std::string& rest) { return "{" + head + (rest.empty() ? "" : "," + rest) + "}"; };
    // Some cases sit just past a limit. Version "3.80" starts like "3.8" but is refused, so
    // comparing a bare prefix is not enough. Three vertices allow triangle indices 0 to 2, so 3
    // fails. In the mesh cut short, the second vertex announces two bones, which need four numbers
    // each, but only two numbers are left.
    struct Case {
        const char* name;
        // Draw order cases with slots s at 0 and t at 1: s + 1 and t + 0 both land on 1, and t + 1
        // lands on 2, past the end. Moving t by -1 and s by +1 would be a proper swap, but it is
        // refused because the offsets must be listed in slot order.
        std::string json;
        const char* cause;  // start of the detail line after "skeleton: case.json: "
    } cases[] = {
        {"empty file", "", "not valid JSON"},
        {"truncated", doc("").substr(0, 30), "not valid JSON"},
        {"not an object", "[1,2,3]", "the top level is not an object"},
        {"no skeleton section", R"({"bones":[{"name":"root"}]})", "no 'skeleton' section"},
        {"no version", R"({"skeleton":{},"bones":[{"name":"root"}]})", "no 'spine' version"},
        {"version 3.7", R"({"skeleton":{"spine":"3.7.94"},"bones":[{"name":"root"}]})",
         "unsupported skeleton version '3.7.94'"},
        {"version 4.0", R"({"skeleton":{"spine":"4.0.64"},"bones":[{"name":"root"}]})",
         "unsupported skeleton version '4.0.64'"},
        {"version 3.80", R"({"skeleton":{"spine":"3.80"},"bones":[{"name":"root"}]})",
         "unsupported skeleton version '3.80'"},
        {"no bones", R"({"skeleton":{"spine":"3.8.99"},"bones":[]})", "no bones"},
        {"bones not an array", R"({"skeleton":{"spine":"3.8.99"},"bones":{}})",
         "skeleton: 'bones' is not an array"},
        {"bone without name", R"({"skeleton":{"spine":"3.8.99"},"bones":[{}]})", "bone 0: 'name' is missing"},
        {"bone name not a string", R"({"skeleton":{"spine":"3.8.99"},"bones":[{"name":5}]})",
         "bone 0: 'name' is not a string"},
        {"parent after child",
         R"({"skeleton":{"spine":"3.8.99"},"bones":[{"name":"a","parent":"b"},{"name":"b"}]})",
         "bone 'a': parent 'b' is not an earlier bone"},
        {"duplicate bone", R"({"skeleton":{"spine":"3.8.99"},"bones":[{"name":"a"},{"name":"a"}]})",
         "bone 'a' is defined twice"},
        {"bone x a string", R"({"skeleton":{"spine":"3.8.99"},"bones":[{"name":"a","x":"1"}]})",
         "bone 'a': 'x' is not a number"},
        {"bone x enormous", R"({"skeleton":{"spine":"3.8.99"},"bones":[{"name":"a","x":1e300}]})",
         "bone 'a': 'x' is out of range"},
        {"unknown transform", R"({"skeleton":{"spine":"3.8.99"},"bones":[{"name":"a","transform":"wobbly"}]})",
         "bone 'a': unknown transform 'wobbly'"},
        {"slot on unknown bone", doc(R"("slots":[{"name":"s","bone":"leg"}])"), "slot 's': unknown bone 'leg'"},
        {"bad slot colour", doc(R"("slots":[{"name":"s","bone":"root","color":"red"}])"),
         "slot 's': bad colour 'red'"},
        {"bad blend", doc(R"("slots":[{"name":"s","bone":"root","blend":"overlay"}])"),
         "slot 's': unknown blend 'overlay'"},
        {"skins as object (older layout)", doc(R"("skins":{"default":{}})"), "'skins' is an object"},
        {"skin on unknown slot", doc(R"("skins":[{"name":"default","attachments":{"s":{}}}])"),
         "skin 'default': unknown slot 's'"},
        {"unknown attachment type",
         doc(R"("slots":[{"name":"s","bone":"root"}],"skins":[{"name":"default","attachments":{"s":{"a":{"type":"sprite"}}}}])"),
         "skin 'default' attachment 'a': unknown type 'sprite'"},
        {"region without size",
         doc(R"("slots":[{"name":"s","bone":"root"}],"skins":[{"name":"default","attachments":{"s":{"a":{}}}}])"),
         "skin 'default' attachment 'a': width or height is missing"},
        {"mesh triangle out of range",
         doc(R"("slots":[{"name":"s","bone":"root"}],"skins":[{"name":"default","attachments":{"s":{"m":{"type":"mesh",
             "uvs":[0,0,1,0,1,1],"vertices":[0,0,1,0,1,1],"triangles":[0,1,3]}}}}])"),
         "skin 'default' attachment 'm': a triangle index is out of range"},
        {"mesh weighted bone out of range",
         doc(R"("slots":[{"name":"s","bone":"root"}],"skins":[{"name":"default","attachments":{"s":{"m":{"type":"mesh",
             "uvs":[0,0],"vertices":[1,7,0,0,1],"triangles":[0,0,0]}}}}])"),
         "skin 'default' attachment 'm': bad bone index in weighted vertices"},
        {"mesh weighted data cut short",
         doc(R"("slots":[{"name":"s","bone":"root"}],"skins":[{"name":"default","attachments":{"s":{"m":{"type":"mesh",
             "uvs":[0,0,1,1],"vertices":[1,0,0,0,1,2,0,0],"triangles":[0,1,0]}}}}])"),
         "skin 'default' attachment 'm': weighted vertices end early"},
        {"mesh odd uvs",
         doc(R"("slots":[{"name":"s","bone":"root"}],"skins":[{"name":"default","attachments":{"s":{"m":{"type":"mesh",
             "uvs":[0,0,1],"vertices":[0,0,1],"triangles":[0,0,0]}}}}])"),
         "skin 'default' attachment 'm': bad uvs"},
        {"animation on unknown bone", doc(R"("animations":{"a":{"bones":{"leg":{}}}})"),
         "animation 'a': unknown bone 'leg'"},
        {"unknown bone timeline", doc(R"("animations":{"a":{"bones":{"root":{"wiggle":[]}}}})"),
         "animation 'a' bone 'root': unknown timeline 'wiggle'"},
        {"key times go backwards",
         doc(R"("animations":{"a":{"bones":{"root":{"rotate":[{"time":1},{"time":0.5}]}}}})"),
         "animation 'a' bone 'root' rotate: key times go backwards"},
        {"negative key time", doc(R"("animations":{"a":{"bones":{"root":{"rotate":[{"time":-1}]}}}})"),
         "animation 'a' bone 'root' rotate: key times go backwards"},
        {"curve as array (older layout)",
         doc(R"("animations":{"a":{"bones":{"root":{"rotate":[{"curve":[0.2,0,0.8,1]}]}}}})"),
         "animation 'a' bone 'root' rotate: curve is neither a name nor a number"},
        {"unknown curve name", doc(R"("animations":{"a":{"bones":{"root":{"rotate":[{"curve":"wavy"}]}}}})"),
         "animation 'a' bone 'root' rotate: unknown curve"},
        {"colour key without colour",
         doc(R"("slots":[{"name":"s","bone":"root"}],"animations":{"a":{"slots":{"s":{"color":[{"time":0}]}}}})"),
         "animation 'a' slot 's' color: 'color' is missing"},
        {"draw order onto another slot", doc(R"("slots":[{"name":"s","bone":"root"},{"name":"t","bone":"root"}],
             "animations":{"a":{"drawOrder":[{"offsets":[{"slot":"s","offset":1},{"slot":"t","offset":0}]}]}})"),
         "animation 'a' drawOrder: offset moves a slot out of range or onto another"},
        {"draw order past the end", doc(R"("slots":[{"name":"s","bone":"root"},{"name":"t","bone":"root"}],
             "animations":{"a":{"drawOrder":[{"offsets":[{"slot":"t","offset":1}]}]}})"),
         "animation 'a' drawOrder: offset moves a slot out of range or onto another"},
        {"draw order offsets out of slot order",
         doc(R"("slots":[{"name":"s","bone":"root"},{"name":"t","bone":"root"}],
             "animations":{"a":{"drawOrder":[{"offsets":[{"slot":"t","offset":-1},{"slot":"s","offset":1}]}]}})"),
         "animation 'a' drawOrder: offsets are not in slot order"},
        {"animation not an object", doc(R"("animations":{"a":[]})"), "animation 'a' is not an object"},
    };
    for (const auto& c : cases) {
        // A fresh capture for each case empties the log, so a line from the previous case cannot
        // make this one pass.
        test::LogCapture log;
        EXPECT_FALSE(SkeletonJson::parse(c.json, nullptr, 1, "case.json")) << c.name;
        EXPECT_TRUE(log.has("Error reading skeleton data file.")) << c.name << "\n" << log.joined();
        // The cause is matched as a prefix, so the reader may append details. The file name in it
        // comes from the last argument of parse.
        EXPECT_TRUE(log.hasPrefix(std::string("skeleton: case.json: ") + c.cause)) << c.name << "\n"
                                                                                   << log.joined();
    }
}

TEST(SkeletonJson, MissingFileLogsTheError) {
    test::LogCapture log;
    // The null atlas plays no part: the file cannot be read, so parsing is never reached.
    EXPECT_FALSE(SkeletonJson::loadFile(test::skeletonFixture("no-such.json"), nullptr));
    EXPECT_TRUE(log.has("Error reading skeleton data file."));
    EXPECT_TRUE(log.has("skeleton: cannot read skeleton file '" + test::skeletonFixture("no-such.json") + "'"));
}

// Damaged copies of the fixture files (cut, bytes flipped, spans dropped) load or fail cleanly, and
// whatever loads also plays and draws; the sanitizer build turns any UB on the way into a failure.
TEST(SkeletonJson, DamagedInputNeverCrashes) {
    auto json = detail::readContentFile(test::skeletonFixture("hero.json"));
    auto atlasText = detail::readContentFile(test::skeletonFixture("hero.atlas"));
    ASSERT_TRUE(json && atlasText);
    // Parsed before anything is damaged, to stand in whenever a damaged atlas is refused.
    Ref<Atlas> atlas = Atlas::parse(*atlasText);
    ASSERT_TRUE(atlas);
    test::LogCapture log;
    // The fixed seed makes every run damage the files in the same way, so a failure can be
    // repeated. The standard defines the output of mt19937 exactly but not that of its
    // distributions, which is why plain remainders are used below.
    std::mt19937 rng(1234);
    // Mostly characters that mean something in JSON, so that many flips change the structure and
    // not just a name. The last two bytes are not valid UTF-8 on their own.
    const char alphabet[] = "{}[]\":,0123456789-.eE ntrufals\\\x80\xff";
    for (int round = 0; round < 600; ++round) {
        std::string j = *json, a = *atlasText;
        for (std::string* s : {&j, &a}) {
            // Both texts get the same kind of damage in a round, and each kind gets 200 of the 600
            // rounds.
            switch (round % 3) {
                case 0:
                    // The + 1 lets the length run from 0 to the full size, so empty and untouched
                    // texts both can occur.
                    s->resize(rng() % (s->size() + 1));
                    break;
                case 1:
                    // The - 1 leaves out the string's closing zero byte. The remainder needs a
                    // text that is not empty, which holds because each round starts from a full
                    // copy.
                    for (int k = 0; k < 4; ++k) (*s)[rng() % s->size()] = alphabet[rng() % (sizeof alphabet - 1)];
                    break;
                default: {
                    // The start is always below the size, as erase throws for a start past the
                    // end. A count that runs over the end is simply cut there.
                    size_t at = rng() % s->size();
                    s->erase(at, rng() % 40);
                }
            }
        }
        Ref<Atlas> damagedAtlas = Atlas::parse(a);
        // Falling back to the good atlas keeps the skeleton parser working with real regions even
        // when the atlas text was ruined. A null result is a valid outcome and just ends the
        // round.
        Ref<SkeletonData> data = SkeletonJson::parse(j, damagedAtlas ? damagedAtlas : atlas);
        if (data) {
            // The reader refuses a document without bones, so loaded data must have at least one.
            ASSERT_GE(data->bones.size(), 1u);
            Skeleton skeleton(data);
            AnimationState state(data);
            SkeletonDrawList draw;
            for (const auto& anim : data->animations) {
                // Track 0 collects all animations in its queue while track 1 is replaced by each
                // in turn, so both adding and replacing run on damaged data and two tracks are
                // applied together.
                state.addAnimation(0, anim.name, false, 0);
                state.setAnimation(1, anim.name, true);
                for (int f = 0; f < 8; ++f) {
                    // The order matters: update moves the track times, apply writes the pose at
                    // those times, the world transforms are computed from that pose, and build
                    // reads them for the vertices.
                    state.update(0.1f);
                    state.apply(skeleton);
                    skeleton.updateWorldTransform();
                    draw.build(skeleton);
                }
            }
        }
        // Keeps the log from growing over 600 rounds of errors.
        logging::clear();
    }
}

}  // namespace
}  // namespace lumi
