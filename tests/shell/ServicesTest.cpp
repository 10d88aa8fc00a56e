// The local platform services on their own: the remote-configuration "server" file and the game
// services' local profile.
#include <nlohmann/json.hpp>

#include "ShellTestSupport.h"
#include "platform/services/GameServices.h"
#include "shell/AchievementsManager.h"

namespace bulwark::test {
namespace {

// Drives the remote configuration, the game services and the achievements list in a bare world
// without booting the game, using small JSON files as their outside data. Requests are answered
// through callbacks at the next frame step, so a test makes the call, steps once and only then
// reads the result. Remote values are first fetched and then activated; until activation GetLong
// keeps giving the defaults.
class ServicesTest : public ShellTest {};

TEST_F(ServicesTest, RemoteValuesAreReadAsIntegersAfterActivation) {
    WriteFile("remote_config.json",
              R"({"values": {"a": 7, "b": 2.9, "c": true, "d": "-12", "e": "x", "f": [1]}})");
    World w;
    RemoteConfig& rc = RemoteConfig::Of(w);
    // The three defaults cover different cases: a is overridden by the server, e has a server
    // value that is no number, and g is not on the server at all.
    rc.SetDefaults({{"a", 1}, {"e", 5}, {"g", 9}});
    std::optional<FetchTask> result;
    rc.FetchAsync(0, [&](const FetchTask& t) { result = t; });
    EXPECT_FALSE(result);  // answered at the next frame tick, not inside the call
    w.Step(1.0f / 60);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->isCompleted);
    EXPECT_FALSE(result->isFaulted || result->isCanceled);
    EXPECT_EQ(rc.Info().lastFetchStatus, LastFetchStatus::Success);
    EXPECT_EQ(rc.Info().fetchTime, 1700000000);
    EXPECT_EQ(rc.GetLong("a"), 1);  // fetched, not active yet
    EXPECT_TRUE(rc.ActivateFetched());
    // Activation reports whether there was something new to apply, so a second call without
    // another fetch returns false.
    EXPECT_FALSE(rc.ActivateFetched());
    EXPECT_EQ(rc.GetLong("a"), 7);
    // Reading as an integer drops the fraction, so 2.9 gives 2 and not 3. In the same way true
    // gives 1 and the text -12 is parsed as a number.
    EXPECT_EQ(rc.GetLong("b"), 2);
    EXPECT_EQ(rc.GetLong("c"), 1);
    EXPECT_EQ(rc.GetLong("d"), -12);
    EXPECT_EQ(rc.GetLong("e"), 5);  // not a number on the server: the default
    EXPECT_EQ(rc.GetLong("g"), 9);
    // With neither a server value nor a default the answer is zero, so a caller cannot tell a
    // missing key from a stored 0.
    EXPECT_EQ(rc.GetLong("missing"), 0);
}

TEST_F(ServicesTest, FetchWithinTheCacheExpirationDoesNotReachTheServer) {
    WriteFile("remote_config.json", R"({"values": {"a": 1}})");
    World w;
    RemoteConfig& rc = RemoteConfig::Of(w);
    rc.FetchAsync(0, nullptr);
    w.Step(1.0f / 60);
    rc.ActivateFetched();
    WriteFile("remote_config.json", R"({"values": {"a": 2}})");
    // The last fetch is one frame old, far younger than the 3600 s allowed, so the changed file is
    // not read and there is nothing to activate. An expiration of 0, as used below, always goes to
    // the file.
    rc.FetchAsync(3600, nullptr);
    w.Step(1.0f / 60);
    EXPECT_FALSE(rc.ActivateFetched());
    EXPECT_EQ(rc.GetLong("a"), 1);
    rc.FetchAsync(0, nullptr);
    w.Step(1.0f / 60);
    EXPECT_TRUE(rc.ActivateFetched());
    EXPECT_EQ(rc.GetLong("a"), 2);
}

TEST_F(ServicesTest, DependencyCheckReportsAtTheNextFrame) {
    World w;
    RemoteConfig& rc = RemoteConfig::Of(w);
    std::optional<DependencyStatus> status;
    rc.CheckAndFixDependenciesAsync([&](DependencyStatus s) { status = s; });
    EXPECT_FALSE(status);
    w.Step(1.0f / 60);
    // Compares the optional itself, so a callback that never ran fails the check instead of
    // reading an empty value.
    EXPECT_EQ(status, DependencyStatus::Available);
    ASSERT_NE(rc.DefaultApp(), nullptr);
    EXPECT_EQ(rc.DefaultApp()->name, "[DEFAULT]");
}

TEST_F(ServicesTest, GameServicesKeepALocalProfile) {
    WriteFile(
        "game_services.json",
        R"({"userName": "Ace", "leaderboard": [{"userName": "B", "score": 5}, {"userName": "A", "score": 9}]})");
    World w;
    GameServices& gs = GameServices::Of(w);
    std::optional<bool> signedIn;
    gs.Authenticate([&](bool ok) { signedIn = ok; });
    // Authenticate only makes the request; the signed-in state changes together with the answer at
    // the next step.
    EXPECT_FALSE(gs.IsAuthenticated());
    w.Step(1.0f / 60);
    EXPECT_EQ(signedIn, true);
    EXPECT_TRUE(gs.IsAuthenticated());
    EXPECT_EQ(gs.UserName(), "Ace");
    ASSERT_EQ(gs.Leaderboard().size(), 2u);
    // The file lists the score of 5 first, so finding 9 here shows that the entries are sorted and
    // not kept in file order.
    EXPECT_EQ(gs.Leaderboard()[0].score, 9);  // best first
    std::shared_ptr<Texture> avatar;
    gs.LoadUserImage([&](std::shared_ptr<Texture> t) { avatar = std::move(t); });
    w.Step(1.0f / 60);
    ASSERT_TRUE(avatar);
    // A picture of 64 by 64 pixels with four bytes each makes 16384 bytes.
    EXPECT_EQ(avatar->rgba.size(), 64u * 64u * 4u);
    gs.ShowLeaderboardUI();
    EXPECT_EQ(gs.leaderboardShowings(), 1);
    gs.UnlockAchievement("achievement_upgrader");
    // Read back from disk with no frame stepped in between, so the unlock has to be saved inside
    // the call.
    auto saved = nlohmann::json::parse(std::ifstream(GameServices::ProfilePath()));
    EXPECT_EQ(saved["achievements"], nlohmann::json::array({"achievement_upgrader"}));
    gs.SignOut();
    EXPECT_FALSE(gs.IsAuthenticated());

    WriteFile("game_services.json", R"({"signInFails": true})");
    World w2;
    std::optional<bool> refused;
    // A refused sign-in still answers, with false, so a caller waiting for the callback is not
    // left hanging.
    GameServices::Of(w2).Authenticate([&](bool ok) { refused = ok; });
    w2.Step(1.0f / 60);
    EXPECT_EQ(refused, false);
}

TEST_F(ServicesTest, AchievementsManagerRejectsNamesOutsideTheEnumeration) {
    World w;
    auto* am = w.CreateObject("A").AddComponent<AchievementsManager>();
    ASSERT_EQ(am->achievementsList.size(), 5u);
    // Entries stand in enum order, so a name's numeric value is also its index in the list.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(am->achievementsList[static_cast<size_t>(i)].name, static_cast<AchievementName>(i));
        EXPECT_FALSE(am->achievementsList[static_cast<size_t>(i)].achivementComplete);
    }
    AchievementsManager::Achievement* upgrader = am->SumbitAchievement(AchievementName::achievement_upgrader);
    ASSERT_NE(upgrader, nullptr);
    EXPECT_EQ(upgrader->name, AchievementName::achievement_upgrader);
    EXPECT_FALSE(upgrader->achivementComplete);  // submitting reports nothing further
    // The list has indices 0 to 4, so 5 is the first value past the end and -1 the first below it.
    // Both must give null before the list is indexed, which takes a check on each side.
    EXPECT_EQ(am->SumbitAchievement(static_cast<AchievementName>(5)), nullptr);
    EXPECT_EQ(am->SumbitAchievement(static_cast<AchievementName>(-1)), nullptr);
}

}  // namespace
}  // namespace bulwark::test
