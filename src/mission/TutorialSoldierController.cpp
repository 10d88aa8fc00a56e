/*
 * Turns the soldier towards the player on each Update until a new-objective event finds the save
 * at the right point. That event plays his animation, shows the popup, schedules its hiding and
 * sets activated, which nothing here clears, so he does not turn again. Listening follows enabling
 * and disabling.
 */
#include "mission/TutorialSoldierController.h"

#include <cmath>

#include "mission/LevelController.h"
#include "platform/character/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "shell/GameController.h"

namespace bulwark {

const NamedOps* TutorialSoldierController::GetNamedOps() const {
    // Invoke in CheckForNewObjective finds the method by this string, so the two names must match.
    // The table is built once, on top of the base class's entries.
    static const NamedOps ops =
        NamedOps(Component::GetNamedOps()).Add("HidePopup", &TutorialSoldierController::HidePopup);
    return &ops;
}

void TutorialSoldierController::Listen(bool on) {
    // Removed first, so a second enable never adds a second listener.
    LevelController::newObjectiveDelegate.Remove(this, &TutorialSoldierController::CheckForNewObjective);
    if (on) LevelController::newObjectiveDelegate.Add(this, &TutorialSoldierController::CheckForNewObjective);
}

void TutorialSoldierController::OnEnable() {
    Listen(true);
}

void TutorialSoldierController::Start() {
    if (GameObject* p = popup.Get()) p->SetActive(false);
}

void TutorialSoldierController::OnDisable() {
    Listen(false);
    CancelInvoke();
}

void TutorialSoldierController::OnDestroy() {
    Listen(false);
}

void TutorialSoldierController::CheckForNewObjective() {
    GameController* gc = GameController::current.Get();
    if (!gc) return;
    const GameSaves& s = gc->GetGameStatus()->gameSaves;
    // Both values count from 0, so this is the first mission's second objective; other
    // announcements are ignored.
    if (s.currentMission != 0 || s.currentObjective != 1) return;
    if (!anim) anim = GetComponent<Animator>();
    if (Animator* a = anim.Get()) a->SetTrigger("player");
    if (GameObject* p = popup.Get()) p->SetActive(true);
    activated = true;
    Invoke("HidePopup", popupSeconds);
}

void TutorialSoldierController::HidePopup() {
    if (GameObject* p = popup.Get()) p->SetActive(false);
}

void TutorialSoldierController::Update() {
    // The popup is a screen element that follows him (it faces the camera by being on the canvas).
    if (activated) return;
    GameObject* player = player_.Get();
    // The kept reference is also dropped when its object no longer carries the "Player" tag.
    if (!player || !player->activeInHierarchy() || !player->CompareTag("Player")) {
        player = world().FindWithTag("Player");
        player_ = player;
    }
    if (!player) return;
    const Vec3 d = player->transform().position() - transform().position();
    // A player straight above or below gives no direction to turn to, so he keeps his heading.
    if (std::fabs(d.x) + std::fabs(d.z) < 1e-4f) return;
    // Only x and z count, which keeps him upright. The angle is measured from the z axis: a player
    // at offset (1, 0, 0) gives 90 degrees, one at (0, 0, 1) gives 0.
    transform().SetEulerAngles({0, std::atan2(d.x, d.z) * 180.0f / kPi, 0});
}

}  // namespace bulwark
