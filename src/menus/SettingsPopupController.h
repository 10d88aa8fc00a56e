#pragma once
// The settings popup: the settings panel in a popup frame, closed by "CloseButton_SettingsPopup".

#include "shell/GenericPopup.h"

namespace bulwark {

class SettingsPopupController : public GenericPopup {
public:
    void PerformClickActions(GameObject* button) override;
};

}  // namespace bulwark
