/*
 * Builds the pickup templates from the loaded design and hands them to the mission pool.
 * RegisterPowerUpContent keeps the design in a shared static and registers the marker and one
 * template per kind; AddPowerUpTemplates fetches those by path and gives copies to a pool,
 * registering first if the design is still null. AddPowerUpsToPools finds the pools in a world and
 * has to run before their set-up, since it passes over pools that are already set up.
 */
#include "content/PowerUpContent.h"

#include <memory>

#include "content/PowerUpDefs.h"
#include "mission/PowerUpScript.h"
#include "platform/audio/AudioSource.h"
#include "platform/character/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/storage/Resources.h"
#include "projectiles/PoolingController.h"

namespace bulwark {

namespace {

std::shared_ptr<const PowerUpsDef>& Design() {
    static std::shared_ptr<const PowerUpsDef> design;
    return design;
}

void BuildPowerUp(GameObject& root, const PowerUpsDef& all, const PowerUpKindDef& d, const Template& marker) {
    root.SetTag("PowerUp" + EnumName(d.kind));
    root.SetLayer(LayerMask::NameToLayer("PowerUp"));
    BuildParts(root, d.parts);
    root.AddComponent<BoxCollider>()->SetSize(all.boxSize);
    // The solid box and the trigger have separate sizes. With the defaults the box reaches 0.3
    // from the centre along each axis and the sphere 0.9, so a pickup can be touched before its
    // body is.
    auto* pickup = root.AddComponent<SphereCollider>();
    pickup->SetRadius(all.pickupRadius);
    pickup->SetIsTrigger(true);
    auto* body = root.AddComponent<Rigidbody>();
    body->SetMass(all.mass);
    root.AddComponent<Animator>();
    root.AddComponent<AudioSource>()->playOnAwake = false;
    auto* script = root.AddComponent<PowerUpScript>();
    script->powerUpType = d.kind;
    script->hopImpulse = all.hopImpulse;
    script->colliderDelay = all.colliderDelay;
    script->markerSteps.assign(all.markerSteps.begin(), all.markerSteps.end());
    script->checkPointMarker = marker;
}

}  // namespace

void RegisterPowerUpContent() {
    // The load finishes before the assignment, so a file that fails to load leaves the previous
    // design in place.
    Design() = std::make_shared<const PowerUpsDef>(LoadPowerUpsDef());
    const auto design = Design();
    for (const MaterialDef& m : design->materials)
        MakeMaterial(m);
    const Template marker{"PickupMarker", [design](GameObject& root) { BuildParts(root, design->marker); }};
    Resources::RegisterTemplate("PowerUps/Marker", marker);
    // Each builder holds d as a reference into design->powerUps. The shared pointer captured
    // beside it keeps that element alive, even after a later registration replaces Design().
    for (const PowerUpKindDef& d : design->powerUps)
        Resources::RegisterTemplate(PowerUpResourcePath(d.kind),
                                    Template{EnumName(d.kind), [design, &d, marker](GameObject& root) {
                                                 BuildPowerUp(root, *design, d, marker);
                                             }});
}

void AddPowerUpTemplates(PoolingController& pool) {
    if (!Design()) RegisterPowerUpContent();
    // Appends without clearing, so this should run once per pool; a second call would list each
    // pickup twice.
    for (const PowerUpKindDef& d : Design()->powerUps)
        if (const Template* t = Resources::LoadTemplate(PowerUpResourcePath(d.kind)))
            pool.powerUpPrefabs.push_back(*t);
    pool.numberOfEachTypeOfPowerUp = Design()->copies;
}

void AddPowerUpsToPools(World& world) {
    // The pool object is built inactive and activated once filled; look among inactive ones too.
    for (GameObject* g : world.AllObjects(true))
        if (g->name() == "PoolingController")
            if (auto* pool = g->GetComponent<PoolingController>(); pool && !pool->isSetUp())
                AddPowerUpTemplates(*pool);
}

}  // namespace bulwark
