/*
 * Reads the shield list from shields.json and builds a shield onto an enemy template that the list
 * names. AddEnemyShield loads the list on its first call and shares it with later ones, then looks
 * the enemy up by name. A match gets a "Shield" child holding the trigger volume and the
 * controller, a "Dome" child below that for the visible sphere, and a ShieldCarrier on the enemy's
 * own root.
 */
#include "content/ShieldContent.h"

#include <memory>

#include "content/ModelDef.h"
#include "enemies/ShieldCarrier.h"
#include "enemies/ShieldController.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "platform/storage/Resources.h"
#include "shell/ContentFolder.h"

namespace bulwark {

using Json = DataReader::Json;

// Searches in file order, so the first of two entries for one enemy wins. The pointer leads into
// the shields vector and is good only while that vector lives unchanged.
const EnemyShieldDef* ShieldContentDef::For(const std::string& enemy) const {
    for (const EnemyShieldDef& s : shields)
        if (s.enemy == enemy) return &s;
    return nullptr;
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, EnemyShieldDef& d) {
    r.Only(j, path, {"enemy", "hp", "radius", "center", "color", "flashColor", "flashTime", "shatterEffect"});
    r.Get(j, path, "enemy", d.enemy);
    r.Get(j, path, "hp", d.hp);
    r.Optional(j, path, "radius", d.radius);
    r.Optional(j, path, "center", d.center);
    r.Optional(j, path, "color", d.color);
    r.Optional(j, path, "flashColor", d.flashColor);
    r.Optional(j, path, "flashTime", d.flashTime);
    r.Optional(j, path, "shatterEffect", d.shatterEffect);
    if (d.hp < 0) r.Fail(DataReader::Join(path, "hp"), "expected a strength of 0 or more");
    // Negating the comparison rejects NaN along with zero and negative numbers.
    if (!(d.radius > 0)) r.Fail(DataReader::Join(path, "radius"), "expected a radius above 0");
}

void ReadFields(const DataReader& r, const Json& j, const std::string& path, ShieldContentDef& d) {
    r.Only(j, path, {"shields"});
    r.Get(j, path, "shields", d.shields);
}

ShieldContentDef LoadShieldContentDef() {
    const std::string file = ContentFolder::File("shields.json");
    ShieldContentDef def;
    DataReader(file).Read(DataReader::LoadFile(file), "", def);
    return def;
}

void AddEnemyShield(GameObject& root, const std::string& enemyName) {
    // Loaded once and kept for the run, so later edits to the file are not seen. If loading
    // throws, the static stays unset and the next call tries again.
    static const std::shared_ptr<const ShieldContentDef> all =
        std::make_shared<const ShieldContentDef>(LoadShieldContentDef());
    const EnemyShieldDef* d = all->For(enemyName);
    if (!d) return;
    // Tagged and layered as the enemy, so the suit's reticle finds it and locks on the carrier.
    GameObject& shield = root.CreateChild("Shield");
    shield.SetTag("Enemy");
    shield.SetLayer(LayerMask::NameToLayer("Enemy"));
    shield.transform().SetLocalPosition(d->center);
    auto* volume = shield.AddComponent<SphereCollider>();
    volume->SetRadius(d->radius);
    volume->SetIsTrigger(true);
    GameObject& domeObject = shield.CreateChild("Dome");
    // The scale is the diameter: a radius of 1.5 gives 3 on each axis.
    domeObject.transform().SetLocalScale(Vec3::One() * (2 * d->radius));
    auto* dome = domeObject.AddComponent<MeshRenderer>(
        PrimitiveType::Sphere,
        MakeMaterial({enemyName + " Shield", d->color, BlendMode::Transparent, 0.3f, true}));
    auto* controller = shield.AddComponent<ShieldController>();
    controller->hp = d->hp;
    controller->initialHp = d->hp;
    controller->dome = dome;
    controller->flashMaterial =
        MakeMaterial({enemyName + " Shield Hit", d->flashColor, BlendMode::Transparent, 0.6f, true});
    controller->flashTime = d->flashTime;
    // An empty name skips the lookup; with no template found, the controller keeps the
    // shatterEffect it was created with.
    if (const Template* t = d->shatterEffect.empty() ? nullptr : Resources::LoadTemplate(d->shatterEffect))
        controller->shatterEffect = *t;
    root.AddComponent<ShieldCarrier>();
}

}  // namespace bulwark
