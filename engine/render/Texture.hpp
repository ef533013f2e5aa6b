#pragma once
// A texture as nodes share it: its name, its size in pixels (= design units at scale 1) and, created on
// first use on a device, its GPU copy.
//
// Sources:
//   file    a content file by name; the size comes from the file (header alone when there is no device,
//           so headless runs keep exact sizes). A picture whose transparent margins the content pipeline
//           cut (PictureGeometry) has its logical size as its size: only its stored rectangle has pixels,
//           and the render context draws just that part of a quad. Pixels are decoded when the texture is first
//           drawn, or on a worker thread from the moment it was asked for (decodeLater): then the first draw, or
//           an earlier upload slice (uploadIfDecoded), takes the pixels; decoded pixels are freed once uploaded
//   image   pixels made in memory (labels, embedded particle images); kept to re-create after a reset
//   target  a render target; its contents live only on the GPU
//
// Straight alpha for files and images; render targets hold premultiplied colour.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/RefCounted.hpp"
#include "engine/platform/GpuDevice.hpp"
#include "engine/platform/Image.hpp"
#include "engine/platform/OpaqueBlocks.hpp"
#include "engine/render/PictureDecoder.hpp"
#include "engine/render/VisibleTiles.hpp"

namespace lumi {

class Texture;

// A draw into a render target within `box` (target pixels, top-left origin): it left every pixel there
// opaque (an opaque picture over it), or it may have left some less opaque than they were.
struct OpacityChange {
    Rect box;
    bool opaque;
};

// Shared by the sprites that show them and by the cache. Cached textures count as live objects until
// TextureCache::removeAllTextures(): leak checks empty the cache first.
using TexturePtr = Ref<Texture>;

class Texture : public RefCounted {
public:
    // `pixels` may be given when the caller decoded them already (a device was present).
    static TexturePtr createFromFile(std::string name, PixelSize size, std::optional<Image> pixels = {});
    static TexturePtr createFromFile(std::string name, const PictureGeometry& geometry,
                                     std::optional<Image> pixels = {});
    static TexturePtr createWithImage(std::string key, Image image, bool premultiplied = false);
    static TexturePtr createRenderTarget(std::string key, PixelSize size);

    const std::string& getName() const { return m_name; }
    // The logical size: what sprites, boxes and texture rectangles see.
    PixelSize getPixelSize() const { return m_size; }
    Size getContentSize() const { return {float(m_size.width), float(m_size.height)}; }
    bool isPremultiplied() const { return m_premultiplied; }
    bool isRenderTarget() const { return m_kind == Kind::Target; }
    // Every pixel at alpha 255: known once the pixels have been decoded (false before).
    bool isOpaque() const { return m_opaque; }
    // A rectangle of the logical picture (top-left origin, pixels) where every pixel is opaque, known
    // once the pixels have been decoded (empty before, and for render targets): drawn at full opacity
    // with the usual blend, the picture hides whatever lies under that part.
    const Rect& getOpaqueCore() const { return m_opaqueCore; }
    // The same for a part of a file's picture (an atlas region; logical pixels, top-left origin): the
    // largest rectangle of whole opaque 4 x 4 blocks inside `area`. Empty before the pixels are decoded.
    Rect getOpaqueCoreWithin(const Rect& area) const;
    // Files: the opaque core and up to a few more opaque rectangles beside it, not overlapping it or each
    // other (OpaqueBlocks::largestRects); empty before the pixels are decoded.
    const std::vector<Rect>& getOpaqueCores() const { return m_opaqueCores; }
    // Files: rectangles of whole 32-pixel tiles (logical pixels) outside which the picture is blank
    // (VisibleTiles); empty when there is no blank tile or before the pixels are decoded.
    const std::vector<Rect>& getVisibleParts() const { return m_visibleParts; }
    // Where the GPU copy's pixels sit in the logical picture (top-left origin, pixels); the whole picture
    // unless the file was trimmed. Outside it the picture is fully transparent.
    const Rect& getStoredRect() const { return m_stored; }
    bool isTrimmed() const { return m_trimmed; }
    // Render targets: the part that may hold anything but transparent black (top-left origin, pixels),
    // kept by RenderTexture; the whole target unless it is known to be less. Outside it the target is
    // transparent, so drawing it with a blend that keeps what is under transparent black can leave that
    // part out (a painting not begun is not drawn at all).
    const Rect& getDrawnBounds() const { return m_drawn; }
    bool isKnownBlank() const {
        return m_kind == Kind::Target && (m_drawn.size.width <= 0 || m_drawn.size.height <= 0);
    }
    bool hasPartialDrawnBounds() const {
        return m_kind == Kind::Target && !(m_drawn == Rect(0, 0, float(m_size.width), float(m_size.height)));
    }
    // The same, finer: rectangles of whole 32-pixel tiles, within getDrawnBounds(), that hold every pixel
    // that may be other than transparent black (a face's snapshot is drawn over its outline, not over the
    // box around it). Meaningful while hasPartialDrawnBounds().
    const std::vector<Rect>& getDrawnParts() const { return m_drawnParts; }
    // Render targets: rectangles of whole 32-pixel tiles where every pixel is known to be opaque (an opaque
    // picture was drawn over them, and nothing since has made them less so): a painting's snapshot hides
    // what is under it there.
    const std::vector<Rect>& getOpaqueParts() const { return m_opaqueParts; }
    void changeOpacity(std::span<const OpacityChange> changes);
    // Cleared to transparent black (true) or to another colour (false).
    void setCleared(bool transparent);
    // Something was drawn into the target's pixels within each of `boxes` (clipped to the target).
    void addDrawnBoxes(std::span<const Rect> boxes);

    // The GPU copy on `device`, created (decoded, uploaded) when missing or lost. Null when it cannot be.
    // A render target that holds nothing and has no storage yet is shown by a shared 1 x 1 transparent
    // texture (the same pixels under any blend), so a painting not begun takes no memory.
    GpuTexture* gpu(GpuDevice& device);
    // Render targets: the target's own storage on `device`, created (transparent) when missing, for
    // drawing into it. Other textures: the same as gpu().
    GpuTexture* gpuForDrawingInto(GpuDevice& device);
    // Render targets: whether they have storage on some device now.
    bool hasTargetStorage() const { return m_kind == Kind::Target && m_gpu != nullptr; }
    // Decodes `bytes` (the file's content) on a worker from now on; files only.
    void decodeLater(std::vector<uint8_t> bytes);
    bool isDecodePending() const { return m_decode != nullptr; }
    // Uploads the pixels if the worker has them ready; false when there was nothing to upload yet.
    bool uploadIfDecoded(GpuDevice& device);
    // The GPU copy if one exists on `device` right now.
    GpuTexture* gpuIfPresent(const GpuDevice& device) const;
    // Frees the GPU copy (a render target loses its contents).
    void releaseGpu() { retire(std::move(m_gpu)); }
    // Render targets: frees the storage and marks the target transparent; the next draw into it starts
    // from a new transparent one.
    void releaseTargetStorage();
    // Files: frees the GPU copy of a picture that nothing shows for now (it is decoded again when it is
    // asked for or drawn). False when there was none to free.
    bool releaseFileCopy();
    // Its GPU copy was freed by releaseFileCopy() and not made again since.
    bool wasReleased() const { return m_released; }
    bool isFile() const { return m_kind == Kind::File; }
    // The frame in which it was last asked for through the texture cache.
    uint64_t lastAskedFrame() const { return m_lastAsked; }
    void markAsked(uint64_t frame) { m_lastAsked = frame; }

    // Freed GPU copies are destroyed a few at a time, on the engine thread, so that the frame after a
    // scene change does not free a whole scene's textures at once. Destroys them until `budgetMs` has
    // gone (at least one when any waits); returns how many are left.
    static size_t destroyRetiredCopies(double budgetMs);
    // Destroys every one still waiting (before the device goes, and in tests).
    static void destroyAllRetiredCopies();
    ~Texture() override;

private:
    enum class Kind { File, Image, Target };
    void addDrawnBounds(const Rect& bounds);
    void findDrawnParts();
    int tileColumns() const;
    int tileRows() const;
    // `core` is in the stored pixels; kept in the logical picture's coordinates.
    void noteOpaqueCore(PixelRect core);
    void notePictureFacts(PictureFacts facts);
    void noteOpaqueCores(std::span<const PixelRect> cores);
    void noteVisibleTiles(const VisibleTiles& visible);
    static void retire(std::unique_ptr<GpuTexture> copy);
    Texture(Kind kind, std::string name, PixelSize size, bool premultiplied)
        : m_kind(kind),
          m_name(std::move(name)),
          m_size(size),
          m_stored(0, 0, float(size.width), float(size.height)),
          m_drawn(0, 0, float(size.width), float(size.height)),
          m_premultiplied(premultiplied) {}

    Kind m_kind;
    std::string m_name;
    PixelSize m_size;
    Rect m_stored;
    bool m_trimmed = false;
    Rect m_drawn;  // see getDrawnBounds(); set to the whole texture on creation
    static constexpr int kDrawnTile = 32;
    std::vector<uint8_t> m_drawnTiles;   // render targets: 1 where a tile may hold anything, row by row
    std::vector<Rect> m_drawnParts;      // see getDrawnParts()
    std::vector<uint8_t> m_opaqueTiles;  // render targets: 1 where a tile is known to be opaque
    std::vector<Rect> m_opaqueParts;     // see getOpaqueParts()
    bool m_premultiplied = false;
    bool m_failed = false;  // a file that would not decode is not retried every frame
    bool m_opaque = false;
    Rect m_opaqueCore;
    OpaqueBlocks m_opaqueBlocks;  // files: of the stored pixels
    std::vector<Rect> m_opaqueCores;
    std::vector<Rect> m_visibleParts;
    uint64_t m_lastAsked = 0;
    bool m_released = false;
    std::optional<Image> m_pixels;
    std::shared_ptr<DecodeJob> m_decode;
    std::unique_ptr<GpuTexture> m_gpu;
};

}  // namespace lumi
