/*
 * Ties one sound effect to the running time of an action. startWithTarget plays the effect and
 * keeps its id, and stop uses that id to cut it. m_playing links the two, so each start is
 * followed by at most one stopEffect.
 */
#include "kit/SoundAction.hpp"

#include "engine/audio/AudioEngine.hpp"

lumi::Ref<SoundAction> SoundAction::create(const std::string& fileName, float duration) {
    lumi::Ref<SoundAction> action = lumi::makeRef<SoundAction>();
    if (!action->initWithFileName(fileName, duration)) return nullptr;
    return action;
}

bool SoundAction::initWithFileName(const std::string& fileName, float duration) {
    if (!initWithDuration(duration)) return false;
    m_fileName = fileName;
    return true;
}

void SoundAction::startWithTarget(lumi::Node* target) {
    lumi::ActionInterval::startWithTarget(target);
    m_soundId = lumi::AudioEngine::getInstance()->playEffect(m_fileName, false);
    m_playing = true;
}

void SoundAction::stop() {
    lumi::ActionInterval::stop();
    // A sequence may stop a child it never started; only cut a sound this run began.
    if (!m_playing) return;
    m_playing = false;
    lumi::AudioEngine::getInstance()->stopEffect(m_soundId);
}

// The copy is built from name and duration alone, so it starts with no sound id and not playing.
lumi::Ref<SoundAction> SoundAction::clone() const { return create(m_fileName, getDuration()); }

lumi::Ref<SoundAction> SoundAction::reverse() const { return clone(); }
