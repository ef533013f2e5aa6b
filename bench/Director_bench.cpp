// The engine core's share of a headless frame: Director::mainLoop on an empty scene and on a busy one
// (nodes with repeating action sequences, timers and update callbacks, like a level's idle life).
// "realtime_x" is how many times faster than real time (1/60 s per frame) the core alone runs.

#include <benchmark/benchmark.h>

#include "engine/core/Actions.hpp"
#include "engine/core/Director.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"

namespace {

using namespace lumi;

constexpr float kDt = 1.0f / 60.0f;

class Ticker : public Node {
public:
    void update(float dt) override { setRotation(getRotation() + dt); }
};

void reportRealtime(benchmark::State& state) {
    state.counters["frames_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["realtime_x"] =
        benchmark::Counter(double(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
}

void BM_EmptySceneFrame(benchmark::State& state) {
    logging::setEchoToStderr(false);
    auto* d = Director::getInstance();
    d->runWithScene(Scene::create());
    for (auto _ : state) d->mainLoop(kDt);
    reportRealtime(state);
    d->end();
}
BENCHMARK(BM_EmptySceneFrame);

void BM_BusySceneFrame(benchmark::State& state) {
    logging::setEchoToStderr(false);
    auto* d = Director::getInstance();
    auto scene = Scene::create();
    const auto nodes = static_cast<int>(state.range(0));
    for (int i = 0; i < nodes; ++i) {
        auto n = makeRef<Ticker>();
        n->setPosition(float(i % 32) * 30, float(i / 32) * 30);
        scene->addChild(n, i % 7);
        n->runAction(RepeatForever::create(
            Sequence::create(EaseSineInOut::create(MoveBy::create(0.4f, {10, 0})), DelayTime::create(0.2f),
                             MoveBy::create(0.4f, {-10, 0}), CallFunc::create([] {}))));
        n->schedule([](float) {}, 0.5f, "blink");
        if (i % 4 == 0) n->scheduleUpdate();
    }
    d->runWithScene(scene);
    for (auto _ : state) d->mainLoop(kDt);
    reportRealtime(state);
    scene.reset();
    d->end();
}
BENCHMARK(BM_BusySceneFrame)->Arg(100)->Arg(1000);

}  // namespace
