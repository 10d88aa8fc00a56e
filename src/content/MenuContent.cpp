/*
 * Turns menu designs into live UI objects and connects them to their controllers. BuildUiElement
 * makes one design element and its subtree; the title screen and popup builders use it for whole
 * layouts, then look objects up by name and hand the pointers to the controller components. The
 * tree has to come first, since a lookup finds only what is already built. The settings panel has
 * one builder for both its hosts, each of which offers an object named SettingsPanelSlot. The
 * designs sit in one shared immutable record, replaced on registration or loaded on first use.
 */
#include "content/MenuContent.h"

#include <memory>
#include <string>

#include "content/GraphicsDef.h"
#include "content/MenuDefs.h"
#include "menus/SettingsPopup.h"
#include "menus/SettingsPopupController.h"
#include "menus/TitleScreenController.h"
#include "menus/TopInfoPanel.h"
#include "menus/TutorialMenuController.h"
#include "platform/core/World.h"
#include "platform/render/Renderer.h"
#include "platform/storage/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "shell/ButtonTrigger.h"

namespace bulwark {

namespace {

// Both designs share one allocation, so they are replaced together and a holder of the pointer
// keeps both alive.
struct MenuDesigns {
    TitleContentDef title;
    SettingsPanelDef settings;
};

// Returned by reference because callers assign through it. The pointer is null until a caller
// loads the designs.
std::shared_ptr<const MenuDesigns>& Designs() {
    static std::shared_ptr<const MenuDesigns> designs;
    return designs;
}

// Loads the designs only when nothing has done so yet. The reference lasts as long as some shared
// pointer holds this record, so don't keep it across a call to RegisterMenuContent, which swaps in
// a new one.
const MenuDesigns& CurrentDesigns() {
    if (!Designs())
        Designs() =
            std::make_shared<const MenuDesigns>(MenuDesigns{LoadTitleContentDef(), LoadSettingsPanelDef()});
    return *Designs();
}

ui::RectTransform& Place(GameObject& o, const UiElementDef& d) {
    ui::RectTransform& r = ui::EnsureRectTransform(o);
    // Anchors on opposite corners make the size relative to the parent: {0, 0} fills it and {-20,
    // 0} is 20 narrower. With both anchors on one point the size is absolute.
    if (d.stretch)
        r.SetAnchors({0, 0}, {1, 1});
    else
        r.SetAnchors(d.anchor, d.anchor);
    r.SetPivot(d.pivot);
    r.SetSizeDelta(d.size);
    r.SetAnchoredPosition(d.position);
    return r;
}

// With `stretch` the text goes on a new child that fills the parent, otherwise on `parent` itself,
// whose rectangle is left as the caller placed it. BuildSettingsPanel finds button labels by the
// child's name "Text", so the two must change together.
ui::Text& AddLabel(GameObject& parent, const UiElementDef& d, bool stretch) {
    GameObject& o = stretch ? parent.CreateChild("Text") : parent;
    if (stretch) {
        ui::RectTransform& r = ui::EnsureRectTransform(o);
        r.SetAnchors({0, 0}, {1, 1});
        r.SetSizeDelta({0, 0});
        r.SetAnchoredPosition({0, 0});
    }
    auto* t = o.AddComponent<ui::Text>();
    t->SetText(d.text);
    t->fontSize = d.fontSize;
    t->alignment = d.align;
    // The label ignores pointer hits, so a press on it goes to the button behind.
    t->raycastTarget = false;
    t->SetColor(d.textColor);
    return *t;
}

// A child stretched over its parent's rectangle with `inset` pixels left on each side.
GameObject& StretchedChild(GameObject& parent, const char* name, float inset) {
    GameObject& o = parent.CreateChild(name);
    ui::RectTransform& r = ui::EnsureRectTransform(o);
    r.SetAnchors({0, 0}, {1, 1});
    // On stretched anchors the size delta is the difference from the parent's size, so an inset of
    // 8 becomes -16, which is 8 for each of two sides.
    r.SetSizeDelta({-2 * inset, -2 * inset});
    r.SetAnchoredPosition({0, 0});
    return o;
}

// The object of that name in the tree under `root` (root included), active or not.
GameObject* NamedObject(GameObject& root, const std::string& name) {
    // The search is depth first and tests a parent before its children, so among duplicate names
    // the first in that order wins.
    if (root.name() == name) return &root;
    for (Transform* child : root.transform().children())
        if (GameObject* found = NamedObject(child->gameObject(), name)) return found;
    return nullptr;
}

// Gives null both when the name is missing and when the object found has no T. It does not go on
// to a second object of the same name.
template <class T>
T* Named(GameObject& root, const std::string& name) {
    GameObject* o = NamedObject(root, name);
    return o ? o->GetComponent<T>() : nullptr;
}

// Each call makes a separate panel with its own SettingsPopup. Lookups start at the panel, so
// equal names elsewhere in the host's tree cannot be picked up by mistake.
GameObject& BuildSettingsPanel(GameObject& slot, const SettingsPanelDef& d) {
    GameObject& panel = BuildUiElement(slot, d.layout);
    auto* settings = panel.AddComponent<SettingsPopup>();
    settings->soundOffButton = Named<ui::Button>(panel, "SoundOffButton_SettingsPopup");
    settings->onlyFXButton = Named<ui::Button>(panel, "OnlyFXButton_SettingsPopup");
    settings->soundAllOn = Named<ui::Button>(panel, "SoundAllOnButton_SettingsPopup");
    settings->gameControlButton = Named<ui::Button>(panel, "GameControlButton_SettingsPopup");
    settings->replyTutorialButton = Named<ui::Button>(panel, "ReplyTutorialButton_SettingsPopup");
    settings->yesTutorialConfirmButton = Named<ui::Button>(panel, "YesTutorialConfirmButton_SettingsPopup");
    settings->noTutorialConfirmButton = Named<ui::Button>(panel, "NoTutorialConfirmButton_SettingsPopup");
    settings->gameControlPanel = NamedObject(panel, "GameControlPanel");
    settings->tutorialConfirmPanel = NamedObject(panel, "TutorialConfirmPanel");
    settings->musicSlider = Named<ui::Slider>(panel, "MusicSlider_SettingsPopup");
    settings->fxSlider = Named<ui::Slider>(panel, "FxSlider_SettingsPopup");
    settings->profileNameButton = Named<ui::Button>(panel, "ProfileNameButton_SettingsPopup");
    // The search starts at the button because other button labels are called "Text" too; from the
    // panel it would return the first of them.
    if (GameObject* name = NamedObject(panel, "ProfileNameButton_SettingsPopup"))
        settings->profileNameText = Named<ui::Text>(*name, "Text");
    settings->restoreDefaultsButton = Named<ui::Button>(panel, "RestoreDefaultsButton_SettingsPopup");
    settings->sensitivitySlider = Named<ui::Slider>(panel, "SensitivitySlider_SettingsPopup");
    settings->sensitivityText = Named<ui::Text>(panel, "SensitivityText");
    settings->invertYToggle = Named<ui::Toggle>(panel, "InvertYToggle_SettingsPopup");
    settings->fullscreenToggle = Named<ui::Toggle>(panel, "FullscreenToggle_SettingsPopup");
    settings->analyticsToggle = Named<ui::Toggle>(panel, "AnalyticsToggle_SettingsPopup");
    settings->closeGameControlButton = Named<ui::Button>(panel, "CloseGameControlButton_SettingsPopup");
    settings->waitingForKey = d.waitingForKey;
    settings->nameCursor = d.nameCursor;
    // The design reader limits this to 1 to 64, so the cast never meets a negative number.
    settings->nameMaxLength = static_cast<size_t>(d.nameMaxLength);
    settings->sensitivityFormat = d.sensitivityFormat;
    // The quality levels of graphics.json; the renderer's kind decides the default one.
    settings->qualityButton = Named<ui::Button>(panel, "QualityButton_SettingsPopup");
    // The reader does not require this button, so a layout may leave it out and qualityText then
    // isn't assigned here.
    if (GameObject* quality = NamedObject(panel, "QualityButton_SettingsPopup"))
        settings->qualityText = Named<ui::Text>(*quality, "Text");
    for (const QualityLevelDef& level : LoadGraphicsDef().levels)
        settings->qualityLevels.push_back(level.name);
    settings->qualityPreference = kQualityPreference;
    // The renderer is looked up when the callback runs, not while the panel is being built. The
    // callback keeps a bare pointer to the world, which must outlive it.
    settings->defaultQuality = [world = &panel.world()] {
        return LoadGraphicsDef().Chosen(Renderer::Of(*world).backend().softwareRasterizer()).name;
    };
    // One row per rebindable control, stacked down the list; each row's key button is named by its action.
    if (GameObject* list = NamedObject(panel, "ControlsList")) {
        for (size_t i = 0; i < d.controls.size(); ++i) {
            // A copy, because each row changes the name and height of the shared design. With the
            // row at y = -20 and a step of 50, the first three rows land at -20, -70 and -120.
            UiElementDef row = d.row;
            row.name = "Control_" + d.controls[i].action;
            row.position.y -= d.rowStep * static_cast<float>(i);
            GameObject& built = BuildUiElement(*list, row);
            if (auto* label = Named<ui::Text>(built, "Label")) label->SetText(d.controls[i].label);
            // Searched within this row only, as the design gives each row's button the same name
            // until the rename below.
            GameObject* key = NamedObject(built, "Key");
            if (!key) continue;
            key->SetName("Rebind_" + d.controls[i].action);
            // The text pointer is null if the key's design has an empty text and no "Text" child
            // of its own, since BuildUiElement makes a button label only for non-empty text.
            settings->controls.push_back(SettingsPopup::ControlRow{
                d.controls[i].action, key->GetComponent<ui::Button>(), Named<ui::Text>(*key, "Text")});
        }
    }
    return panel;
}

void BuildSettingsPopup(GameObject& root, const SettingsPanelDef& d);

}  // namespace

// Places the object, adds what its kind needs, then recurses into the children. Parts made for the
// kind, such as "Checkmark" or "Fill", are created before the design's own children and so precede
// them in the tree.
GameObject& BuildUiElement(GameObject& parent, const UiElementDef& d) {
    GameObject& o = parent.CreateChild(d.name);
    Place(o, d);
    switch (d.kind) {
        case UiKind::Panel:
            // A fully transparent panel gets no Image and is a bare container, so looking up an
            // Image on it gives null.
            if (d.color.a > 0) o.AddComponent<ui::Image>()->SetColor(d.color);
            break;
        case UiKind::Image: {
            auto* image = o.AddComponent<ui::Image>();
            image->SetColor(d.color);
            // A plain image lets pointer hits through to what lies behind it.
            image->raycastTarget = false;
            break;
        }
        case UiKind::Text:
            AddLabel(o, d, false);
            break;
        case UiKind::Button: {
            o.AddComponent<ui::Image>()->SetColor(d.color);
            o.AddComponent<ui::Button>()->SetInteractable(d.interactable);
            o.AddComponent<ButtonTrigger>()->pressedButton = true;
            // An empty text creates no "Text" child at all, rather than an empty label.
            if (!d.text.empty()) AddLabel(o, d, true);
            break;
        }
        case UiKind::Toggle: {
            o.AddComponent<ui::Image>()->SetColor(d.color);
            // The margin is a fifth of the height on both axes: a 40 by 40 box gets an inset of 8,
            // leaving a 24 by 24 mark.
            GameObject& check = StretchedChild(o, "Checkmark", d.size.y * 0.2f);
            auto* mark = check.AddComponent<ui::Image>();
            mark->SetColor(d.textColor);
            mark->raycastTarget = false;
            auto* toggle = o.AddComponent<ui::Toggle>();
            // The mark is assigned before the state, so the toggle already has it when the
            // starting state is applied. That state is set without notifying, as it is not a
            // user's change.
            toggle->graphic = mark;
            toggle->SetIsOnWithoutNotify(d.isOn);
            toggle->SetInteractable(d.interactable);
            if (!d.text.empty()) {
                // The label stands to the right of the box.
                GameObject& label = o.CreateChild("Text");
                ui::RectTransform& r = ui::EnsureRectTransform(label);
                // The label's left edge is pinned to the middle of the box's right edge, so the x
                // offset of 12 is the gap between them. Beside a box 40 wide the label runs from
                // 52 to 412, measured from the box's left edge.
                r.SetAnchors({1, 0.5f}, {1, 0.5f});
                r.SetPivot({0, 0.5f});
                r.SetSizeDelta({360, d.size.y});
                r.SetAnchoredPosition({12, 0});
                // AddLabel takes the alignment from the design, which is const here, so a copy
                // carries the change.
                UiElementDef left = d;
                left.align = ui::TextAnchor::MiddleLeft;
                AddLabel(label, left, false);
            }
            break;
        }
        case UiKind::Slider: {
            o.AddComponent<ui::Image>()->SetColor(d.color);
            GameObject& fill = StretchedChild(o, "Fill", 0);
            auto* fillImage = fill.AddComponent<ui::Image>();
            fillImage->SetColor(d.textColor);
            fillImage->raycastTarget = false;
            auto* slider = o.AddComponent<ui::Slider>();
            // The range goes in before the value, so the value meets the design's limits and not
            // the component's initial ones.
            slider->SetMinValue(d.min);
            slider->SetMaxValue(d.max);
            slider->fillRect = fill.GetComponent<ui::RectTransform>();
            slider->SetValueWithoutNotify(d.value);
            slider->SetInteractable(d.interactable);
            break;
        }
    }
    if (d.group) o.AddComponent<ui::CanvasGroup>();
    for (const UiElementDef& child : d.children)
        BuildUiElement(o, child);
    // Switched off last, once the components and subtree are in place. NamedObject ignores the
    // active flag, so hidden elements can still be wired.
    if (!d.active) o.SetActive(false);
    return o;
}

namespace {

// The popup covers the canvas. Its design's element is the popup itself: the children (a vignette,
// then the panel that slides) go straight under it, as every popup has them.
void BuildSettingsPopup(GameObject& root, const SettingsPanelDef& d) {
    // The root already exists, so only the colour and children of the popup's design are used. Its
    // size, anchors, position and flags have no effect here.
    ui::RectTransform& r = ui::EnsureRectTransform(root);
    r.SetAnchors({0, 0}, {1, 1});
    r.SetSizeDelta({0, 0});
    r.SetAnchoredPosition({0, 0});
    root.AddComponent<ui::Image>()->SetColor(d.popup.color);
    root.AddComponent<ui::CanvasGroup>();
    for (const UiElementDef& child : d.popup.children)
        BuildUiElement(root, child);
    // The slot is one of the children built just above, so this has to follow the loop. The
    // controller is added when the whole tree is there.
    if (GameObject* slot = NamedObject(root, "SettingsPanelSlot")) BuildSettingsPanel(*slot, d);
    root.AddComponent<SettingsPopupController>();
}

}  // namespace

// Unlike CurrentDesigns, this reads both files on every call, and it replaces the stored record
// only after both have been read.
void RegisterMenuContent() {
    Designs() =
        std::make_shared<const MenuDesigns>(MenuDesigns{LoadTitleContentDef(), LoadSettingsPanelDef()});
    // The template captures its own share of the record, so the design it builds from stays alive
    // even if Designs() is replaced later.
    const auto designs = Designs();
    Resources::RegisterTemplate("Popups/SettingsPopup",
                                Template{"SettingsPopup", [designs](GameObject& root) {
                                             BuildSettingsPopup(root, designs->settings);
                                         }});
}

// The settings panel is inserted before the lookups below, which search the whole tree from the
// root. A name in the settings design that repeats one of these could therefore be found first.
GameObject& BuildTitleScreen(World& world, GameObject& canvas) {
    (void)world;
    const MenuDesigns& designs = CurrentDesigns();
    const TitleContentDef& d = designs.title;
    GameObject& root = BuildUiElement(canvas, d.layout);
    if (GameObject* slot = NamedObject(root, "SettingsPanelSlot"))
        BuildSettingsPanel(*slot, designs.settings);
    // Panels that fade or slide as one carry a canvas group.
    for (const char* name : {"SettingsPanel", "BottomSecondMenuPanel"})
        if (GameObject* panel = NamedObject(root, name); panel && !panel->GetComponent<ui::CanvasGroup>())
            panel->AddComponent<ui::CanvasGroup>();

    // Dereferenced without a test because the reader rejects a layout that has no "TopInfoPanel".
    GameObject& topObject = *NamedObject(root, "TopInfoPanel");
    auto* top = topObject.AddComponent<TopInfoPanel>();
    // These are searched from the root, so the layout may place them outside the top panel.
    top->cashText = Named<ui::Text>(root, "CashText");
    top->partsText = Named<ui::Text>(root, "PartsText");
    top->upgradePointsText = Named<ui::Text>(root, "UpgradePointsText");
    top->xpText = Named<ui::Text>(root, "XpText");
    top->xpSlider = Named<ui::Slider>(root, "XpSlider");
    top->googlePlayImage = Named<ui::Image>(root, "GooglePlayImage");
    top->playerNameText = Named<ui::Text>(root, "PlayerNameText");
    top->backButton = Named<ui::Button>(root, "BackButton_TopPanel");
    top->leaderboardButton = Named<ui::Button>(root, "LeaderboardButton_TopPanel");
    top->selectButtons = NamedObject(root, "SelectButtons");
    top->backButtonInX = d.topInfoPanel.backButtonInX;
    top->timeForTween = d.topInfoPanel.timeForTween;
    top->avatarAllowance = d.topInfoPanel.avatarAllowance;
    top->avatarStep = d.topInfoPanel.avatarStep;

    auto* title = root.AddComponent<TitleScreenController>();
    title->bottomMenuPanel = NamedObject(root, "BottomMenuPanel_TitleScreen");
    title->bottomSecondMenuPanel = NamedObject(root, "BottomSecondMenuPanel");
    title->menuPanel = NamedObject(root, "MenuPanel");
    title->settingsPanel = NamedObject(root, "SettingsPanel");
    title->socialHolder = NamedObject(root, "SocialHolder");
    title->googlePlayHolder = NamedObject(root, "GooglePlayHolder");
    title->consentPanel = NamedObject(root, "ConsentPanel");
    title->settingsButton = Named<ui::Button>(root, "SettingsButton_TitleScreen");
    title->menuButton = Named<ui::Button>(root, "MenuButton_TitleScreen");
    title->equipmentButton = Named<ui::Button>(root, "EquipmentButton_TitleScreen");
    title->socialButton = Named<ui::Button>(root, "SocialButton_TitleScreen");
    title->googlePlayButton = Named<ui::Button>(root, "GooglePlayButton_TitleScreen");
    title->upgradeButton = Named<ui::Button>(root, "UpgradeButton_TitleScreen");
    title->playButton = Named<ui::Button>(root, "PlayButton_TitleScreen");
    title->leaderboardButton = Named<ui::Button>(root, "LeaderboardButton_TitleScreen");
    title->achievementsButton = Named<ui::Button>(root, "AchievementsButton_TitleScreen");
    title->logoutButton = Named<ui::Button>(root, "LogoutButton_TitleScreen");
    title->loginButton = Named<ui::Button>(root, "LoginButton_TitleScreen");
    title->likeButton = Named<ui::Button>(root, "LikeButton_TitleScreen");
    title->rateButton = Named<ui::Button>(root, "RateButton_TitleScreen");
    title->consentToggle = Named<ui::Toggle>(root, "ConsentToggle_TitleScreen");
    title->acceptConsentButton = Named<ui::Button>(root, "AcceptConsentButton_TitleScreen");
    // The two controllers point at each other, so both components must exist before either link is
    // set.
    title->topInfoPanelController = top;
    top->titleScreenController = title;
    title->timeForTween = d.title.timeForTween;
    title->slideEase = d.title.ease;
    title->rateLink = d.title.rateLink;
    title->likeLink = d.title.likeLink;
    title->controlsHint = Named<ui::Text>(root, "ControlsHint");
    title->controlsHintKeyboard = d.title.controlsHintKeyboard;
    title->controlsHintGamepad = d.title.controlsHintGamepad;
    title->slides = d.title.slides;
    title->blinkColor = d.title.blinkColor;
    title->blinkRestColor = d.title.blinkRestColor;
    title->blinkInterval = d.title.blinkInterval;
    // The toggle got its state without notifying anyone, so the starting consent has to be copied
    // here by hand.
    if (auto* toggle = title->consentToggle.Get()) title->consent = toggle->isOn();

    // The reader requires this element as well, hence no null test.
    GameObject& tutorialObject = *NamedObject(root, "TutorialPanel");
    auto* tutorial = tutorialObject.AddComponent<TutorialMenuController>();
    tutorial->titleScreenController = title;
    tutorial->tutorialProperties.tutorialPanel = &tutorialObject;
    // The list keeps the design's order, and the reader has already matched the step names against
    // the layout.
    for (const std::string& step : d.tutorial.steps)
        tutorial->tutorialProperties.tutorialSteps.push_back(NamedObject(root, step));
    tutorial->tutorialCanvas = canvas.GetComponent<ui::Canvas>();
    tutorial->settings = d.tutorial.settings;
    return root;
}

}  // namespace bulwark
