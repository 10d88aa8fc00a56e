/*
 * Reads the title screen and settings designs from JSON into plain records and rejects those the
 * menu builder could not use. Each record type has a ReadFields overload, and the DataReader comes
 * back to the matching one for nested records, so one call in a Load function reads a whole file.
 * An overload names the allowed keys, then fills a record that already holds its defaults,
 * checking values where limits apply. Required element names are checked after their layout is
 * read, which is what lets the builder use some lookups without a null test.
 */
#include "content/MenuDefs.h"

#include <utility>

#include "shell/ContentFolder.h"

namespace bulwark {

using Json = DataReader::Json;

namespace {

// These spellings are compared with the kinds written after the colon in the required lists, and
// must match the words accepted for "kind" in a design.
constexpr std::pair<const char*, UiKind> kKinds[] = {
    {"panel", UiKind::Panel},   {"image", UiKind::Image},   {"text", UiKind::Text},
    {"button", UiKind::Button}, {"toggle", UiKind::Toggle}, {"slider", UiKind::Slider},
};

// A kind missing from the table is reported as "panel", so a new kind needs an entry here or it
// would pass as a panel in RequireElements.
const char* KindName(UiKind kind) {
    for (const auto& [name, k] : kKinds)
        if (k == kind) return name;
    return "panel";
}

// Every name in `required` ("Name" or "Name:kind") is an element of the tree, of that kind.
void RequireElements(const DataReader& r, const std::string& path, const UiElementDef& root,
                     const std::vector<const char*>& required) {
    for (const char* entry : required) {
        std::string name = entry;
        std::string kind;
        // "XpSlider:slider" splits into the name "XpSlider" and the kind "slider". "MenuPanel" has
        // no colon, so its kind stays empty and an element of any kind will do. The kind is copied
        // out first because the resize cuts it off.
        if (const size_t colon = name.find(':'); colon != std::string::npos) {
            kind = name.substr(colon + 1);
            name.resize(colon);
        }
        const UiElementDef* e = FindElement(root, name);
        // The code relies on Fail not returning, since `e` is dereferenced next.
        if (!e) r.Fail(path, "expected an element named \"" + name + "\"");
        if (!kind.empty() && kind != KindName(e->kind))
            r.Fail(path,
                   "expected the element \"" + name + "\" to be a " + kind + ", got a " + KindName(e->kind));
    }
}

// A missing key leaves `out` at its default, while an unknown curve name is an error reported at
// the key's own path.
void ReadEase(const DataReader& r, const Json& j, const std::string& path, EaseType& out) {
    auto it = j.find("ease");
    if (it == j.end()) return;
    std::string name;
    r.Read(*it, DataReader::Join(path, "ease"), name);
    const auto ease = EaseTypeFromName(name);
    if (!ease)
        r.Fail(DataReader::Join(path, "ease"),
               "expected an ease curve name (\"linear\", \"easeOutQuad\"...)");
    out = *ease;
}

// Called after the optional read, so it tests the default too when the file leaves the key out.
void Positive(const DataReader& r, const std::string& path, const char* key, float value) {
    // Written as a negation so that NaN is rejected as well: every comparison with NaN is false,
    // and `value <= 0` would let it through.
    if (!(value > 0)) r.Fail(DataReader::Join(path, key), "expected a number above 0");
}

}  // namespace

// Names that BuildTitleScreen looks up; keep the two in step. The kind matters where a component
// is wanted: "XpSlider:slider" makes sure the object found carries a Slider. "TopInfoPanel" and
// "TutorialPanel" must stay, because the builder dereferences those lookups directly.
const std::vector<const char*> kTitleScreenElements = {
    "BottomMenuPanel_TitleScreen",
    "BottomSecondMenuPanel",
    "MenuPanel",
    "SettingsPanel",
    "SettingsPanelSlot",
    "SocialHolder",
    "GooglePlayHolder",
    "ConsentPanel",
    "SettingsButton_TitleScreen:button",
    "MenuButton_TitleScreen:button",
    "EquipmentButton_TitleScreen:button",
    "SocialButton_TitleScreen:button",
    "GooglePlayButton_TitleScreen:button",
    "UpgradeButton_TitleScreen:button",
    "PlayButton_TitleScreen:button",
    "LeaderboardButton_TitleScreen:button",
    "AchievementsButton_TitleScreen:button",
    "LogoutButton_TitleScreen:button",
    "LoginButton_TitleScreen:button",
    "LikeButton_TitleScreen:button",
    "RateButton_TitleScreen:button",
    "ConsentToggle_TitleScreen:toggle",
    "AcceptConsentButton_TitleScreen:button",
    "ControlsHint:text",
    "TopInfoPanel",
    "CashText:text",
    "PartsText:text",
    "UpgradePointsText:text",
    "XpText:text",
    "XpSlider:slider",
    "GooglePlayImage:image",
    "PlayerNameText:text",
    "BackButton_TopPanel:button",
    "LeaderboardButton_TopPanel:button",
    "SelectButtons",
    "TutorialPanel",
};

// The counterpart for BuildSettingsPanel, checked against the panel's layout alone and not the
// popup around it. The quality button is not listed, so a layout without one is accepted.
const std::vector<const char*> kSettingsPanelElements = {
    "SoundOffButton_SettingsPopup:button",
    "OnlyFXButton_SettingsPopup:button",
    "SoundAllOnButton_SettingsPopup:button",
    "GameControlButton_SettingsPopup:button",
    "ReplyTutorialButton_SettingsPopup:button",
    "YesTutorialConfirmButton_SettingsPopup:button",
    "NoTutorialConfirmButton_SettingsPopup:button",
    "GameControlPanel",
    "TutorialConfirmPanel",
    "MusicSlider_SettingsPopup:slider",
    "FxSlider_SettingsPopup:slider",
    "ProfileNameButton_SettingsPopup:button",
    "ControlsList",
    "RestoreDefaultsButton_SettingsPopup:button",
    "SensitivitySlider_SettingsPopup:slider",
    "SensitivityText:text",
    "InvertYToggle_SettingsPopup:toggle",
    "FullscreenToggle_SettingsPopup:toggle",
    "AnalyticsToggle_SettingsPopup:toggle",
    "CloseGameControlButton_SettingsPopup:button",
};

// Goes depth first with the parent before its children, the same order NamedObject uses on the
// built objects. With duplicate names only the first is checked.
const UiElementDef* FindElement(const UiElementDef& root, const std::string& name) {
    if (root.name == name) return &root;
    for (const UiElementDef& child : root.children)
        if (const UiElementDef* found = FindElement(child, name)) return found;
    return nullptr;
}

// Only the name is required; other absent keys leave the record's defaults.
void ReadFields(const DataReader& r, const Json& j, const std::string& path, UiElementDef& d) {
    // A new field needs its key in this list as well as a read below.
    r.Only(j, path, {"name",         "kind", "anchor",   "stretch",   "pivot", "size",    "position",
                     "color",        "text", "fontSize", "textColor", "align", "group",   "active",
                     "interactable", "min",  "max",      "value",     "isOn",  "children"});
    r.Get(j, path, "name", d.name);
    // The builder finds objects by name, so an empty one is refused even though the key is
    // present.
    if (d.name.empty()) r.Fail(DataReader::Join(path, "name"), "expected a name");
    // Choice gives the position in the list, which is cast straight to the enum. The words must
    // stay in UiKind's order: "button" is at index 3 and has to be the enumerator with value 3.
    if (auto it = j.find("kind"); it != j.end())
        d.kind = static_cast<UiKind>(r.Choice(*it, DataReader::Join(path, "kind"),
                                              {"panel", "image", "text", "button", "toggle", "slider"}));
    r.Optional(j, path, "anchor", d.anchor);
    // Read ahead of the size, whose default depends on it.
    r.Optional(j, path, "stretch", d.stretch);
    r.Optional(j, path, "pivot", d.pivot);
    // A stretched element spans its parent exactly unless it says otherwise.
    if (!r.Optional(j, path, "size", d.size) && d.stretch) d.size = {0, 0};
    r.Optional(j, path, "position", d.position);
    r.Optional(j, path, "color", d.color);
    r.Optional(j, path, "text", d.text);
    r.Optional(j, path, "fontSize", d.fontSize);
    // Applies to elements of every kind, with or without text.
    if (d.fontSize <= 0) r.Fail(DataReader::Join(path, "fontSize"), "expected a size above 0");
    r.Optional(j, path, "textColor", d.textColor);
    // Another index cast to an enum: "MiddleCenter" is at index 4, so the nine names must follow
    // the order of TextAnchor.
    if (auto it = j.find("align"); it != j.end())
        d.align = static_cast<ui::TextAnchor>(
            r.Choice(*it, DataReader::Join(path, "align"),
                     {"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
                      "LowerLeft", "LowerCenter", "LowerRight"}));
    r.Optional(j, path, "group", d.group);
    r.Optional(j, path, "active", d.active);
    r.Optional(j, path, "interactable", d.interactable);
    r.Optional(j, path, "min", d.min);
    r.Optional(j, path, "max", d.max);
    // Tested after both reads, so a file that sets only one limit is checked against the other's
    // default. With a default maximum of 1, for example, a minimum of 1 fails, as equal limits are
    // refused.
    if (!(d.max > d.min)) r.Fail(DataReader::Join(path, "max"), "expected a maximum above the minimum");
    r.Optional(j, path, "value", d.value);
    r.Optional(j, path, "isOn", d.isOn);
    // The reader returns to this overload for each child, so the same rules hold at every depth.
    r.Optional(j, path, "children", d.children);
}

// The nested records' readers (found by the reader's lookup, so not in an unnamed namespace).
void ReadFields(const DataReader& r, const Json& j, const std::string& path, TitleSlidesDef& d) {
    r.Only(j, path,
           {"bottomMenuPanelInY", "bottomMenuPanelOutY", "menuPanelInLocalX", "settingsPanelInX",
            "settingsPanelOutX", "bottomSecondPanelInX", "bottomSecondPanelOutX", "equipmentButtonOutY"});
    // Positions have no range check here, so zero and negative values are accepted.
    r.Optional(j, path, "bottomMenuPanelInY", d.bottomMenuPanelInY);
    r.Optional(j, path, "bottomMenuPanelOutY", d.bottomMenuPanelOutY);
    r.Optional(j, path, "menuPanelInLocalX", d.menuPanelInLocalX);
    r.Optional(j, path, "settingsPanelInX", d.settingsPanelInX);
    r.Optional(j, path, "settingsPanelOutX", d.settingsPanelOutX);
    r.Optional(j, path, "bottomSecondPanelInX", d.bottomSecondPanelInX);
    r.Optional(j, path, "bottomSecondPanelOutX", d.bottomSecondPanelOutX);
    r.Optional(j, path, "equipmentButtonOutY", d.equipmentButtonOutY);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, TitleScreenDef& d) {
    r.Only(j, path,
           {"timeForTween", "ease", "slides", "blinkColor", "blinkRestColor", "blinkInterval", "rateLink",
            "likeLink", "controlsHintKeyboard", "controlsHintGamepad"});
    r.Optional(j, path, "timeForTween", d.timeForTween);
    // A tween needs a duration above 0; zero is refused, not taken as an instant move.
    Positive(r, path, "timeForTween", d.timeForTween);
    ReadEase(r, j, path, d.ease);
    r.Optional(j, path, "slides", d.slides);
    r.Optional(j, path, "blinkColor", d.blinkColor);
    r.Optional(j, path, "blinkRestColor", d.blinkRestColor);
    r.Optional(j, path, "blinkInterval", d.blinkInterval);
    Positive(r, path, "blinkInterval", d.blinkInterval);
    r.Optional(j, path, "rateLink", d.rateLink);
    r.Optional(j, path, "likeLink", d.likeLink);
    r.Optional(j, path, "controlsHintKeyboard", d.controlsHintKeyboard);
    r.Optional(j, path, "controlsHintGamepad", d.controlsHintGamepad);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, TopInfoPanelDef& d) {
    r.Only(j, path, {"backButtonInX", "timeForTween", "avatarAllowance", "avatarStep"});
    r.Optional(j, path, "backButtonInX", d.backButtonInX);
    r.Optional(j, path, "timeForTween", d.timeForTween);
    Positive(r, path, "timeForTween", d.timeForTween);
    r.Optional(j, path, "avatarAllowance", d.avatarAllowance);
    // Only the step must be above 0; the allowance is accepted as given.
    r.Optional(j, path, "avatarStep", d.avatarStep);
    Positive(r, path, "avatarStep", d.avatarStep);
}

// The step names stay in the record, while the other keys go straight into the controller's own
// Settings, which BuildTitleScreen assigns in one piece.
void ReadFields(const DataReader& r, const Json& j, const std::string& path, TutorialMenuDef& d) {
    r.Only(j, path,
           {"steps", "checkPoints", "joystick", "autostartTrigger", "overlayBackButton", "overlayButtons",
            "pulseStartColor", "pulseEndColor", "pulseSeconds", "arrowHighScale", "arrowLowScale"});
    // Not checked here, because the layout that must contain these names is out of reach; the
    // TitleContentDef reader does it.
    r.Optional(j, path, "steps", d.steps);
    TutorialMenuController::Settings& t = d.settings;
    r.Optional(j, path, "checkPoints", t.checkPoints);
    // The count is tested whether or not the key was given, so leaving it out passes only if the
    // defaults hold two names.
    if (t.checkPoints.size() < 2) r.Fail(DataReader::Join(path, "checkPoints"), "expected at least 2 names");
    r.Optional(j, path, "joystick", t.joystick);
    r.Optional(j, path, "autostartTrigger", t.autostartTrigger);
    r.Optional(j, path, "overlayBackButton", t.overlayBackButton);
    r.Optional(j, path, "overlayButtons", t.overlayButtons);
    r.Optional(j, path, "pulseStartColor", t.pulseStartColor);
    r.Optional(j, path, "pulseEndColor", t.pulseEndColor);
    r.Optional(j, path, "pulseSeconds", t.pulseSeconds);
    Positive(r, path, "pulseSeconds", t.pulseSeconds);
    r.Optional(j, path, "arrowHighScale", t.arrowHighScale);
    r.Optional(j, path, "arrowLowScale", t.arrowLowScale);
}

// Both keys are required. The action also becomes part of object names, "Control_" and "Rebind_"
// followed by the action, so it should be unique among the controls.
void ReadFields(const DataReader& r, const Json& j, const std::string& path, SettingsControlDef& d) {
    r.Only(j, path, {"action", "label"});
    r.Get(j, path, "action", d.action);
    r.Get(j, path, "label", d.label);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, TitleContentDef& d) {
    r.Only(j, path, {"title", "topInfoPanel", "tutorial", "layout"});
    r.Optional(j, path, "title", d.title);
    r.Optional(j, path, "topInfoPanel", d.topInfoPanel);
    r.Optional(j, path, "tutorial", d.tutorial);
    // The layout is required, unlike the sections above, which may be absent and then keep their
    // defaults.
    r.Get(j, path, "layout", d.layout);
    const std::string layout = DataReader::Join(path, "layout");
    RequireElements(r, layout, d.layout, kTitleScreenElements);
    // These pointers borrow from the strings in `d.tutorial.steps`, which must stay unchanged
    // until the check is done.
    std::vector<const char*> steps;
    for (const std::string& s : d.tutorial.steps)
        steps.push_back(s.c_str());
    // The names are searched for in the layout, but a failure is reported under the steps, where
    // the wrong name was written.
    RequireElements(r, DataReader::Join(path, "tutorial.steps"), d.layout, steps);
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, SettingsPanelDef& d) {
    r.Only(j, path,
           {"layout", "controls", "row", "rowStep", "waitingForKey", "nameCursor", "nameMaxLength",
            "sensitivityFormat", "popup"});
    r.Get(j, path, "layout", d.layout);
    RequireElements(r, DataReader::Join(path, "layout"), d.layout, kSettingsPanelElements);
    r.Optional(j, path, "controls", d.controls);
    r.Get(j, path, "row", d.row);
    // The row is a design of its own, copied once per control, so its two parts are checked apart
    // from the panel's layout.
    RequireElements(r, DataReader::Join(path, "row"), d.row, {"Label:text", "Key:button"});
    r.Optional(j, path, "rowStep", d.rowStep);
    r.Optional(j, path, "waitingForKey", d.waitingForKey);
    r.Optional(j, path, "nameCursor", d.nameCursor);
    r.Optional(j, path, "nameMaxLength", d.nameMaxLength);
    // The lower limit also protects the builder's cast to size_t, where -1 would become an
    // enormous length.
    if (d.nameMaxLength < 1 || d.nameMaxLength > 64)
        r.Fail(DataReader::Join(path, "nameMaxLength"), "expected a length from 1 to 64");
    r.Optional(j, path, "sensitivityFormat", d.sensitivityFormat);
    r.Get(j, path, "popup", d.popup);
    // The popup's tree holds only the slot; the panel's layout is built into it later. That is why
    // the slot is required here and the panel's own names are not.
    RequireElements(r, DataReader::Join(path, "popup"), d.popup,
                    {"SettingsPanelSlot", "CloseButton_SettingsPopup:button"});
}

// The record starts with its defaults and the reader fills it in place. The empty path stands for
// the top of the document.
TitleContentDef LoadTitleContentDef() {
    const std::string file = ContentFolder::File("menus/title.json");
    TitleContentDef def;
    DataReader(file).Read(DataReader::LoadFile(file), "", def);
    return def;
}

// Reads the file again on every call; keeping the result is left to the caller, which stores it in
// the shared designs.
SettingsPanelDef LoadSettingsPanelDef() {
    const std::string file = ContentFolder::File("menus/settings.json");
    SettingsPanelDef def;
    DataReader(file).Read(DataReader::LoadFile(file), "", def);
    return def;
}

}  // namespace bulwark
