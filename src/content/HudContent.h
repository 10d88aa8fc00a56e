#pragma once
// The in-mission HUD ("InGame" under the main canvas) built from content/hud.json: life bar on
// "LifeBG", "AmmoText", "StatusText", the reticle tagged "TargetImage" with its two hit markers, the
// action buttons, "New Joystick" and "New TouchPad". A scene file's "suitHud" entry builds it.

namespace bulwark {

class GameObject;
class World;
struct SuitContentDef;

// Reads and checks the HUD's file (so a bad one stops start-up); `suits` tells which suits' hand
// weapon is a beam.
void RegisterHudContent(const SuitContentDef& suits);

// The HUD under `canvas` from the registered design (read now when none was registered); returns the
// "InGame" object.
GameObject& BuildSuitHud(World& world, GameObject& canvas);

// The mission HUD ("InGame", tagged "InGame", an InGameController) under `canvas`, with the pause
// panel "PausePopup" beside it; returns the "InGame" object.
GameObject& BuildInGameHud(World& world, GameObject& canvas);

// The first mission's tutorial pieces in the level (the trigger volumes the suit reaches or leaves,
// the soldier and his speech popup under `canvas`), while the tutorial has not been seen.
void BuildTutorialStage(World& world, GameObject& canvas);

}  // namespace bulwark
