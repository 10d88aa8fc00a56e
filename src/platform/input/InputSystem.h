#pragma once
// Ties Input's frame boundary to a World: the queued events are applied once per frame step, before the
// first component or system reads them. Created on first use; the window and headless runs create it at
// boot so the pointer feed advances even when no component asks for input.

#include "platform/core/World.h"

namespace bulwark {

class InputSystem : public WorldSystem {
public:
    static InputSystem& Of(World& world);
    explicit InputSystem(World& world) : world_(world) {}

    void FixedStep(float dt) override;
    void FrameStep(float dt) override;
    void LateStep(float dt) override;

private:
    World& world_;
};

}  // namespace bulwark
