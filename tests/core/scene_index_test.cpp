// The world's lookups by tag, name and type follow every change that could alter their answer, and the
// cached world pose of a transform follows every change above it.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/World.h"

using namespace bulwark;

namespace {

struct Tracked : Component {};

// A second base beside Component, so the component's Aimable part does not start where it does.
struct Aimable {
    virtual ~Aimable() = default;
    int aim = 7;
};
struct Turret : Component, Aimable {
    int barrels = 2;
};
struct HeavyTurret : Turret {};

// The world matrix of `t` multiplied out from the root down, with no cache: parent's times local.
Mat4 UncachedWorld(const Transform& t) {
    const Mat4 local = Mat4::TRS(t.localPosition(), t.localRotation(), t.localScale());
    return t.parent() ? UncachedWorld(*t.parent()) * local : local;
}

void ExpectSameMatrix(const Mat4& a, const Mat4& b) {
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(a.m[i], b.m[i]) << "element " << i;
}

}  // namespace

TEST(SceneIndexTest, TagAndNameSearchesFollowPoolsRetagsRenamesAndDestruction) {
    World w;
    // A pool of five, made in order, all put away.
    std::vector<GameObject*> pool;
    for (int i = 0; i < 5; ++i) {
        GameObject& o = w.CreateObject("Enemy(Clone)");
        o.SetTag("Enemy");
        o.SetActive(false);
        pool.push_back(&o);
    }
    EXPECT_EQ(w.FindWithTag("Enemy"), nullptr);
    EXPECT_EQ(w.Find("Enemy(Clone)"), nullptr);

    // Taken out last first: the answers stay in creation order.
    pool[3]->SetActive(true);
    pool[1]->SetActive(true);
    EXPECT_EQ(w.FindWithTag("Enemy"), pool[1]);
    EXPECT_EQ(w.Find("Enemy(Clone)"), pool[1]);
    EXPECT_EQ(w.FindObjectsWithTag("Enemy"), (std::vector<GameObject*>{pool[1], pool[3]}));

    // Retagged and renamed while active; then again while inactive, which shows once it is back.
    pool[1]->SetTag("Ally");
    pool[3]->SetName("Leader");
    EXPECT_EQ(w.FindWithTag("Ally"), pool[1]);
    EXPECT_EQ(w.FindWithTag("Enemy"), pool[3]);
    EXPECT_EQ(w.Find("Enemy(Clone)"), pool[1]);
    EXPECT_EQ(w.Find("Leader"), pool[3]);
    pool[0]->SetTag("Ally");
    EXPECT_EQ(w.FindWithTag("Ally"), pool[1]);
    pool[0]->SetActive(true);
    EXPECT_EQ(w.FindWithTag("Ally"), pool[0]);
    EXPECT_EQ(w.FindObjectsWithTag("Ally"), (std::vector<GameObject*>{pool[0], pool[1]}));

    // Under an inactive parent an object drops out; with the parent back it returns.
    GameObject& holder = w.CreateObject("Holder");
    holder.SetActive(false);
    pool[3]->transform().SetParent(&holder.transform());
    EXPECT_EQ(w.Find("Leader"), nullptr);
    EXPECT_EQ(w.FindWithTag("Enemy"), nullptr);
    holder.SetActive(true);
    EXPECT_EQ(w.Find("Leader"), pool[3]);
    EXPECT_EQ(w.Find("Holder/Leader"), pool[3]);

    // Queued for destruction: gone from searches at once, and for good after the frame.
    w.Destroy(pool[0]);
    EXPECT_EQ(w.FindWithTag("Ally"), pool[1]);
    w.Step(0.01f);
    EXPECT_EQ(w.FindObjectsWithTag("Ally"), (std::vector<GameObject*>{pool[1]}));
    w.Destroy(&holder);
    w.Step(0.01f);
    EXPECT_EQ(w.Find("Leader"), nullptr);
    EXPECT_EQ(w.FindWithTag("Enemy"), nullptr);

    // Objects made after the frame compacted the object list still come in creation order.
    GameObject& late = w.CreateObject("Late");
    late.SetTag("Ally");
    EXPECT_EQ(w.FindObjectsWithTag("Ally"), (std::vector<GameObject*>{pool[1], &late}));

    // Put away, then destroyed or renamed while away: never found again under the old key, and the
    // objects around them are still found in order (the sanitizer build checks nothing dangles).
    pool[2]->SetActive(true);
    pool[4]->SetActive(true);
    pool[2]->SetActive(false);
    pool[4]->SetActive(false);
    w.DestroyImmediate(pool[2]);
    pool[4]->SetName("Spare");
    w.Step(0.01f);
    pool[4]->SetActive(true);
    pool[1]->SetName("Enemy(Clone)");
    EXPECT_EQ(w.Find("Enemy(Clone)"), pool[1]);
    EXPECT_EQ(w.Find("Spare"), pool[4]);
    EXPECT_EQ(w.FindObjectsWithTag("Enemy"), (std::vector<GameObject*>{pool[4]}));
}

TEST(SceneIndexTest, TypeSearchesSkipThePoolAndFindBasesAndSecondBases) {
    World w;
    std::vector<Tracked*> tracked;
    for (int i = 0; i < 200; ++i) {
        GameObject& o = w.CreateObject("t");
        tracked.push_back(o.AddComponent<Tracked>());
        if (i % 50 != 7) o.SetActive(false);
    }
    EXPECT_EQ(w.FindObjectsOfType<Tracked>(),
              (std::vector<Tracked*>{tracked[7], tracked[57], tracked[107], tracked[157]}));
    EXPECT_EQ(w.FindObjectOfType<Tracked>(), tracked[7]);
    EXPECT_EQ(w.FindObjectsOfType<Tracked>(true).size(), 200u);
    EXPECT_EQ(w.AllObjects().size(), 4u);

    GameObject& gun = w.CreateObject("gun");
    gun.AddComponent<Tracked>();
    HeavyTurret* heavy = gun.AddComponent<HeavyTurret>();
    // Asked twice: once answered by dynamic_cast, then from what the class's first answer taught.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(gun.GetComponent<Turret>(), heavy);
        EXPECT_EQ(gun.GetComponent<HeavyTurret>(), heavy);
        Aimable* aimable = gun.GetComponent<Aimable>();
        ASSERT_EQ(aimable, dynamic_cast<Aimable*>(static_cast<Component*>(heavy)));
        EXPECT_EQ(aimable->aim, 7);
        EXPECT_EQ(gun.GetComponents<Component>().size(), 3u);
        EXPECT_EQ(tracked[0]->GetComponent<Turret>(), nullptr);
    }
}

TEST(SceneIndexTest, CachedWorldPoseFollowsEveryChangeAboveIt) {
    World w;
    GameObject& root = w.CreateObject("root");
    GameObject& mid = root.CreateChild("mid");
    GameObject& leaf = mid.CreateChild("leaf");
    GameObject& other = w.CreateObject("other");
    root.transform().SetPosition({1, 2, 3});
    mid.transform().SetLocalPosition({0, 1, 0});
    mid.transform().SetLocalEulerAngles({0, 90, 0});
    leaf.transform().SetLocalPosition({0, 0, 2});
    other.transform().SetPosition({-5, 0, 0});
    other.transform().SetLocalScale({2, 2, 2});

    const Transform& t = leaf.transform();
    const auto check = [&] {
        ExpectSameMatrix(t.localToWorldMatrix(), UncachedWorld(t));
        const Vec3 p = t.position();
        const Vec3 q =
            t.parent() ? UncachedWorld(*t.parent()).MultiplyPoint(t.localPosition()) : t.localPosition();
        EXPECT_EQ(p.x, q.x);
        EXPECT_EQ(p.y, q.y);
        EXPECT_EQ(p.z, q.z);
    };
    check();
    // Each change above the leaf, after a read that cached the old pose.
    root.transform().SetPosition({4, 0, 0});
    check();
    root.transform().SetLocalRotation(Quat::Euler(0, 30, 0));
    check();
    mid.transform().SetLocalScale({1, 3, 1});
    check();
    root.transform().Translate({0, 1, 0});
    check();
    leaf.transform().SetLocalPosition({1, 1, 1});
    check();
    // Moved under another parent, keeping and then not keeping its world pose.
    const Vec3 before = t.position();
    leaf.transform().SetParent(&other.transform(), true);
    check();
    EXPECT_NEAR(t.position().x, before.x, 1e-4);
    EXPECT_NEAR(t.position().y, before.y, 1e-4);
    EXPECT_NEAR(t.position().z, before.z, 1e-4);
    other.transform().SetPosition({0, 10, 0});
    check();
    leaf.transform().SetParent(&mid.transform(), false);
    check();
    mid.transform().SetParent(nullptr, false);
    check();
    root.transform().SetPosition({9, 9, 9});
    check();
    // A grandchild made later under a pose read before.
    GameObject& tip = leaf.CreateChild("tip");
    tip.transform().SetLocalPosition({0, 0, 1});
    mid.transform().SetLocalEulerAngles({10, 0, 0});
    ExpectSameMatrix(tip.transform().localToWorldMatrix(), UncachedWorld(tip.transform()));
}
