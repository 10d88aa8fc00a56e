// The enemy templates as designer data: the shipped file builds ten distinct templates (one per
// class) with level models 1-5, bad data fails naming the file, the field and the expectation, and the
// arena's --enemies squad comes from the real pools.

#include <set>

#include "EnemyScene.h"
#include "enemies/EnemySquad.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "shell/GameConfig.h"

namespace bulwark::test {
namespace {

using EnemyContentTest = EnemyScene;

// Walks each record that was loaded and asks the pool for its kind, so a record that parses but
// has no pooled object fails at the null check. The two sets gather class names and body colours
// across the loop.
TEST_F(EnemyContentTest, TheShippedFileHasOneTemplatePerClassEachWithItsOwnLookAndFiveLevelModels) {
    Boot(0);
    const EnemyContentData& data = EnemyContent();
    std::set<std::string> classes, bodies;
    for (const EnemyDefinition& d : data.enemies) {
        classes.insert(d.className);
        GameObject* o = PoolingController::current->GetEnemy(d.enemyType);
        ASSERT_NE(o, nullptr) << d.name;
        auto* e = o->GetComponent<GenericEnemy>();
        ASSERT_NE(e, nullptr) << d.name;
        EXPECT_EQ(e->ClassName(), d.className);
        EXPECT_TRUE(o->CompareTag("Enemy"));
        // Its body's colour is its own.
        const auto paint = Material::Find("Enemy " + d.name + " Body");
        // The paint is looked up by a name built from the record's name, for example "Enemy walker
        // Body", so renaming that material breaks this lookup.
        ASSERT_TRUE(paint) << d.name;
        const Color c = paint->color;
        // The second member of insert's result is false when the string is already in the set, so
        // a repeated colour fails at the later enemy and prints its name.
        EXPECT_TRUE(
            bodies.insert(std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b)).second)
            << d.name;
        // Mounts() can hand back null entries, so they are skipped. A mount that exists has to
        // carry five children under its holder, one model for each level.
        for (WeaponProperties* w : e->Mounts()) {
            if (!w) continue;
            EXPECT_EQ(w->graphicWeaponHolder->childCount(), 5) << d.name;
        }
    }
    // A set drops duplicates, so the sizes agree only if no two records share a class.
    EXPECT_EQ(classes.size(), data.enemies.size());
    EXPECT_GE(data.enemies.size(), 9u);
    for (const char* cls : {"Enemy4", "Enemy6", "Enemy7", "Enemy8BossTutorial", "SpiderShield",
                            "EnemyHumanoid", "EnemyModularHumanoid"})
        EXPECT_TRUE(classes.count(cls)) << cls;
}

// One broken record and the complete error text it has to produce.
struct BadData {
    const char* patch;  // replaces the first enemy record
    const char* message;
};

class BadEnemyDataTest : public ::testing::TestWithParam<BadData> {};

// Wraps enemy text in a document with five valid level looks, so an error can come only from the
// enemy part. The text is pasted between the array's brackets as it is, so it may hold several
// records parted by commas, as the duplicate kind case does.
std::string FileWith(const std::string& enemy) {
    return R"({"levelLooks": [{"barrels":1,"lengthScale":1,"tint":[1,1,1]},{"barrels":1,"lengthScale":1,"tint":[1,1,1]},
        {"barrels":1,"lengthScale":1,"tint":[1,1,1]},{"barrels":1,"lengthScale":1,"tint":[1,1,1]},
        {"barrels":1,"lengthScale":1,"tint":[1,1,1]}], "enemies": [)" +
           enemy + "]}";
}

// These eight fields are enough to load a record. The bad cases vary this shape, so a new required
// field has to be added to them too, or they would report that field instead of their own.
constexpr const char* kGood =
    R"({"name":"a","class":"Enemy1","enemyType":"E1Cannon","life":10,"score":5,"maxDistance":10,"attackDistance":5,"speed":3})";

// Fields left out of the record take defaults: two legs, two death animations and no right primary
// mount.
TEST(EnemyDataTest, AGoodRecordLoadsWithItsDefaults) {
    const EnemyContentData d = EnemyContentData::FromJsonText(FileWith(kGood), "enemies.json");
    ASSERT_EQ(d.enemies.size(), 1u);
    EXPECT_EQ(d.enemies[0].legs, 2);
    EXPECT_EQ(d.enemies[0].animationDeath.size(), 2u);
    EXPECT_FALSE(d.enemies[0].primaryWeapon.hasRight);
}

// Compares the whole message, not a part of it, so any change of wording, field path or list of
// allowed names has to be repeated in the cases below. An exception of another type is not caught
// here and fails the test as well.
TEST_P(BadEnemyDataTest, FailsNamingFileFieldAndExpectation) {
    try {
        EnemyContentData::FromJsonText(FileWith(GetParam().patch), "enemies.json");
        FAIL() << "loaded";
    } catch (const ConfigError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().message);
    }
}

// Adjacent literals join into one string, so the breaks inside the name lists don't matter, but
// the order of the names does. Adding an enemy kind, class or projectile changes the expected
// lists. In the distance case maxDistance 4 lies below attackDistance 5. In the last case the
// error points at the second record, enemies[1], and names the first as the owner of the kind.
INSTANTIATE_TEST_SUITE_P(
    Records, BadEnemyDataTest,
    ::testing::Values(
        BadData{
            R"({"name":"a","class":"Enemy1","enemyType":"E99","life":10,"score":5,"maxDistance":10,"attackDistance":5,"speed":3})",
            "enemies.json: enemies[0].enemyType: expected one of E1Cannon, E2ShotGun, E3Rocket, E4M1Boss, "
            "E5Grenade, "
            "E6M3BigSpider, E7M2Boss, H1TAmmo, H1TSpeed, H1TDmg, EnemyTutorial3Boss, H1THealth, BipedCannon, "
            "BipedCombiTunCannon, M9BigBoss, BipedBoss, Humanoid1, Humanoid2, Humanoid3, SpiderFlame, "
            "MH1RifleMan, "
            "MH2Grenadier, MH3Gunner, MH4LightArtilery, MH5HeavyGunner, MH6HeavyArtilery, MH7FireBat, "
            "M3BigBrother, M3LitleBrother, M4Boss1, M4Boss2, M5Boss, M6Boss, M7Boss, M8Boss1, M8Boss2, "
            "M8Boss3, got \"E99\""},
        BadData{
            R"({"name":"a","class":"Robot","enemyType":"E1Cannon","life":10,"score":5,"maxDistance":10,"attackDistance":5,"speed":3})",
            "enemies.json: enemies[0].class: expected one of Enemy1, Enemy2, Enemy3, Enemy4, Enemy5, Enemy6, "
            "Enemy7, Enemy8BossTutorial, SpiderShield, EnemyHumanoid, EnemyModularHumanoid, got \"Robot\""},
        BadData{
            R"({"name":"a","class":"Enemy1","enemyType":"E1Cannon","score":5,"maxDistance":10,"attackDistance":5,"speed":3})",
            "enemies.json: enemies[0].life: missing"},
        BadData{
            R"({"name":"a","class":"Enemy1","enemyType":"E1Cannon","life":10,"score":5,"maxDistance":10,"attackDistance":5,"speed":3,"lifes":2})",
            "enemies.json: enemies[0].lifes: unknown field"},
        BadData{
            R"({"name":"a","class":"Enemy1","enemyType":"E1Cannon","life":-1,"score":5,"maxDistance":10,"attackDistance":5,"speed":3})",
            "enemies.json: enemies[0].life: expected a life of 0 or more"},
        BadData{
            R"({"name":"a","class":"Enemy4","enemyType":"E4M1Boss","life":10,"score":5,"maxDistance":10,"attackDistance":5,"speed":3,
                    "primaryWeapon":{"right":{"projectile":"SmallBullet","damage":1,"moveSpeed":1,"ammo":1}}})",
            "enemies.json: enemies[0].primaryWeapon: expected both a left and a right mount (Enemy4 fires "
            "and "
            "wrecks both in its phases)"},
        BadData{
            R"({"name":"a","class":"Enemy1","enemyType":"E1Cannon","life":10,"score":5,"maxDistance":10,"attackDistance":5,"speed":3,
                    "primaryWeapon":{"right":{"projectile":"Pebble","damage":1,"moveSpeed":1,"ammo":1}}})",
            "enemies.json: enemies[0].primaryWeapon.right.projectile: expected one of SmallBullet, "
            "minigunBullet, "
            "BigBullet, SmallRocket, BigSmartRocket, PlayerBullet, SmallGrenade, NPCBullet, LaserBullet, "
            "ShortBullet, FriendlyRocket, Flame, got \"Pebble\""},
        BadData{
            R"({"name":"a","class":"EnemyHumanoid","enemyType":"Humanoid1","life":10,"score":5,"maxDistance":10,"attackDistance":5,"speed":3})",
            "enemies.json: enemies[0].rig: expected Humanoid (EnemyHumanoid holds its weapon in both hands)"},
        BadData{
            R"({"name":"a","class":"Enemy1","enemyType":"E1Cannon","life":10,"score":5,"maxDistance":4,"attackDistance":5,"speed":3})",
            "enemies.json: enemies[0].maxDistance: expected maxDistance >= attackDistance >= 0"},
        BadData{
            R"({"name":"a","class":"Enemy1","enemyType":"E1Cannon","life":10,"score":5,"maxDistance":10,"attackDistance":5,"speed":3},
                   {"name":"b","class":"Enemy2","enemyType":"E1Cannon","life":10,"score":5,"maxDistance":10,"attackDistance":5,"speed":3})",
            "enemies.json: enemies[1].enemyType: expected a kind no other enemy has, E1Cannon is "
            "enemies[0]'s"}));

// M8Boss3 is a name the parser accepts, as the list above shows, yet no template uses it. The
// failure therefore comes from the template lookup and not from reading the name.
TEST(EnemyDataTest, AnEnemyKindWithoutATemplateIsALoadError) {
    RegisterEnemyContent();
    EXPECT_NO_THROW(RequireEnemyTemplate(EnemyType::E1Cannon, "waves.json: waves[0].enemyType"));
    try {
        RequireEnemyTemplate(EnemyType::M8Boss3, "waves.json: waves[2].enemies[1].enemyType");
        FAIL() << "resolved";
    } catch (const ConfigError& e) {
        // The caller passes the place in its own file, and the error has to repeat it. Only parts
        // of the text are searched for here, so the rest may vary.
        EXPECT_NE(std::string(e.what()).find(
                      "waves.json: waves[2].enemies[1].enemyType: expected an enemy kind with a "
                      "template"),
                  std::string::npos)
            << e.what();
        EXPECT_NE(std::string(e.what()).find("M8Boss3 has none"), std::string::npos);
    }
}

// A spec is a comma separated list of name, then optionally a colon with the level, then
// optionally x with the count. The last three fields are compared only when ok is true.
struct SquadCase {
    const char* spec;
    bool ok;
    int entries;
    int level;  // of the first entry
    int count;
};

class SquadParseTest : public ::testing::TestWithParam<SquadCase> {};

TEST_P(SquadParseTest, ReadsNameLevelAndCount) {
    const SquadCase c = GetParam();
    std::vector<EnemySquad::Entry> out;
    std::string error;
    // Stands in for the enemy data with two known names, so the parser is tested without booting a
    // game. Any other name, such as "tank", gives nullopt and has to make the parse fail.
    const auto resolve = [](const std::string& n) -> std::optional<EnemyType> {
        if (n == "walker") return EnemyType::E1Cannon;
        if (n == "boss4") return EnemyType::E4M1Boss;
        return std::nullopt;
    };
    EXPECT_EQ(EnemySquad::Parse(c.spec, resolve, out, error), c.ok) << error;
    if (!c.ok) {
        // A refused spec has to explain itself. The entries are not looked at in that case.
        EXPECT_FALSE(error.empty());
        return;
    }
    // Stops the test on a wrong size, since out[0] is read next.
    ASSERT_EQ(static_cast<int>(out.size()), c.entries);
    EXPECT_EQ(out[0].level, c.level);
    EXPECT_EQ(out[0].count, c.count);
}

// "walker:3x2,boss4:1" gives two entries, the first at level 3 with count 2. A bare name means
// level 1 and count 1. Level 5 passes while 0 and 6 are refused instead of being clamped, and so
// are a missing or negative count and an empty spec.
INSTANTIATE_TEST_SUITE_P(
    Specs, SquadParseTest,
    ::testing::Values(SquadCase{"walker:3x2,boss4:1", true, 2, 3, 2}, SquadCase{"walker", true, 1, 1, 1},
                      SquadCase{"boss4:5", true, 1, 5, 1}, SquadCase{"walker:6", false, 0, 0, 0},
                      SquadCase{"walker:0", false, 0, 0, 0}, SquadCase{"walker:2x", false, 0, 0, 0},
                      SquadCase{"walker:2x-1", false, 0, 0, 0}, SquadCase{"tank:1", false, 0, 0, 0},
                      SquadCase{"", false, 0, 0, 0}));

// The spec asks for three walkers and one spider, hence the four spawned and four live enemies
// expected below.
TEST_F(EnemyContentTest, TheArenaSquadComesFromThePoolsAndFights) {
    AppOptions options;
    options.headless = true;
    options.dataDir = folder.string();
    options.scene = "arena";
    options.suit = 1;
    options.enemies = "walker:2x3,spider:1";
    BootGame(world, options);
    Seconds(8);
    EnemySquad* squad = world.Find("EnemySquad")->GetComponent<EnemySquad>();
    EXPECT_EQ(squad->spawned, 4);
    EXPECT_EQ(squad->missing, 0);
    // No practice dummies left; every enemy found is a pooled, levelled one.
    int live = 0;
    for (GameObject* o : world.FindObjectsWithTag("Enemy")) {
        EXPECT_NE(o->name(), "Dummy");
        if (auto* e = o->GetComponent<GenericEnemy>()) {
            ++live;
            EXPECT_TRUE(e->target);
        }
    }
    EXPECT_EQ(live, 4);
    // When pc is null the bound falls back to 1e9, so the suit's own life is the limit only when
    // pc is set.
    EXPECT_LE(squad->SuitLife(), pc ? pc->playerFightingProperties.life : 1e9f);
}

// The name has to be rejected while booting, as an exception out of BootGame, and not later as an
// enemy that fails to appear.
TEST_F(EnemyContentTest, AnUnknownSquadNameStopsTheBoot) {
    AppOptions options;
    options.headless = true;
    options.dataDir = folder.string();
    options.scene = "arena";
    options.enemies = "tank:2";
    EXPECT_THROW(BootGame(world, options), std::invalid_argument);
}

}  // namespace
}  // namespace bulwark::test
