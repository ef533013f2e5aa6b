// Text labels: what they draw, their sizes (also headless), alignment, and when they re-rasterise.

#include "engine/render/Label.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "render/RenderFixture.hpp"

namespace lumi::testing {
namespace {

class LabelTest : public RenderTest {};

// Bounding box of pixels brighter than the background in a snapshot, in design units.
Rect inkBox(const Image& img, int threshold = 100) {
    int x0 = img.width(), y0 = img.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            Color4B c = img.at(x, y);
            if (std::max({c.r, c.g, c.b}) > threshold) {
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        }
    if (x1 < 0) return {};
    return {float(x0), float(768 - (y1 + 1)), float(x1 - x0 + 1), float(y1 - y0 + 1)};
}

TEST_F(LabelTest, DrawsItsTextInsideItsBoxInItsColour) {
    auto label = Label::createWithTTF("Hello Zorodo", "round.ttf", 48);
    label->setPosition(512, 400);
    label->setColor({255, 60, 60});
    scene->addChild(label);
    Rect box = label->getWorldBoundingBox();
    EXPECT_GT(box.size.width, 200);
    auto img = snapshot();
    ASSERT_TRUE(img);
    Rect ink = inkBox(*img);
    ASSERT_GT(ink.size.width, 0) << "nothing drawn";
    EXPECT_GE(ink.minX(), box.minX() - 1);
    EXPECT_LE(ink.maxX(), box.maxX() + 1);
    EXPECT_GE(ink.minY(), box.minY() - 1);
    EXPECT_LE(ink.maxY(), box.maxY() + 1);
    EXPECT_GT(ink.size.width, box.size.width * 0.8f) << "the text fills its line";
    // The tint: the brightest ink is red.
    Color4B brightest{0, 0, 0, 0};
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x)
            if (img->at(x, y).r > brightest.r) brightest = img->at(x, y);
    EXPECT_TRUE(near(brightest, {255, 60, 60, 255}, 4))
        << int(brightest.r) << "," << int(brightest.g) << "," << int(brightest.b);
}

TEST_F(LabelTest, DimensionsAndAlignmentPlaceTheText) {
    struct Row {
        TextHAlign h;
        TextVAlign v;
        float wantX;  // where the ink's centre should be, as a fraction of the box
        float wantY;  // from the bottom
    };
    const Row rows[] = {
        {TextHAlign::Left, TextVAlign::Top, 0.0f, 1.0f},
        {TextHAlign::Center, TextVAlign::Center, 0.5f, 0.5f},
        {TextHAlign::Right, TextVAlign::Bottom, 1.0f, 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.h) * 10 + int(row.v));
        scene->removeAllChildren();
        auto label = Label::createWithTTF("Go", "round.ttf", 40, Size(600, 300), row.h, row.v);
        label->setPosition(512, 384);
        scene->addChild(label);
        EXPECT_EQ(label->getContentSize(), Size(600, 300));
        auto img = snapshot();
        ASSERT_TRUE(img);
        Rect ink = inkBox(*img), box = label->getWorldBoundingBox();
        float cx = (ink.midX() - box.minX()) / box.size.width, cy = (ink.midY() - box.minY()) / box.size.height;
        // The ink of a short word sits within 15% of its side of the box.
        EXPECT_NEAR(cx, row.wantX, 0.15f);
        EXPECT_NEAR(cy, row.wantY, 0.25f);
    }
}

// A sentence in a box and a single word drawn over it line up only if both start their first line at the
// top of their box, and the box's lines follow each other one line height apart.
TEST_F(LabelTest, ABoxedLabelsLinesStartWhereAOneLineLabelsDo) {
    const float top = 600;
    auto single = Label::createWithTTF("Go", "round.ttf", 40);
    single->setAnchorPoint({0.5f, 1});
    single->setPosition(200, top);
    scene->addChild(single);
    auto boxed = Label::createWithTTF("Go Go", "round.ttf", 40, Size(80, 250), TextHAlign::Left);
    boxed->setAnchorPoint({0.5f, 1});
    boxed->setPosition(700, top);
    scene->addChild(boxed);
    auto img = snapshot();
    ASSERT_TRUE(img);
    auto inkIn = [&](int fromX, int toX) {
        Image part(toX - fromX, img->height());
        for (int y = 0; y < img->height(); ++y)
            for (int x = fromX; x < toX; ++x) part.set(x - fromX, y, img->at(x, y));
        return inkBox(part);
    };
    Rect one = inkIn(0, 512), two = inkIn(512, 1024);
    ASSERT_GT(one.size.height, 0);
    ASSERT_GT(two.size.height, 0);
    EXPECT_NEAR(two.maxY(), one.maxY(), 1) << "the first lines start at the same height";
    // Two lines: the second one's ink ends one line height below the first one's.
    EXPECT_NEAR(two.minY(), one.minY() - single->getContentSize().height, 1);
}

TEST_F(LabelTest, WrapsAtTheBoxWidth) {
    auto one = Label::createWithTTF("one two three four five six", "round.ttf", 30);
    auto wrapped = Label::createWithTTF("one two three four five six", "round.ttf", 30, Size(200, 0));
    EXPECT_EQ(wrapped->getContentSize().width, 200);
    EXPECT_GE(wrapped->getContentSize().height, 3 * one->getContentSize().height);
}

TEST_F(LabelTest, RasterisesWhenDrawnOnceForEveryChangeOfTextOrStyle) {
    auto label = Label::createWithTTF("Score", "round.ttf", 30);
    const Size first = label->getContentSize();
    EXPECT_GT(first.width, 0) << "sized before it is drawn";
    label->setTextColor({0, 0, 0, 255});
    label->setDimensions({300, 0});
    label->setHorizontalAlignment(TextHAlign::Center);
    EXPECT_EQ(label->getRenderCount(), 0) << "building and styling a label rasterises nothing";
    scene->addChild(label);
    snapshot();
    EXPECT_EQ(label->getRenderCount(), 1);
    label->setString("Score");
    label->setColor({10, 20, 30});  // a tint, not a new picture
    label->setOpacity(100);
    label->setPosition(5, 5);
    snapshot();
    EXPECT_EQ(label->getRenderCount(), 1) << "drawing again, tinted, does not rasterise";
    label->setString("Score: 100");
    label->enableOutline({0, 0, 0, 255}, 2);
    label->setFontSize(32);
    EXPECT_EQ(label->getRenderCount(), 1);
    snapshot();
    EXPECT_EQ(label->getRenderCount(), 2) << "one picture for three changes";
    label->enableOutline({0, 0, 0, 255}, 2);
    label->setFontSize(32);
    snapshot();
    EXPECT_EQ(label->getRenderCount(), 2);
    // The box set at once is the box of the picture drawn later.
    auto plain = Label::createWithTTF("Score: 100", "round.ttf", 40);
    const Size laidOut = plain->getContentSize();
    ASSERT_TRUE(plain->getTexture());
    EXPECT_EQ(plain->getTexture()->getContentSize(), laidOut);
    nlohmann::json j;
    label->describe(j);
    EXPECT_EQ(j["text"], "Score: 100");
    EXPECT_STREQ(label->typeName(), "Label");
}

// A scene hidden behind a transition gets its labels rasterised ahead, a few a call: only those a draw
// would show, at least one a call whatever the budget.
TEST_F(LabelTest, RasterisesTheShownLabelsOfAHiddenSceneAhead) {
    auto shown = Label::createWithTTF("Shown", "round.ttf", 30);
    auto alsoShown = Label::createWithTTF("Also shown", "round.ttf", 30);
    auto hidden = Label::createWithTTF("Hidden", "round.ttf", 30);
    hidden->setVisible(false);
    auto group = makeRef<Node>();
    group->setVisible(false);
    auto underHiddenGroup = Label::createWithTTF("Under a hidden group", "round.ttf", 30);
    group->addChild(underHiddenGroup);
    scene->addChild(shown);
    scene->addChild(hidden);
    scene->addChild(group);
    shown->addChild(alsoShown);
    scene->setVisible(false);

    EXPECT_FALSE(Label::rasteriseShown(*scene, std::chrono::microseconds(0)));
    EXPECT_EQ(shown->getRenderCount() + alsoShown->getRenderCount(), 1);
    EXPECT_TRUE(Label::rasteriseShown(*scene, std::chrono::microseconds(0)));
    EXPECT_EQ(shown->getRenderCount() + alsoShown->getRenderCount(), 2);
    EXPECT_TRUE(Label::rasteriseShown(*scene, std::chrono::seconds(1))) << "nothing left";
    EXPECT_EQ(hidden->getRenderCount() + underHiddenGroup->getRenderCount(), 0);

    scene->setVisible(true);
    snapshot();
    EXPECT_EQ(shown->getRenderCount(), 1) << "the frame that shows it draws the picture made ahead";
    EXPECT_EQ(alsoShown->getRenderCount(), 1);
}

TEST_F(LabelTest, MissingFontGivesAnEmptyLabel) {
    auto label = Label::createWithTTF("text", "no_font.ttf", 30);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getContentSize(), Size(0, 0));
    auto missing = FileUtils::getInstance()->getMissingAssets();
    EXPECT_NE(std::find(missing.begin(), missing.end(), "no_font.ttf"), missing.end());
    scene->addChild(label);
    EXPECT_TRUE(snapshot());
}

class HeadlessLabelTest : public RenderTest {
protected:
    bool wantDevice() const override { return false; }
};

TEST_F(HeadlessLabelTest, SizesMatchAWindowedRun) {
    auto headless = Label::createWithTTF("Level 3", "round.ttf", 36);
    headless->enableOutline({0, 0, 0, 255}, 3);
    Size h = headless->getContentSize();
    Renderer::getInstance().setDevice(sharedDevice());
    auto windowed = Label::createWithTTF("Level 3", "round.ttf", 36);
    windowed->enableOutline({0, 0, 0, 255}, 3);
    EXPECT_GT(h.width, 0);
    EXPECT_EQ(h, windowed->getContentSize());
}

}  // namespace
}  // namespace lumi::testing
