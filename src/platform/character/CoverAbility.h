#pragma once
// Taking cover: the character stops, turns to the nearest cover obstacle within `searchRadius` (on
// `coverLayers`) and crouches against it ("Cover.Idle" on the base layer). It can only start on the
// ground next to cover; game code decides when to try it and when to leave.

#include "platform/character/Ability.h"
#include "platform/core/Object.h"

namespace bulwark {

class Collider;

class CoverAbility : public Ability {
public:
    // Neutral until the game sets them: no layer counts as cover.
    int coverLayers = 0;
    float searchRadius = 1.0f;

    CoverAbility();

    bool CanStartAbility() const override;
    void StartAbility() override;
    std::string GetDestinationState(int layer) const override;
    void AbilityStopped() override;
    bool CanMove() const override { return false; }
    bool OverrideFacing(Vec3& forward) const override;

    // The obstacle the character hides behind while active.
    Collider* cover() const { return cover_.Get(); }

private:
    Collider* FindCover() const;
    Ref<Collider> cover_;
    Vec3 facing_{};
};

}  // namespace bulwark
