#pragma once
// The mission HUD's own widgets as data (the "inGame" part of content/hud.json): the mission line, the
// objective panel and its secondary lines, the defend timer, the info text, the level and experience
// bar, the ammunition counts, the pause, shoulder-weapon and inventory buttons, the inventory strip,
// the get-back-to-fight panel, the between-waves bonus popup, the pause panel and the cool-downs.
// It shares the life bar, the reticle, the action buttons and the stick with the small HUD (HudDef).
// Member initialisers are the defaults, laid out for 853 x 480 and anchored to the screen's edges.

#include <string>
#include <vector>

#include "content/HudDef.h"

namespace bulwark {

// A button placed on its own: its box, face colour and label.
struct HudPlacedButtonDef {
    HudImageDef box;
    HudTextDef label;
};

struct HudObjectivesDef {
    HudImageDef panel{{0, 1}, {300, 36}, {160, -96}, {0.05f, 0.07f, 0.1f, 0.7f}};
    HudImageDef image{{0, 0.5f}, {24, 24}, {18, 0}, {0.95f, 0.75f, 0.2f, 1}};
    HudTextDef text{"", 15, {0, 0.5f}, {220, 30}, {146, 0}, Color::White(), ui::TextAnchor::MiddleLeft};
    HudImageDef toggle{{1, 0.5f}, {18, 18}, {-16, 0}, {0.3f, 0.9f, 0.4f, 1}};
    // Where the secondary lines start below the panel, and the step from one to the next.
    Vec2 secondaryStart{0, -34};
    float secondaryStep = 26;
    HudImageDef secondaryImage{{0, 0.5f}, {16, 16}, {14, 0}, {0.8f, 0.8f, 0.85f, 1}};
    HudTextDef secondaryText{
        "", 13, {0, 0.5f}, {240, 24}, {150, 0}, Color::White(), ui::TextAnchor::MiddleLeft};
    HudImageDef secondaryToggle{{1, 0.5f}, {14, 14}, {-14, 0}, {0.3f, 0.9f, 0.4f, 1}};
};

struct HudExperienceDef {
    HudImageDef background{{0, 1}, {200, 14}, {136, -66}, {0.08f, 0.09f, 0.12f, 0.85f}};
    HudImageDef fill{{0.5f, 0.5f}, {196, 10}, {}, {0.35f, 0.65f, 1, 1}};
    HudTextDef level{"", 16, {0, 1}, {30, 20}, {18, -66}, {0.35f, 0.65f, 1, 1}};
    HudTextDef values{"", 12, {0.5f, 0.5f}, {196, 14}, {}, Color::White()};
};

struct HudBetweenWavesDef {
    HudImageDef panel{{0.5f, 0.5f}, {420, 220}, {}, {0.06f, 0.08f, 0.11f, 0.94f}};
    HudTextDef title{"", 26, {0.5f, 1}, {400, 40}, {0, -30}, {0.95f, 0.75f, 0.2f, 1}};
    HudTextDef scoreCaption{"SCORE", 14, {0.5f, 1}, {200, 20}, {-60, -64}};
    HudTextDef score{"", 20, {0.5f, 1}, {200, 26}, {60, -64}};
    HudPlacedButtonDef health{{{0.5f, 0}, {160, 56}, {-90, 60}, {0.3f, 0.85f, 0.4f, 1}},
                              {"HEALTH", 20, {0.5f, 0.5f}, {160, 56}, {}, Color::Black()}};
    HudPlacedButtonDef ammo{{{0.5f, 0}, {160, 56}, {90, 60}, {0.95f, 0.75f, 0.2f, 1}},
                            {"AMMO", 20, {0.5f, 0.5f}, {160, 56}, {}, Color::Black()}};
    // The time bar under the buttons, filling as the choice runs out.
    HudImageDef timer{{0.5f, 0}, {380, 10}, {0, 18}, {1, 1, 1, 0.8f}};
    float duration = 5;
    std::string titleFormat = "WAVE {0} SURVIVED";
};

struct HudPausePanelDef {
    HudImageDef panel{{0.5f, 0.5f}, {420, 340}, {}, {0.06f, 0.08f, 0.11f, 0.96f}};
    HudTextDef title{"PAUSED", 30, {0.5f, 1}, {400, 44}, {0, -32}, Color::White()};
    HudTextDef level{"", 16, {0.5f, 1}, {380, 22}, {0, -70}};
    HudTextDef points{"", 16, {0.5f, 1}, {380, 22}, {0, -94}};
    HudTextDef parts{"", 16, {0.5f, 1}, {380, 22}, {0, -118}};
    HudImageDef xpBackground{{0.5f, 1}, {300, 10}, {0, -142}, {0.15f, 0.16f, 0.2f, 1}};
    HudImageDef xpFill{{0.5f, 0.5f}, {296, 6}, {}, {0.35f, 0.65f, 1, 1}};
    HudPlacedButtonDef resume{{{0.5f, 0}, {160, 48}, {-90, 146}, {0.3f, 0.85f, 0.4f, 1}},
                              {"RESUME", 18, {0.5f, 0.5f}, {160, 48}, {}, Color::Black()}};
    HudPlacedButtonDef restart{{{0.5f, 0}, {160, 48}, {90, 146}, {0.95f, 0.75f, 0.2f, 1}},
                               {"RESTART", 18, {0.5f, 0.5f}, {160, 48}, {}, Color::Black()}};
    HudPlacedButtonDef menu{{{0.5f, 0}, {160, 48}, {-90, 90}, {0.7f, 0.7f, 0.75f, 1}},
                            {"MENU", 18, {0.5f, 0.5f}, {160, 48}, {}, Color::Black()}};
    HudPlacedButtonDef sound{{{0.5f, 0}, {160, 48}, {90, 90}, {0.35f, 0.75f, 0.95f, 1}},
                             {"SOUND", 18, {0.5f, 0.5f}, {160, 48}, {}, Color::Black()}};
    HudPlacedButtonDef settings{{{0.5f, 0}, {160, 48}, {0, 34}, {0.7f, 0.7f, 0.75f, 1}},
                                {"SETTINGS", 18, {0.5f, 0.5f}, {160, 48}, {}, Color::Black()}};
    std::string levelFormat = "LEVEL {0}";
    std::string pointsFormat = "UPGRADE POINTS {0}";
    std::string partsFormat = "PARTS {0}";
};

// The picture of an item kind in the inventory strip.
struct HudItemLookDef {
    ItemType itemType = ItemType::SPEED;
    HudSpriteDef sprite{.size = 64, .triangle = 0.7f};
    Color color = Color::White();
};

// How the HUD marks a kind of object on the radar: the icon (one of the radar's iconNames), its
// colour, and whether an arrow at the screen's edge points to it when it is out of view.
struct HudMarkerDef {
    std::string icon;
    Color color = Color::White();
    bool offScreenIndicator = false;
};

// The top-down view drawn under the radar disc.
struct HudMinimapCameraDef {
    bool enabled = true;
    // World units above the suit.
    float height = 80;
    Color background{0.08f, 0.1f, 0.09f, 1};
};

// The radar corner: its disc, the range it shows, the blips' pictures by marker icon, the player's
// arrow in the middle; and the off-screen arrows at the screen's edge.
struct HudRadarDef {
    HudImageDef panel{{1, 1}, {110, 110}, {-66, -114}, {0.05f, 0.07f, 0.1f, 0.7f}};
    HudSpriteDef disc{64, -1.0f, 0.97f, 0.03f};
    float range = 45;
    Vec2 blipSize{10, 10};
    int32_t capacity = 128;
    HudImageDef player{{0.5f, 0.5f}, {16, 16}, {}, {0.3f, 0.9f, 0.4f, 1}};
    HudSpriteDef playerSprite{.size = 64, .triangle = 0.9f};
    // Pictures registered under these names for the markers' icons.
    std::vector<std::string> iconNames{"Radar/Enemy", "Radar/Boss", "Radar/Objective", "Radar/Ally"};
    std::vector<HudSpriteDef> iconSprites{{32, -1.0f, 0.8f, 0.1f},
                                          {32, 0.45f, 0.95f, 0.1f, 0, 0, 0, 0.3f},
                                          {.size = 32, .tickWidth = 0.25f, .tickFrom = -1, .tickTo = 1},
                                          {32, -1.0f, 0.6f, 0.1f}};
    float indicatorMargin = 26;
    Vec2 indicatorSize{24, 24};
    int32_t indicatorCapacity = 64;
    HudSpriteDef indicatorSprite{.size = 64, .triangle = 0.85f};
    // The current objective's checkpoint and the allied soldiers.
    HudMarkerDef objectiveMarker{"Radar/Objective", {1, 0.85f, 0.25f, 1}, true};
    HudMarkerDef allyMarker{"Radar/Ally", {0.35f, 0.75f, 1, 1}, false};
    HudMinimapCameraDef camera;
};

struct InGameHudDef {
    HudRadarDef radar;
    HudTextDef mission{
        "", 14, {1, 1}, {160, 22}, {-150, -18}, {0.8f, 0.8f, 0.85f, 1}, ui::TextAnchor::MiddleRight};
    std::string missionFormat = "MISSION {0}";
    HudObjectivesDef objectives;
    HudImageDef defendTimer{{0.5f, 1}, {120, 36}, {0, -26}, {0.05f, 0.07f, 0.1f, 0.7f}};
    HudTextDef defendTimerText{"", 22, {0.5f, 0.5f}, {120, 36}, {}, {1, 0.85f, 0.3f, 1}};
    HudTextDef info{"", 22, {0.5f, 1}, {600, 34}, {0, -74}, {1, 0.85f, 0.3f, 1}};
    HudExperienceDef experience;
    HudTextDef primaryAmmo{"", 18, {1, 0}, {80, 24}, {-60, 272}, Color::White(), ui::TextAnchor::MiddleRight};
    // The hand weapon's reload clock beside its count.
    HudImageDef primaryReload{{1, 0}, {14, 14}, {-112, 272}, {1, 1, 1, 0.6f}};
    // The shoulder weapon's counts sit beside its button (anchored to it) and hide with it.
    HudTextDef secondaryAmmo{
        "", 18, {0, 0.5f}, {60, 24}, {-64, 0}, Color::White(), ui::TextAnchor::MiddleRight};
    HudTextDef secondaryMaxAmmo{
        "", 14, {0, 0.5f}, {36, 24}, {-18, 0}, {0.8f, 0.8f, 0.85f, 1}, ui::TextAnchor::MiddleLeft};
    HudPlacedButtonDef pause{{{1, 1}, {44, 44}, {-30, -30}, {0.7f, 0.7f, 0.75f, 0.9f}},
                             {"II", 20, {0.5f, 0.5f}, {44, 44}, {}, Color::Black()}};
    HudPlacedButtonDef secondary{{{1, 0}, {120, 64}, {-80, 220}, {0.8f, 0.5f, 0.95f, 1}},
                                 {"SHOULDER", 18, {0.5f, 0.5f}, {120, 64}, {}, Color::Black()}};
    // The inventory: its panel (the swipe area), the strip's window, the arrows either side.
    HudImageDef inventoryPanel{{0.5f, 0}, {220, 64}, {0, 40}, {0.05f, 0.07f, 0.1f, 0.6f}};
    HudImageDef inventoryFocus{{0, 0.5f}, {60, 60}, {140, 0}, {1, 1, 1, 0.25f}};
    float slotSpacing = 140;
    HudImageDef slot{{0.5f, 0.5f}, {52, 52}, {}, Color::White()};
    HudTextDef slotCount{"", 14, {1, 0}, {40, 18}, {-16, 6}, Color::White(), ui::TextAnchor::MiddleRight};
    HudImageDef slotCharge{{0.5f, 0}, {48, 6}, {0, 4}, {0.35f, 0.65f, 1, 1}};
    // One picture per item kind: speed an arrow, damage a cross, the strike a ring round a dot.
    std::vector<HudItemLookDef> itemLooks{
        {ItemType::SPEED, {.size = 64, .triangle = 0.7f}, {0.35f, 0.9f, 1, 1}},
        {ItemType::DAMAGE,
         {.size = 64, .crossWidth = 0.22f, .crossFrom = 0.1f, .crossTo = 0.95f},
         {1, 0.4f, 0.3f, 1}},
        {ItemType::SPECIAL, {64, 0.6f, 0.9f, 0.08f, 0, 0, 0, 0.35f}, {1, 0.8f, 0.25f, 1}}};
    HudPlacedButtonDef leftArrow{{{0, 0.5f}, {36, 56}, {-22, 0}, {0.7f, 0.7f, 0.75f, 0.9f}},
                                 {"<", 22, {0.5f, 0.5f}, {36, 56}, {}, Color::Black()}};
    HudPlacedButtonDef rightArrow{{{1, 0.5f}, {36, 56}, {22, 0}, {0.7f, 0.7f, 0.75f, 0.9f}},
                                  {">", 22, {0.5f, 0.5f}, {36, 56}, {}, Color::Black()}};
    HudImageDef getBackToFight{{0.5f, 0.5f}, {460, 70}, {0, 90}, {0.6f, 0.08f, 0.05f, 0.85f}};
    HudTextDef getBackToFightText{"GET BACK TO THE FIGHT!", 26, {0.5f, 0.5f}, {440, 60}, {}, Color::White()};
    HudBetweenWavesDef betweenWaves;
    HudPausePanelDef pausePanel;
    float shortCoolDown = 2;
    float longCoolDown = 60;
};

void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path,
                HudPlacedButtonDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, HudObjectivesDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, HudExperienceDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path,
                HudBetweenWavesDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, HudPausePanelDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, HudItemLookDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, HudMarkerDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path,
                HudMinimapCameraDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, HudRadarDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, InGameHudDef& d);

// Reads the "inGame" part of "hud.json" from the content folder in use (defaults when absent); throws
// ConfigError.
InGameHudDef LoadInGameHudDef();

}  // namespace bulwark
