// The local game services: profile name, the avatar that arrives late, the leaderboard and the
// achievements views.
#include <nlohmann/json.hpp>

#include "ServicesSupport.h"
#include "platform/services/GameServices.h"
#include "platform/ui/Text.h"
#include "shell/AchievementsManager.h"

namespace bulwark::test {
namespace {

// Checks the local game services: the profile name, the generated avatar, the best scores and the
// achievements, with the cards that show them. The tests change the profile through gs() and read
// it back through a second World, from the profile file or from the text on a card. Card lines are
// objects named CardLine0, CardLine1 and so on, and LineText gives a marker for a line that does
// not exist. A frame runs between asking for a card and reading its lines.
class GameServicesTest : public ServicesWorld {
protected:
    GameServices& gs() { return GameServices::Of(*world); }
    std::string LineText(int i) {
        GameObject* g = world->Find("CardLine" + std::to_string(i));
        return g ? g->GetComponent<ui::Text>()->text() : std::string("<none>");
    }
};

TEST_F(GameServicesTest, TheProfileNameDefaultsToTheLoginNameAndIsKept) {
    EXPECT_EQ(gs().UserName(), GameServices::LoginName());
    EXPECT_FALSE(gs().LoginName().empty());
    // An empty name and one of 100 characters are both refused, and the return value is how the
    // caller learns of it.
    EXPECT_FALSE(gs().SetUserName(""));
    EXPECT_FALSE(gs().SetUserName(std::string(100, 'x')));
    EXPECT_TRUE(gs().SetUserName("Kestrel"));
    // A new world starts without the first one's services, so the name it reports has to come from
    // storage.
    World later;
    EXPECT_EQ(GameServices::Of(later).UserName(), "Kestrel");
}

TEST_F(GameServicesTest, TheAvatarArrivesFramesLaterOnlyForAScreenStillThere) {
    // With a delay of 3 the picture is still missing after two frames and present after the third.
    gs().settings.avatarDelayFrames = 3;
    ASSERT_TRUE(gs().SetUserName("Kestrel"));
    GameObject& panel = world->CreateObject("TopInfoPanel");
    std::shared_ptr<Texture> avatar;
    gs().LoadUserImage([&](std::shared_ptr<Texture> t) { avatar = std::move(t); }, &panel);
    Frame(2);
    EXPECT_FALSE(avatar) << "not yet";
    Frame();
    ASSERT_TRUE(avatar);
    EXPECT_EQ(avatar->width, 64);
    EXPECT_EQ(avatar->rgba, DrawIdenticon("Kestrel")->rgba) << "the same name draws the same picture";
    EXPECT_NE(avatar->rgba, DrawIdenticon("Osprey")->rgba);
    // Mirrored left to right.
    for (int y = 0; y < 64; y += 7)
        for (int x = 0; x < 64; x += 5)
            EXPECT_EQ(avatar->rgba[static_cast<size_t>((y * 64 + x) * 4)],
                      avatar->rgba[static_cast<size_t>((y * 64 + 63 - x) * 4)]);

    bool late = false;
    gs().LoadUserImage([&](std::shared_ptr<Texture>) { late = true; }, &panel);
    world->DestroyImmediate(&panel);
    // Four frames outlast the delay of 3, so the callback stays silent because its panel is gone
    // and not because the wait was too short.
    Frame(4);
    EXPECT_FALSE(late) << "the panel went before its picture came";
}

TEST_F(GameServicesTest, TheLeaderboardKeepsTheBestScoresAndShowsThemInACard) {
    ASSERT_TRUE(gs().SetUserName("Kestrel"));
    gs().settings.leaderboardSize = 3;
    gs().ShowLeaderboardUI();
    Frame();
    // An empty board shows this one message in place of ranked lines.
    EXPECT_EQ(LineText(0), "No scores yet");
    Click("LeaderboardCloseButton");
    EXPECT_FALSE(Shows("LeaderboardCard"));
    // Four scores go to a board of three: 300, 100, 500 and 200 end up as 500, 300 and 200, and
    // the 100 drops out.
    for (int64_t s : {300, 100, 500, 200})
        gs().ReportScore(s);
    World later;
    ASSERT_EQ(GameServices::Of(later).Leaderboard().size(), 3u);
    gs().ShowLeaderboardUI();
    Frame();
    EXPECT_EQ(LineText(0), "1.  Kestrel  500");
    EXPECT_EQ(LineText(2), "3.  Kestrel  200");
    EXPECT_EQ(LineText(3), "<none>");
}

TEST_F(GameServicesTest, SubmittedAchievementsAreStoredAndShownWithTheirState) {
    auto* am = world->CreateObject("GameController").AddComponent<AchievementsManager>();
    ASSERT_NE(am->SumbitAchievement(AchievementName::achievement_upgrader), nullptr);
    EXPECT_TRUE(am->IsUnlocked(AchievementName::achievement_upgrader));
    EXPECT_FALSE(am->IsUnlocked(AchievementName::achievement_beautifull));
    // The file is read straight after the submission with no frame in between, so submitting must
    // write it before returning.
    auto saved = nlohmann::json::parse(std::ifstream(GameServices::ProfilePath()));
    EXPECT_EQ(saved["achievements"], nlohmann::json::array({"achievement_upgrader"}));

    am->CheckAchievements();
    Frame();
    ASSERT_TRUE(Shows("AchievementsCard"));
    int unlocked = 0, locked = 0;
    // Lines are counted by their mark and not by position, so the order of the list does not
    // matter. One unlocked and four locked account for all five lines, since a missing line would
    // count as neither.
    for (int i = 0; i < 5; ++i) {
        const std::string line = LineText(i);
        if (line.rfind("[x]", 0) == 0) {
            ++unlocked;
            EXPECT_NE(line.find("achievement_upgrader"), std::string::npos);
        } else if (line.rfind("[ ]", 0) == 0) {
            ++locked;
        }
    }
    EXPECT_EQ(unlocked, 1);
    EXPECT_EQ(locked, 4);
}

}  // namespace
}  // namespace bulwark::test
