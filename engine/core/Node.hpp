#pragma once
// Node: the element of the scene graph. Everything a scene shows is a node owned by its parent.
//
// Sections:
//   tree        addChild / removeChild / children sorted by z (stable: equal z keeps insertion order)
//   geometry    position, anchor, content size, scale, rotation (degrees, clockwise positive)
//   look        visibility, opacity (0-255, optional cascading to children), colour
//   transforms  node-to-parent / node-to-world (cached, dirty flags), bounding boxes, point conversion
//   actions     runAction and friends (the director's ActionManager runs them)
//   timers      schedule / scheduleOnce / unschedule, std::function with a key or member functions
//   life        onEnter / onExit (a node runs only while it is inside the running scene), cleanup
//   drawing     virtual draw hook and visit (RenderContext is defined by engine/render)
//   dump        typeName / describe for the state dump
//
// Geometry: the position is where the anchor point sits in the parent's space; the anchor is a
// fraction of the content size. Nodes that ignore the anchor for their position (Layer, Scene) put
// their bottom-left corner at the position and still scale and rotate about the anchor.
//
// Lifetime: nodes are reference counted (Ref<Node>); a parent holds its children, the parent pointer
// is non-owning. Timers and actions do not own their node: they die with it, and removing a node with
// cleanup stops them. While one of a node's callbacks or action steps runs, the node is retained, so it
// may remove itself from its parent safely.

#include <nlohmann/json_fwd.hpp>

#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/RefCounted.hpp"

namespace lumi {

class RenderContext;  // defined by engine/render
class Action;
class Scene;
class TouchHandler;

class Node : public RefCounted {
public:
    static constexpr int kInvalidTag = -1;
    static constexpr unsigned kRepeatForever = UINT_MAX;

    static Ref<Node> create();
    Node();
    ~Node() override;

    // Subclasses build themselves here; create() calls it and returns nothing when it fails.
    virtual bool init() { return true; }

    // --- tree ---
    // addChild(c) keeps the child's own z-order and tag; the longer forms set them (a tag of -1 keeps
    // the child's tag). A child that already has a parent is refused with a log line.
    void addChild(Ref<Node> child);
    void addChild(Ref<Node> child, int localZOrder);
    void addChild(Ref<Node> child, int localZOrder, int tag);
    void addChild(Ref<Node> child, int localZOrder, std::string_view name);
    // cleanup = true stops the child's actions and timers (recursively); false keeps them for a reparent.
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren();
    void removeAllChildrenWithCleanup(bool cleanup);
    void reorderChild(Node* child, int localZOrder);

    Node* getParent() const { return m_parent; }
    // Sorted by z; equal z in order of insertion (a reordered child counts as inserted last).
    const std::vector<Ref<Node>>& getChildren() const { return m_children; }
    size_t getChildrenCount() const { return m_children.size(); }
    Node* getChildByTag(int tag) const;
    Node* getChildByName(std::string_view name) const;
    // The scene at the root of this node's tree, or null.
    Scene* getScene();

    void setName(std::string name) { m_name = std::move(name); }
    const std::string& getName() const { return m_name; }
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return m_localZOrder; }
    void setUserData(void* data) { m_userData = data; }
    void* getUserData() const { return m_userData; }

    // --- geometry ---
    void setPosition(Vec2 position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    void setPositionX(float x) { setPosition(Vec2(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Vec2(m_position.x, y)); }
    Vec2 getPosition() const { return m_position; }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    void setAnchorPoint(Vec2 anchor);
    Vec2 getAnchorPoint() const { return m_anchor; }
    Vec2 getAnchorPointInPoints() const {
        return {m_anchor.x * m_contentSize.width, m_anchor.y * m_contentSize.height};
    }
    virtual void setContentSize(Size size);
    Size getContentSize() const { return m_contentSize; }
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return m_ignoreAnchorForPosition; }

    void setScale(float scale) { setScale(scale, scale); }
    void setScale(float scaleX, float scaleY);
    void setScaleX(float scaleX) { setScale(scaleX, m_scaleY); }
    void setScaleY(float scaleY) { setScale(m_scaleX, scaleY); }
    float getScale() const { return m_scaleX; }  // the horizontal one when they differ
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    void setRotation(float degreesClockwise);
    float getRotation() const { return m_rotation; }

    // --- look ---
    virtual void setVisible(bool visible) { m_visible = visible; }
    bool isVisible() const { return m_visible; }
    virtual void setOpacity(uint8_t opacity) { m_opacity = opacity; }
    uint8_t getOpacity() const { return m_opacity; }
    // With cascading on, this node's displayed opacity multiplies into its children's.
    void setCascadeOpacityEnabled(bool enabled) { m_cascadeOpacity = enabled; }
    bool isCascadeOpacityEnabled() const { return m_cascadeOpacity; }
    // Own opacity times what cascading parents pass down.
    uint8_t getDisplayedOpacity() const;
    virtual void setColor(Color3B color) { m_color = color; }
    Color3B getColor() const { return m_color; }
    void setCascadeColorEnabled(bool enabled) { m_cascadeColor = enabled; }
    bool isCascadeColorEnabled() const { return m_cascadeColor; }
    Color3B getDisplayedColor() const;

    // --- transforms ---
    const Affine& getNodeToParentTransform() const;
    Affine getParentToNodeTransform() const { return getNodeToParentTransform().inverse(); }
    const Affine& getNodeToWorldTransform() const;
    Affine getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    // The content rectangle through node-to-parent, in the parent's space (what hit tests use).
    Rect getBoundingBox() const;
    // The same rectangle in world (design) units.
    Rect getWorldBoundingBox() const;

    // --- actions ---
    // Starts the action on this node; it takes its first step in the next frame. Returns it (non-owning).
    Action* runAction(Ref<Action> action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);  // the first one with the tag
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;  // includes actions waiting for their first step

    // --- timers ---
    // A timer fires first once `delay` seconds have passed (counted from the next frame on; no delay: one
    // interval), then every `interval` seconds; it fires repeat + 1 times in all (kRepeatForever: until
    // unscheduled; see Scheduler.hpp for the exact frames). Its
    // argument is the time since the previous firing (or since scheduling). Scheduling a key that is
    // still pending changes nothing: the first due time stands. Only running nodes' timers advance.
    using TimerCallback = std::function<void(float)>;
    void schedule(TimerCallback fn, float interval, unsigned repeat, float delay, std::string key);
    void schedule(TimerCallback fn, float interval, std::string key);
    void schedule(TimerCallback fn, std::string key);  // every frame
    void scheduleOnce(TimerCallback fn, float delay, std::string key);
    void unschedule(std::string_view key);
    bool isScheduled(std::string_view key) const;
    // Every timer and the update callback of this node (not of its children).
    void unscheduleAllCallbacks();
    // Calls update(dt) every frame.
    void scheduleUpdate(int priority = 0);
    void unscheduleUpdate();
    virtual void update(float dt) { (void)dt; }

    // Member-function sugar, keyed by the member pointer: scheduleOnce(&Phase1::CounterEnable, 1.0f).
    template <class X>
    void scheduleOnce(void (X::*fn)(float), float delay) {
        scheduleOnce(bindMember(fn), delay, memberKey(fn));
    }
    template <class X>
    void scheduleOnce(void (X::*fn)(), float delay) {
        scheduleOnce(bindMember(fn), delay, memberKey(fn));
    }
    template <class X>
    void schedule(void (X::*fn)(float), float interval = 0, unsigned repeat = kRepeatForever, float delay = 0) {
        schedule(bindMember(fn), interval, repeat, delay, memberKey(fn));
    }
    template <class X>
    void schedule(void (X::*fn)(), float interval = 0, unsigned repeat = kRepeatForever, float delay = 0) {
        schedule(bindMember(fn), interval, repeat, delay, memberKey(fn));
    }
    template <class X>
    void unschedule(void (X::*fn)(float)) {
        unschedule(memberKey(fn));
    }
    template <class X>
    void unschedule(void (X::*fn)()) {
        unschedule(memberKey(fn));
    }
    template <class X>
    bool isScheduled(void (X::*fn)(float)) const {
        return isScheduled(memberKey(fn));
    }
    template <class X>
    bool isScheduled(void (X::*fn)()) const {
        return isScheduled(memberKey(fn));
    }

    // Holds this node's timers and actions without leaving the tree; resume() lets them go on.
    void pause();
    void resume();
    bool isPaused() const { return m_paused; }
    // True when the scheduler should advance this node's timers and actions.
    bool isActive() const { return m_running && !m_paused; }

    // --- life ---
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops actions and timers of this node and its whole subtree.
    virtual void cleanup();
    bool isRunning() const { return m_running; }

    // --- drawing ---
    // Draws this node alone; `world` is its node-to-world transform.
    virtual void draw(RenderContext& ctx, const Affine& world, uint8_t displayedOpacity);
    // Visits the subtree of a visible node: children with negative z, the node itself, the rest.
    // `inheritedOpacity` is what a cascading parent passes down (255 otherwise).
    virtual void visit(RenderContext& ctx, const Affine& parentWorld, uint8_t inheritedOpacity);
    // Menus and other touch claimers return themselves here (see Touch.hpp).
    virtual TouchHandler* getTouchHandler() { return nullptr; }

    // --- dump ---
    virtual const char* typeName() const { return "Node"; }
    // Adds type-specific fields (texture, text, ...); the common ones are written by the dump itself.
    virtual void describe(nlohmann::json& out) const;

protected:
    void markTransformDirty() { m_localDirty = true; }

private:
    template <class F>
    static std::string memberKey(F fn) {
        std::string key = "\x01member:";
        key += typeid(F).name();
        key += ':';
        unsigned char bytes[sizeof(F)];
        std::memcpy(bytes, &fn, sizeof(F));
        static const char* hex = "0123456789abcdef";
        for (unsigned char b : bytes) {
            key += hex[b >> 4];
            key += hex[b & 15];
        }
        return key;
    }
    template <class X>
    TimerCallback bindMember(void (X::*fn)(float)) {
        X* self = static_cast<X*>(this);
        return [self, fn](float dt) { (self->*fn)(dt); };
    }
    template <class X>
    TimerCallback bindMember(void (X::*fn)()) {
        X* self = static_cast<X*>(this);
        return [self, fn](float) { (self->*fn)(); };
    }

    void insertChild(Ref<Node> child, int z);
    void detachChild(size_t index, bool cleanup);

    Node* m_parent = nullptr;
    std::vector<Ref<Node>> m_children;
    std::string m_name;
    int m_tag = kInvalidTag;
    int m_localZOrder = 0;
    void* m_userData = nullptr;

    Vec2 m_position;
    Vec2 m_anchor;
    Size m_contentSize;
    float m_scaleX = 1, m_scaleY = 1;
    float m_rotation = 0;
    bool m_ignoreAnchorForPosition = false;

    bool m_visible = true;
    uint8_t m_opacity = 255;
    bool m_cascadeOpacity = false;
    Color3B m_color;
    bool m_cascadeColor = false;

    bool m_running = false;
    bool m_paused = false;

    // Transform caches. The world cache remembers which version of the parent's world transform it
    // was built from, so moving a parent needs no walk over its subtree.
    mutable Affine m_local;
    mutable bool m_localDirty = true;
    mutable Affine m_world;
    mutable uint64_t m_worldStamp = 0;       // changes whenever m_world is rebuilt
    mutable uint64_t m_parentStampSeen = 0;  // parent's stamp m_world was built from
    mutable bool m_worldDirty = true;
};

}  // namespace lumi
