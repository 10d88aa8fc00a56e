// The weapon-icon switch: the highlighted icon shrinks, the other grows, and they trade places.
#include <gtest/gtest.h>

#include "menus/UIController.h"
#include "platform/core/World.h"
#include "platform/tween/TweenRunner.h"

namespace bulwark {
namespace {

// Runs one icon switch and its reverse in a bare world, reading the scales and the selected object
// once the tween has ended.
TEST(UIControllerTest, SwitchShrinksTheHighlightedIconGrowsTheOtherAndSwapsThem) {
    World w;
    TweenRunner::Of(w);
    GameObject& primary = w.CreateObject("PrimaryIcon");
    GameObject& secondary = w.CreateObject("SecondaryIcon");
    secondary.transform().SetLocalScale({0.8f, 0.8f, 0.8f});
    auto* ui = w.CreateObject("UI").AddComponent<UIController>();
    ui->primaryWeaponObject = &primary;
    ui->secondaryWeaponObject = &secondary;
    // One frame has to pass before the selection is read; the primary object is then the selected
    // one.
    w.Step(1.0f / 60);
    ASSERT_EQ(ui->currentWeaponSelected.Get(), &primary);
    ui->Switch();
    // The extra 0.1 s takes the world past the end of the tween, so the scales are read at rest.
    w.StepSeconds(ui->switchSeconds + 0.1f);
    EXPECT_NEAR(primary.transform().localScale().x, ui->dimScale, 1e-3f);
    EXPECT_NEAR(secondary.transform().localScale().x, 1.0f, 1e-3f);
    EXPECT_EQ(ui->currentWeaponSelected.Get(), &secondary);
    ui->Switch();
    w.StepSeconds(ui->switchSeconds + 0.1f);
    EXPECT_NEAR(primary.transform().localScale().x, 1.0f, 1e-3f);
    EXPECT_NEAR(secondary.transform().localScale().x, ui->dimScale, 1e-3f);
}

}  // namespace
}  // namespace bulwark
