#pragma once
// An allied squad: the soldiers are the squad object's direct children (child 0 is the life bar,
// child 1 the retreat point). They share one pool of hit points; the bar over the squad shows once it
// is hurt, and when the pool is empty the whole squad runs to the retreat point.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace bulwark {

class NPCGroupController : public Component {
public:
    float initialHp = 10;
    float hp = 0;
    Ref<GameObject> lifeBarGO;
    Ref<Transform> lifeBar;
    Ref<Transform> navMeshDestination;
    bool destroyed = false;

    void Start() override;
    void TakeDamage(float value);

private:
    void FindParts();
    bool started_ = false;
};

}  // namespace bulwark
