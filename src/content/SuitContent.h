#pragma once
// The suits' designer content:
//   "Suits/Suit0" .. "Suits/Suit4"   the five suit templates (tag "Player"): camera anchor as first child,
//                                    body as second, hand weapon, shoulder weapons, thrusters, air strike
//   "Suits/AirStrikePlane", "Suits/Explosion", "Suits/MuzzleFlash", "Suits/Tracer"
//   "MainCamera"                     the main camera with the rig and its states
//   the skin materials named in the configuration ("Suit1_Default", ...)
// and the practice dummy of a scene file's "dummy" entry. The designs are read from content/suits.json,
// effects.json, camera.json and dummy.json; registering them also registers the HUD (HudContent.h).

#include <string>

#include "platform/core/Math.h"
#include "player/SuitResources.h"

namespace bulwark {

class GameObject;
class World;

void RegisterSuitContent();

// The main camera (named "MainCamera"), made when the scene has none.
GameObject& EnsureMainCamera(World& world);
// A static target dummy (tag "Enemy") standing at `position`.
GameObject& AddTargetDummy(World& world, const std::string& name, const Vec3& position);

}  // namespace bulwark
