/*
 * Moves and fades the stick's two pictures in LateUpdate from the joystick's current state, and
 * does nothing without a joystick.
 */
#include "mission/JoystickView.h"

#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/input/Joystick.h"
#include "platform/ui/Image.h"

namespace bulwark {

void JoystickView::LateUpdate() {
    const Joystick* stick = joystick.Get();
    if (!stick) return;
    const Vec2 rest{restFraction.x * static_cast<float>(Screen::width()),
                    restFraction.y * static_cast<float>(Screen::height())};
    const Vec2 centre = stick->isTouched() ? stick->touchOrigin() : rest;
    // The raw value is scaled by the radius: 0.5 with a radius of 100 puts the knob 50 pixels from
    // the centre.
    const Vec2 thumb = centre + stick->rawValue() * stick->radius;
    const bool shown = stick->visible && stick->activated && stick->isActiveAndEnabled();
    if (ui::Image* r = ring.Get()) {
        r->transform().SetPosition({centre.x, centre.y, 0});
        r->SetAlpha(shown ? ringAlpha : 0.0f);
    }
    // Hiding sets only the alpha, so the position stays current.
    if (ui::Image* k = knob.Get()) {
        k->transform().SetPosition({thumb.x, thumb.y, 0});
        k->SetAlpha(shown ? knobAlpha : 0.0f);
    }
}

}  // namespace bulwark
