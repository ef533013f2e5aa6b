#pragma once
// Actions that act once: visibility, placement, removal and call-backs. In a sequence they act at the
// moment the step before them ends.

#include <functional>

#include "engine/core/Action.hpp"
#include "engine/core/Math.hpp"

namespace lumi {

class Show : public ActionInstant {
public:
    static Ref<Show> create();
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static Ref<Hide> create();
    void update(float t) override;
};

class ToggleVisibility : public ActionInstant {
public:
    static Ref<ToggleVisibility> create();
    void update(float t) override;
};

class Place : public ActionInstant {
public:
    static Ref<Place> create(Vec2 position);
    void update(float t) override;

private:
    Vec2 m_position;
};

// Removes the target from its parent (with cleanup unless told otherwise).
class RemoveSelf : public ActionInstant {
public:
    static Ref<RemoveSelf> create(bool cleanup = true);
    void update(float t) override;

private:
    bool m_cleanup = true;
};

class CallFunc : public ActionInstant {
public:
    static Ref<CallFunc> create(std::function<void()> fn);
    void update(float t) override;

private:
    std::function<void()> m_fn;
};

// Calls back with the node running the action.
class CallFuncN : public ActionInstant {
public:
    static Ref<CallFuncN> create(std::function<void(Node*)> fn);
    void update(float t) override;

private:
    std::function<void(Node*)> m_fn;
};

// Calls back with the node running the action and a pointer given at creation.
class CallFuncND : public ActionInstant {
public:
    static Ref<CallFuncND> create(std::function<void(Node*, void*)> fn, void* data);
    void update(float t) override;

private:
    std::function<void(Node*, void*)> m_fn;
    void* m_data = nullptr;
};

}  // namespace lumi
