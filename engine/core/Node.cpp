/*
 * Keeps a tree of nodes and derives from it their transforms, opacity, colour and drawing order. A
 * parent owns its children through Ref, while a child holds a raw back pointer, so attaching and
 * detaching must change both sides. Child lists stay sorted by local z order, which visit() relies
 * on. Enter and exit calls run down the tree over copies of the lists, since call-backs may change
 * them. Setters mark transforms dirty and the getters rebuild them on demand. Actions and timers
 * are handed to the Director's managers under this node.
 */
#include "engine/core/Node.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Action.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"

namespace lumi {
namespace {

// Source of world-transform stamps; unique across nodes, so a cache built from one parent can never
// be mistaken for one built from another.
uint64_t g_worldStamp = 0;

Scheduler& scheduler() { return *Director::getInstance()->getScheduler(); }
ActionManager& actions() { return *Director::getInstance()->getActionManager(); }

}  // namespace

Ref<Node> Node::create() {
    auto node = makeRef<Node>();
    return node->init() ? node : nullptr;
}

Node::Node() = default;

Node::~Node() {
    // Nodes may be destroyed after the Director at shutdown, when there are no managers left to
    // tell.
    if (Director::isAlive()) {
        Director::getInstance()->getScheduler()->unscheduleAllForTarget(this);
        Director::getInstance()->getActionManager()->forgetTarget(this);
    }
    // A child that someone else still holds lives on and must not keep a pointer to this node.
    for (auto& child : m_children) child->m_parent = nullptr;
}

// --- tree ---

void Node::addChild(Ref<Node> child) {
    if (!child) {
        logLine("node: addChild with a null child");
        return;
    }
    // Read before the move empties child. This overload keeps the z order the child already has.
    int z = child->m_localZOrder;
    addChild(std::move(child), z, kInvalidTag);
}

void Node::addChild(Ref<Node> child, int localZOrder) { addChild(std::move(child), localZOrder, kInvalidTag); }

void Node::addChild(Ref<Node> child, int localZOrder, std::string_view name) {
    if (child) child->setName(std::string(name));
    addChild(std::move(child), localZOrder, kInvalidTag);
}

void Node::addChild(Ref<Node> child, int localZOrder, int tag) {
    LUMI_CHECK(child, "node", );
    LUMI_CHECK(child->m_parent == nullptr, "node", );
    // Climbs from this node to the root: adding the node itself or one of its ancestors would
    // close a loop, and walks up or down the tree would never end.
    for (const Node* n = this; n; n = n->m_parent) LUMI_CHECK(n != child.get(), "node", );
    Node* c = child.get();
    c->m_localZOrder = localZOrder;
    // kInvalidTag stands for no tag given, so a tag set earlier stays.
    if (tag != kInvalidTag) c->m_tag = tag;
    c->m_parent = this;
    c->m_worldDirty = true;
    insertChild(std::move(child), localZOrder);
    // A child joining a running tree has missed the tree's own enter calls, so it gets both here.
    // Its onEnter() may remove it again; guard keeps it alive for the second call.
    if (m_running) {
        Ref<Node> guard(c);
        c->onEnter();
        c->onEnterTransitionDidFinish();
    }
}

void Node::insertChild(Ref<Node> child, int z) {
    // Finds the place after all children of equal z, so equals are drawn in the order they were
    // added: z 2 put into 0, 2, 5 lands before the 5. The list must already be sorted, and z must
    // match the child's m_localZOrder.
    auto at = std::upper_bound(m_children.begin(), m_children.end(), z,
                               [](int value, const Ref<Node>& n) { return value < n->m_localZOrder; });
    m_children.insert(at, std::move(child));
}

void Node::detachChild(size_t index, bool cleanup) {
    Ref<Node> child = m_children[index];  // alive until detached, even if this was the last reference
    if (m_running && child->m_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    // onExit/cleanup may have changed the list: find the child again.
    auto it = std::find(m_children.begin(), m_children.end(), child);
    // A call-back has already detached the child, and it may have a new parent by now, so its
    // m_parent is left alone.
    if (it == m_children.end()) return;
    child->m_parent = nullptr;
    child->m_worldDirty = true;
    m_children.erase(it);
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (m_parent) m_parent->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i].get() == child) {
            detachChild(i, cleanup);
            return;
        }
    }
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<Ref<Node>> children;
    // Emptying the list first keeps call-backs from disturbing the loop: a child that tries to
    // remove itself is no longer found, and one added meanwhile goes into the new list and stays.
    children.swap(m_children);
    for (auto& child : children) {
        if (m_running && child->m_running) {
            child->onExitTransitionDidStart();
            child->onExit();
        }
        if (cleanup) child->cleanup();
        child->m_parent = nullptr;
        child->m_worldDirty = true;
    }
}

void Node::reorderChild(Node* child, int localZOrder) {
    auto it = std::find_if(m_children.begin(), m_children.end(),
                           [child](const Ref<Node>& n) { return n.get() == child; });
    if (it == m_children.end()) return;
    // Holds the node between erase and insert, as the list may have the last reference. No enter
    // or exit calls are made, and the node ends up after others of the same z.
    Ref<Node> keep = *it;
    m_children.erase(it);
    keep->m_localZOrder = localZOrder;
    insertChild(std::move(keep), localZOrder);
}

void Node::setLocalZOrder(int z) {
    // With a parent the change has to go through its list, or the sorting would break; without one
    // there is only the value to set.
    if (m_parent) {
        m_parent->reorderChild(this, z);
    } else {
        m_localZOrder = z;
    }
}

Node* Node::getChildByTag(int tag) const {
    for (auto& child : m_children)
        if (child->m_tag == tag) return child.get();
    return nullptr;
}

Node* Node::getChildByName(std::string_view name) const {
    for (auto& child : m_children)
        if (child->m_name == name) return child.get();
    return nullptr;
}

// Climbs to the topmost ancestor, which may be this node itself. The result is null when that root
// is not a Scene, as in a detached subtree.
Scene* Node::getScene() {
    Node* root = this;
    while (root->m_parent) root = root->m_parent;
    return dynamic_cast<Scene*>(root);
}

// --- geometry ---

void Node::setPosition(Vec2 position) {
    m_position = position;
    markTransformDirty();
}

void Node::setAnchorPoint(Vec2 anchor) {
    m_anchor = anchor;
    markTransformDirty();
}

void Node::setContentSize(Size size) {
    m_contentSize = size;
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    m_ignoreAnchorForPosition = ignore;
    markTransformDirty();
}

void Node::setScale(float scaleX, float scaleY) {
    m_scaleX = scaleX;
    m_scaleY = scaleY;
    markTransformDirty();
}

void Node::setRotation(float degreesClockwise) {
    m_rotation = degreesClockwise;
    markTransformDirty();
}

// --- look ---

uint8_t Node::getDisplayedOpacity() const {
    unsigned inherited = 255;
    // A parent that does not cascade also shuts out its own ancestors, as the count restarts at
    // 255. With 128 here and 128 displayed by the parent, 128 * 128 / 255 gives 64.
    if (m_parent && m_parent->m_cascadeOpacity) inherited = m_parent->getDisplayedOpacity();
    return static_cast<uint8_t>(m_opacity * inherited / 255);
}

Color3B Node::getDisplayedColor() const {
    // Each channel is scaled by the parent's displayed one: 200 under 128 becomes 200 * 128 / 255
    // = 100, and under a white parent it stays 200.
    if (!m_parent || !m_parent->m_cascadeColor) return m_color;
    Color3B p = m_parent->getDisplayedColor();
    return {static_cast<uint8_t>(m_color.r * p.r / 255), static_cast<uint8_t>(m_color.g * p.g / 255),
            static_cast<uint8_t>(m_color.b * p.b / 255)};
}

// --- transforms ---

const Affine& Node::getNodeToParentTransform() const {
    if (m_localDirty) {
        // Clockwise rotation in a y-up space, then scale, about the anchor.
        float c = 1, s = 0;
        if (m_rotation != 0) {
            float rad = degToRad(m_rotation);
            c = std::cos(rad);
            s = std::sin(rad);
        }
        Affine t;
        // a and b are where the x axis goes, c and d where the y axis goes. At 90 degrees and
        // scale 1, (1, 0) becomes (0, -1): right turns to down, which is clockwise with y up.
        t.a = c * m_scaleX;
        t.b = -s * m_scaleX;
        t.c = s * m_scaleY;
        t.d = c * m_scaleY;
        Vec2 ap = getAnchorPointInPoints();
        Vec2 pos = m_ignoreAnchorForPosition ? m_position + ap : m_position;
        // Chosen so that the anchor lands on pos whatever the scale and rotation. With the anchor
        // at 512 points, the ignore flag on, position 0 and scale 2, tx is 512 - 2 * 512 = -512,
        // so the node grows evenly about its anchor.
        t.tx = pos.x - (t.a * ap.x + t.c * ap.y);
        t.ty = pos.y - (t.b * ap.x + t.d * ap.y);
        m_local = t;
        m_localDirty = false;
        // The world matrix was built from the old local one; without this mark
        // getNodeToWorldTransform() would go on returning it.
        m_worldDirty = true;
    }
    return m_local;
}

const Affine& Node::getNodeToWorldTransform() const {
    const Affine& local = getNodeToParentTransform();
    if (!m_parent) {
        if (m_worldDirty) {
            m_world = local;
            m_worldDirty = false;
            // A fresh stamp shows the children, at their next query, that their cached world
            // matrix is out of date.
            m_worldStamp = ++g_worldStamp;
        }
        return m_world;
    }
    // Has to come before the test below, because this call may rebuild the parent and give it a
    // new stamp. Each query climbs to the root in this way, so a node that moves need not notify
    // its descendants.
    const Affine& parentWorld = m_parent->getNodeToWorldTransform();
    if (m_worldDirty || m_parentStampSeen != m_parent->m_worldStamp) {
        m_world = parentWorld * local;
        m_parentStampSeen = m_parent->m_worldStamp;
        m_worldDirty = false;
        m_worldStamp = ++g_worldStamp;
    }
    return m_world;
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect({0, 0, m_contentSize.width, m_contentSize.height});
}

Rect Node::getWorldBoundingBox() const {
    return getNodeToWorldTransform().applyToRect({0, 0, m_contentSize.width, m_contentSize.height});
}

// --- actions ---

Action* Node::runAction(Ref<Action> action) {
    LUMI_CHECK(action, "node", nullptr);
    return actions().addAction(std::move(action), this);
}

void Node::stopAllActions() { actions().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { actions().removeAction(action); }
void Node::stopActionByTag(int tag) { actions().removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) { actions().removeAllActionsByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return actions().getActionByTag(tag, this); }
size_t Node::getNumberOfRunningActions() const { return actions().getNumberOfRunningActionsInTarget(this); }

// --- timers ---

void Node::schedule(TimerCallback fn, float interval, unsigned repeat, float delay, std::string key) {
    scheduler().schedule(std::move(fn), this, interval, repeat, delay, std::move(key));
}

void Node::schedule(TimerCallback fn, float interval, std::string key) {
    schedule(std::move(fn), interval, kRepeatForever, 0, std::move(key));
}

void Node::schedule(TimerCallback fn, std::string key) {
    schedule(std::move(fn), 0, kRepeatForever, 0, std::move(key));
}

void Node::scheduleOnce(TimerCallback fn, float delay, std::string key) {
    scheduler().scheduleOnce(std::move(fn), this, delay, std::move(key));
}

void Node::unschedule(std::string_view key) { scheduler().unschedule(this, key); }
bool Node::isScheduled(std::string_view key) const { return scheduler().isScheduled(this, key); }
void Node::unscheduleAllCallbacks() { scheduler().unscheduleAllForTarget(this); }
void Node::scheduleUpdate(int priority) { scheduler().scheduleUpdate(this, priority); }
void Node::unscheduleUpdate() { scheduler().unscheduleUpdate(this); }

// Sets the flag of this node alone; the children keep theirs.
void Node::pause() { m_paused = true; }
void Node::resume() { m_paused = false; }

// --- life ---

void Node::onEnter() {
    // Set before the walk, so that addChild() called from a child's onEnter() enters the newcomer
    // itself. A child taken out and added again meanwhile is already running, and the loop skips
    // it.
    m_running = true;
    auto children = m_children;  // a child's onEnter may change the list
    for (auto& child : children)
        if (child->m_parent == this && !child->m_running) child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    auto children = m_children;
    for (auto& child : children)
        if (child->m_parent == this) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    auto children = m_children;
    for (auto& child : children)
        if (child->m_parent == this) child->onExitTransitionDidStart();
}

void Node::onExit() {
    // Cleared before the walk, so a child added by an onExit() below is not entered into a tree
    // that is leaving.
    m_running = false;
    auto children = m_children;
    for (auto& child : children)
        if (child->m_parent == this && child->m_running) child->onExit();
}

// Reaches the whole subtree, running or not, and detaches nothing: the children stay in place
// without their actions and timers.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    auto children = m_children;
    for (auto& child : children) child->cleanup();
}

// --- drawing ---

void Node::draw(RenderContext& ctx, const Affine& world, uint8_t displayedOpacity) {
    (void)ctx;
    (void)world;
    (void)displayedOpacity;
}

void Node::visit(RenderContext& ctx, const Affine& parentWorld, uint8_t inheritedOpacity) {
    if (!m_visible) return;
    // Uses the matrix handed down and not the cached world transform, so whoever starts the visit
    // can draw the tree under a matrix of their choice.
    const Affine world = parentWorld * getNodeToParentTransform();
    auto displayed = static_cast<uint8_t>(m_opacity * inheritedOpacity / 255);
    // Follows the same rule as getDisplayedOpacity(), so both must be changed together.
    uint8_t passDown = m_cascadeOpacity ? displayed : 255;
    size_t i = 0;
    const size_t n = m_children.size();
    // The list is sorted, so this loop stops at the first z of 0 or more and the one after draw()
    // goes on from the same i. With z of -1, 0 and 3, the first lies beneath the node and the
    // other two above it. As n is read once, draw() must not change the list.
    for (; i < n && m_children[i]->m_localZOrder < 0; ++i) m_children[i]->visit(ctx, world, passDown);
    draw(ctx, world, displayed);
    for (; i < n; ++i) m_children[i]->visit(ctx, world, passDown);
}

void Node::describe(nlohmann::json& out) const { (void)out; }

}  // namespace lumi
