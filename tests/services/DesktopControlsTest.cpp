// The game's desktop actions as booted: defined with their defaults, and a rebound key kept across a
// restart of the game.
#include "ServicesSupport.h"
#include "platform/input/InputActions.h"

namespace bulwark::test {
namespace {

class DesktopControlsTest : public ShellTest {
protected:
    void TearDown() override {
        InputActions::Clear();
        ShellTest::TearDown();
    }
};

TEST_F(DesktopControlsTest, AReboundKeySurvivesARestartOfTheGame) {
    {
        World w;
        Boot(w, folder.string());
        EXPECT_EQ(InputActions::Names(),
                  (std::vector<std::string>{"jump", "special", "fly", "strike", "shoulderWeapon", "pause"}));
        EXPECT_EQ(InputActions::KeyFor("jump"), KeyCode::Space);
        EXPECT_EQ(InputActions::ButtonFor("pause"), GamepadButton::Start);
        ASSERT_TRUE(InputActions::Rebind("jump", KeyCode::J));
    }
    InputActions::Clear();
    World again;
    Boot(again, folder.string());
    EXPECT_EQ(InputActions::KeyFor("jump"), KeyCode::J);
    EXPECT_EQ(InputActions::DefaultKeyFor("jump"), KeyCode::Space);
    InputActions::RestoreDefaults();
    EXPECT_EQ(InputActions::KeyFor("jump"), KeyCode::Space);
    EXPECT_FALSE(Preferences::HasKey("binding.jump"));
}

}  // namespace
}  // namespace bulwark::test
