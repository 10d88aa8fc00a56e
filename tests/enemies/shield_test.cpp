// The enemy's shield through the real arena: it stops the player's and the allies' projectiles until
// it breaks, then the carrier takes them; the suit's reticle on it locks on the carrier; a carrier
// taken from its pool again has its shield back whole.

#include "EnemyScene.h"
#include "enemies/ShieldController.h"
#include "projectiles/GenericProjectile.h"

namespace bulwark::test {
namespace {

class ShieldTest : public EnemyScene {
protected:
    // A shielded heavy held in place in the open (its agent off), tough enough to outlive the test.
    GenericEnemy& Carrier(Vec3 at = {-20, 0, -5}) {
        GenericEnemy& e = Spawn("heavy", at);
        if (NavMeshAgent* agent = e.navMeshAgent.Get()) agent->SetEnabled(false);
        e.enemyLife = 1e5f;
        return e;
    }
    static ShieldController* ShieldOf(GenericEnemy& e) {
        return e.gameObject().GetComponentInChildren<ShieldController>(true);
    }

    // A pooled straight bullet of `damage` (the allies' kind, which keeps the damage it is given), tagged
    // `side`, fired at the carrier's middle from 6 units in front of it,
    // flown until it is back in its pool.
    void Shoot(GenericEnemy& e, float damage, const char* side) {
        const Vec3 at = e.transform().position() + Vec3{0, 1.3f, 0};
        GameObject* shot = PoolingController::current->GetProjectileObject(ProjectileType::NPCBullet);
        ASSERT_NE(shot, nullptr);
        shot->SetTag(side);
        shot->SetLayer(LayerMask::NameToLayer("Projectile"));
        shot->transform().SetPosition(at + Vec3{0, 0, -6});
        shot->transform().SetRotation(Quat::LookRotation({0, 0, 1}));
        shot->GetComponent<GenericProjectile>()->damage = damage;
        shot->SetActive(true);
        for (int i = 0; i < 120 && shot->activeInHierarchy(); ++i)
            Frame();
        EXPECT_FALSE(shot->activeInHierarchy());
    }
};

TEST_F(ShieldTest, AShieldOf100StopsTwoShotsOf50AndBreaksOnTheThird) {
    Boot();
    pc->SetEnabled(false);
    GenericEnemy& e = Carrier();
    ShieldController* shield = ShieldOf(e);
    ASSERT_NE(shield, nullptr);
    shield->hp = 100;
    const float life = e.enemyLife;

    Shoot(e, 50, "ProjectilePlayer");
    EXPECT_EQ(shield->hp, 50);
    EXPECT_TRUE(Log::Contains("HIT SHIELD"));
    // An ally's shot drains it the same way, without the log line.
    Log::ClearHistory();
    Shoot(e, 50, "ProjectileNPC");
    EXPECT_EQ(shield->hp, 0);
    EXPECT_FALSE(Log::Contains("HIT SHIELD"));
    // At exactly 0 it still stands.
    EXPECT_TRUE(shield->gameObject().activeSelf());
    EXPECT_EQ(e.enemyLife, life);

    Shoot(e, 50, "ProjectilePlayer");
    EXPECT_FALSE(shield->gameObject().activeSelf());
    EXPECT_EQ(e.enemyLife, life);

    // Exposed: the carrier takes the next shot (twice over on a lucky critical).
    Shoot(e, 50, "ProjectilePlayer");
    const float taken = life - e.enemyLife;
    EXPECT_TRUE(taken == 50 || taken == 100) << taken;
}

TEST_F(ShieldTest, TheReticleOnTheShieldLocksOnTheCarrier) {
    Boot();
    GenericEnemy& e = Carrier({0, 0, -12});
    ShieldController* shield = ShieldOf(e);
    ASSERT_NE(shield, nullptr);
    // The camera looks at the dome's edge, beside the carrier's body.
    const Vec3 edge = shield->transform().position() + Vec3{1.6f, 0.6f, 0};
    Camera& cam = FreezeCamera(edge + Vec3{0, 0, -8}, {});
    cam.transform().LookAt(edge);
    Frame();
    Frame();
    EXPECT_EQ(pc->playerFightingProperties.target.Get(), static_cast<EnemyTarget*>(&e));
}

TEST_F(ShieldTest, ACarrierTakenFromItsPoolAgainHasItsShieldWhole) {
    Boot();
    pc->SetEnabled(false);
    GenericEnemy& e = Carrier();
    ShieldController* shield = ShieldOf(e);
    const float full = shield->initialHp;
    shield->GetHit(full + 1);
    ASSERT_FALSE(shield->gameObject().activeSelf());

    // Back to the pool and out again as a wave takes it.
    e.gameObject().SetActive(false);
    Frame();
    GenericEnemy& again = Carrier();
    ASSERT_EQ(&again, &e);
    EXPECT_TRUE(shield->gameObject().activeSelf());
    EXPECT_EQ(shield->hp, full);
}

}  // namespace
}  // namespace bulwark::test
