#include "mission/CutsceneCharacterController.h"

#include <cmath>

#include "mission/ChangeCinematicState.h"
#include "platform/character/Animator.h"
#include "platform/character/CameraController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/ColorGrading.h"
#include "player/MissionContacts.h"
#include "player/MissionTuning.h"
#include "player/PlayerControllerNew.h"

namespace bulwark {

// Moves at most `step` along the line: with 10 units left and a step of 4 it covers 4/10 of the
// way. The test for zero distance also keeps the division from dividing by zero.
Vec3 CutsceneCharacterController::FlightStep(const Vec3& from, const Vec3& to, float step) {
    const Vec3 d = to - from;
    const float left = d.Length();
    if (step >= left || left <= 0) return to;
    return from + d * (step / left);
}

void CutsceneCharacterController::Start() {
    // The reference is kept because ReEnableTrigger needs the object again after it has been
    // switched off.
    trigger = world().Find("TriggerEnableDisable");
    if (GameObject* d = world().FindWithTag("SubwayDestination")) playerFinishDestination = &d->transform();
    player = world().FindWithTag("Player");
    rb = GetComponent<Rigidbody>();
    agent = GetComponent<NavMeshAgent>();
    if (NavMeshAgent* a = agent.Get())
        if (GameObject* p = player.Get()) a->Warp(p->transform().position() + p->transform().forward());
    StartCoroutine(Takeoff());
}

Routine CutsceneCharacterController::Takeoff() {
    const MissionTuning& t = MissionTuning::Current();
    co_await Wait::Seconds(t.cutsceneThrusterDelay);
    StartNavmesh();
    // Both delays count from the start: with 1 and 3 seconds the second wait lasts 2. A
    // destination delay shorter than the thruster delay gives no further wait.
    co_await Wait::Seconds(std::max(0.0f, t.cutsceneDestinationDelay - t.cutsceneThrusterDelay));
    SetDestination();
}

// Only lights the thrusters; the walk itself begins in SetDestination.
void CutsceneCharacterController::StartNavmesh() {
    for (const Ref<GameObject>& t : thrusters)
        if (GameObject* o = t.Get()) o->SetActive(true);
}

void CutsceneCharacterController::SetDestination() {
    Transform* to = walkDestination.Get();
    if (!to)
        if (GameObject* d = world().Find("Player Destination")) to = &d->transform();
    NavMeshAgent* a = agent.Get();
    if (to && a && a->enabled() && a->SetDestination(to->position())) {
        walking_ = true;
        StartCoroutine(WalkTimeout(walkSeconds));
        return;
    }
    // Nowhere to walk (or no way there): it takes off where it stands.
    FinishTransition();
}

Routine CutsceneCharacterController::WalkTimeout(float seconds) {
    co_await Wait::Seconds(seconds);
    // The walk may have ended at the volume while this was waiting; then there is nothing left to
    // do.
    if (!walking_) co_return;
    Log::Warning("CutsceneCharacterController: the walk to \"Player Destination\" took too long; taking off");
    FinishTransition();
}

void CutsceneCharacterController::OnTriggerEnter(Collider& other) {
    if (walking_ && other.gameObject().CompareTag("EnterSubway")) FinishTransition();
}

void CutsceneCharacterController::FinishTransition() {
    // One take-off: the volume and the walk's time limit may both ask for it.
    if (tookOff_) return;
    tookOff_ = true;
    walking_ = false;
    Log::Info("Finish Transition");
    if (GameObject* t = trigger.Get()) {
        t->SetActive(false);
        StartCoroutine(ReEnableAfter(MissionTuning::Current().cutsceneTriggerReenableDelay));
    }
    if (GameObject* p = player.Get())
        if (PlayerControllerNew* pc = p->GetComponent<PlayerControllerNew>()) pc->inTransition = false;
    if (Animator* a = GetComponent<Animator>()) a->SetTrigger("Land");
    // The agent is switched off before the flight, so that it does not go on steering the
    // transform along the mesh.
    if (NavMeshAgent* a = agent.Get()) a->SetEnabled(false);
    if (SphereCollider* s = GetComponent<SphereCollider>()) s->SetEnabled(false);
    if (Transform* to = playerFinishDestination.Get()) {
        Vec3 flat = to->position() - transform().position();
        flat.y = 0;
        // A target straight above or below leaves no flat direction to look along, so the old
        // heading stays.
        if (flat.SqrLength() > 1e-6f) {
            const float heading = Quat::LookRotation(flat).EulerAngles().y;
            transform().SetEulerAngles({0, heading, transform().eulerAngles().z});
        }
    }
    if (MissionContacts* mission = MissionContacts::Find()) mission->MoveToNextWarZone();
    subwayTransition = true;
}

Routine CutsceneCharacterController::ReEnableAfter(float delay) {
    co_await Wait::Seconds(delay);
    ReEnableTrigger();
}

void CutsceneCharacterController::ReEnableTrigger() {
    if (GameObject* t = trigger.Get()) t->SetActive(true);
}

void CutsceneCharacterController::FixedUpdate() {
    if (!subwayTransition) return;
    Transform* to = playerFinishDestination.Get();
    if (!to) {
        subwayTransition = false;
        return;
    }
    const Vec3 next =
        FlightStep(transform().position(), to->position(), transitionSpeed * world().time().fixedDeltaTime);
    if (Rigidbody* body = rb.Get(); body && body->isKinematic())
        body->MovePosition(next);
    else
        transform().SetPosition(next);
    // Measured from the computed position, because a kinematic body moved by MovePosition may not
    // have its transform there yet.
    if (Vec3::Distance(next, to->position()) < MissionTuning::Current().cutsceneLandingDistance) {
        subwayTransition = false;
        // Landed: nothing else ends the cutscene in this game, so the landing hands the suit back.
        Finish();
    }
}

void CutsceneCharacterController::Finish() {
    if (GameObject* brain = world().Find("CameraRigBrain")) {
        // The main camera takes over the brain's position before the brain goes off, so the view
        // carries on from the same spot.
        if (GameObject* cam = world().Find("MainCamera"))
            cam->transform().SetPosition(brain->transform().position());
        brain->SetActive(false);
    }
    if (GameObject* p = player.Get()) {
        const Vec3 e = transform().eulerAngles();
        p->transform().SetPosition(transform().position() + Vec3{0, 0, 1});
        p->transform().SetEulerAngles({e.x, -90, e.z});
        // The rig is placed from the suit's rotation, so this must follow the turn above.
        if (GameObject* cam = world().Find("MainCamera"))
            if (CameraController* rig = cam->GetComponent<CameraController>())
                rig->ImmediatePosition(p->transform().rotation());
        ChangeCinematicState::ShowBody(*p, true);
    }
    // The picture's grade ends with the cutscene.
    if (Camera* main = Camera::main())
        if (ColorGrading* grading = main->GetComponent<ColorGrading>()) grading->weight = 0;
    gameObject().SetActive(false);
}

}  // namespace bulwark
