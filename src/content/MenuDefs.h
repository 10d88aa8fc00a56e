#pragma once
// The menus' designs as data: content/menus/title.json (the title screen, its top panel and the menu
// tutorial) and content/menus/settings.json (the settings panel and the popup frame around it). A
// design is a tree of UI elements laid out on the canvas; the screens find their parts in it by object
// name (scripts and tests click buttons by the same names), so the names a screen needs are checked
// when the file loads. Member initialisers are the defaults; a file states what differs.

#include <string>
#include <vector>

#include "menus/TitleScreenController.h"
#include "menus/TutorialMenuController.h"
#include "platform/tween/Ease.h"
#include "platform/ui/UiDrawList.h"
#include "shell/DataReader.h"

namespace bulwark {

enum class UiKind { Panel, Image, Text, Button, Toggle, Slider };

// One element: `anchor` is the point of its parent (0..1 each way) it hangs from, `pivot` its own
// point that sits there, `position` the offset in pixels, `size` its box. Panels draw their colour
// when it is not fully transparent and carry a canvas group with `group`; buttons show `text` as a
// label, texts show it; a `stretch` element spans its parent, `size` then being what it adds to it; sliders
// run from `min` to `max`, toggles start `isOn`.
struct UiElementDef {
    std::string name;
    UiKind kind = UiKind::Panel;
    Vec2 anchor{0.5f, 0.5f};
    bool stretch = false;
    Vec2 pivot{0.5f, 0.5f};
    Vec2 size{100, 100};
    Vec2 position{};
    Color color{1, 1, 1, 0};
    std::string text;
    int32_t fontSize = 20;
    Color textColor = Color::White();
    ui::TextAnchor align = ui::TextAnchor::MiddleCenter;
    bool group = false;
    bool active = true;
    bool interactable = true;
    float min = 0;
    float max = 1;
    float value = 0;
    bool isOn = true;
    std::vector<UiElementDef> children;
};

// The element named `name` in the tree under `root` (root included), or null.
const UiElementDef* FindElement(const UiElementDef& root, const std::string& name);

using TitleSlidesDef = TitleScreenController::Slides;

struct TitleScreenDef {
    float timeForTween = 0.2f;
    EaseType ease = EaseType::linear;
    TitleSlidesDef slides;
    Color blinkColor{1, 0.92f, 0.016f, 1};
    Color blinkRestColor = Color::White();
    float blinkInterval = 0.1f;
    // Keys of configured links (content/services.json).
    std::string rateLink = "store";
    std::string likeLink = "store";
    // The line naming the menu controls, for the keyboard and for a gamepad.
    std::string controlsHintKeyboard = "Arrows move, Return presses";
    std::string controlsHintGamepad = "D-pad moves, A presses";
};

struct TopInfoPanelDef {
    float backButtonInX = 2;
    float timeForTween = 0.2f;
    float avatarAllowance = 10;
    float avatarStep = 0.2f;
};

struct TutorialMenuDef {
    // Names of the hint panels in the layout, one per step from step 0.
    std::vector<std::string> steps;
    TutorialMenuController::Settings settings;
};

struct TitleContentDef {
    TitleScreenDef title;
    TopInfoPanelDef topInfoPanel;
    TutorialMenuDef tutorial;
    // The whole screen; the settings panel's design goes into the element "SettingsPanelSlot".
    UiElementDef layout;
};

// A key the settings panel lets the player rebind: the action's name and its label.
struct SettingsControlDef {
    std::string action;
    std::string label;
};

struct SettingsPanelDef {
    UiElementDef layout;
    // One row per control under "ControlsList": `row` holds a "Label" text and a "Key" button.
    std::vector<SettingsControlDef> controls;
    UiElementDef row;
    float rowStep = 44;
    std::string waitingForKey = "Press a key...";
    std::string nameCursor = "_";
    int32_t nameMaxLength = 16;
    std::string sensitivityFormat = "{0}";
    // The popup frame; the panel goes into its element "SettingsPanelSlot".
    UiElementDef popup;
};

void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, UiElementDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, TitleSlidesDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, TitleScreenDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, TopInfoPanelDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, TutorialMenuDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path,
                SettingsControlDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, TitleContentDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, SettingsPanelDef& d);

// The object names each screen needs in its design.
extern const std::vector<const char*> kTitleScreenElements;
extern const std::vector<const char*> kSettingsPanelElements;

// Read "menus/title.json" and "menus/settings.json" from the content folder in use; throw ConfigError.
TitleContentDef LoadTitleContentDef();
SettingsPanelDef LoadSettingsPanelDef();

}  // namespace bulwark
