// The shootable weapon's rate, clip and reload, its hitscan and projectile shots, tracers, and the
// character layer's object pool.

#include <memory>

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
    EXPECT_EQ(shots, 3);
    EXPECT_EQ(weapon->clipRemaining(), 0);
    EXPECT_TRUE(weapon->reloading());
    EXPECT_FLOAT_EQ(target->taken, 75);
    Seconds(1.0f);
    EXPECT_FALSE(weapon->reloading());
    EXPECT_EQ(weapon->clipRemaining(), 3);
    weapon->SetHitscanDamageAmount(40);
    EXPECT_TRUE(weapon->TryFire());
    EXPECT_FLOAT_EQ(target->taken, 115);
}

TEST_F(WeaponTest, HitscanDrawsATracerToTheHitPointThroughThePool) {
    weapon->tracerPath = "Test/Tracer";
    ASSERT_TRUE(weapon->TryFire());
    GameObject* tracer = world.Find("Tracer(Clone)");
    ASSERT_NE(tracer, nullptr);
    EXPECT_TRUE(ObjectPool::SpawnedWithPool(tracer));
    EXPECT_NEAR(tracer->GetComponent<Tracer>()->endPoint().z, 9.5f, 1e-3f);  // the box's near face
    const auto& points = tracer->GetComponent<LineRenderer>()->positions();
    ASSERT_EQ(points.size(), 2u);
    Seconds(0.2f);
    EXPECT_FALSE(tracer->activeSelf());  // faded and handed back
    EXPECT_EQ(ObjectPool::Of(world).FreeCount("Test/Tracer"), 1u);
    Seconds(0.2f);
    ASSERT_TRUE(weapon->TryFire());
    EXPECT_TRUE(tracer->activeSelf());  // the same copy again
}

TEST_F(WeaponTest, ProjectileShotsLeaveTaggedAndPreparedBeforeTheyWake) {
    weapon->fireMode = WeaponFireMode::Projectile;
    weapon->projectilePath = "Test/Shot";
    weapon->projectileTag = "ProjectilePlayer";
    weapon->projectileLayer = 12;
    weapon->projectileSpeed = 30;
    ASSERT_TRUE(weapon->TryFire());
    GameObject* shot = world.Find("Shot(Clone)");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->tag(), "ProjectilePlayer");
    EXPECT_EQ(shot->layer(), 12);
    EXPECT_NEAR(shot->GetComponent<Rigidbody>()->velocity().z, 30, 1e-3f);
    EXPECT_FLOAT_EQ(target->taken, 0);  // a projectile's hit belongs to whoever it reaches
}

TEST_F(WeaponTest, PoolTellsItsOwnCopiesApartAndReusesReturnedOnes) {
    ObjectPool& pool = ObjectPool::Of(world);
    GameObject* a = pool.Spawn("Test/Shot", {1, 2, 3}, Quat::Identity());
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(pool.Made(a));
    GameObject& other = world.CreateObject("Other");
    EXPECT_FALSE(pool.Made(&other));
    pool.Return(&other);  // not ours: deactivated only
    EXPECT_FALSE(other.activeSelf());
    EXPECT_EQ(pool.FreeCount("Test/Shot"), 0u);

    pool.Return(a);
    pool.Return(a);  // twice changes nothing
    EXPECT_EQ(pool.FreeCount("Test/Shot"), 1u);
    bool prepared = false;
    GameObject* b = pool.Spawn("Test/Shot", {4, 5, 6}, Quat::Identity(), nullptr, [&](GameObject& o) {
        prepared = !o.activeSelf();
        o.SetTag("Prepared");
    });
    EXPECT_EQ(a, b);
    EXPECT_TRUE(prepared);
    EXPECT_TRUE(b->activeSelf());
    EXPECT_EQ(b->tag(), "Prepared");
    EXPECT_EQ(b->transform().position(), (Vec3{4, 5, 6}));
    EXPECT_EQ(pool.Spawn("Nothing/There", {}, Quat::Identity()), nullptr);
}

TEST_F(WeaponTest, InventoryEquipsTheFirstLoadoutItem) {
    GameObject& owner = world.CreateObject("Owner");
    GameObject& rifleObject = owner.CreateChild("Rifle");
    auto* rifle = rifleObject.AddComponent<Item>();
    rifle->itemType = "Rifle";
    GameObject& pistolObject = owner.CreateChild("Pistol");
    pistolObject.AddComponent<Item>()->itemType = "Pistol";
    auto* inv = owner.AddComponent<Inventory>();
    inv->defaultLoadout = {{"Pistol", 1}, {"Rifle", 2}};
    world.Step(1.0f / 60);
    ASSERT_NE(inv->GetCurrentItem(), nullptr);
    EXPECT_EQ(inv->GetCurrentItem()->itemType, "Pistol");
    EXPECT_FALSE(rifleObject.activeSelf());
    EXPECT_EQ(inv->GetCurrentItem("Rifle"), rifle);
    EXPECT_TRUE(inv->EquipItem("Rifle"));
    EXPECT_TRUE(rifleObject.activeSelf());
    EXPECT_FALSE(pistolObject.activeSelf());
    EXPECT_EQ(inv->GetItemCount("Rifle"), 2);
    EXPECT_FALSE(inv->EquipItem("Cannon"));
}

}  // namespace
}  // namespace bulwark::test
