#include "kit/InstructionText.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

namespace {

// The smallest size a sentence is given before it is left to overflow.
constexpr float kSmallestShare = 0.6f;
// The frame of the shared text panel picture, inside its edges, and the room kept between the text and
// the frame, the screen's edge or the doctor.
constexpr float kPanelFrame = 26.0f;
constexpr float kTextMargin = 8.0f;

lumi::Size textSize(const std::string& text, const std::string& font, float size, float wrapWidth = 0) {
    lumi::Ref<lumi::Label> probe =
        lumi::Label::createWithTTF(text, font, size, {wrapWidth, 0}, lumi::TextHAlign::Center);
    return probe->getContentSize();
}

// One line's width, measured without drawing it: fitting measures a line per word.
float lineWidth(const std::string& text, const std::string& font, float size) {
    return lumi::Label::measureLine(text, font, size).width;
}

std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Greedy wrapping at spaces, as the text renderer does it: a word stays on the line when it fits together
// with the space after it (the last word of the text needs no space). One pass over the words, each step
// measuring only the line it builds (rendering the growing text made a long one take minutes).
std::vector<std::vector<std::string>> wrapLines(const std::vector<std::string>& words, const std::string& font,
                                                float size, float width) {
    std::vector<std::vector<std::string>> lines;
    std::string current;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        std::string candidate = current.empty() ? w : current + " " + w;
        std::string measured = i + 1 < words.size() ? candidate + " " : candidate;
        if (!current.empty() && lineWidth(measured, font, size) > width) {
            lines.emplace_back();
            current = w;
        } else {
            current = candidate;
        }
        if (lines.empty()) lines.emplace_back();
        lines.back().push_back(w);
    }
    return lines;
}

std::string join(const std::vector<std::string>& words, size_t count) {
    std::string out;
    for (size_t i = 0; i < count && i < words.size(); ++i) out += (i ? " " : "") + words[i];
    return out;
}

// The word without the punctuation that may follow it in a sentence.
std::string bare(const std::string& w) {
    std::string out = w;
    while (!out.empty() && (out.back() == '.' || out.back() == ',' || out.back() == '!' || out.back() == '?'))
        out.pop_back();
    return out;
}

// Puts the word's label over the first place the wrapped sentence shows that word (lines from the top of
// the text block, whose left edge is blockLeft); leaves it where it is when the sentence does not show it.
void placeOverWord(lumi::Label* word, const std::vector<std::vector<std::string>>& lines, const std::string& font,
                   float size, float blockLeft, float blockWidth, lumi::TextHAlign align, float blockTop,
                   float lineStep, float lineHeight) {
    const std::string target = word->getString();
    for (size_t li = 0; li < lines.size(); ++li) {
        const std::vector<std::string>& line = lines[li];
        for (size_t wi = 0; wi < line.size(); ++wi) {
            if (bare(line[wi]) != target) continue;
            // A wrapped line keeps the space it was broken at, and is aligned with it.
            std::string shown = join(line, line.size());
            if (li + 1 < lines.size()) shown += " ";
            const float shownWidth = lineWidth(shown, font, size);
            const float lineLeft = align == lumi::TextHAlign::Center  ? blockLeft + (blockWidth - shownWidth) / 2
                                   : align == lumi::TextHAlign::Right ? blockLeft + blockWidth - shownWidth
                                                                      : blockLeft;
            const float before = wi ? lineWidth(join(line, wi) + " ", font, size) : 0;
            const lumi::Size wordSize = word->getContentSize();
            const float centreY = blockTop - static_cast<float>(li) * lineStep - lineHeight / 2;
            word->setPosition(lineLeft + before + word->getAnchorPoint().x * wordSize.width,
                              centreY + (word->getAnchorPoint().y - 0.5f) * wordSize.height);
            return;
        }
    }
}

}  // namespace

InstructionArea instructionAreaIn(const lumi::Node* panel, float panelCentreY, const lumi::Node* doctor) {
    const lumi::Size panelSize = panel->getContentSize();
    // The screen's lower edge in the panel's own coordinates, or the panel's own when that is higher.
    const float screenEdge = std::max(0.0f, panelSize.height / 2 - panelCentreY);
    const float right = doctor ? doctor->getBoundingBox().minX() : panelSize.width - kPanelFrame;
    return {screenEdge + kTextMargin, panelSize.height - kPanelFrame, kPanelFrame + kTextMargin,
            right - kTextMargin};
}

void fitInstruction(lumi::Label* sentence, const std::vector<lumi::Label*>& words, const InstructionArea& area) {
    const std::string& font = sentence->getFontFile();
    // A box that stays clear of both sides keeps every line clear, whatever the alignment inside it.
    const float halfRoom = std::min(sentence->getPositionX() - area.left, area.right - sentence->getPositionX());
    if (halfRoom > 0 && sentence->getDimensions().width > 2 * halfRoom)
        sentence->setDimensions({2 * halfRoom, sentence->getDimensions().height});
    const lumi::Size box = sentence->getContentSize();
    const float anchorY = sentence->getAnchorPoint().y;
    float size = sentence->getFontSize();
    const float smallest = size * kSmallestShare;

    // The top of the box, where the first line starts (the text sits at the top of its box).
    float boxTop = sentence->getPositionY() + (1 - anchorY) * box.height;
    float blockHeight = textSize(sentence->getString(), font, size, box.width).height;
    while (blockHeight > area.top - area.bottom && size > smallest) {
        size -= 1;
        blockHeight = textSize(sentence->getString(), font, size, box.width).height;
    }
    if (boxTop - blockHeight < area.bottom) {
        float lift = area.bottom - (boxTop - blockHeight);
        if (boxTop + lift > area.top) lift = std::max(0.0f, area.top - boxTop);
        boxTop += lift;
        sentence->setPositionY(sentence->getPositionY() + lift);
    }
    if (size != sentence->getFontSize()) {
        sentence->setFontSize(size);
        for (lumi::Label* word : words) word->setFontSize(size);
    }

    const std::vector<std::string> sentenceWords = wordsOf(sentence->getString());
    // The renderer wraps at whole units.
    const float wrapWidth = std::floor(box.width);
    const std::vector<std::vector<std::string>> lines = wrapLines(sentenceWords, font, size, wrapWidth);
    const float lineHeight = textSize("A", font, size).height;
    const float lineStep =
        lines.size() > 1 ? (blockHeight - lineHeight) / static_cast<float>(lines.size() - 1) : lineHeight;
    const float boxLeft = sentence->getPositionX() - sentence->getAnchorPoint().x * box.width;
    // A text of one line is only as wide as that line; a wrapped one as wide as its box.
    const float blockWidth = lines.size() > 1 ? wrapWidth : lineWidth(sentence->getString(), font, size);
    const lumi::TextHAlign align = sentence->getHorizontalAlignment();
    const float blockLeft = align == lumi::TextHAlign::Center  ? boxLeft + std::round((box.width - blockWidth) / 2)
                            : align == lumi::TextHAlign::Right ? boxLeft + std::round(box.width - blockWidth)
                                                               : boxLeft;
    for (lumi::Label* word : words)
        placeOverWord(word, lines, font, size, blockLeft, blockWidth, align, boxTop, lineStep, lineHeight);
}
