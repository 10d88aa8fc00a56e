#pragma once
// The menu stage's camera ("PlayerCam"): glides with an easing between its main-menu pose, the front of
// the equipped suit, a showcase and the shop's weapons. In the main-menu pose it keeps the walking
// dummy in view, keeping the offset it had when told to follow.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/tween/Ease.h"

namespace bulwark {

class UpgradeScreenController;

class MenuCamera : public Component {
public:
    Ref<Transform> weaponTarget;
    std::vector<Ref<Transform>> characterTargets;  // by suit index
    std::vector<Ref<Transform>> weaponTargets;     // by shop weapon index
    EaseType easeType = EaseType::easeInQuart;
    float timeForTween = 1.2f;
    float timeForRotation = 1.5f;
    bool interactable = true;
    Vec3 defaultCameraPos{};
    Vec3 defaultCameraRot{};
    Ref<Transform> equipmentCameraTransform;
    Ref<UpgradeScreenController> upgradeScreenController;

    void OnEnable() override;
    void LateUpdate() override;

    void MainMenu();
    void ShowFrontPlayer();
    void WeaponScreen();
    void CharacterScreen();
    // Keeps `target` in view from the main-menu pose.
    void Follow(Transform* target);
    bool gliding() const;

private:
    void GlideTo(const Vec3& position, const Vec3& euler);
    void GlideTo(const Transform& target) { GlideTo(target.position(), target.eulerAngles()); }
    bool recorded_ = false;
    Ref<Transform> follow_;
    Vec3 followOrigin_{};
    double glideEnds_ = 0;
};

}  // namespace bulwark
