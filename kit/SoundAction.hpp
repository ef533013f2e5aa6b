#pragma once
// A sound for a stretch of a sequence: plays an effect once when it starts and stops that effect when it
// ends (after its duration, or early with its target's actions). The duration is how much of the clip is
// heard: 0.16 s of a 2 s whoosh is just the whoosh's attack.
//
// It does not look at the sound switch: with effects off the player's effect volume is 0, so the sound
// still starts and stops, silently.

#include <cstdint>
#include <string>

#include "engine/core/Action.hpp"

class SoundAction : public lumi::ActionInterval {
public:
    static lumi::Ref<SoundAction> create(const std::string& fileName, float duration);

    void startWithTarget(lumi::Node* target) override;
    void stop() override;
    // The same sound for the same time (sound has no backwards).
    lumi::Ref<SoundAction> reverse() const;

    const std::string& getFileName() const { return m_fileName; }
    // The id of the effect it started (0 before its first start).
    uint32_t getID() const { return m_soundId; }
    bool initWithFileName(const std::string& fileName, float duration);
    lumi::Ref<SoundAction> clone() const;

private:
    std::string m_fileName;
    uint32_t m_soundId = 0;
    bool m_playing = false;  // started and not yet stopped
};
