// The services' cards as the window draws them: a dimmed screen, a panel with its texts, a picture
// and buttons. Writes the frames to $BULWARK_SHOT_DIR when it is set, to look at.
#include <cstdlib>

#include "ServicesSupport.h"
#include "platform/render/GlBackend.h"
#include "platform/render/Image.h"
#include "platform/render/Renderer.h"
#include "platform/services/GameServices.h"
#include "platform/ui/UiDrawList.h"
#include "render/GlTestSupport.h"

// SDL's video start-up keeps a D-Bus message buffer it never frees; everything else must be clean.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace bulwark::test {
namespace {

class CardDrawingTest : public ServicesWorld {
protected:
    void SetUp() override {
        ServicesWorld::SetUp();
        std::string why;
        window = SharedWindow(why);
        if (!window) GTEST_SKIP() << "no GL display: " << why;
        // The shared window is small; the frame is drawn off screen at the game's usual resolution.
        Screen::Reset();
        Screen::ReportSize(1280, 720);
        Renderer& r = Renderer::Of(*world);
        r.SetBackend(window->backend());
        r.SetUiSource({[this] {
                           ui::BuildUiDrawList(*world, uiList);
                           return &uiList;
                       },
                       [](const ui::UiDrawCommand& c, std::vector<ui::UiVertex>& out) {
                           ui::BuildQuadTriangles(c, out);
                       }});
        AddCamera(*world, Color{0.3f, 0.5f, 0.8f});
    }
    Image Draw(const std::string& name) {
        const DrawList& list = Renderer::Of(*world).BuildDrawList(Screen::width(), Screen::height());
        Image image;
        EXPECT_TRUE(window->backend()->DrawToImageScaled(list, Screen::width(), Screen::height(), image));
        if (const char* dir = std::getenv("BULWARK_SHOT_DIR"))
            WritePng(std::string(dir) + "/" + name + ".png", image.ToRgb());
        return image;
    }
    GlWindow* window = nullptr;
    ui::UiDrawList uiList;
};

TEST_F(CardDrawingTest, ARewardedCardDimsTheGameAndShowsItsPanel) {
    Image before = Draw("no-card");
    HouseAds& ads = *services().houseAds();
    ads.SetConsent(true);
    ads.Initialize();
    ads.settings().ads = {{"Bulwark Armoury", {"New suits every week", "Visit the upgrade screen"}, false}};
    ASSERT_TRUE(ads.ShowRewardedVideo(nullptr));
    Frame();
    Image shot = Draw("rewarded-card");
    // The corner shows the game through the backdrop, darker; the centre is the panel.
    const Color sky = before.GetPixel(20, 20), dimmed = shot.GetPixel(20, 20);
    EXPECT_LT(dimmed.b, sky.b * 0.5f);
    ExpectColorNear(shot.GetPixel(640, 300), Color{0.12f, 0.14f, 0.18f}, 0.05f, "panel");
    // The skip button sits along the panel's bottom, light.
    GameObject* skip = world->Find("AdSkipButton");
    ASSERT_NE(skip, nullptr);
    const ui::UiRect r = skip->GetComponent<ui::RectTransform>()->screenRect();
    EXPECT_GT(shot.GetPixel(static_cast<int>(r.x + 6), static_cast<int>(r.y + 6)).r, 0.7f);
}

TEST_F(CardDrawingTest, TheLeaderboardAndAchievementsCardsDraw) {
    GameServices& gs = GameServices::Of(*world);
    ASSERT_TRUE(gs.SetUserName("Kestrel"));
    for (int64_t s : {1200, 800, 450})
        gs.ReportScore(s);
    gs.ShowLeaderboardUI();
    Frame();
    Draw("leaderboard-card");
    Click("LeaderboardCloseButton");
    gs.UnlockAchievement("achievement_upgrader");
    gs.ShowAchievementsUI({{"achievement_beautifull", "Dressed to kill", false},
                           {"achievement_upgrader", "Upgrader", false},
                           {"achievement_killer", "Killer", false}});
    Frame();
    Image shot = Draw("achievements-card");
    ExpectColorNear(shot.GetPixel(640, 360 + 60), Color{0.12f, 0.14f, 0.18f}, 0.3f, "panel behind the lines");
}

TEST_F(CardDrawingTest, TheAvatarDrawsOnACard) {
    ServiceCard card;
    card.name = "ProfileCard";
    card.title = "Kestrel";
    card.picture = DrawIdenticon("Kestrel", 64);
    card.buttons = {{"ProfileCloseButton", "Close"}};
    services().presenter().Show(card, nullptr);
    Frame();
    Image shot = Draw("avatar-card");
    GameObject* pic = world->Find("CardPicture");
    ASSERT_NE(pic, nullptr);
    const ui::UiRect r = pic->GetComponent<ui::RectTransform>()->screenRect();
    // Some cells of the pattern are the light ground, some the name's colour.
    int light = 0, dark = 0;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            const Color c =
                shot.GetPixel(static_cast<int>(r.x + r.width * (0.1f + 0.2f * static_cast<float>(i))),
                              static_cast<int>(r.y + r.height * (0.1f + 0.2f * static_cast<float>(j))));
            (c.r > 0.9f && c.g > 0.9f && c.b > 0.9f ? light : dark)++;
        }
    EXPECT_GT(light, 0);
    EXPECT_GT(dark, 0);
}

}  // namespace
}  // namespace bulwark::test
