#include "engine/render/RenderContext.hpp"

#include "engine/render/Texture.hpp"

#include <algorithm>
#include <cmath>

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

// Area of a convex polygon (pixels) inside [0, w] x [0, h]: Sutherland-Hodgman against the four edges,
// then the shoelace formula. Most quads lie wholly inside and skip the clipping.
double clippedArea(const GpuVertex* poly, int n, float w, float h) {
    constexpr int kMax = 16;
    Vec2 a[kMax], b[kMax];
    bool inside = true;
    for (int i = 0; i < n; ++i) {
        a[i] = {poly[i].x, poly[i].y};
        inside = inside && a[i].x >= 0 && a[i].x <= w && a[i].y >= 0 && a[i].y <= h;
    }
    int count = n;
    if (!inside) {
        // Edge e keeps points with sign * (coordinate) <= limit.
        struct Edge {
            bool useX;
            float sign, limit;
        };
        const Edge edges[4] = {{true, -1, 0}, {true, 1, w}, {false, -1, 0}, {false, 1, h}};
        Vec2* in = a;
        Vec2* out = b;
        for (const Edge& e : edges) {
            auto dist = [&](Vec2 p) { return e.sign * (e.useX ? p.x : p.y) - e.limit; };
            int m = 0;
            for (int i = 0; i < count && m + 2 <= kMax; ++i) {
                Vec2 p = in[i], q = in[(i + 1) % count];
                float dp = dist(p), dq = dist(q);
                if (dp <= 0) out[m++] = p;
                if ((dp <= 0) != (dq <= 0)) {
                    float t = dp / (dp - dq);
                    out[m++] = {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t};
                }
            }
            count = m;
            std::swap(in, out);
            if (count < 3) return 0;
        }
        if (in != a)
            for (int i = 0; i < count; ++i) a[i] = in[i];
    }
    double twice = 0;
    for (int i = 0; i < count; ++i) {
        const Vec2 p = a[i], q = a[(i + 1) % count];
        twice += double(p.x) * q.y - double(q.x) * p.y;
    }
    return std::abs(twice) / 2;
}

bool isPlainOver(BlendFunc f) {
    return f == BlendFunc::alphaNonPremultiplied() || f == BlendFunc::alphaPremultiplied();
}

}  // namespace

void RenderContext::reset(GpuDevice* device, const Affine& view, PixelSize target) {
    m_device = device;
    m_view = view;
    m_target = target;
    m_observer = nullptr;
    m_clearPending = false;
    m_mask = ColorMask::all();
    m_batchOpen = false;
    m_batchTexture = nullptr;
    m_batchSource = nullptr;
    m_vertices.clear();
    m_indices.clear();
    m_stats = {};
    m_stats.targetPixels = double(target.width) * double(target.height);
    m_recording = false;
    m_recordedClear = false;
    m_recorded.clear();
    m_signature = 14695981039346656037ull;
}

void RenderContext::clearFirst(Color4B color) {
    m_clearPending = true;
    m_clearColor = color;
}

void RenderContext::clearIfPending() {
    if (!m_clearPending) return;
    m_clearPending = false;
    m_stats.cleared = true;
    if (m_recording) {
        // Kept with the batches: a pending clear always comes before the first of them.
        m_recordedClear = true;
        m_signature = mixBytes(m_signature, &m_clearColor, sizeof m_clearColor);
        return;
    }
    if (m_device) m_device->clear(m_clearColor);
}

void RenderContext::countFill(const GpuVertex* polygon, int n, const GpuBlend& blend) {
    const double area = clippedArea(polygon, n, float(m_target.width), float(m_target.height));
    m_stats.filledPixels += area;
    if (!(blend == GpuBlend::opaque())) m_stats.blendedPixels += area;
}

bool RenderContext::prepare(Texture* tex, BlendFunc blend, bool opaqueSource, GpuTexture*& gpuOut,
                            bool& premultiplied) {
    if (!m_device || !tex) return false;
    // Runs of one texture and blend (the common case) skip the texture lookup and blend composition.
    if (m_batchOpen && tex == m_batchSource && blend == m_batchFunc && m_mask == m_batchMask &&
        opaqueSource == m_batchOpaqueSource) {
        gpuOut = m_batchTexture;
        premultiplied = tex->isPremultiplied();
        return true;
    }
    GpuTexture* gpu = tex->gpu(*m_device);
    if (!gpu) return false;
    GpuBlend gb = toGpuBlend(blend, m_mask);
    // "Over" with an opaque picture at full alpha replaces the destination: the same pixels unblended.
    if (opaqueSource && tex->isOpaque() && m_mask == ColorMask::all() && isPlainOver(blend))
        gb = GpuBlend::opaque();
    if (m_batchOpen && (gpu != m_batchTexture || !(gb == m_batchBlend))) flush();
    if (!m_batchOpen) {
        m_batchOpen = true;
        m_batchTexture = gpu;
        m_batchBlend = gb;
    }
    m_batchSource = tex;
    m_batchFunc = blend;
    m_batchMask = m_mask;
    m_batchOpaqueSource = opaqueSource;
    gpuOut = gpu;
    premultiplied = tex->isPremultiplied();
    return true;
}

void RenderContext::drawQuad(Texture* tex, const Affine& world, const Rect& local, const Rect& uv, Color4B color,
                             BlendFunc blend) {
    GpuTexture* gpu = nullptr;
    bool pre = false;
    if (!prepare(tex, blend, color.a == 255, gpu, pre)) return;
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
    const GpuVertex* q = m_vertices.data() + base;
    countFill(q, 4, m_batchBlend);
    if (m_clearPending) {
        // An unblended, axis-aligned quad over the whole target hides whatever the clear would leave.
        const bool axisAligned = q[0].y == q[1].y && q[1].x == q[2].x && q[2].y == q[3].y && q[3].x == q[0].x;
        const float minX = std::min(q[0].x, q[2].x), maxX = std::max(q[0].x, q[2].x);
        const float minY = std::min(q[0].y, q[2].y), maxY = std::max(q[0].y, q[2].y);
        if (m_batchBlend == GpuBlend::opaque() && axisAligned && minX <= 0 && minY <= 0 &&
            maxX >= float(m_target.width) && maxY >= float(m_target.height))
            m_clearPending = false;
        else
            clearIfPending();  // still ahead of this quad: the batch is not sent yet
    }
}

void RenderContext::drawTriangles(Texture* tex, const Affine& world, std::span<const TexVertex> vertices,
                                  std::span<const int> indices, BlendFunc blend) {
    if (vertices.empty()) return;
    GpuTexture* gpu = nullptr;
    bool pre = false;
    // Meshes and particles blend (their vertex colours vary); only whole quads go unblended.
    if (!prepare(tex, blend, false, gpu, pre)) return;
    clearIfPending();
    const Affine m = m_view * world;
    const int base = int(m_vertices.size());
    for (const TexVertex& v : vertices)
        m_vertices.push_back(makeVertex(m, v.pos, v.uv, pre ? premultiply(v.color) : v.color));
    auto triangle = [&](int a, int b, int c) {
        m_indices.insert(m_indices.end(), {base + a, base + b, base + c});
        const GpuVertex t[3] = {m_vertices[size_t(base + a)], m_vertices[size_t(base + b)],
                                m_vertices[size_t(base + c)]};
        countFill(t, 3, m_batchBlend);
        ++m_stats.triangles;
    };
    if (indices.empty()) {
        for (int i = 0; i + 2 < int(vertices.size()); i += 3) triangle(i, i + 1, i + 2);
        return;
    }
    const int n = int(vertices.size());
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;  // a bad triangle is dropped
        triangle(a, b, c);
    }
}

void RenderContext::flush() {
    clearIfPending();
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
            if (m_observer && *m_observer) (*m_observer)(m_batchTexture, m_vertices, m_indices, m_batchBlend);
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
    if (m_device) {
        if (m_recordedClear) m_device->clear(m_clearColor);
        for (const RecordedBatch& b : m_recorded) {
            m_device->draw(b.texture, b.vertices, b.indices, b.blend);
            if (m_observer && *m_observer) (*m_observer)(b.texture, b.vertices, b.indices, b.blend);
        }
    }
    m_recordedClear = false;
    m_recorded.clear();
}

}  // namespace lumi
