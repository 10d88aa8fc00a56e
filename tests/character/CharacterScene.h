/*
 * Builds a world with a floor and a camera before each test, then lets the test add one or more
 * characters and boxes and run time forward in fixed steps. Characters look through the camera
 * made in SetUp, so they can only be made after it. Layers tie the pieces together: characters
 * stand on Ground and Cover, and search for cover on Cover alone, so the layer given to a box
 * decides how they treat it. Everything lives in the one world, and the input is reset on both
 * sides of a test because it is shared by the whole process.
 */
#pragma once
// A small physics scene for the character layer's tests: a floor, a main camera and a capsule
// character on a rigid body with an animator, the controller and its abilities.

#include <gtest/gtest.h>

#include "platform/character/Animator.h"
#include "platform/character/CoverAbility.h"
#include "platform/character/FallAbility.h"
#include "platform/character/JumpAbility.h"
#include "platform/character/RigidbodyCharacterController.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"

namespace bulwark::test {

class CharacterScene : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        Screen::Reset();
        InputSystem::Of(world);
        PhysicsWorld::Of(world);
        GameObject& floor = world.CreateObject("Floor");
        floor.SetLayer(LayerMask::NameToLayer("Ground"));
        // The floor is 1 thick and centred at -0.5, which puts its top at exactly y = 0.
        floor.transform().SetPosition({0, -0.5f, 0});
        floor.transform().SetLocalScale({100, 1, 100});
        floor.AddComponent<BoxCollider>();
        GameObject& cam = world.CreateObject("MainCamera");
        cam.SetTag("MainCamera");
        cam.AddComponent<Camera>();
        camera = &cam.transform();
        camera->SetPosition({0, 3, -5});
    }
    void TearDown() override { Input::Reset(); }

    // A character standing at `at`: capsule on a body with rotation frozen, animator, controller with
    // jump, cover and fall in slots 0, 1 and 2.
    RigidbodyCharacterController& MakeCharacter(Vec3 at = {0, 0.02f, 0}) {
        GameObject& o = world.CreateObject("Character");
        o.SetLayer(LayerMask::NameToLayer("Player"));
        o.transform().SetPosition(at);
        auto* body = o.AddComponent<Rigidbody>();
        body->SetMass(80);
        body->SetConstraints(RigidbodyConstraints::FreezeRotation);
        auto* capsule = o.AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.4f);
        capsule->SetHeight(1.8f);
        // Half the height of 1.8, so the capsule's bottom is at the object's origin and a
        // character's position is that of its feet. The default start leaves them 0.02 above the
        // floor.
        capsule->SetCenter({0, 0.9f, 0});
        capsule->friction = 0;
        o.AddComponent<Animator>();
        auto* c = o.AddComponent<RigidbodyCharacterController>();
        // Cover counts as ground too, so a character can stand on top of a cover box.
        c->groundLayers = LayerMask::GetMask("Ground", "Cover");
        c->lookSource = camera;
        c->AddAbility(o.AddComponent<JumpAbility>());
        auto* cover = o.AddComponent<CoverAbility>();
        cover->coverLayers = LayerMask::GetMask("Cover");
        cover->searchRadius = 1.5f;
        c->AddAbility(cover);
        c->AddAbility(o.AddComponent<FallAbility>());
        return *c;
    }

    // The size is applied as scale, so a box spans half of it to each side of its centre: to rest
    // on the floor, a box 2 high needs its centre at y = 1.
    GameObject& AddBox(Vec3 center, Vec3 size, const char* layer, const char* tag = "Untagged") {
        GameObject& o = world.CreateObject("Box");
        o.SetLayer(LayerMask::NameToLayer(layer));
        o.SetTag(tag);
        o.transform().SetPosition(center);
        o.transform().SetLocalScale(size);
        o.AddComponent<BoxCollider>();
        return o;
    }

    // Steps at 60 frames a second, so 0.2 is about 12 steps.
    void Seconds(float s) { world.StepSeconds(s, 1.0f / 60.0f); }

    World world;
    // Points into an object owned by the world; null until SetUp has run.
    Transform* camera = nullptr;
};

}  // namespace bulwark::test
