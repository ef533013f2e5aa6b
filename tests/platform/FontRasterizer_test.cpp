// Text rasterising: sizes, wrapping, outline and alignment of the produced image.

#include "engine/platform/FontRasterizer.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace lumi {
namespace {

// Renders short texts with one real font read from disk and compares the sizes and pixels of the
// resulting images. The fixture registers the font as "test.ttf" before each test, and the tests
// refer to it by that name in a TextStyle. Most tests render the same text twice with one style
// setting changed, so the difference comes from that setting. Sizes are checked against lineHeight
// and measureBlock as well as against other images.
constexpr const char* kFont = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf";

class FontRasterizerTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::ifstream in(kFont, std::ios::binary);
        std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // A fatal failure in SetUp keeps the test body from running, so a machine without this
        // font reports the path once instead of a string of failed renders.
        ASSERT_TRUE(fonts.addFont("test.ttf", std::move(bytes))) << kFont;
    }
    // The instance is shared by the whole process, so a font added by one test is still there in
    // the next. Adding "test.ttf" again must therefore succeed.
    FontRasterizer& fonts = FontRasterizer::instance();

    // Leftmost column with any ink in rows [y0, y1).
    static int firstInkColumn(const Image& img, int y0, int y1) {
        // Columns are the outer loop, so the first hit is the leftmost one whatever its row. The
        // alpha limit of 64 passes over faint smoothed edges.
        for (int x = 0; x < img.width(); ++x)
            for (int y = y0; y < y1; ++y)
                if (img.at(x, y).a > 64) return x;
        // No column in these rows has ink.
        return -1;
    }
};

TEST_F(FontRasterizerTest, SizeGrowsWithTextAndFontSize) {
    TextStyle style{"test.ttf", 24};
    auto shortText = fonts.render("Hi", style);
    auto longText = fonts.render("Hi there", style);
    style.pointSize = 48;
    auto big = fonts.render("Hi", style);
    ASSERT_TRUE(shortText && longText && big);
    EXPECT_GT(longText->width(), shortText->width());
    EXPECT_EQ(longText->height(), shortText->height());
    // Twice the point size must give more than one and a half times the height, which leaves room
    // for rounding of the font's measures.
    EXPECT_GT(big->height(), shortText->height() * 3 / 2);
    EXPECT_EQ(shortText->height(), fonts.lineHeight("test.ttf", 24));
}

TEST_F(FontRasterizerTest, WrapWidthBreaksLines) {
    TextStyle style{"test.ttf", 20};
    auto one = fonts.render("one two three four five", style);
    style.wrapWidth = 90;
    auto wrapped = fonts.render("one two three four five", style);
    ASSERT_TRUE(one && wrapped);
    EXPECT_LE(wrapped->width(), 90);
    // At most 90 pixels wide, the five words must take at least three lines.
    EXPECT_GE(wrapped->height(), 3 * one->height());
    auto newline = fonts.render("one\ntwo", TextStyle{"test.ttf", 20});
    ASSERT_TRUE(newline);
    // A newline breaks the text even with no wrapWidth set, and each line adds exactly one line
    // height.
    EXPECT_EQ(newline->height(), 2 * fonts.lineHeight("test.ttf", 20));
}

TEST_F(FontRasterizerTest, OutlineGrowsTheImageAndUsesItsColour) {
    TextStyle style{"test.ttf", 30, {255, 255, 255, 255}};
    auto plain = fonts.render("O", style);
    style.outline = 3;
    style.outlineColor = {255, 0, 0, 255};
    auto outlined = fonts.render("O", style);
    ASSERT_TRUE(plain && outlined);
    // An outline of 3 is added on both sides, so each dimension grows by 2 * 3 = 6.
    EXPECT_EQ(outlined->width(), plain->width() + 6);
    EXPECT_EQ(outlined->height(), plain->height() + 6);
    bool red = false, white = false;
    for (int y = 0; y < outlined->height(); ++y)
        for (int x = 0; x < outlined->width(); ++x) {
            Color4B c = outlined->at(x, y);
            // Both checks ask for nearly opaque pixels with a high red value, so green decides
            // between outline and fill. Blended pixels between the two count as neither.
            if (c.a > 250 && c.r > 250 && c.g < 10) red = true;
            if (c.a > 250 && c.r > 250 && c.g > 250) white = true;
        }
    EXPECT_TRUE(red && white);
}

TEST_F(FontRasterizerTest, AlignmentMovesShortLines) {
    TextStyle style{"test.ttf", 20};
    // The long first line sets the width of the image, which gives the short second line room to
    // move.
    const char* text = "a much longer first line\nend";
    auto left = fonts.render(text, style);
    style.align = TextHAlign::Right;
    auto right = fonts.render(text, style);
    style.align = TextHAlign::Center;
    auto centre = fonts.render(text, style);
    ASSERT_TRUE(left && right && centre);
    int line = fonts.lineHeight("test.ttf", 20);
    // Looks only at rows [line, 2 * line), the second line. The first would hide the difference,
    // as it fills the width under each alignment.
    int l = firstInkColumn(*left, line, 2 * line), r = firstInkColumn(*right, line, 2 * line),
        c = firstInkColumn(*centre, line, 2 * line);
    EXPECT_LT(l, c);
    EXPECT_LT(c, r);
}

// Labels are laid out by measureBlock and drawn by render later: the two must agree on every size, or a
// scene's boxes would differ from the pixels drawn in them.
TEST_F(FontRasterizerTest, MeasuredBlockIsTheRenderedImagesSize) {
    // The rows below keep pointers into this string, so it has to outlive them.
    const std::string sentence = "Nice job! Use the Retractors. They will help to keep the nostril open.";
    struct Row {
        const char* text;
        int wrap, outline;
        TextHAlign align;
    };
    // Covers letters that reach below the baseline, a word with no space to break at, outlines
    // with and without wrapping, and empty text.
    const Row rows[] = {
        {"Level 3", 0, 0, TextHAlign::Left},
        {"gyp QJ", 0, 0, TextHAlign::Left},
        {"x", 0, 0, TextHAlign::Left},
        {"two\nlines", 0, 0, TextHAlign::Center},
        {sentence.c_str(), 0, 0, TextHAlign::Left},
        {sentence.c_str(), 180, 0, TextHAlign::Left},
        {sentence.c_str(), 587, 0, TextHAlign::Center},
        {sentence.c_str(), 587, 0, TextHAlign::Right},
        {"Averyveryverylongwordwithoutanyspaces and more", 150, 0, TextHAlign::Left},
        {"Level 3", 0, 3, TextHAlign::Left},
        {sentence.c_str(), 300, 2, TextHAlign::Center},
        {"", 0, 0, TextHAlign::Left},
    };
    // Four sizes times twelve rows gives 48 comparisons, so rounding that agrees at one size but
    // not at another is noticed.
    for (int size : {12, 31, 40, 57})
        for (const Row& row : rows) {
            TextStyle style{"test.ttf", size};
            style.wrapWidth = row.wrap;
            style.outline = row.outline;
            style.align = row.align;
            auto image = fonts.render(row.text, style);
            auto measured = fonts.measureBlock(row.text, style);
            // Empty text must also give a result from both calls; it is a block to be measured,
            // not a failure.
            ASSERT_TRUE(image && measured) << row.text;
            EXPECT_EQ(measured->width, image->width()) << size << " " << row.wrap << " " << row.text;
            EXPECT_EQ(measured->height, image->height()) << size << " " << row.wrap << " " << row.text;
        }
    EXPECT_FALSE(fonts.measureBlock("x", TextStyle{"missing.ttf", 20}));
}

// Empty text in a known font succeeds with an empty image, while an unknown font gives no image at
// all.
TEST_F(FontRasterizerTest, EmptyTextAndUnknownFont) {
    auto empty = fonts.render("", TextStyle{"test.ttf", 20});
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    EXPECT_FALSE(fonts.render("x", TextStyle{"missing.ttf", 20}));
    EXPECT_FALSE(fonts.addFont("junk.ttf", {1, 2, 3}));
    // Refused bytes must not leave the name registered.
    EXPECT_FALSE(fonts.hasFont("junk.ttf"));
}

}  // namespace
}  // namespace lumi
