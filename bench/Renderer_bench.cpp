// Frame cost of the scene renderer against a raw SDL_RenderGeometry batch of the same quads.
//
// 2,000 sprites across 4 textures (500 per texture, grouped in tree order as scenes group their parts),
// rotated, scaled and tinted. "Ours" walks the scene graph, transforms and batches every frame; "raw"
// hands pre-built vertices straight to SDL. Both clear and present. The figure that matters is the
// main thread's CPU time: llvmpipe rasterises on worker threads, and its fill cost is the same for both.
//
// Run under Xvfb or without any display (off-screen EGL):  build/release/bench/bench_Renderer

#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "engine/core/AppConfig.hpp"
#include "engine/core/Node.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/GpuDevice.hpp"
#include "engine/platform/RawQuadBatch.hpp"
#include "engine/render/Renderer.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/render/TextureCache.hpp"

namespace lumi {
namespace {

constexpr int kSprites = 2000;
constexpr int kTextures = 4;

double threadCpuSeconds() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

struct Bench {
    std::unique_ptr<GpuDevice> device;
    Ref<Scene> scene;
    std::vector<TexturePtr> textures;
    // The raw variant: per texture, ready vertices and indices in window pixels.
    std::vector<std::vector<GpuVertex>> rawVertices;
    std::vector<std::vector<int>> rawIndices;

    bool setUp() {
        device = GpuDevice::createOffscreen({1024, 768});
        if (!device) return false;
        Renderer::getInstance().setDevice(device.get());
        seedRandom(7);
        const Color4B tints[kTextures] = {
            {255, 80, 80, 255}, {80, 255, 80, 255}, {80, 80, 255, 255}, {255, 255, 80, 255}};
        scene = Scene::create();
        for (int t = 0; t < kTextures; ++t) {
            Image img(32, 32);
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) {
                    int dx = x - 16, dy = y - 16;
                    img.set(x, y, dx * dx + dy * dy < 225 ? tints[t] : Color4B{0, 0, 0, 0});
                }
            textures.push_back(TextureCache::getInstance()->addImage("bench" + std::to_string(t), std::move(img)));
            auto group = Node::create();
            scene->addChild(group);
            for (int i = 0; i < kSprites / kTextures; ++i) {
                auto s = Sprite::createWithTexture(textures.back());
                s->setPosition(randomFloat01() * 1024, randomFloat01() * 768);
                s->setRotation(randomFloat01() * 360);
                s->setScale(0.6f + randomFloat01() * 0.6f, 0.6f + randomFloat01() * 0.6f);
                s->setOpacity(uint8_t(128 + random32() % 128));
                group->addChild(s);
            }
        }
        // Same quads for the raw batch, from the same transforms.
        Affine view = Renderer::designToTarget(appConfig().designSize, device->targetSize());
        for (auto& group : scene->getChildren()) {
            auto& verts = rawVertices.emplace_back();
            auto& idx = rawIndices.emplace_back();
            for (auto& child : group->getChildren()) {
                auto* s = static_cast<Sprite*>(child.get());
                Affine m = view * s->getNodeToWorldTransform();
                Size sz = s->getContentSize();
                auto v = [&](float x, float y, float u, float t) {
                    Vec2 p = m.apply({x, y});
                    return GpuVertex{p.x, p.y, 255, 255, 255, s->getOpacity(), u, t};
                };
                int base = int(verts.size());
                verts.push_back(v(0, 0, 0, 1));
                verts.push_back(v(sz.width, 0, 1, 1));
                verts.push_back(v(sz.width, sz.height, 1, 0));
                verts.push_back(v(0, sz.height, 0, 0));
                idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
            }
        }
        textures[0]->gpu(*device);
        // Warm both paths (texture uploads, driver shader compiles).
        for (int i = 0; i < 5; ++i) ours(), raw();
        return true;
    }

    // The caches this tears down are made first, so they are destroyed after it at exit.
    Bench() {
        TextureCache::getInstance();
        Renderer::getInstance();
    }
    ~Bench() {
        scene.reset();
        textures.clear();
        TextureCache::getInstance()->removeAllTextures();
        Renderer::getInstance().setDevice(nullptr);
    }

    void ours() {
        Renderer::getInstance().drawFrame(scene.get());
        device->present();
    }

    void raw() {
        device->setTarget(nullptr);
        device->clear({0, 0, 0, 255});
        for (int t = 0; t < kTextures; ++t)
            drawRawQuadBatch(*device, textures[size_t(t)]->gpu(*device), rawVertices[size_t(t)],
                             rawIndices[size_t(t)]);
        device->present();
    }
};

// Set up on first use; null when there is no GPU device.
Bench* bench() {
    static Bench b;
    static bool ready = b.setUp();
    return ready ? &b : nullptr;
}

#define REQUIRE_BENCH(state)                                     \
    if (!bench()) {                                              \
        (state).SkipWithError("no GPU device for the renderer"); \
        return;                                                  \
    }

void BM_OurRenderer(benchmark::State& state) {
    REQUIRE_BENCH(state);
    for (auto _ : state) bench()->ours();
    state.counters["sprites"] = kSprites;
    state.counters["batches"] = double(Renderer::getInstance().lastFrameStats().batches);
}

void BM_RawGeometryBatch(benchmark::State& state) {
    REQUIRE_BENCH(state);
    for (auto _ : state) bench()->raw();
}

// Both in one loop, frame by frame, so drift of the machine hits them alike.
void BM_OursOverRaw(benchmark::State& state) {
    REQUIRE_BENCH(state);
    double oursCpu = 0, rawCpu = 0;
    for (auto _ : state) {
        double t0 = threadCpuSeconds();
        bench()->ours();
        double t1 = threadCpuSeconds();
        bench()->raw();
        double t2 = threadCpuSeconds();
        oursCpu += t1 - t0;
        rawCpu += t2 - t1;
    }
    double n = double(state.iterations());
    state.counters["ours_ms"] = oursCpu / n * 1e3;
    state.counters["raw_ms"] = rawCpu / n * 1e3;
    state.counters["ratio"] = rawCpu > 0 ? oursCpu / rawCpu : 0;
    std::printf("main-thread CPU per frame: ours %.3f ms, raw %.3f ms, ratio %.3f (goal <= 1.2)\n",
                oursCpu / n * 1e3, rawCpu / n * 1e3, rawCpu > 0 ? oursCpu / rawCpu : 0.0);
}

BENCHMARK(BM_OurRenderer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawGeometryBatch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursOverRaw)->Unit(benchmark::kMillisecond)->Iterations(300);

}  // namespace
}  // namespace lumi
