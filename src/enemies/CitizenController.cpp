/*
 * Destroys a civilian's parent object once the civilian goes out of view; Awake ensures the
 * notifier, and GetNamedOps makes the handler callable by name.
 */
#include "enemies/CitizenController.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/VisibilityNotifier.h"

namespace bulwark {

const NamedOps* CitizenController::GetNamedOps() const {
    // Built once, on the first call, on top of the base table.
    static const NamedOps ops =
        NamedOps(Component::GetNamedOps()).Add("OnBecameInvisible", &CitizenController::OnBecameInvisible);
    return &ops;
}

void CitizenController::Awake() {
    if (!GetComponent<VisibilityNotifier>()) gameObject().AddComponent<VisibilityNotifier>();
}

void CitizenController::OnBecameInvisible() {
    if (Transform* parent = transform().parent()) world().Destroy(&parent->gameObject());
}

}  // namespace bulwark
