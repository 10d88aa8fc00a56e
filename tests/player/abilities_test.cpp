// The suit's abilities through the real arena: flight lifts, hovers and drops the suit; the damage
// boost raises the three damages and gives back exactly what it saved; the special ability uses up
// the inventory's selected item and fires the air strike.

#include <string>

#include "SuitScene.h"
#include "platform/character/Animator.h"
#include "platform/character/ShootableWeapon.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "player/SecondaryWeaponController.h"
#include "player/SpecialAbility.h"
#include "player/SuitInventory.h"
#include "projectiles/GenericProjectile.h"

namespace bulwark::test {
namespace {

// A small strip of items on the suit, recording what it was asked to remove.
class TestInventory : public Component, public SuitInventory {
public:
    // Indices in the order they were asked for, so a test can tell one removal from none or from
    // two.
    std::vector<int> removed;
    void AddItem(const InventoryItemData& item) override {
        InventoryObj o;
        o.amount = item.amount;
        o.itemType = item.itemType;
        // Taken before the push, so it equals the item's own position in the list.
        o.inventoryIndex = static_cast<int>(items.size());
        items.push_back(o);
        GameObject& slot = world().CreateObject("Slot");
        auto* image = slot.AddComponent<ui::Image>();
        // The count is the slot's first child. The test reads it back through GetChild(0), so
        // nothing may be added to the slot ahead of it.
        slot.CreateChild("Count").AddComponent<ui::Text>();
        itemImages.emplace_back(image);
    }
    // The index must lie within the strip, as erase has no check of its own. Both lists lose the
    // same position, which keeps an item and its picture under one index.
    void RemoveItem(int index) override {
        removed.push_back(index);
        items.erase(items.begin() + index);
        itemImages.erase(itemImages.begin() + index);
    }
};

// The helpers go through pc, which Boot sets, so they may be called only after it.
class AbilitiesTest : public SuitScene {
protected:
    RigidbodyCharacterController& Controller() { return *pc->rigidBodyCharacterController; }
    float Height() const { return pc->transform().position().y; }
};

TEST_F(AbilitiesTest, FlightLiftsFourUnitsHoversWhileMovingAndDropsAtTenUnitsPerSecond) {
    Boot(0);
    // Lets the suit settle on the floor, so that the height read below is a resting one.
    Seconds(1.0f);
    RigidbodyCharacterController& c = Controller();
    Rigidbody& body = *c.body();
    ASSERT_TRUE(c.grounded());
    const float ground = Height();

    // The button is a toggle: this press starts the flight and the next one ends it. The lift of 4
    // is checked before any frame has run, so it has to happen within the call.
    pc->SpeedButton();
    ASSERT_TRUE(c.IsActive(PlayerControllerNew::kFlyAbility));
    EXPECT_NEAR(Height(), ground + 4, 1e-3f);
    EXPECT_FALSE(body.useGravity());
    EXPECT_FALSE(c.useRootMotion());
    EXPECT_TRUE(pc->jetsHolder.front()->activeSelf());
    const Animator::Layer* base = c.animator()->GetLayer(0);
    // The animator may still be blending into the flight state or already be in it, so the state
    // it is heading for counts if there is one.
    EXPECT_EQ(base->nextState.empty() ? base->currentState : base->nextState, "FlyAbility.FlyMovement");

    // Moving sideways for a second keeps the height.
    const Vec3 start = pc->transform().position();
    // Sixty frames of 1/60 s. The height is checked after every frame, so a dip that recovers by
    // the end would still fail.
    for (int i = 0; i < 60; ++i) {
        c.SetInputVector({1, 0});
        Frame();
        EXPECT_NEAR(Height(), ground + 4, 0.02f) << i;
    }
    EXPECT_GT(Vec3::Distance(start, pc->transform().position()), 1.0f);

    pc->SpeedButton();
    EXPECT_FALSE(c.IsActive(PlayerControllerNew::kFlyAbility));
    EXPECT_TRUE(body.useGravity());
    EXPECT_TRUE(c.useRootMotion());
    EXPECT_FALSE(pc->jetsHolder.front()->activeSelf());
    // No frame has run since the press, so this speed is set by stopping the ability and not built
    // up by gravity.
    EXPECT_NEAR(body.velocity().y, -10.0f, 0.05f);
    // Back on the floor.
    c.SetInputVector({0, 0});
    // Falling 4 units at 10 units per second takes about 0.4 s, and the rest is time to settle.
    Seconds(2.0f);
    EXPECT_TRUE(c.grounded());
    EXPECT_NEAR(Height(), ground, 0.05f);
}

TEST_F(AbilitiesTest, TheDamageBoostRaisesTheThreeDamagesAndPutsBackWhatItSaved) {
    Boot(0);
    GameObject& particles = world.CreateObject("DamageParticles");
    // Starts inactive, so finding it active later shows that the ability switched it on.
    particles.SetActive(false);
    pc->damageParticles.emplace_back(&particles);
    ShootableWeapon& primary = *pc->primaryWeapon;
    primary.SetHitscanDamageAmount(50);
    auto& shoulder = *dynamic_cast<SecondaryWeaponController*>(pc->secondaryWeaponController.Get());
    const float shoulderDamage = shoulder.m_HitscanDamageAmount;
    // A reference, so later reads see the live value. The line below copies the number to compare
    // against.
    float& special = pc->playerFightingProperties.specialWeaponProperties.bulletProperties.damage;
    const float specialDamage = special;

    RigidbodyCharacterController& c = Controller();
    ASSERT_TRUE(c.TryStartAbility(PlayerControllerNew::kDamageAbility));
    // 50 * 1.4 = 70.
    EXPECT_FLOAT_EQ(primary.HitscanDamageAmount(), 70);
    EXPECT_FLOAT_EQ(shoulder.m_HitscanDamageAmount, shoulderDamage * 1.4f);
    EXPECT_FLOAT_EQ(special, specialDamage * 1.4f);
    EXPECT_TRUE(particles.activeSelf());

    // A change made while it runs is lost at its end.
    primary.SetHitscanDamageAmount(90);
    // The end writes back the saved 50. Dividing the current value instead would give 90 / 1.4,
    // about 64.3.
    c.StopAbility(PlayerControllerNew::kDamageAbility);
    EXPECT_FLOAT_EQ(primary.HitscanDamageAmount(), 50);
    EXPECT_FLOAT_EQ(shoulder.m_HitscanDamageAmount, shoulderDamage);
    EXPECT_FLOAT_EQ(special, specialDamage);
    EXPECT_FALSE(particles.activeSelf());
}

TEST_F(AbilitiesTest, WithoutAShoulderWeaponTheBoostChangesNothing) {
    Boot(0);
    // Cleared after Boot, so the suit has been set up as usual and just the boost finds the weapon
    // gone.
    pc->secondaryWeaponController = nullptr;
    ShootableWeapon& primary = *pc->primaryWeapon;
    primary.SetHitscanDamageAmount(50);
    RigidbodyCharacterController& c = Controller();
    ASSERT_TRUE(c.TryStartAbility(PlayerControllerNew::kDamageAbility));
    EXPECT_FLOAT_EQ(primary.HitscanDamageAmount(), 50);
    // The ability did start, so its end runs too, and must not write back a damage that was never
    // saved.
    c.StopAbility(PlayerControllerNew::kDamageAbility);
    EXPECT_FLOAT_EQ(primary.HitscanDamageAmount(), 50);
}

TEST_F(AbilitiesTest, TheSpecialAbilityUsesUpTheSelectedItemAndFiresTheAirStrike) {
    Boot(0);
    auto& inventory = *pc->gameObject().AddComponent<TestInventory>();
    // Two of the first item and one of the second, to cover both a count that goes down and a slot
    // that disappears.
    inventory.AddItem({true, nullptr, ItemType::SPECIAL, 2, 0, 0});
    inventory.AddItem({true, nullptr, ItemType::SPECIAL, 1, 0, 0});
    RigidbodyCharacterController& c = Controller();
    auto* ability = dynamic_cast<SpecialWeaponAbility*>(c.AbilityAt(PlayerControllerNew::kSpecialAbility));
    ASSERT_NE(ability, nullptr);

    // The last one of an item: its slot goes, and the strike still leaves.
    inventory.selectedItem = 1;
    ASSERT_TRUE(c.TryStartAbility(PlayerControllerNew::kSpecialAbility));
    EXPECT_EQ(inventory.removed, std::vector<int>{1});
    EXPECT_EQ(inventory.items.size(), 1u);
    EXPECT_TRUE(Log::Contains("REMOVESPECIAL"));
    EXPECT_TRUE(Log::Contains("CURRENT AMOUNT 0"));
    // The strike's log line is looked for after a short wait, as it need not come in the same call
    // as the start.
    Seconds(0.2f);
    EXPECT_TRUE(Log::Contains("SPECIAL WEAPON CURRENT AMMO 0"));
    // It stops itself after four seconds.
    Seconds(3.7f);
    EXPECT_TRUE(c.IsActive(PlayerControllerNew::kSpecialAbility));
    // 0.2 + 3.7 = 3.9 s have passed and the ability was still running. This step takes it to 4.1,
    // past its four seconds.
    Seconds(0.2f);
    EXPECT_FALSE(c.IsActive(PlayerControllerNew::kSpecialAbility));

    // One of two: the count on the slot's picture shows what is left.
    inventory.selectedItem = 0;
    ASSERT_TRUE(c.TryStartAbility(PlayerControllerNew::kSpecialAbility));
    EXPECT_EQ(inventory.items[0].amount, 1);
    EXPECT_EQ(inventory.itemImages[0]->transform().GetChild(0)->gameObject().GetComponent<ui::Text>()->text(),
              "x1");
    // Still the one removal from the first use, since an item with some left keeps its slot.
    EXPECT_EQ(inventory.removed.size(), 1u);
    // Runs out the four seconds, so that the start below is a new one.
    Seconds(4.1f);

    // A selection outside the strip uses nothing up.
    inventory.selectedItem = 3;
    // One item is left, so index 3 points at nothing. The ability must still start and leave the
    // strip alone.
    ASSERT_TRUE(c.TryStartAbility(PlayerControllerNew::kSpecialAbility));
    EXPECT_EQ(inventory.items[0].amount, 1);
    EXPECT_EQ(inventory.removed.size(), 1u);
}

TEST_F(AbilitiesTest, ExtraMissilesOfTheStrikeFlyToTheEnemyLockedNow) {
    Boot(0);
    // Reticle on the one enemy, which the suit locks.
    const Vec3 at = pc->transform().position() + Vec3{4, 3, 20};
    TestEnemy& enemy = AddEnemy(at, 0.8f);
    // The camera stands 10 units before the enemy with no rotation, which puts the enemy in the
    // centre of view. The rig is off, so the next frame cannot move it away.
    FreezeCamera(at + Vec3{0, 0, -10}, {});
    Frame();
    ASSERT_EQ(pc->playerFightingProperties.target.Get(), &enemy);
    pc->playerFightingProperties.specialWeaponProperties.ammo = 3;
    pc->FireSpecialWeapon();
    // The count below finds live projectiles, so the wait must be long enough for all three to be
    // launched and short enough that none has ended its flight.
    Seconds(0.8f);
    int missiles = 0;
    for (GenericProjectile* g : world.FindObjectsOfType<GenericProjectile>())
        if (g->projectileType == ProjectileType::BigSmartRocket) {
            ++missiles;
            EXPECT_EQ(g->target.Get(), &enemy.transform());
        }
    // Without this count the target check above would pass even if no missile had been fired.
    EXPECT_EQ(missiles, 3);
}

}  // namespace
}  // namespace bulwark::test
