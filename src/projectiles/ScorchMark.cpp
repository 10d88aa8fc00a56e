#include "projectiles/ScorchMark.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Physics.h"
#include "platform/render/DecalPool.h"

namespace bulwark {

namespace {
constexpr const char* kPoolName = "ScorchMarks";
}

DecalPool& ScorchMark::Pool() {
    if (DecalPool* known = pool_.Get(); known && known->gameObject().activeInHierarchy()) return *known;
    DecalPool& pool = DecalPool::Named(world(), kPoolName);
    pool_ = &pool;
    if (pool.madeCount() == 0) {
        pool.count = count;
        pool.lifetime = lifetime;
        pool.fadeTime = fadeTime;
        pool.material = material;
        pool.Prepare();
    }
    return pool;
}

void ScorchMark::OnEnable() {
    // The effects pool enables each copy once as it fills: the marks are made then, with the scene.
    Pool();
    pending_ = true;
}

void ScorchMark::Update() {
    if (!pending_) return;
    pending_ = false;
    // From a little above, so a blast that sits on the ground still finds it.
    const Vec3 from = transform().position() + Vec3::Up() * 0.5f;
    RaycastHit hit;
    if (!Physics::Raycast(from, Vec3::Down(), hit, reach + 0.5f, groundLayers,
                          QueryTriggerInteraction::Ignore))
        return;
    DecalPool& pool = Pool();
    // Turned by where it fell, so neighbouring marks differ without drawing on the game's random stream.
    const float spin = std::fmod(std::fabs(hit.point.x * 73.0f + hit.point.z * 131.0f), 360.0f);
    pool.Place(hit.point, hit.normal, size, spin);
}

}  // namespace bulwark
