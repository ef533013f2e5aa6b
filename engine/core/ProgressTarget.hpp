#pragma once
// What a progress action drives: the bar meter of engine/render implements it.

namespace lumi {

class ProgressTarget {
public:
    virtual ~ProgressTarget() = default;
    virtual void setPercentage(float percent) = 0;  // 0 to 100
    virtual float getPercentage() const = 0;
};

}  // namespace lumi
