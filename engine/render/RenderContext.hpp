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
//                 frame equal to the last one can be skipped (submitRecorded sends them after all, less
//                 what is hidden: see below)
//   clearFirst    the target is cleared before the first draw, unless that draw is an opaque picture
//                 that covers the whole target (a background): then the clear would only be overdrawn
//
// Opaque pictures (every pixel alpha 255) drawn at full opacity with the usual "over" blend replace what
// is under them: they go to the device without blending, which gives the same pixels for less work.
// The same holds for the opaque part of any picture (Texture::getOpaqueCore): when a frame is recorded,
// what an earlier axis-aligned quad would draw under a later picture's opaque part is cut out of it
// before the batches go to the device (a software rasteriser pays for every pixel it fills, hidden or
// not). The pixels stay the same.
// stats() counts the pixels the frame's triangles cover inside the target (what a software rasteriser
// pays for), and how many of them were blended.
//
// Without a device (headless) every call returns at once: nothing is drawn, nothing is kept.
// Colours passed in are straight (tint, opacity); they are premultiplied here for premultiplied textures.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/platform/GpuDevice.hpp"
#include "engine/render/BlendFunc.hpp"
#include "engine/render/Texture.hpp"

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
    double filledPixels = 0;   // covered by the frame's triangles, clipped to the target
    double blendedPixels = 0;  // the part of those drawn with blending
    bool cleared = false;      // false when an opaque background made the clear unnecessary
    double targetPixels = 0;
    // Filled pixels in screens of the target's size.
    double screensFilled() const { return targetPixels > 0 ? filledPixels / targetPixels : 0; }
};

// Sees every batch as it goes to the device (a benchmark's raw twin of a frame is made from them).
using BatchObserver = std::function<void(GpuTexture* texture, std::span<const GpuVertex> vertices,
                                         std::span<const int> indices, const GpuBlend& blend)>;

class RenderContext {
public:
    RenderContext() = default;
    RenderContext(GpuDevice* device, const Affine& view) { reset(device, view); }
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    // Starts over for a new frame or target (pending work must have been flushed).
    void reset(GpuDevice* device, const Affine& view, PixelSize target = {});
    // Clears the target with `color` before the first draw (see above); flush() clears if nothing drew.
    void clearFirst(Color4B color);
    GpuDevice* device() const { return m_device; }
    const Affine& view() const { return m_view; }

    // `local` is a node-space rectangle (origin bottom left); `uv` its texture rectangle with
    // origin.y the top row (uv of the top-left corner; size may be negative to flip).
    void drawQuad(Texture* tex, const Affine& world, const Rect& local, const Rect& uv, Color4B color,
                  BlendFunc blend);
    // A flat quad among a draw's triangles (a skeleton's region): four vertices from `firstVertex`, in
    // order round it (each one's neighbours are the next and the one before), drawn by the triangles
    // (0 1 2) (2 3 0) of them, with `core` the part of the texture known to be opaque (texture pixels,
    // top-left origin; empty for none). Like a sprite's quad it may be cut where later pictures hide it,
    // and drawn at full opacity with the usual blend its core hides what was drawn under it.
    struct FlatQuad {
        int firstVertex;
        Rect core;
    };
    void drawTriangles(Texture* tex, const Affine& world, std::span<const TexVertex> vertices,
                       std::span<const int> indices, BlendFunc blend, std::span<const FlatQuad> quads = {});

    void setBatchObserver(const BatchObserver* observer) { m_observer = observer; }
    void setColorMask(ColorMask mask) { m_mask = mask; }
    ColorMask colorMask() const { return m_mask; }

    void flush();
    const RenderStats& stats() const { return m_stats; }
    // The bounds, in target pixels (top-left origin), of each draw (quad, mesh) since reset or the last
    // resetDrawnBounds(), leaving out draws that can only make pixels more transparent (a source factor
    // of zero: an eraser): a render target keeps where it may hold anything (Texture::getDrawnParts).
    const std::vector<Rect>& drawnBoxes() const { return m_drawnBoxes; }
    // In drawing order: where draws left pixels opaque or may have made them less so (Texture::changeOpacity).
    const std::vector<OpacityChange>& opacityChanges() const { return m_opacityChanges; }
    void resetDrawnBounds();

    void setRecording(bool on) { m_recording = on; }
    // Whether a recorded frame leaves out what later opaque pictures hide, and pictures their blank tiles
    // (on by default).
    void setLeaveOutHidden(bool on) { m_leaveOutHidden = on; }
    // A hash of every batch flushed while recording (textures, blends, vertices, indices).
    uint64_t recordedSignature() const { return m_signature; }
    void submitRecorded();

private:
    // Target pixels, top-left origin.
    struct PixelBox {
        float x0, y0, x1, y1;
    };
    struct Occluder {
        uint32_t order;  // of the first quad its picture drew
        PixelBox box;    // whole pixels that its picture sets whatever was under them
    };
    struct CullCandidate {
        uint32_t order;
        uint32_t batch;       // in m_recorded
        uint32_t firstIndex;  // of its six indices in that batch
        int firstVertex;      // of its four in that batch, in order round it
        bool upright;
        PixelBox box;  // round it
    };
    // A recorded quad that is cut: its six indices give way to the pieces [piecesBegin, piecesEnd) (of
    // the box round it; a turned quad is drawn where they overlap it).
    struct CutQuad {
        uint32_t firstIndex;
        int firstVertex;
        bool upright;
        size_t piecesBegin, piecesEnd;
    };

    // Makes (tex, blend) the current batch, flushing the previous one if it differs.
    // `opaqueSource`: the draw's colour is at full alpha, so an opaque texture needs no blending.
    bool prepare(Texture* tex, BlendFunc blend, bool opaqueSource, GpuTexture*& gpuOut, bool& premultiplied);
    void countFill(const GpuVertex* polygon, int n, const GpuBlend& blend);
    // Left, bottom, right, top of a node-space rectangle; of texture coordinates: u0, v0 (top), u1, v1.
    struct QuadEdges {
        float x0, y0, x1, y1;
    };
    void emitQuad(const Affine& m, QuadEdges local, QuadEdges uv, Color4B color);
    // Pictures whose transparent margins were cut: only the stored pixels are drawn where that is the same.
    // `clip` is where the texture may be other than transparent (logical pixels, top-left origin);
    // `stored` says the GPU copy holds just that rectangle (a trimmed file), not the whole texture.
    void drawClippedQuad(const Texture& tex, const Rect& clip, bool stored, const Affine& m, QuadEdges local,
                         QuadEdges uv, Color4B color);
    void noteDrawn(const GpuVertex* vertices, size_t n);
    void drawTrimmedTriangles(const Texture& tex, const Affine& m, std::span<const TexVertex> vertices,
                              std::span<const int> indices, bool premultiplied);
    void clearIfPending();
    // Hidden parts of a recorded frame: see the file comment.
    // The whole pixels that the part `core` of the texture (logical pixels, top-left origin) covers when
    // drawn by this quad, a texel in from its edge; nothing when the quad is turned or the part small.
    std::optional<PixelBox> hiddenBox(const Texture& tex, const Rect& core, const Affine& m, QuadEdges local,
                                      QuadEdges uv) const;
    // The largest upright box of whole target pixels inside the parallelogram of centre c and half edges e
    // and f (target pixels); nothing when it is small.
    std::optional<PixelBox> inscribedBox(Vec2 c, Vec2 e, Vec2 f) const;
    // The upright box of whole target pixels inside the part `core` of a flat quad given by a corner and
    // its neighbours (target pixels, with their texture coordinates), a texel in from the core's edges.
    struct Corner {
        Vec2 pos, uv;
    };
    std::optional<PixelBox> quadCover(const Texture& tex, const Rect& core, Corner corner, Corner alongOne,
                                      Corner alongOther) const;
    // The four vertices from firstVertex of the open batch, in order round a quad, drawn by the six indices
    // from firstIndex.
    void addCandidate(int firstVertex, uint32_t firstIndex);
    void noteHidden(const PixelBox& box, uint32_t order);
    void cullHidden();
    void cutBatch(size_t batch, std::span<const CutQuad> cuts, std::span<const PixelBox> pieces);

    GpuDevice* m_device = nullptr;
    Affine m_view;
    PixelSize m_target;
    ColorMask m_mask;
    const BatchObserver* m_observer = nullptr;
    bool m_clearPending = false;
    Color4B m_clearColor;
    GpuTexture* m_batchTexture = nullptr;
    GpuBlend m_batchBlend;
    const Texture* m_batchSource = nullptr;  // what the open batch was prepared for
    BlendFunc m_batchFunc;
    ColorMask m_batchMask;
    bool m_batchOpaqueSource = false;
    bool m_batchOpen = false;
    std::vector<GpuVertex> m_vertices;
    std::vector<int> m_indices;
    RenderStats m_stats;
    std::vector<Rect> m_drawnBoxes;
    std::vector<OpacityChange> m_opacityChanges;
    std::vector<TexVertex> m_movedScratch;  // drawTrimmedTriangles

    struct RecordedBatch {
        GpuTexture* texture;
        GpuBlend blend;
        std::vector<GpuVertex> vertices;
        std::vector<int> indices;
    };
    bool m_recording = false;
    bool m_leaveOutHidden = true;
    bool m_recordedClear = false;  // the pending clear, kept for submitRecorded
    std::vector<RecordedBatch> m_recorded;
    uint64_t m_signature = 0;

    uint32_t m_drawOrder = 0;  // quads recorded so far
    std::vector<Occluder> m_occluders;
    std::vector<CullCandidate> m_candidates;
};

}  // namespace lumi
