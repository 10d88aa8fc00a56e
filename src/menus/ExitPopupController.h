#pragma once
// The exit confirmation over the pause panel or the result popup: "No" goes back to it, "Yes" restarts
// the mission or goes back to the menus (InGameController::areYouSure tells which). Leaving banks the
// mission's tallies once, so a level gained is never saved without its upgrade point.

#include "shell/GenericPopup.h"

namespace bulwark {

class ExitPopupController : public GenericPopup {
public:
    void PerformClickActions(GameObject* button) override;
    bool CanReopen() const override { return true; }

protected:
    void ResetPopup() override;

private:
    bool done_ = false;
};

}  // namespace bulwark
