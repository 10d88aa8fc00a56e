#pragma once
// The pause as a popup (opened over the HUD by LoadPopup): the mission's score and the suit's
// experience, resume, restart and menu (through the exit confirmation) and the sound switch.

#include <memory>

#include "platform/core/Object.h"
#include "shell/GenericPopup.h"

namespace bulwark {

struct Sprite;
namespace ui {
class Text;
}

class PausePopupController : public GenericPopup {
public:
    Ref<ui::Text> currentScore;
    Ref<ui::Text> totalXP;
    std::shared_ptr<Sprite> soundOn;
    std::shared_ptr<Sprite> soundOff;

    void Start() override;
    void PerformClickActions(GameObject* button) override;
    bool CanReopen() const override { return true; }
};

}  // namespace bulwark
