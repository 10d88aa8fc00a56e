/*
 * Relights the object's light on enable, then dims it on each update until switching it off, which
 * makes later updates return early.
 */
#include "platform/render/LightFlash.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Light.h"

namespace bulwark {

void LightFlash::OnEnable() {
    age_ = 0;
    if (Light* light = GetComponent<Light>()) {
        light->intensity = intensity;
        light->SetEnabled(true);
    }
}

void LightFlash::Update() {
    Light* light = GetComponent<Light>();
    if (!light || !light->enabled()) return;
    age_ += world().time().deltaTime;
    // Age 0.1 of time 0.2 leaves 0.5, so a quarter of the intensity.
    const float left = time > 0 ? std::max(0.0f, 1.0f - age_ / time) : 0.0f;
    // Quadratic: a hard flare that dies quickly.
    light->intensity = intensity * left * left;
    if (left <= 0) light->SetEnabled(false);
}

}  // namespace bulwark
