#pragma once
// The robots in play, for the allied soldiers' target checks: a marker on every enemy template joins
// the class-wide list while its enemy is active, so a check walks the robots instead of the scene.

#include <vector>

#include "platform/core/Component.h"

namespace bulwark {

class GenericEnemy;

class RobotRoster : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // The enemy this marker stands for (on the same object), or null.
    GenericEnemy* Robot();

    // Markers of the active robots, in the order they became active.
    static const std::vector<RobotRoster*>& Active() { return list(); }

private:
    static std::vector<RobotRoster*>& list() {
        static std::vector<RobotRoster*> markers;
        return markers;
    }
    GenericEnemy* robot_ = nullptr;
};

}  // namespace bulwark
