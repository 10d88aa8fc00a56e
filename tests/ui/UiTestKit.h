/*
 * Gives each UI test a fresh world, helpers that fill it with canvases, images and buttons, and a
 * way to step it in frames of 1/60 s and ask what lies under a screen point. Input and Screen are
 * shared static state, so both are reset before and after a test. A canvas has to exist before the
 * elements placed under it.
 */
#pragma once
// A headless world with screen-space canvases for the UI tests.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace bulwark::ui::testkit {

class UiWorld : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Reset();
        Screen::Reset();
        Log::ClearHistory();
        world = std::make_unique<World>();
    }
    // The world goes first, so its objects are gone before the input and screen state is reset.
    void TearDown() override {
        world.reset();
        Input::Reset();
        Screen::Reset();
    }

    GameObject& MakeCanvas(const std::string& name, int sortingOrder = 0) {
        GameObject& g = world->CreateObject(name);
        g.AddComponent<Canvas>()->sortingOrder = sortingOrder;
        return g;
    }
    // An element of `size` whose centre sits `offset` pixels from its parent's centre.
    GameObject& MakeElement(GameObject& parent, const std::string& name, Vec2 offset, Vec2 size,
                            bool image = true) {
        GameObject& g = world->CreateObject(name, &parent.transform());
        RectTransform& r = EnsureRectTransform(g);
        r.SetSizeDelta(size);
        r.SetAnchoredPosition(offset);
        // Without an image the element is a bare rectangle that gives no target for hits.
        if (image) g.AddComponent<Image>();
        return g;
    }
    GameObject& MakeButton(GameObject& parent, const std::string& name, Vec2 offset, Vec2 size) {
        GameObject& g = MakeElement(parent, name, offset, size);
        g.AddComponent<Button>();
        return g;
    }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i)
            world->Step(1.0f / 60.0f);
    }
    EventSystem& events() { return EventSystem::Of(*world); }
    GameObject* Top(Vec2 p) {
        Graphic* g = events().RaycastTop(p);
        // Null means that no graphic was hit.
        return g ? &g->gameObject() : nullptr;
    }

    std::unique_ptr<World> world;
};

}  // namespace bulwark::ui::testkit
