#include "content/ShellContent.h"

#include <vector>

#include "platform/core/World.h"
#include "platform/storage/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shell/ButtonTrigger.h"
#include "shell/GameConfig.h"
#include "shell/GameController.h"
#include "shell/GameEnums.h"
#include "shell/GenericPopup.h"
#include "shell/LoadingInterface.h"

namespace bulwark {
namespace {

constexpr Color kPanel{0.10f, 0.12f, 0.16f, 0.96f};
constexpr Color kAccent{0.95f, 0.62f, 0.12f, 1};
constexpr Color kVignette{0, 0, 0, 0.6f};

const std::vector<std::string> kLoadingTips = {
    "Take cover behind walls: enemy shots cannot reach a suit in cover.",
    "Power-ups dropped by destroyed robots vanish after a while. Collect them quickly!",
    "Spend upgrade points on armour to start every mission with more life.",
    "The special air strike needs time to reload. Save it for the bosses.",
    "Build new suits with parts: each one carries its own shoulder weapon.",
    "Defend objectives end when enough enemies fall or the timer runs out.",
};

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

ui::Text& AddText(GameObject& parent, std::string name, std::string text, int size, Vec2 anchored, Vec2 box,
                  ui::TextAnchor alignment = ui::TextAnchor::MiddleCenter) {
    GameObject& o = parent.CreateChild(std::move(name));
    Element(o, {0.5f, 0.5f}, {0.5f, 0.5f}, box, anchored);
    auto* t = o.AddComponent<ui::Text>();
    t->SetText(std::move(text));
    t->fontSize = size;
    t->alignment = alignment;
    t->raycastTarget = false;
    return *t;
}

// A button reporting to the button events.
GameObject& AddButton(GameObject& parent, std::string name, std::string label, Vec2 anchored, Vec2 size) {
    GameObject& o = parent.CreateChild(std::move(name));
    Element(o, {0.5f, 0.5f}, {0.5f, 0.5f}, size, anchored);
    o.AddComponent<ui::Image>()->SetColor(kAccent);
    o.AddComponent<ui::Button>();
    o.AddComponent<ButtonTrigger>();
    AddText(o, "Text", std::move(label), 22, {0, 0}, size).SetColor(Color::Black());
    return o;
}

void BuildLoadingScreen(GameObject& root) {
    Stretch(root);
    root.AddComponent<ui::Image>()->SetColor(Color{0.05f, 0.06f, 0.08f, 1});
    AddText(root, "Title", "BULWARK", 64, {0, 80}, {800, 90}).SetColor(kAccent);
    AddText(root, "Loading", "Loading...", 28, {0, 0}, {400, 40});
    ui::Text& tips = AddText(root, "Tips", "", 20, {0, -90}, {760, 80});
    auto* loading = root.AddComponent<LoadingInterface>();
    loading->tipsText = &tips;
    loading->tipsOnLoading = kLoadingTips;
}

// The base popup: a vignette over the screen and a panel with a title and a close button, covering
// the canvas. Menu content replaces these with the real popups.
Template PopupTemplate(PopupNames popup) {
    const std::string name = PopupResourceName(popup);
    return Template{name, [name](GameObject& root) {
                        Stretch(root);
                        root.AddComponent<ui::Image>()->SetColor(Color::Clear());
                        root.AddComponent<ui::CanvasGroup>();
                        GameObject& vignette = root.CreateChild("Vignette");
                        Stretch(vignette);
                        vignette.AddComponent<ui::Image>()->SetColor(kVignette);
                        GameObject& panel = root.CreateChild("Panel");
                        Element(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {560, 320});
                        panel.AddComponent<ui::Image>()->SetColor(kPanel);
                        AddText(panel, "Title", name, 32, {0, 110}, {520, 50});
                        AddButton(panel, "CloseButton_" + name, "Close", {0, -110}, {200, 56});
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

    Resources::RegisterTemplate("Loading/LoadingInterface", Template{"LoadingInterface", BuildLoadingScreen});
    for (int i = 0; i < EnumCount<PopupNames>(); ++i) {
        const auto popup = static_cast<PopupNames>(i);
        const std::string path = "Popups/" + PopupResourceName(popup);
        // The menus' own popups win, whichever registers first.
        if (!Resources::HasTemplate(path)) Resources::RegisterTemplate(path, PopupTemplate(popup));
    }

    (void)world;
}

}  // namespace bulwark
