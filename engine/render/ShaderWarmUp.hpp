#pragma once
// Gets the GPU driver ready for every draw state the render module can send before a scene needs it.
// A software GL driver compiles code the first time a combination of target, texture kind and blend is
// drawn (tens of milliseconds each on this thread); done here in an idle screen's frames, a later scene's
// first frame finds it built.
//
//   ShaderWarmUp::states()   every combination: back buffer and render targets, each texture kind, and
//                            every blend the render module makes from the 2D blend factors (source
//                            ZERO / ONE / SRC_ALPHA, destination ZERO / ONE / ONE_MINUS_SRC_ALPHA) with
//                            all channels, and in render targets alpha alone too; the usual sprite
//                            functions first
//   step(device, budget)     primes states in that order until `budget` of this thread's CPU time is used
//                            (at least one state per call: one compile cannot be split); true once done.
//                            The first step has the device start a compile worker on the same list
//                            (GpuDevice::compileAhead): while it runs, a step primes only the states
//                            it has drawn and gone past, none when it is behind, so no frame waits
//                            for a compile
//
// Nothing it draws changes a pixel (GpuDevice::primeDraw), its own textures are a few pixels, and the
// device's target is as it was after each step. A device the driver cannot blend some state on is
// skipped for that state.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/platform/GpuDevice.hpp"

namespace lumi {

class ShaderWarmUp {
public:
    static std::vector<GpuDrawState> states();

    ShaderWarmUp();
    ~ShaderWarmUp();
    ShaderWarmUp(const ShaderWarmUp&) = delete;
    ShaderWarmUp& operator=(const ShaderWarmUp&) = delete;

    bool step(GpuDevice& device, double budgetMs);
    bool done() const { return m_next >= m_states.size(); }
    size_t primedCount() const { return m_next; }
    size_t stateCount() const { return m_states.size(); }

private:
    bool makeResources(GpuDevice& device);
    GpuTexture* textureOf(GpuTextureKind kind);

    std::vector<GpuDrawState> m_states;
    size_t m_next = 0;
    bool m_workerAsked = false;
    const GpuDevice* m_device = nullptr;
    std::unique_ptr<GpuTexture> m_target;
    std::vector<std::unique_ptr<GpuTexture>> m_textures;  // by GpuTextureKind, [0] unused
};

}  // namespace lumi
