#pragma once
// Swaps a sprite's image part-way through a sequence: once its duration has passed after it started, the
// target sprite shows the image file (through the texture cache) and keeps it. The swap is run by the
// sprite as an action of its own, so stopping the ImageChange alone does not cancel it, while stopping all
// of the sprite's actions does (a blink cut short leaves whichever lid showed last).
//
//   ImageChange::create("eye_closed.png", 0.1f)   swap 0.1 s after this step begins; the step lasts 0.1 s
//   ImageChange::create("eye_open.png")            swap at once, a step of no length

#include <string>

#include "engine/core/Action.hpp"

class ImageChange : public lumi::ActionInterval {
public:
    static lumi::Ref<ImageChange> create(const std::string& fileName, float duration);
    static lumi::Ref<ImageChange> create(const std::string& fileName);

    void startWithTarget(lumi::Node* target) override;
    void update(float t) override;

    const std::string& getFileName() const { return m_fileName; }
    bool initWithFileName(const std::string& fileName, float duration);
    bool initWithFileName(const std::string& fileName);
    lumi::Ref<ImageChange> clone() const;

private:
    // Sets the swap going on the target, `alreadyPassed` seconds of the wait being over.
    void startSwap(double alreadyPassed);

    std::string m_fileName;
    bool m_swapStarted = false;
};
