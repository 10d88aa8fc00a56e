/*
 * Calls the HUD's FireSpecialWeapon by name on pointer down; an unset HUD is ignored, an unknown
 * operation logged.
 */
#include "shell/ButtonsEventTriggers.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace bulwark {

void ButtonsEventTriggers::OnPointerDown(const ui::PointerEventData&) {
    if (Component* hud = inGameController.Get()) {
        if (!hud->CallNamed("FireSpecialWeapon"))
            Log::Error(hud->Describe() + " has no operation FireSpecialWeapon");
    }
}

}  // namespace bulwark
