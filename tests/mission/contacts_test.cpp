// What touches the suit in a mission, through the real physics: pickups by tag, the cover arrow that
// moves the fight to the next war zone, and the go-back volumes.

#include "MissionScene.h"
#include "mission/TriggerGetBackToFight.h"
#include "platform/physics/Collider.h"

namespace bulwark::test {
namespace {

// Every pickup is named after its tag, and the tests hand object names to WalkInto, so a test
// needs no pointer to what it touches.
class ContactsTest : public MissionScene {
protected:
    // A pickup of `tag` (a trigger box on the pickup layer) ten units beside the suit.
    GameObject& Pickup(const std::string& tag) {
        GameObject& o = world.CreateObject("Pickup " + tag);
        o.SetTag(tag);
        o.SetLayer(LayerMask::NameToLayer("PowerUp"));
        // Ten units aside keeps the 1.5-unit box clear of the suit until the test walks it in; the
        // offset counts from where the suit stands now.
        o.transform().SetPosition(Suit().transform().position() + Vec3{10, 1, 0});
        auto* box = o.AddComponent<BoxCollider>();
        box->SetSize({1.5f, 1.5f, 1.5f});
        // A trigger reports the overlap without blocking the suit's way.
        box->SetIsTrigger(true);
        return o;
    }
};

TEST_F(ContactsTest, HealthPickupsRestoreLifeUpToTheFullLifeAndEndTheSlowMotion) {
    Boot(1);
    Replay(0, {Make(ObjectiveType::Attack, 99, true)});
    PlayerControllerNew& suit = Suit();
    const float full = suit.initialLife;
    struct Case {
        const char* tag;
        float before, after;
    };
    for (const Case& c : {Case{"PowerUpHealth", 0.25f, 0.6f}, Case{"PowerUpHealth", 0.95f, 1.0f},
                          Case{"PowerUpSmallHealth", 0.25f, 0.45f}}) {
        SCOPED_TRACE(c.tag);
        suit.playerFightingProperties.life = full * c.before;
        // Starts from a scale other than 1, or the check for 1 after the pickup would prove
        // nothing.
        Time::SetTimeScale(0.9f);
        GameObject& p = Pickup(c.tag);
        WalkInto(p.name());
        EXPECT_NEAR(suit.playerFightingProperties.life, full * c.after, 0.01f);
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_TRUE(p.activeSelf()) << "it vanishes first";
        Seconds(1.1f);
        EXPECT_FALSE(p.activeSelf()) << "then goes back to its pool";
        // Steps back before the next case; the next pickup is placed relative to this new
        // position.
        suit.transform().SetPosition(suit.transform().position() + Vec3{0, 0, -3});
    }
    EXPECT_TRUE(Log::Contains("DEACTIVATE START"));
    EXPECT_TRUE(Log::Contains("DEACTIVATE Finish"));
}

TEST_F(ContactsTest, PartsPickupsAddToTheMissionsTally) {
    Boot(1);
    Replay(0, {Make(ObjectiveType::Attack, 99, true)});
    // A reference to the live tally, so the later checks read what the pickups changed.
    int& parts = GameController::current->currentParts;
    const int start = parts;
    WalkInto(Pickup("PowerUpSmallParts").name());
    EXPECT_EQ(parts, start + 1);
    Suit().transform().SetPosition(Suit().transform().position() + Vec3{0, 0, -3});
    WalkInto(Pickup("PowerUpParts").name());
    // The large pickup is worth one to three parts: with start at 10 the small one makes 11, and
    // the total then lies between 12 and 14.
    EXPECT_GE(parts, start + 2);
    EXPECT_LE(parts, start + 4);
}

TEST_F(ContactsTest, TheCoverArrowMovesTheFightToTheNextWarZoneWithoutPayingForTheOldOne) {
    Boot(1);
    Replay(0, {Make(ObjectiveType::Attack, 30, true)});
    Seconds(7);
    ASSERT_GE(LiveEnemies().size(), 1u);
    ASSERT_TRUE(KillOne());
    ASSERT_EQ(EnemyHud::enemyKills, 1);
    ASSERT_EQ(Level().DefendMaxEnemyKills(), 30);
    // Read after the player's own kill, so its pay is already in the sum and a difference can come
    // only from the zone change.
    const float money = Money();
    ASSERT_NE(world.Find("TriggerGetBackToFight"), nullptr);
    // Counted after that kill too. With 3 enemies left, the target becomes 30 - 1 - 3 = 26 on a
    // counter that starts again at 0.
    const size_t oldZone = LiveEnemies().size();

    WalkInto("CoverArrow 1");
    Seconds(0.4f);
    EXPECT_EQ(LevelController::currentWarZone, 1);
    // War zone indices count from 0 and object names from 1, so zone 1 is "WarZone 2"; its first
    // child marks the arrival point.
    const Vec3 arrival = world.Find("WarZone 2")->transform().GetChild(0)->position();
    EXPECT_LT(Vec3::Distance(Suit().transform().position(), arrival), 1.0f);
    EXPECT_EQ(Money(), money) << "the old zone's enemies die without paying";
    EXPECT_EQ(EnemyHud::enemyKills, 0);
    EXPECT_EQ(EnemyHud::enemiesOnCurrentWave, 50);
    // The objective still wants the kills it had left: 30 - 1 - the old zone's enemies.
    EXPECT_EQ(Level().DefendMaxEnemyKills(), 29 - static_cast<int>(oldZone));
    EXPECT_EQ(world.Find("TriggerGetBackToFight"), nullptr) << "the fight has moved on";
    EXPECT_EQ(Waves().numberOfWave, 1);
    // The waves go on at the new zone's spawn points.
    Seconds(5);
    ASSERT_GE(LiveEnemies().size(), 1u);
    for (GenericEnemy* e : LiveEnemies())
        EXPECT_GT(e->transform().position().z, 60.0f);
}

TEST_F(ContactsTest, TheGoBackVolumeShowsThePanelWhileTheSuitIsInside) {
    Boot(1);
    Replay(0, {Make(ObjectiveType::Attack, 99, true)});
    std::vector<bool> shown;
    // Records each raise in order, so a volume that repeated its event while the suit stood inside
    // would fail the comparison.
    ScopedListener<bool> listen(TriggerGetBackToFight::onShowPanelGetBackToFight,
                                [&](bool on) { shown.push_back(on); });
    const Vec3 back = Suit().transform().position();
    WalkInto("TriggerGetBackToFight");
    Suit().transform().SetPosition(back + Vec3{0, 0, 12});
    world.StepFrames(3);
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));
}

TEST_F(ContactsTest, ATutorialGoBackVolumeIsGoneOnceTheTutorialIsSeen) {
    Boot(1);
    Replay(0, {Make(ObjectiveType::Attack, 99, true)}, 0,
           [](GameSaves& s, GameConfigData&) { s.tutorialSeen = true; });
    GameObject& tutorial = world.CreateObject("TutorialVolume");
    tutorial.AddComponent<TriggerGetBackToFight>()->isTutorialTrigger = true;
    // The tutorial volume is created after the mission has started, so it needs frames of its own
    // before it can switch itself off.
    world.StepFrames(2);
    EXPECT_FALSE(tutorial.activeSelf());
    EXPECT_NE(world.Find("TriggerGetBackToFight"), nullptr) << "an ordinary volume stays";
}

}  // namespace
}  // namespace bulwark::test
