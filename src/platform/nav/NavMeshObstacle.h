#pragma once
// Something agents go around. Carving obstacles cut their footprint out of the navigation mesh (tile
// cache); the others are avoided by the crowd's steering only. A carving obstacle that moves further
// than carvingMoveThreshold is carved again at its new place (once it has stood still for
// carvingTimeToStationary when carveOnlyStationary is set).

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/nav/NavigationSystem.h"

namespace bulwark {

class NavMeshObstacle : public Component {
public:
    enum class Shape { Box, Cylinder };

    // Designer fields.
    Shape shape = Shape::Box;
    Vec3 center{};       // local space
    Vec3 size{1, 1, 1};  // box: full size in local space; cylinder: x is the diameter, y the height
    bool carving = false;
    float carvingMoveThreshold = 0.1f;
    float carvingTimeToStationary = 0.5f;
    bool carveOnlyStationary = true;

    void SetCarving(bool value);
    // True while the obstacle's footprint is cut out of the mesh (or queued to be).
    bool isCarved() const { return carvedRef_ != 0; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Called by the navigation system.
    void Attach();
    void Detach();
    void Step(float dt);

private:
    void AddCarve();
    void RemoveCarve();
    void AddAvoidance();
    void RemoveAvoidance();
    NavigationSystem* system_ = nullptr;
    uint32_t carvedRef_ = 0;
    int crowdIndex_ = -1;
    Vec3 placedAt_{};
    float stillTime_ = 0;
    Vec3 lastPosition_{};
};

}  // namespace bulwark
