/*
 * Checks the atlas reader through its two entry points: loading the fixture from disk, and parsing
 * literal text with a folder to put before the page image names. Good input is followed from page
 * lines to region fields to texture coordinates, including a region stored turned. Bad input
 * splits in two: malformed text or a missing file gives a null atlas and logged lines, while a
 * page name that leads out of the pack loses only its image path.
 */
#include "engine/skeleton/Atlas.hpp"

#include <gtest/gtest.h>

#include "SkeletonFixture.hpp"

namespace lumi {
namespace {

TEST(Atlas, ReadsPagesAndRegionsOfTheFixture) {
    test::LogCapture log;
    Ref<Atlas> atlas = Atlas::loadFile(test::skeletonFixture("hero.atlas"));
    ASSERT_TRUE(atlas) << log.joined();
    ASSERT_EQ(atlas->pages().size(), 1u);
    const AtlasPage& page = atlas->pages()[0];
    EXPECT_EQ(page.name, "hero.png");
    EXPECT_EQ(page.imagePath, test::skeletonFixture("hero.png"));
    EXPECT_EQ(page.width, 64);
    EXPECT_EQ(page.height, 64);
    EXPECT_TRUE(page.linearFilter);
    EXPECT_EQ(atlas->regions().size(), 5u);

    const AtlasRegion* body = atlas->findRegion("body");
    ASSERT_TRUE(body);
    EXPECT_EQ(body->width, 16);
    EXPECT_EQ(body->height, 32);
    // The stored 16 x 32 rect is a trimmed image: the original was 20 wide, and the offsets place
    // the rect back inside it.
    EXPECT_EQ(body->originalWidth, 20);
    EXPECT_EQ(body->offsetX, 2);
    EXPECT_EQ(body->offsetY, 1);
    // Coordinates are fractions of the 64 x 64 page: 16 / 64 = 0.25 and 32 / 64 = 0.5, so this
    // rect starts in the page's corner.
    EXPECT_FLOAT_EQ(body->u2, 0.25f);
    EXPECT_FLOAT_EQ(body->v2, 0.5f);
    EXPECT_EQ(atlas->findRegion("missing"), nullptr);
}

TEST(Atlas, RotatedRegionsLieTurnedInThePage) {
    Ref<Atlas> atlas = Atlas::loadFile(test::skeletonFixture("hero.atlas"));
    ASSERT_TRUE(atlas);
    const AtlasRegion* hand = atlas->findRegion("hand");
    ASSERT_TRUE(hand);
    EXPECT_TRUE(hand->rotate);
    // 8 x 12 image stored as a 12 x 8 rect at (16, 0).
    EXPECT_FLOAT_EQ(hand->u, 16 / 64.0f);
    // The turn swaps the sides, so the image's 12 runs along the page's x: 16 + 12 = 28. Its 8
    // becomes the height in the page.
    EXPECT_FLOAT_EQ(hand->u2, 28 / 64.0f);
    EXPECT_FLOAT_EQ(hand->v2, 8 / 64.0f);
    float u, v;
    // Moving right in the image moves up in the page, and moving down moves right. Three corners
    // are enough to fix the direction of the turn; the rect alone would pass with the opposite
    // one.
    hand->mapUV(0, 0, u, v);  // image top-left -> rect bottom-left
    EXPECT_FLOAT_EQ(u, 16 / 64.0f);
    EXPECT_FLOAT_EQ(v, 8 / 64.0f);
    hand->mapUV(1, 0, u, v);  // image top-right -> rect top-left
    EXPECT_FLOAT_EQ(u, 16 / 64.0f);
    EXPECT_FLOAT_EQ(v, 0);
    hand->mapUV(1, 1, u, v);  // image bottom-right -> rect top-right
    EXPECT_FLOAT_EQ(u, 28 / 64.0f);
    EXPECT_FLOAT_EQ(v, 0);
}

TEST(Atlas, SeveralPagesAndOptionalLines) {
    // The blank line ends the first page, which is why b.png is read as a new page and not as
    // another region.
    const char* text =
        "a.png\nsize: 32,32\nformat: RGBA8888\nfilter: Nearest,Nearest\nrepeat: xy\n"
        "one\n  rotate: false\n  xy: 0, 0\n  size: 4, 4\n  split: 1, 1, 1, 1\n  pad: 0, 0, 0, 0\n"
        "\n"
        "b.png\nsize: 16,8\ntwo\n  xy: 8, 0\n  size: 8, 8\n  index: 3\n";
    Ref<Atlas> atlas = Atlas::parse(text, "art/");
    ASSERT_TRUE(atlas);
    ASSERT_EQ(atlas->pages().size(), 2u);
    EXPECT_EQ(atlas->pages()[1].imagePath, "art/b.png");
    EXPECT_TRUE(atlas->pages()[0].repeatX && atlas->pages()[0].repeatY);
    EXPECT_FALSE(atlas->pages()[0].linearFilter);
    const AtlasRegion* two = atlas->findRegion("two");
    ASSERT_TRUE(two);
    EXPECT_EQ(two->page, 1);
    EXPECT_EQ(two->index, 3);
    EXPECT_EQ(two->originalWidth, 8);  // orig defaults to size
    // Measured against the region's own page: 8 / 16, not 8 / 32 as on the first page.
    EXPECT_FLOAT_EQ(two->u, 0.5f);
}

// Page names are content names: an atlas never points the texture loader at a file outside the pack.
TEST(Atlas, PagesNamingFilesOutsideThePackAreRefused) {
    logging::setEchoToStderr(false);
    // The third name goes down one folder and up two, so it ends outside without starting with
    // dots.
    for (const char* name : {"/etc/shadow", "../../etc/shadow", "pages/../../x.png", ".."}) {
        SCOPED_TRACE(name);
        // Cleared for each name, so a line logged for an earlier name cannot satisfy the check
        // below.
        logging::clear();
        const std::string text = std::string(name) + "\nsize: 32,32\none\n  xy: 0, 0\n  size: 4, 4\n";
        for (const char* folder : {"", "/pack/"}) {
            Ref<Atlas> atlas = Atlas::parse(text, folder, "planted.atlas");
            ASSERT_TRUE(atlas) << "the regions still read";
            EXPECT_EQ(atlas->pages()[0].imagePath, "") << folder;
            ASSERT_TRUE(atlas->findRegion("one"));
        }
        // One matching entry from either folder's parse is enough, but the atlas name and the
        // reason must stand in the same entry.
        bool logged = false;
        for (const auto& e : logging::entries())
            logged = logged || (e.text.find("planted.atlas") != std::string::npos &&
                                e.text.find("leaves the content pack") != std::string::npos);
        EXPECT_TRUE(logged);
    }
    // Names that only look odd stay.
    Ref<Atlas> fine = Atlas::parse("..a.png\nsize: 8,8\nr\n  xy: 0, 0\n  size: 4, 4\n", "/pack/");
    // "..a.png" begins with two dots but is an ordinary file name, not a step to the parent
    // folder.
    ASSERT_TRUE(fine);
    EXPECT_EQ(fine->pages()[0].imagePath, "/pack/..a.png");
    logging::setEchoToStderr(true);
}

TEST(Atlas, MalformedTextLogsTheErrorAndYieldsNothing) {
    // A valid 16 x 16 page that the region cases build on. The rotated case depends on the turn: 4
    // x 8 at x 10 would fit upright (10 + 4 = 14) but turned it reaches 10 + 8 = 18.
    const char* page = "p.png\nsize: 16, 16\n";
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"only blank lines", "\n\n  \n"},
        {"property before any page", "size: 16, 16\n"},
        {"page without size", "p.png\nformat: RGBA8888\nr\n  xy: 0, 0\n  size: 1, 1\n"},
        {"zero page size", "p.png\nsize: 0, 16\n"},
        {"size with one number", "p.png\nsize: 16\n"},
        {"size with three numbers", "p.png\nsize: 16, 16, 16\n"},
        {"non-numeric size", std::string(page) + "r\n  xy: 0, 0\n  size: a, 1\n"},
        {"trailing garbage in number", std::string(page) + "r\n  xy: 0x, 0\n  size: 1, 1\n"},
        {"huge number", std::string(page) + "r\n  xy: 99999999999999999999, 0\n  size: 1, 1\n"},
        {"negative xy", std::string(page) + "r\n  xy: -1, 0\n  size: 1, 1\n"},
        {"region without xy", std::string(page) + "r\n  size: 1, 1\n"},
        {"region without size", std::string(page) + "r\n  xy: 1, 1\n"},
        {"region outside page", std::string(page) + "r\n  xy: 10, 10\n  size: 8, 4\n"},
        {"rotated region outside page", std::string(page) + "r\n  rotate: true\n  xy: 10, 0\n  size: 4, 8\n"},
        {"bad rotate", std::string(page) + "r\n  rotate: maybe\n  xy: 0, 0\n  size: 1, 1\n"},
        {"bad repeat", "p.png\nsize: 16, 16\nrepeat: sometimes\n"},
        {"bad filter", "p.png\nsize: 16, 16\nfilter: Linear\n"},
    };
    for (const auto& c : cases) {
        test::LogCapture log;
        EXPECT_FALSE(Atlas::parse(c.text)) << c.name;
        EXPECT_TRUE(log.has("Error reading atlas file.")) << c.name << "\n" << log.joined();
        // Only the start is compared, so the line number and the wording after it may change. Even
        // empty text must report a line.
        EXPECT_TRUE(log.hasPrefix("skeleton: atlas text line ")) << c.name << "\n" << log.joined();
    }
}

TEST(Atlas, MissingFileLogsTheError) {
    test::LogCapture log;
    EXPECT_FALSE(Atlas::loadFile(test::skeletonFixture("no-such.atlas")));
    EXPECT_TRUE(log.has("Error reading atlas file."));
    EXPECT_FALSE(Atlas::loadFile(""));
}

}  // namespace
}  // namespace lumi
