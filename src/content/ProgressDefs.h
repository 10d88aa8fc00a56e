#pragma once
// The progression screens as data (content/menus/upgrade.json): the upgrade screen's panels and words,
// the overlay with its mission map, and the weapon panels and skin shop. Member initialisers are the
// defaults; a file states what differs.

#include <string>
#include <vector>

#include "shell/DataReader.h"

namespace bulwark {

// A rectangle from the parent's centre.
struct RectDef {
    Vec2 position{};
    Vec2 size{100, 30};
};

struct UpgradeScreenDef {
    // Timings (seconds).
    float timeForTween = 0.2f;
    float selectDelay = 0.5f;
    float maxLatchTime = 0.6f;
    float coolDownTime = 0.5f;
    // How far the side panels and the bottom menu wait off screen.
    float slideOut = 960;
    float bottomSlideOut = -450;
    // Rules the designers tune.
    int32_t hintSuit = 1;
    float lockedAlpha = 0.35f;
    int32_t laserSuit = 2;
    float laserDisplayScale = 10;
    int32_t secondSkinLevel = 10;
    int32_t overlaySkins = 2;
    std::string privacyAddress;

    // Words.
    std::string equip = "EQUIP";
    std::string build = "BUILD ";
    std::string max = "MAX";
    std::string upgrade = "UPGRADE";
    std::string shopUnlock = "Unlock";
    std::string shopEquip = "Equip";
    std::string lockedSuit;
    std::string skinLevel = "level 10";
    std::string lockedMission = "LOCKED";
    std::string firstSkin = "SKIN 1";
    std::vector<std::string> primaryNames;
    std::vector<std::string> shopNames;
    std::vector<std::string> bottomLabels;  // by bottom-menu button
    std::string levelText = "LEVEL ";
    std::string levelMaxText = "LEVEL MAX";

    // Look.
    int32_t fontSize = 14;
    int32_t titleSize = 18;
    float rowHeight = 24;
    float missionLineHeight = 16;
    Vec2 buttonSize{110, 34};
    Color panel{0.08f, 0.1f, 0.13f, 0.92f};
    Color button{0.85f, 0.55f, 0.12f, 1};
    Color text = Color::White();
    Color bar{0.2f, 0.75f, 0.95f, 1};
    Color marker{0.25f, 0.28f, 0.32f, 1};
    Color highlight{1, 0.8f, 0.2f, 1};
    Color locked{0.35f, 0.35f, 0.38f, 1};
    Color map{0.16f, 0.22f, 0.18f, 1};
    std::string mapSprite;
    Vec2 mapOrigin{};
    float mapScale = 0.4f;

    // Layout.
    RectDef bottomMenu{{0, -205}, {820, 50}};
    RectDef sidePanel{{230, 25}, {320, 300}};
    RectDef skinsPanel{{-240, 25}, {320, 300}};
    Vec2 leftButton{150, -150};
    Vec2 rightButton{310, -150};
    RectDef overlayLeft{{-290, 0}, {260, 460}};
    RectDef overlayRight{{230, 0}, {380, 460}};
    RectDef mapView{{0, 130}, {360, 170}};
};

void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, RectDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, UpgradeScreenDef& d);

// Reads "menus/upgrade.json" from the content folder in use; throws ConfigError.
UpgradeScreenDef LoadUpgradeScreenDef();

}  // namespace bulwark

namespace bulwark {

// A spot on the stage: where it is and where it looks (or how it is turned).
struct PoseDef {
    Vec3 position{};
    Vec3 lookAt{};
    bool looks = false;  // lookAt was given; else the spot is turned by yaw
    float yaw = 0;
};

// A box volume on the stage.
struct VolumeDef {
    Vec3 position{};
    Vec3 size = Vec3::One();
};

struct MenuStageDef {
    // Showcase centres by suit index.
    std::vector<Vec3> showcases;
    // Pieces of one showcase, relative to its centre.
    Vec3 pedestal{2.2f, 0.4f, 2.2f};
    Vec3 glass{2.2f, 3, 2.2f};
    Vec3 trigger{2.4f, 2.5f, 2};
    Vec3 triggerOffset{0, 1.25f, 2.4f};
    Vec3 lockSize{0.5f, 0.5f, 0.1f};
    Vec3 lockOffset{0, 3.3f, 1.15f};
    float suitYaw = 180;
    std::string pedestalMaterial;
    std::string lockedGlass;
    std::string unlockedGlass;
    std::string lockMaterial;
    std::string arrowMaterial;
    VolumeDef startZone;
    VolumeDef autoStart;
    VolumeDef coverArrow;
    PoseDef dummySpawn;
    PoseDef playerCam;
    PoseDef equipmentCamera;
    Vec3 characterCameraOffset{0, 2, 5};
    Vec3 characterLookOffset{0, 1.4f, 0};
    std::vector<PoseDef> weaponTargets;
    PoseDef weaponTarget;
    PoseDef overlaySpawn;
    PoseDef overlayCamera;
    float timeForTween = 1.2f;
    float timeForRotation = 1.5f;
    // The tween library's easing by number (6: ease-in quartic).
    int32_t easeType = 6;
};

void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, PoseDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, VolumeDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, MenuStageDef& d);

// Reads "menu_stage.json" from the content folder in use; throws ConfigError.
MenuStageDef LoadMenuStageDef();

}  // namespace bulwark
