/*
 * Builds the small suit HUD, the mission HUD and the first mission's tutorial stage as object
 * trees from the loaded designs. Registration loads the designs into one shared holder, and each
 * public builder registers on demand when that holder is empty. The two HUDs share the reticle,
 * action buttons, joystick and touch pad, and differ in the component that receives pointers to
 * the widgets. Names, tags and child order are part of the contract, since some parts are found by
 * them. In the mission HUD the tutorial must come after the shoulder weapon's button and the touch
 * pad, which it looks up.
 */
#include "content/HudContent.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "content/HudDef.h"
#include "content/HudWidgets.h"
#include "content/InGameHudDef.h"
#include "content/SuitDefs.h"
#include "content/TutorialDefs.h"
#include "menus/PausePopup.h"
#include "mission/InGameController.h"
#include "mission/JoystickView.h"
#include "mission/MinimapCamera.h"
#include "mission/MinimapPlayerObject.h"
#include "mission/SuitHud.h"
#include "mission/TutorialController.h"
#include "mission/TutorialSoldierController.h"
#include "platform/character/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Joystick.h"
#include "platform/input/TouchPad.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture.h"
#include "platform/storage/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/OffScreenIndicators.h"
#include "platform/ui/RadarView.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SpeechBubble.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "player/PlayerInputController.h"
#include "shell/ButtonTrigger.h"
#include "shell/GameController.h"

namespace bulwark {

namespace {

// The design read at registration, with the suits that carry a beam.
struct HudDesign {
    HudDef def;
    // Entry i belongs to suit i, in the order of the suit content.
    std::vector<bool> beamSuits;
    InGameHudDef inGame;
    TutorialDef tutorial;
};

// Returns the holder itself, so registration can swap in a new design. The design is const and is
// replaced as a whole; whoever still shares the old one keeps it intact.
std::shared_ptr<const HudDesign>& Design() {
    static std::shared_ptr<const HudDesign> design;
    return design;
}

std::vector<bool> BeamSuitsOf(const SuitContentDef& suits) {
    std::vector<bool> beam;
    for (const SuitDef& d : suits.suits)
        beam.push_back(d.beam);
    return beam;
}

// ================================================================================================ pictures

float Band(float d, float inner, float outer, float soft) {
    // The distance to the nearer edge in units of soft: 0 on an edge, negative outside, above 1
    // deep inside. With inner 0.7, outer 0.9 and soft 0.05, d = 0.71 gives about 0.2 and d = 0.8
    // gives 2, which the caller clamps to 1.
    return std::min((d - inner) / soft, (outer - d) / soft);
}

// The opacity of `def`'s shapes at (u, v), before clamping.
float SpriteShape(const HudSpriteDef& def, float u, float v) {
    // The picture spans -1 to 1 on both axes, so d is 1 at the middle of a side and about 1.41 in
    // a corner. Shapes are united: each one can raise the opacity but not lower it, and a shape
    // whose size is zero is left out.
    const float d = std::sqrt(u * u + v * v);
    float a = 0;
    if (def.ringOuter > def.ringInner) a = std::max(a, Band(d, def.ringInner, def.ringOuter, def.soft));
    // Ticks are four bars along the axes, cut to the distances between tickFrom and tickTo. They
    // have hard edges; the ring alone is softened.
    if (def.tickWidth > 0 && (std::fabs(u) < def.tickWidth || std::fabs(v) < def.tickWidth) &&
        d > def.tickFrom && d < def.tickTo)
        a = 1;
    if (d < def.dot) a = 1;
    // The triangle points towards +u. With a size of 0.8 its half height is 0.8 at u = -0.8, 0.4
    // at u = 0, and 0 at the tip at u = 0.8.
    if (def.triangle > 0 && u > -def.triangle && u < def.triangle && std::fabs(v) < (def.triangle - u) * 0.5f)
        a = 1;
    // |u| and |v| are equal on both diagonals, so this one test draws all four arms of the cross.
    if (def.crossWidth > 0 && std::fabs(std::fabs(u) - std::fabs(v)) < def.crossWidth && d > def.crossFrom &&
        d < def.crossTo)
        a = 1;
    return a;
}

// A small white picture made from `def`, registered under `name` (made once per name).
std::shared_ptr<Sprite> MakeSprite(const std::string& name, const HudSpriteDef& def) {
    // The name is the key, not the shape: while a name is registered, a different def passed with
    // it is ignored. Give a new look its own name.
    if (auto s = Resources::Load<Sprite>(name)) return s;
    const int size = def.size;
    auto tex = std::make_shared<Texture>();
    tex->name = name;
    tex->width = tex->height = size;
    tex->rgba.resize(static_cast<size_t>(size * size * 4));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Samples at pixel centres, which keeps the picture symmetric: with a size of 64, x =
            // 0 gives u = -0.984 and x = 63 gives 0.984.
            const float u = (x + 0.5f) / size * 2 - 1, v = (y + 0.5f) / size * 2 - 1;
            // Band can return more than 1, and such a value times 255 would not fit the byte
            // below.
            const float a = std::clamp(SpriteShape(def, u, v), 0.0f, 1.0f);
            uint8_t* p = &tex->rgba[static_cast<size_t>((y * size + x) * 4)];
            // The colour is plain white and the shape lives in the alpha alone, so one sprite can
            // serve images of different colours.
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(a * 255);
        }
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->texture = tex;
    Resources::Register<Sprite>(name, s);
    return s;
}

// ================================================================================================ elements

ui::Button& AddButton(GameObject& parent, const std::string& name, const HudButtonsDef& all,
                      const HudButtonDef& def) {
    GameObject& o = parent.CreateChild(name);
    // Anchor and size come from the shared block; a single button brings its position, colour and
    // label.
    Element(o, all.anchor, all.size, def.position);
    auto* image = o.AddComponent<ui::Image>();
    image->SetColor(def.color);
    auto* button = o.AddComponent<ui::Button>();
    o.AddComponent<ButtonTrigger>();
    // The label is child 0. Whatever a caller adds later, such as the highlight or the control's
    // name, comes after it.
    AddText(o, "Label", {def.label, all.labelSize, {0.5f, 0.5f}, all.size, {}, all.labelColor});
    return *button;
}

// ================================================================================================ HUD

void BuildLife(GameObject& root, const HudLifeDef& def, SuitHud& hud) {
    ui::Image& background = AddImage(root, "LifeBG", def.background);
    ui::Image& fill = AddImage(background.gameObject(), "LifeFill", def.fill);
    // The fill is cut horizontally to show a part of the bar. The small HUD works with this image
    // directly, while the mission HUD uses a slider for the same design.
    fill.type = ui::Image::Type::Filled;
    fill.fillMethod = ui::FillMethod::Horizontal;
    hud.lifeFill = &fill;
    hud.lifeText = &AddText(background.gameObject(), "LifeText", def.text);
}

// The reticle (tag "TargetImage") with the normal and the critical hit markers, hidden until a hit.
void BuildReticle(GameObject& root, const HudReticleDef& def) {
    ui::Image& reticle =
        AddImage(root, "TargetImage", def.image, MakeSprite("Sprites/HUD/Reticle", def.sprite));
    reticle.gameObject().SetTag("TargetImage");
    // Both markers share one sprite and size; the colour is what tells a critical hit from a
    // normal one.
    const auto cross = MakeSprite("Sprites/HUD/HitMarker", def.markerSprite);
    const std::array<std::pair<const char*, Color>, 2> markers{
        {{"HitMarker", def.hitColor}, {"CriticalHitMarker", def.criticalColor}}};
    for (const auto& [name, color] : markers) {
        ui::Image& marker =
            AddImage(reticle.gameObject(), name, {{0.5f, 0.5f}, def.markerSize, {}, color}, cross);
        marker.gameObject().SetActive(false);
    }
}

// Carries the shared buttons from the common builder to either HUD component, since the two have
// no common type here. The pointers do not own; the buttons belong to their objects.
struct ActionButtons {
    ui::Button* ultimate = nullptr;
    ui::Button* special = nullptr;
    ui::Button* fly = nullptr;
    ui::Button* jump = nullptr;
};

// Action buttons; the special one fills from the bottom as it recharges and glows when ready.
ActionButtons BuildButtons(GameObject& root, const HudButtonsDef& def) {
    ActionButtons out;
    out.ultimate = &AddButton(root, "UltimateButton", def, def.ultimate);
    ui::Button& special = AddButton(root, "SpecialButton", def, def.special);
    special.gameObject().AddComponent<Animator>();
    ui::Image& highlight = AddImage(special.gameObject(), "Highlight",
                                    {{0.5f, 0.5f}, def.highlightSize, {}, def.highlightColor});
    highlight.gameObject().SetActive(false);
    // The face is the button's own image, so the recharge shows on the button itself and needs no
    // extra child.
    if (ui::Image* face = special.GetComponent<ui::Image>()) {
        face->type = ui::Image::Type::Filled;
        face->fillMethod = ui::FillMethod::Vertical;
    }
    out.special = &special;
    out.fly = &AddButton(root, "FlyButton", def, def.fly);
    ui::Button& jump = AddButton(root, "JumpButton_InGameInterface", def, def.jump);
    // AddButton has already put the trigger on the object; it just has to be marked as the jump
    // one.
    if (auto* trigger = jump.GetComponent<ButtonTrigger>()) trigger->jumpButton = true;
    out.jump = &jump;
    // The controls that press fly and strike, named under their labels (the HUD fills them in).
    for (ui::Button* action : {out.fly, out.ultimate})
        AddText(action->gameObject(), "Control", def.control);
    return out;
}

void BuildButtons(GameObject& root, const HudButtonsDef& def, SuitHud& hud) {
    // The suit HUD's version: builds the shared buttons, hands them and their keys to hud, then
    // adds the shoulder weapon's button. BuildInGameHud calls the other overload and builds its
    // own shoulder button.
    const ActionButtons b = BuildButtons(root, def);
    hud.ultimateButton = b.ultimate;
    hud.specialButton = b.special;
    hud.flyButton = b.fly;
    hud.jumpButton = b.jump;
    hud.flyKey = def.flyKey;
    hud.ultimateKey = def.ultimateKey;

    // The shoulder weapon's button: child 0 the firing indicator, child 2 the weapon's icon; its own
    // face fills during the cool-down.
    GameObject& secondary = root.CreateChild("SecondaryButton");
    Element(secondary, def.anchor, def.size, def.secondary.position);
    auto* face = secondary.AddComponent<ui::Image>();
    face->SetColor(def.secondary.color);
    face->type = ui::Image::Type::Filled;
    face->fillMethod = ui::FillMethod::Vertical;
    auto* button = secondary.AddComponent<ui::Button>();
    secondary.AddComponent<ButtonTrigger>();
    ui::Image& firing = AddImage(secondary, "Firing", {{0.5f, 0.5f}, def.size, {}, def.firingColor});
    // Switches off the image and not the object, unlike the mission HUD, which deactivates the
    // whole indicator. Either way it keeps its place as child 0.
    firing.SetEnabled(false);
    AddText(secondary, "Label",
            {def.secondary.label, def.labelSize, {0.5f, 0.5f}, def.size, {}, def.labelColor});
    // The icon must stay the third child, after Firing and Label. It starts fully transparent, so
    // nothing shows until its colour changes; the control's name is added after it to keep the
    // index.
    AddImage(secondary, "Icon", {{0.5f, 0.5f}, def.size, {}, Color{1, 1, 1, 0}});
    hud.secondaryButton = button;
    hud.secondaryKey = def.secondaryKey;
    // The shoulder weapon's control, named under its label as fly and strike are.
    AddText(secondary, "Control", def.control);
}

void BuildJoystick(GameObject& root, const HudJoystickDef& def) {
    GameObject& stickObject = root.CreateChild("New Joystick");
    ui::EnsureRectTransform(stickObject);
    auto* stick = stickObject.AddComponent<Joystick>();
    stick->radius = def.radius;
    auto* view = stickObject.AddComponent<JoystickView>();
    view->joystick = stick;
    view->restFraction = def.rest;
    // The view gets the design's alphas as numbers of their own, apart from the images' colours,
    // so it can fade the images and still know their full opacity.
    view->ringAlpha = def.ringColor.a;
    view->knobAlpha = def.knobColor.a;
    // The ring's edge marks the stick's reach: a radius of 60 gives a picture of 120 by 120.
    const Vec2 ringSize{2 * def.radius, 2 * def.radius};
    view->ring = &AddImage(stickObject, "Ring", {{0, 0}, ringSize, {}, def.ringColor},
                           MakeSprite("Sprites/HUD/Ring", def.ringSprite));
    view->knob = &AddImage(stickObject, "Knob", {{0, 0}, def.knobSize, {}, def.knobColor},
                           MakeSprite("Sprites/HUD/Disc", def.knobSprite));
}

void BuildTouchPad(GameObject& root, const HudTouchPadDef& def) {
    GameObject& padObject = root.CreateChild("New TouchPad");
    ui::EnsureRectTransform(padObject);
    auto* pad = padObject.AddComponent<TouchPad>();
    // Right and up are the positive directions. The keys come from the design, so a remapping
    // needs no code.
    pad->axisX.positiveKey = def.right;
    pad->axisX.negativeKey = def.left;
    pad->axisY.positiveKey = def.up;
    pad->axisY.negativeKey = def.down;
}

// ================================================================================================ mission
// HUD

ui::Toggle& AddToggle(GameObject& parent, const std::string& name, const HudImageDef& def) {
    GameObject& o = parent.CreateChild(name);
    Element(o, def.anchor, def.size, def.position);
    auto* frame = o.AddComponent<ui::Image>();
    // The frame is the mark's colour at a quarter of its opacity (0.8 becomes 0.2), so an open
    // objective shows a faint box and a done one a bright mark.
    frame->SetColor({def.color.r, def.color.g, def.color.b, def.color.a * 0.25f});
    frame->raycastTarget = false;
    ui::Image& mark = AddImage(o, "Checkmark", {{0.5f, 0.5f}, def.size * 0.7f, {}, def.color});
    auto* toggle = o.AddComponent<ui::Toggle>();
    toggle->graphic = &mark;
    // The toggle only displays a state: the player cannot click it, and it is set to off without
    // notifying listeners.
    toggle->SetInteractable(false);
    toggle->SetIsOnWithoutNotify(false);
    return *toggle;
}

// A copy of "SecondaryObjective": the text on its root, the picture as child 0, the done mark as child 1.
void BuildSecondaryObjectiveLine(GameObject& root, const HudObjectivesDef& d) {
    ui::RectTransform& r = ui::EnsureRectTransform(root);
    r.SetAnchors({0, 1}, {0, 1});
    // A line is as high as the step between lines, so stacked lines touch without overlapping.
    r.SetSizeDelta({d.panel.size.x, d.secondaryStep});
    auto* text = root.AddComponent<ui::Text>();
    text->fontSize = d.secondaryText.fontSize;
    text->alignment = ui::TextAnchor::MiddleLeft;
    text->SetColor(d.secondaryText.color);
    text->raycastTarget = false;
    AddImage(root, "Image", d.secondaryImage);
    AddToggle(root, "Toggle", d.secondaryToggle);
}

// A copy of "InventoryImage": the slot picture, its count as child 0, its charge bar as child 1.
void BuildInventoryImage(GameObject& root, const InGameHudDef& d) {
    Element(root, {0, 0.5f}, d.slot.size, {});
    auto* image = root.AddComponent<ui::Image>();
    image->SetColor(d.slot.color);
    image->raycastTarget = false;
    AddText(root, "Count", d.slotCount);
    // The bar's fill reuses the background's size and colour, centred on it, so it covers the
    // whole bar when full.
    ui::Slider& charge =
        AddBar(root, "Charge", d.slotCharge, {{0.5f, 0.5f}, d.slotCharge.size, {}, d.slotCharge.color});
    // Charge is shown on a scale that ends at 100, so the code that sets it must use the same
    // scale.
    charge.SetMaxValue(100);
}

void BuildObjectives(GameObject& root, const HudObjectivesDef& d, InGameController& hud) {
    ui::Image& panel = AddImage(root, "ObjectivePanel", d.panel);
    GameObject& p = panel.gameObject();
    hud.objective.objectiveImage = &AddImage(p, "ObjectiveImage", d.image);
    hud.objective.objectiveText = &AddText(p, "ObjectiveText", d.text);
    hud.objective.objectiveToggle = &AddToggle(p, "ObjectiveToggle", d.toggle);
    GameObject& lines = p.CreateChild("SecondaryObjectives");
    // The design gives the start from the panel's centre, and half the panel's size turns it into
    // an offset from the bottom left corner. A 300 by 80 panel with a start of (-140, -50) gives
    // (10, -10).
    Element(lines, {0, 0}, {d.panel.size.x, 0},
            {d.panel.size.x * 0.5f + d.secondaryStart.x, d.secondaryStart.y + d.panel.size.y * 0.5f});
    ui::EnsureRectTransform(lines).SetAnchors({0, 0}, {0, 0});
    // The controller receives the same step that sets the height of a line in
    // BuildSecondaryObjectiveLine; the two must stay equal.
    hud.secondaryLineStep = d.secondaryStep;
    hud.secondaryObjectiveContainer = &lines.transform();
}

void BuildInventory(GameObject& root, const InGameHudDef& d, InGameController& hud) {
    // One blank look per item type, indexed by the enum's value. A type that the design leaves out
    // keeps an empty sprite instead of shifting the others.
    hud.itemLooks.assign(static_cast<size_t>(EnumCount<ItemType>()), {});
    for (const HudItemLookDef& look : d.itemLooks)
        hud.itemLooks[static_cast<size_t>(look.itemType)] = {
            MakeSprite("Sprites/Items/" + EnumName(look.itemType), look.sprite), look.color};
    ui::Image& panel = AddImage(root, "InventoryPanel", d.inventoryPanel);
    GameObject& p = panel.gameObject();
    // Child 0: the strip's window, clipping the strip, its focus frame first.
    GameObject& window = p.CreateChild("InventoryWindow");
    Element(window, {0.5f, 0.5f}, d.inventoryPanel.size, {});
    window.AddComponent<ui::RectMask2D>();
    // The focus frame is a child of the window and not of the strip, so it stays put while the
    // strip moves under it.
    AddImage(window, "InventoryFocus", d.inventoryFocus);
    GameObject& strip = window.CreateChild("InventoryStrip");
    // The strip has no size of its own; it is an origin at the window's left edge, half way up,
    // for the slot pictures.
    Element(strip, {0, 0.5f}, {0, 0}, {});
    hud.inventoryImageContainer = &strip.transform();
    // Children 1 and 2: the right and left indicators.
    AddImage(p, "RightIndicator", {{1, 0.5f}, {8, 40}, {-4, 0}, Color::White()})
        .gameObject()
        .SetActive(false);
    // Both indicators start inactive but still count as children. The arrow buttons are added
    // after them, so the window and the indicators keep indices 0 to 2.
    AddImage(p, "LeftIndicator", {{0, 0.5f}, {8, 40}, {4, 0}, Color::White()}).gameObject().SetActive(false);
    hud.leftInventoryButton = &AddPlacedButton(p, "LeftInventoryButton", d.leftArrow);
    hud.rightInventoryButton = &AddPlacedButton(p, "RightInventoryButton", d.rightArrow);
}

void BuildBetweenWaves(GameObject& root, const HudBetweenWavesDef& d, InGameController& hud) {
    ui::Image& panel = AddImage(root, "PopupBetweenWaves", d.panel);
    GameObject& p = panel.gameObject();
    // It shows and takes clicks while the rest of the HUD is hidden.
    p.AddComponent<ui::CanvasGroup>()->ignoreParentGroups = true;
    InGameController::PopupBetweenWaves& popup = hud.popupBetweenWaves;
    popup.panel = &p;
    popup.titleText = &AddText(p, "TitleText", d.title);
    AddText(p, "ScoreCaption", d.scoreCaption);
    popup.scoreNumberText = &AddText(p, "ScoreNumberText", d.score);
    popup.healthButton = &AddPlacedButton(p, "HealthButton_BetweenWaves", d.health);
    popup.ammoButton = &AddPlacedButton(p, "AmmoButton_BetweenWaves", d.ammo);
    // The buttons are read back through the popup's handles, and each gets an Animator of its own.
    for (ui::Button* b : {popup.healthButton.Get(), popup.ammoButton.Get()})
        b->gameObject().AddComponent<Animator>();
    ui::Image& timer = AddImage(p, "BonusTimer", d.timer);
    timer.type = ui::Image::Type::Filled;
    timer.fillMethod = ui::FillMethod::Horizontal;
    // The timer starts empty; the popup's duration is handed over next to it for whoever runs the
    // bar.
    timer.SetFillAmount(0);
    popup.imageSlider = &timer;
    popup.duration = d.duration;
    hud.waveSurvivedFormat = d.titleFormat;
    // Hidden as the last step, when every widget is in place and known to the controller.
    p.SetActive(false);
}

// The pause panel sits beside the HUD under the canvas (the HUD goes transparent while it shows), one
// screen above until the pause button slides it in.
void BuildPausePanel(GameObject& canvas, const HudPausePanelDef& d, InGameController& hud) {
    GameObject& root = canvas.CreateChild("PausePopup");
    Element(root, {0.5f, 0.5f}, d.panel.size, {});
    // The panel needs its own group: it is no child of the HUD, so the HUD's transparency does not
    // reach it.
    root.AddComponent<ui::CanvasGroup>();
    auto* face = root.AddComponent<ui::Image>();
    face->SetColor(d.panel.color);
    AddText(root, "Title", d.title);
    auto* pause = root.AddComponent<PausePopup>();
    pause->levelText = &AddText(root, "PauseLevelText", d.level);
    pause->abilityPointsText = &AddText(root, "PausePointsText", d.points);
    pause->partsText = &AddText(root, "PausePartsText", d.parts);
    pause->xpSlider = &AddBar(root, "PauseXpSlider", d.xpBackground, d.xpFill);
    AddPlacedButton(root, "ResumeButton_PausePopup", d.resume);
    AddPlacedButton(root, "RestartButton_PausePopup", d.restart);
    // Of the five buttons, the menu and sound ones are handed to the popup as pointers. The other
    // three are known by their object names alone, so take care when renaming them.
    pause->menuButton = &AddPlacedButton(root, "MenuButton_PausePopup", d.menu);
    pause->soundButton = &AddPlacedButton(root, "SoundButton_PausePopup", d.sound);
    AddPlacedButton(root, "SettingsButton_PausePopup", d.settings);
    pause->levelFormat = d.levelFormat;
    pause->pointsFormat = d.pointsFormat;
    pause->partsFormat = d.partsFormat;
    hud.pausePanel = &root;
}

// The radar in its corner with the player's arrow in the middle, and the off-screen arrows over the
// whole screen; the markers' icon pictures are registered by name.
void BuildRadar(GameObject& root, const HudRadarDef& d, InGameController& hud) {
    // Names and sprites are parallel lists: entry i of one belongs to entry i of the other, and
    // the sprites must be at least as many as the names.
    for (size_t i = 0; i < d.iconNames.size(); ++i)
        MakeSprite(d.iconNames[i], d.iconSprites[i]);
    ui::Image& disc = AddImage(root, "Minimap", d.panel, MakeSprite("Sprites/HUD/RadarDisc", d.disc));
    auto* radar = disc.gameObject().AddComponent<ui::RadarView>();
    radar->range = d.range;
    radar->blipSize = d.blipSize;
    radar->capacity = d.capacity;
    hud.radar = radar;
    // The arrow is a child of the disc, so it keeps its place in the middle wherever the design
    // puts the radar.
    ui::Image& player = AddImage(disc.gameObject(), "MinimapPlayer", d.player,
                                 MakeSprite("Sprites/HUD/RadarPlayer", d.playerSprite));
    player.gameObject().AddComponent<MinimapPlayerObject>();

    GameObject& edge = root.CreateChild("OffScreenIndicators");
    ui::RectTransform& r = ui::EnsureRectTransform(edge);
    // Anchors at opposite corners with a zero size delta make the object as large as its parent,
    // so the indicators can use the whole screen area of the HUD.
    r.SetAnchors({0, 0}, {1, 1});
    r.SetSizeDelta({0, 0});
    auto* indicators = edge.AddComponent<ui::OffScreenIndicators>();
    indicators->margin = d.indicatorMargin;
    indicators->arrowSize = d.indicatorSize;
    indicators->capacity = d.indicatorCapacity;
    indicators->arrow = MakeSprite("Sprites/HUD/OffScreenArrow", d.indicatorSprite);
    hud.offScreenIndicators = indicators;
    hud.objectiveMarker = {d.objectiveMarker.icon, d.objectiveMarker.color,
                           d.objectiveMarker.offScreenIndicator};
    hud.allyMarker = {d.allyMarker.icon, d.allyMarker.color, d.allyMarker.offScreenIndicator};

    // The early return leaves out just the minimap camera. Anything the radar needs in either case
    // has to be set above this line.
    if (!d.camera.enabled) return;
    // A world object of the scene (not under the canvas); it goes with the scene.
    GameObject& view = root.world().CreateObject("MinimapCamera");
    auto* camera = view.AddComponent<Camera>();
    camera->backgroundColor = d.camera.background;
    camera->nearClipPlane = 1;
    // Over the main view.
    camera->depth = 10;
    auto* minimap = view.AddComponent<MinimapCamera>();
    // The camera component gets the radar built above, so the disc and the camera's view can be
    // kept in agreement.
    minimap->radar = radar;
    minimap->height = d.camera.height;
}

// The step panels (one per step, only the current one shows), the guide arrows and the tutorial's
// controller, all under the HUD.
void BuildTutorial(GameObject& root, const TutorialDef& d, InGameController& hud) {
    GameObject& panel = root.CreateChild("TutorialPanel");
    ui::RectTransform& r = ui::EnsureRectTransform(panel);
    // Stretched over the whole HUD, so the design places each step's panel relative to the screen
    // and not to a smaller box.
    r.SetAnchors({0, 0}, {1, 1});
    r.SetSizeDelta({0, 0});
    hud.tutorialProperties.tutorialPanel = &panel;
    for (size_t i = 0; i < d.steps.size(); ++i) {
        const TutorialStepDef& step = d.steps[i];
        ui::Image& face = AddImage(panel, "TutorialStep" + std::to_string(i), d.panel);
        // Set on purpose so that an open step takes the pointer over its area.
        face.raycastTarget = true;
        // The style is shared by all steps; the words alone come from the step.
        AddText(face.gameObject(), "Text",
                {step.text, d.text.fontSize, d.text.anchor, d.text.box, d.text.position, d.text.color,
                 d.text.alignment});
        // A step that names neither button gets none, so something other than a click on the panel
        // has to move it on.
        if (step.button == "next") AddPlacedButton(face.gameObject(), "NextButton_Tutorial", d.next);
        if (step.button == "close") AddPlacedButton(face.gameObject(), "CloseButton_Tutorial", d.close);
        face.gameObject().SetActive(false);
        // Steps are stored in design order, hidden ones included, so index i in the controller is
        // step i of the design.
        hud.tutorialProperties.tutorialSteps.emplace_back(&face.transform());
    }
    // In the mission HUD BuildRadar has already registered this name, so the call returns the same
    // sprite; passing the same def keeps the result equal if it had not.
    const auto arrowSprite = MakeSprite("Sprites/HUD/OffScreenArrow", Design()->inGame.radar.indicatorSprite);
    // Makes a hidden arrow directly under the HUD root, not under the step panels, so an arrow can
    // show whatever panel is open. The angle turns it about the axis that faces the viewer.
    auto addArrow = [&](const char* name, const HudImageDef& def, float angle) {
        ui::Image& a = AddImage(root, name, def, arrowSprite);
        a.transform().SetLocalEulerAngles({0, 0, angle});
        a.gameObject().SetActive(false);
        return &a.gameObject();
    };
    GameObject& controllerObject = root.CreateChild("TutorialController");
    auto* controller = controllerObject.AddComponent<TutorialController>();
    controller->coverArrow = addArrow("CoverArrow", d.coverArrow, d.coverArrowAngle);
    controller->flyArrow = addArrow("FlyArrow", d.flyArrow, d.flyArrowAngle);
    controller->arrow = addArrow("GuideArrow", d.arrow, d.arrowAngle);
    controller->inGameController = &hud;
    // Reads what earlier builders stored: the shoulder weapon's button must be set on hud before
    // this runs, or the controller goes without it.
    if (ui::Button* b = hud.secondaryButton.Get()) controller->secondaryButton = &b->gameObject();
    // Found by the name that BuildTouchPad gives it; rename both together, or touchpadControl
    // stays unset.
    if (Transform* pad = root.transform().Find("New TouchPad"))
        controller->touchpadControl = pad->gameObject().GetComponent<TouchPad>();
    controller->pulseFrom = d.pulseFrom;
    controller->pulseTo = d.pulseTo;
    controller->pulseSeconds = d.pulseSeconds;
}

void RegisterInGameTemplates() {
    // The builders capture the shared pointer by value, so a template keeps its design alive even
    // after a later registration replaces the current one.
    const std::shared_ptr<const HudDesign> design = Design();
    Resources::RegisterTemplate("SecondaryObjective",
                                Template{"SecondaryObjective", [design](GameObject& root) {
                                             BuildSecondaryObjectiveLine(root, design->inGame.objectives);
                                         }});
    Resources::RegisterTemplate("InventoryImage", Template{"InventoryImage", [design](GameObject& root) {
                                                               BuildInventoryImage(root, design->inGame);
                                                           }});
}

}  // namespace

void RegisterHudContent(const SuitContentDef& suits) {
    // Everything is loaded before the holder is assigned, so a loader that throws leaves the
    // previous design in use. The templates come second because they read the holder.
    Design() = std::make_shared<const HudDesign>(
        HudDesign{LoadHudDef(), BeamSuitsOf(suits), LoadInGameHudDef(), LoadTutorialDef()});
    RegisterInGameTemplates();
}

GameObject& BuildSuitHud(World& world, GameObject& canvas) {
    (void)world;
    // Lets a scene be built without prior registration, for instance on its own; the suits are
    // then loaded here to learn which carry a beam.
    if (!Design()) RegisterHudContent(LoadSuitContentDef());
    const HudDesign& design = *Design();
    const HudDef& def = design.def;

    GameObject& root = canvas.CreateChild("InGame");
    ui::RectTransform& r = ui::EnsureRectTransform(root);
    // The root covers the canvas, so the anchors of all the widgets refer to the screen's edges.
    r.SetAnchors({0, 0}, {1, 1});
    r.SetSizeDelta({0, 0});
    auto* hud = root.AddComponent<SuitHud>();
    hud->words = def.words;
    hud->beamSuits = design.beamSuits;
    root.AddComponent<PlayerInputController>();

    BuildLife(root, def.life, *hud);
    hud->ammoText = &AddText(root, "AmmoText", def.ammo);
    hud->statusText = &AddText(root, "StatusText", def.status);
    hud->controlsHint = &AddText(root, "ControlsHint", def.controlsHint);
    // The raw text is kept as a format next to the widget, since the widget's own text gets
    // replaced once the hint is filled in.
    hud->controlsHintFormat = def.controlsHint.text;
    BuildReticle(root, def.reticle);
    BuildButtons(root, def.buttons, *hud);
    BuildJoystick(root, def.joystick);
    BuildTouchPad(root, def.touchPad);
    return root;
}

}  // namespace bulwark

namespace bulwark {

// Differs from BuildSuitHud in that the controller is added first, on an inactive root, and its
// pointers are filled by the builders that follow. Activating the root ends the set-up.
GameObject& BuildInGameHud(World& world, GameObject& canvas) {
    (void)world;
    if (!Design()) RegisterHudContent(LoadSuitContentDef());
    const HudDesign& design = *Design();
    const HudDef& def = design.def;
    const InGameHudDef& d = design.inGame;

    // Built inactive, so the controller wakes with its widgets in place.
    GameObject& root = canvas.CreateChild("InGame");
    root.SetActive(false);
    root.SetTag("InGame");
    ui::RectTransform& r = ui::EnsureRectTransform(root);
    r.SetAnchors({0, 0}, {1, 1});
    r.SetSizeDelta({0, 0});
    auto* hud = root.AddComponent<InGameController>();
    root.AddComponent<PlayerInputController>();
    hud->missionFormat = d.missionFormat;
    hud->shortCoolDown = d.shortCoolDown;
    hud->longCoolDown = d.longCoolDown;

    // Life and experience are sliders here, and their texts are children of the bars, so each text
    // moves with its bar.
    ui::Slider& life = AddBar(root, "LifeBG", def.life.background, def.life.fill);
    hud->lifeBar = &life;
    hud->lifeText = &AddText(life.gameObject(), "LifeText", def.life.text);
    ui::Slider& xp = AddBar(root, "XpBar", d.experience.background, d.experience.fill);
    hud->xpSlider = &xp;
    hud->xpValues = &AddText(xp.gameObject(), "XpValues", d.experience.values);
    hud->xpText = &AddText(root, "XpText", d.experience.level);
    hud->missionText = &AddText(root, "MissionText", d.mission);
    BuildRadar(root, d.radar, *hud);
    BuildObjectives(root, d.objectives, *hud);
    ui::Image& timer = AddImage(root, "DefendTimer", d.defendTimer);
    hud->defendTimerHolder = &timer.gameObject();
    hud->defendTimerText = &AddText(timer.gameObject(), "DefendTimerText", d.defendTimerText);
    timer.gameObject().SetActive(false);
    hud->infoText = &AddText(root, "InfoText", d.info);
    hud->primaryWeaponBulletNumber = &AddText(root, "PrimaryBulletNumber", d.primaryAmmo);
    // Reuses the joystick knob's disc under the same sprite name. BuildJoystick runs later and
    // finds the picture already registered, so both must pass the same def.
    ui::Image& reload = AddImage(root, "ReloadPrimary", d.primaryReload,
                                 MakeSprite("Sprites/HUD/Disc", def.joystick.knobSprite));
    reload.type = ui::Image::Type::Filled;
    hud->reloadPrimaryWeapon = &reload;
    BuildReticle(root, def.reticle);

    // The action buttons of the small HUD, then the mission's own.
    const ActionButtons actions = BuildButtons(root, def.buttons);
    // The same buttons as in the small HUD, copied by hand because the controller is another type.
    // A new shared action has to be added in both places.
    hud->ultimateButton = actions.ultimate;
    hud->specialButton = actions.special;
    hud->flyButton = actions.fly;
    hud->jumpButton = actions.jump;
    hud->flyKey = def.buttons.flyKey;
    hud->ultimateKey = def.buttons.ultimateKey;
    hud->secondaryKey = def.buttons.secondaryKey;
    hud->pauseButton = &AddPlacedButton(root, "PauseButton_InGame", d.pause);
    // The shoulder weapon's button: child 0 the firing indicator, child 2 the weapon's icon.
    GameObject& secondary = root.CreateChild("SecondaryButton");
    Element(secondary, d.secondary.box.anchor, d.secondary.box.size, d.secondary.box.position);
    auto* face = secondary.AddComponent<ui::Image>();
    face->SetColor(d.secondary.box.color);
    face->type = ui::Image::Type::Filled;
    face->fillMethod = ui::FillMethod::Vertical;
    // A strip 6 high along the button's top edge: its centre lies 3 below the edge, so it ends
    // flush with it.
    AddImage(secondary, "Firing", {{0.5f, 1}, {d.secondary.box.size.x, 6}, {0, -3}, {1, 1, 1, 0.8f}})
        .gameObject()
        .SetActive(false);
    AddText(secondary, "Label", d.secondary.label);
    // A disc of 18 with its centre 12 in from the top left corner, which leaves a margin of 12 - 9
    // = 3 on both sides. It must be added after Firing and Label to be child 2.
    hud->reloadSecondaryWeapon = &AddImage(secondary, "Icon", {{0, 1}, {18, 18}, {12, -12}, {1, 1, 1, 0.9f}},
                                           MakeSprite("Sprites/HUD/Disc", def.joystick.knobSprite));
    hud->reloadSecondaryWeapon->type = ui::Image::Type::Filled;
    hud->secondaryButton = secondary.AddComponent<ui::Button>();
    secondary.AddComponent<ButtonTrigger>();
    // Added last, as child 3, so the indices of the indicator and the icon hold. The text is empty
    // until the ammunition is known.
    hud->secondaryAmmoText =
        &AddText(secondary, "AmmoText", {"", 14, {0.5f, 0}, {100, 18}, {0, 10}, Color::Black()});

    BuildInventory(root, d, *hud);
    ui::Image& back = AddImage(root, "PanelGetBackToFight", d.getBackToFight);
    AddText(back.gameObject(), "Text", d.getBackToFightText);
    hud->panelGetBackToFight = &back.gameObject();
    back.gameObject().SetActive(false);
    BuildJoystick(root, def.joystick);
    BuildTouchPad(root, def.touchPad);
    BuildBetweenWaves(root, d.betweenWaves, *hud);
    // Takes the canvas and not root, so the pause panel lies outside the HUD and is not covered by
    // the activation at the end.
    BuildPausePanel(canvas, d.pausePanel, *hud);
    // Has to follow the shoulder button and BuildTouchPad, since the tutorial's controller picks
    // up both.
    BuildTutorial(root, design.tutorial, *hud);
    hud->slotSpacing = d.slotSpacing;
    // The last step: from here on the components can wake, so any pointer or value they need at
    // start must be set above.
    root.SetActive(true);
    return root;
}

}  // namespace bulwark

namespace bulwark {

// Builds what the tutorial needs in the world: trigger spheres and the soldier with a speech
// bubble. The step panels are made by BuildTutorial in every mission HUD; this part is bound to
// the saved progress.
void BuildTutorialStage(World& world, GameObject& canvas) {
    if (!Design()) RegisterHudContent(LoadSuitContentDef());
    const TutorialDef& d = Design()->tutorial;
    // Only the first mission teaches, and only until the tutorial was seen.
    GameController* gc = GameController::current.Get();
    const GameSaves* saves = gc ? &gc->GetGameStatus()->gameSaves : nullptr;
    // Missions count from 0 in the save, so 0 is the first one. Without a game controller there
    // are no saves and nothing is built; the return comes before any object is made.
    if (!saves || saves->currentMission != 0 || saves->tutorialSeen) return;
    // The materials are made first, so that they exist when BuildParts puts the soldier together.
    for (const MaterialDef& m : d.materials)
        MakeMaterial(m);
    for (const TutorialSphereDef& sphere : d.spheres) {
        GameObject& o = world.CreateObject(sphere.tag);
        // The design's tag serves as both name and tag, so it is what tells one sphere from
        // another.
        o.SetTag(sphere.tag);
        o.SetLayer(LayerMask::NameToLayer("Trigger"));
        o.transform().SetPosition(sphere.position);
        auto* c = o.AddComponent<SphereCollider>();
        c->SetRadius(sphere.radius);
        // As triggers the spheres report who enters them without blocking the way.
        c->SetIsTrigger(true);
    }
    const TutorialSoldierDef& s = d.soldier;
    GameObject& soldier = world.CreateObject("TutorialSoldier");
    soldier.transform().SetPosition(s.position);
    soldier.transform().SetEulerAngles({0, s.yaw, 0});
    BuildParts(soldier, s.parts);
    soldier.AddComponent<Animator>();
    auto* controller = soldier.AddComponent<TutorialSoldierController>();
    controller->popupSeconds = s.popupSeconds;
    // The bubble hangs on the canvas, not on the soldier, because it is a screen element; target
    // and offset tie it to his place in the world.
    ui::Image& speech = AddImage(canvas, "SoldierSpeech", s.speech);
    AddText(speech.gameObject(), "Text", s.speechText);
    auto* bubble = speech.gameObject().AddComponent<ui::SpeechBubble>();
    bubble->target = &soldier.transform();
    bubble->offset = s.speechOffset;
    // The bubble is given a function to turn the soldier's world position into a screen position,
    // so it needs no camera of its own.
    bubble->project = InGameController::MainCameraProjection;
    // The controller gets the bubble's whole object, so it can show or hide the picture and its
    // text together.
    controller->popup = &speech.gameObject();
}

}  // namespace bulwark
