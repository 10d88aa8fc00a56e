#pragma once
// A gamepad for tests: the engine's virtual game controller, plugged in on construction and driven by
// hand, read through Gamepad at the next frame boundary like a real pad.

#include <gtest/gtest.h>

#include <string>

#include "platform/input/Gamepad.h"
#include "platform/input/VirtualGamepad.h"

namespace bulwark::testpad {

class VirtualPad {
public:
    VirtualPad() {
        std::string error;
        EXPECT_TRUE(pad_.Attach(&error)) << error;
    }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // A stick position in [-1, 1], x right and y up.
    void Stick(bool left, float x, float y) { pad_.SetStick(left, {x, y}); }
    void Button(GamepadButton b, bool down) { pad_.SetButton(b, down); }
    void Unplug() { pad_.Detach(); }

private:
    VirtualGamepad pad_;
};

}  // namespace bulwark::testpad
