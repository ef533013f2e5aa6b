/*
 * Checks the scene-graph node through its public calls: child order and refusals, the transforms
 * between a node and the world, drawing order with opacity, and entering or leaving the running
 * scene. Small helpers turn results into comparable values, such as a string of child names or a
 * list of draw records. Tests that need a live tree hang nodes under the fixture's scene, while
 * the others build detached trees. Several tests read a result, change an ancestor and read again,
 * so that a value kept from the first read would show up as a failure.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "CoreFixture.hpp"
#include "engine/core/Layer.hpp"

namespace lumi::test {
namespace {

using NodeTest = CoreTest;

// Joins the names in the child list's own order, so with one-letter names a whole ordering
// compares as one string.
std::string names(const Node& parent) {
    std::string out;
    for (auto& c : parent.getChildren()) out += c->getName();
    return out;
}

// Without a tag argument the node's tag is left untouched, so a later addChild alone decides it.
Ref<Node> named(const char* name, int tag = Node::kInvalidTag) {
    auto n = Node::create();
    n->setName(name);
    if (tag != Node::kInvalidTag) n->setTag(tag);
    return n;
}

// B has z -1, A, C and E share z 0 and keep the order they were added in, and D has z 2, which
// gives BACED.
TEST_F(NodeTest, ChildrenAreSortedByZAndStableForEqualZ) {
    auto parent = Node::create();
    parent->addChild(named("A"), 0);
    parent->addChild(named("B"), -1);
    parent->addChild(named("C"), 0, 30);
    parent->addChild(named("D"), 2);
    auto e = named("E", 50);
    e->setLocalZOrder(0);
    parent->addChild(e);  // keeps its own z and tag
    EXPECT_EQ(names(*parent), "BACED");
    EXPECT_EQ(e->getTag(), 50);

    // A reordered child counts as the newest of its z.
    parent->getChildByName("A")->setLocalZOrder(0);
    // Setting z 0 again on A, which already had it, still moves it behind C and E. C then goes to
    // z 2 and lands after D for the same reason.
    EXPECT_EQ(names(*parent), "BCEAD");
    parent->getChildByTag(30)->setLocalZOrder(2);
    EXPECT_EQ(names(*parent), "BEADC");
    EXPECT_EQ(parent->getChildByTag(30)->getLocalZOrder(), 2);
    EXPECT_EQ(parent->getChildByName("nobody"), nullptr);

    // The local reference e keeps the node alive after its removal, so its cleared parent can
    // still be read.
    parent->removeChildByTag(50);
    EXPECT_EQ(names(*parent), "BADC");
    EXPECT_EQ(e->getParent(), nullptr);
    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
}

TEST_F(NodeTest, AddChildRefusesChildrenThatWouldBreakTheTree) {
    auto a = Node::create();
    auto b = Node::create();
    auto c = Node::create();
    a->addChild(b);
    b->addChild(c);
    // Counted after the two valid adds, so the four extra lines asserted below come from the four
    // refused calls, one each.
    size_t lines = logging::entries().size();
    a->addChild(c);  // already has a parent
    c->addChild(a);  // would make a cycle
    c->addChild(c);  // itself
    a->addChild(nullptr);
    EXPECT_EQ(c->getParent(), b.get());
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(c->getChildrenCount(), 0u);
    EXPECT_EQ(logging::entries().size(), lines + 4);
}

// Compares within a tolerance because scaling and rotation leave float rounding; the label tells
// which row or step failed.
void expectRect(const Rect& r, Rect want, const std::string& what) {
    EXPECT_NEAR(r.origin.x, want.origin.x, 1e-3) << what;
    EXPECT_NEAR(r.origin.y, want.origin.y, 1e-3) << what;
    EXPECT_NEAR(r.size.width, want.size.width, 1e-3) << what;
    EXPECT_NEAR(r.size.height, want.size.height, 1e-3) << what;
}

TEST_F(NodeTest, BoundingBoxFollowsPositionAnchorScaleAndClockwiseRotation) {
    struct Row {
        const char* name;
        Vec2 position, anchor;
        float scaleX, scaleY, rotation;
        Rect box;
        Vec2 topRightInParent;  // the content's corner (w, h)
    };
    // In the scaled row the width is 100 * 0.85 = 85 and x is 100 - 0.5 * 85 = 57.5; the height is
    // 50 * 2 = 100 and y is 100 - 100 = 0. Both quarter turns give the same box, so only the
    // corner shows the direction: its offset (50, 25) from the centre becomes (25, -50) at 90
    // degrees and (-25, 50) at -90.
    const Row rows[] = {
        {"anchor at the bottom left", {10, 20}, {0, 0}, 1, 1, 0, {10, 20, 100, 50}, {110, 70}},
        {"centred", {200, 200}, {0.5f, 0.5f}, 1, 1, 0, {150, 175, 100, 50}, {250, 225}},
        {"scaled, anchor (0.5, 1)", {100, 100}, {0.5f, 1}, 0.85f, 2, 0, {57.5f, 0, 85, 100}, {142.5f, 100}},
        {"flipped by a negative scale", {0, 0}, {0, 0}, -1, 1, 0, {-100, 0, 100, 50}, {-100, 50}},
        {"90 degrees clockwise", {200, 200}, {0.5f, 0.5f}, 1, 1, 90, {175, 150, 50, 100}, {225, 150}},
        {"-90 degrees", {200, 200}, {0.5f, 0.5f}, 1, 1, -90, {175, 150, 50, 100}, {175, 250}},
    };
    for (const auto& row : rows) {
        auto n = Node::create();
        n->setContentSize({100, 50});
        n->setPosition(row.position);
        n->setAnchorPoint(row.anchor);
        n->setScale(row.scaleX, row.scaleY);
        n->setRotation(row.rotation);
        expectRect(n->getBoundingBox(), row.box, row.name);
        Vec2 corner = n->getNodeToParentTransform().apply({100, 50});
        EXPECT_NEAR(corner.x, row.topRightInParent.x, 1e-3) << row.name;
        EXPECT_NEAR(corner.y, row.topRightInParent.y, 1e-3) << row.name;
        // A round trip through world space must return the same point, which checks the inverse
        // under flips and rotation too.
        Vec2 back = n->convertToNodeSpace(n->convertToWorldSpace({30, 40}));
        EXPECT_NEAR(back.x, 30, 1e-3) << row.name;
        EXPECT_NEAR(back.y, 40, 1e-3) << row.name;
    }
}

// The first world box starts at -500 + 83 - 20 = -437 and 345 + 530 - 20 = 855, where 20 is half
// the tool's size from its centred anchor.
TEST_F(NodeTest, WorldTransformsFollowChangesUpTheTree) {
    auto panel = Node::create();
    panel->setPosition(-500, 345);
    auto tool = Node::create();
    tool->setContentSize({40, 40});
    tool->setAnchorPoint({0.5f, 0.5f});
    tool->setPosition(83, 530);
    panel->addChild(tool);
    scene->addChild(panel);
    expectRect(tool->getWorldBoundingBox(), {-437, 855, 40, 40}, "inside the panel");
    expectRect(tool->getBoundingBox(), {63, 510, 40, 40}, "box stays in the parent's space");

    panel->setPosition(90, 345);  // only the parent moves: the child's cached world transform is stale
    expectRect(tool->getWorldBoundingBox(), {153, 855, 40, 40}, "after the panel moved");
    // The scale doubles the tool's offset and size but not the panel's own position: x is 90 + 2 *
    // 83 - 40 = 216.
    panel->setScale(2);
    expectRect(tool->getWorldBoundingBox(), {216, 1365, 80, 80}, "after the panel scaled");

    // Reparented: the cache must not keep the old parent's transform.
    auto other = Node::create();
    other->setPosition(1, 2);
    scene->addChild(other);
    // The local reference keeps the tool alive between its two parents.
    tool->removeFromParentAndCleanup(false);
    other->addChild(tool);
    expectRect(tool->getWorldBoundingBox(), {64, 512, 40, 40}, "after the reparent");
    Vec2 local = tool->convertToNodeSpace({84, 532});
    EXPECT_NEAR(local.x, 20, 1e-4);
    EXPECT_NEAR(local.y, 20, 1e-4);
}

TEST_F(NodeTest, ScenesAndLayersScaleAboutTheirAnchorWithTheirCornerAtThePosition) {
    // The banner squeeze: anchor at the middle of the top edge, vertical scale below 1.
    scene->setAnchorPoint({0.5f, 1.0f});
    scene->setScaleY(0.8f);
    auto top = addNode();
    top->setPosition(512, 768);
    auto bottom = addNode();
    bottom->setPosition(512, 0);
    EXPECT_NEAR(top->convertToWorldSpace({0, 0}).y, 768, 1e-3) << "the top edge stays put";
    EXPECT_NEAR(bottom->convertToWorldSpace({0, 0}).y, 768 - 768 * 0.8f, 1e-3);
    EXPECT_NEAR(scene->convertToNodeSpace({512, 153.6f}).y, 0, 1e-3) << "a touch converts back to design units";

    // The wide-screen layout: a layer at horizontal scale 0.8 shrinks about its centre.
    auto layer = Layer::create();
    // Undoes the squeeze first, so that the layer's conversion below depends on its own scale
    // alone.
    scene->setScaleY(1);
    scene->addChild(layer);
    layer->setScaleX(0.8f);
    EXPECT_EQ(layer->getPosition(), Vec2(0, 0));
    // The width shrinks from 1024 to 819.2, and half of the lost 204.8 appears on each side, hence
    // x 102.4 although the position stays (0, 0).
    expectRect(layer->getBoundingBox(), {102.4f, 0, 819.2f, 768}, "layer box");
    Vec2 p = layer->convertToNodeSpace({102.4f, 10});
    EXPECT_NEAR(p.x, 0, 1e-3);
    EXPECT_NEAR(p.y, 10, 1e-3);
}

// Records each draw as name:opacity@x, with the world x cut to an integer. The list is borrowed:
// it must be set before a visit and outlive the node.
class Recorder : public Node {
public:
    std::vector<std::string>* log = nullptr;
    void draw(RenderContext&, const Affine& world, uint8_t opacity) override {
        log->push_back(getName() + ":" + std::to_string(opacity) + "@" + std::to_string(int(world.tx)));
    }
};

Ref<Recorder> recorder(std::vector<std::string>& log, const char* name, uint8_t opacity = 255) {
    auto r = makeRef<Recorder>();
    r->log = &log;
    r->setName(name);
    r->setOpacity(opacity);
    return r;
}

// Children with negative z draw before their parent, the others after it, and an invisible node
// takes its subtree with it. Root's 128 cascades, so half shows 128 * 128 / 255, about 64, while
// underHalf stays at 255 because half passes nothing on. The 10 after each @ is root's x reaching
// its descendants.
TEST_F(NodeTest, VisitDrawsInZOrderWithCascadedOpacity) {
    std::vector<std::string> drawn;
    auto root = recorder(drawn, "root", 128);
    root->setPosition(10, 0);
    root->setCascadeOpacityEnabled(true);
    root->addChild(recorder(drawn, "front", 255), 1);
    root->addChild(recorder(drawn, "back", 255), -1);
    auto hidden = recorder(drawn, "hidden");
    hidden->addChild(recorder(drawn, "underHidden"));
    hidden->setVisible(false);
    root->addChild(hidden, 0);
    auto half = recorder(drawn, "half", 128);  // does not cascade: its child keeps its own opacity
    half->addChild(recorder(drawn, "underHalf", 255));
    root->addChild(half, 2);

    std::max_align_t storage{};
    auto& ctx = reinterpret_cast<RenderContext&>(storage);  // never touched by core
    root->visit(ctx, Affine::identity(), 255);
    EXPECT_EQ(drawn, (std::vector<std::string>{"back:128@10", "root:128@10", "front:128@10", "half:64@10",
                                               "underHalf:255@10"}));
    EXPECT_EQ(half->getDisplayedOpacity(), 64);
    EXPECT_EQ(half->getChildren()[0]->getDisplayedOpacity(), 255);
    // No second visit follows, so the displayed opacity must react to the parent's switch by
    // itself: half returns to its own 128.
    root->setCascadeOpacityEnabled(false);
    EXPECT_EQ(half->getDisplayedOpacity(), 128);
}

// Entering and leaving reach the whole subtree: the child stays attached to its parent throughout,
// and only the parent is added to or removed from the scene.
TEST_F(NodeTest, NodesRunOnlyInsideTheRunningScene) {
    auto parent = Node::create();
    auto child = Node::create();
    parent->addChild(child);
    EXPECT_FALSE(child->isRunning());
    scene->addChild(parent);
    EXPECT_TRUE(parent->isRunning());
    EXPECT_TRUE(child->isRunning());
    EXPECT_EQ(child->getScene(), scene.get());
    parent->removeFromParent();
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(child->getScene(), nullptr);
}

}  // namespace
}  // namespace lumi::test
