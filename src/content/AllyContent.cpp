/*
 * Turns the ally data into live game objects. The data and its materials are loaded once, on first
 * use, and both placing functions work from that one shared copy. A squad is built while switched
 * off: group controller, bar and retreat point first, then one child for each listed soldier
 * position, and only then is it made active. Within a soldier the fighting controller comes last,
 * because it points at the muzzle, sound, rifle, handles and hand pivot made before it.
 */
#include "content/AllyContent.h"

#include <memory>
#include <string>
#include <utility>

#include "content/EffectDefs.h"
#include "enemies/NPCController.h"
#include "enemies/NPCGroupController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/character/Animator.h"
#include "platform/character/CharacterRig.h"
#include "platform/character/ThirdPersonCharacter.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/Resources.h"
#include "player/KeepSameRotation.h"

namespace bulwark {

namespace {

// The static is filled on the first call and kept for the life of the process, so a later change
// of the content folder has no effect here. If loading throws, nothing is kept and the next call
// tries again.
const AllyContentDef& Design() {
    static const std::shared_ptr<const AllyContentDef> design = [] {
        auto d = std::make_shared<const AllyContentDef>(LoadAllyContentDef());
        for (const MaterialDef& m : d->soldier.materials)
            MakeMaterial(m);
        return d;
    }();
    return *design;
}

// Sets one bit per layer found: layers 0 and 8 give 1 + 256 = 257. A name whose lookup is negative
// is skipped without an error, repeated names change nothing, and an empty list gives 0.
int MaskOf(const std::vector<std::string>& names) {
    int mask = 0;
    for (const std::string& name : names)
        if (const int layer = LayerMask::NameToLayer(name); layer >= 0) mask |= 1 << layer;
    return mask;
}

void BuildSoldier(GameObject& root, const SoldierDef& d, Vec2 rotationLimits) {
    root.SetTag("NPC");
    root.SetLayer(LayerMask::NameToLayer("NPC"));
    auto* body = root.AddComponent<Rigidbody>();
    body->SetConstraints(RigidbodyConstraints::FreezeRotation);
    body->SetIsKinematic(true);
    auto* capsule = root.AddComponent<CapsuleCollider>();
    capsule->SetRadius(d.capsuleRadius);
    capsule->SetHeight(d.capsuleHeight);
    // Half the height up, so the capsule stands on the soldier's origin: 1.8 high puts the centre
    // at 0.9.
    capsule->SetCenter({0, d.capsuleHeight / 2, 0});
    // The volume robot shots enter.
    auto* volume = root.AddComponent<CapsuleCollider>();
    volume->SetIsTrigger(true);
    // Wider than the solid capsule, so a shot meets the trigger before the body: radius 0.3
    // becomes 0.39.
    volume->SetRadius(d.capsuleRadius * 1.3f);
    volume->SetHeight(d.capsuleHeight);
    volume->SetCenter({0, d.capsuleHeight / 2, 0});
    auto* anim = root.AddComponent<Animator>();
    anim->applyRootMotion = false;
    auto* agent = root.AddComponent<NavMeshAgent>();
    agent->speed = d.moveSpeed;
    agent->radius = d.capsuleRadius;
    agent->height = d.capsuleHeight;
    // The agent only plans the way; with both updates off it does not compete with the mover for
    // the transform.
    agent->updatePosition = false;
    agent->updateRotation = false;
    auto* mover = root.AddComponent<ThirdPersonCharacter>();
    mover->fullSpeed = d.moveSpeed;
    auto* sound = root.AddComponent<AudioSource>();
    sound->playOnAwake = false;
    if (!d.shotSound.empty()) sound->clip = Resources::Load<AudioClip>(d.shotSound);

    // The body, its pivots by name.
    GameObject& model = BuildPivot(root, "Body", {});
    std::vector<std::pair<std::string, GameObject*>> pivots{{"", &model}};
    // Finds a pivot by name, the first one winning among duplicates. The empty name, and any name
    // not built yet, gives the Body object at the front of the list.
    auto pivot = [&pivots](const std::string& name) {
        for (const auto& [n, o] : pivots)
            if (n == name) return o;
        return pivots.front().second;
    };
    // Order in the data matters: a parent pivot has to be listed before the nodes that hang on it,
    // or they end up on Body.
    for (const BodyNodeDef& node : d.body) {
        GameObject& parent = *pivot(node.parent);
        if (node.pivot)
            pivots.emplace_back(node.part.name,
                                &BuildPivot(parent, node.part.name, node.part.position, node.part.euler));
        else
            BuildPart(parent, node.part);
    }
    auto* rig = model.AddComponent<CharacterRig>();
    rig->hips = &pivot("Hips")->transform();
    rig->torso = &pivot("Torso")->transform();
    rig->head = &pivot("Head")->transform();
    rig->leftArm = &pivot("LeftArm")->transform();
    rig->rightArm = &pivot("RightArm")->transform();
    rig->leftLeg = &pivot("LeftLeg")->transform();
    rig->rightLeg = &pivot("RightLeg")->transform();
    rig->fullSpeed = d.moveSpeed;

    // The rifle hangs on the soldier's root, not on a hand, so its position is measured from the
    // root.
    GameObject& rifle = BuildPivot(root, "Rifle", d.riflePosition);
    BuildParts(rifle, d.rifle);
    GameObject& muzzle = BuildPivot(rifle, "Muzzle", d.muzzle);
    AddSharedMuzzleFlash(muzzle);
    GameObject& left = BuildPivot(rifle, "LeftHandle", d.leftHandle);
    GameObject& right = BuildPivot(rifle, "RightHandle", d.rightHandle);
    GameObject& carrier = BuildPivot(root, "RightHandCarrier", {});

    auto* npc = root.AddComponent<NPCController>();
    npc->hasIk = d.hasIk;
    npc->rotationLimits = rotationLimits;
    npc->delayBetweenRounds = d.delayBetweenRounds;
    npc->ammo = d.ammo;
    npc->burstAmmo = d.burstAmmo;
    npc->burstTime = d.burstTime;
    npc->range = d.range;
    npc->layerMask = MaskOf(d.sightLayers);
    npc->targetOffset = d.targetOffset;
    npc->spreadX = d.spreadX;
    npc->spreadY = d.spreadY;
    npc->reloadingTime = d.reloadingTime;
    npc->muzzleFlash = &muzzle;
    npc->audio = sound;
    npc->projectileProperties.projectileType = d.projectileType;
    npc->projectileProperties.damage = d.damage;
    npc->projectileProperties.moveSpeed = d.projectileSpeed;
    npc->projectileProperties.followTarget = d.followTarget;
    npc->weapon = &rifle.transform();
    npc->leftHandPos = &left.transform();
    npc->rightHandPos = &right.transform();
    npc->rightHandTransform = &carrier.transform();
    npc->rightHandBoneTransform = &pivot("RightHand")->transform();
}

// The bar size sits on the innermost Model while Fill keeps a scale of one, so Fill's scale works
// as a plain fraction: 0.5 in x would show a 1.6 wide bar as 0.8.
void BuildLifeBar(GameObject& squad, const SquadDef& d) {
    GameObject& bar = BuildPivot(squad, "LifeBar", {0, d.barHeight, 0});
    bar.AddComponent<KeepSameRotation>();
    const Vec3 size{d.barSize.x, d.barSize.y, 0.02f};
    // The shift in z keeps the faces of the two equally thick boxes out of the same plane, where
    // they would flicker.
    GameObject& back = BuildPivot(bar, "Back", {0, 0, 0.01f});
    back.transform().SetLocalScale(size);
    back.AddComponent<MeshRenderer>(PrimitiveType::Box, FindMaterial(d.barBackMaterial));
    GameObject& fillPivot = BuildPivot(bar, "FillPivot", {});
    GameObject& fill = BuildPivot(fillPivot, "Fill", {});
    fill.transform().SetLocalScale(Vec3::One());
    GameObject& fillModel = BuildPivot(fill, "Model", {});
    fillModel.transform().SetLocalScale(size);
    fillModel.AddComponent<MeshRenderer>(PrimitiveType::Box, FindMaterial(d.barFillMaterial));
}

}  // namespace

GameObject& PlaceSquad(World& world, const SquadPlacementDef& placement) {
    const AllyContentDef& d = Design();
    GameObject& squad = world.CreateObject("NPCSquad");
    squad.SetActive(false);
    squad.transform().SetPosition(placement.position);
    squad.transform().SetEulerAngles({0, placement.yaw, 0});
    auto* group = squad.AddComponent<NPCGroupController>();
    group->initialHp = d.squad.initialHp;
    // Child 0 the bar, child 1 the retreat point, then the soldiers.
    BuildLifeBar(squad, d.squad);
    BuildPivot(squad, "RetreatPoint", d.squad.retreatPoint);
    int n = 0;
    for (const Vec3& at : d.squad.soldiers) {
        GameObject& soldier = squad.CreateChild("Soldier " + std::to_string(n++));
        // The place is local to the squad, so the squad's yaw turns the whole formation.
        soldier.transform().SetLocalPosition(at);
        BuildSoldier(soldier, d.soldier, placement.rotationLimits);
    }
    squad.SetActive(true);
    return squad;
}

void PlaceArenaSquads(World& world, int count) {
    const AllyContentDef& d = Design();
    // Without places the remainder and the division below would be by zero.
    if (d.arena.empty()) return;
    for (int i = 0; i < count; ++i) {
        // A copy, so moving it back leaves the shared design as it was. With 3 places and a
        // spacing of 3, squad 4 takes place 1 (4 % 3) in row 1 (4 / 3) and its z drops by 3,
        // whichever way it faces.
        SquadPlacementDef p = d.arena[static_cast<size_t>(i) % d.arena.size()];
        // Further rounds stand further back.
        p.position.z -= d.arenaRowSpacing * static_cast<float>(i / static_cast<int>(d.arena.size()));
        PlaceSquad(world, p);
    }
}

}  // namespace bulwark
