#pragma once
// A shot's tracer: a short-lived line from where it was placed to an end point, drawn by the object's
// LineRenderer, fading over `visibleTime` and then handed back to its pool by deactivation.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace bulwark {

class Tracer : public Component {
public:
    float visibleTime = 0.08f;

    void Initialize(const Vec3& endPoint);
    const Vec3& endPoint() const { return end_; }

    void Update() override;

private:
    Vec3 end_{};
    float age_ = 0;
    bool live_ = false;
    Color startColor_{};
    Color endColor_{};
};

}  // namespace bulwark
