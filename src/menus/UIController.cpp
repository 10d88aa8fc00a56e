/*
 * Start gives the primary icon the highlighted role without scaling either icon, so the sizes set
 * in the scene stand until Switch is called, and a second Switch brings the roles back.
 */
#include "menus/UIController.h"

#include <utility>

#include "platform/core/World.h"
#include "platform/tween/Tween.h"

namespace bulwark {

void UIController::Start() {
    currentWeaponSelected = primaryWeaponObject;
    nextWeaponSelected = secondaryWeaponObject;
}

void UIController::Switch() {
    if (GameObject* current = currentWeaponSelected.Get())
        Tween::ScaleTo(*current, Vec3{dimScale, dimScale, dimScale}, switchSeconds);
    if (GameObject* next = nextWeaponSelected.Get()) Tween::ScaleTo(*next, Vec3::One(), switchSeconds);
    std::swap(currentWeaponSelected, nextWeaponSelected);
}

}  // namespace bulwark
