// The instruction text fitting, drawn by the real renderer: each tool word covers the same word in the
// wrapped sentence pixel for pixel, whatever the alignment, the line it falls on, a lift or a narrowing;
// and the sentence stays inside the area it is given.

#include "kit/InstructionText.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/RenderFixture.hpp"

namespace lumi::testing {
namespace {

class InstructionTextTest : public RenderTest {
protected:
    // Which pixels of the scene the text inks, with only `shown` visible.
    std::vector<bool> inkOf(const std::vector<Node*>& all, const std::vector<Node*>& shown) {
        for (Node* n : all) n->setVisible(false);
        for (Node* n : shown) n->setVisible(true);
        std::vector<bool> ink(1024 * 768, false);
        auto img = snapshot();
        if (!img) return ink;
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x) ink[y * 1024 + x] = img->at(x, y).r > 128;
        return ink;
    }
};

// How much of the word's ink lies on the sentence's ink (1: all of it).
double shareCovered(const std::vector<bool>& word, const std::vector<bool>& sentence) {
    int inked = 0, covered = 0;
    for (size_t i = 0; i < word.size(); ++i) {
        if (!word[i]) continue;
        ++inked;
        if (sentence[i]) ++covered;
    }
    return inked ? double(covered) / inked : 0;
}

TEST_F(InstructionTextTest, EachToolWordCoversItsWordInTheSentence) {
    struct Case {
        const char* name;
        const char* sentence;
        std::vector<const char*> words;
        TextHAlign align;
        Vec2 at;  // the sentence's place in the panel
        float boxWidth;
    };
    const Case cases[] = {
        {"centred, the word on the first line",
         "Tap the Glasses and take it off.",
         {"Glasses"},
         TextHAlign::Center,
         {300, 80},
         360},
        {"left, two words on the last line",
         "Stitch the wound with Suture Needle.",
         {"Suture", "Needle"},
         TextHAlign::Left,
         {350, 60},
         420},
        {"left, lifted and narrowed, the word after a break",
         "Put the Prosthesis into the Nostril with the help of Tongs.",
         {"Tongs", "Prosthesis"},
         TextHAlign::Left,
         {420, 20},
         700},
        {"right, one line", "Use the Hand", {"Hand"}, TextHAlign::Right, {400, 120}, 500},
    };
    // A panel of 900 x 210 with its lower edge on the screen's, a doctor standing from x 700.
    const InstructionArea area{34, 184, 34, 692};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene->removeAllChildren();
        Ref<Node> panel = Node::create();
        panel->setContentSize({900, 210});
        panel->setPosition(50, 0);
        scene->addChild(panel);
        Ref<Label> sentence = Label::createWithTTF(c.sentence, "round.ttf", 40, {c.boxWidth, 250}, c.align);
        sentence->setAnchorPoint({0.5f, 0.7f});
        sentence->setPosition(c.at);
        panel->addChild(sentence);
        std::vector<Label*> words;
        std::vector<Node*> all{sentence.get()};
        for (const char* w : c.words) {
            Ref<Label> word = Label::createWithTTF(w, "round.ttf", 40);
            word->setAnchorPoint({0.5f, 0.7f});
            word->setPosition(100, 100);  // anywhere: the fitting places it
            panel->addChild(word);
            words.push_back(word.get());
            all.push_back(word.get());
        }
        fitInstruction(sentence.get(), words, area);

        const Rect box = sentence->getBoundingBox();
        EXPECT_GE(box.minX(), area.left - 0.5f);
        EXPECT_LE(box.maxX(), area.right + 0.5f);
        const std::vector<bool> sentenceInk = inkOf(all, {sentence.get()});
        for (Label* word : words) {
            SCOPED_TRACE(word->getString());
            EXPECT_EQ(word->getFontSize(), sentence->getFontSize());
            EXPECT_GT(shareCovered(inkOf(all, {word}), sentenceInk), 0.97);
        }
        // Every line is drawn above the area's lower edge (the panel stands at the screen's bottom).
        int lowest = 768;
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x)
                if (sentenceInk[y * 1024 + x]) lowest = std::min(lowest, 767 - y);
        EXPECT_GE(lowest, area.bottom - 10) << "descenders may dip below the line's box, not the line";
    }
}

TEST_F(InstructionTextTest, AWordTheSentenceDoesNotShowStaysWhereItWasPut) {
    Ref<Node> panel = Node::create();
    panel->setContentSize({900, 210});
    scene->addChild(panel);
    Ref<Label> sentence =
        Label::createWithTTF("Utilisez le scalpel", "round.ttf", 40, {500, 250}, TextHAlign::Left);
    sentence->setAnchorPoint({0.5f, 0.7f});
    sentence->setPosition(350, 100);
    panel->addChild(sentence);
    Ref<Label> word = Label::createWithTTF("Scalpel", "round.ttf", 40);
    word->setPosition(285, 115);
    panel->addChild(word);
    fitInstruction(sentence.get(), {word.get()}, {34, 184, 34, 692});
    EXPECT_EQ(word->getPosition(), Vec2(285, 115));
    EXPECT_EQ(sentence->getPosition(), Vec2(350, 100)) << "it fits where it stands";
}

}  // namespace
}  // namespace lumi::testing
