#pragma once
// One named animation of a skeleton: keyed timelines for bones (rotate, translate, scale, shear),
// slots (attachment, colour) and the draw order. Pure data: sampling a timeline at a time gives the
// value it keys; AnimationState decides how values are mixed into a Skeleton's pose.

#include <cstdint>
#include <string>
#include <vector>

namespace lumi {

// Easing between one key and the next.
struct Curve {
    enum class Type : uint8_t { Linear, Stepped, Bezier };
    Type type = Type::Linear;
    // Bezier control points of a curve from (0, 0) to (1, 1); x values kept in [0, 1].
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;

    // Eased progress for linear progress p in [0, 1].
    float apply(float p) const;
};

// What a timeline drives; with its target index this identifies one animatable property.
enum class TimelineKind : uint8_t { Rotate, Translate, Scale, Shear, Color, Attachment, DrawOrder };

// A property id packs kind and target so a set of them sorts and compares cheaply.
constexpr uint32_t propertyId(TimelineKind kind, int target) {
    return (static_cast<uint32_t>(kind) << 24) | (static_cast<uint32_t>(target) & 0xFFFFFFu);
}

struct Keyframe {
    float time = 0;
    float values[4] = {};  // rotate: angle; translate/scale/shear: x, y; colour: r, g, b, a (0..1)
    Curve curve;           // towards the next key
};

// Continuous timeline. Values are offsets from the setup pose for rotate, translate and shear,
// factors of it for scale, and absolute for colour.
struct CurveTimeline {
    TimelineKind kind = TimelineKind::Rotate;
    int target = 0;  // bone index, or slot index for Color
    std::vector<Keyframe> frames;

    int valueCount() const;
    // Writes valueCount() values for `time`; false before the first key (the pose beneath shows).
    bool sample(float time, float* out) const;
};

// Slot attachment changes: at each key the slot shows the named attachment (or none).
struct AttachmentTimeline {
    int slot = 0;
    std::vector<float> times;
    std::vector<std::string> names;  // "" = no attachment
    // Index of the key in effect at `time`, or -1 before the first.
    int keyAt(float time) const;
};

// Draw order keys: each key is a full slot order (slot indices, back to front); an empty order
// means the order beneath the animation (the setup order when nothing beneath keys one), or the setup
// order itself when `toSetup` says so (a key whose offsets move nothing).
struct DrawOrderTimeline {
    std::vector<float> times;
    std::vector<std::vector<int>> orders;
    std::vector<bool> toSetup;
    int keyAt(float time) const;
};

class Animation {
public:
    std::string name;
    float duration = 0;  // time of the last key of any timeline
    std::vector<CurveTimeline> curves;
    std::vector<AttachmentTimeline> attachments;
    std::vector<DrawOrderTimeline> drawOrder;  // zero or one
    std::vector<uint32_t> properties;          // every property keyed, sorted, unique

    bool keys(uint32_t property) const;
    // Fills `properties` from the timelines (the loader calls it once).
    void indexProperties();
};

}  // namespace lumi
