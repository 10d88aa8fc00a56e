#include <gtest/gtest.h>

#include "enemies/CitizenController.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/VisibilityNotifier.h"

namespace bulwark {
namespace {

// A civilian seen by the main camera stays; once the camera looks away, its figure goes, and a
// civilian that was never seen is left alone.
TEST(CitizenTest, TheFigureGoesOnceNoCameraSeesItAnyMore) {
    Screen::ReportSize(1280, 720);
    World world;
    GameObject& cam = world.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 1, -10});
    cam.AddComponent<Camera>();

    GameObject& figure = world.CreateObject("Citizen");
    GameObject& body = world.CreateObject("Body");
    body.transform().SetParent(&figure.transform(), false);
    body.AddComponent<CitizenController>();
    ASSERT_NE(body.GetComponent<VisibilityNotifier>(), nullptr);

    GameObject& unseenFigure = world.CreateObject("Unseen Citizen");
    unseenFigure.transform().SetPosition({0, 0, -30});
    GameObject& unseenBody = world.CreateObject("Unseen Body");
    unseenBody.transform().SetParent(&unseenFigure.transform(), false);
    unseenBody.AddComponent<CitizenController>();

    const Ref<GameObject> seen = &figure;
    const Ref<GameObject> unseen = &unseenFigure;
    world.StepFrames(3);
    ASSERT_TRUE(seen) << "in view";
    ASSERT_TRUE(unseen) << "behind the camera from the start: never seen, so never removed";

    // The camera turns round.
    cam.transform().SetRotation(Quat::Euler(0, 180, 0));
    world.StepFrames(3);
    EXPECT_FALSE(seen);
    EXPECT_TRUE(unseen);
}

}  // namespace
}  // namespace bulwark
