// The soak: the bot fights the arena again and again in one world, the scene reloaded between rounds,
// and every round must start as the one before it did: the same objects alive, the heap no larger,
// the pools as large as the scene filled them and none run dry. It prints the headless stepping rate.
//
// The short form runs in the suite; scripts/soak runs the long one (BULWARK_SOAK_ROUNDS rounds).
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/RunSupport.h"
#include "app/bot/AutoplayBot.h"
#include "enemies/EnemySquad.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Preferences.h"
#include "projectiles/EffectProperty.h"
#include "projectiles/PoolingController.h"
#include "shell/ContentFolder.h"
#include "shell/GameEnums.h"
#include "shell/SaveController.h"

#if defined(__SANITIZE_ADDRESS__)
#define BULWARK_SOAK_HEAP 0
#else
#define BULWARK_SOAK_HEAP 1
#endif

namespace {

using namespace bulwark;

constexpr float kFrame = 1.0f / 60.0f;
constexpr const char* kFight = "walker:1x3,heavy:1";

int Rounds() {
    const char* text = std::getenv("BULWARK_SOAK_ROUNDS");
    const int n = text ? std::atoi(text) : 0;
    return n >= 3 ? n : 3;
}

size_t HeapInUse() {
#if BULWARK_SOAK_HEAP
    // Trimmed first so memory the allocator merely keeps does not count.
    malloc_trim(0);
    return mallinfo2().uordblks;
#else
    return 0;
#endif
}

// CPU time of the whole process (every thread), which a loaded machine does not stretch.
double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct PoolSizes {
    size_t projectiles = 0, shells = 0, enemies = 0, effects = 0, powerUps = 0;
    bool operator==(const PoolSizes&) const = default;
};

std::ostream& operator<<(std::ostream& out, const PoolSizes& p) {
    return out << "projectiles " << p.projectiles << ", shells " << p.shells << ", enemies " << p.enemies
               << ", effects " << p.effects << ", power-ups " << p.powerUps;
}

PoolSizes Pools() {
    PoolSizes p;
    if (const PoolingController* pool = PoolingController::current.Get()) {
        p.projectiles = pool->projectileObjects.size();
        p.shells = pool->shellObjects.size();
        p.enemies = pool->enemyObjects.size();
        p.effects = pool->effectsObjects.size();
        p.powerUps = pool->powerUpObjects.size();
    }
    return p;
}

// How many copies of each hit effect the pool holds, for a report of which kind ran dry.
std::string EffectKinds() {
    std::map<std::string, int> counts;
    if (const PoolingController* pool = PoolingController::current.Get())
        for (const Ref<GameObject>& o : pool->effectsObjects)
            if (o)
                if (const EffectProperty* e = o->GetComponent<EffectProperty>())
                    ++counts[std::string(EnumName(e->projectileEffectsOnHit))];
    std::string out;
    for (const auto& [kind, n] : counts)
        out += (out.empty() ? "" : ", ") + kind + " " + std::to_string(n);
    return out;
}

// Only for sizes that did not shrink.
PoolSizes operator-(const PoolSizes& a, const PoolSizes& b) {
    return {a.projectiles - b.projectiles, a.shells - b.shells, a.enemies - b.enemies, a.effects - b.effects,
            a.powerUps - b.powerUps};
}

// Pooled objects out of their pools (active), power-ups left out: they lie where they dropped.
PoolSizes InUse() {
    PoolSizes p;
    auto count = [](const std::vector<Ref<GameObject>>& list) {
        return static_cast<size_t>(std::count_if(
            list.begin(), list.end(), [](const Ref<GameObject>& o) { return o && o->activeSelf(); }));
    };
    if (const PoolingController* pool = PoolingController::current.Get()) {
        p.projectiles = count(pool->projectileObjects);
        p.shells = count(pool->shellObjects);
        p.enemies = count(pool->enemyObjects);
        p.effects = count(pool->effectsObjects);
    }
    return p;
}

// A fight may grow a pool (a hit is not dropped for want of a copy: the heavy's bursts of big bullets
// sometimes need one hit effect more than the scene made), but only to what it had in use at once: no
// pool beyond twice its set-up size, and every copy back in its pool once the fight has settled. A
// copy kept out would grow the pool without end; every round's start is compared as well.
bool WithinGrowthCap(const PoolSizes& now, const PoolSizes& start) {
    constexpr size_t kCapFactor = 2;
    auto within = [](size_t n, size_t s) { return n >= s && n <= kCapFactor * s; };
    return within(now.projectiles, start.projectiles) && within(now.shells, start.shells) &&
           within(now.enemies, start.enemies) && within(now.effects, start.effects) &&
           now.powerUps == start.powerUps;
}

// Frames after a fight for the last shots, effects and dying enemies to go back to their pools.
constexpr int kSettleFrames = 60 * 5;

struct RoundStart {
    size_t objects = 0;
    size_t routines = 0;
    size_t heap = 0;
    PoolSizes pools;
};

class SoakTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = bulwark::test::FreshTempFolder("bulwark-soak-");
        Screen::Reset();
        Screen::ReportSize(1280, 720);
        Input::Reset();
    }
    void TearDown() override {
        SaveController::FinishWrites();
        Input::Reset();
        Log::SetEnabled(true);
        DataFolder::Reset();
        Preferences::Reload();
        ContentFolder::Reset();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
};

TEST_F(SoakTest, RepeatedBotFightsLeaveNoObjectsHeapOrPoolGrowthBehind) {
    const int rounds = Rounds();
    World world;
    AppOptions options;
    options.headless = true;
    options.dataDir = folder.string();
    options.scene = "arena";
    options.suit = 0;
    options.enemies = kFight;
    BootGame(world, options);

    std::vector<RoundStart> starts;
    int roundsGrown = 0;
    PoolSizes grownMost;
    uint64_t frames = 0;
    double stepping = 0;
    double steppingCpu = 0;
    for (int round = 0; round < rounds; ++round) {
        if (round > 0) {
            world.LoadSceneNow("arena");
            SpawnArenaEnemies(world, kFight);
        }
        RoundStart s;
        s.objects = world.ObjectCount();
        s.routines = world.RunningRoutineCount();
        s.heap = HeapInUse();
        s.pools = Pools();
        starts.push_back(s);
        if (std::getenv("BULWARK_SOAK_VERBOSE"))
            std::printf("round %d: %zu objects, heap %zu\n", round, s.objects, s.heap);

        // Each round with its own seed for the bot.
        auto bot = AutoplayBot::ForArena(1000 + static_cast<uint64_t>(round));
        const double cpuBegan = ProcessCpuSeconds();
        const auto began = std::chrono::steady_clock::now();
        int frame = 0;
        for (; frame < 60 * 240 && !bot->finished(); ++frame) {
            bot->Tick(world, kFrame);
            world.Step(kFrame);
            SaveController::PollWrites();
        }
        stepping += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        steppingCpu += ProcessCpuSeconds() - cpuBegan;
        frames += static_cast<uint64_t>(frame);
        bot->Release();
        world.Step(kFrame);

        const EnemySquad* squad = world.Find("EnemySquad")->GetComponent<EnemySquad>();
        EXPECT_EQ(squad->missing, 0) << "round " << round << ": the pools ran dry";
        EXPECT_EQ(squad->kills, squad->spawned) << "round " << round;
        EXPECT_EQ(squad->suitDeaths, 0) << "round " << round;
        for (int i = 0; i < kSettleFrames; ++i)
            world.Step(kFrame);
        const PoolSizes end = Pools();
        EXPECT_TRUE(WithinGrowthCap(end, s.pools)) << "round " << round << ": the pools grew from " << s.pools
                                                   << " to " << end << " (" << EffectKinds() << ")";
        EXPECT_EQ(InUse(), PoolSizes{}) << "round " << round << ": copies still out of their pools";
        if (!(end == s.pools)) {
            ++roundsGrown;
            const PoolSizes grown = end - s.pools;
            grownMost.projectiles = std::max(grownMost.projectiles, grown.projectiles);
            grownMost.shells = std::max(grownMost.shells, grown.shells);
            grownMost.enemies = std::max(grownMost.enemies, grown.enemies);
            grownMost.effects = std::max(grownMost.effects, grown.effects);
        }
    }

    // Round 0 starts from boot; every later round from a reload, so they must all start alike.
    for (int round = 2; round < rounds; ++round) {
        EXPECT_EQ(starts[round].objects, starts[1].objects) << "round " << round;
        EXPECT_EQ(starts[round].routines, starts[1].routines) << "round " << round;
        EXPECT_EQ(starts[round].pools, starts[1].pools) << "round " << round;
    }
#if BULWARK_SOAK_HEAP
    // Containers settle at their high-water marks over the first rounds (a few tens of kilobytes); one
    // round's objects left behind would be megabytes.
    constexpr size_t kSettling = 256 * 1024;
    EXPECT_LE(starts.back().heap, starts[1].heap + kSettling)
        << "the heap grew by " << (starts.back().heap - starts[1].heap) << " bytes over " << rounds - 2
        << " rounds";
#endif
    const double perRound =
        rounds > 2
            ? (static_cast<double>(starts.back().heap) - static_cast<double>(starts[1].heap)) / (rounds - 2)
            : 0.0;
    std::printf(
        "Soak: %d rounds, %llu frames stepped at %.0f frames per second (%.1f x real time; %.1f x on the "
        "CPU time the process had); %zu objects and %zu routines at each round's start; heap at the "
        "second round's start %zu bytes, at the last %zu (%.0f bytes a round)\n",
        rounds, static_cast<unsigned long long>(frames), static_cast<double>(frames) / stepping,
        static_cast<double>(frames) / stepping / 60.0, static_cast<double>(frames) / steppingCpu / 60.0,
        starts.back().objects, starts.back().routines, starts[1].heap, starts.back().heap, perRound);
    std::printf(
        "Soak: the pools grew in %d of %d rounds, by at most %s (a round may grow each to twice its "
        "set-up size; all copies were back at each round's end)\n",
        roundsGrown, rounds, (std::ostringstream() << grownMost).str().c_str());
}

// The arena's scene file as a copy whose missionPools entry says `effects` (absent when empty).
std::filesystem::path ArenaWithEffectPools(const std::filesystem::path& folder, const std::string& effects) {
    const std::filesystem::path content = folder / "content";
    std::filesystem::copy(BULWARK_SOURCE_DIR "/content", content, std::filesystem::copy_options::recursive);
    std::ifstream in(content / "scenes" / "arena.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::string entry = "\"kind\": \"missionPools\"";
    text.replace(text.find(entry), entry.size(), entry + ", \"effectsOfEachKind\": " + effects);
    std::ofstream(content / "scenes" / "arena.json") << text;
    return content;
}

TEST_F(SoakTest, TheMissionPoolsMakeAsManyHitEffectsAsTheSceneFileSays) {
    // Ten copies of each hit effect ran dry in long soaks (the heavy's bursts of big bullets), growing
    // the pool mid-fight: a scene can ask for more.
    World world;
    AppOptions options;
    options.headless = true;
    options.dataDir = (folder / "data").string();
    options.contentDir = ArenaWithEffectPools(folder, "16").string();
    options.scene = "arena";
    options.suit = 0;
    BootGame(world, options);
    std::map<ProjectileEffectsOnHit, int> copies;
    for (const Ref<GameObject>& o : PoolingController::current->effectsObjects)
        if (o) ++copies[o->GetComponent<EffectProperty>()->projectileEffectsOnHit];
    ASSERT_FALSE(copies.empty());
    for (const auto& [kind, n] : copies)
        EXPECT_EQ(n, 16) << EnumName(kind);
}

TEST_F(SoakTest, AnEffectPoolSizeOutOfRangeStopsTheSceneNamingTheField) {
    World world;
    AppOptions options;
    options.headless = true;
    options.dataDir = (folder / "data").string();
    options.contentDir = ArenaWithEffectPools(folder, "0").string();
    options.scene = "arena";
    try {
        BootGame(world, options);
        ADD_FAILURE() << "the scene loaded";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("effectsOfEachKind: expected a value from 1 to 1000"),
                  std::string::npos)
            << e.what();
    }
}

}  // namespace
