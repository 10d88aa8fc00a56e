#pragma once
// A volume at the edge of the fight: a suit that strays into it is told to go back (the HUD shows its
// panel while the suit is inside). A tutorial trigger is gone once the tutorial has been seen; a cover
// arrow that leads on switches the volume off.

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace bulwark {

class TriggerGetBackToFight : public Component {
public:
    // Class-wide: true as the suit enters, false as it leaves. The HUD listens.
    static inline Event<bool> onShowPanelGetBackToFight;
    static void TriggerShowPanelGetBackToFightEvent(bool show) { onShowPanelGetBackToFight.Raise(show); }

    bool isTutorialTrigger = false;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

}  // namespace bulwark
