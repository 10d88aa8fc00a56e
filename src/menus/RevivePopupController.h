#pragma once
// The revive offer after the suit was destroyed: revive (a new suit, the same objective), restart or
// back to the menus. Leaving banks the tallies once, as the result popup does.

#include "shell/GenericPopup.h"

namespace bulwark {

class RevivePopupController : public GenericPopup {
public:
    float timeToAnimate = 2;

    void PerformClickActions(GameObject* button) override;
    bool CanReopen() const override { return true; }

protected:
    void ResetPopup() override;

private:
    bool done_ = false;
};

}  // namespace bulwark
