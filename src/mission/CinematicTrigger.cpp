#include "mission/CinematicTrigger.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace bulwark {

void CinematicTrigger::OnTriggerEnter(Collider& other) {
    for (const Transform* t = &other.transform(); t; t = t->parent())
        if (t->gameObject().CompareTag("Player")) {
            if (GameObject* c = cinematic.Get()) c->SetActive(true);
            gameObject().SetActive(false);
            return;
        }
}

}  // namespace bulwark
