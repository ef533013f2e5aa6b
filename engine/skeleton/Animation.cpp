#include "engine/skeleton/Animation.hpp"

#include <algorithm>
#include <cmath>

namespace lumi {
namespace {

// Coordinate of a cubic Bezier from 0 to 1 with inner control values c1, c2, at parameter s.
float bezier(float c1, float c2, float s) {
    float r = 1 - s;
    return 3 * r * r * s * c1 + 3 * r * s * s * c2 + s * s * s;
}

// d/ds of bezier(c1, c2, s).
float bezierSlope(float c1, float c2, float s) {
    float r = 1 - s;
    return 3 * r * r * c1 + 6 * r * s * (c2 - c1) + 3 * s * s * (1 - c2);
}

// Index of the last time <= t, or -1.
int lastAtOrBefore(const std::vector<float>& times, float t) {
    auto it = std::upper_bound(times.begin(), times.end(), t);
    return static_cast<int>(it - times.begin()) - 1;
}

}  // namespace

float Curve::apply(float p) const {
    if (!(p > 0)) return 0;  // also catches NaN
    if (p >= 1) return 1;
    switch (type) {
        case Type::Linear:
            return p;
        case Type::Stepped:
            return 0;
        case Type::Bezier:
            break;
    }
    // x(s) is monotonic because both x control values lie in [0, 1]. Newton's method from s = p finds
    // x(s) = p in a few steps (this runs for every curved key of every bone, every frame); bisection takes
    // over where the slope is too flat for it.
    float s = p;
    for (int i = 0; i < 8; ++i) {
        float error = bezier(cx1, cx2, s) - p;
        if (std::fabs(error) < 1e-7f) return bezier(cy1, cy2, s);
        float slope = bezierSlope(cx1, cx2, s);
        if (!(slope > 1e-4f)) break;
        s -= error / slope;
        if (!(s > 0 && s < 1)) break;
    }
    float lo = 0, hi = 1;
    for (int i = 0; i < 30; ++i) {
        float mid = (lo + hi) / 2;
        if (bezier(cx1, cx2, mid) < p)
            lo = mid;
        else
            hi = mid;
    }
    return bezier(cy1, cy2, (lo + hi) / 2);
}

int CurveTimeline::valueCount() const {
    switch (kind) {
        case TimelineKind::Rotate:
            return 1;
        case TimelineKind::Color:
            return 4;
        default:
            return 2;
    }
}

bool CurveTimeline::sample(float time, float* out) const {
    int n = valueCount();
    if (frames.empty() || time < frames.front().time) return false;
    // Last key at or before `time`.
    auto it = std::upper_bound(frames.begin(), frames.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& a = *(it - 1);
    if (it == frames.end()) {
        std::copy(a.values, a.values + n, out);
        return true;
    }
    const Keyframe& b = *it;
    float span = b.time - a.time;
    float p = span > 0 ? (time - a.time) / span : 1;
    float e = a.curve.apply(p);
    for (int i = 0; i < n; ++i) out[i] = a.values[i] + (b.values[i] - a.values[i]) * e;
    return true;
}

int AttachmentTimeline::keyAt(float time) const { return lastAtOrBefore(times, time); }

int DrawOrderTimeline::keyAt(float time) const { return lastAtOrBefore(times, time); }

bool Animation::keys(uint32_t property) const {
    return std::binary_search(properties.begin(), properties.end(), property);
}

void Animation::indexProperties() {
    properties.clear();
    for (const auto& t : curves) properties.push_back(propertyId(t.kind, t.target));
    for (const auto& t : attachments) properties.push_back(propertyId(TimelineKind::Attachment, t.slot));
    if (!drawOrder.empty()) properties.push_back(propertyId(TimelineKind::DrawOrder, 0));
    std::sort(properties.begin(), properties.end());
    properties.erase(std::unique(properties.begin(), properties.end()), properties.end());
}

}  // namespace lumi
