// The shoulder weapon through the real arena: the burst's shots and their spacing, ammunition spent
// only on shots that meet an enemy, the head's critical, the cool-down, the levels' damage and
// ammunition, and the aim solver turning the weapon toward the point under the screen centre.

#include <cmath>
#include <vector>

#include "enemies/EnemyScene.h"
#include "platform/character/AimIK.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "player/MissionHud.h"
#include "player/SecondaryWeaponController.h"
#include "player/SuitResources.h"
#include "shell/SafeIndex.h"

namespace bulwark::test {
namespace {

constexpr float kFrame = 1.0f / 60;

class ShoulderWeaponTest : public EnemyScene {
protected:
    // The suit with shoulder weapon `kind` at `level`; the suit's own targeting is switched off, so
    // only the shoulder weapon hurts what it aims at.
    SecondaryWeaponController& Ready(int kind = 0, int level = 0) {
        Boot(kind, [&](GameSaves& saves, GameConfig&, GameController&) {
            saves.currentSecondaryWeapon = kind;
            if (GameSaves::Level* l = saves.SecondaryWeaponLevel(kind)) l->level = level;
        });
        pc->SetEnabled(false);
        auto* w = dynamic_cast<SecondaryWeaponController*>(pc->secondaryWeaponController.Get());
        EXPECT_NE(w, nullptr);
        return *w;
    }

    // A walker standing still 7 units ahead of the suit (short of the arena's first cover), too tough
    // to die during the test.
    GenericEnemy& StillEnemy() {
        GenericEnemy& e = Spawn("walker", pc->transform().position() + Vec3{0, 0, 7});
        e.SetEnabled(false);
        if (NavMeshAgent* agent = e.navMeshAgent.Get()) agent->SetEnabled(false);
        e.enemyProperties.life = 1e6f;
        e.enemyLife = 1e6f;
        return e;
    }

    // The camera behind the suit, looking at `point`.
    void LookAt(const Vec3& point) {
        Camera& cam = FreezeCamera(pc->transform().position() + Vec3{0.4f, 2.2f, -3.0f}, {});
        cam.transform().LookAt(point);
    }

    ui::Button* Button() const {
        return MissionHud::Find() ? MissionHud::Find()->SecondaryButton() : nullptr;
    }
};

TEST_F(ShoulderWeaponTest, ABurstFiresOncePerIntervalAtTheEnemyAndSpendsOneUnitPerShot) {
    SecondaryWeaponController& w = Ready();
    GenericEnemy& enemy = StillEnemy();
    LookAt(enemy.transform().position() + Vec3{0, 1.0f, 0});
    Seconds(0.5f);
    const int ammoBefore = w.ammo;
    ASSERT_GT(ammoBefore, 0);
    const float lifeBefore = enemy.enemyLife;

    w.StartShooting();
    const float start = GameTime();
    std::vector<float> shots;
    int seen = 0;
    while (GameTime() - start < w.totalShootingTime + 1.0f) {
        Frame();
        for (; seen < w.shotsFired(); ++seen)
            shots.push_back(GameTime());
    }
    ASSERT_GE(shots.size(), 2u);
    // The first shot leaves in the burst's first frame, the last before the burst's end.
    EXPECT_LE(shots.front() - start, kFrame + 1e-4f);
    EXPECT_LE(shots.back() - start, w.totalShootingTime + kFrame);
    for (size_t i = 1; i < shots.size(); ++i) {
        const float gap = shots[i] - shots[i - 1];
        EXPECT_GT(gap, w.timeBetweenShots - 1e-4f) << i;
        EXPECT_LE(gap, w.timeBetweenShots + kFrame + 1e-4f) << i;
    }
    // As many shots as the burst's length allows.
    EXPECT_EQ(static_cast<int>(shots.size()),
              static_cast<int>(std::floor(w.totalShootingTime / (w.timeBetweenShots + kFrame * 0.5f))) + 1);
    EXPECT_EQ(w.ammo, ammoBefore - static_cast<int>(shots.size()));
    // Every shot reached the enemy: body hits take the damage, or twice it on a lucky critical.
    const float taken = lifeBefore - enemy.enemyLife;
    EXPECT_GE(taken, w.m_HitscanDamageAmount * static_cast<float>(shots.size()) - 1e-2f);
    EXPECT_LE(taken, 2 * w.m_HitscanDamageAmount * static_cast<float>(shots.size()) + 1e-2f);
}

TEST_F(ShoulderWeaponTest, NothingUnderTheAimSpendsNothingAndTheButtonCoolsDown) {
    SecondaryWeaponController& w = Ready();
    // The arena's far wall, with no enemy in the scene.
    LookAt(pc->transform().position() + Vec3{0, 2, 40});
    Seconds(0.3f);
    const int ammoBefore = w.ammo;
    ui::Button* button = Button();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->IsInteractable());
    ui::Image* indicator = button->transform().GetChild(0)->gameObject().GetComponent<ui::Image>();

    button->Press();
    Frame();
    EXPECT_TRUE(w.bursting());
    EXPECT_FALSE(button->IsInteractable());
    EXPECT_TRUE(indicator->enabled());
    Seconds(w.totalShootingTime + 0.1f);
    EXPECT_FALSE(w.bursting());
    EXPECT_FALSE(indicator->enabled());
    EXPECT_EQ(w.shotsFired(), 0);
    EXPECT_EQ(w.ammo, ammoBefore);
    // Cooling: the face fills, the button waits out the cool-down.
    EXPECT_FALSE(button->IsInteractable());
    Seconds(w.cooldownDuration - 0.3f);
    EXPECT_FALSE(button->IsInteractable());
    EXPECT_GT(button->GetComponent<ui::Image>()->fillAmount(), 0.8f);
    Seconds(0.4f);
    EXPECT_TRUE(button->IsInteractable());
}

TEST_F(ShoulderWeaponTest, ABurstWithNoAmmunitionFiresNothingAndStillCoolsDown) {
    SecondaryWeaponController& w = Ready();
    GenericEnemy& enemy = StillEnemy();
    LookAt(enemy.transform().position() + Vec3{0, 1.0f, 0});
    Seconds(0.3f);
    w.ammo = 0;
    const float life = enemy.enemyLife;
    w.StartShooting();
    Seconds(w.totalShootingTime + 0.1f);
    EXPECT_EQ(w.shotsFired(), 0);
    EXPECT_EQ(enemy.enemyLife, life);
    EXPECT_TRUE(w.coolingDown());
    Seconds(w.cooldownDuration);
    EXPECT_FALSE(w.coolingDown());
}

TEST_F(ShoulderWeaponTest, EveryHitOnTheHeadIsCriticalAndDoublesTheDamage) {
    // The sniper shoots without spread, so each shot meets the point under the reticle.
    SecondaryWeaponController& w = Ready(4);
    ASSERT_EQ(w.m_Spread, 0.0f);
    GenericEnemy& enemy = StillEnemy();
    const Vec3 head = enemy.enemyTopBody->position() + Vec3{0, 0.1f, 0};
    LookAt(head);
    Seconds(0.5f);
    float life = enemy.enemyLife;
    w.StartShooting();
    int seen = 0;
    for (int f = 0; f < static_cast<int>((w.totalShootingTime + 0.5f) * 60); ++f) {
        Frame();
        for (; seen < w.shotsFired(); ++seen) {
            EXPECT_NEAR(life - enemy.enemyLife, 2 * w.m_HitscanDamageAmount, 1e-2f);
            life = enemy.enemyLife;
        }
    }
    EXPECT_GE(seen, 2);
}

TEST_F(ShoulderWeaponTest, DamageAndAmmunitionFollowTheSavedLevelClampedToTheTable) {
    Ready();
    GameSaves& saves = GameController::current->GetGameStatus()->gameSaves;
    const GameConfig& config = *GameController::current->GetGameConfig();
    struct Case {
        int kind;
        int level;
    };
    for (const Case c : {Case{0, 0}, Case{0, 7}, Case{1, 0}, Case{1, 7}, Case{2, 0}, Case{2, 7}, Case{3, 0},
                         Case{3, 7}, Case{4, 0}, Case{4, 7}, Case{2, 40}}) {
        saves.currentSecondaryWeapon = c.kind;
        saves.SecondaryWeaponLevel(c.kind)->level = c.level;
        GameObject* suit = world.Instantiate(SuitResourcePath(c.kind));
        ASSERT_NE(suit, nullptr);
        suit->transform().SetPosition({10, 0, -20});
        Frame();
        auto* pcNew = suit->GetComponent<PlayerControllerNew>();
        auto* w = dynamic_cast<SecondaryWeaponController*>(pcNew->secondaryWeaponController.Get());
        ASSERT_NE(w, nullptr);
        const GameConfigData::WeaponProperties* table = config.SecondaryWeaponTable(c.kind);
        ASSERT_NE(table, nullptr);
        // Past the table's top level, its last entry.
        const size_t top = table->damage.size() - 1;
        const size_t row = std::min(static_cast<size_t>(c.level), top);
        EXPECT_EQ(w->m_HitscanDamageAmount, table->damage[row]) << c.kind << " " << c.level;
        EXPECT_EQ(w->ammo, table->ammo[row]) << c.kind << " " << c.level;
        // The chosen kind is the one child of the container that shows.
        Transform& container = pcNew->itemContainer->transform();
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(container.GetChild(i)->gameObject().activeSelf(), i == c.kind) << c.kind << " " << i;
        world.DestroyImmediate(suit);
    }
}

TEST_F(ShoulderWeaponTest, TheWeaponTurnsTowardThePointUnderTheScreenCentreWithinItsLimit) {
    SecondaryWeaponController& w = Ready();
    AimIK* ik = w.aimIK.Get();
    ASSERT_NE(ik, nullptr);
    // Off to the right and up, within the limit.
    const Vec3 suit = pc->transform().position();
    GameObject& wall = world.CreateObject("Wall");
    wall.SetLayer(LayerMask::NameToLayer("Ground"));
    wall.transform().SetPosition(suit + Vec3{6, 3, 10});
    wall.transform().SetLocalScale({3, 3, 0.5f});
    wall.AddComponent<BoxCollider>();
    LookAt(suit + Vec3{6, 3, 10});
    Seconds(1.0f);
    EXPECT_LT(ik->AngleToTarget(), 2.0f);
    EXPECT_LT(Vec3::Distance(w.target->position(), suit + Vec3{6, 3, 9.75f}), 0.6f);
    // Straight behind the suit is past the limit: the weapon stops at it.
    wall.transform().SetPosition(suit + Vec3{0, 2, -12});
    LookAt(suit + Vec3{0, 2, -12});
    Seconds(1.0f);
    EXPECT_GT(ik->AngleToTarget(), 30.0f);
}

TEST_F(ShoulderWeaponTest, AHitOnAnEnemyColliderWithNoEnemyAboveItHurtsNothing) {
    SecondaryWeaponController& w = Ready();
    // A prop tagged as an enemy, and a head with no enemy above it.
    for (const char* tag : {"Enemy", "EnemyTop"}) {
        GameObject& prop = world.CreateObject("Prop");
        prop.SetTag(tag);
        prop.SetLayer(LayerMask::NameToLayer("Enemy"));
        prop.transform().SetPosition(pc->transform().position() + Vec3{0, 1.5f, 6});
        prop.AddComponent<BoxCollider>()->SetSize({1.5f, 1.5f, 0.5f});
        LookAt(prop.transform().position());
        Seconds(0.3f);
        const int before = w.shotsFired();
        w.StartShooting();
        Seconds(w.totalShootingTime + w.cooldownDuration + 0.2f);
        // It looked like an enemy to the aim, so the weapon fired at it; nobody took the hits.
        EXPECT_GT(w.shotsFired(), before) << tag;
        world.DestroyImmediate(&prop);
    }
}

}  // namespace
}  // namespace bulwark::test
