#pragma once
// Retags the target when a sequence reaches it (a step of no length): scenes mark a node's state at the
// end of a movement this way.

#include <cstdint>

#include "engine/core/Action.hpp"

class TagChange : public lumi::ActionInterval {
public:
    static lumi::Ref<TagChange> create(uint32_t tag);

    void startWithTarget(lumi::Node* target) override;
    // The stored tag (named like the accessor of the actions that carry a file name).
    const uint32_t* getFileName() const { return &m_tag; }
    bool initWithTag(uint32_t tag);

private:
    uint32_t m_tag = 0;
};
