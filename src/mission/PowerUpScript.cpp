/*
 * Runs a pooled pickup through repeated activations. Awake caches the body, colliders and HUD;
 * OnEnable launches the hop, turns the solid box off and schedules its return, and OnDisable
 * cancels what is still pending. The marker is a separate world object that Update moves along, so
 * both OnDisable and OnDestroy have to destroy it.
 */
#include "mission/PowerUpScript.h"

#include <algorithm>

#include "mission/InGameController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace bulwark {

const NamedOps* PowerUpScript::GetNamedOps() const {
    // The name must match the string OnEnable and OnDisable pass to Invoke and CancelInvoke.
    static const NamedOps ops =
        NamedOps(Component::GetNamedOps()).Add("EnableCollider", &PowerUpScript::EnableCollider);
    return &ops;
}

void PowerUpScript::Awake() {
    rb = GetComponent<Rigidbody>();
    sphereCollider = GetComponent<SphereCollider>();
    boxCollider = GetComponent<BoxCollider>();
    if (GameObject* hud = world().Find("InGame")) inGameController = hud->GetComponent<InGameController>();
}

void PowerUpScript::OnEnable() {
    if (Rigidbody* body = rb.Get())
        body->AddForce(transform().up() * Random::Range(hopImpulse.x, hopImpulse.y), ForceMode::Impulse);
    if (BoxCollider* box = boxCollider.Get()) box->SetEnabled(false);
    Invoke("EnableCollider", colliderDelay);
    if (SphereCollider* sphere = sphereCollider.Get()) sphere->SetEnabled(true);
    // The HUD may have been absent at Awake, so each activation looks again until it is found.
    if (!inGameController)
        if (GameObject* hud = world().Find("InGame"))
            inGameController = hud->GetComponent<InGameController>();
    if (InGameController* hud = inGameController.Get())
        if (std::find(markerSteps.begin(), markerSteps.end(), hud->tutorialStep) != markerSteps.end())
            DropMarker();
}

void PowerUpScript::DropMarker() {
    // One marker at a time, and none when no template is set.
    if (currentMarker || !checkPointMarker.valid()) return;
    currentMarker = world().Instantiate(checkPointMarker, transform().position(), Quat::Identity());
}

void PowerUpScript::EnableCollider() {
    if (BoxCollider* box = boxCollider.Get()) box->SetEnabled(true);
}

void PowerUpScript::Update() {
    if (GameObject* marker = currentMarker.Get()) marker->transform().SetPosition(transform().position());
}

void PowerUpScript::OnDisable() {
    // A pickup disabled within colliderDelay still has the call pending; left alone, it could turn
    // the box on too early in the next activation.
    CancelInvoke("EnableCollider");
    if (BoxCollider* box = boxCollider.Get()) box->SetEnabled(false);
    // Back in the pool: its marker goes, so drops never leave markers behind.
    if (GameObject* marker = currentMarker.Get()) world().Destroy(marker);
    currentMarker = nullptr;
}

void PowerUpScript::OnDestroy() {
    if (GameObject* marker = currentMarker.Get()) world().Destroy(marker);
}

}  // namespace bulwark
