#pragma once
// The in-mission HUD's layout as data (content/hud.json): the life bar, the ammunition and status
// lines, the reticle and its hit markers, the action buttons, the on-screen stick and the touch pad,
// and the generated pictures they wear. Object names stay in code (scripts and tests click buttons by
// name); everything a designer places, sizes, colours or words is here. Member initialisers are the
// defaults; a file states what differs.

#include <string>

#include "mission/SuitHud.h"
#include "platform/input/Input.h"
#include "platform/ui/UiDrawList.h"
#include "shell/DataReader.h"

namespace bulwark {

// Where an element sits: `anchor` is the point of its parent (0..1 each way) it hangs from, `position`
// its offset from there in pixels, `size` its box.
struct HudImageDef {
    Vec2 anchor{0.5f, 0.5f};
    Vec2 size{100, 100};
    Vec2 position{};
    Color color = Color::White();
};

struct HudTextDef {
    std::string text;
    int32_t fontSize = 20;
    Vec2 anchor{0.5f, 0.5f};
    Vec2 box{400, 40};
    Vec2 position{};
    Color color = Color::White();
    ui::TextAnchor alignment = ui::TextAnchor::MiddleCenter;
};

// A generated white picture, `size` pixels square, whose opacity at (u, v) in -1..1 is the strongest
// of its shapes (and a triangle pointing right when `triangle` is set): a ring between `ringInner` and
// `ringOuter` (from the centre, edges softened over `soft`), ticks on the axes `tickWidth` wide between
// `tickFrom` and `tickTo`, a centre dot of radius `dot`, and diagonal arms `crossWidth` wide between
// `crossFrom` and `crossTo`. A shape with a zero width (or an outer edge not beyond its inner one) is left
// out.
struct HudSpriteDef {
    int32_t size = 64;
    float ringInner = 0;
    float ringOuter = 0;
    float soft = 0.06f;
    float tickWidth = 0;
    float tickFrom = 0;
    float tickTo = 0;
    float dot = 0;
    float crossWidth = 0;
    float crossFrom = 0;
    float crossTo = 0;
    // A triangle pointing right (+u), from u = -`triangle` to u = `triangle`, as tall as it is long.
    float triangle = 0;
};

struct HudLifeDef {
    HudImageDef background{{0, 1}, {320, 34}, {190, -40}, {0.08f, 0.09f, 0.12f, 0.85f}};
    HudImageDef fill{{0.5f, 0.5f}, {312, 26}, {}, {0.25f, 0.85f, 0.35f, 1}};
    HudTextDef text{"", 18, {0.5f, 0.5f}, {300, 30}};
};

struct HudReticleDef {
    HudImageDef image{{0.5f, 0.5f}, {46, 46}};
    HudSpriteDef sprite{64, 0.55f, 0.68f, 0.06f, 0.05f, 0.75f, 1.0f, 0.09f};
    Vec2 markerSize{40, 40};
    Color hitColor = Color::White();
    Color criticalColor{1, 0.2f, 0.1f, 1};
    HudSpriteDef markerSprite{.crossWidth = 0.09f, .crossFrom = 0.35f, .crossTo = 0.95f};
};

struct HudButtonDef {
    std::string label;
    Vec2 position{};
    Color color = Color::White();
};

// The action buttons share their anchor, size and label style.
struct HudButtonsDef {
    Vec2 anchor{1, 0};
    Vec2 size{120, 64};
    int32_t labelSize = 20;
    Color labelColor = Color::Black();
    // Under the fly, strike and shoulder labels: the action's key or the gamepad's glyph.
    HudTextDef control{"", 13, {0.5f, 0}, {120, 18}, {0, 11}, {0, 0, 0, 0.75f}};
    HudButtonDef ultimate{"STRIKE", {-80, 60}, {0.95f, 0.45f, 0.15f, 1}};
    HudButtonDef special{"SPECIAL", {-80, 140}, {0.95f, 0.75f, 0.2f, 1}};
    HudButtonDef fly{"FLY", {-210, 60}, {0.35f, 0.75f, 0.95f, 1}};
    HudButtonDef jump{"JUMP", {-210, 140}, {0.7f, 0.7f, 0.75f, 1}};
    // The shoulder weapon's button: its firing indicator lights while a burst runs.
    HudButtonDef secondary{"SHOULDER", {-340, 60}, {0.55f, 0.85f, 0.4f, 1}};
    Color firingColor{1, 0.3f, 0.2f, 0.5f};
    // Shown over the special button while it is ready.
    Vec2 highlightSize{132, 76};
    Color highlightColor{1, 1, 1, 0.35f};
    // Keys that press the fly and the strike buttons.
    KeyCode flyKey = KeyCode::F;
    KeyCode ultimateKey = KeyCode::R;
    KeyCode secondaryKey = KeyCode::G;
};

// The on-screen stick: `rest` is where its ring waits, as fractions of the screen from the lower left;
// the ring and knob colours' alphas are how strongly they show while the stick is in use.
struct HudJoystickDef {
    float radius = 110;
    Vec2 rest{0.13f, 0.22f};
    Color ringColor{1, 1, 1, 0.55f};
    HudSpriteDef ringSprite{64, 0.72f, 0.92f};
    Vec2 knobSize{90, 90};
    Color knobColor{1, 1, 1, 0.8f};
    HudSpriteDef knobSprite{64, -1.0f, 0.95f};
};

// The touch pad's keyboard stand-ins for turning the view.
struct HudTouchPadDef {
    KeyCode right = KeyCode::E;
    KeyCode left = KeyCode::Q;
    KeyCode up = KeyCode::T;
    KeyCode down = KeyCode::G;
};

struct HudDef {
    HudLifeDef life;
    HudTextDef ammo{"", 20, {1, 0}, {300, 30}, {-170, 230}, Color::White(), ui::TextAnchor::MiddleRight};
    HudTextDef status{"", 40, {0.5f, 1}, {800, 60}, {0, -90}};
    HudTextDef controlsHint{"WASD walk   drag right side / Q E turn   Space jump   F fly   R strike",
                            16,
                            {0.5f, 0},
                            {900, 24},
                            {0, 18}};
    SuitHudWords words{"AMMO ", "RELOADING", "BEAM ", "BEAM COOLING", "SUIT DESTROYED"};
    HudReticleDef reticle;
    HudButtonsDef buttons;
    HudJoystickDef joystick;
    HudTouchPadDef touchPad;
};

void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, HudImageDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, HudTextDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, HudSpriteDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, HudLifeDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, SuitHudWords& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, HudReticleDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, HudButtonDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, HudButtonsDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, HudJoystickDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, HudTouchPadDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, HudDef& d);

// Reads "hud.json" from the content folder in use; throws ConfigError.
HudDef LoadHudDef();

}  // namespace bulwark
