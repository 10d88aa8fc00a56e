// The navigation mesh baked where it is needed and kept on disk: a second bake of the same level loads
// the stored layers, a changed level or a damaged file bakes again, and a level without agents bakes
// nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshCache.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/nav/NavigationSystem.h"

using namespace bulwark;

namespace {

namespace fs = std::filesystem;

void AddBox(World& w, Vec3 center, Vec3 size) {
    GameObject& o = w.CreateObject("Block");
    o.transform().SetPosition(center);
    o.transform().SetLocalScale(size);
    o.AddComponent<NavMeshSource>();
}

// A floor with a wall across it, so paths go round an end; `wallX` moves the wall.
void BuildLevel(World& w, float wallX = 0) {
    AddBox(w, {0, -0.5f, 0}, {40, 1, 40});
    AddBox(w, {wallX, 1.5f, 0}, {24, 3, 1});
}

const Vec3 kFrom{0, 0, -8};
const Vec3 kTo{0, 0, 8};

std::vector<Vec3> PathOf(const NavigationSystem& nav) {
    std::vector<Vec3> corners;
    EXPECT_EQ(nav.CalculatePath(kFrom, kTo, corners), NavMeshPathStatus::PathComplete);
    return corners;
}

class NavCache : public ::testing::Test {
protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        folder = fs::temp_directory_path() /
                 ("bulwark-navcache-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::remove_all(folder);
        NavMeshCache::SetFolder(folder.string());
    }
    void TearDown() override {
        NavMeshCache::SetFolder({});
        fs::remove_all(folder);
    }

    std::vector<fs::path> Files() const {
        std::vector<fs::path> files;
        if (fs::exists(folder))
            for (const auto& e : fs::directory_iterator(folder))
                files.push_back(e.path());
        return files;
    }

    // Bakes the level in a fresh world; returns where the mesh came from and its path round the wall.
    NavMeshOrigin BakeLevel(float wallX, std::vector<Vec3>* path = nullptr) {
        World w;
        BuildLevel(w, wallX);
        NavigationSystem& nav = NavigationSystem::Of(w);
        EXPECT_TRUE(nav.Bake());
        if (path) *path = PathOf(nav);
        return nav.origin();
    }

    fs::path folder;
};

}  // namespace

TEST_F(NavCache, ASecondBakeOfTheSameLevelLoadsTheCacheAndAgentsPathTheSame) {
    std::vector<Vec3> baked, loaded;
    EXPECT_EQ(BakeLevel(0, &baked), NavMeshOrigin::Baked);
    ASSERT_EQ(Files().size(), 1u);
    EXPECT_EQ(Files()[0].extension(), ".bin");
    EXPECT_EQ(BakeLevel(0, &loaded), NavMeshOrigin::Cache);
    ASSERT_EQ(loaded.size(), baked.size());
    for (size_t i = 0; i < baked.size(); ++i)
        EXPECT_LT(Vec3::Distance(loaded[i], baked[i]), 1e-4f) << i;

    // An agent on the loaded mesh walks round the wall to the goal.
    World w;
    BuildLevel(w);
    NavigationSystem& nav = NavigationSystem::Of(w);
    ASSERT_TRUE(nav.Bake());
    ASSERT_EQ(nav.origin(), NavMeshOrigin::Cache);
    GameObject& o = w.CreateObject("Agent");
    o.transform().SetPosition(kFrom);
    NavMeshAgent* agent = o.AddComponent<NavMeshAgent>();
    ASSERT_TRUE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination(kTo));
    for (int i = 0; i < 60 * 20 && Vec3::Distance(o.transform().position(), kTo) > 0.5f; ++i)
        w.Step(1.0f / 60);
    EXPECT_LT(Vec3::Distance(o.transform().position(), kTo), 0.5f);
}

// The mesh tiles in the file were built with the level's jumps: other jumps build the tiles again from
// the stored layers (and store them), and the jump is taken on either mesh.
TEST_F(NavCache, StoredMeshTilesServeOnlyTheLinksTheyWereBuiltWith) {
    const NavOffMeshLink across{{-2, 0, -1.5f}, {-2, 0, 1.5f}, 0.6f, true};
    const NavOffMeshLink elsewhere{{10, 0, -1.5f}, {10, 0, 1.5f}, 0.6f, true};
    // Bakes the level with `link`; returns where the mesh came from and the length of its path.
    auto bake = [](const NavOffMeshLink& link, float& length) {
        World w;
        BuildLevel(w);
        NavigationSystem& nav = NavigationSystem::Of(w);
        nav.AddOffMeshLink(link);
        Log::ClearHistory();
        EXPECT_TRUE(nav.Bake());
        length = 0;
        const std::vector<Vec3> path = PathOf(nav);
        for (size_t i = 1; i < path.size(); ++i)
            length += Vec3::Distance(path[i - 1], path[i]);
        return nav.origin();
    };
    float baked = 0, loaded = 0, relinked = 0, reloaded = 0;
    EXPECT_EQ(bake(across, baked), NavMeshOrigin::Baked);
    EXPECT_EQ(bake(across, loaded), NavMeshOrigin::Cache);
    EXPECT_TRUE(Log::ContainsFragment("loaded from the cache"));
    // Through the wall by the jump rather than round an end.
    EXPECT_LT(baked, 20.0f);
    EXPECT_NEAR(loaded, baked, 1e-3f);

    EXPECT_EQ(bake(elsewhere, relinked), NavMeshOrigin::Cache);
    EXPECT_TRUE(Log::ContainsFragment("built from the cached layers"));
    EXPECT_GT(relinked, 20.0f);
    EXPECT_EQ(bake(elsewhere, reloaded), NavMeshOrigin::Cache);
    EXPECT_TRUE(Log::ContainsFragment("loaded from the cache"));
    EXPECT_NEAR(reloaded, relinked, 1e-3f);
    EXPECT_EQ(Files().size(), 1u);
}

TEST_F(NavCache, ChangedGeometryOrSettingsMissTheCache) {
    EXPECT_EQ(BakeLevel(0), NavMeshOrigin::Baked);
    EXPECT_EQ(BakeLevel(3), NavMeshOrigin::Baked);
    EXPECT_EQ(Files().size(), 2u);

    World w;
    BuildLevel(w);
    NavMeshBuildSettings wider;
    wider.agentRadius = 0.8f;
    ASSERT_TRUE(NavigationSystem::Of(w).Bake(wider));
    EXPECT_EQ(NavigationSystem::Of(w).origin(), NavMeshOrigin::Baked);
    EXPECT_EQ(Files().size(), 3u);
}

// Each damage is ignored: the level bakes again, paths as before, and the rewritten file loads next time.
TEST_F(NavCache, ADamagedOrForeignCacheFileIsBakedAgain) {
    std::vector<Vec3> reference;
    ASSERT_EQ(BakeLevel(0, &reference), NavMeshOrigin::Baked);
    const fs::path file = Files().at(0);
    std::string good;
    {
        std::ifstream in(file, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    // A file baked for other geometry, renamed to this level's name.
    ASSERT_EQ(BakeLevel(5), NavMeshOrigin::Baked);
    std::string foreign;
    for (const fs::path& f : Files())
        if (f != file) {
            std::ifstream in(f, std::ios::binary);
            foreign.assign(std::istreambuf_iterator<char>(in), {});
        }
    ASSERT_FALSE(foreign.empty());

    const struct {
        const char* name;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"a flipped byte in a layer", [](std::string& b) { b[b.size() / 2] ^= 0x5a; }},
        {"cut short", [](std::string& b) { b.resize(b.size() - 100); }},
        {"only half a header", [](std::string& b) { b.resize(16); }},
        {"empty", [](std::string& b) { b.clear(); }},
        {"another version", [](std::string& b) { b[4] = 99; }},
        {"another magic", [](std::string& b) { b[0] = 'X'; }},
        {"bytes appended", [](std::string& b) { b += "tail"; }},
        {"made for other geometry", [&](std::string& b) { b = foreign; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = good;
        c.damage(bytes);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        std::vector<Vec3> path;
        EXPECT_EQ(BakeLevel(0, &path), NavMeshOrigin::Baked);
        EXPECT_EQ(path.size(), reference.size());
        EXPECT_EQ(BakeLevel(0), NavMeshOrigin::Cache);
    }

    // Far too big to be ours: not read at all.
    fs::resize_file(file, (64ull << 20) + 1);
    EXPECT_EQ(BakeLevel(0), NavMeshOrigin::Baked);
    EXPECT_LT(fs::file_size(file), 1ull << 20);
}

TEST_F(NavCache, WithoutAFolderNothingIsWritten) {
    NavMeshCache::SetFolder({});
    EXPECT_EQ(BakeLevel(0), NavMeshOrigin::Baked);
    EXPECT_EQ(BakeLevel(0), NavMeshOrigin::Baked);
    EXPECT_TRUE(Files().empty());
}

TEST(NavBakeWhenNeeded, ALevelWithoutAgentsBakesNothing) {
    World w;
    BuildLevel(w);
    NavigationSystem& nav = NavigationSystem::Of(w);
    nav.BakeWhenNeeded();
    for (int i = 0; i < 30; ++i)
        w.Step(1.0f / 60);
    EXPECT_TRUE(nav.bakePending());
    EXPECT_EQ(nav.origin(), NavMeshOrigin::None);
    EXPECT_EQ(nav.tileCache(), nullptr);
}

// Whatever first needs the mesh makes it, from the geometry as it stood when the level asked.
TEST(NavBakeWhenNeeded, TheFirstUserBakesTheLevelAsItWasRequested) {
    const struct {
        const char* name;
        std::function<void(World&, NavigationSystem&)> use;
    } users[] = {
        {"an agent enabled",
         [](World& w, NavigationSystem&) {
             GameObject& o = w.CreateObject("Agent");
             o.transform().SetPosition(kFrom);
             EXPECT_TRUE(o.AddComponent<NavMeshAgent>()->isOnNavMesh());
         }},
        {"an agent waiting in a pool, at the next frame",
         [](World& w, NavigationSystem& nav) {
             GameObject& o = w.CreateObject("Pooled");
             o.SetActive(false);
             o.AddComponent<NavMeshAgent>();
             EXPECT_TRUE(nav.bakePending());
             w.Step(1.0f / 60);
         }},
        {"a path query", [](World&, NavigationSystem& nav) { PathOf(nav); }},
        {"a point query", [](World&, NavigationSystem& nav) { EXPECT_TRUE(nav.SamplePosition(kTo, 1).hit); }},
    };
    for (const auto& u : users) {
        SCOPED_TRACE(u.name);
        World w;
        BuildLevel(w);
        NavigationSystem& nav = NavigationSystem::Of(w);
        nav.BakeWhenNeeded();
        // Geometry added after the request stays out of the mesh.
        AddBox(w, {0, 1.5f, 8}, {4, 3, 4});
        u.use(w, nav);
        EXPECT_FALSE(nav.bakePending());
        EXPECT_EQ(nav.origin(), NavMeshOrigin::Baked);
        EXPECT_TRUE(nav.SamplePosition(kTo, 0.3f).hit);
    }
}

TEST(NavBakeWhenNeeded, ASceneChangeDropsTheRequest) {
    World w;
    BuildLevel(w);
    NavigationSystem& nav = NavigationSystem::Of(w);
    nav.BakeWhenNeeded();
    nav.SceneUnloading();
    EXPECT_FALSE(nav.bakePending());
    EXPECT_FALSE(nav.HasNavMesh());
}
