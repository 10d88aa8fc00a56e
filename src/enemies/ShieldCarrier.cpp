/*
 * Restores the shields below this object on each enable; passing true also reaches those that went
 * inactive on breaking.
 */
#include "enemies/ShieldCarrier.h"

#include "enemies/ShieldController.h"
#include "platform/core/GameObject.h"

namespace bulwark {

void ShieldCarrier::OnEnable() {
    for (ShieldController* shield : gameObject().GetComponentsInChildren<ShieldController>(true))
        shield->Restore();
}

}  // namespace bulwark
