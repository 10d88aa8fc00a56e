/*
 * CanStartAbility and StartAbility both search for the nearest cover: the first only tests that
 * some exists, the second keeps the obstacle and works out a facing. That facing stays fixed until
 * the next start, and OverrideFacing hands it out.
 */
#include "platform/character/CoverAbility.h"

#include <limits>

#include "platform/character/RigidbodyCharacterController.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"

namespace bulwark {

namespace {

// Clamps to the axis-aligned bounds; a point inside comes back unchanged.
Vec3 ClosestPointOnBox(const Bounds& b, const Vec3& p) {
    const Vec3 lo = b.min(), hi = b.max();
    return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y), std::clamp(p.z, lo.z, hi.z)};
}

}  // namespace

CoverAbility::CoverAbility() {
    transitionDuration = 0.4f;
}

Collider* CoverAbility::FindCover() const {
    const Vec3 p = transform().position();
    Collider* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (Collider* c :
         Physics::OverlapSphere(p, searchRadius, coverLayers, QueryTriggerInteraction::Ignore)) {
        // Skips colliders of the character's own body, which would otherwise be the nearest.
        if (c->attachedRigidbody() && &c->attachedRigidbody()->gameObject() == &gameObject()) continue;
        const Vec3 q = ClosestPointOnBox(c->bounds(), p);
        // Ignores height, so low and tall obstacles compare by ground distance alone. On a tie the
        // first one found stays.
        const float d = (Vec3{q.x, p.y, q.z} - p).SqrLength();
        if (d < bestDistance) {
            bestDistance = d;
            best = c;
        }
    }
    return best;
}

bool CoverAbility::CanStartAbility() const {
    if (!Ability::CanStartAbility()) return false;
    if (controller() && !controller()->grounded()) return false;
    return FindCover() != nullptr;
}

void CoverAbility::StartAbility() {
    Ability::StartAbility();
    cover_ = FindCover();
    // Kept when no direction to the cover can be found, as when standing on the box's centre.
    facing_ = transform().forward();
    if (Collider* c = cover_.Get()) {
        const Vec3 p = transform().position();
        const Vec3 q = ClosestPointOnBox(c->bounds(), p);
        // From the origin, a box whose near face is at x = 0.6 gives (0.6, 0, 0), and so a facing
        // of (1, 0, 0).
        Vec3 towards{q.x - p.x, 0, q.z - p.z};
        // Standing inside the box's footprint: face its centre instead.
        if (towards.SqrLength() < 1e-4f)
            towards = {c->bounds().center.x - p.x, 0, c->bounds().center.z - p.z};
        if (towards.SqrLength() > 1e-6f) facing_ = towards.Normalized();
    }
}

std::string CoverAbility::GetDestinationState(int layer) const {
    // CharacterRig looks for this same name to crouch, so the two must change together.
    if (layer == AbilityLayers::kBase || layer == AbilityLayers::kUpperBody) return "Cover.Idle";
    return {};
}

void CoverAbility::AbilityStopped() {
    Ability::AbilityStopped();
    cover_ = nullptr;
}

bool CoverAbility::OverrideFacing(Vec3& forward) const {
    forward = facing_;
    return true;
}

}  // namespace bulwark
