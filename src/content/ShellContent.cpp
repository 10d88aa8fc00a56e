#include "content/ShellContent.h"

#include <memory>
#include <vector>

#include "content/InterfaceDefs.h"
#include "platform/core/World.h"
#include "platform/storage/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shell/AdsController.h"
#include "shell/AnalyticsController.h"
#include "shell/ButtonTrigger.h"
#include "shell/GameConfig.h"
#include "shell/GameController.h"
#include "shell/GameEnums.h"
#include "shell/GenericPopup.h"
#include "shell/LoadingInterface.h"

namespace bulwark {
namespace {

// The interface designs, read when the shell content registers.
std::shared_ptr<const InterfaceDef>& Interface() {
    static std::shared_ptr<const InterfaceDef> design = std::make_shared<const InterfaceDef>();
    return design;
}

// A UI element under `parent`: anchors, pivot at the centre, size beyond the anchors, position.
ui::RectTransform& Element(GameObject& object, Vec2 anchorMin, Vec2 anchorMax, Vec2 sizeDelta,
                           Vec2 anchored = {0, 0}) {
    ui::RectTransform& r = ui::EnsureRectTransform(object);
    r.SetAnchors(anchorMin, anchorMax);
    r.SetSizeDelta(sizeDelta);
    r.SetAnchoredPosition(anchored);
    return r;
}

// Stretched over the whole parent.
ui::RectTransform& Stretch(GameObject& object) {
    return Element(object, {0, 0}, {1, 1}, {0, 0});
}

ui::Text& AddText(GameObject& parent, std::string name, const TextDef& d, std::string text) {
    GameObject& o = parent.CreateChild(std::move(name));
    Element(o, {0.5f, 0.5f}, {0.5f, 0.5f}, d.box, d.position);
    auto* t = o.AddComponent<ui::Text>();
    t->SetText(std::move(text));
    t->fontSize = d.fontSize;
    t->alignment = ui::TextAnchor::MiddleCenter;
    t->raycastTarget = false;
    t->SetColor(d.color);
    return *t;
}

// A button reporting to the button events.
GameObject& AddButton(GameObject& parent, std::string name, const ButtonDef& d) {
    GameObject& o = parent.CreateChild(std::move(name));
    Element(o, {0.5f, 0.5f}, {0.5f, 0.5f}, d.size, d.position);
    o.AddComponent<ui::Image>()->SetColor(d.color);
    o.AddComponent<ui::Button>();
    o.AddComponent<ButtonTrigger>();
    AddText(o, "Text", d.label, d.label.text);
    return o;
}

void BuildLoadingScreen(GameObject& root, const LoadingScreenDef& d) {
    Stretch(root);
    root.AddComponent<ui::Image>()->SetColor(d.background);
    AddText(root, "Title", d.title, d.title.text);
    AddText(root, "Loading", d.loading, d.loading.text);
    ui::Text& tips = AddText(root, "Tips", d.tips, d.tips.text);
    auto* loading = root.AddComponent<LoadingInterface>();
    loading->tipsText = &tips;
    loading->tipsOnLoading = d.tipTexts;
}

// The base popup: a vignette over the screen and a panel with a title and a close button, covering
// the canvas. Menu content replaces these with the real popups.
Template PopupTemplate(PopupNames popup, std::shared_ptr<const InterfaceDef> design) {
    const std::string name = PopupResourceName(popup);
    return Template{name, [name, design](GameObject& root) {
                        const PopupBaseDef& d = design->popup;
                        Stretch(root);
                        root.AddComponent<ui::Image>()->SetColor(d.backdrop);
                        root.AddComponent<ui::CanvasGroup>();
                        GameObject& vignette = root.CreateChild("Vignette");
                        Stretch(vignette);
                        vignette.AddComponent<ui::Image>()->SetColor(d.vignette);
                        GameObject& panel = root.CreateChild("Panel");
                        Element(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, d.panelSize);
                        panel.AddComponent<ui::Image>()->SetColor(d.panel);
                        AddText(panel, "Title", d.title, name);
                        AddButton(panel, "CloseButton_" + name, d.closeButton);
                        root.AddComponent<GenericPopup>();
                    }};
}

GameConfigData& Config() {
    static GameConfigData config;
    return config;
}

}  // namespace

GameObject& BuildShellScene(World& world) {
    GameObject& controller = world.CreateObject("GameController");
    controller.AddComponent<GameConfig>()->Assign(Config());
    controller.CreateChild("SoundHolder");
    // The loading canvas lives under the controller, so the loading screen survives the scene change
    // it covers; it draws above the scene's canvas.
    GameObject& loadingCanvas = controller.CreateChild("LoadingCanvas");
    loadingCanvas.AddComponent<ui::Canvas>()->sortingOrder = 100;
    controller.AddComponent<GameController>();
    controller.AddComponent<AdsController>();
    controller.AddComponent<AnalyticsController>();

    GameObject& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<ui::Canvas>();
    canvas.AddComponent<ui::CanvasGroup>();
    return canvas;
}

const GameConfigData& LoadedGameConfig() {
    return Config();
}

void RegisterShellContent(World& world) {
    // Designer data is checked once, here: a bad file stops the boot with the file, field and expectation.
    Config() = GameConfigData::FromFile(GameConfigData::DefaultPath());

    Interface() = std::make_shared<const InterfaceDef>(LoadInterfaceDef());
    const auto design = Interface();
    Resources::RegisterTemplate("Loading/LoadingInterface",
                                Template{"LoadingInterface", [design](GameObject& root) {
                                             BuildLoadingScreen(root, design->loading);
                                         }});
    for (int i = 0; i < EnumCount<PopupNames>(); ++i) {
        const auto popup = static_cast<PopupNames>(i);
        const std::string path = "Popups/" + PopupResourceName(popup);
        // The menus' own popups win, whichever registers first.
        if (!Resources::HasTemplate(path)) Resources::RegisterTemplate(path, PopupTemplate(popup, design));
    }

    (void)world;
}

}  // namespace bulwark
