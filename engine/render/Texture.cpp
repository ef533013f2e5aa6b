#include "engine/render/Texture.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/storage/FileUtils.hpp"

namespace lumi {

TexturePtr Texture::createFromFile(std::string name, PixelSize size, std::optional<Image> pixels) {
    return createFromFile(std::move(name), PictureGeometry{size, size, 0, 0}, std::move(pixels));
}

TexturePtr Texture::createFromFile(std::string name, const PictureGeometry& geometry,
                                   std::optional<Image> pixels) {
    TexturePtr t(new Texture(Kind::File, std::move(name), geometry.logical, false));
    t->m_storedSize = geometry.stored;
    t->m_trimmed = geometry.isTrimmed();
    t->m_stored = Rect(float(geometry.offsetX), float(geometry.offsetY), float(geometry.stored.width),
                       float(geometry.stored.height));
    t->m_pixels = std::move(pixels);
    return t;
}

TexturePtr Texture::createWithImage(std::string key, Image image, bool premultiplied) {
    PixelSize size = image.size();
    TexturePtr t(new Texture(Kind::Image, std::move(key), size, premultiplied));
    t->m_pixels = std::move(image);
    return t;
}

TexturePtr Texture::createRenderTarget(std::string key, PixelSize size) {
    TexturePtr t(new Texture(Kind::Target, std::move(key), size, true));
    t->setCleared(false);  // nothing is known of a new target's pixels
    return t;
}

void Texture::setCleared(bool transparent) {
    m_drawn = transparent ? Rect() : Rect(0, 0, float(m_size.width), float(m_size.height));
    const int columns = (m_size.width + kDrawnTile - 1) / kDrawnTile;
    const int rows = (m_size.height + kDrawnTile - 1) / kDrawnTile;
    m_drawnTiles.assign(size_t(std::max(columns, 0)) * size_t(std::max(rows, 0)), transparent ? 0 : 1);
    findDrawnParts();
}

void Texture::addDrawnBoxes(std::span<const Rect> boxes) {
    if (m_kind != Kind::Target || boxes.empty()) return;
    const int columns = (m_size.width + kDrawnTile - 1) / kDrawnTile;
    const int rows = (m_size.height + kDrawnTile - 1) / kDrawnTile;
    for (const Rect& box : boxes) {
        addDrawnBounds(box);
        const int c0 = std::max(0, int(std::floor(box.minX())) / kDrawnTile);
        const int r0 = std::max(0, int(std::floor(box.minY())) / kDrawnTile);
        const int c1 = std::min(columns - 1, int(std::ceil(box.maxX())) / kDrawnTile);
        const int r1 = std::min(rows - 1, int(std::ceil(box.maxY())) / kDrawnTile);
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c) m_drawnTiles[size_t(r) * size_t(columns) + size_t(c)] = 1;
    }
    findDrawnParts();
}

void Texture::findDrawnParts() {
    m_drawnParts.clear();
    const int columns = (m_size.width + kDrawnTile - 1) / kDrawnTile;
    if (columns <= 0 || m_drawnTiles.empty()) return;
    const int rows = int(m_drawnTiles.size()) / columns;
    // Runs of marked tiles along each row; a run with the same ends as one in the row above extends it.
    std::vector<std::pair<int, int>> above, here;  // [first, last] columns
    std::vector<size_t> aboveParts, hereParts;
    for (int r = 0; r < rows; ++r) {
        here.clear();
        hereParts.clear();
        for (int c = 0; c < columns;) {
            if (!m_drawnTiles[size_t(r) * size_t(columns) + size_t(c)]) {
                ++c;
                continue;
            }
            int last = c;
            while (last + 1 < columns && m_drawnTiles[size_t(r) * size_t(columns) + size_t(last + 1)]) ++last;
            const auto run = std::make_pair(c, last);
            const auto same = std::find(above.begin(), above.end(), run);
            if (same != above.end()) {
                const size_t part = aboveParts[size_t(same - above.begin())];
                m_drawnParts[part].size.height += float(kDrawnTile);
                hereParts.push_back(part);
            } else {
                hereParts.push_back(m_drawnParts.size());
                m_drawnParts.push_back(Rect(float(c * kDrawnTile), float(r * kDrawnTile),
                                            float((last - c + 1) * kDrawnTile), float(kDrawnTile)));
            }
            here.push_back(run);
            c = last + 1;
        }
        above.swap(here);
        aboveParts.swap(hereParts);
    }
    // Within the bounds (the tiles reach past them and past the target's edge).
    std::vector<Rect> clipped;
    for (const Rect& p : m_drawnParts) {
        const float x0 = std::max(p.minX(), m_drawn.minX()), y0 = std::max(p.minY(), m_drawn.minY());
        const float x1 = std::min(p.maxX(), m_drawn.maxX()), y1 = std::min(p.maxY(), m_drawn.maxY());
        if (x0 < x1 && y0 < y1) clipped.push_back(Rect(x0, y0, x1 - x0, y1 - y0));
    }
    m_drawnParts = std::move(clipped);
}

void Texture::addDrawnBounds(const Rect& bounds) {
    if (bounds.size.width <= 0 || bounds.size.height <= 0) return;
    const float w = float(m_size.width), h = float(m_size.height);
    float x0 = std::clamp(bounds.minX(), 0.0f, w), y0 = std::clamp(bounds.minY(), 0.0f, h);
    float x1 = std::clamp(bounds.maxX(), 0.0f, w), y1 = std::clamp(bounds.maxY(), 0.0f, h);
    if (x1 <= x0 || y1 <= y0) return;
    if (m_drawn.size.width > 0 && m_drawn.size.height > 0) {
        x0 = std::min(x0, m_drawn.minX()), y0 = std::min(y0, m_drawn.minY());
        x1 = std::max(x1, m_drawn.maxX()), y1 = std::max(y1, m_drawn.maxY());
    }
    m_drawn = Rect(x0, y0, x1 - x0, y1 - y0);
}

void Texture::decodeLater(std::vector<uint8_t> bytes) {
    if (m_kind != Kind::File || m_pixels || m_decode) return;
    m_decode = PictureDecoder::instance().submit(m_name, std::move(bytes));
}

void Texture::noteOpaqueCore(PixelRect core) {
    if (core.empty()) {
        m_opaqueCore = {};
        return;
    }
    m_opaqueCore = {m_stored.minX() + float(core.x), m_stored.minY() + float(core.y), float(core.width),
                    float(core.height)};
}

bool Texture::uploadIfDecoded(GpuDevice& device) {
    if (!m_decode || !m_decode->isDone()) return false;
    gpu(device);
    return true;
}

GpuTexture* Texture::gpuIfPresent(const GpuDevice& device) const {
    return m_gpu && m_gpu->belongsTo(device) && m_gpu->isValid() ? m_gpu.get() : nullptr;
}

GpuTexture* Texture::gpu(GpuDevice& device) {
    if (GpuTexture* g = gpuIfPresent(device)) return g;
    if (m_size.width <= 0 || m_size.height <= 0 || m_failed) return nullptr;
    if (m_gpu && m_kind == Kind::Target) logLine("render: render target %s lost its contents", m_name.c_str());
    m_gpu.reset();
    switch (m_kind) {
        case Kind::Target:
            m_gpu = device.createTarget(m_size);
            break;
        case Kind::Image:
            m_gpu = device.createTexture(*m_pixels);
            noteOpaqueCore(m_pixels->opaqueCore());
            break;
        case Kind::File: {
            std::optional<Image> img = std::move(m_pixels);
            m_pixels.reset();
            bool opaqueKnown = false;
            if (!img && m_decode) {
                // Waits here only if the worker has not finished: the picture is wanted now.
                DecodeJob::Result r = m_decode->take();
                m_decode.reset();
                img = std::move(r.image);
                m_opaque = r.opaque;
                noteOpaqueCore(r.opaqueCore);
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
            if (img && img->size() != m_storedSize) {
                logLine("render: %s changed size on disk (%dx%d, was %dx%d)", m_name.c_str(), img->width(),
                        img->height(), m_storedSize.width, m_storedSize.height);
                img.reset();
            }
            if (img) {
                if (!opaqueKnown) {
                    m_opaque = img->isOpaque();
                    noteOpaqueCore(img->opaqueCore());
                }
                m_gpu = device.createTexture(*img);
            }
            break;
        }
    }
    if (!m_gpu) {
        m_failed = m_kind == Kind::File;
        logLine("render: texture %s could not be created on the device", m_name.c_str());
    }
    return m_gpu.get();
}

}  // namespace lumi
