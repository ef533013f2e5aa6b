/*
 * Shows a saved picture's path in a short-lived label on the running scene. The path is normalised
 * and its home folder shortened, then the label is built, given a timed sequence and added. No
 * pointer is kept between calls: the node's name is how a later call finds a label still showing.
 */
#include "app/ShareNote.hpp"

#include <cstdlib>
#include <filesystem>

#include "engine/core/Actions.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/Label.hpp"

namespace {

constexpr const char* kNoteName = "hostShareNote";
constexpr float kShownSeconds = 4.0f;
constexpr float kFadeSeconds = 0.5f;

// The path as a person reads it: the home folder as "~".
std::string shownPath(const std::string& path) {
    std::string tidy = std::filesystem::path(path).lexically_normal().string();
    const char* home = std::getenv("HOME");
    if (home && *home) {
        std::string prefix = std::filesystem::path(home).lexically_normal().string();
        // The slash ends the match at a folder boundary: with a home of /home/me, /home/me/a.png
        // becomes ~/a.png but /home/me2/a.png stays whole.
        if (!prefix.empty() && prefix.back() != '/') prefix += '/';
        // A home of / would match every absolute path, so it is left out.
        if (prefix.size() > 1 && tidy.compare(0, prefix.size(), prefix) == 0)
            return "~/" + tidy.substr(prefix.size());
    }
    return tidy;
}

}  // namespace

void showShareNote(const std::string& savedPath) {
    lumi::Scene* scene = lumi::Director::getInstance()->getRunningScene();
    if (!scene) return;
    if (lumi::Node* old = scene->getChildByName(kNoteName)) old->removeFromParent();
    lumi::Ref<lumi::Label> note = lumi::Label::createWithTTF("Picture saved: " + shownPath(savedPath),
                                                             "JandaManateeSolid_0.ttf", 22, {980, 0});
    note->setName(kNoteName);
    note->setHorizontalAlignment(lumi::TextHAlign::Center);
    note->setTextColor({255, 255, 255, 255});
    note->enableOutline({74, 45, 79, 255}, 3);
    // On the scene itself, not a layer: the menus' horizontal squeeze must not narrow the text.
    note->setAnchorPoint({0.5f, 0.0f});
    note->setPosition(512, 14);
    // Removal comes last, 4.5 seconds in, so the fade can finish.
    note->runAction(lumi::Sequence::create(lumi::DelayTime::create(kShownSeconds),
                                           lumi::FadeOut::create(kFadeSeconds), lumi::RemoveSelf::create()));
    scene->addChild(note, 100000);
}
