// The object pool's free lists: against a plain scan of the objects, over thousands of objects and
// every way an object goes in and out of use.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "platform/character/ObjectPool.h"
#include "platform/core/World.h"

namespace bulwark::test {
namespace {

class Owner : public Component {
public:
    ObjectPool pool{*this};
};

// Puts itself away again the moment it wakes (a grenade with no launch does so).
class GivesUpAtOnce : public Component {
public:
    bool giveUp = false;
    void OnEnable() override {
        if (giveUp) gameObject().SetActive(false);
    }
};

struct Fixture {
    static constexpr int kKinds = 3;
    World world;
    Owner* owner = nullptr;
    GameObject* holder = nullptr;
    std::vector<GameObject*> objects;
    std::vector<int> kinds;

    explicit Fixture(int count) {
        owner = world.CreateObject("Pools").AddComponent<Owner>();
        holder = &world.CreateObject("Holder");
        for (int i = 0; i < count; ++i) {
            GameObject& o = holder->CreateChild("Pooled");
            o.AddComponent<GivesUpAtOnce>();
            // Mostly kind 0, with the others sprinkled between.
            const int kind = i % 10 < kKinds - 1 ? i % 10 + 1 : 0;
            owner->pool.Add(o, kind);
            o.SetActive(false);
            objects.push_back(&o);
            kinds.push_back(kind);
        }
    }
    // What a walk of the list from its start would find.
    GameObject* EarliestFree(int kind) const {
        for (size_t i = 0; i < objects.size(); ++i)
            if (objects[i] && kinds[i] == kind && !objects[i]->activeInHierarchy()) return objects[i];
        return nullptr;
    }
    size_t FreeOf(int kind) const {
        size_t n = 0;
        for (size_t i = 0; i < objects.size(); ++i)
            if (objects[i] && kinds[i] == kind && !objects[i]->activeInHierarchy()) ++n;
        return n;
    }
    void ExpectAgrees() const {
        for (int k = 0; k < kKinds; ++k) {
            ASSERT_EQ(owner->pool.Take(k), EarliestFree(k)) << "kind " << k;
            ASSERT_EQ(owner->pool.FreeCount(k), FreeOf(k)) << "kind " << k;
        }
    }
};

TEST(ObjectPool, FreeListsAgreeWithAScanWhateverTheOrderOfTakesAndReturns) {
    // Over 4096 objects of kind 0, so its free list grows to three levels as they join.
    Fixture f(5200);
    f.ExpectAgrees();
    EXPECT_GT(f.owner->pool.Count(0), 4096u);
    EXPECT_EQ(f.owner->pool.Count(0) + f.owner->pool.Count(1) + f.owner->pool.Count(2), 5200u);
    std::mt19937 random(7);
    for (int step = 0; step < 20000; ++step) {
        GameObject* o = f.objects[random() % f.objects.size()];
        if (!o) continue;
        switch (random() % 8) {
            case 0:  // put away again as it wakes: still free
                o->GetComponent<GivesUpAtOnce>()->giveUp = true;
                o->SetActive(true);
                o->GetComponent<GivesUpAtOnce>()->giveUp = false;
                break;
            case 1:
                if (step % 97 == 0) {
                    // A destroyed copy is never lent again.
                    for (GameObject*& slot : f.objects)
                        if (slot == o) slot = nullptr;
                    f.world.DestroyImmediate(o);
                }
                break;
            default:
                o->SetActive(!o->activeSelf());
                break;
        }
        if (step % 500 == 0) f.ExpectAgrees();
    }
    f.ExpectAgrees();
}

TEST(ObjectPool, EverythingUnderADeactivatedHolderIsFreeAndComesBackInUseWithIt) {
    Fixture f(200);
    for (size_t i = 0; i < f.objects.size(); i += 2)
        f.objects[i]->SetActive(true);
    f.ExpectAgrees();
    f.holder->SetActive(false);
    for (int k = 0; k < Fixture::kKinds; ++k)
        EXPECT_EQ(f.owner->pool.FreeCount(k), f.owner->pool.Count(k));
    f.ExpectAgrees();
    f.holder->SetActive(true);
    f.ExpectAgrees();
    EXPECT_EQ(f.owner->pool.FreeCount(0) + f.owner->pool.FreeCount(1) + f.owner->pool.FreeCount(2), 100u);
}

TEST(ObjectPool, AnOwnerThatIsGoneLeavesItsObjectsReportingNowhere) {
    Fixture f(10);
    GameObject* o = f.objects[0];
    f.world.DestroyImmediate(&f.owner->gameObject());
    EXPECT_EQ(ObjectPool::Of(*o), nullptr);
    o->SetActive(true);  // its marker reports to no pool
    o->SetActive(false);
}

}  // namespace
}  // namespace bulwark::test
