#pragma once
// What a node's draw() talks to: collects textured triangles into batches (one per run of the same GPU
// texture and blend, in tree order) and hands each batch to the device.
//
//   view()        design (or target) space -> pixels of the current target, applied to every vertex
//   drawQuad      a rectangle of node space with a sub-rectangle of a texture (uv 0..1, v down)
//   drawTriangles arbitrary node-space triangles (meshes, particles, meters)
//   setColorMask  which channels the following draws may change (render-target painting)
//   flush         sends the pending batch; the renderer calls it at the end of a frame or target
//   setRecording  keep the batches instead of sending them, with a signature of what they draw, so a
//                 frame equal to the last one can be skipped (submitRecorded sends them after all)
//
// Without a device (headless) every call returns at once: nothing is drawn, nothing is kept.
// Colours passed in are straight (tint, opacity); they are premultiplied here for premultiplied textures.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/platform/GpuDevice.hpp"
#include "engine/render/BlendFunc.hpp"

namespace lumi {

class Texture;

struct TexVertex {
    Vec2 pos;  // node space
    Vec2 uv;   // 0..1, v = 0 at the top row
    Color4B color;
};

struct RenderStats {
    uint64_t quads = 0;
    uint64_t triangles = 0;
    uint64_t batches = 0;
};

class RenderContext {
public:
    RenderContext() = default;
    RenderContext(GpuDevice* device, const Affine& view) { reset(device, view); }
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    // Starts over for a new frame or target (pending work must have been flushed).
    void reset(GpuDevice* device, const Affine& view);
    GpuDevice* device() const { return m_device; }
    const Affine& view() const { return m_view; }

    // `local` is a node-space rectangle (origin bottom left); `uv` its texture rectangle with
    // origin.y the top row (uv of the top-left corner; size may be negative to flip).
    void drawQuad(Texture* tex, const Affine& world, const Rect& local, const Rect& uv, Color4B color,
                  BlendFunc blend);
    void drawTriangles(Texture* tex, const Affine& world, std::span<const TexVertex> vertices,
                       std::span<const int> indices, BlendFunc blend);

    void setColorMask(ColorMask mask) { m_mask = mask; }
    ColorMask colorMask() const { return m_mask; }

    void flush();
    const RenderStats& stats() const { return m_stats; }

    void setRecording(bool on) { m_recording = on; }
    // A hash of every batch flushed while recording (textures, blends, vertices, indices).
    uint64_t recordedSignature() const { return m_signature; }
    void submitRecorded();

private:
    // Makes (tex, blend) the current batch, flushing the previous one if it differs.
    bool prepare(Texture* tex, BlendFunc blend, GpuTexture*& gpuOut, bool& premultiplied);

    GpuDevice* m_device = nullptr;
    Affine m_view;
    ColorMask m_mask;
    GpuTexture* m_batchTexture = nullptr;
    GpuBlend m_batchBlend;
    const Texture* m_batchSource = nullptr;  // what the open batch was prepared for
    BlendFunc m_batchFunc;
    ColorMask m_batchMask;
    bool m_batchOpen = false;
    std::vector<GpuVertex> m_vertices;
    std::vector<int> m_indices;
    RenderStats m_stats;

    struct RecordedBatch {
        GpuTexture* texture;
        GpuBlend blend;
        std::vector<GpuVertex> vertices;
        std::vector<int> indices;
    };
    bool m_recording = false;
    std::vector<RecordedBatch> m_recorded;
    uint64_t m_signature = 0;
};

}  // namespace lumi
