// Camera::main() is remembered between calls; every change that could alter the answer is seen.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/World.h"
#include "platform/render/Billboard.h"
#include "platform/render/Camera.h"

using namespace bulwark;

TEST(MainCameraTest, FollowsRetagsAndOtherWorlds) {
    auto world = std::make_unique<World>();
    GameObject& a = world->CreateObject("A");
    Camera* first = a.AddComponent<Camera>();
    GameObject& b = world->CreateObject("B");
    Camera* second = b.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), first);
    // A tag given, taken away and given to the other, with no camera switched on or off.
    b.SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), second);
    b.SetTag("Untagged");
    EXPECT_EQ(Camera::main(), first);
    a.SetTag("MainCamera");
    b.SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), first);

    // A billboard faces the camera that is main this frame.
    GameObject& halo = world->CreateObject("Halo");
    halo.AddComponent<Billboard>();
    a.transform().SetEulerAngles({0, 90, 0});
    world->Step(0.01f);
    EXPECT_NEAR(halo.transform().forward().x, 1, 1e-5);
    a.SetTag("Untagged");
    world->Step(0.01f);
    EXPECT_NEAR(halo.transform().forward().z, 1, 1e-5);

    // Another world made current has its own main camera; a world made where the last one stood has
    // none until it makes one.
    {
        World other;
        EXPECT_EQ(Camera::main(), nullptr);
        Camera* own = other.CreateObject("Own").AddComponent<Camera>();
        EXPECT_EQ(Camera::main(), own);
    }
    world.reset();
    world = std::make_unique<World>();
    EXPECT_EQ(Camera::main(), nullptr);
}
