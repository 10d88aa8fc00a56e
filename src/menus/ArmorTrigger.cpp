/*
 * Sets up a showcase from the save at Start: ownership picks the glass and the lock sign through
 * ShowOwned, and the standing suit is hidden if it is the equipped one.
 */
#include "menus/ArmorTrigger.h"

#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "shell/GameController.h"
#include "shell/GameStatus.h"
#include "shell/SafeIndex.h"

namespace bulwark {

void ArmorTrigger::Start() {
    if (GameController* gc = GameController::current.Get())
        if (GameStatus* status = gc->GetGameStatus()) {
            ShowOwned(ValueAt(status->gameSaves.characterOwned, armorNr, 0) != 0);
            // The equipped suit walks the stage instead of standing here.
            if (GameObject* suit = character.Get())
                suit->SetActive(armorNr != status->gameSaves.currentPlayer);
        }
}

void ArmorTrigger::ShowOwned(bool owned) {
    owned_ = owned;
    if (MeshRenderer* r = glass.Get()) {
        const std::shared_ptr<Material>& m = owned ? unlockedGlassMaterial : lockedGlassMaterial;
        // Without a material for this state the glass keeps the one it has; the lock sign still
        // changes.
        if (m) r->SetSharedMaterial(m);
    }
    if (GameObject* lock = lockSign.Get()) lock->SetActive(!owned);
}

}  // namespace bulwark
