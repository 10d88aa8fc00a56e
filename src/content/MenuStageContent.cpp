/*
 * Reads a scene's menu stage entry and turns it into a step that builds the stage's objects in a
 * world. Reading loads the layout and checks its five material names at once, so a wrong name is
 * reported before anything is built. The returned step keeps the layout alive and does the
 * building when it is run. The menu camera is made before the showcases because each showcase
 * appends its own camera target to it.
 */
#include "content/MenuStageContent.h"

#include <memory>

#include "content/ProgressDefs.h"
#include "menus/ArmorTrigger.h"
#include "menus/MenuCamera.h"
#include "menus/MenuDummy.h"
#include "menus/MenuDummySpawner.h"
#include "menus/PlayerMenuRotation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "shell/ContentFolder.h"

namespace bulwark {
namespace {

using Json = DataReader::Json;

// Compares against the materials the scene declares, not the registered ones, and accepts the
// first exact match. With an empty list every name fails.
void CheckStageMaterial(const DataReader& r, const std::string& field, const std::string& name,
                        const std::vector<MaterialDef>& materials) {
    for (const MaterialDef& m : materials)
        if (m.name == name) return;
    r.Fail(field, "expected the name of one of the scene's materials, got \"" + name + "\"");
}

// The scale sits on the piece itself and would stretch anything parented to it, so pieces that
// belong together are made siblings under an unscaled parent. A piece has no collider unless the
// caller adds one.
GameObject& Piece(GameObject& parent, const std::string& name, const Vec3& position, const Vec3& size,
                  const std::string& material) {
    GameObject& o = parent.CreateChild(name);
    o.transform().SetLocalPosition(position);
    o.transform().SetLocalScale(size);
    o.AddComponent<MeshRenderer>(PrimitiveType::Box, FindMaterial(material));
    return o;
}

// The size goes to the collider and not to the transform, so a child of the zone, such as the
// cover arrow, keeps its own scale.
GameObject& Zone(World& w, const std::string& name, const std::string& tag, const VolumeDef& v) {
    GameObject& o = w.CreateObject(name);
    o.SetTag(tag);
    o.SetLayer(LayerMask::NameToLayer("Trigger"));
    o.transform().SetPosition(v.position);
    auto* box = o.AddComponent<BoxCollider>();
    box->SetSize(v.size);
    box->SetIsTrigger(true);
    return o;
}

// The position is set first because looking at a point depends on where the object stands. Without
// a look target only the yaw is used, so the object stays level.
GameObject& Spot(World& w, const std::string& name, const PoseDef& p) {
    GameObject& o = w.CreateObject(name);
    o.transform().SetPosition(p.position);
    if (p.looks)
        o.transform().LookAt(p.lookAt);
    else
        o.transform().SetEulerAngles({0, p.yaw, 0});
    return o;
}

// `sky`: the stage camera clears to the scene's sky and takes its fog and sun shadow.
void BuildMenuStage(World& w, const MenuStageDef& d, bool sky) {
    // Both glass materials are looked up once and shared by all the triggers. The lookup finds
    // registered materials only, so the scene's materials have to be made before this step runs.
    const std::shared_ptr<Material> locked = FindMaterial(d.lockedGlass);
    const std::shared_ptr<Material> clear = FindMaterial(d.unlockedGlass);

    GameObject& cam = Spot(w, "PlayerCam", d.playerCam);
    cam.SetTag("MainCamera");
    auto* stageCamera = cam.AddComponent<Camera>();
    if (sky) stageCamera->clearFlags = CameraClearFlags::Skybox;
    cam.AddComponent<AudioListener>();
    auto* menuCamera = cam.AddComponent<MenuCamera>();
    menuCamera->timeForTween = d.timeForTween;
    menuCamera->timeForRotation = d.timeForRotation;
    menuCamera->easeType = static_cast<EaseType>(d.easeType);
    menuCamera->equipmentCameraTransform =
        &Spot(w, "EquipmentCameraTransform", d.equipmentCamera).transform();
    menuCamera->weaponTarget = &Spot(w, "WeaponTarget", d.weaponTarget).transform();
    for (size_t i = 0; i < d.weaponTargets.size(); ++i)
        menuCamera->weaponTargets.push_back(
            &Spot(w, "WeaponTarget" + std::to_string(i), d.weaponTargets[i]).transform());

    // The index ties a showcase together: it numbers the object names, the trigger's armour, the
    // suit that is spawned and the camera target. Reordering the list in the file therefore
    // changes which suit stands where.
    for (size_t i = 0; i < d.showcases.size(); ++i) {
        const Vec3 at = d.showcases[i];
        const std::string n = std::to_string(i);
        GameObject& showcase = w.CreateObject("Showcase" + n);
        showcase.transform().SetPosition(at);
        // Heights are given as centres. With a pedestal 0.4 high and a glass 2 high, the
        // pedestal's centre is at 0.2 and the glass's at 0.4 + 1 = 1.4, so the glass starts where
        // the pedestal ends.
        GameObject& pedestal =
            Piece(showcase, "Pedestal", {0, d.pedestal.y / 2, 0}, d.pedestal, d.pedestalMaterial);
        pedestal.SetLayer(LayerMask::NameToLayer("Ground"));
        pedestal.AddComponent<BoxCollider>();
        GameObject& glass =
            Piece(showcase, "Glass", {0, d.pedestal.y + d.glass.y / 2, 0}, d.glass, d.lockedGlass);
        GameObject& lock = Piece(showcase, "Lock", d.lockOffset, d.lockSize, d.lockMaterial);

        // The zone is created in the world and not under the showcase, so the offset is added to
        // the showcase's position here.
        GameObject& zone = Zone(w, "ArmorIndexZone" + n, "ArmorIndexZone", {at + d.triggerOffset, d.trigger});
        auto* trigger = zone.AddComponent<ArmorTrigger>();
        trigger->armorNr = static_cast<int32_t>(i);
        trigger->glass = glass.GetComponent<MeshRenderer>();
        trigger->lockSign = &lock;
        trigger->lockedGlassMaterial = locked;
        trigger->unlockedGlassMaterial = clear;
        const Quat facing = Quat::Euler({0, d.suitYaw, 0});
        // The suit stands on top of the pedestal. If none is spawned, the showcase is still built
        // and the trigger's character is left unset.
        if (MenuDummy* standing =
                MenuDummy::Spawn(w, static_cast<int32_t>(i), at + Vec3{0, d.pedestal.y, 0}, facing)) {
            standing->walks = false;
            // A kinematic body is not moved by gravity or collisions, so the displayed suit stays
            // in place.
            if (auto* body = standing->GetComponent<Rigidbody>()) body->SetIsKinematic(true);
            trigger->character = &standing->gameObject();
        }
        // Made even when no suit was spawned, so that a target's place in the list still equals
        // the showcase's index.
        GameObject& target = w.CreateObject("CharacterTarget" + n);
        target.transform().SetPosition(at + d.characterCameraOffset);
        target.transform().LookAt(at + d.characterLookOffset);
        menuCamera->characterTargets.push_back(&target.transform());
    }

    Zone(w, "StartZone", "StartZone", d.startZone);
    Zone(w, "AutoStart", "AutoStart", d.autoStart);
    GameObject& arrow = Zone(w, "CoverArrow", "CoverArrow", d.coverArrow);
    Piece(arrow, "Arrow", {0, 0, 0}, {0.6f, 0.05f, 0.6f}, d.arrowMaterial);

    GameObject& turntable = Spot(w, "OverlaySpawn", d.overlaySpawn);
    turntable.AddComponent<PlayerMenuRotation>();
    GameObject& overlayCam = Spot(w, "OverlayCamera", d.overlayCamera);
    auto* oc = overlayCam.AddComponent<Camera>();
    oc->depth = 1;
    // Starts disabled, so the overlay camera draws nothing until something turns it on.
    oc->SetEnabled(false);

    // The equipped suit walks from the spawn point.
    Spot(w, "DummySpawnPoint", d.dummySpawn).AddComponent<MenuDummySpawner>();
}

}  // namespace

SceneStep ReadMenuStageEntry(const DataReader& r, const Json& j, const std::string& path,
                             const std::vector<MaterialDef>& materials) {
    r.Only(j, path, {"kind", "sky"});
    bool sky = false;
    r.Optional(j, path, "sky", sky);
    auto def = std::make_shared<const MenuStageDef>(LoadMenuStageDef());
    // A reader of its own for the stage file, so that a wrong material name is reported against
    // that file and not against the scene.
    const DataReader stageReader(ContentFolder::File("menu_stage.json"));
    CheckStageMaterial(stageReader, "pedestalMaterial", def->pedestalMaterial, materials);
    CheckStageMaterial(stageReader, "lockedGlass", def->lockedGlass, materials);
    CheckStageMaterial(stageReader, "unlockedGlass", def->unlockedGlass, materials);
    CheckStageMaterial(stageReader, "lockMaterial", def->lockMaterial, materials);
    CheckStageMaterial(stageReader, "arrowMaterial", def->arrowMaterial, materials);
    // Captured by value, since the step runs after this function has returned.
    return [def, sky](SceneContext& c) { BuildMenuStage(c.world, *def, sky); };
}

}  // namespace bulwark
