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

// True when a transparent black source leaves the destination as it was, whatever the source factor:
// then the part of a quad outside a trimmed picture's pixels need not be drawn at all.
bool keepsUnderTransparent(const GpuBlend& b) {
    auto keeps = [](BlendFactor f) {
        return f == BlendFactor::One || f == BlendFactor::OneMinusSrcAlpha || f == BlendFactor::OneMinusSrcColor;
    };
    return keeps(b.dstColor) && keeps(b.dstAlpha);
}

// A trimmed picture's texture coordinate (logical picture, 0..1) on its stored pixels.
inline float storedU(const Texture& t, float u) {
    const Rect& s = t.getStoredRect();
    return (u * float(t.getPixelSize().width) - s.origin.x) / s.size.width;
}
inline float storedV(const Texture& t, float v) {
    const Rect& s = t.getStoredRect();
    return (v * float(t.getPixelSize().height) - s.origin.y) / s.size.height;
}

// A coordinate that the cut put on the texture's edge, give or take rounding: the device refuses a whole
// batch with a coordinate outside 0..1.
inline float onTexture(float c) { return std::clamp(c, 0.0f, 1.0f); }

// The part [t0, t1] of 0..1 along which `from + t * (to - from)` stays in [lo, hi]; false when none.
bool clipSpan(float from, float to, float lo, float hi, float& t0, float& t1) {
    if (from == to) return from >= lo && from <= hi;
    float a = (lo - from) / (to - from), b = (hi - from) / (to - from);
    if (a > b) std::swap(a, b);
    t0 = std::max(t0, a);
    t1 = std::min(t1, b);
    return t0 < t1;
}

// The centre of a stored pixel that is transparent black: the outermost row or column on a side that
// was cut lies three pixels beyond anything visible, further than edge colours are spread.
Vec2 transparentTexel(const Texture& t) {
    const Rect& s = t.getStoredRect();
    const float w = s.size.width, h = s.size.height;
    // A cut left or top side makes the first pixel one of them; otherwise the right or bottom was cut.
    if (s.minX() > 0 || s.minY() > 0) return {0.5f / w, 0.5f / h};
    return {1 - 0.5f / w, 1 - 0.5f / h};
}

// The part of a convex polygon inside the upright box [x0, x1] x [y0, y1]: Sutherland-Hodgman against its
// four sides; corners inside are kept as they are. At most eight corners for a quad.
int clipToBox(const Vec2* polygon, int n, float x0, float y0, float x1, float y1, Vec2 (&out)[8]) {
    Vec2 a[8], b[8];
    std::copy(polygon, polygon + n, a);
    Vec2* in = a;
    Vec2* res = b;
    int count = n;
    for (int side = 0; side < 4 && count >= 3; ++side) {
        auto dist = [&](Vec2 p) {  // <= 0 inside
            switch (side) {
                case 0:
                    return x0 - p.x;
                case 1:
                    return p.x - x1;
                case 2:
                    return y0 - p.y;
                default:
                    return p.y - y1;
            }
        };
        int m = 0;
        for (int i = 0; i < count && m + 2 <= 8; ++i) {
            const Vec2 p = in[i], q = in[(i + 1) % count];
            const float dp = dist(p), dq = dist(q);
            if (dp <= 0) res[m++] = p;
            if ((dp <= 0) != (dq <= 0)) {
                const float t = dp / (dp - dq);
                res[m++] = {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t};
            }
        }
        count = m;
        std::swap(in, res);
    }
    if (count < 3) return 0;
    std::copy(in, in + count, out);
    return count;
}

double polygonArea(const Vec2* p, int n) {
    double twice = 0;
    for (int i = 0; i < n; ++i) twice += double(p[i].x) * p[(i + 1) % n].y - double(p[(i + 1) % n].x) * p[i].y;
    return std::abs(twice) / 2;
}

// Area of a triangle or quad (pixels) inside [0, w] x [0, h]. Most lie wholly inside and skip the clipping.
double clippedArea(const GpuVertex* poly, int n, float w, float h) {
    Vec2 corners[8];
    bool inside = true;
    for (int i = 0; i < n; ++i) {
        corners[i] = {poly[i].x, poly[i].y};
        inside = inside && corners[i].x >= 0 && corners[i].x <= w && corners[i].y >= 0 && corners[i].y <= h;
    }
    if (inside) return polygonArea(corners, n);
    Vec2 part[8];
    return polygonArea(part, clipToBox(corners, n, 0, 0, w, h, part));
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
    m_recording = false;
    m_recordedClear = false;
    m_recorded.clear();
    m_drawOrder = 0;
    m_occluders.clear();
    m_candidates.clear();
    m_signature = 14695981039346656037ull;
    m_stats.targetPixels = double(target.width) * double(target.height);
    resetDrawnBounds();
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
        // Kept with the batches: a frame that is skipped must not touch the back buffer either.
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
    // A render target with nothing in it (a painting not begun) changes nothing under it.
    if (tex->isKnownBlank() && keepsUnderTransparent(m_batchBlend)) return;
    if (pre) color = premultiply(color);
    const Affine m = m_view * world;
    const QuadEdges edges{local.minX(), local.minY(), local.maxX(), local.maxY()};
    const QuadEdges coords{uv.origin.x, uv.origin.y, uv.origin.x + uv.size.width, uv.origin.y + uv.size.height};
    const uint32_t firstOrder = m_drawOrder + 1;
    // Blank tiles change nothing under them: only the others are drawn, on an upright picture (turned,
    // the corners where parts of different widths meet fall beside each other's edges by rounding).
    const bool upright = (m.b == 0 && m.c == 0) || (m.a == 0 && m.d == 0);
    if (m_leaveOutHidden && upright && !tex->getVisibleParts().empty() && keepsUnderTransparent(m_batchBlend))
        for (const Rect& part : tex->getVisibleParts())
            drawClippedQuad(*tex, part, tex->isTrimmed(), m, edges, coords, color);
    else if (tex->isTrimmed())
        drawClippedQuad(*tex, tex->getStoredRect(), true, m, edges, coords, color);
    else if (tex->hasPartialDrawnBounds() && keepsUnderTransparent(m_batchBlend))
        for (const Rect& part : tex->getDrawnParts()) drawClippedQuad(*tex, part, false, m, edges, coords, color);
    else
        emitQuad(m, edges, coords, color);
    // Whatever the destination, "over" at full alpha leaves the picture's own colour where it is opaque:
    // a frame leaves out what is under it, a render target knows it is opaque there.
    if (color.a != 255 || !isPlainOver(blend) || !(m_mask == ColorMask::all())) return;
    auto hides = [&](const Rect& core) {
        if (const std::optional<PixelBox> box = hiddenBox(*tex, core, m, edges, coords))
            noteHidden(*box, firstOrder);
    };
    if (tex->isRenderTarget())
        for (const Rect& part : tex->getOpaqueParts()) hides(part);
    else if (!tex->getOpaqueCores().empty())
        for (const Rect& core : tex->getOpaqueCores()) hides(core);
    else
        hides(tex->getOpaqueCore());
}

std::optional<RenderContext::PixelBox> RenderContext::hiddenBox(const Texture& tex, const Rect& core,
                                                                const Affine& m, QuadEdges local,
                                                                QuadEdges uv) const {
    if (core.size.width <= 0 || core.size.height <= 0) return std::nullopt;
    if (uv.x0 == uv.x1 || uv.y0 == uv.y1) return std::nullopt;
    // A texel in from the core's edges, so that filtering never reaches a texel outside it.
    const float w = float(tex.getPixelSize().width), h = float(tex.getPixelSize().height);
    float cu0 = (core.minX() + 1) / w, cu1 = (core.maxX() - 1) / w;
    float cv0 = (core.minY() + 1) / h, cv1 = (core.maxY() - 1) / h;
    cu0 = std::max(cu0, std::min(uv.x0, uv.x1)), cu1 = std::min(cu1, std::max(uv.x0, uv.x1));
    cv0 = std::max(cv0, std::min(uv.y0, uv.y1)), cv1 = std::min(cv1, std::max(uv.y0, uv.y1));
    if (cu0 >= cu1 || cv0 >= cv1) return std::nullopt;
    // u runs from uv.x0 at local.x0 to uv.x1 at local.x1; v from uv.y0 at the top (local.y1) down.
    auto xAt = [&](float u) { return local.x0 + (u - uv.x0) / (uv.x1 - uv.x0) * (local.x1 - local.x0); };
    auto yAt = [&](float v) { return local.y1 + (v - uv.y0) / (uv.y1 - uv.y0) * (local.y0 - local.y1); };
    // On the target the core is a parallelogram: centre c, half edges e and f.
    const float x0 = xAt(cu0), x1 = xAt(cu1), y0 = yAt(cv0), y1 = yAt(cv1);
    const Vec2 c{m.a * (x0 + x1) / 2 + m.c * (y0 + y1) / 2 + m.tx,
                 m.b * (x0 + x1) / 2 + m.d * (y0 + y1) / 2 + m.ty};
    const Vec2 e{m.a * (x1 - x0) / 2, m.b * (x1 - x0) / 2}, f{m.c * (y1 - y0) / 2, m.d * (y1 - y0) / 2};
    return inscribedBox(c, e, f);
}

std::optional<RenderContext::PixelBox> RenderContext::inscribedBox(Vec2 c, Vec2 e, Vec2 f) const {
    // An upright box round c with half sizes (k X, k Y), (X, Y) the parallelogram's own half extents, lies
    // inside it when each corner's coordinates along e and f stay within -1..1.
    const float det = e.x * f.y - f.x * e.y;
    if (std::abs(det) < 1e-6f) return std::nullopt;
    const float X = std::abs(e.x) + std::abs(f.x), Y = std::abs(e.y) + std::abs(f.y);
    // Rows of the inverse of [e f]: (f.y, -f.x) / det and (-e.y, e.x) / det.
    const float alongE = (std::abs(f.y) * X + std::abs(f.x) * Y) / std::abs(det);
    const float alongF = (std::abs(e.y) * X + std::abs(e.x) * Y) / std::abs(det);
    const float k = 1 / std::max(alongE, alongF);  // 1 for an upright core
    // Whole pixels only: a pixel is drawn when its centre is inside, and every centre inside is hidden.
    PixelBox box{std::ceil(c.x - k * X), std::ceil(c.y - k * Y), std::floor(c.x + k * X), std::floor(c.y + k * Y)};
    box.x0 = std::max(box.x0, 0.0f), box.y0 = std::max(box.y0, 0.0f);
    box.x1 = std::min(box.x1, float(m_target.width)), box.y1 = std::min(box.y1, float(m_target.height));
    constexpr float kSmallest = 8;  // pixels a side; smaller ones hide too little to pay for the cuts
    if (box.x1 - box.x0 < kSmallest || box.y1 - box.y0 < kSmallest) return std::nullopt;
    return box;
}

void RenderContext::noteHidden(const PixelBox& box, uint32_t order) {
    if (m_recording)
        m_occluders.push_back({order, box});
    else
        m_opacityChanges.push_back({Rect(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0), true});
}

std::optional<RenderContext::PixelBox> RenderContext::quadCover(const Texture& tex, const Rect& core,
                                                                Corner corner, Corner alongOne,
                                                                Corner alongOther) const {
    if (core.size.width <= 0 || core.size.height <= 0) return std::nullopt;
    // uv = corner.uv + s (alongOne.uv - corner.uv) + t (alongOther.uv - corner.uv), and the position
    // with the same s and t.
    const Vec2 du = alongOne.uv - corner.uv, dv = alongOther.uv - corner.uv;
    const float det = du.x * dv.y - du.y * dv.x;
    if (std::abs(det) < 1e-12f) return std::nullopt;
    // A texel in from the core's edges (filtering), and inside the quad's own coordinates.
    const Vec2 far = alongOne.uv + dv;
    const float w = float(tex.getPixelSize().width), h = float(tex.getPixelSize().height);
    const float u0 =
        std::max((core.minX() + 1) / w, std::min({corner.uv.x, alongOne.uv.x, alongOther.uv.x, far.x}));
    const float u1 =
        std::min((core.maxX() - 1) / w, std::max({corner.uv.x, alongOne.uv.x, alongOther.uv.x, far.x}));
    const float v0 =
        std::max((core.minY() + 1) / h, std::min({corner.uv.y, alongOne.uv.y, alongOther.uv.y, far.y}));
    const float v1 =
        std::min((core.maxY() - 1) / h, std::max({corner.uv.y, alongOne.uv.y, alongOther.uv.y, far.y}));
    if (u0 >= u1 || v0 >= v1) return std::nullopt;
    const Vec2 dp = alongOne.pos - corner.pos, dq = alongOther.pos - corner.pos;
    auto at = [&](float u, float v) {
        const float pu = u - corner.uv.x, pv = v - corner.uv.y;
        const float s = (pu * dv.y - pv * dv.x) / det, t = (du.x * pv - du.y * pu) / det;
        return corner.pos + dp * s + dq * t;
    };
    const Vec2 p00 = at(u0, v0), p10 = at(u1, v0), p01 = at(u0, v1);
    const Vec2 e = (p10 - p00) * 0.5f, f = (p01 - p00) * 0.5f;
    return inscribedBox(p00 + e + f, e, f);
}

void RenderContext::addCandidate(int firstVertex, uint32_t firstIndex) {
    const GpuVertex* q = m_vertices.data() + firstVertex;
    const PixelBox box{std::min({q[0].x, q[1].x, q[2].x, q[3].x}), std::min({q[0].y, q[1].y, q[2].y, q[3].y}),
                       std::max({q[0].x, q[1].x, q[2].x, q[3].x}), std::max({q[0].y, q[1].y, q[2].y, q[3].y})};
    if (!(box.x0 < box.x1 && box.y0 < box.y1)) return;
    const bool upright = (q[0].y == q[1].y && q[1].x == q[2].x && q[2].y == q[3].y && q[3].x == q[0].x) ||
                         (q[0].x == q[1].x && q[1].y == q[2].y && q[2].x == q[3].x && q[3].y == q[0].y);
    m_candidates.push_back({m_drawOrder, uint32_t(m_recorded.size()), firstIndex, firstVertex, upright, box});
}

void RenderContext::drawClippedQuad(const Texture& tex, const Rect& clip, bool stored, const Affine& m,
                                    QuadEdges local, QuadEdges uv, Color4B color) {
    // Only the stored pixels are drawn: outside them the picture is transparent and, with a blend that
    // keeps the destination under transparent black, drawing there changes nothing. With another blend
    // the rest of the quad is drawn too, sampling one of the stored border's transparent pixels (the
    // device takes no texture coordinates outside the texture).
    const Rect& s = clip;
    const float w = float(tex.getPixelSize().width), h = float(tex.getPixelSize().height);
    // x runs with u from u0 to u1; y runs from the bottom row (v1) up to the top row (v0).
    float tx0 = 0, tx1 = 1, ty0 = 0, ty1 = 1;
    const bool any = clipSpan(uv.x0, uv.x1, s.minX() / w, s.maxX() / w, tx0, tx1) &&
                     clipSpan(uv.y1, uv.y0, s.minY() / h, s.maxY() / h, ty0, ty1);
    auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
    auto piece = [&](float a0, float a1, float b0, float b1) {  // parameter ranges along x and y
        return QuadEdges{lerp(local.x0, local.x1, a0), lerp(local.y0, local.y1, b0), lerp(local.x0, local.x1, a1),
                         lerp(local.y0, local.y1, b1)};
    };
    if (any) {
        QuadEdges inside{lerp(uv.x0, uv.x1, tx0), lerp(uv.y1, uv.y0, ty1), lerp(uv.x0, uv.x1, tx1),
                         lerp(uv.y1, uv.y0, ty0)};
        if (stored)
            inside = {onTexture(storedU(tex, inside.x0)), onTexture(storedV(tex, inside.y0)),
                      onTexture(storedU(tex, inside.x1)), onTexture(storedV(tex, inside.y1))};
        emitQuad(m, piece(tx0, tx1, ty0, ty1), inside, color);
    }
    if (keepsUnderTransparent(m_batchBlend) || !stored) return;
    const Vec2 clear = transparentTexel(tex);
    const QuadEdges pinned{clear.x, clear.y, clear.x, clear.y};
    if (!any) {
        emitQuad(m, local, pinned, color);
        return;
    }
    if (tx0 > 0) emitQuad(m, piece(0, tx0, 0, 1), pinned, color);
    if (tx1 < 1) emitQuad(m, piece(tx1, 1, 0, 1), pinned, color);
    if (ty0 > 0) emitQuad(m, piece(tx0, tx1, 0, ty0), pinned, color);
    if (ty1 < 1) emitQuad(m, piece(tx0, tx1, ty1, 1), pinned, color);
}

void RenderContext::emitQuad(const Affine& m, QuadEdges local, QuadEdges uv, Color4B color) {
    const float x0 = local.x0, y0 = local.y0, x1 = local.x1, y1 = local.y1;
    const float u0 = uv.x0, v0 = uv.y0, u1 = uv.x1, v1 = uv.y1;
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
    noteDrawn(q, 4);
    ++m_drawOrder;
    const bool axisAligned = (q[0].y == q[1].y && q[1].x == q[2].x && q[2].y == q[3].y && q[3].x == q[0].x) ||
                             (q[0].x == q[1].x && q[1].y == q[2].y && q[2].x == q[3].x && q[3].y == q[0].y);
    const float minX = std::min(q[0].x, q[2].x), maxX = std::max(q[0].x, q[2].x);
    const float minY = std::min(q[0].y, q[2].y), maxY = std::max(q[0].y, q[2].y);
    if (m_recording) addCandidate(base, uint32_t(m_indices.size() - 6));
    if (m_clearPending) {
        // An unblended, axis-aligned quad over the whole target hides whatever the clear would leave.
        if (m_batchBlend == GpuBlend::opaque() && axisAligned && minX <= 0 && minY <= 0 &&
            maxX >= float(m_target.width) && maxY >= float(m_target.height))
            m_clearPending = false;
        else
            clearIfPending();  // still ahead of this quad: the batch is not sent yet
    }
}

void RenderContext::drawTriangles(Texture* tex, const Affine& world, std::span<const TexVertex> vertices,
                                  std::span<const int> indices, BlendFunc blend, std::span<const FlatQuad> quads) {
    if (vertices.empty()) return;
    GpuTexture* gpu = nullptr;
    bool pre = false;
    // Meshes and particles blend (their vertex colours vary); only whole quads go unblended.
    if (!prepare(tex, blend, false, gpu, pre)) return;
    clearIfPending();
    const Affine m = m_view * world;
    const int base = int(m_vertices.size());
    const int n = int(vertices.size());
    // A flat quad drawn at full opacity with the usual blend hides what is under its core.
    const bool covers = isPlainOver(blend) && m_mask == ColorMask::all();
    auto cover = [&](const FlatQuad& q) -> std::optional<PixelBox> {
        if (!covers || vertices[size_t(q.firstVertex)].color.a != 255) return std::nullopt;
        auto corner = [&](int i) {
            const TexVertex& v = vertices[size_t(q.firstVertex + i)];
            return Corner{m.apply(v.pos), v.uv};
        };
        return quadCover(*tex, q.core, corner(0), corner(1), corner(3));
    };
    auto inside = [n](const FlatQuad& q) { return q.firstVertex >= 0 && q.firstVertex + 4 <= n; };
    if (tex->isTrimmed()) {
        drawTrimmedTriangles(*tex, m, vertices, indices, pre);
        // Its triangles are cut round the stored pixels: the quads hide, but are not cut themselves.
        for (const FlatQuad& q : quads)
            if (inside(q))
                if (const std::optional<PixelBox> box = cover(q)) noteHidden(*box, m_drawOrder + 1);
        return;
    }
    for (const TexVertex& v : vertices)
        m_vertices.push_back(makeVertex(m, v.pos, v.uv, pre ? premultiply(v.color) : v.color));
    noteDrawn(m_vertices.data() + base, vertices.size());
    const size_t firstIndex = m_indices.size();
    auto triangle = [&](int a, int b, int c) {
        m_indices.insert(m_indices.end(), {base + a, base + b, base + c});
        const GpuVertex t[3] = {m_vertices[size_t(base + a)], m_vertices[size_t(base + b)],
                                m_vertices[size_t(base + c)]};
        countFill(t, 3, m_batchBlend);
        ++m_stats.triangles;
    };
    if (indices.empty()) {
        for (int i = 0; i + 2 < n; i += 3) triangle(i, i + 1, i + 2);
    } else {
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            int a = indices[i], b = indices[i + 1], c = indices[i + 2];
            if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;  // a bad triangle is dropped
            triangle(a, b, c);
        }
    }
    // Each quad in drawing order: a candidate for cutting where later pictures hide it, then a cover of
    // what came before it (not of itself).
    size_t at = firstIndex;
    for (const FlatQuad& q : quads) {
        if (!inside(q)) continue;
        const int f = base + q.firstVertex;
        const int want[6] = {f, f + 1, f + 2, f + 2, f + 3, f};
        size_t found = at;
        while (found + 6 <= m_indices.size() && !std::equal(want, want + 6, m_indices.begin() + long(found)))
            found += 3;
        if (found + 6 <= m_indices.size()) {
            ++m_drawOrder;
            if (m_recording) addCandidate(f, uint32_t(found));
            at = found + 6;
            if (const std::optional<PixelBox> box = cover(q)) noteHidden(*box, m_drawOrder);
        } else if (const std::optional<PixelBox> box = cover(q)) {
            noteHidden(*box, m_drawOrder + 1);
        }
    }
}

void RenderContext::drawTrimmedTriangles(const Texture& tex, const Affine& m, std::span<const TexVertex> vertices,
                                         std::span<const int> indices, bool premultiplied) {
    // Coordinates move onto the stored pixels. A triangle that reaches outside them is cut there (the
    // device takes no coordinates outside the texture): what lies outside is transparent, left out with
    // a blend that keeps the destination under it, else drawn sampling a transparent border pixel.
    const bool keeps = keepsUnderTransparent(m_batchBlend);
    const Vec2 clear = transparentTexel(tex);
    std::vector<TexVertex>& moved = m_movedScratch;  // kept: particles come here every frame
    moved.assign(vertices.begin(), vertices.end());
    for (TexVertex& v : moved) v.uv = {storedU(tex, v.uv.x), storedV(tex, v.uv.y)};
    const int n = int(moved.size());
    // A triangle cut by four lines has at most seven corners, and so has either side of a cut (rounding
    // cannot add more than a degenerate sliver's worth: those corners are dropped).
    struct Polygon {
        TexVertex corners[8];
        int size = 0;
        void add(const TexVertex& v) {
            if (size < 8) corners[size++] = v;
        }
    };
    auto emit = [&](const Polygon& poly, bool pinned) {
        if (poly.size < 3) return;
        const int base = int(m_vertices.size());
        for (int i = 0; i < poly.size; ++i) {
            const TexVertex& v = poly.corners[i];
            m_vertices.push_back(makeVertex(m, v.pos, pinned ? clear : Vec2{onTexture(v.uv.x), onTexture(v.uv.y)},
                                            premultiplied ? premultiply(v.color) : v.color));
        }
        noteDrawn(m_vertices.data() + base, size_t(poly.size));
        for (int i = 1; i + 1 < poly.size; ++i) {
            m_indices.insert(m_indices.end(), {base, base + i, base + i + 1});
            const GpuVertex t[3] = {m_vertices[size_t(base)], m_vertices[size_t(base + i)],
                                    m_vertices[size_t(base + i + 1)]};
            countFill(t, 3, m_batchBlend);
            ++m_stats.triangles;
        }
    };
    auto triangle = [&](int a, int b, int c) {
        Polygon rest;
        rest.add(moved[size_t(a)]);
        rest.add(moved[size_t(b)]);
        rest.add(moved[size_t(c)]);
        // Against u >= 0, u <= 1, v >= 0, v <= 1 in turn: the part beyond each edge is outside.
        for (int edge = 0; edge < 4 && rest.size >= 3; ++edge) {
            auto dist = [&](const TexVertex& v) {
                const float value = edge < 2 ? v.uv.x : v.uv.y;
                return edge % 2 == 0 ? -value : value - 1;  // <= 0 inside
            };
            Polygon in, out;
            for (int i = 0; i < rest.size; ++i) {
                const TexVertex& p = rest.corners[i];
                const TexVertex& q = rest.corners[(i + 1) % rest.size];
                const float dp = dist(p), dq = dist(q);
                (dp <= 0 ? in : out).add(p);
                if ((dp <= 0) != (dq <= 0)) {
                    const float t = dp / (dp - dq);
                    auto mix = [t](uint8_t x, uint8_t y) { return uint8_t(std::lround(x + (float(y) - x) * t)); };
                    TexVertex cut{p.pos + (q.pos - p.pos) * t,
                                  p.uv + (q.uv - p.uv) * t,
                                  {mix(p.color.r, q.color.r), mix(p.color.g, q.color.g), mix(p.color.b, q.color.b),
                                   mix(p.color.a, q.color.a)}};
                    in.add(cut);
                    out.add(cut);
                }
            }
            if (!keeps) emit(out, true);
            rest = in;
        }
        emit(rest, false);
    };
    if (indices.empty()) {
        for (int i = 0; i + 2 < n; i += 3) triangle(i, i + 1, i + 2);
        return;
    }
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;  // a bad triangle is dropped
        triangle(a, b, c);
    }
}

void RenderContext::noteDrawn(const GpuVertex* vertices, size_t n) {
    if (n == 0 || m_recording) return;  // only render targets keep where they were drawn
    float x0 = vertices[0].x, y0 = vertices[0].y, x1 = x0, y1 = y0;
    for (size_t i = 1; i < n; ++i) {
        x0 = std::min(x0, vertices[i].x), x1 = std::max(x1, vertices[i].x);
        y0 = std::min(y0, vertices[i].y), y1 = std::max(y1, vertices[i].y);
    }
    const Rect box(x0, y0, x1 - x0, y1 - y0);
    // Alpha a_s * S + D over an opaque pixel stays 1 only with D = one, or S = one and D = 1 - a_s.
    const GpuBlend& b = m_batchBlend;
    const bool keepsOpaque = b.dstAlpha == BlendFactor::One ||
                             (b.dstAlpha == BlendFactor::OneMinusSrcAlpha && b.srcAlpha == BlendFactor::One);
    if (!keepsOpaque) m_opacityChanges.push_back({box, false});
    // Zero times the source, whatever the destination factor, never makes a pixel less transparent.
    if (b.srcColor == BlendFactor::Zero && b.srcAlpha == BlendFactor::Zero) return;
    m_drawnBoxes.push_back(box);
}

void RenderContext::resetDrawnBounds() {
    m_drawnBoxes.clear();
    m_opacityChanges.clear();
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

void RenderContext::cullHidden() {
    if (!m_leaveOutHidden || m_occluders.empty() || m_candidates.empty()) return;
    constexpr size_t kMostPieces = 32;      // pieces a quad may be cut into
    constexpr double kFewestPixels = 1024;  // a cut that hides less is not worth its vertices
    const PixelBox target{0, 0, float(m_target.width), float(m_target.height)};
    auto area = [](const PixelBox& b) { return double(b.x1 - b.x0) * double(b.y1 - b.y0); };
    auto overlaps = [](const PixelBox& a, const PixelBox& b) {
        return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
    };
    std::vector<std::vector<CutQuad>> cuts(m_recorded.size());
    std::vector<PixelBox> pieces, kept, next, covers;
    for (const CullCandidate& c : m_candidates) {
        if (c.batch >= m_recorded.size()) continue;
        const PixelBox box{std::max(c.box.x0, target.x0), std::max(c.box.y0, target.y0),
                           std::min(c.box.x1, target.x1), std::min(c.box.y1, target.y1)};
        if (box.x0 >= box.x1 || box.y0 >= box.y1) continue;
        // Occluders are in drawing order: only the ones drawn after this quad hide any of it.
        auto later = std::upper_bound(m_occluders.begin(), m_occluders.end(), c.order,
                                      [](uint32_t order, const Occluder& o) { return order < o.order; });
        // The largest first: when the pieces would grow past the limit, the smaller covers are passed over.
        covers.clear();
        for (auto o = later; o != m_occluders.end(); ++o)
            if (overlaps(o->box, box))
                covers.push_back({std::max(o->box.x0, box.x0), std::max(o->box.y0, box.y0),
                                  std::min(o->box.x1, box.x1), std::min(o->box.y1, box.y1)});
        if (covers.empty()) continue;
        std::stable_sort(covers.begin(), covers.end(),
                         [&](const PixelBox& a, const PixelBox& b) { return area(a) > area(b); });
        kept.assign(1, box);
        for (const PixelBox& h : covers) {
            if (kept.empty()) break;
            next.clear();
            for (const PixelBox& p : kept) {
                if (!overlaps(p, h)) {
                    next.push_back(p);
                    continue;
                }
                // Above and below the hidden part full width, beside it only its height.
                if (p.y0 < h.y0) next.push_back({p.x0, p.y0, p.x1, h.y0});
                if (h.y1 < p.y1) next.push_back({p.x0, h.y1, p.x1, p.y1});
                const float y0 = std::max(p.y0, h.y0), y1 = std::min(p.y1, h.y1);
                if (p.x0 < h.x0) next.push_back({p.x0, y0, h.x0, y1});
                if (h.x1 < p.x1) next.push_back({h.x1, y0, p.x1, y1});
            }
            if (next.size() <= kMostPieces) kept.swap(next);
        }
        double left = 0, whole = area(box);
        if (c.upright) {
            for (const PixelBox& p : kept) left += area(p);
        } else {
            // A turned quad covers only part of the box round it: what it draws of each piece.
            const GpuVertex* v = m_recorded[c.batch].vertices.data() + c.firstVertex;
            const Vec2 quad[4] = {{v[0].x, v[0].y}, {v[1].x, v[1].y}, {v[2].x, v[2].y}, {v[3].x, v[3].y}};
            Vec2 part[8];
            auto drawn = [&](const PixelBox& p) {
                return polygonArea(part, clipToBox(quad, 4, p.x0, p.y0, p.x1, p.y1, part));
            };
            whole = drawn(box);
            for (const PixelBox& p : kept) left += drawn(p);
        }
        const double removed = whole - left;
        if (removed < kFewestPixels) continue;
        m_stats.filledPixels -= removed;
        if (!(m_recorded[c.batch].blend == GpuBlend::opaque())) m_stats.blendedPixels -= removed;
        cuts[c.batch].push_back(
            {c.firstIndex, c.firstVertex, c.upright, pieces.size(), pieces.size() + kept.size()});
        pieces.insert(pieces.end(), kept.begin(), kept.end());
    }
    for (size_t b = 0; b < cuts.size(); ++b)
        if (!cuts[b].empty()) cutBatch(b, cuts[b], pieces);
}

void RenderContext::cutBatch(size_t batch, std::span<const CutQuad> cuts, std::span<const PixelBox> pieces) {
    RecordedBatch& rb = m_recorded[batch];
    std::vector<int> indices;
    indices.reserve(rb.indices.size());
    size_t at = 0;
    for (const CutQuad& cut : cuts) {  // in the order the quads were drawn
        indices.insert(indices.end(), rb.indices.begin() + long(at), rb.indices.begin() + long(cut.firstIndex));
        at = cut.firstIndex + 6;
        // The quad's corners in order round it: a, then b and d along its two edges.
        const GpuVertex a = rb.vertices[size_t(cut.firstVertex)];
        const GpuVertex b = rb.vertices[size_t(cut.firstVertex + 1)];
        const GpuVertex c = rb.vertices[size_t(cut.firstVertex + 2)];
        const GpuVertex d = rb.vertices[size_t(cut.firstVertex + 3)];
        const float ex = b.x - a.x, ey = b.y - a.y, fx = d.x - a.x, fy = d.y - a.y;
        const float det = ex * fy - ey * fx;
        // Texture coordinates are affine over the quad: solve p = a + s (b - a) + t (d - a).
        auto vertexAt = [&](float x, float y) {
            const float px = x - a.x, py = y - a.y;
            const float s = (px * fy - py * fx) / det, t = (ex * py - ey * px) / det;
            GpuVertex v = a;
            v.x = x, v.y = y;
            v.u = onTexture(a.u + s * (b.u - a.u) + t * (d.u - a.u));
            v.v = onTexture(a.v + s * (b.v - a.v) + t * (d.v - a.v));
            return v;
        };
        const Vec2 quad[4] = {{a.x, a.y}, {b.x, b.y}, {c.x, c.y}, {d.x, d.y}};
        for (size_t i = cut.piecesBegin; i < cut.piecesEnd; ++i) {
            const PixelBox& p = pieces[i];
            const int base = int(rb.vertices.size());
            if (cut.upright) {
                rb.vertices.push_back(vertexAt(p.x0, p.y0));
                rb.vertices.push_back(vertexAt(p.x1, p.y0));
                rb.vertices.push_back(vertexAt(p.x1, p.y1));
                rb.vertices.push_back(vertexAt(p.x0, p.y1));
                indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
                continue;
            }
            // A turned quad: what of it lies in the piece, a convex polygon drawn as a fan.
            Vec2 part[8];
            const int corners = clipToBox(quad, 4, p.x0, p.y0, p.x1, p.y1, part);
            for (int k = 0; k < corners; ++k) rb.vertices.push_back(vertexAt(part[k].x, part[k].y));
            for (int k = 1; k + 1 < corners; ++k) indices.insert(indices.end(), {base, base + k, base + k + 1});
        }
    }
    indices.insert(indices.end(), rb.indices.begin() + long(at), rb.indices.end());
    rb.indices = std::move(indices);
}

void RenderContext::submitRecorded() {
    cullHidden();
    m_occluders.clear();
    m_candidates.clear();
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
