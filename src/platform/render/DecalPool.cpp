#include "platform/render/DecalPool.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Decal.h"
#include "platform/render/MeshRenderer.h"

namespace bulwark {

namespace {
// Off the surface, in metres: enough for a 24-bit depth buffer at play distances.
constexpr float kLift = 0.025f;
}  // namespace

DecalPool& DecalPool::Named(World& world, const std::string& name) {
    if (GameObject* o = world.Find(name))
        if (DecalPool* pool = o->GetComponent<DecalPool>()) return *pool;
    return *world.CreateObject(name).AddComponent<DecalPool>();
}

void DecalPool::Prepare() {
    if (!decals_.empty()) return;
    decals_.reserve(static_cast<size_t>(std::max(0, count)));
    for (int i = 0; i < count; ++i) {
        GameObject& mark = gameObject().CreateChild("Decal");
        GameObject& quad = mark.CreateChild("Quad");
        // A Quad faces -Z; turned to lie in the mark's XZ plane, facing its +Y.
        quad.transform().SetLocalEulerAngles({90, 0, 0});
        auto* r = quad.AddComponent<MeshRenderer>(PrimitiveType::Quad, material);
        auto* decal = mark.AddComponent<Decal>();
        decal->lifetime = lifetime;
        decal->fadeTime = fadeTime;
        decal->quad = r;
        // Its own copy of the material now, not at its first showing.
        r->material();
        mark.SetActive(false);
        decals_.emplace_back(decal);
    }
}

Decal* DecalPool::Place(const Vec3& position, const Vec3& normal, float size, float spin) {
    Prepare();
    if (decals_.empty()) return nullptr;
    // The first free mark from the ring's cursor; all showing: the cursor's, which is the oldest.
    size_t pick = next_;
    for (size_t i = 0; i < decals_.size(); ++i) {
        const size_t k = (next_ + i) % decals_.size();
        const Decal* d = decals_[k].Get();
        if (d && !d->gameObject().activeSelf()) {
            pick = k;
            break;
        }
    }
    next_ = (pick + 1) % decals_.size();
    Decal* decal = decals_[pick].Get();
    if (!decal) return nullptr;
    GameObject& mark = decal->gameObject();
    mark.SetActive(false);
    const Vec3 up = normal.SqrLength() > 1e-8f ? normal.Normalized() : Vec3::Up();
    // Any direction across the surface as the mark's forward, then the spin about the normal.
    Vec3 across = Vec3::Cross(up, std::fabs(up.x) < 0.9f ? Vec3::Right() : Vec3::Forward());
    const Quat lie = Quat::LookRotation(Vec3::Cross(across, up).Normalized(), up);
    mark.transform().SetPositionAndRotation(position + up * kLift, lie * Quat::Euler(0, spin, 0));
    mark.transform().SetLocalScale(Vec3::One() * size);
    mark.SetActive(true);
    return decal;
}

int DecalPool::showingCount() const {
    int n = 0;
    for (const Ref<Decal>& d : decals_)
        if (d && d->gameObject().activeSelf()) ++n;
    return n;
}

}  // namespace bulwark
