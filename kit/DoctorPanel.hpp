#pragma once
// The doctor's instruction panel of a level: the text panel sprite, the talking doctor standing in it and
// the instruction labels, one group per step. The level owns a DoctorPanel as a member; the nodes are
// children of the level (named "textPanel" and "doctor") and live as long as it does.
//
//   build(parent, look)          the panel sprite and the doctor skeleton (through the skeleton cache)
//   panel() / doctor()           the two nodes
//   queueIdle()                  the idle filler: "Idle" three times then "Idle_EB" on track 1, unless
//                                track 1 already has something queued (the levels' randomeAnimationGirl)
//   startTalking / stopTalking   "Lipsing" looped / "Idle_EB" once on track 1
//   speak(moreLipsing)           "Lipsing" once and moreLipsing more queued after it
//   talkFor(owner, s)            talk now, stop after s seconds and idle every frame from then on (timers
//                                on owner; a talk that starts while the last one's stop is pending
//                                replaces it, so the doctor never falls silent mid-prompt)
//   raise() / lower()            the panel slides to its raised / lowered place; isMoving()
//   addInstructions(lines, style)  the labels of a table, grouped by step and named
//   fitInstructions(panelY)      every group fitted to the panel standing at panelY (kit/InstructionText)
//   showGroup(g) / hideAll()     one step's labels shown / every label hidden
//   group(g)                     one step's labels: the sentence first, then its tool words

#include <map>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Node.hpp"
#include "engine/render/Label.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/skeleton/SkeletonAnimation.hpp"

// Where the panel and the doctor stand.
struct DoctorPanelLook {
    const char* panelFile = "p1_textpanel.png";  // the panel picture
    lumi::Vec2 panelAt{};                        // the panel's first position
    int panelZ = 2;                              // its z-order in the parent
    float panelScaleX = 1;                       // its horizontal scale (1 leaves it)
    lumi::Vec2 raisedAt{};                       // raise() moves it here
    lumi::Vec2 loweredAt{};                      // lower() moves it here
    lumi::Vec2 doctorAt{};                       // the doctor's place inside the panel
    int doctorZ = 0;                             // the doctor's z-order inside the panel
};

// One label of an instruction table.
struct InstructionLine {
    int group = 0;          // the step it belongs to, from 1
    const char* text = "";  // a sentence (translated) or a tool word (as written)
    lumi::Vec2 position{};  // in the panel's space
    float fontSize = 40;
    float boxWidth = 0;          // > 0: a sentence wrapped in a box this wide; 0: a tool word on one line
    const char* name = nullptr;  // the node's name; null: "<namePrefix>[group][k]", k from 1 in the group
};

// What every label of one table shares.
struct InstructionStyle {
    const char* font = "JandaManateeSolid_0.ttf";
    float boxHeight = 200;  // a sentence's box height
    lumi::TextHAlign sentenceAlign = lumi::TextHAlign::Left;
    lumi::Color3B sentenceColour{0, 0, 0};
    lumi::Color3B wordColour{0, 0, 0};
    int tag = -1;
    const char* namePrefix = "instructionLabels";
    bool hidden = false;  // created hidden
};

class DoctorPanel {
public:
    // Builds the panel sprite into parent and the doctor inside it; names them "textPanel" and "doctor".
    void build(lumi::Node* parent, const DoctorPanelLook& look);

    // The panel sprite (null before build).
    lumi::Sprite* panel() const { return m_panel; }
    // The doctor skeleton (null before build).
    lumi::SkeletonAnimation* doctor() const { return m_doctor; }

    // Queues the idle run on track 1 unless something is already queued there; true when it queued.
    bool queueIdle();
    // "Lipsing" looped on track 1.
    void startTalking();
    // "Idle_EB" once on track 1.
    void stopTalking();
    // "Lipsing" once on track 1, then moreLipsing more queued after it.
    void speak(int moreLipsing);
    // Talks for `seconds`, then stops and idles every frame; the timers run on owner (usually the level).
    void talkFor(lumi::Node* owner, float seconds);
    // Idles every frame (queueIdle on owner's timer) / stops idling.
    void startIdling(lumi::Node* owner);
    void stopIdling(lumi::Node* owner);

    // Slides the panel to its raised place in `seconds`.
    void raise(float seconds = 0.5f);
    // Slides the panel to its lowered place in `seconds`.
    void lower(float seconds = 0.3f);
    // True while the panel runs any action (sliding).
    bool isMoving() const;

    // Creates the labels of `lines` on the panel, in table order, grouped by their step.
    void addInstructions(std::span<const InstructionLine> lines, const InstructionStyle& style);
    // Fits every group to the panel as it stands with its centre at panelCentreY (and the doctor as he
    // stands now).
    void fitInstructions(float panelCentreY);
    // Shows the labels of group g (nothing for an unknown group).
    void showGroup(int g);
    // Hides every instruction label.
    void hideAll();
    // The labels of group g, the sentence first; empty for an unknown group.
    const std::vector<lumi::Label*>& group(int g) const;

private:
    lumi::Sprite* m_panel = nullptr;
    lumi::SkeletonAnimation* m_doctor = nullptr;
    DoctorPanelLook m_look;
    std::map<int, std::vector<lumi::Label*>> m_groups;
};
