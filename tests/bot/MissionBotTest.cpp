// The autoplay bot in the real mission scene: what it takes for the way on to the next war zone, and
// where it goes when it is hurt.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/bot/AutoplayBot.h"
#include "app/bot/BotSenses.h"
#include "app/bot/MissionObjectives.h"
#include "app/bot/SenseCache.h"
#include "content/BotDef.h"
#include "mission/MissionScene.h"
#include "projectiles/PoolingController.h"
#include "shell/GameEnums.h"

namespace bulwark::test {
namespace {

class MissionBotTest : public MissionScene {
protected:
    std::unique_ptr<AutoplayBot> MakeBot(const BotTuning& tuning) {
        return std::make_unique<AutoplayBot>(
            tuning, std::make_unique<MissionObjectives>(tuning.leadOnSeconds, tuning.engageRange), 7,
            KeyCode::R);
    }
};

TEST_F(MissionBotTest, AFlightVolumeLeadsOnOnlyWhileItsObjectivesRun) {
    // THE SPIRE's two flights are open for the walk to the summit (its third objective) only.
    Boot(9);
    std::vector<CoverBox> open;
    Replay(8, {}, 2);
    FindLeadOnTriggers(world, open);
    EXPECT_EQ(open.size(), 2u);
    // On the deck beside the second volume, the walk to the summit goes through it.
    Suit().transform().SetPosition({-16, 3.1f, 88});
    world.StepFrames(2);
    MissionObjectives objectives;
    const BotObjective walk = objectives.Current(world);
    ASSERT_EQ(walk.kind, BotObjective::Kind::GoTo);
    EXPECT_TRUE(walk.pressOn);
    const bool toVolume = Vec3::Distance(walk.goal, open[0].center) < 0.01f ||
                          Vec3::Distance(walk.goal, open[1].center) < 0.01f;
    EXPECT_TRUE(toVolume) << "the volume, not the summit's checkpoint";
    // In the last fight the volumes let the suit pass and lead nowhere.
    Replay(8, {}, 3);
    FindLeadOnTriggers(world, open);
    EXPECT_TRUE(open.empty());
}

TEST_F(MissionBotTest, HurtItBacksOffToAHealthPickupBeyondWhereItWouldWalkForOne) {
    Boot(3);
    const BotTuning tuning = LoadBotTuning();
    std::unique_ptr<AutoplayBot> bot = MakeBot(tuning);
    // The first objective's checkpoint lies ahead; the pickup lies to the side, beyond the reach the
    // bot walks over for a pickup when it is well.
    PlayerControllerNew& suit = Suit();
    const Vec3 start = suit.transform().position();
    const Vec3 pickupAt = start + Vec3{-(tuning.powerUpRange + 4), 0.5f, 0};
    ASSERT_LT(tuning.powerUpRange + 4, tuning.healSearchRadius);
    GameObject* pickup = PoolingController::current->GetPowerUpObject(PowerUps::Health);
    ASSERT_NE(pickup, nullptr);
    pickup->transform().SetPosition(pickupAt);
    pickup->SetActive(true);
    suit.playerFightingProperties.life = suit.initialLife * tuning.healBelowLife * 0.5f;
    const float hurt = suit.playerFightingProperties.life;
    float closest = 1e9f;
    for (int frame = 0; frame < 60 * 15 && pickup->activeSelf(); ++frame) {
        bot->Tick(world, 1.0f / 60);
        world.Step(1.0f / 60);
        const Vec3 at = Suit().transform().position();
        closest = std::min(closest, Vec3{at.x - pickupAt.x, 0, at.z - pickupAt.z}.Length());
    }
    EXPECT_LT(closest, 1.5f) << "it went to the pickup";
    EXPECT_FALSE(pickup->activeSelf()) << "and took it";
    EXPECT_GT(Suit().playerFightingProperties.life, hurt);
}

// The senses the bot keeps between looks (the suit, the robots, where to aim at one, the flights)
// answer what a fresh search of the world answers, through a fight, the enemy pool growing, kills and
// the next scene.
TEST_F(MissionBotTest, ItsKeptSensesSeeWhatAFreshSearchOfTheWorldSees) {
    Boot(9);
    Replay(8, {}, 2);
    const BotTuning tuning = LoadBotTuning();
    std::unique_ptr<AutoplayBot> bot = MakeBot(tuning);
    SenseCache senses;
    int checks = 0;
    auto agree = [&](const char* when) {
        ++checks;
        EXPECT_EQ(senses.Suit(world), FindSuit(world)) << when;
        std::vector<GenericEnemy*> kept, fresh;
        senses.LiveEnemies(world, kept);
        FindLiveEnemies(world, fresh);
        EXPECT_EQ(kept, fresh) << when;
        // The first robot stays the first for many frames: its aim point comes from the kept parts.
        if (!fresh.empty()) {
            const Vec3 aim = senses.AimPoint(*fresh.front(), tuning.aimHeight, tuning.aimUpShare);
            EXPECT_EQ(Vec3::Distance(aim, AimPoint(*fresh.front(), tuning.aimHeight, tuning.aimUpShare)),
                      0.0f)
                << when;
        }
        std::vector<CoverBox> keptBoxes, freshBoxes;
        senses.LeadOnTriggers(world, keptBoxes);
        FindLeadOnTriggers(world, freshBoxes);
        ASSERT_EQ(keptBoxes.size(), freshBoxes.size()) << when;
        for (size_t i = 0; i < keptBoxes.size(); ++i)
            EXPECT_EQ(Vec3::Distance(keptBoxes[i].center, freshBoxes[i].center), 0.0f) << when;
    };
    auto play = [&](int frames, const char* when) {
        for (int f = 0; f < frames; ++f) {
            bot->Tick(world, 1.0f / 60);
            world.Step(1.0f / 60);
            agree(when);
        }
    };
    agree("at the drop");
    std::vector<CoverBox> open;
    FindLeadOnTriggers(world, open);
    EXPECT_FALSE(open.empty()) << "the walk to the summit has its flights open";
    play(60 * 5, "in the fight");

    // More robots than the pool holds: it grows, and the new copies are seen at once.
    PoolingController& pool = *PoolingController::current;
    const size_t before = pool.enemyObjects.size();
    const Vec3 at = Suit().transform().position();
    GameObject* grown = nullptr;
    for (int i = 0; i < 60 && pool.enemyObjects.size() == before; ++i)
        if (GameObject* o = pool.GetEnemy(EnemyType::E1Cannon)) {
            o->transform().SetPosition(at + Vec3{static_cast<float>(i % 8) * 2 - 8, 0, 12});
            o->SetActive(true);
            if (auto* enemy = o->GetComponent<GenericEnemy>()) enemy->SetTheEnemy(1);
            grown = o;
        }
    ASSERT_GT(pool.enemyObjects.size(), before) << "the pool grew";
    ASSERT_NE(grown, nullptr);
    std::vector<GenericEnemy*> kept;
    senses.LiveEnemies(world, kept);
    EXPECT_NE(std::find(kept.begin(), kept.end(), grown->GetComponent<GenericEnemy>()), kept.end());
    agree("after the pool grew");
    play(60 * 3, "beside the grown copies");

    for (int k = 0; k < 3; ++k) {
        std::vector<GenericEnemy*> live;
        FindLiveEnemies(world, live);
        if (live.empty()) break;
        live.front()->KillEnemy(true);
        play(60 * 3, "after a kill");
    }

    // The next scene: another suit, other enemies, the flights shut for the last fight.
    Replay(8, {}, 3);
    agree("in the next scene");
    play(60 * 2, "in the next scene's fight");
    EXPECT_GT(checks, 60 * 15);
}

}  // namespace
}  // namespace bulwark::test
