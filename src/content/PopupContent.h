#pragma once
// The mission popups' templates ("Popups/PausePopup", "Popups/GameOverPopup", "Popups/RevivePopup",
// "Popups/ExitPopup", "Popups/StartPopup") built from content/popups.json.

namespace bulwark {

// Reads and checks the popups' file and registers their templates (over the shell's base popups).
void RegisterPopupContent();

}  // namespace bulwark
