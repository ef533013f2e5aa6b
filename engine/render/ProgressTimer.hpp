#pragma once
// A progress meter showing part of a sprite.
//
// Bar: the shown part of the sprite's rectangle grows with the percentage. The midpoint (0..1 on each
// axis, y up) is where it grows from; the bar-change rate says which axes grow (1) and which are always
// shown whole (0). Midpoint (0, 1) with rate (0, 1) fills from the top edge downwards; (0, 0.5) with
// rate (1, 0) grows rightwards from the left edge.
// Radial: a clockwise sweep from twelve o'clock around the midpoint (counter-clockwise when reversed).
//
// setPercentage clamps to 0..100; the ProgressFromTo/ProgressTo actions drive it.

#include "engine/core/Node.hpp"
#include "engine/core/ProgressTarget.hpp"
#include "engine/render/Sprite.hpp"

namespace lumi {

class ProgressTimer : public Node, public ProgressTarget {
public:
    enum class Type { Radial, Bar };

    static Ref<ProgressTimer> create(Ref<Sprite> sprite);
    ProgressTimer();

    void setSprite(Ref<Sprite> sprite);
    Sprite* getSprite() const { return m_sprite.get(); }
    void setType(Type type) { m_type = type; }
    Type getType() const { return m_type; }
    void setMidpoint(Vec2 midpoint);
    Vec2 getMidpoint() const { return m_midpoint; }
    void setBarChangeRate(Vec2 rate);
    Vec2 getBarChangeRate() const { return m_rate; }
    void setReverseDirection(bool reverse) { m_reverse = reverse; }
    bool isReverseDirection() const { return m_reverse; }

    void setPercentage(float percent) override;
    float getPercentage() const override { return m_percentage; }

    // The shown part of a bar in unit coordinates of the sprite (origin bottom left).
    Rect barUnitRect() const;

    void draw(RenderContext& ctx, const Affine& world, uint8_t displayedOpacity) override;
    const char* typeName() const override { return "ProgressTimer"; }
    void describe(nlohmann::json& out) const override;

private:
    void drawBar(RenderContext& ctx, const Affine& world, Color4B color);
    void drawRadial(RenderContext& ctx, const Affine& world, Color4B color);

    Ref<Sprite> m_sprite;
    Type m_type = Type::Radial;
    Vec2 m_midpoint{0.5f, 0.5f};
    Vec2 m_rate{1, 1};
    bool m_reverse = false;
    float m_percentage = 0;
};

}  // namespace lumi
