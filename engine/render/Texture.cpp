/*
 * Keeps a picture's description on the CPU and makes its GPU copy when a draw first needs one.
 * File pictures go from a name, through optional decoding on a worker, to upload in gpu(), which
 * also records which parts are opaque or visible. Render targets instead track a bounding box and
 * two grids of 32-pixel tiles, one for what may be drawn and one for what is known opaque, and
 * turn the grids into rectangles after a change. GPU copies given up pass through retire() into a
 * shared queue, which destroyRetiredCopies() must drain each frame; otherwise they are destroyed
 * at once.
 */
#include "engine/render/Texture.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>

#include "engine/core/Director.hpp"
#include "engine/core/Log.hpp"
#include "engine/storage/FileUtils.hpp"

namespace lumi {

TexturePtr Texture::createFromFile(std::string name, PixelSize size, std::optional<Image> pixels) {
    // With equal logical and stored sizes and no offset, the stored rectangle covers the whole
    // picture.
    return createFromFile(std::move(name), PictureGeometry{size, size, 0, 0}, std::move(pixels));
}

TexturePtr Texture::createFromFile(std::string name, const PictureGeometry& geometry,
                                   std::optional<Image> pixels) {
    TexturePtr t(new Texture(Kind::File, std::move(name), geometry.logical, false));
    t->m_trimmed = geometry.isTrimmed();
    // Replaces the full-size rectangle set by the constructor. Facts found in decoded pixels are
    // relative to this rectangle, so it has to be in place before any of the note functions run.
    t->m_stored = Rect(float(geometry.offsetX), float(geometry.offsetY), float(geometry.stored.width),
                       float(geometry.stored.height));
    t->m_pixels = std::move(pixels);
    return t;
}

TexturePtr Texture::createWithImage(std::string key, Image image, bool premultiplied) {
    // The size is read first because the image is moved into the texture below.
    PixelSize size = image.size();
    TexturePtr t(new Texture(Kind::Image, std::move(key), size, premultiplied));
    t->m_pixels = std::move(image);
    return t;
}

TexturePtr Texture::createRenderTarget(std::string key, PixelSize size) {
    TexturePtr t(new Texture(Kind::Target, std::move(key), size, true));
    t->setCleared(true);  // the device makes a target transparent, and until then it has no storage
    return t;
}

void Texture::setCleared(bool transparent) {
    m_drawn = transparent ? Rect() : Rect(0, 0, float(m_size.width), float(m_size.height));
    const size_t tiles = size_t(tileColumns()) * size_t(tileRows());
    m_drawnTiles.assign(tiles, transparent ? 0 : 1);
    findDrawnParts();
    // Another colour may be opaque, but nothing clears a painting to one.
    m_opaqueTiles.assign(tiles, 0);
    m_opaqueParts.clear();
}

namespace {

// Sets every tile of a `columns` x `rows` grid of `tile`-pixel tiles that `box` touches to `value`.
void markTouched(std::vector<uint8_t>& tiles, int columns, int rows, int tile, const Rect& box, uint8_t value) {
    const int c0 = std::max(0, int(std::floor(box.minX())) / tile);
    const int r0 = std::max(0, int(std::floor(box.minY())) / tile);
    // The far edge counts as touched: with 32-pixel tiles a box from 0 to 32 gives c0 = 0 and c1 =
    // 32 / 32 = 1, marking two columns. Both uses can bear the excess, as a drawn tile only means
    // "may hold something" and a tile no longer marked opaque only loses a saving.
    const int c1 = std::min(columns - 1, int(std::ceil(box.maxX())) / tile);
    const int r1 = std::min(rows - 1, int(std::ceil(box.maxY())) / tile);
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) tiles[size_t(r) * size_t(columns) + size_t(c)] = value;
}

// Rectangles of the marked tiles of a `columns`-wide grid: runs along each row, a run with the same
// ends as one in the row above extending it; clipped to `within`.
std::vector<Rect> tileRuns(const std::vector<uint8_t>& tiles, int columns, int tile, const Rect& within) {
    std::vector<Rect> parts;
    if (columns <= 0 || tiles.empty()) return parts;
    const int rows = int(tiles.size()) / columns;
    std::vector<std::pair<int, int>> above, here;  // [first, last] columns
    // Parallel to the runs: entry i is the index in `parts` of the rectangle that run i belongs
    // to, so both pairs of vectors are filled and swapped together.
    std::vector<size_t> aboveParts, hereParts;
    for (int r = 0; r < rows; ++r) {
        here.clear();
        hereParts.clear();
        const uint8_t* row = tiles.data() + size_t(r) * size_t(columns);
        for (int c = 0; c < columns;) {
            if (!row[c]) {
                ++c;
                continue;
            }
            int last = c;
            while (last + 1 < columns && row[last + 1]) ++last;
            const auto run = std::make_pair(c, last);
            const auto same = std::find(above.begin(), above.end(), run);
            if (same != above.end()) {
                const size_t part = aboveParts[size_t(same - above.begin())];
                // With 32-pixel tiles and columns 1 to 2 marked in rows 0 and 1, row 0 adds the
                // rectangle (32, 0, 64, 32) and row 1 makes its height 64. Had row 1 only column
                // 1, its run would differ and start a new rectangle (32, 32, 32, 32).
                parts[part].size.height += float(tile);
                hereParts.push_back(part);
            } else {
                hereParts.push_back(parts.size());
                parts.push_back(Rect(float(c * tile), float(r * tile), float((last - c + 1) * tile), float(tile)));
            }
            here.push_back(run);
            c = last + 1;
        }
        // Done for a row without runs too: `above` is then empty, so the same run below a gap
        // starts a new rectangle and does not stretch the old one across it.
        above.swap(here);
        aboveParts.swap(hereParts);
    }
    std::vector<Rect> clipped;
    for (const Rect& p : parts) {
        const float x0 = std::max(p.minX(), within.minX()), y0 = std::max(p.minY(), within.minY());
        const float x1 = std::min(p.maxX(), within.maxX()), y1 = std::min(p.maxY(), within.maxY());
        // Drops rectangles left without area; an empty `within` therefore gives no parts at all.
        if (x0 < x1 && y0 < y1) clipped.push_back(Rect(x0, y0, x1 - x0, y1 - y0));
    }
    return clipped;
}

}  // namespace

void Texture::addDrawnBoxes(std::span<const Rect> boxes) {
    if (m_kind != Kind::Target || boxes.empty()) return;
    const int columns = tileColumns(), rows = tileRows();
    for (const Rect& box : boxes) {
        addDrawnBounds(box);
        markTouched(m_drawnTiles, columns, rows, kDrawnTile, box, 1);
    }
    // Once after the whole batch, since it rebuilds the list from the full grid.
    findDrawnParts();
}

// Rounds up so that a partial tile at the edge is counted: a width of 100 gives (100 + 31) / 32 =
// 4 columns, the last only 4 pixels wide.
int Texture::tileColumns() const { return std::max(0, (m_size.width + kDrawnTile - 1) / kDrawnTile); }
int Texture::tileRows() const { return std::max(0, (m_size.height + kDrawnTile - 1) / kDrawnTile); }

void Texture::findDrawnParts() {
    // Within the bounds: the tiles reach past them and past the target's edge.
    m_drawnParts = tileRuns(m_drawnTiles, tileColumns(), kDrawnTile, m_drawn);
}

void Texture::changeOpacity(std::span<const OpacityChange> changes) {
    if (m_kind != Kind::Target || changes.empty()) return;
    const int columns = tileColumns(), rows = tileRows();
    m_opaqueTiles.resize(size_t(columns) * size_t(rows), 0);
    // Changes apply in the order given, so a later translucent draw takes away what an earlier
    // opaque one marked, and the other way round. Opaque boxes are rounded inwards and the others
    // outwards, so doubt ends in "not opaque".
    for (const OpacityChange& change : changes) {
        const Rect& b = change.box;
        if (change.opaque) {
            // Only tiles wholly inside (a tile at the target's edge ends there).
            for (int r = std::max(0, int(std::ceil(b.minY() / kDrawnTile))); r < rows; ++r) {
                // In a target 100 pixels high the last row ends at min(128, 100) = 100, so a box
                // reaching 100 covers it. Lower rows end no higher, hence the break.
                if (float(std::min((r + 1) * kDrawnTile, m_size.height)) > b.maxY()) break;
                for (int c = std::max(0, int(std::ceil(b.minX() / kDrawnTile))); c < columns; ++c) {
                    if (float(std::min((c + 1) * kDrawnTile, m_size.width)) > b.maxX()) break;
                    m_opaqueTiles[size_t(r) * size_t(columns) + size_t(c)] = 1;
                }
            }
        } else {
            markTouched(m_opaqueTiles, columns, rows, kDrawnTile, b, 0);
        }
    }
    m_opaqueParts =
        tileRuns(m_opaqueTiles, columns, kDrawnTile, Rect(0, 0, float(m_size.width), float(m_size.height)));
}

void Texture::addDrawnBounds(const Rect& bounds) {
    if (bounds.size.width <= 0 || bounds.size.height <= 0) return;
    const float w = float(m_size.width), h = float(m_size.height);
    float x0 = std::clamp(bounds.minX(), 0.0f, w), y0 = std::clamp(bounds.minY(), 0.0f, h);
    float x1 = std::clamp(bounds.maxX(), 0.0f, w), y1 = std::clamp(bounds.maxY(), 0.0f, h);
    if (x1 <= x0 || y1 <= y0) return;
    // An empty old rectangle is replaced, not joined: after a clear it sits at the origin, and
    // joining it to a box from 50 to 80 would give 0 to 80.
    if (m_drawn.size.width > 0 && m_drawn.size.height > 0) {
        x0 = std::min(x0, m_drawn.minX()), y0 = std::min(y0, m_drawn.minY());
        x1 = std::max(x1, m_drawn.maxX()), y1 = std::max(y1, m_drawn.maxY());
    }
    m_drawn = Rect(x0, y0, x1 - x0, y1 - y0);
}

void Texture::decodeLater(std::vector<uint8_t> bytes) {
    // Pixels already in hand need no decoding, and a job under way is not submitted twice.
    if (m_kind != Kind::File || m_pixels || m_decode) return;
    m_decode = PictureDecoder::instance().submit(m_name, std::move(bytes));
}

void Texture::noteOpaqueCore(PixelRect core) {
    if (core.empty()) {
        m_opaqueCore = {};
        return;
    }
    // Shifts from stored to logical coordinates: with the stored rectangle at (10, 20), a core at
    // (5, 5) becomes (15, 25).
    m_opaqueCore = {m_stored.minX() + float(core.x), m_stored.minY() + float(core.y), float(core.width),
                    float(core.height)};
}

void Texture::notePictureFacts(PictureFacts facts) {
    m_opaque = facts.opaque;
    noteOpaqueCore(facts.opaqueCore);
    m_opaqueBlocks = std::move(facts.opaqueBlocks);
    noteOpaqueCores(facts.opaqueCores);
    noteVisibleTiles(facts.visibleTiles);
}

void Texture::noteOpaqueCores(std::span<const PixelRect> cores) {
    m_opaqueCores.clear();
    for (const PixelRect& c : cores)
        m_opaqueCores.push_back(
            {m_stored.minX() + float(c.x), m_stored.minY() + float(c.y), float(c.width), float(c.height)});
}

void Texture::noteVisibleTiles(const VisibleTiles& visible) {
    m_visibleParts.clear();
    if (visible.tiles.empty()) return;
    const Rect stored(0, 0, m_stored.size.width, m_stored.size.height);
    // The tile grid starts at the stored rectangle's corner, so parts are clipped there first and
    // shifted afterwards. With an offset of 10, tile column 1 begins at 32 + 10 = 42, not on a
    // multiple of 32.
    for (Rect part : tileRuns(visible.tiles, visible.columns, VisibleTiles::kTile, stored)) {
        part.origin.x += m_stored.minX();
        part.origin.y += m_stored.minY();
        m_visibleParts.push_back(part);
    }
}

Rect Texture::getOpaqueCoreWithin(const Rect& area) const {
    // Whole stored pixels inside the area.
    const int x0 = int(std::ceil(area.minX() - m_stored.minX())),
              y0 = int(std::ceil(area.minY() - m_stored.minY()));
    const int x1 = int(std::floor(area.maxX() - m_stored.minX())),
              y1 = int(std::floor(area.maxY() - m_stored.minY()));
    // Near edges were rounded up and far edges down: an area from 10.5 to 20.5 over pixels stored
    // from 4 becomes 7 to 16, leaving out the pixels it only partly covers.
    const PixelRect core = m_opaqueBlocks.largestWithin({x0, y0, x1 - x0, y1 - y0});
    if (core.empty()) return {};
    return {m_stored.minX() + float(core.x), m_stored.minY() + float(core.y), float(core.width),
            float(core.height)};
}

bool Texture::uploadIfDecoded(GpuDevice& device) {
    if (!m_decode || !m_decode->isDone()) return false;
    gpu(device);
    // True means that the job had finished, not that a copy exists: a picture that failed to
    // decode also gives true, and the cache then drops it from its upload list.
    return true;
}

GpuTexture* Texture::gpuIfPresent(const GpuDevice& device) const {
    // A copy made on another device or no longer valid counts as missing, which is what makes
    // gpu() build a new one.
    return m_gpu && m_gpu->belongsTo(device) && m_gpu->isValid() ? m_gpu.get() : nullptr;
}

namespace {

// What a render target without storage shows: one transparent texel, per device.
GpuTexture* blankTargetStandIn(GpuDevice& device) {
    static std::unique_ptr<GpuTexture> standIn;
    if (standIn && standIn->belongsTo(device) && standIn->isValid()) return standIn.get();
    standIn = device.createTexture(Image(1, 1));
    return standIn.get();
}

// The director's frame in which the queue below was last drained.
uint64_t& lastDrainFrame() {
    static uint64_t frame = 0;
    return frame;
}

// GPU copies waiting to be destroyed, oldest first.
std::deque<std::unique_ptr<GpuTexture>>& retiredCopies() {
    static std::deque<std::unique_ptr<GpuTexture>> copies;
    return copies;
}

}  // namespace

Texture::~Texture() { retire(std::move(m_gpu)); }

void Texture::retire(std::unique_ptr<GpuTexture> copy) {
    // A copy whose device is gone or was reset holds nothing to free on it. Only a window draws (and so
    // drains the queue) every frame: when nobody drained it in the last frame, the copy goes at once.
    if (!copy || !copy->isValid()) return;
    const uint64_t frame = Director::getInstance()->getFrameCount();
    // If the last drain was in frame 10, copies given up in frames 10 and 11 are queued. In frame
    // 12 this returns, and `copy` is destroyed as it goes out of scope.
    if (frame != lastDrainFrame() && frame != lastDrainFrame() + 1) return;
    auto& copies = retiredCopies();
    copies.push_back(std::move(copy));
    // However long no frame is drawn, the queue never holds more than a scene's worth.
    constexpr size_t kMostWaiting = 512;
    while (copies.size() > kMostWaiting) copies.pop_front();
}

size_t Texture::destroyRetiredCopies(double budgetMs) {
    using Clock = std::chrono::steady_clock;
    // Recorded even when nothing waits, because retire() queues copies only if a drain was recent.
    lastDrainFrame() = Director::getInstance()->getFrameCount();
    auto& copies = retiredCopies();
    const auto start = Clock::now();
    bool first = true;
    while (!copies.empty()) {
        if (!first && std::chrono::duration<double, std::milli>(Clock::now() - start).count() >= budgetMs) break;
        // The first copy skips the time check, so the queue shrinks even with a budget of zero.
        first = false;
        copies.pop_front();
    }
    return copies.size();
}

void Texture::destroyAllRetiredCopies() { retiredCopies().clear(); }

void Texture::releaseTargetStorage() {
    if (m_kind != Kind::Target) return;
    retire(std::move(m_gpu));
    // The contents went with the storage, so the drawn and opaque records must be emptied as well.
    setCleared(true);
}

bool Texture::releaseFileCopy() {
    // Refuses while a job or decoded pixels are held, since an upload is then still to come.
    if (m_kind != Kind::File || !m_gpu || m_decode || m_pixels) return false;
    retire(std::move(m_gpu));
    // Lets TextureCache start a new decode when the picture is asked for again. If it is drawn
    // before that, gpu() reads and decodes the file on the spot.
    m_released = true;
    return true;
}

GpuTexture* Texture::gpuForDrawingInto(GpuDevice& device) {
    if (m_kind != Kind::Target) return gpu(device);
    if (GpuTexture* g = gpuIfPresent(device)) return g;
    if (m_size.width <= 0 || m_size.height <= 0) return nullptr;
    // A copy still held here failed the check above, so what was painted is gone; a target without
    // storage yet is created without this message.
    if (m_gpu) logLine("render: render target %s lost its contents", m_name.c_str());
    m_gpu = device.createTarget(m_size);  // transparent
    if (!m_gpu) logLine("render: texture %s could not be created on the device", m_name.c_str());
    return m_gpu.get();
}

GpuTexture* Texture::gpu(GpuDevice& device) {
    if (GpuTexture* g = gpuIfPresent(device)) return g;
    // Comes before the creation steps so that merely showing a blank target allocates nothing.
    // Drawing into one has to go through gpuForDrawingInto(), or it would get the shared texel.
    if (m_kind == Kind::Target && !m_gpu && isKnownBlank()) return blankTargetStandIn(device);
    if (m_size.width <= 0 || m_size.height <= 0 || m_failed) return nullptr;
    if (m_gpu && m_kind == Kind::Target) logLine("render: render target %s lost its contents", m_name.c_str());
    // Leaves m_gpu null, so gpuForDrawingInto() below does not log the loss a second time.
    retire(std::move(m_gpu));
    switch (m_kind) {
        case Kind::Target:
            return gpuForDrawingInto(device);
        case Kind::Image:
            // The pixels are kept, not moved out, because they are the only source for making the
            // copy again.
            m_gpu = device.createTexture(*m_pixels);
            noteOpaqueCore(m_pixels->opaqueCore());
            break;
        case Kind::File: {
            std::optional<Image> img = std::move(m_pixels);
            // Moving from an optional leaves it engaged, so it is emptied explicitly; otherwise
            // releaseFileCopy() would go on refusing.
            m_pixels.reset();
            bool opaqueKnown = false;
            if (!img && m_decode) {
                // Waits here only if the worker has not finished: the picture is wanted now.
                DecodeJob::Result r = m_decode->take();
                m_decode.reset();
                img = std::move(r.image);
                notePictureFacts(std::move(r.facts));
                opaqueKnown = true;
                if (!img) {
                    m_failed = true;
                    logLine("render: texture %s could not be decoded", m_name.c_str());
                    return nullptr;
                }
            }
            if (!img) {
                if (auto bytes = FileUtils::getInstance()->readFile(m_name)) img = Image::decodeForDrawing(*bytes);
            }
            const PixelSize storedSize{int(m_stored.size.width), int(m_stored.size.height)};
            // The stored rectangle and the logical size were fixed when the texture was created,
            // so pixels of another size would not fit them. The image is dropped and the texture
            // ends up marked as failed.
            if (img && img->size() != storedSize) {
                logLine("render: %s changed size on disk (%dx%d, was %dx%d)", m_name.c_str(), img->width(),
                        img->height(), storedSize.width, storedSize.height);
                img.reset();
            }
            if (img) {
                // A worker's result brings its facts along; pixels handed in or decoded here are
                // examined now, before the upload.
                if (!opaqueKnown) notePictureFacts(examinePicture(*img));
                m_gpu = device.createTexture(*img);
                m_released = false;
            }
            break;
        }
    }
    if (!m_gpu) {
        // Only files give up for good, as nothing resets the flag; images and targets are tried
        // again at the next call.
        m_failed = m_kind == Kind::File;
        logLine("render: texture %s could not be created on the device", m_name.c_str());
    }
    return m_gpu.get();
}

}  // namespace lumi
