/*
 * Keeps the shared list in step with activation: enabling adds a marker once, disabling or
 * destroying erases it, and the enemy lookup is cached once it succeeds.
 */
#include "enemies/RobotRoster.h"

#include <algorithm>

#include "enemies/GenericEnemy.h"

namespace bulwark {

void RobotRoster::OnEnable() {
    if (std::find(list().begin(), list().end(), this) == list().end()) list().push_back(this);
}

void RobotRoster::OnDisable() {
    std::erase(list(), this);
}

void RobotRoster::OnDestroy() {
    std::erase(list(), this);
}

GenericEnemy* RobotRoster::Robot() {
    if (!robot_) robot_ = GetComponent<GenericEnemy>();
    return robot_;
}

}  // namespace bulwark
