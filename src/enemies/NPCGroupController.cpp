/*
 * Keeps one pool of hit points for a squad. Soldiers pass their hits to TakeDamage, which shows
 * and shrinks the life bar; at zero it sends every child soldier to the retreat point and sets
 * destroyed, which their Update reads to switch from fighting to walking.
 */
#include "enemies/NPCGroupController.h"

#include <algorithm>

#include "enemies/NPCController.h"
#include "platform/core/GameObject.h"

namespace bulwark {

void NPCGroupController::FindParts() {
    Transform& t = transform();
    // Parts are found by child order: the bar first, the retreat point second, so reordering them
    // breaks the lookup.
    if (t.childCount() > 0) {
        lifeBarGO = &t.GetChild(0)->gameObject();
        Transform& bar = *t.GetChild(0);
        if (bar.childCount() > 1 && bar.GetChild(1)->childCount() > 0) lifeBar = bar.GetChild(1)->GetChild(0);
    }
    if (t.childCount() > 1) navMeshDestination = t.GetChild(1);
}

void NPCGroupController::Start() {
    // TakeDamage calls this too; without the guard each hit would refill hp.
    if (started_) return;
    started_ = true;
    hp = initialHp;
    FindParts();
    if (GameObject* bar = lifeBarGO.Get()) bar->SetActive(false);
}

void NPCGroupController::TakeDamage(float value) {
    // A hit before the squad's first frame finds it set up.
    Start();
    if (destroyed) return;
    hp -= value;
    if (GameObject* bar = lifeBarGO.Get(); bar && !bar->activeSelf()) bar->SetActive(true);
    if (Transform* fill = lifeBar.Get()) {
        const Vec3 s = fill->localScale();
        // With 25 of 100 left the fill's x scale is 0.25; overkill stops at 0 instead of turning
        // negative.
        fill->SetLocalScale({initialHp > 0 ? std::max(0.0f, hp / initialHp) : 0.0f, s.y, s.z});
    }
    if (hp > 0) return;
    if (GameObject* bar = lifeBarGO.Get()) bar->SetActive(false);
    const Vec3 to = navMeshDestination ? navMeshDestination->position() : transform().position();
    // Only the soldiers run: the bar, the retreat point and anything else under the squad stay.
    for (Transform* child : transform().children())
        if (NPCController* soldier = child->gameObject().GetComponent<NPCController>()) soldier->Retreat(to);
    destroyed = true;
}

}  // namespace bulwark
