#include "kit/ImageChange.hpp"

#include "engine/core/CompositeActions.hpp"
#include "engine/core/IntervalActions.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/Sprite.hpp"

namespace {
constexpr float kFrameDelay = 0.1f;  // the one-frame animation that shows the new image
}

lumi::Ref<ImageChange> ImageChange::create(const std::string& fileName, float duration) {
    lumi::Ref<ImageChange> action = lumi::makeRef<ImageChange>();
    if (!action->initWithFileName(fileName, duration)) return nullptr;
    return action;
}

lumi::Ref<ImageChange> ImageChange::create(const std::string& fileName) {
    lumi::Ref<ImageChange> action = lumi::makeRef<ImageChange>();
    if (!action->initWithFileName(fileName)) return nullptr;
    return action;
}

bool ImageChange::initWithFileName(const std::string& fileName, float duration) {
    if (!initWithDuration(duration)) return false;
    m_fileName = fileName;
    return true;
}

bool ImageChange::initWithFileName(const std::string& fileName) { return initWithFileName(fileName, 0.0f); }

lumi::Ref<ImageChange> ImageChange::clone() const { return create(m_fileName, getDuration()); }

void ImageChange::startWithTarget(lumi::Node* target) {
    lumi::ActionInterval::startWithTarget(target);
    m_swapStarted = false;
    if (!dynamic_cast<lumi::Sprite*>(target))
        lumi::logLine("ImageChange: target is not a sprite, \"%s\" not shown", m_fileName.c_str());
}

void ImageChange::update(float t) {
    // The swap is set going on the first update, which comes in the same frame as the start: by then the
    // frame's share of the wait is known, so the sprite's own wait ends in the frame this step ends.
    if (m_swapStarted) return;
    m_swapStarted = true;
    startSwap(static_cast<double>(t) * getDuration());
}

void ImageChange::startSwap(double alreadyPassed) {
    auto* sprite = dynamic_cast<lumi::Sprite*>(getTarget());
    if (!sprite) return;
    std::string file = m_fileName;
    auto setter = [file](lumi::Node* node, unsigned) {
        if (auto* s = dynamic_cast<lumi::Sprite*>(node)) s->setTexture(file);
    };
    double wait = getDuration() - alreadyPassed;
    if (wait <= 0) {
        // Nothing left to wait for: show it now (an action run from here would only start next frame).
        setter(sprite, 0);
        return;
    }
    sprite->runAction(lumi::Sequence::create(lumi::DelayTime::create(static_cast<float>(wait)),
                                             lumi::Animate::create(1, kFrameDelay, setter)));
}
