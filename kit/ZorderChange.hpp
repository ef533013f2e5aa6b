#pragma once
// Gives the target a new z-order when a sequence reaches it (a step of no length), which reorders it among
// its parent's children: a tool drops back under the panel at the end of its return.

#include <cstdint>

#include "engine/core/Action.hpp"

class ZorderChange : public lumi::ActionInterval {
public:
    static lumi::Ref<ZorderChange> create(uint32_t zOrder);

    void startWithTarget(lumi::Node* target) override;
    // The stored z-order (named like the accessor of the actions that carry a file name).
    const uint32_t* getFileName() const { return &m_zOrder; }
    bool initWithZorder(uint32_t zOrder);

private:
    uint32_t m_zOrder = 0;
};
