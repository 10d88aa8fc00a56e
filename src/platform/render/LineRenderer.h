#pragma once
// A camera-facing ribbon through a list of points (tracers, lasers, aiming lines). Width and colour run
// from the start to the end of the line.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"

namespace bulwark {

class LineRenderer : public Component {
public:
    bool useWorldSpace = true;  // false: points are in the transform's local space
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    // Optional: blend mode and texture; the colours above multiply its colour. Null: additive-free
    // alpha blending of the plain colours.
    std::shared_ptr<Material> material;

    int positionCount() const { return static_cast<int>(positions_.size()); }
    void SetPositionCount(int count) { positions_.resize(count < 0 ? 0 : static_cast<size_t>(count)); }
    void SetPosition(int index, const Vec3& position);
    Vec3 GetPosition(int index) const;
    void SetPositions(std::vector<Vec3> positions) { positions_ = std::move(positions); }
    const std::vector<Vec3>& positions() const { return positions_; }
    void SetWidth(float start, float end) {
        startWidth = start;
        endWidth = end;
    }
    void SetColors(Color start, Color end) {
        startColor = start;
        endColor = end;
    }

    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<Vec3> positions_;
};

}  // namespace bulwark
