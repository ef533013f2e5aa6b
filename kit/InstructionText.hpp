#pragma once
// One instruction of the doctor's text panel, fitted to the font we ship: the sentence (a wrapped label
// with a fixed box, its text at the top of the box as labels have it by default) and its highlighted tool
// words (one-line labels drawn over the same words).
//
//   InstructionArea area = instructionAreaIn(textPanel, panelCentreY, doctor);
//   fitInstruction(sentence, {toolWord}, area);
//   fitInstruction(sentence, {firstWord, secondWord}, area);
//
// The label places the levels were drawn with suit a narrower face and a panel whose lower edge sits on
// the screen's. With our font a sentence can wrap onto more lines, its lower lines can fall below the
// screen, and a tool word put at its drawn place lands beside the same word in the sentence, so it shows
// twice. So, only when needed:
//   - the sentence's box is narrowed (about the same centre) so that no line runs into the panel's frame
//     on the left or into the doctor on the right;
//   - the sentence is lifted until its last line clears the screen's lower edge (never above the panel's
//     inner top), and every label gets a smaller size if even that is not enough;
//   - each tool word is put exactly over its first occurrence in the sentence as the font wraps it, for
//     any horizontal alignment of the sentence (a word the sentence does not contain, as in a
//     translation, stays where it was put).
// A sentence that fits where it stands keeps its place and size.

#include <vector>

#include "engine/core/Node.hpp"
#include "engine/render/Label.hpp"

struct InstructionArea {
    float bottom = 0;  // lowest y a line may reach, in the panel's coordinates
    float top = 0;     // highest y the text may reach
    float left = 0;    // leftmost x a line may reach
    float right = 0;   // rightmost x a line may reach
};

// The part of a text panel (made from the shared panel picture) that an instruction may use while the
// panel's centre stands at panelCentreY on screen: inside its frame, above the screen's lower edge and
// left of the doctor standing in it (null: no doctor).
InstructionArea instructionAreaIn(const lumi::Node* panel, float panelCentreY, const lumi::Node* doctor);

void fitInstruction(lumi::Label* sentence, const std::vector<lumi::Label*>& words, const InstructionArea& area);
