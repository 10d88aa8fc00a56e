// The shootable weapon's rate, clip and reload, its hitscan and projectile shots through a supplier,
// tracers, and the object pool.

#include <memory>
#include <string>
#include <utility>

#include "CharacterScene.h"
#include "platform/character/Damageable.h"
#include "platform/character/Inventory.h"
#include "platform/character/Item.h"
#include "platform/character/ObjectPool.h"
#include "platform/character/ShootableWeapon.h"
#include "platform/character/Tracer.h"
#include "platform/render/LineRenderer.h"
#include "platform/storage/Resources.h"

namespace bulwark::test {
namespace {

class Target : public Component, public Damageable {
public:
    float taken = 0;
    int hits = 0;
    void Damage(float amount, const Vec3&, const Vec3&, GameObject*) override {
        taken += amount;
        ++hits;
    }
};

// A supplier over one object pool: two copies of each template, made when it is first enabled; shots
// leave with a side tag and layer.
class TestSupplier : public ShootableWeaponSupplier {
public:
    std::string tag = "ProjectilePlayer";
    int layer = 12;
    ObjectPool pool{*this};
    static constexpr int kTracer = 0;
    static constexpr int kShot = 1;

    void Awake() override {
        for (auto [path, kind] : {std::pair{"Test/Tracer", kTracer}, std::pair{"Test/Shot", kShot}})
            for (int c = 0; c < 2; ++c) {
                // The copy joins the pool while active and is switched off afterwards. The pool
                // goes by the active state, so this is what makes both copies of a kind count as
                // free.
                GameObject* copy = world().Instantiate(path);
                pool.Add(*copy, kind);
                copy->SetActive(false);
            }
    }
    GameObject* TakeProjectile(ShootableWeapon&, const Vec3& position, const Quat& rotation) override {
        GameObject* o = Take(kShot, position, rotation);
        // The pool has nothing to lend once both copies are in use, so a null passes through to
        // the weapon untouched. The tag and layer go on while the copy is still inactive, so they
        // are already in place when it wakes.
        if (o) {
            o->SetTag(tag);
            o->SetLayer(layer);
        }
        return o;
    }
    GameObject* TakeTracer(ShootableWeapon&, const Vec3& position, const Quat& rotation) override {
        return Take(kTracer, position, rotation);
    }

private:
    GameObject* Take(int kind, const Vec3& position, const Quat& rotation) {
        // Taking a copy does not reserve it: it stays free until someone activates it, and a
        // second call before that would get the same object. Activation is left to the caller.
        GameObject* o = pool.Take(kind);
        if (o) o->transform().SetPositionAndRotation(position, rotation);
        return o;
    }
};

class WeaponTest : public CharacterScene {
protected:
    void SetUp() override {
        CharacterScene::SetUp();
        Resources::RegisterTemplate("Test/Tracer", Template{"Tracer", [](GameObject& root) {
                                                                root.AddComponent<LineRenderer>();
                                                                root.AddComponent<Tracer>()->visibleTime =
                                                                    0.1f;
                                                            }});
        Resources::RegisterTemplate("Test/Shot",
                                    Template{"Shot", [](GameObject& root) {
                                                 auto* b = root.AddComponent<Rigidbody>();
                                                 b->SetUseGravity(false);
                                                 root.AddComponent<SphereCollider>()->SetRadius(0.1f);
                                             }});
        GameObject& gun = world.CreateObject("Gun");
        gun.transform().SetPosition({0, 1, 0});
        weapon = gun.AddComponent<ShootableWeapon>();
        // Without spread the shots run straight down the Z axis, so the hit point and the damage
        // can be predicted exactly.
        weapon->spread = 0;
        weapon->fireRate = 10;
        weapon->clipSize = 3;
        weapon->reloadTime = 1;
        weapon->hitscanDamageAmount = 25;
        GameObject& t = world.CreateObject("Target");
        t.transform().SetPosition({0, 1, 10});
        t.AddComponent<BoxCollider>();
        target = t.AddComponent<Target>();
        world.Step(1.0f / 60);
    }
    ShootableWeapon* weapon = nullptr;
    Target* target = nullptr;
};

TEST_F(WeaponTest, FiresAtItsOwnRateEmptiesTheClipAndReloads) {
    int shots = 0;
    // Requests every frame for 0.5 s: a shot every 0.1 s, but the clip holds 3.
    for (int i = 0; i < 30; ++i) {
        if (weapon->TryFire()) ++shots;
        world.Step(1.0f / 60);
    }
    // Half a second at ten shots a second would allow about five, so the clip is what stops the
    // firing. The damage is 3 x 25 = 75.
    EXPECT_EQ(shots, 3);
    EXPECT_EQ(weapon->clipRemaining(), 0);
    EXPECT_TRUE(weapon->reloading());
    EXPECT_FLOAT_EQ(target->taken, 75);
    // The reload begins by itself when the third shot empties the clip at about 0.2 s. It takes 1
    // s, so it is still running at 0.5 s and over by 1.5 s.
    Seconds(1.0f);
    EXPECT_FALSE(weapon->reloading());
    EXPECT_EQ(weapon->clipRemaining(), 3);
    weapon->SetHitscanDamageAmount(40);
    EXPECT_TRUE(weapon->TryFire());
    // The new amount counts from the next shot on: 75 + 40 = 115.
    EXPECT_FLOAT_EQ(target->taken, 115);
}

TEST_F(WeaponTest, HitscanDrawsATracerToTheHitPointThroughThePool) {
    // Adding the component has already run Awake, so the pool is stocked without a step in
    // between.
    auto* supplier = world.CreateObject("Supplier").AddComponent<TestSupplier>();
    weapon->supplier = supplier;
    ASSERT_TRUE(weapon->TryFire());
    GameObject* tracer = world.Find("Tracer(Clone)");
    ASSERT_NE(tracer, nullptr);
    EXPECT_EQ(ObjectPool::Of(*tracer), &supplier->pool);
    EXPECT_NEAR(tracer->GetComponent<Tracer>()->endPoint().z, 9.5f, 1e-3f);  // the box's near face
    const auto& points = tracer->GetComponent<LineRenderer>()->positions();
    ASSERT_EQ(points.size(), 2u);
    // The tracer shows for 0.1 s, so 0.2 s is enough for it to switch itself off and be free
    // again.
    Seconds(0.2f);
    EXPECT_FALSE(tracer->activeSelf());  // faded and handed back
    EXPECT_EQ(supplier->pool.FreeCount(TestSupplier::kTracer), 2u);
    Seconds(0.2f);
    ASSERT_TRUE(weapon->TryFire());
    EXPECT_TRUE(tracer->activeSelf());  // the same copy again
}

TEST_F(WeaponTest, ProjectileShotsLeaveTaggedAndPreparedBeforeTheyWake) {
    weapon->fireMode = WeaponFireMode::Projectile;
    auto* supplier = world.CreateObject("Supplier").AddComponent<TestSupplier>();
    weapon->supplier = supplier;
    weapon->projectileSpeed = 30;
    ASSERT_TRUE(weapon->TryFire());
    GameObject* shot = world.Find("Shot(Clone)");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->tag(), "ProjectilePlayer");
    EXPECT_EQ(shot->layer(), 12);
    // No step has run since the shot, so this is the launch velocity itself, before physics has
    // had a turn.
    EXPECT_NEAR(shot->GetComponent<Rigidbody>()->velocity().z, 30, 1e-3f);
    EXPECT_FLOAT_EQ(target->taken, 0);  // a projectile's hit belongs to whoever it reaches
}

TEST_F(WeaponTest, PoolTellsItsOwnCopiesApartAndReusesReturnedOnes) {
    auto* owner = world.CreateObject("Owner").AddComponent<TestSupplier>();
    ObjectPool& pool = owner->pool;
    GameObject* a = pool.Take(TestSupplier::kShot);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(ObjectPool::Of(*a), &pool);
    GameObject& other = world.CreateObject("Other");
    EXPECT_EQ(ObjectPool::Of(other), nullptr);
    other.SetActive(false);  // not ours: the pool does not notice
    // Still two, although one copy was taken above: taking alone does not use it up.
    EXPECT_EQ(pool.FreeCount(TestSupplier::kShot), 2u);

    // Taken and used: no longer free; handed back (twice changes nothing): free again.
    a->SetActive(true);
    EXPECT_EQ(pool.FreeCount(TestSupplier::kShot), 1u);
    GameObject* b = pool.Take(TestSupplier::kShot);
    EXPECT_NE(a, b);
    a->SetActive(false);
    a->SetActive(false);
    EXPECT_EQ(pool.FreeCount(TestSupplier::kShot), 2u);
    EXPECT_EQ(pool.Take(TestSupplier::kShot), a);  // the earliest free one
    // An unknown kind gives null, just as an exhausted one does.
    EXPECT_EQ(pool.Take(7), nullptr);              // a kind it never held

    // A destroyed copy is never lent again.
    world.DestroyImmediate(a);
    EXPECT_EQ(pool.FreeCount(TestSupplier::kShot), 1u);
    EXPECT_EQ(pool.Take(TestSupplier::kShot), b);
}

TEST_F(WeaponTest, InventoryEquipsTheFirstLoadoutItem) {
    GameObject& owner = world.CreateObject("Owner");
    GameObject& rifleObject = owner.CreateChild("Rifle");
    auto* rifle = rifleObject.AddComponent<Item>();
    rifle->itemType = "Rifle";
    GameObject& pistolObject = owner.CreateChild("Pistol");
    pistolObject.AddComponent<Item>()->itemType = "Pistol";
    auto* inv = owner.AddComponent<Inventory>();
    // The loadout is filled in after the component is added and read during the step below. It
    // lists the pistol first although the rifle is the first child, so the test can tell loadout
    // order from child order.
    inv->defaultLoadout = {{"Pistol", 1}, {"Rifle", 2}};
    world.Step(1.0f / 60);
    ASSERT_NE(inv->GetCurrentItem(), nullptr);
    EXPECT_EQ(inv->GetCurrentItem()->itemType, "Pistol");
    EXPECT_FALSE(rifleObject.activeSelf());
    // Asking by type finds the rifle even while it is put away; the call without a type gives the
    // equipped item.
    EXPECT_EQ(inv->GetCurrentItem("Rifle"), rifle);
    EXPECT_TRUE(inv->EquipItem("Rifle"));
    EXPECT_TRUE(rifleObject.activeSelf());
    EXPECT_FALSE(pistolObject.activeSelf());
    EXPECT_EQ(inv->GetItemCount("Rifle"), 2);
    EXPECT_FALSE(inv->EquipItem("Cannon"));
}

}  // namespace
}  // namespace bulwark::test
