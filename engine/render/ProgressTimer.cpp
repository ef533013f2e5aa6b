/*
 * Shows the part of a sprite that a percentage selects, either as one textured quad (bar) or as a
 * triangle fan round the midpoint (radial). Most setters just store values, clamped where they are
 * numbers, and draw() works the geometry out from them each time, so they may be called in any
 * order. Both paths compute in unit coordinates of the sprite with y up, then scale to its content
 * size for positions and to its texture region for uv, flipping y. The node's own size is taken in
 * setSprite, while drawing reads the sprite's current one.
 */
#include "engine/render/ProgressTimer.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/RenderContext.hpp"

namespace lumi {
namespace {

Vec2 clamp01(Vec2 v) { return {std::clamp(v.x, 0.0f, 1.0f), std::clamp(v.y, 0.0f, 1.0f)}; }

}  // namespace

ProgressTimer::ProgressTimer() { setAnchorPoint({0.5f, 0.5f}); }

Ref<ProgressTimer> ProgressTimer::create(Ref<Sprite> sprite) {
    Ref<ProgressTimer> p = makeRef<ProgressTimer>();
    p->setSprite(std::move(sprite));
    return p;
}

void ProgressTimer::setSprite(Ref<Sprite> sprite) {
    m_sprite = std::move(sprite);
    // Reads m_sprite because the parameter has been moved from; without a sprite the node takes a
    // default Size.
    setContentSize(m_sprite ? m_sprite->getContentSize() : Size());
}

void ProgressTimer::setMidpoint(Vec2 midpoint) { m_midpoint = clamp01(midpoint); }
void ProgressTimer::setBarChangeRate(Vec2 rate) { m_rate = clamp01(rate); }

void ProgressTimer::setPercentage(float percent) { m_percentage = std::clamp(percent, 0.0f, 100.0f); }

// An axis that changes spans `alpha` of the sprite centred on the midpoint, pushed back inside [0, 1]
// where it would stick out; an axis that does not change is always whole.
Rect ProgressTimer::barUnitRect() const {
    float alpha = m_percentage / 100.0f;
    auto axis = [&](float mid, float rate, float& lo, float& hi) {
        // A rate between 0 and 1 mixes both behaviours: rate 0.5 at 50% spans 0.5 + 0.25 = 0.75 of
        // the axis.
        float half = ((1 - rate) + alpha * rate) / 2;
        lo = mid - half;
        hi = mid + half;
        // The far end must shift before the near one is reset, or the overhang is lost. Midpoint
        // 0, rate 1 at 25% gives -0.125..0.125, which becomes 0..0.25.
        if (lo < 0) hi -= lo, lo = 0;
        if (hi > 1) lo -= hi - 1, hi = 1;
        lo = std::max(lo, 0.0f);
    };
    float x0, x1, y0, y1;
    axis(m_midpoint.x, m_rate.x, x0, x1);
    axis(m_midpoint.y, m_rate.y, y0, y1);
    return {x0, y0, x1 - x0, y1 - y0};
}

void ProgressTimer::draw(RenderContext& ctx, const Affine& world, uint8_t displayedOpacity) {
    if (!m_sprite || !m_sprite->getTexture() || !ctx.device() || m_percentage <= 0) return;
    // Opacities multiply as fractions of 255: 128 and 128 give 64.
    Color4B c = m_sprite->quadColor(uint8_t(unsigned(displayedOpacity) * m_sprite->getOpacity() / 255));
    if (m_type == Type::Bar)
        drawBar(ctx, world, c);
    else
        drawRadial(ctx, world, c);
}

void ProgressTimer::drawBar(RenderContext& ctx, const Affine& world, Color4B color) {
    Rect u = barUnitRect();
    if (u.size.width <= 0 || u.size.height <= 0) return;
    Size s = m_sprite->getContentSize();
    Rect full = m_sprite->textureUv();
    // Unit y grows upwards; texture v grows downwards from the top row.
    Rect uv(full.origin.x + u.minX() * full.size.width, full.origin.y + (1 - u.maxY()) * full.size.height,
            u.size.width * full.size.width, u.size.height * full.size.height);
    ctx.drawQuad(m_sprite->getTexture(), world,
                 Rect(u.minX() * s.width, u.minY() * s.height, u.size.width * s.width, u.size.height * s.height),
                 uv, color, m_sprite->getBlendFunc());
}

void ProgressTimer::drawRadial(RenderContext& ctx, const Affine& world, Color4B color) {
    // Boundary points of the unit square walked clockwise from the top edge above the midpoint, up to
    // the sweep angle; a fan around the midpoint covers the shown part.
    const float sweep = 2 * kPi * m_percentage / 100.0f;
    const Vec2 c = m_midpoint;
    auto edgePoint = [&](float angle) {  // angle clockwise from straight up
        float dx = std::sin(angle), dy = std::cos(angle);
        if (m_reverse) dx = -dx;
        // The nearest side the ray heads for ends it. Sine and cosine are never both near zero, so
        // t is always replaced; the thresholds avoid dividing by almost nothing.
        float t = 1e9f;
        if (dx > 1e-6f) t = std::min(t, (1 - c.x) / dx);
        if (dx < -1e-6f) t = std::min(t, -c.x / dx);
        if (dy > 1e-6f) t = std::min(t, (1 - c.y) / dy);
        if (dy < -1e-6f) t = std::min(t, -c.y / dy);
        return Vec2(c.x + dx * t, c.y + dy * t);
    };
    std::vector<Vec2> ring{edgePoint(0)};
    // Corners passed by the sweep, in order.
    const Vec2 corners[4] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};
    std::vector<std::pair<float, Vec2>> passed;
    for (Vec2 k : corners) {
        float dx = k.x - c.x, dy = k.y - c.y;
        // Mirrored as in edgePoint, so angles grow along the sweep: from a central midpoint,
        // corner (1, 1) lies at 45 degrees, or 315 reversed.
        if (m_reverse) dx = -dx;
        float a = std::atan2(dx, dy);
        if (a < 0) a += 2 * kPi;
        // Strict bounds: edgePoint supplies the points at both ends of the sweep.
        if (a > 0 && a < sweep) passed.push_back({a, k});
    }
    // The fan needs its points in sweep order, which a reversed sweep does not share with the
    // table.
    std::sort(passed.begin(), passed.end(), [](auto& l, auto& r) { return l.first < r.first; });
    for (auto& p : passed) ring.push_back(p.second);
    ring.push_back(edgePoint(std::min(sweep, 2 * kPi - 1e-4f)));

    Size s = m_sprite->getContentSize();
    Rect full = m_sprite->textureUv();
    auto vertex = [&](Vec2 u) {
        return TexVertex{{u.x * s.width, u.y * s.height},
                         {full.origin.x + u.x * full.size.width, full.origin.y + (1 - u.y) * full.size.height},
                         color};
    };
    std::vector<TexVertex> verts{vertex(c)};
    for (Vec2 p : ring) verts.push_back(vertex(p));
    std::vector<int> idx;
    // Vertex 0 is the midpoint. At 30% from the centre the sweep is 108 degrees and passes one
    // corner, giving triangles 0-1-2 and 0-2-3.
    for (int i = 1; i + 1 < int(verts.size()); ++i) idx.insert(idx.end(), {0, i, i + 1});
    ctx.drawTriangles(m_sprite->getTexture(), world, verts, idx, m_sprite->getBlendFunc());
}

void ProgressTimer::describe(nlohmann::json& out) const {
    Node::describe(out);
    out["percentage"] = m_percentage;
    if (m_sprite) out["texture"] = m_sprite->getTextureFileName();
}

}  // namespace lumi
