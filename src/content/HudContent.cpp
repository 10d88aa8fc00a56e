#include "content/HudContent.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "content/HudDef.h"
#include "content/SuitDefs.h"
#include "mission/JoystickView.h"
#include "mission/SuitHud.h"
#include "platform/character/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Joystick.h"
#include "platform/input/TouchPad.h"
#include "platform/render/Texture.h"
#include "platform/storage/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "player/PlayerInputController.h"
#include "shell/ButtonTrigger.h"

namespace bulwark {

namespace {

// The design read at registration, with the suits that carry a beam.
struct HudDesign {
    HudDef def;
    std::vector<bool> beamSuits;
};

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
    return std::min((d - inner) / soft, (outer - d) / soft);
}

// The opacity of `def`'s shapes at (u, v), before clamping.
float SpriteShape(const HudSpriteDef& def, float u, float v) {
    const float d = std::sqrt(u * u + v * v);
    float a = 0;
    if (def.ringOuter > def.ringInner) a = std::max(a, Band(d, def.ringInner, def.ringOuter, def.soft));
    if (def.tickWidth > 0 && (std::fabs(u) < def.tickWidth || std::fabs(v) < def.tickWidth) &&
        d > def.tickFrom && d < def.tickTo)
        a = 1;
    if (d < def.dot) a = 1;
    if (def.crossWidth > 0 && std::fabs(std::fabs(u) - std::fabs(v)) < def.crossWidth && d > def.crossFrom &&
        d < def.crossTo)
        a = 1;
    return a;
}

// A small white picture made from `def`, registered under `name` (made once per name).
std::shared_ptr<Sprite> MakeSprite(const std::string& name, const HudSpriteDef& def) {
    if (auto s = Resources::Load<Sprite>(name)) return s;
    const int size = def.size;
    auto tex = std::make_shared<Texture>();
    tex->name = name;
    tex->width = tex->height = size;
    tex->rgba.resize(static_cast<size_t>(size * size * 4));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (x + 0.5f) / size * 2 - 1, v = (y + 0.5f) / size * 2 - 1;
            const float a = std::clamp(SpriteShape(def, u, v), 0.0f, 1.0f);
            uint8_t* p = &tex->rgba[static_cast<size_t>((y * size + x) * 4)];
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

ui::RectTransform& Element(GameObject& object, Vec2 anchor, Vec2 size, Vec2 anchored) {
    ui::RectTransform& r = ui::EnsureRectTransform(object);
    r.SetAnchors(anchor, anchor);
    r.SetSizeDelta(size);
    r.SetAnchoredPosition(anchored);
    return r;
}

// HUD pictures and texts only show; they never take a click.
ui::Image& AddImage(GameObject& parent, const std::string& name, const HudImageDef& def,
                    std::shared_ptr<Sprite> sprite = nullptr) {
    GameObject& o = parent.CreateChild(name);
    Element(o, def.anchor, def.size, def.position);
    auto* image = o.AddComponent<ui::Image>();
    image->SetColor(def.color);
    image->sprite = std::move(sprite);
    image->raycastTarget = false;
    return *image;
}

ui::Text& AddText(GameObject& parent, const std::string& name, const HudTextDef& def) {
    GameObject& o = parent.CreateChild(name);
    Element(o, def.anchor, def.box, def.position);
    auto* t = o.AddComponent<ui::Text>();
    t->SetText(def.text);
    t->fontSize = def.fontSize;
    t->alignment = def.alignment;
    t->SetColor(def.color);
    t->raycastTarget = false;
    return *t;
}

ui::Button& AddButton(GameObject& parent, const std::string& name, const HudButtonsDef& all,
                      const HudButtonDef& def) {
    GameObject& o = parent.CreateChild(name);
    Element(o, all.anchor, all.size, def.position);
    auto* image = o.AddComponent<ui::Image>();
    image->SetColor(def.color);
    auto* button = o.AddComponent<ui::Button>();
    o.AddComponent<ButtonTrigger>();
    AddText(o, "Label", {def.label, all.labelSize, {0.5f, 0.5f}, all.size, {}, all.labelColor});
    return *button;
}

// ================================================================================================ HUD

void BuildLife(GameObject& root, const HudLifeDef& def, SuitHud& hud) {
    ui::Image& background = AddImage(root, "LifeBG", def.background);
    ui::Image& fill = AddImage(background.gameObject(), "LifeFill", def.fill);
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
    const auto cross = MakeSprite("Sprites/HUD/HitMarker", def.markerSprite);
    const std::array<std::pair<const char*, Color>, 2> markers{
        {{"HitMarker", def.hitColor}, {"CriticalHitMarker", def.criticalColor}}};
    for (const auto& [name, color] : markers) {
        ui::Image& marker =
            AddImage(reticle.gameObject(), name, {{0.5f, 0.5f}, def.markerSize, {}, color}, cross);
        marker.gameObject().SetActive(false);
    }
}

// Action buttons; the special one fills from the bottom as it recharges and glows when ready.
void BuildButtons(GameObject& root, const HudButtonsDef& def, SuitHud& hud) {
    hud.ultimateButton = &AddButton(root, "UltimateButton", def, def.ultimate);
    ui::Button& special = AddButton(root, "SpecialButton", def, def.special);
    special.gameObject().AddComponent<Animator>();
    ui::Image& highlight = AddImage(special.gameObject(), "Highlight",
                                    {{0.5f, 0.5f}, def.highlightSize, {}, def.highlightColor});
    highlight.gameObject().SetActive(false);
    if (ui::Image* face = special.GetComponent<ui::Image>()) {
        face->type = ui::Image::Type::Filled;
        face->fillMethod = ui::FillMethod::Vertical;
    }
    hud.specialButton = &special;
    hud.flyButton = &AddButton(root, "FlyButton", def, def.fly);
    ui::Button& jump = AddButton(root, "JumpButton_InGameInterface", def, def.jump);
    if (auto* trigger = jump.GetComponent<ButtonTrigger>()) trigger->jumpButton = true;
    hud.jumpButton = &jump;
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
    firing.SetEnabled(false);
    AddText(secondary, "Label",
            {def.secondary.label, def.labelSize, {0.5f, 0.5f}, def.size, {}, def.labelColor});
    AddImage(secondary, "Icon", {{0.5f, 0.5f}, def.size, {}, Color{1, 1, 1, 0}});
    hud.secondaryButton = button;
    hud.secondaryKey = def.secondaryKey;
}

void BuildJoystick(GameObject& root, const HudJoystickDef& def) {
    GameObject& stickObject = root.CreateChild("New Joystick");
    ui::EnsureRectTransform(stickObject);
    auto* stick = stickObject.AddComponent<Joystick>();
    stick->radius = def.radius;
    auto* view = stickObject.AddComponent<JoystickView>();
    view->joystick = stick;
    view->restFraction = def.rest;
    view->ringAlpha = def.ringColor.a;
    view->knobAlpha = def.knobColor.a;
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
    pad->axisX.positiveKey = def.right;
    pad->axisX.negativeKey = def.left;
    pad->axisY.positiveKey = def.up;
    pad->axisY.negativeKey = def.down;
}

}  // namespace

void RegisterHudContent(const SuitContentDef& suits) {
    Design() = std::make_shared<const HudDesign>(HudDesign{LoadHudDef(), BeamSuitsOf(suits)});
}

GameObject& BuildSuitHud(World& world, GameObject& canvas) {
    (void)world;
    if (!Design()) RegisterHudContent(LoadSuitContentDef());
    const HudDesign& design = *Design();
    const HudDef& def = design.def;

    GameObject& root = canvas.CreateChild("InGame");
    ui::RectTransform& r = ui::EnsureRectTransform(root);
    r.SetAnchors({0, 0}, {1, 1});
    r.SetSizeDelta({0, 0});
    auto* hud = root.AddComponent<SuitHud>();
    hud->words = def.words;
    hud->beamSuits = design.beamSuits;
    root.AddComponent<PlayerInputController>();

    BuildLife(root, def.life, *hud);
    hud->ammoText = &AddText(root, "AmmoText", def.ammo);
    hud->statusText = &AddText(root, "StatusText", def.status);
    AddText(root, "ControlsHint", def.controlsHint);
    BuildReticle(root, def.reticle);
    BuildButtons(root, def.buttons, *hud);
    BuildJoystick(root, def.joystick);
    BuildTouchPad(root, def.touchPad);
    return root;
}

}  // namespace bulwark
