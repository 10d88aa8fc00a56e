#pragma once
// The menus built from their designs (content/menus/): the title screen with its top panel and menu
// tutorial under the main canvas (a scene file's "titleScreen" entry), and the settings popup
// template "Popups/SettingsPopup" around the same settings panel the title screen slides in.

namespace bulwark {

class GameObject;
class World;
struct UiElementDef;

// Reads and checks the menus' files (a bad one stops start-up) and registers the settings popup.
void RegisterMenuContent();

// A UI element and its children under `parent`, as the design lays them out.
GameObject& BuildUiElement(GameObject& parent, const UiElementDef& def);

// The title screen under `canvas` from the registered designs (read now when none were registered);
// returns the "TitleScreenInterface" object.
GameObject& BuildTitleScreen(World& world, GameObject& canvas);

}  // namespace bulwark
