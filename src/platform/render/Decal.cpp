/*
 * Counts game time since enabling, drives the quad's alpha from it and switches the object off at
 * the end.
 */
#include "platform/render/Decal.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"

namespace bulwark {

float Decal::strength() const {
    const float fade = std::max(fadeTime, 1e-3f);
    // With lifetime 8 and fadeTime 3, age 6.5 gives 0.5.
    return std::clamp((lifetime - age_) / fade, 0.0f, 1.0f);
}

void Decal::Show(float s) {
    MeshRenderer* r = quad.Get();
    if (!r) return;
    const std::shared_ptr<Material>& m = r->material();
    // Read before the first scaling; a later read would take a faded alpha as the base.
    if (baseAlpha_ < 0) baseAlpha_ = m->color.a;
    m->color.a = baseAlpha_ * s;
}

void Decal::OnEnable() {
    age_ = 0;
    Show(1);
}

void Decal::Update() {
    age_ += world().time().deltaTime;
    Show(strength());
    if (age_ >= lifetime) gameObject().SetActive(false);
}

}  // namespace bulwark
