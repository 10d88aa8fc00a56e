#pragma once
// A ribbon left behind by a moving object: its position is sampled each frame and each sample fades out
// over `time` seconds of game time. Re-enabling the object (a pooled shot fired again) starts a fresh trail.

#include <deque>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"

namespace bulwark {

class TrailRenderer : public Component {
public:
    float time = 0.3f;        // seconds a point lives
    float startWidth = 0.1f;  // at the object
    float endWidth = 0.0f;    // at the oldest point
    Color startColor = Color::White();
    Color endColor{1, 1, 1, 0};
    float minVertexDistance = 0.1f;
    bool emitting = true;
    std::shared_ptr<Material> material;

    struct Point {
        Vec3 position{};
        double born = 0;
    };
    const std::deque<Point>& points() const { return points_; }
    int positionCount() const { return static_cast<int>(points_.size()); }
    void Clear() { points_.clear(); }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // Drops expired points and adds the current position (called each late tick).
    void Sample(double now);

private:
    std::deque<Point> points_;
};

}  // namespace bulwark
