// What touches the suit in a mission, dispatched by the other collider's tag: enemy shots, pickups,
// checkpoints, cover arrows that lead on, and tutorial markers.
#include <algorithm>
#include <string_view>

#include "platform/audio/AudioSource.h"
#include "platform/character/Animator.h"
#include "platform/character/RigidbodyCharacterController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Button.h"
#include "player/CheckpointController.h"
#include "player/MissionContacts.h"
#include "player/MissionHud.h"
#include "player/MissionTuning.h"
#include "player/PlayerControllerNew.h"
#include "player/ShoulderWeapon.h"
#include "player/SuitInventory.h"
#include "projectiles/GenericProjectile.h"
#include "projectiles/ProjectileReceivers.h"
#include "shell/AssetsController.h"
#include "shell/GameConfig.h"
#include "shell/GameController.h"
#include "shell/GameStatus.h"

namespace bulwark {

namespace {

GameSaves* Saves() {
    GameController* gc = GameController::current.Get();
    GameStatus* status = gc ? gc->GetGameStatus() : nullptr;
    return status ? &status->gameSaves : nullptr;
}

void PlaySound(GameObject& pickup) {
    if (AudioSource* s = pickup.GetComponent<AudioSource>()) s->Play();
}

void MakeInteractable(ui::Button* button) {
    if (button) button->SetInteractable(true);
}

// The shoulder-weapon level the save holds for the weapon row of `suit` (0 to 4).
int SavedWeaponLevel(const GameSaves& saves, int suit) {
    switch (suit) {
        case 0:
            return saves.currentGunWeapon.level;
        case 1:
            return saves.currentRocketWeapon.level;
        case 2:
            return saves.currentMinigunWeapon.level;
        case 3:
            return saves.currentRifleWeapon.level;
        case 4:
            return saves.currentSniperWeapon.level;
        default:
            return 0;
    }
}

}  // namespace

void PlayerControllerNew::OnTriggerEnter(Collider& other) {
    if (isMenuDummy()) return;
    if (ShotContact(other)) return;
    GameObject& o = other.gameObject();
    if (o.CompareTag("CoverArrow")) {
        CoverArrowContact(o);
        return;
    }
    if (o.CompareTag("CheckPoint")) {
        CheckpointContact(o);
        return;
    }
    if (PickupContact(o)) return;
    if (o.CompareTag("TutorialSphere1") && !tutorialStep2) {
        tutorialStep2 = true;
        if (TutorialSteps* t = TutorialSteps::Find()) t->ShowTutorialNextStep();
    }
}

void PlayerControllerNew::OnTriggerExit(Collider& other) {
    if (isMenuDummy()) return;
    if (!other.CompareTag("TutorialSphere") && !other.CompareTag("TutorialSphere1")) return;
    other.SetEnabled(false);
    if (TutorialSteps* t = TutorialSteps::Find()) t->ShowTutorialNextStep();
}

bool PlayerControllerNew::ShotContact(Collider& other) {
    // An enemy shot hurts unless the suit is between war zones; it is consumed either way.
    auto* shot = other.gameObject().GetComponentInParent<GenericProjectile>();
    if (!shot || !ProjectileReceivers::Takes(ProjectileReceiver::Player, *shot)) return false;
    if (!inTransition) TakeDamage(shot->damage);
    shot->Impact(ProjectileReceiver::Player);
    return true;
}

void PlayerControllerNew::CoverArrowContact(GameObject& arrow) {
    StartPickupRemoval(arrow);
    arrow.SetActive(false);
    if (CheckpointController* c = arrow.GetComponent<CheckpointController>()) {
        if (c->nextStep)
            if (RigidbodyCharacterController* rb = rigidBodyCharacterController.Get())
                rb->TryStopAbility(kFlyAbility);
        if (c->nextLevel) {
            if (GameController* gc = GameController::current.Get())
                if (AssetsController* a = gc->GetAssetsController()) a->Loading();
            StartCoroutine(NextLevelAfter(MissionTuning::Current().nextLevelDelay));
        }
    }
    // The fight moves on: the volumes that call a straying suit back go.
    while (GameObject* back = world().Find("TriggerGetBackToFight"))
        back->SetActive(false);
}

void PlayerControllerNew::CheckpointContact(GameObject& checkpoint) {
    GameSaves* saves = Saves();
    GameController* gc = GameController::current.Get();
    GameConfig* config = gc ? gc->GetGameConfig() : nullptr;
    if (!saves || !config) return;
    // After the last objective (or past the last mission) there is nothing for a checkpoint to complete.
    GameConfigData::Objective* objective =
        config->ObjectiveAt(saves->currentMission, saves->currentObjective);
    if (!objective) return;
    CheckpointController* flags = checkpoint.GetComponent<CheckpointController>();
    if (!flags) return;
    MissionContacts* mission = MissionContacts::Find();
    if (objective->objectiveType == ObjectiveType::GoTo) {
        if (!flags->objective) return;
        checkpoint.SetActive(false);
        if (mission) mission->ObjectiveComplete();
    }
    if (!flags->secondaryObjective) return;
    // The objective may have moved on: the secondary objectives are those of the objective touched.
    for (GameConfigData::SecondaryObjective& s : objective->secondaryObjectives) {
        if (s.objectiveType != ObjectiveType::GoTo || s.typeIndex != flags->secondaryObjectiveIndex ||
            s.completed)
            continue;
        s.completed = true;
        if (mission) mission->SecondaryObjectiveComplete(ObjectiveType::GoTo, s.typeIndex);
        checkpoint.SetActive(false);
    }
}

bool PlayerControllerNew::PickupContact(GameObject& pickup) {
    const MissionTuning& tuning = MissionTuning::Current();
    const std::string& tag = pickup.tag();
    if (tag.rfind("PowerUp", 0) != 0) return false;
    MissionHud* hud = MissionHud::Find();
    SuitInventory* items = SuitInventory::Of(gameObject());
    if (tag == "PowerUpHealth" || tag == "PowerUpSmallHealth") {
        StartPickupRemoval(pickup);
        RestoreLife(tag == "PowerUpHealth" ? tuning.healthPercent : tuning.smallHealthPercent);
        PlaySound(pickup);
    } else if (tag == "PowerUpAmmo") {
        StartPickupRemoval(pickup);
        AddShoulderAmmo(false);
        PlaySound(pickup);
    } else if (tag == "PowerUpBigAmmo") {
        StartPickupRemoval(pickup);
        AddShoulderAmmo(true);
        PlaySound(pickup);
        specialCount = std::min(specialCount + 1, tuning.maxSpecialCount);
    } else if (tag == "PowerUpSpecial") {
        PlaySound(pickup);
        StartPickupRemoval(pickup);
        if (items) items->AddItem(tuning.specialItem);
        if (hud) MakeInteractable(hud->UltimateButton());
    } else if (tag == "PowerUpSpeed") {
        StartPickupRemoval(pickup);
        PlaySound(pickup);
        if (items) items->AddItem(tuning.speedItem);
        if (hud) MakeInteractable(hud->FlyButton());
    } else if (tag == "PowerUpDamage") {
        StartPickupRemoval(pickup);
        PlaySound(pickup);
        if (items) items->AddItem(tuning.damageItem);
        if (RigidbodyCharacterController* rb = rigidBodyCharacterController.Get())
            if (!rb->IsActive(kDamageAbility)) rb->TryStartAbility(kDamageAbility);
    } else if (tag == "PowerUpSmallParts" || tag == "PowerUpParts") {
        StartPickupRemoval(pickup);
        PlaySound(pickup);
        if (GameController* gc = GameController::current.Get())
            gc->currentParts +=
                tag == "PowerUpSmallParts" ? 1 : Random::Range(tuning.partsMin, tuning.partsMax);
    } else {
        return false;
    }
    return true;
}

void PlayerControllerNew::RestoreLife(float percent) {
    float& life = playerFightingProperties.life;
    life = std::clamp(life + initialLife * percent / 100.0f, 0.0f, initialLife);
    TriggerLifeChangedEvent(life);
    // Ends the low-life slow motion.
    Time::SetTimeScale(1);
}

void PlayerControllerNew::AddShoulderAmmo(bool full) {
    ShoulderWeapon* weapon = ShoulderWeapon::Of(*this);
    GameSaves* saves = Saves();
    GameController* gc = GameController::current.Get();
    GameConfig* config = gc ? gc->GetGameConfig() : nullptr;
    if (!weapon || !saves || !config) return;
    // The row follows the suit's index, not the shoulder weapon carried.
    const int suit = saves->currentPlayer;
    const GameConfigData::WeaponProperties* row = config->SecondaryWeaponTable(suit);
    if (!row) return;
    const int level = SavedWeaponLevel(*saves, suit);
    if (level < 0 || level >= static_cast<int>(row->ammo.size())) return;
    const int ammo = row->ammo[static_cast<size_t>(level)];
    weapon->ammo += full ? ammo : ammo / 2;
}

void PlayerControllerNew::StartPickupRemoval(GameObject& pickup) {
    if (Animator* a = pickup.GetComponent<Animator>()) a->SetTrigger("Exit");
    StartCoroutine(PickupRemoval(Ref<GameObject>(&pickup)));
}

Routine PlayerControllerNew::PickupRemoval(Ref<GameObject> pickup) {
    if (GameObject* p = pickup.Get())
        for (Collider* c : p->GetComponents<Collider>())
            c->SetEnabled(false);
    Log::Info("DEACTIVATE START");
    co_await Wait::Seconds(MissionTuning::Current().pickupRemovalDelay);
    if (GameObject* p = pickup.Get()) p->SetActive(false);
    Log::Info("DEACTIVATE Finish");
}

Routine PlayerControllerNew::NextLevelAfter(float delay) {
    co_await Wait::Seconds(delay);
    NextLevel();
}

void PlayerControllerNew::NextLevel() {
    if (GameObject* destination = world().FindWithTag("SubwayDestination")) {
        transform().SetPosition(destination->transform().position());
        const Vec3 e = transform().eulerAngles();
        transform().SetEulerAngles({e.x, -90, e.z});
    }
    if (MissionContacts* mission = MissionContacts::Find()) mission->MoveToNextWarZone();
}

}  // namespace bulwark
