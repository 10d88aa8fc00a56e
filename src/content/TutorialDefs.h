#pragma once
// The first mission's tutorial as data (content/tutorial.json): the step panels of the HUD (one per
// step, from step 0) with their texts and NEXT or CLOSE buttons, the guide arrows, the shoulder
// button's pulse, and the mission's own pieces: the trigger volumes the suit reaches or leaves, and
// the soldier with his speech popup. Member initialisers are the defaults; a file states what differs.

#include <string>
#include <vector>

#include "content/InGameHudDef.h"
#include "content/ModelDef.h"

namespace bulwark {

struct TutorialStepDef {
    std::string text;
    // The panel's button: "next" advances, "close" ends the tutorial, "none" waits for a place.
    std::string button = "none";
};

struct TutorialSphereDef {
    std::string tag = "TutorialSphere";
    Vec3 position{};
    float radius = 3;
};

struct TutorialSoldierDef {
    Vec3 position{};
    float yaw = 0;
    std::vector<PartDef> parts;
    HudImageDef speech{{0, 0}, {260, 60}, {}, {1, 1, 1, 0.92f}};
    HudTextDef speechText{"", 16, {0.5f, 0.5f}, {250, 56}, {}, Color::Black()};
    Vec3 speechOffset{0, 2.6f, 0};
    float popupSeconds = 15;
};

struct TutorialDef {
    HudImageDef panel{{0.5f, 1}, {520, 70}, {0, -160}, {0.05f, 0.07f, 0.1f, 0.85f}};
    HudTextDef text{"", 17, {0.5f, 0.5f}, {380, 64}, {-56, 0}, Color::White()};
    HudPlacedButtonDef next{{{1, 0.5f}, {96, 44}, {-56, 0}, {0.95f, 0.75f, 0.2f, 1}},
                            {"NEXT", 18, {0.5f, 0.5f}, {96, 44}, {}, Color::Black()}};
    HudPlacedButtonDef close{{{1, 0.5f}, {96, 44}, {-56, 0}, {0.3f, 0.85f, 0.4f, 1}},
                             {"DONE", 18, {0.5f, 0.5f}, {96, 44}, {}, Color::Black()}};
    std::vector<TutorialStepDef> steps;
    // Guide arrows on the HUD: toward cover, toward the fly button, and toward the radar.
    HudImageDef coverArrow{{0.5f, 0.5f}, {40, 40}, {0, -60}, {1, 0.85f, 0.2f, 1}};
    HudImageDef flyArrow{{1, 0}, {40, 40}, {-300, 60}, {1, 0.85f, 0.2f, 1}};
    HudImageDef arrow{{1, 1}, {40, 40}, {-140, -114}, {1, 0.85f, 0.2f, 1}};
    float coverArrowAngle = -90;
    float flyArrowAngle = 0;
    float arrowAngle = 0;
    Color pulseFrom = Color::White();
    Color pulseTo{1, 0.85f, 0.2f, 1};
    float pulseSeconds = 0.5f;
    std::vector<MaterialDef> materials;
    std::vector<TutorialSphereDef> spheres;
    TutorialSoldierDef soldier;
};

void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, TutorialStepDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path,
                TutorialSphereDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path,
                TutorialSoldierDef& d);
void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, TutorialDef& d);

// Reads "tutorial.json" from the content folder in use; throws ConfigError.
TutorialDef LoadTutorialDef();

}  // namespace bulwark
