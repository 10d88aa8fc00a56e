#pragma once
// The suits' designer content:
//   "Suits/Suit0" .. "Suits/Suit4"   the five suit templates (tag "Player"): camera anchor as first child,
//                                    body as second, hand weapon, shoulder weapons, thrusters, air strike
//   "Suits/AirStrikePlane", "Suits/Explosion", "Suits/MuzzleFlash", "Suits/Tracer"
//   "MainCamera"                     the main camera with the rig and its states
//   the skin materials named in the configuration ("Suit1_Default", ...)
// the minimal mission HUD ("InGame": life bar on "LifeBG", the reticle tagged "TargetImage" with its two
// hit markers, the action buttons, "New Joystick" and "New TouchPad") that a scene file's "suitHud" entry
// builds, and the practice dummy of the "dummy" entry. The designs are read from content/suits.json,
// effects.json, camera.json and dummy.json.

#include <string>

#include "platform/core/Math.h"
#include "player/SuitResources.h"

namespace bulwark {

class GameObject;
class World;

void RegisterSuitContent();

// The HUD under the main canvas; returns the "InGame" object.
GameObject& BuildSuitHud(World& world, GameObject& canvas);
// The main camera (named "MainCamera"), made when the scene has none.
GameObject& EnsureMainCamera(World& world);
// A static target dummy (tag "Enemy") standing at `position`.
GameObject& AddTargetDummy(World& world, const std::string& name, const Vec3& position);

}  // namespace bulwark
