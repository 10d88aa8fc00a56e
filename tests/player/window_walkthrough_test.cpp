// Each suit walked, aimed and fired in the arena in a real window (Xvfb and Mesa's software renderer
// when there is no display), driven by injected keyboard input like a player at a desktop, with a
// screenshot after each step of the walk. Shots go to $BULWARK_SHOT_DIR, else the build folder's
// "player-shots". Skipped without a display or GL 3.3. The hidden window is the render tests' shared one,
// opened once per process.

#include <cstdlib>

#include "SuitScene.h"
#include "platform/character/ShootableWeapon.h"
#include "platform/render/GlBackend.h"
#include "platform/render/GlWindow.h"
#include "platform/render/Image.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiDrawList.h"
#include "render/GlTestSupport.h"

// The system's message bus keeps a buffer for the process's life once the window's screen-saver switch
// has used it; that is not the game's memory.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

namespace bulwark::test {
namespace {

std::filesystem::path ShotFolder() {
    const char* env = std::getenv("BULWARK_SHOT_DIR");
    std::filesystem::path p = env && *env ? env : std::filesystem::path(BULWARK_BINARY_DIR) / "player-shots";
    std::filesystem::create_directories(p);
    return p;
}

class WindowWalkthrough : public SuitScene, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        SuitScene::SetUp();
        std::string why;
        GlWindow* window = SharedWindow(why);
        if (!window) GTEST_SKIP() << "no GL display: " << why;
        // The frames are drawn off-screen at 1280 x 720; the game sees a screen of that size.
        Screen::ReportSize(1280, 720);
        Renderer& r = Renderer::Of(world);
        r.SetBackend(window->backend());
        r.SetUiSource({[this] {
                           ui::BuildUiDrawList(world, uiList);
                           return &uiList;
                       },
                       [](const ui::UiDrawCommand& c, std::vector<ui::UiVertex>& out) {
                           ui::BuildQuadTriangles(c, out);
                       }});
    }
    void TearDown() override { SuitScene::TearDown(); }

    void Shot(int suit, const std::string& step) {
        Image image;
        ASSERT_TRUE(Renderer::Of(world).RenderToImage(1280, 720, image));
        WritePng((ShotFolder() / ("suit" + std::to_string(suit) + "_" + step + ".png")).string(),
                 image.ToRgb());
    }
    void Hold(KeyCode key, float seconds) {
        Input::InjectKeyDown(key);
        Seconds(seconds);
        Input::InjectKeyUp(key);
        Frame();
    }

    ui::UiDrawList uiList;
};

TEST_P(WindowWalkthrough, WalkAimAndFire) {
    const int suit = GetParam();
    AppOptions options;
    options.headless = true;  // silent: the frames come from the window's renderer all the same
    options.dataDir = folder.string();
    options.scene = "arena";
    options.suit = suit;
    BootGame(world, options);
    Seconds(1.0f);
    PlayerControllerNew& pc = *world.FindWithTag("Player")->GetComponent<PlayerControllerNew>();
    Shot(suit, "1_start");

    // Side-step right, clear of the middle cover, then walk up towards the dummy on that side.
    Hold(KeyCode::D, 1.5f);
    Hold(KeyCode::W, 1.0f);
    Shot(suit, "2_walked");
    bool locked = false;
    int firedBefore = pc.primaryWeapon ? pc.primaryWeapon->shotsFired() : 0;
    for (int i = 0; i < 90 && !locked; ++i) {
        Frame();
        locked = pc.isTargeting;
    }
    Seconds(0.5f);
    Shot(suit, "3_aim_fire");
    EXPECT_TRUE(locked) << "no dummy came under the reticle";
    if (suit == 4) {
        EXPECT_TRUE(pc.Beam() && pc.Beam()->activeSelf());
    } else {
        EXPECT_GT(pc.primaryWeapon->shotsFired(), firedBefore);
    }

    // The air strike from the keyboard (R presses the STRIKE button).
    Input::InjectKeyDown(KeyCode::R);
    Frame();
    Input::InjectKeyUp(KeyCode::R);
    Seconds(0.6f);
    Shot(suit, "4_strike");
    EXPECT_NE(world.Find("AirStrikePlane(Clone)"), nullptr);

    // Turn to the left with the pad's keys and strafe.
    Hold(KeyCode::Q, 0.15f);
    Hold(KeyCode::A, 0.8f);
    Shot(suit, "5_strafe");
}

INSTANTIATE_TEST_SUITE_P(EachSuit, WindowWalkthrough, ::testing::Range(0, kSuitCount));

}  // namespace
}  // namespace bulwark::test
