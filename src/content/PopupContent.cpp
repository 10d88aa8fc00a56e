/*
 * Registers five popup templates, each of which builds its layout on a root object and then adds
 * the controller that runs it. The design is read once, at registration, and shared by all the
 * templates. Building a layout also records its texts and buttons by name, which is how the pause
 * and game over controllers get their parts.
 */
#include "content/PopupContent.h"

#include <map>
#include <memory>
#include <string>

#include "content/HudWidgets.h"
#include "content/PopupDefs.h"
#include "menus/ExitPopupController.h"
#include "menus/GameOverPopupController.h"
#include "menus/PausePopupController.h"
#include "menus/RevivePopupController.h"
#include "menus/StartPopupController.h"
#include "platform/core/GameObject.h"
#include "platform/storage/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace bulwark {

namespace {

// What a built layout holds, by object name.
struct BuiltPopup {
    // The maps only point at components owned by the built objects. If two texts share a name,
    // both are built but the later one is found here.
    std::map<std::string, ui::Text*> texts;
    std::map<std::string, ui::Button*> buttons;
    // Stays null when the design has no bar.
    ui::Slider* xp = nullptr;

    // Uses `find` because indexing would insert an entry for an unknown name. A missing name gives
    // null, which then lands in the controller's field.
    ui::Text* Text(const std::string& name) const {
        const auto it = texts.find(name);
        return it == texts.end() ? nullptr : it->second;
    }
    ui::Button* Button(const std::string& name) const {
        const auto it = buttons.find(name);
        return it == buttons.end() ? nullptr : it->second;
    }
};

// The root covers the canvas; child 0 the vignette, child 1 the panel with the texts and buttons.
BuiltPopup BuildLayout(GameObject& root, const PopupLayoutDef& d) {
    ui::RectTransform& r = ui::EnsureRectTransform(root);
    // Anchors at opposite corners with no extra size make the element follow its parent's box at
    // any canvas size.
    r.SetAnchors({0, 0}, {1, 1});
    r.SetSizeDelta({0, 0});
    root.AddComponent<ui::Image>()->SetColor({0, 0, 0, 0});
    root.AddComponent<ui::CanvasGroup>();
    // Has to be created before the panel to remain child 0.
    GameObject& vignette = root.CreateChild("Vignette");
    ui::RectTransform& v = ui::EnsureRectTransform(vignette);
    v.SetAnchors({0, 0}, {1, 1});
    v.SetSizeDelta({0, 0});
    vignette.AddComponent<ui::Image>()->SetColor(d.vignette);
    ui::Image& panel = AddImage(root, "Panel", d.panel);
    panel.raycastTarget = true;
    BuiltPopup built;
    for (const PopupTextDef& t : d.texts)
        built.texts[t.name] = &AddText(panel.gameObject(), t.name, t.text);
    for (const PopupButtonDef& b : d.buttons)
        built.buttons[b.name] = &AddPlacedButton(panel.gameObject(), b.name, b.button);
    // The bar needs a positive width and height: a background of 300 by 0 builds none.
    if (d.xpBackground.size.x > 0 && d.xpBackground.size.y > 0)
        built.xp = &AddBar(panel.gameObject(), "XpSlider", d.xpBackground, d.xpFill);
    return built;
}

template <class Build>
void Register(const std::string& name, Build build) {
    // The name serves twice, as the template's own name and, with the prefix, as its key:
    // "PausePopup" is found under "Popups/PausePopup".
    Resources::RegisterTemplate("Popups/" + name, Template{name, build});
}

}  // namespace

void RegisterPopupContent() {
    // Each template holds a share of the design, which therefore lives on after this function
    // returns.
    const auto design = std::make_shared<const PopupsDef>(LoadPopupsDef());
    Register("PausePopup", [design](GameObject& root) {
        // The layout comes first, since the controller's fields are filled from what it built. The
        // names asked for here must match those in the design.
        const BuiltPopup b = BuildLayout(root, design->pause);
        auto* c = root.AddComponent<PausePopupController>();
        c->currentScore = b.Text("CurrentScore");
        c->totalXP = b.Text("TotalXP");
    });
    Register("GameOverPopup", [design](GameObject& root) {
        const BuiltPopup b = BuildLayout(root, design->gameOver);
        auto* c = root.AddComponent<GameOverPopupController>();
        c->abilityPointsText = b.Text("AbilityPointsText");
        c->partsText = b.Text("PartsText");
        c->levelText = b.Text("LevelText");
        c->gameOverText = b.Text("GameOverText");
        c->scoreText = b.Text("ScoreText");
        c->xpSlider = b.xp;
        c->restartButton = b.Button("RestartButton_GameOverPopup");
        const GameOverWordsDef& w = design->gameOverWords;
        c->winText = w.winText;
        c->lossText = w.lossText;
        c->winColor = w.winColor;
        c->lossColor = w.lossColor;
        c->continueLabel = w.continueLabel;
        c->restartLabel = w.restartLabel;
        c->levelFormat = w.levelFormat;
        c->timeToAnimate = w.timeToAnimate;
    });
    Register("RevivePopup", [design](GameObject& root) {
        // The result is dropped because this controller is given no parts here; the exit and start
        // popups do the same.
        BuildLayout(root, design->revive);
        root.AddComponent<RevivePopupController>();
    });
    Register("ExitPopup", [design](GameObject& root) {
        BuildLayout(root, design->exit);
        root.AddComponent<ExitPopupController>();
    });
    Register("StartPopup", [design](GameObject& root) {
        BuildLayout(root, design->start);
        // The display time is a value of the design beside the layout, so it is passed on
        // separately.
        root.AddComponent<StartPopupController>()->showSeconds = design->startSeconds;
    });
}

}  // namespace bulwark
