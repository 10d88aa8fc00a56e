// Trigger and collision notifications through a real World stepping Bullet.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PhysicsScene.h"

using namespace bulwark;
using namespace bulwark::test;

namespace {

// Counts exact, whole-line matches, so a contact reported under another name or tag is not
// included.
int Count(const std::vector<std::string>& log, const std::string& line) {
    return static_cast<int>(std::count(log.begin(), log.end(), line));
}

// Hands a shot back to its pool (deactivates it) when one reaches this object, like an enemy does.
class ShotConsumer : public Component {
public:
    explicit ShotConsumer(std::vector<std::string>* lines) : lines_(lines) {}
    void OnTriggerEnter(Collider& other) override {
        // Contacts with other tags are ignored, so neighbouring enemies do not consume one
        // another.
        if (!other.CompareTag("ProjectilePlayer")) return;
        lines_->push_back(gameObject().name() + " consumed " + other.gameObject().name());
        // The shot goes inactive while its contacts are still being delivered, which is the
        // situation the dispatch tests depend on.
        other.gameObject().SetActive(false);
    }

private:
    std::vector<std::string>* lines_;
};

// The enemy has no Rigidbody, so its collider counts as static and the kinematic body on a shot is
// what makes the pair report. The capsule reaches 1 unit above and below the given position.
GameObject& MakeEnemy(World& w, std::string name, const Vec3& position) {
    GameObject& o = w.CreateObject(std::move(name));
    o.SetTag("Enemy");
    o.SetLayer(LayerMask::NameToLayer("Enemy"));
    o.transform().SetPosition(position);
    auto* c = o.AddComponent<CapsuleCollider>();
    c->SetRadius(0.5f);
    c->SetHeight(2.0f);
    c->SetIsTrigger(true);
    return o;
}

}  // namespace

TEST(PhysicsContacts, ShotPassingAnEnemyTriggerEntersAndExitsOnBothSidesWithTags) {
    World w;
    std::vector<std::string> log;
    GameObject& enemy = MakeEnemy(w, "Enemy1", {0, 1, 5});
    enemy.AddComponent<ContactLog>(&log);
    GameObject& shot = MakeShot(w, "Shot", {0, 1, 0}, "ProjectilePlayer");
    shot.AddComponent<ContactLog>(&log);

    // The shot flies 50 * 0.25 = 12.5 units. It touches the enemy between about z = 4.4 and z =
    // 5.6, the two radii 0.5 and 0.1 either side of 5, so it spends several ticks inside and must
    // still give one enter and one exit.
    for (int i = 0; i < 50; ++i) {
        shot.transform().Translate({0, 0, 0.25f});  // moved by game code every frame, as shots fly
        Tick(w);
    }
    // The order matters too: the enemy's collider was created first, so its side is told first,
    // both on entering and on leaving.
    EXPECT_EQ(log, (std::vector<std::string>{"Enemy1 enter Shot:ProjectilePlayer", "Shot enter Enemy1:Enemy",
                                             "Enemy1 exit Shot:ProjectilePlayer", "Shot exit Enemy1:Enemy"}));
}

TEST(PhysicsContacts, ChildColliderOfABodyAlsoNotifiesTheBodysObject) {
    World w;
    std::vector<std::string> log;
    GameObject& suit = w.CreateObject("Suit");
    suit.SetTag("Player");
    suit.transform().SetPosition({0, 1, 0});
    auto* rb = suit.AddComponent<Rigidbody>();
    // The collider is on the child and the body on the parent. That split is what makes an event
    // on Volume reach Suit as well.
    rb->SetIsKinematic(true);
    suit.AddComponent<ContactLog>(&log);
    GameObject& volume = suit.CreateChild("Volume");
    volume.SetTag("Player");
    volume.AddComponent<SphereCollider>()->SetIsTrigger(true);
    volume.AddComponent<ContactLog>(&log);
    GameObject& pickup = MakeSphere(w, "Pickup", {0, 1, 3}, 0.3f, true);
    pickup.SetTag("PowerUpHealth");
    pickup.AddComponent<ContactLog>(&log);

    Tick(w);
    EXPECT_TRUE(log.empty());
    // This puts the volume's centre 0.2 from the pickup's, well within the pickup's radius of 0.3.
    suit.transform().SetPosition({0, 1, 2.8f});
    Tick(w);
    EXPECT_EQ(
        log, (std::vector<std::string>{"Volume enter Pickup:PowerUpHealth", "Suit enter Pickup:PowerUpHealth",
                                       "Pickup enter Volume:Player"}));
}

TEST(PhysicsContacts, ShotConsumedByOneTargetReachesNoOtherInTheSameDispatch) {
    World w;
    std::vector<std::string> log;
    // Two overlapping enemies; the shot appears inside both at once.
    for (const char* name : {"EnemyA", "EnemyB"}) {
        // Character 5 is the letter after "Enemy", giving x = -0.3 for A and 0.3 for B. With a
        // radius of 0.5 both capsules cover x = 0, where the shot appears.
        GameObject& e = MakeEnemy(w, name, {name[5] == 'A' ? -0.3f : 0.3f, 1, 5});
        // The consumer is added ahead of the log, so on the enemy that takes the shot the log's
        // handler comes after the shot has gone inactive.
        e.AddComponent<ShotConsumer>(&log);
        e.AddComponent<ContactLog>(&log);
    }
    GameObject& shot = MakeShot(w, "Shot", {0, 1, 0}, "ProjectilePlayer");
    shot.AddComponent<ContactLog>(&log);
    Tick(w);
    shot.transform().SetPosition({0, 1, 5});
    Tick(w);

    EXPECT_FALSE(shot.activeSelf());
    // The two counts are summed because the test does not care which enemy is told first, just
    // that a single one consumes the shot.
    const int consumed = Count(log, "EnemyA consumed Shot") + Count(log, "EnemyB consumed Shot");
    EXPECT_EQ(consumed, 1);
    // The consumer's later components and the other enemy hear nothing of the shot, nor does the shot.
    EXPECT_EQ(
        Count(log, "EnemyA enter Shot:ProjectilePlayer") + Count(log, "EnemyB enter Shot:ProjectilePlayer"),
        0);
    EXPECT_EQ(Count(log, "Shot enter EnemyA:Enemy") + Count(log, "Shot enter EnemyB:Enemy"), 0);
    // The consumed line is the whole log. Its size is the baseline for the check after the extra
    // ticks.
    ASSERT_EQ(log.size(), 1u);

    // Handed back: no exits either, later.
    Tick(w, 3);
    EXPECT_EQ(log.size(), 1u);
}

TEST(PhysicsContacts, DeactivationEmitsNoExitAndReactivationInsideEntersAgain) {
    World w;
    std::vector<std::string> log;
    // The shot sits at the centre of a 4 unit zone and stays there, so the events below come from
    // switching things on and off and not from movement.
    GameObject& zone = MakeBox(w, "Zone", {0, 0, 0}, {4, 4, 4}, true);
    zone.SetTag("Trigger");
    zone.AddComponent<ContactLog>(&log);
    GameObject& shot = MakeShot(w, "Shot", {0, 0, 0}, "Projectile");
    shot.AddComponent<ContactLog>(&log);
    Tick(w);
    EXPECT_EQ(log, (std::vector<std::string>{"Zone enter Shot:Projectile", "Shot enter Zone:Trigger"}));
    log.clear();

    shot.SetActive(false);
    // Three ticks give a late exit the chance to show up. Deactivation drops the pair silently on
    // both sides.
    Tick(w, 3);
    EXPECT_TRUE(log.empty());
    shot.SetActive(true);
    // The pair was forgotten while the shot was inactive, so being inside again counts as a new
    // enter although nothing moved.
    Tick(w);
    EXPECT_EQ(log, (std::vector<std::string>{"Zone enter Shot:Projectile", "Shot enter Zone:Trigger"}));
    log.clear();

    // Switching the collider off is the same; so is destroying the object.
    shot.GetComponent<SphereCollider>()->SetEnabled(false);
    // This tick runs with the collider off. The log then holds just the new enter pair, so
    // switching off wrote no exit.
    Tick(w);
    shot.GetComponent<SphereCollider>()->SetEnabled(true);
    Tick(w);
    EXPECT_EQ(log, (std::vector<std::string>{"Zone enter Shot:Projectile", "Shot enter Zone:Trigger"}));
    log.clear();
    w.Destroy(&shot);
    // The zone is still active and listening, so an exit for the destroyed shot would appear in
    // the log.
    Tick(w, 2);
    EXPECT_TRUE(log.empty());
}

TEST(PhysicsContacts, ColliderSwitchedOffInAHandlerStopsTheRestOfThatPair) {
    // The suit's pickup handling switches the pickup's collider off at once.
    class Collector : public Component {
    public:
        void OnTriggerEnter(Collider& other) override {
            // rfind with position 0 can match at the start of the string alone, so this is a
            // prefix test: "PowerUpAmmo" passes, "Player" does not.
            if (other.tag().rfind("PowerUp", 0) == 0) other.SetEnabled(false);
        }
    };
    World w;
    std::vector<std::string> log;
    GameObject& pickup = MakeSphere(w, "Pickup", {0, 0, 0}, 0.5f, true);
    pickup.SetTag("PowerUpAmmo");
    pickup.AddComponent<ContactLog>(&log);
    GameObject& suit = MakeShot(w, "Suit", {5, 0, 0}, "Player", 0.5f);
    // Collector has to be added before the log, so that the pickup's collider is already off when
    // the suit's log would get its turn.
    suit.AddComponent<Collector>();
    suit.AddComponent<ContactLog>(&log);
    Tick(w);
    suit.transform().SetPosition({0.5f, 0, 0});
    // The centres are 0.5 apart and the radii add up to 1, so the pair overlaps. The extra ticks
    // show that a collider switched off in a handler brings neither an exit nor a second enter.
    Tick(w, 3);
    // The pickup's collider has the lower id, so its side is told first; the suit's log comes after the
    // collector and hears nothing once the pickup's collider is off.
    EXPECT_EQ(log, (std::vector<std::string>{"Pickup enter Suit:Player"}));
}

// A pair of layer names and whether they should ignore each other. The first goes on the moving
// shot and ball, the second on the volume and floor they meet.
struct LayerCase {
    const char* a;
    const char* b;
    bool ignore;
};

TEST(PhysicsContacts, LayerMatrixFiltersTriggersAndCollisions) {
    const LayerCase cases[] = {
        {"Player", "Enemy", false},
        {"Player", "Enemy", true},
        {"Projectile", "Projectile", true},
        {"Default", "Ground", true},
    };
    for (const LayerCase& c : cases) {
        SCOPED_TRACE(std::string(c.a) + "/" + c.b + (c.ignore ? " ignored" : " colliding"));
        World w;
        const int la = LayerMask::NameToLayer(c.a), lb = LayerMask::NameToLayer(c.b);
        // Both names must resolve to a valid layer index before the index is used in the matrix.
        ASSERT_GE(la, 0);
        ASSERT_GE(lb, 0);
        Physics::IgnoreLayerCollision(la, lb, c.ignore);
        // Asked with the layers swapped, to show that the setting holds for the pair in either
        // order.
        EXPECT_EQ(Physics::GetIgnoreLayerCollision(lb, la), c.ignore);
        std::vector<std::string> log;

        // Trigger pair.
        GameObject& volume = MakeSphere(w, "Volume", {0, 10, 0}, 1.0f, true, lb);
        volume.AddComponent<ContactLog>(&log);
        GameObject& shot = MakeShot(w, "Shot", {0, 10, 0}, "Untagged", 0.5f);
        shot.SetLayer(la);
        // Solid pair: a ball on layer a over a floor on layer b.
        MakeBox(w, "Floor", {0, -0.5f, 0}, {10, 1, 10}, false, lb);
        GameObject& ball = MakeSphere(w, "Ball", {3, 1, 3}, 0.5f, false, la);
        ball.AddComponent<Rigidbody>();
        // One second is enough for both outcomes: the ball lands after about 0.3 s, or with the
        // floor ignored falls nearly 5 units, from y = 1 to about -3.9.
        w.StepSeconds(1.0f, 0.02f);

        EXPECT_EQ(Count(log, "Volume enter Shot:Untagged"), c.ignore ? 0 : 1);
        if (c.ignore)
            EXPECT_LT(ball.transform().position().y, -1.0f);  // fell through
        else
            EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
    }
}

TEST(PhysicsContacts, ChangingTheMatrixOrALayerLaterRefiltersExistingObjects) {
    World w;
    std::vector<std::string> log;
    const int enemy = LayerMask::NameToLayer("Enemy"), bullet = LayerMask::NameToLayer("Bullet");
    GameObject& e = MakeEnemy(w, "Enemy1", {0, 0, 0});
    e.AddComponent<ContactLog>(&log);
    GameObject& shot = MakeShot(w, "Shot", {0, 0, 0}, "ProjectilePlayer");
    shot.SetLayer(bullet);
    // The pair must be touching before the matrix changes, so that there is a contact to end.
    Tick(w);
    EXPECT_EQ(Count(log, "Enemy1 enter Shot:ProjectilePlayer"), 1);

    Physics::IgnoreLayerCollision(enemy, bullet);
    Tick(w);
    EXPECT_EQ(Count(log, "Enemy1 exit Shot:ProjectilePlayer"), 1);  // both still there: a real exit

    // The ignored pair was Enemy and Bullet. On another layer the shot, which has not moved, is
    // allowed to touch the enemy again.
    shot.SetLayer(LayerMask::NameToLayer("Projectile"));
    Tick(w);
    // The log is not cleared in this test, so 2 means the first enter plus one new one.
    EXPECT_EQ(Count(log, "Enemy1 enter Shot:ProjectilePlayer"), 2);
}

TEST(PhysicsContacts, StaticCollidersNeverReportUntilOneOfThemMoves) {
    World w;
    std::vector<std::string> log;
    GameObject& wall = MakeBox(w, "Wall", {0, 0, 0}, {1, 1, 1});
    wall.AddComponent<ContactLog>(&log);
    // Wall and zone overlap by half a unit from the start, so the empty log comes from both being
    // static and not from a gap between them.
    GameObject& zone = MakeBox(w, "Zone", {0.5f, 0, 0}, {1, 1, 1}, true);
    zone.AddComponent<ContactLog>(&log);
    Tick(w, 3);
    EXPECT_TRUE(log.empty());
    // An enemy without a body, walked by game code: its collider turns kinematic and is seen.
    GameObject& walker = MakeSphere(w, "Walker", {5, 0, 0}, 0.5f, false);
    walker.AddComponent<ContactLog>(&log);
    // The walker spends a tick at its first place, so the move below is a change the world can
    // notice.
    Tick(w);
    // At x = 1.2 with radius 0.5 the walker reaches down to 0.7. That is inside the zone, which
    // ends at 1, but clear of the wall, which ends at 0.5.
    walker.transform().SetPosition({1.2f, 0, 0});
    Tick(w);
    EXPECT_EQ(log, (std::vector<std::string>{"Zone enter Walker:Untagged", "Walker enter Zone:Untagged"}));
}

TEST(PhysicsContacts, SphereRadiusChangedAtRunTimeReachesFurther) {
    World w;
    std::vector<std::string> log;
    // A spent grenade lying on the ground; the suit stands 1.5 units away.
    GameObject& grenade = MakeShot(w, "Grenade", {0, 0, 0}, "Projectile", 0.25f);
    // MakeShot builds a trigger, and here the grenade is made solid. The suit remains the trigger
    // of the pair.
    grenade.GetComponent<SphereCollider>()->SetIsTrigger(false);
    GameObject& suit = MakeShot(w, "Suit", {1.5f, 0, 0}, "Player", 0.5f);
    suit.AddComponent<ContactLog>(&log);
    // The gap is 1.5 - 0.25 - 0.5 = 0.75, so nothing touches yet.
    Tick(w, 3);
    EXPECT_TRUE(log.empty());
    // Neither object moves. The grenade's radius of 2 alone now covers the suit's centre 1.5 away,
    // so the resize itself must bring the enter.
    grenade.GetComponent<SphereCollider>()->SetRadius(2.0f);
    Tick(w);
    EXPECT_EQ(log, (std::vector<std::string>{"Suit enter Grenade:Projectile"}));
    // Queries see the new radius at once.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-5, 0, 0}, {1, 0, 0}, hit, 10.0f));
    // The ray starts at x = -5 and the enlarged sphere begins at x = -2, hence 3.
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
}

TEST(PhysicsContacts, TriggerOnADynamicBodyFollowsIt) {
    World w;
    std::vector<std::string> log;
    MakeBox(w, "Floor", {0, -0.5f, 0}, {20, 1, 20});
    // The zone fills the space from y = 0 to 1, right where the ball comes to rest at 0.5.
    GameObject& zone = MakeBox(w, "Zone", {0, 0.5f, 0}, {2, 1, 2}, true);
    zone.AddComponent<ContactLog>(&log);
    GameObject& ball = MakeSphere(w, "Ball", {0, 6, 0}, 0.5f);
    ball.AddComponent<Rigidbody>();
    GameObject& sensor = ball.CreateChild("Sensor");
    // The sensor has no body of its own and belongs to the ball's, so it has to travel down with
    // it to reach the zone.
    sensor.AddComponent<SphereCollider>()->SetIsTrigger(true);
    ball.AddComponent<ContactLog>(&log);
    w.StepSeconds(2.0f, 0.02f);
    // The ball's solid sphere and its sensor both enter; both reach the ball's object.
    EXPECT_EQ(Count(log, "Zone enter Ball:Untagged"), 1);
    EXPECT_EQ(Count(log, "Zone enter Sensor:Untagged"), 1);
    // Two enters are right here: one for the ball's own sphere and one passed up from the sensor.
    EXPECT_EQ(Count(log, "Ball enter Zone:Untagged"), 2);
    // The sensor is a trigger and adds no collision, so the floor is reported once.
    EXPECT_EQ(Count(log, "Ball collide Floor"), 1);
}

TEST(PhysicsContacts, KinematicAgainstStaticSolidsReportsNoCollision) {
    World w;
    std::vector<std::string> log;
    GameObject& wall = MakeBox(w, "Wall", {0, 0, 0}, {1, 1, 1});
    wall.AddComponent<ContactLog>(&log);
    GameObject& door = MakeBox(w, "Door", {3, 0, 0}, {1, 1, 1});
    door.AddComponent<Rigidbody>()->SetIsKinematic(true);
    Tick(w);
    // The door now overlaps half of the wall. Kinematic bodies are placed and not pushed out, and
    // such a pair gives the wall no collision event.
    door.transform().SetPosition({0.5f, 0, 0});
    Tick(w, 3);
    EXPECT_TRUE(log.empty());
}

TEST(PhysicsContacts, FastShotCannotStepOverAThinVolumeBetweenTicks) {
    World w;
    std::vector<std::string> log;
    // A cover volume 0.2 thick; the shell moves 3 units per tick (150 units per second).
    GameObject& cover = MakeBox(w, "Cover", {0, 1, 10}, {4, 4, 0.2f}, true, LayerMask::NameToLayer("Cover"));
    cover.SetTag("Cover");
    cover.AddComponent<ContactLog>(&log);
    GameObject& shell = MakeShot(w, "Shell", {0, 1, 0.5f}, "Projectile");
    shell.AddComponent<ContactLog>(&log);
    Tick(w);
    // From z = 0.5 the shell stands at 3.5, 6.5, 9.5 and 12.5. With radius 0.1 it ends at 9.6
    // before the cover, which spans 9.9 to 10.1, and starts at 12.4 after it. No resting place
    // touches the cover, so the path between ticks must be tested.
    for (int i = 0; i < 8; ++i) {
        shell.transform().Translate({0, 0, 3});
        Tick(w);
    }
    // The fast crossing must look like a slow one: an enter on both sides, then an exit on both
    // sides, once each.
    EXPECT_EQ(log, (std::vector<std::string>{"Cover enter Shell:Projectile", "Shell enter Cover:Cover",
                                             "Cover exit Shell:Projectile", "Shell exit Cover:Cover"}));

    // At rest it is a small sphere again: queries and contacts see only where it stands.
    Tick(w);
    // Eight moves of 3 leave the shell at z = 24.5. The point z = 20 was flown through but is
    // empty now, while the query at the shell's own position finds it.
    EXPECT_EQ(Physics::OverlapSphere({0, 1, 20}, 0.5f).size(), 0u);
    EXPECT_EQ(Physics::OverlapSphere(shell.transform().position(), 0.2f).size(), 1u);
}

TEST(PhysicsContacts, ShotPlacedAndActivatedFarAwayDoesNotSweepFromItsOldPlace) {
    World w;
    std::vector<std::string> log;
    GameObject& wall = MakeBox(w, "Wall", {0, 1, 10}, {4, 4, 0.2f}, true);
    wall.AddComponent<ContactLog>(&log);
    GameObject& shot = MakeShot(w, "Shot", {0, 1, 0}, "ProjectilePlayer");
    Tick(w);
    // Back to the pool, then fired again from beyond the wall: the path between was never flown.
    shot.SetActive(false);
    // The move is made while the shot is inactive. It jumps over the wall at z = 10, and
    // activating it must start its path afresh at z = 20.
    shot.transform().SetPosition({0, 1, 20});
    shot.SetActive(true);
    Tick(w);
    // An ordinary move after the restart goes from 20 to 21, away from the wall. It would show up
    // a sweep still starting from the old place.
    shot.transform().Translate({0, 0, 1});
    Tick(w);
    EXPECT_TRUE(log.empty());
}

namespace {

// A collider by kind and size: a sphere's radius in size.x, a capsule's radius and height in size.x and
// size.y, a box's size; the hull is a corner tetrahedron of size 1, the ground a square at y = 0.
struct Shape {
    // The kind comes first and the other members default to zero, so a case can name just what it
    // needs, such as a hull with no size or position.
    enum Kind { Sphere, Capsule, Box, Hull, Ground } kind = Sphere;
    Vec3 size{};
    Vec3 position{};
    Vec3 euler{};
};

// Places the object, adds the collider for the shape's kind and sets the trigger flag through the
// shared base pointer.
void AddShape(GameObject& o, const Shape& s, bool trigger) {
    o.transform().SetPosition(s.position);
    o.transform().SetEulerAngles(s.euler);
    // Each kind in the switch assigns this pointer, and it is used after the switch without a
    // check, so a new kind needs a case of its own that does the same.
    Collider* c = nullptr;
    switch (s.kind) {
        case Shape::Sphere: {
            auto* sphere = o.AddComponent<SphereCollider>();
            sphere->SetRadius(s.size.x);
            c = sphere;
            break;
        }
        case Shape::Capsule: {
            auto* capsule = o.AddComponent<CapsuleCollider>();
            capsule->SetRadius(s.size.x);
            capsule->SetHeight(s.size.y);
            c = capsule;
            break;
        }
        case Shape::Box: {
            auto* box = o.AddComponent<BoxCollider>();
            box->SetSize(s.size);
            c = box;
            break;
        }
        case Shape::Hull:
        case Shape::Ground: {
            auto* mesh = o.AddComponent<MeshCollider>();
            if (s.kind == Shape::Hull)
                mesh->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                              {0, 1, 2, 0, 1, 3, 0, 2, 3, 1, 2, 3});
            else
                mesh->SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
            // The hull is convex, while the ground stays a plain triangle mesh.
            mesh->SetConvex(s.kind == Shape::Hull);
            c = mesh;
            break;
        }
    }
    c->SetIsTrigger(trigger);
}

// A trigger on a kinematic body at the origin (so it pairs with static colliders) and a collider near it.
struct OverlapCase {
    const char* what;
    Shape trigger;
    // The trigger shapes in the table are left at the origin, so the position and rotation here
    // alone decide how far apart the two are.
    Shape other;
    bool otherIsTrigger;
    bool touching;
};

}  // namespace

TEST(PhysicsContacts, TriggerPairsTouchWhereTheShapesMeetAndNowhereElse) {
    // Against a unit box, whose face is 0.5 from its centre, this touches up to a distance of 0.5
    // + 0.5 = 1. The cases use 0.99 and 1.01 to sit on either side of that limit.
    const Shape ball{Shape::Sphere, {0.5f, 0, 0}};
    const Shape pellet{Shape::Sphere, {0.2f, 0, 0}};
    // Height 2 includes the round caps, so the top is at y = 1 and a sphere of radius 0.5 touches
    // up to 1.5, between the cases at 1.49 and 1.52. Laid across another such capsule, the limit
    // is the two radii, 1.
    const Shape pill{Shape::Capsule, {0.5f, 2, 0}};
    const Shape crate{Shape::Box, {1, 1, 1}};
    // Turned by 45 degrees, a unit box points an edge at the trigger, and that edge is sqrt(0.5),
    // about 0.707, from its centre. The pellet then touches up to 0.907, between 0.9 and 0.92, and
    // the crate up to 1.207, between 1.2 and 1.25.
    const Vec3 turned{0, 45, 0};
    // Most rows come in pairs just inside and just outside the touching distance, so a shape that
    // is slightly too large or too small fails one of them. The big box row checks the opposite:
    // the pellet is far from every face and must still count as touching.
    const OverlapCase cases[] = {
        {"sphere just into a box", ball, {Shape::Box, {1, 1, 1}, {0.99f, 0, 0}}, false, true},
        {"sphere just short of a box", ball, {Shape::Box, {1, 1, 1}, {1.01f, 0, 0}}, false, false},
        {"sphere deep inside a big box", pellet, {Shape::Box, {10, 10, 10}, {0.5f, 0, 0}}, false, true},
        {"sphere at a turned corner", pellet, {Shape::Box, {1, 1, 1}, {0.9f, 0, 0}, turned}, false, true},
        {"sphere past a turned corner", pellet, {Shape::Box, {1, 1, 1}, {0.92f, 0, 0}, turned}, false, false},
        {"sphere on a sphere trigger", ball, {Shape::Sphere, {0.5f, 0, 0}, {0.99f, 0, 0}}, true, true},
        {"sphere apart from a sphere", ball, {Shape::Sphere, {0.5f, 0, 0}, {1.02f, 0, 0}}, false, false},
        {"capsule cap into a sphere", pill, {Shape::Sphere, {0.5f, 0, 0}, {0, 1.49f, 0}}, false, true},
        {"capsule cap short of a sphere", pill, {Shape::Sphere, {0.5f, 0, 0}, {0, 1.52f, 0}}, false, false},
        {"capsule on capsule", pill, {Shape::Capsule, {0.5f, 2, 0}, {0, 0, 0.99f}, {0, 0, 90}}, false, true},
        {"capsule by capsule", pill, {Shape::Capsule, {0.5f, 2, 0}, {0, 0, 1.02f}, {0, 0, 90}}, false, false},
        {"box into a turned edge", crate, {Shape::Box, {1, 1, 1}, {1.2f, 0, 0}, turned}, false, true},
        {"box short of a turned edge", crate, {Shape::Box, {1, 1, 1}, {1.25f, 0, 0}, turned}, false, false},
        {"box on a lying capsule",
         crate,
         {Shape::Capsule, {0.5f, 3, 0}, {0, 0.99f, 0}, {0, 0, 90}},
         false,
         true},
        {"convex hull into a box", {Shape::Hull}, {Shape::Box, {1, 1, 1}, {1.4f, 0.2f, 0.2f}}, false, true},
        {"sphere into level ground", ball, {Shape::Ground, {}, {0, -0.45f, 0}}, false, true},
        {"sphere above level ground", ball, {Shape::Ground, {}, {0, -0.6f, 0}}, false, false},
    };
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own world and log, so a contact from one row cannot be counted in
        // another.
        World w;
        std::vector<std::string> log;
        GameObject& probe = w.CreateObject("Probe");
        probe.AddComponent<Rigidbody>()->SetIsKinematic(true);
        AddShape(probe, c.trigger, true);
        probe.AddComponent<ContactLog>(&log);
        GameObject& other = w.CreateObject("Other");
        AddShape(other, c.other, c.otherIsTrigger);
        other.AddComponent<ContactLog>(&log);
        // Three ticks let a repeated enter show up in the exact comparison below, or a late one in
        // the cases that must not touch.
        Tick(w, 3);
        if (!c.touching) {
            EXPECT_TRUE(log.empty());
            continue;
        }
        // One enter on each side, then it stays touching; leaving is one exit each.
        EXPECT_EQ(log,
                  (std::vector<std::string>{"Probe enter Other:Untagged", "Other enter Probe:Untagged"}));
        // Fifty units up is clear of the shapes in the table, so the contact has to end whichever
        // case is running.
        probe.transform().SetPosition({0, 50, 0});
        Tick(w);
        EXPECT_EQ(Count(log, "Probe exit Other:Untagged"), 1);
        EXPECT_EQ(Count(log, "Other exit Probe:Untagged"), 1);
    }
}

TEST(PhysicsContacts, TriggerMeetingOnePartOfABodyEntersThatPartAndTheBody) {
    World w;
    std::vector<std::string> log;
    GameObject& body = w.CreateObject("Body");
    body.AddComponent<Rigidbody>()->SetIsKinematic(true);
    body.AddComponent<ContactLog>(&log);
    for (const char* name : {"Left", "Right"}) {
        GameObject& part = body.CreateChild(name);
        // The first letter of the name picks the side, putting Left at x = -2 and Right at x = 2.
        // The gap between them keeps the shot from meeting both.
        AddShape(part, {Shape::Box, {1, 1, 1}, {name[0] == 'L' ? -2.0f : 2.0f, 0, 0}}, false);
        part.AddComponent<ContactLog>(&log);
    }
    // The shot begins at y = 3, well above the parts, whose tops are at 0.5.
    GameObject& shot = MakeShot(w, "Shot", {2.5f, 3, 0}, "ProjectilePlayer", 0.2f);
    shot.AddComponent<ContactLog>(&log);
    Tick(w);
    EXPECT_TRUE(log.empty());
    // Down onto the right part, from above.
    shot.transform().SetPosition({2.5f, 0.6f, 0});
    // At y = 0.6 with radius 0.2 the shot reaches down to 0.4, which is 0.1 into the right part.
    Tick(w, 2);
    // This test is about who is told, not in which order, so the lines are sorted before
    // comparing.
    std::sort(log.begin(), log.end());
    // Left is absent although it shares the body, and the shot is told of the part it met, Right,
    // and not of Body.
    EXPECT_EQ(log,
              (std::vector<std::string>{"Body enter Shot:ProjectilePlayer",
                                        "Right enter Shot:ProjectilePlayer", "Shot enter Right:Untagged"}));
}
