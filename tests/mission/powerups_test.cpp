// Pickups in the booted mission: one pool copy per kind, tagged by kind, hopping when activated, each
// collected by the suit's contacts with its effect; the item strip's rules as a table.
#include <set>

#include "MissionHudSupport.h"
#include "content/InGameHudDef.h"
#include "mission/ItemInventory.h"
#include "mission/PowerUpScript.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "player/MissionTuning.h"
#include "player/PlayerControllerNew.h"
#include "player/ShoulderWeapon.h"
#include "player/SuitResources.h"
#include "projectiles/PoolingController.h"

namespace bulwark::test {
namespace {

// Boots the mission scene and checks pickups from the pool through to their effect on the suit,
// then the item strip that holds what was collected. Tests that need a suit get it from
// EnterWithSuit, which also hands it to the HUD, and pickups come from Drop, which places a pool
// copy and activates it. Contacts, timers and scrolling move on only when the world is stepped, so
// the length of each step before a check is part of what is tested. The tests reach the strip
// through the suit's ItemInventory and change it directly, by button or by injected touches.
class PowerUpsTest : public MissionHudTest {
protected:
    // The suit standing on a floor of its own (the mission scene's layout is not part of these tests).
    PlayerControllerNew& EnterWithSuit() {
        EnterVeteranMission();
        GameObject& floor = world.CreateObject("Floor");
        // A box 1 high centred at -0.5 has its top at y = 0, so the suit created at 0.1 has a
        // short drop, and the second stepped below gives it time to land.
        floor.transform().SetPosition({0, -0.5f, 0});
        floor.AddComponent<BoxCollider>()->SetSize({40, 1, 40});
        GameObject* suit = world.Instantiate(*Resources::LoadTemplate(SuitResourcePath(0)), Vec3{0, 0.1f, 0},
                                             Quat::Identity());
        EXPECT_NE(suit, nullptr);
        world.StepSeconds(1);
        PlayerControllerNew& pc = *suit->GetComponent<PlayerControllerNew>();
        // Has to come before a test asks the suit for its ItemInventory, because the HUD gives the
        // suit that component.
        Hud().SetPlayer(&pc);
        return pc;
    }
    // A pool copy placed on the suit and activated, as the level controller drops one.
    GameObject* Drop(PowerUps kind, const Vec3& at) {
        GameObject* p = PoolingController::current->GetPowerUpObject(kind);
        // A kind the pool has no copy for gives null, so callers assert on the result before they
        // use it.
        if (!p) return nullptr;
        // Placed before it is activated, so that whatever the script does on activation starts
        // from the drop point.
        p->transform().SetPosition(at);
        p->SetActive(true);
        return p;
    }
};

TEST_F(PowerUpsTest, EveryKindIsPooledWithItsTagAndHopsWithItsBoxOffAtFirst) {
    EnterVeteranMission();
    // Starts at 1 to pass over None, which has no pool copy and is checked after the loop.
    for (int i = 1; i < EnumCount<PowerUps>(); ++i) {
        const auto kind = static_cast<PowerUps>(i);
        SCOPED_TRACE(EnumName(kind));
        // Three units between neighbours, so kind 1 sits at x = 3 and kind 2 at x = 6, keeps the
        // copies from being dropped on one another.
        GameObject* p = Drop(kind, Vec3{static_cast<float>(i) * 3, 10, 0});
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->tag(), "PowerUp" + EnumName(kind));
        EXPECT_EQ(p->GetComponent<PowerUpScript>()->powerUpType, kind);
        // No step has run since the activation, so this is the state the pickup wakes in: box off,
        // sphere on.
        EXPECT_FALSE(p->GetComponent<BoxCollider>()->enabled());
        EXPECT_TRUE(p->GetComponent<SphereCollider>()->enabled());
    }
    EXPECT_EQ(PoolingController::current->GetPowerUpObject(PowerUps::None), nullptr);
    world.StepSeconds(0.05f);
    GameObject* first = world.FindWithTag("PowerUpHealth");
    ASSERT_NE(first, nullptr);
    EXPECT_GT(first->GetComponent<Rigidbody>()->velocity().y, 0) << "it hops up";
    EXPECT_FALSE(first->GetComponent<BoxCollider>()->enabled());
    // The box was still off after 0.05 s and must be on after 0.15 s in total, which brackets the
    // delay between the two.
    world.StepSeconds(0.1f);
    EXPECT_TRUE(first->GetComponent<BoxCollider>()->enabled());
}

TEST_F(PowerUpsTest, TutorialMarkersFollowTheirPickupAndGoWithIt) {
    EnterMission();
    for (const int step : {5, 7}) {
        SCOPED_TRACE(step);
        // The step is written directly instead of being played to, and before the drop, so the
        // script finds it whenever it looks.
        Hud().tutorialStep = step;
        GameObject* p = Drop(PowerUps::Ammo, Vec3{0, 10, 0});
        ASSERT_NE(p, nullptr);
        auto* script = p->GetComponent<PowerUpScript>();
        world.StepSeconds(0.3f);
        if (step == 7) {
            EXPECT_FALSE(script->currentMarker);
            continue;
        }
        ASSERT_TRUE(script->currentMarker);
        // A Ref of the test's own tests false once its object is destroyed, so it can still be
        // asked after the pickup has gone.
        const Ref<GameObject> marker = script->currentMarker;
        EXPECT_NEAR((marker->transform().position() - p->transform().position()).Length(), 0, 1e-3f);
        p->SetActive(false);
        world.StepFrames(1);
        EXPECT_FALSE(marker) << "the marker goes with its pickup";
    }
}

TEST_F(PowerUpsTest, TheSuitCollectsEachKindByItsTag) {
    PlayerControllerNew& suit = EnterWithSuit();
    auto* items = suit.gameObject().GetComponent<ItemInventory>();
    ASSERT_NE(items, nullptr) << "the HUD gives the suit its item strip";
    // The mission's pickup tuning, as its content states it.
    MissionTuning& tuning = MissionTuning::Current();
    // Current() gives a reference to tuning shared beyond this test, so a full copy is taken
    // before the values below are written.
    const MissionTuning kept = tuning;
    tuning.healthPercent = 50;
    tuning.smallHealthPercent = 20;
    tuning.partsMin = 2;
    tuning.partsMax = 4;
    // Kept short so that the 0.2 s and 1.5 s stepped for each kind, 1.7 s together, run past the
    // removal.
    tuning.pickupRemovalDelay = 1;
    tuning.speedItem.itemType = ItemType::SPEED;
    tuning.damageItem.itemType = ItemType::DAMAGE;
    tuning.specialItem.itemType = ItemType::SPECIAL;
    // Puts the tuning back from its destructor, so a failed ASSERT that returns early cannot leave
    // the changed values to later tests.
    struct Restore {
        MissionTuning& t;
        MissionTuning kept;
        ~Restore() { t = kept; }
    } restore{tuning, kept};
    // The checks capture by reference and run after the pickup, so they compare the state at that
    // moment with the "before" values of the same round.
    struct Case {
        PowerUps kind;
        std::function<bool()> gained;
    };
    const float full = InGameController::maxLife;
    ShoulderWeapon* weapon = ShoulderWeapon::Of(suit);
    ASSERT_NE(weapon, nullptr);
    int ammoBefore = 0;
    int specialBefore = 0;
    const std::vector<Case> cases = {
        {PowerUps::Health, [&] { return suit.playerFightingProperties.life > full * 0.5f; }},
        {PowerUps::SmallHealth, [&] { return suit.playerFightingProperties.life > full * 0.5f; }},
        // Half the shoulder weapon's magazine, or a whole one and a strike more.
        {PowerUps::Ammo, [&] { return weapon->ammo > ammoBefore; }},
        {PowerUps::BigAmmo,
         [&] {
             // (The special button's own cool-down may give one more meanwhile.)
             return weapon->ammo > ammoBefore && suit.specialCount > specialBefore &&
                    TextOf("AmmoText") == std::to_string(weapon->ammo);
         }},
        {PowerUps::SmallParts, [&] { return Controller().currentParts >= 1; }},
        {PowerUps::Parts, [&] { return Controller().currentParts >= 1; }},
        {PowerUps::Speed,
         [&] { return items->items.size() == 1 && items->items[0].itemType == ItemType::SPEED; }},
        {PowerUps::Damage,
         [&] { return items->items.size() == 1 && items->items[0].itemType == ItemType::DAMAGE; }},
        {PowerUps::Special,
         [&] { return items->items.size() == 1 && items->items[0].itemType == ItemType::SPECIAL; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(EnumName(c.kind));
        // Half life leaves room to heal; at full life a health pickup would have no gain to show.
        suit.playerFightingProperties.life = full * 0.5f;
        Controller().currentParts = 0;
        items->items.clear();
        // The strip holds one image per item, so both lists are emptied together; the checks for
        // exactly one item then speak of this round's pickup alone.
        items->itemImages.clear();
        // Ammo is not reset between rounds, only noted, so a gain is measured from whatever the
        // earlier kinds left.
        ammoBefore = weapon->ammo;
        suit.specialCount = 1;
        specialBefore = suit.specialCount;
        GameObject* p = Drop(c.kind, suit.transform().position() + Vec3{0, 1, 0});
        ASSERT_NE(p, nullptr);
        const Ref<GameObject> ref = p;
        // Long enough for the box collider, which the first test finds on by 0.15 s, to be in
        // play.
        world.StepSeconds(0.2f);
        EXPECT_TRUE(c.gained());
        world.StepSeconds(1.5f);
        EXPECT_FALSE(ref->activeSelf()) << "back in its pool";
    }
}

// The strip's rules: the selection follows the item just added and stays inside the list, a slot
// removed before the selection keeps the same item selected, a rebuild lays the slots side by side.
TEST_F(PowerUpsTest, ItemStripTable) {
    PlayerControllerNew& suit = EnterWithSuit();
    ItemInventory& inv = *suit.gameObject().GetComponent<ItemInventory>();
    world.StepFrames(1);
    // Only the type, stacking and charge matter to the table; the amount is 1, so a stack's count
    // equals the number of adds.
    auto item = [](ItemType type, bool stackable, int percentage = 30) {
        InventoryItemData d;
        d.itemType = type;
        d.isStackable = stackable;
        d.amount = 1;
        d.percentage = percentage;
        return d;
    };
    // A slot without an image gives -1, which no expected position uses, so a gap fails the
    // comparison instead of being dereferenced.
    auto xs = [&] {
        std::vector<float> out;
        for (const Ref<ui::Image>& i : inv.itemImages)
            out.push_back(i ? i->transform().localPosition().x : -1);
        return out;
    };
    // Two stackable items of one type share a slot: 1 + 1 gives amount 2, shown by the label that
    // is the picture's first child.
    inv.AddItem(item(ItemType::SPEED, true));
    inv.AddItem(item(ItemType::SPEED, true));
    ASSERT_EQ(inv.items.size(), 1u);
    EXPECT_EQ(inv.items[0].amount, 2);
    EXPECT_EQ(inv.itemImages[0]->transform().GetChild(0)->gameObject().GetComponent<ui::Text>()->text(),
              "x2");
    // Items that don't stack share a slot too, but add their charge: 80 + 30 would be 110 and is
    // held at 100.
    inv.AddItem(item(ItemType::DAMAGE, false, 80));
    inv.AddItem(item(ItemType::DAMAGE, false, 30));
    EXPECT_FLOAT_EQ(inv.items[1].currentPercentage, 100) << "a charge stops at 100";
    EXPECT_EQ(inv.selectedItem, 1) << "the selection follows the item just added";
    inv.AddItem(item(ItemType::SPECIAL, true));
    // Slot i stands at 140 * (i + 1), and three positions also prove that the five adds made only
    // three slots.
    EXPECT_EQ(xs(), (std::vector<float>{140, 280, 420}));
    EXPECT_EQ(inv.selectedItem, 2);

    // The steps run in order on one strip, each starting from what the one before left, so moving
    // or removing a row changes what later rows must expect.
    struct Step {
        const char* what;
        std::function<void()> act;
        int selected;
        size_t count;
    };
    // The selection goes 2, 2, 1, 0, 0 and back to 2. Removing slot 2 leaves SPEED and DAMAGE with
    // DAMAGE selected at 1; removing slot 0 shifts DAMAGE to 0 and the selection with it.
    const std::vector<Step> steps = {
        {"right past the end stays on the last", [&] { inv.RightItem(); }, 2, 3},
        {"left", [&] { inv.LeftItem(); }, 1, 3},
        {"left", [&] { inv.LeftItem(); }, 0, 3},
        {"left past the start stays on the first", [&] { inv.LeftItem(); }, 0, 3},
        {"right twice",
         [&] {
             inv.RightItem();
             inv.RightItem();
         },
         2, 3},
        {"remove the selected last slot selects the one before", [&] { inv.RemoveItem(2); }, 1, 2},
        {"a slot removed before the selection keeps its item", [&] { inv.RemoveItem(0); }, 0, 1},
        {"an index outside the list does nothing", [&] { inv.RemoveItem(5); }, 0, 1},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(inv.selectedItem, s.selected);
        EXPECT_EQ(inv.items.size(), s.count);
        EXPECT_EQ(inv.itemImages.size(), s.count);
        // Items carry their own index, so a removal has to renumber those behind it: DAMAGE goes
        // from 1 to 0 when SPEED leaves.
        for (size_t i = 0; i < inv.items.size(); ++i)
            EXPECT_EQ(inv.items[i].inventoryIndex, static_cast<int>(i));
    }
    EXPECT_EQ(inv.items[0].itemType, ItemType::DAMAGE) << "the selection stayed on the same item";

    // The strip now holds DAMAGE, SPEED and SPECIAL, and adding selects the newest, so the
    // selection of 0 checked below comes from the rebuild.
    inv.AddItem(item(ItemType::SPEED, true));
    inv.AddItem(item(ItemType::SPECIAL, true));
    inv.Reinitialize();
    // The children are counted after a frame, so that the old pictures have left the container.
    world.StepFrames(1);
    EXPECT_EQ(inv.inventoryImageContainer->childCount(), 3) << "the old pictures went";
    EXPECT_EQ(xs(), (std::vector<float>{140, 280, 420})) << "side by side";
    EXPECT_EQ(inv.selectedItem, 0);
    // The container needs time to slide; it settles at -140 times the selection, 0 for slot 0 and
    // -140 for slot 1.
    world.StepSeconds(0.6f);
    EXPECT_NEAR(inv.inventoryImageContainer->localPosition().x, 0, 1e-3f);
    ASSERT_TRUE(Click("RightInventoryButton"));
    world.StepSeconds(0.6f);
    EXPECT_EQ(inv.selectedItem, 1);
    EXPECT_NEAR(inv.inventoryImageContainer->localPosition().x, -140, 1e-3f);
}

// Each slot shows its item kind's picture and tint from content/hud.json.
TEST_F(PowerUpsTest, SlotsShowTheirKindsPictureFromTheContent) {
    PlayerControllerNew& suit = EnterWithSuit();
    ItemInventory& inv = *suit.gameObject().GetComponent<ItemInventory>();
    const InGameHudDef design = LoadInGameHudDef();
    ASSERT_EQ(design.itemLooks.size(), static_cast<size_t>(EnumCount<ItemType>()));
    // Two kinds sharing one sprite would collapse into one entry, and the count at the end would
    // fall short.
    std::set<const Sprite*> pictures;
    for (const HudItemLookDef& look : design.itemLooks) {
        SCOPED_TRACE(EnumName(look.itemType));
        InventoryItemData d;
        d.itemType = look.itemType;
        d.isStackable = true;
        d.amount = 1;
        // Every kind is new to the strip, so each add appends a slot and the last image belongs to
        // this look.
        inv.AddItem(d);
        const ui::Image* slot = inv.itemImages.back().Get();
        ASSERT_NE(slot, nullptr);
        ASSERT_NE(slot->sprite, nullptr);
        EXPECT_EQ(slot->sprite, Resources::Load<Sprite>("Sprites/Items/" + EnumName(look.itemType)));
        EXPECT_EQ(slot->color(), look.color);
        pictures.insert(slot->sprite.get());
    }
    EXPECT_EQ(pictures.size(), design.itemLooks.size()) << "a picture of its own per kind";
}

TEST_F(PowerUpsTest, ASwipeOverTheStripScrollsIt) {
    PlayerControllerNew& suit = EnterWithSuit();
    ItemInventory& inv = *suit.gameObject().GetComponent<ItemInventory>();
    world.StepFrames(1);
    for (ItemType t : {ItemType::SPEED, ItemType::DAMAGE, ItemType::SPECIAL}) {
        InventoryItemData d;
        d.itemType = t;
        d.isStackable = true;
        inv.AddItem(d);
    }
    // Starting on the last slot leaves a previous one for the swipe to bring in.
    ASSERT_EQ(inv.selectedItem, 2);
    Vec2 centre;
    ASSERT_TRUE(ui::EventSystem::Of(world).CenterOfObject("InventoryPanel", centre));
    // A short stroke is no swipe; a long one to the right brings the previous slot in.
    Input::InjectTouchBegin(7, centre);
    Input::InjectTouchEnd(7, centre + Vec2{10, 0});
    world.StepFrames(2);
    EXPECT_EQ(inv.selectedItem, 2);
    Input::InjectTouchBegin(7, centre);
    world.StepFrames(1);
    // The stroke ends 120 to the right and only 5 off the level, so it reads as horizontal, and
    // the selection goes from 2 to 1.
    Input::InjectTouchMove(7, centre + Vec2{60, 0});
    Input::InjectTouchEnd(7, centre + Vec2{120, 5});
    world.StepFrames(2);
    EXPECT_EQ(inv.selectedItem, 1);
    // One that starts outside the panel is not the strip's.
    Input::InjectTouchBegin(7, {20, 400});
    // At 280 this stroke is longer than the one that scrolled, so only its starting place can
    // explain why the selection stays at 1.
    Input::InjectTouchEnd(7, {300, 400});
    world.StepFrames(2);
    EXPECT_EQ(inv.selectedItem, 1);
}

}  // namespace
}  // namespace bulwark::test
