/*
 * Moves the camera between fixed poses by starting a position and a rotation tween together and
 * noting when the longer one ends. OnEnable records the main-menu pose, which MainMenu and
 * LateUpdate shift by the distance the followed transform has moved. MainMenu sets `interactable`
 * and the other screens clear it, which keeps LateUpdate from pulling the camera off their
 * targets.
 */
#include "menus/MenuCamera.h"

#include <algorithm>
#include "menus/UpgradeScreenController.h"

#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/tween/Tween.h"
#include "shell/GameStatus.h"
#include "shell/SafeIndex.h"

namespace bulwark {

void MenuCamera::OnEnable() {
    // Only the first enabling records the pose: a later one may find the camera at another
    // screen's target and would take that for the main menu.
    if (recorded_) return;
    recorded_ = true;
    defaultCameraPos = transform().position();
    defaultCameraRot = transform().eulerAngles();
}

bool MenuCamera::gliding() const {
    return world().time().time < glideEnds_;
}

void MenuCamera::GlideTo(const Vec3& position, const Vec3& euler) {
    Tween::Stop(gameObject());
    Tween::MoveTo(gameObject(),
                  TweenArgs::Hash("position", position, "time", timeForTween, "easetype", easeType));
    Tween::RotateTo(gameObject(),
                    TweenArgs::Hash("rotation", euler, "time", timeForRotation, "easetype", easeType));
    // With the default 1.2 s and 1.5 s the glide counts as running for 1.5 s.
    glideEnds_ = world().time().time + std::max(timeForTween, timeForRotation);
}

void MenuCamera::Follow(Transform* target) {
    follow_ = target;
    if (target) followOrigin_ = target->position();
}

void MenuCamera::LateUpdate() {
    // Only the main-menu pose follows, and only once a glide back to it has ended.
    Transform* target = follow_.Get();
    if (!target || !interactable || gliding()) return;
    const Vec3 moved = target->position() - followOrigin_;
    // Height is left out: a target gone from (2, 0, 1) to (5, 0.4, 3) shifts the camera by (3, 0,
    // 2).
    transform().SetPosition(defaultCameraPos + Vec3{moved.x, 0, moved.z});
}

void MenuCamera::MainMenu() {
    interactable = true;
    Vec3 position = defaultCameraPos;
    if (Transform* target = follow_.Get()) {
        const Vec3 moved = target->position() - followOrigin_;
        position = position + Vec3{moved.x, 0, moved.z};
    }
    GlideTo(position, defaultCameraRot);
}

void MenuCamera::ShowFrontPlayer() {
    if (Transform* t = equipmentCameraTransform.Get()) GlideTo(*t);
    interactable = false;
}

void MenuCamera::WeaponScreen() {
    if (Transform* t = weaponTarget.Get()) {
        Tween::Stop(gameObject());
        Tween::MoveTo(gameObject(),
                      TweenArgs::Hash("position", t->position(), "time", timeForTween, "easetype", easeType));
        // No rotation is tweened here, so timeForRotation does not count.
        glideEnds_ = world().time().time + timeForTween;
    }
    interactable = false;
}

void MenuCamera::CharacterScreen() {
    if (!upgradeScreenController)
        upgradeScreenController = world().FindObjectOfType<UpgradeScreenController>();
    UpgradeScreenController* screen = upgradeScreenController.Get();
    GameSaves* saves = screen ? screen->saves() : nullptr;
    if (!saves) return;
    // The shop weapon goes before the suit. An index without a target starts no glide but still
    // ends the following.
    if (screen->selectingSecondaryWeapon) {
        if (Ref<Transform>* t = At(weaponTargets, saves->currentMenuSecondaryWeapon))
            if (Transform* target = t->Get()) GlideTo(*target);
    } else if (saves->currentMenuPlayer == saves->currentPlayer) {
        ShowFrontPlayer();
        return;
    } else if (Ref<Transform>* t = At(characterTargets, saves->currentMenuPlayer)) {
        if (Transform* target = t->Get()) GlideTo(*target);
    }
    interactable = false;
}

}  // namespace bulwark
