#include "engine/render/RenderContext.hpp"

#include "engine/render/Texture.hpp"

namespace lumi {
namespace {

inline GpuVertex makeVertex(const Affine& m, Vec2 p, Vec2 uv, Color4B c) {
    return {m.a * p.x + m.c * p.y + m.tx, m.b * p.x + m.d * p.y + m.ty, c.r, c.g, c.b, c.a, uv.x, uv.y};
}

// FNV-1a over whole bytes: fast enough for a frame's vertices, and only equality matters.
uint64_t mixBytes(uint64_t h, const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

inline Color4B premultiply(Color4B c) {
    auto mul = [&](uint8_t v) { return uint8_t((unsigned(v) * c.a + 127) / 255); };
    return {mul(c.r), mul(c.g), mul(c.b), c.a};
}

}  // namespace

void RenderContext::reset(GpuDevice* device, const Affine& view) {
    m_device = device;
    m_view = view;
    m_mask = ColorMask::all();
    m_batchOpen = false;
    m_batchTexture = nullptr;
    m_batchSource = nullptr;
    m_vertices.clear();
    m_indices.clear();
    m_stats = {};
    m_recording = false;
    m_recorded.clear();
    m_signature = 14695981039346656037ull;
}

bool RenderContext::prepare(Texture* tex, BlendFunc blend, GpuTexture*& gpuOut, bool& premultiplied) {
    if (!m_device || !tex) return false;
    // Runs of one texture and blend (the common case) skip the texture lookup and blend composition.
    if (m_batchOpen && tex == m_batchSource && blend == m_batchFunc && m_mask == m_batchMask) {
        gpuOut = m_batchTexture;
        premultiplied = tex->isPremultiplied();
        return true;
    }
    GpuTexture* gpu = tex->gpu(*m_device);
    if (!gpu) return false;
    GpuBlend gb = toGpuBlend(blend, m_mask);
    if (m_batchOpen && (gpu != m_batchTexture || !(gb == m_batchBlend))) flush();
    if (!m_batchOpen) {
        m_batchOpen = true;
        m_batchTexture = gpu;
        m_batchBlend = gb;
    }
    m_batchSource = tex;
    m_batchFunc = blend;
    m_batchMask = m_mask;
    gpuOut = gpu;
    premultiplied = tex->isPremultiplied();
    return true;
}

void RenderContext::drawQuad(Texture* tex, const Affine& world, const Rect& local, const Rect& uv, Color4B color,
                             BlendFunc blend) {
    GpuTexture* gpu = nullptr;
    bool pre = false;
    if (!prepare(tex, blend, gpu, pre)) return;
    if (pre) color = premultiply(color);
    const Affine m = m_view * world;
    const float x0 = local.minX(), y0 = local.minY(), x1 = local.maxX(), y1 = local.maxY();
    const float u0 = uv.origin.x, v0 = uv.origin.y, u1 = uv.origin.x + uv.size.width,
                v1 = uv.origin.y + uv.size.height;
    const int base = int(m_vertices.size());
    // Bottom-left of the node rectangle shows the texture's bottom row (v1).
    m_vertices.push_back(makeVertex(m, {x0, y0}, {u0, v1}, color));
    m_vertices.push_back(makeVertex(m, {x1, y0}, {u1, v1}, color));
    m_vertices.push_back(makeVertex(m, {x1, y1}, {u1, v0}, color));
    m_vertices.push_back(makeVertex(m, {x0, y1}, {u0, v0}, color));
    const int idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    m_indices.insert(m_indices.end(), idx, idx + 6);
    ++m_stats.quads;
}

void RenderContext::drawTriangles(Texture* tex, const Affine& world, std::span<const TexVertex> vertices,
                                  std::span<const int> indices, BlendFunc blend) {
    if (vertices.empty()) return;
    GpuTexture* gpu = nullptr;
    bool pre = false;
    if (!prepare(tex, blend, gpu, pre)) return;
    const Affine m = m_view * world;
    const int base = int(m_vertices.size());
    for (const TexVertex& v : vertices)
        m_vertices.push_back(makeVertex(m, v.pos, v.uv, pre ? premultiply(v.color) : v.color));
    if (indices.empty()) {
        for (int i = 0; i + 2 < int(vertices.size()); i += 3)
            for (int k = 0; k < 3; ++k) m_indices.push_back(base + i + k);
    } else {
        const int n = int(vertices.size());
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            int a = indices[i], b = indices[i + 1], c = indices[i + 2];
            if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;  // a bad triangle is dropped
            m_indices.insert(m_indices.end(), {base + a, base + b, base + c});
            ++m_stats.triangles;
        }
        return;
    }
    m_stats.triangles += vertices.size() / 3;
}

void RenderContext::flush() {
    if (m_batchOpen && m_device && !m_indices.empty()) {
        if (m_recording) {
            m_signature = mixBytes(m_signature, &m_batchTexture, sizeof m_batchTexture);
            m_signature = mixBytes(m_signature, &m_batchBlend, sizeof m_batchBlend);
            m_signature = mixBytes(m_signature, m_vertices.data(), m_vertices.size() * sizeof(GpuVertex));
            m_signature = mixBytes(m_signature, m_indices.data(), m_indices.size() * sizeof(int));
            m_recorded.push_back({m_batchTexture, m_batchBlend, std::move(m_vertices), std::move(m_indices)});
            m_vertices = {};
            m_indices = {};
        } else {
            m_device->draw(m_batchTexture, m_vertices, m_indices, m_batchBlend);
        }
        ++m_stats.batches;
    }
    m_batchOpen = false;
    m_batchTexture = nullptr;
    m_batchSource = nullptr;
    m_vertices.clear();
    m_indices.clear();
}

void RenderContext::submitRecorded() {
    if (m_device)
        for (const RecordedBatch& b : m_recorded) m_device->draw(b.texture, b.vertices, b.indices, b.blend);
    m_recorded.clear();
}

}  // namespace lumi
