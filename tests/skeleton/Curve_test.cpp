#include <gtest/gtest.h>

#include "engine/skeleton/Animation.hpp"

namespace lumi {
namespace {

// The eased value where x(s) = p, found by a slow, sure bisection in double precision.
double reference(const Curve& c, double p) {
    auto bez = [](double c1, double c2, double s) {
        double r = 1 - s;
        return 3 * r * r * s * c1 + 3 * r * s * s * c2 + s * s * s;
    };
    double lo = 0, hi = 1;
    for (int i = 0; i < 60; ++i) {
        double mid = (lo + hi) / 2;
        (bez(c.cx1, c.cx2, mid) < p ? lo : hi) = mid;
    }
    return bez(c.cy1, c.cy2, (lo + hi) / 2);
}

TEST(Curve, BezierEasingMatchesTheCurveEverywhere) {
    // Gentle, steep, flat-ended (slope zero at an end) and overshooting curves.
    const Curve curves[] = {
        {Curve::Type::Bezier, 0.25f, 0.1f, 0.25f, 1.0f}, {Curve::Type::Bezier, 0.0f, 0.0f, 1.0f, 1.0f},
        {Curve::Type::Bezier, 1.0f, 0.0f, 0.0f, 1.0f},   {Curve::Type::Bezier, 0.9f, -0.5f, 0.1f, 1.5f},
        {Curve::Type::Bezier, 0.0f, 1.0f, 0.0f, 1.0f},   {Curve::Type::Bezier, 1.0f, 0.0f, 1.0f, 0.0f},
    };
    for (const auto& c : curves)
        for (int i = 1; i < 200; ++i) {
            float p = float(i) / 200;
            EXPECT_NEAR(c.apply(p), reference(c, p), 2e-5)
                << "curve " << c.cx1 << "," << c.cy1 << " " << c.cx2 << "," << c.cy2 << " at " << p;
        }
}

}  // namespace
}  // namespace lumi
