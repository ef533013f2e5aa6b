/*
 * Drives a talking skeleton and its panel of labels. build must come first, since the other calls
 * use the panel and doctor pointers without testing them. Talking and idling share one animation
 * track: talkFor stops the idle timer, loops the talk, and its one-shot timer later ends the talk
 * and starts the idle timer again. Labels are kept by step number, so that a step can be fitted,
 * shown or fetched as a unit.
 */
#include "kit/DoctorPanel.hpp"

#include "app/MultiLanguage.hpp"
#include "app/SceneHelpers.hpp"
#include "engine/core/IntervalActions.hpp"
#include "kit/InstructionText.hpp"

namespace {
// Timer keys on the owner.
constexpr const char* kStopTalkingKey = "DoctorPanel.stopTalking";
constexpr const char* kIdleKey = "DoctorPanel.idle";
constexpr int kTrack = 1;
}  // namespace

void DoctorPanel::build(lumi::Node* parent, const DoctorPanelLook& look) {
    m_look = look;
    m_panel = createSprite(parent, look.panelFile, look.panelAt, look.panelZ);
    m_panel->setName("textPanel");
    if (look.panelScaleX != 1) m_panel->setScaleX(look.panelScaleX);
    m_doctor = createSkeletonAnimation(m_panel, "doctor.json", "doctor.atlas", 1, 1, look.doctorAt, look.doctorZ);
    m_doctor->setName("doctor");
}

bool DoctorPanel::queueIdle() {
    lumi::TrackEntry* current = m_doctor->getCurrent(kTrack);
    // This makes the call fit to run every frame: once four entries are queued, later calls return
    // false until the last of them is playing and has nothing behind it.
    if (current && current->hasNext()) return false;
    for (int i = 0; i < 3; ++i) m_doctor->addAnimation(kTrack, "Idle", false, 0);
    m_doctor->addAnimation(kTrack, "Idle_EB", false, 0);
    return true;
}

void DoctorPanel::startTalking() { m_doctor->setAnimation(kTrack, "Lipsing", true); }

void DoctorPanel::stopTalking() { m_doctor->setAnimation(kTrack, "Idle_EB", false); }

void DoctorPanel::speak(int moreLipsing) {
    m_doctor->setAnimation(kTrack, "Lipsing", false);
    for (int i = 0; i < moreLipsing; ++i) m_doctor->addAnimation(kTrack, "Lipsing", false, 0);
}

void DoctorPanel::talkFor(lumi::Node* owner, float seconds) {
    stopIdling(owner);
    // Idling has to stop first, or the next frame's queueIdle would put idle entries behind the
    // looping talk.
    startTalking();
    // A pending stop keeps its first due time; the new talk's own length counts from now.
    owner->unschedule(kStopTalkingKey);
    // The callback holds bare pointers to this panel and to owner, so both must still exist when
    // the timer fires.
    owner->scheduleOnce(
        [this, owner](float) {
            stopTalking();
            startIdling(owner);
        },
        seconds, kStopTalkingKey);
}

void DoctorPanel::startIdling(lumi::Node* owner) {
    // The key lets stopIdling remove this timer without touching the owner's others.
    owner->schedule([this](float) { queueIdle(); }, kIdleKey);
}

void DoctorPanel::stopIdling(lumi::Node* owner) { owner->unschedule(kIdleKey); }

void DoctorPanel::raise(float seconds) { m_panel->runAction(lumi::MoveTo::create(seconds, m_look.raisedAt)); }

void DoctorPanel::lower(float seconds) { m_panel->runAction(lumi::MoveTo::create(seconds, m_look.loweredAt)); }

bool DoctorPanel::isMoving() const { return m_panel->getNumberOfRunningActions() > 0; }

void DoctorPanel::addInstructions(std::span<const InstructionLine> lines, const InstructionStyle& style) {
    for (const InstructionLine& line : lines) {
        // The box width alone decides the kind of label: above 0 it is translated, wrapped and
        // given the sentence colour.
        const bool sentence = line.boxWidth > 0;
        // Tool words stay as written, whatever the language.
        const std::string text = sentence ? VukMultiLanguageString(line.text) : std::string(line.text);
        lumi::Label* label =
            createLabel(m_panel, text, style.font, line.position.x, line.position.y, line.fontSize,
                        sentence ? style.sentenceColour : style.wordColour, style.tag);
        if (sentence) {
            label->setDimensions({line.boxWidth, style.boxHeight});
            label->setHorizontalAlignment(style.sentenceAlign);
        }
        // The first line of a new step creates its empty list here.
        std::vector<lumi::Label*>& labels = m_groups[line.group];
        labels.push_back(label);
        // The label is already in the list, so size() is its number counted from 1: the third
        // label of group 2 becomes "[2][3]" after the prefix.
        label->setName(line.name ? std::string(line.name)
                                 : std::string(style.namePrefix) + "[" + std::to_string(line.group) + "][" +
                                       std::to_string(labels.size()) + "]");
        if (style.hidden) label->setVisible(false);
    }
}

void DoctorPanel::fitInstructions(float panelCentreY) {
    // The area is worked out once and shared, so every group is fitted against the same doctor
    // pose.
    const InstructionArea area = instructionAreaIn(m_panel, panelCentreY, m_doctor);
    for (auto& [g, labels] : m_groups) {
        if (labels.empty()) continue;
        // The first label is taken as the sentence and the rest as its tool words, so a table must
        // list each group's sentence first. A group of one label passes an empty list.
        fitInstruction(labels.front(), std::vector<lumi::Label*>(labels.begin() + 1, labels.end()), area);
    }
}

void DoctorPanel::showGroup(int g) {
    for (lumi::Label* label : group(g)) label->setVisible(true);
}

void DoctorPanel::hideAll() {
    for (auto& [g, labels] : m_groups)
        for (lumi::Label* label : labels) label->setVisible(false);
}

const std::vector<lumi::Label*>& DoctorPanel::group(int g) const {
    // A shared empty list gives unknown groups something lasting to refer to, and using find keeps
    // the lookup from adding a group.
    static const std::vector<lumi::Label*> kNone;
    auto found = m_groups.find(g);
    return found == m_groups.end() ? kNone : found->second;
}
