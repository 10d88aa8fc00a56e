#pragma once
// A showcase of the menu stage: on its trigger volume (tagged "ArmorIndexZone"), it names the suit shown
// there and holds the showcase's pieces: the standing suit, the glass and the lock sign.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace bulwark {

class Material;
class MeshRenderer;

class ArmorTrigger : public Component {
public:
    int32_t armorNr = 0;
    Ref<GameObject> character;
    Ref<MeshRenderer> glass;
    Ref<GameObject> lockSign;
    std::shared_ptr<Material> lockedGlassMaterial;
    std::shared_ptr<Material> unlockedGlassMaterial;

    // The glass follows the save from the start.
    void Start() override;
    // Clear glass and no lock for an owned suit; tinted glass and the lock sign otherwise.
    void ShowOwned(bool owned);
    bool shownOwned() const { return owned_; }

private:
    bool owned_ = false;
};

}  // namespace bulwark
