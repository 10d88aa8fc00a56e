// Enemies take the jumps a layout allows: an off-mesh link read from a scene entry, baked into the
// arena's mesh, crossed by a walker with its animator's "jump" and root motion on while it lasts.

#include "EnemyScene.h"
#include "content/SceneDef.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/nav/NavigationSystem.h"
#include "platform/physics/Collider.h"

namespace bulwark::test {
namespace {

using EnemyJumpTest = EnemyScene;

SceneStep ReadEntry(const char* kind, const DataReader::Json& j) {
    for (const auto& [name, reader] : SceneEntryKinds())
        if (std::string(name) == kind) return reader(DataReader("arena.json"), j, "entries[0]", {});
    return {};
}

TEST_F(EnemyJumpTest, AWalkerJumpsDownFromALedgeTheLayoutLinks) {
    Boot(0);
    // A ledge too high to step down from, with a jump from its front edge to the floor.
    GameObject& ledge = world.CreateObject("Ledge");
    ledge.transform().SetPosition({15, 1.25f, 18});
    ledge.transform().SetLocalScale({6, 2.5f, 6});
    ledge.AddComponent<BoxCollider>();
    ledge.AddComponent<NavMeshSource>();
    const auto entry = DataReader::Json::parse(
        R"({"kind": "offMeshLink", "start": [15, 2.5, 15.6], "end": [15, 0, 13.8], "radius": 0.8})");
    SceneStep step = ReadEntry("offMeshLink", entry);
    ASSERT_TRUE(step);
    SceneContext context{world};
    step(context);
    NavigationSystem& nav = NavigationSystem::Of(world);
    ASSERT_EQ(nav.offMeshLinks().size(), 1u);
    ASSERT_TRUE(nav.Bake());

    GenericEnemy& walker = Spawn("walker", {15, 2.6f, 19});
    bool jumped = false, rootMotion = false;
    for (int i = 0; i < 60 * 12 && !jumped; ++i) {
        Frame();
        jumped = walker.enemyAnimator->GetBool("jump");
        rootMotion = rootMotion || walker.enemyAnimator->applyRootMotion;
    }
    EXPECT_TRUE(jumped);
    EXPECT_TRUE(rootMotion);
    Seconds(2);
    // Down on the floor and on its way.
    EXPECT_LT(walker.transform().position().y, 0.5f);
    EXPECT_FALSE(walker.enemyAnimator->GetBool("jump"));
    EXPECT_FALSE(walker.enemyAnimator->applyRootMotion);
}

TEST_F(EnemyJumpTest, ALinkEntryNamesItsFieldWhenItIsWrong) {
    const auto entry = DataReader::Json::parse(R"({"kind": "offMeshLink", "start": [0, 0, 0], "radius": 1})");
    try {
        ReadEntry("offMeshLink", entry);
        FAIL() << "read";
    } catch (const ConfigError& e) {
        EXPECT_EQ(std::string(e.what()), "arena.json: entries[0].end: missing");
    }
}

}  // namespace
}  // namespace bulwark::test
