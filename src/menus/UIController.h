#pragma once
// Highlights one of two weapon icons: Switch shrinks the highlighted one to `dimScale` and grows the
// other to full size, each over `switchSeconds`, then swaps which is which.

#include "platform/core/Component.h"

namespace bulwark {

class UIController : public Component {
public:
    Ref<GameObject> primaryWeaponObject;
    Ref<GameObject> secondaryWeaponObject;
    Ref<GameObject> currentWeaponSelected;
    Ref<GameObject> nextWeaponSelected;
    float dimScale = 0.8f;
    float switchSeconds = 0.5f;

    void Start() override;
    void Switch();
};

}  // namespace bulwark
