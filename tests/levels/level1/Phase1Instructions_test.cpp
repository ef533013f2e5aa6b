// Level 1's instructions keep step with the player: the goggles wait for the first instruction, and the
// doctor talks through every prompt however quickly the next one comes.

#include <gtest/gtest.h>

#include <string>

#include "Phase1Run.hpp"

namespace level1test {
namespace {

using lumi::test::countSounds;
using lumi::test::levelNode;

const nlohmann::json& node(const nlohmann::json& dump, const std::string& path) {
    return levelNode(dump, "Phase1", path);
}

// The animation playing on the doctor's track 1 ("" when none).
std::string doctorTalk(const nlohmann::json& dump) {
    for (const auto& track : node(dump, "textPanel/doctor").value("animations", nlohmann::json::array()))
        if (track.value("track", 0) == 1) return track.value("current", "");
    return "";
}

// Before the first instruction is up (it comes at 0.5 s) the panel stands still below the screen, and a
// tap on the goggles then would take them off with no prompt given: the labels would stay a task behind.
TEST(Phase1Instructions, TheGogglesWaitForTheFirstInstruction) {
    struct Case {
        const char* name;
        double tapAt;
        bool comeOff;
    } cases[] = {{"before the first instruction", 0.2, false}, {"after it", 2.5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Phase1Run run = runPhase1("wait " + std::to_string(c.tapAt) + "\ntapnode goggles\nwait 3\n");
        ASSERT_EQ(run.exitCode, 0) << run.stderrText;
        EXPECT_EQ(node(run.dump, "patientLayer/goggles")["visible"], !c.comeOff);
        EXPECT_EQ(countSounds(run.dump, "TAP ON THE GLASSE  AND TAKE IT OFF.mp3"), 1) << "prompt 1 is given";
        EXPECT_EQ(node(run.dump, "textPanel/taskLabels[1].sentence")["visible"], !c.comeOff);
        EXPECT_EQ(node(run.dump, "textPanel/taskLabels[2].sentence")["visible"], c.comeOff);
        EXPECT_EQ(node(run.dump, "toolPanel/panelTools[1]")["opacity"], c.comeOff ? 255 : 254);
    }
}

// The goggles taken off as soon as the panel stands (1.0 s): prompt 2's talk starts at 2.2 s while the
// end of prompt 1's (due at 2.87 s) is still pending. The doctor goes on talking for prompt 2's 3.65 s.
TEST(Phase1Instructions, TheDoctorTalksThroughAPromptThatFollowsQuickly) {
    Phase1Run run = runPhase1("wait 1.1\ntapnode goggles\nwait 2.4\ndump {work}/prompt2.json\nwait 2.8\n");
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    ASSERT_FALSE(node(run.dump, "patientLayer/goggles")["visible"]) << "the goggles came off";
    EXPECT_EQ(doctorTalk(run.snapshot("prompt2.json")), "Lipsing") << "at 3.5 s, prompt 2 still playing";
    EXPECT_NE(doctorTalk(run.dump), "Lipsing") << "at 6.3 s, after prompt 2";
}

}  // namespace
}  // namespace level1test
