#pragma once
// A running scene on the simulated clock (1/60 s frames), and a leak check when the test ends.

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Director.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"

namespace lumi::test {

constexpr float kDt = 1.0f / 60.0f;

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        logging::setEchoToStderr(false);
        logging::clear();
        ASSERT_EQ(RefCounted::liveObjects(), 0) << "a previous test leaked";
        scene = Scene::create();
        director()->runWithScene(scene);
    }

    void TearDown() override {
        scene.reset();
        director()->end();
        EXPECT_EQ(RefCounted::liveObjects(), 0) << "objects left alive after Director::end()";
        logging::setEchoToStderr(true);
    }

    static Director* director() { return Director::getInstance(); }
    static uint64_t frame() { return director()->getFrameCount(); }

    static void frames(int n) {
        for (int i = 0; i < n; ++i) director()->mainLoop(kDt);
    }

    // Runs frames until `done` holds (checked after each frame); returns that frame's number, or 0.
    static uint64_t frameWhen(const std::function<bool()>& done, int limit = 2000) {
        for (int i = 0; i < limit; ++i) {
            director()->mainLoop(kDt);
            if (done()) return frame();
        }
        return 0;
    }

    // A plain node inside the running scene.
    Ref<Node> addNode() {
        auto n = Node::create();
        scene->addChild(n);
        return n;
    }

    Ref<Scene> scene;
};

}  // namespace lumi::test
