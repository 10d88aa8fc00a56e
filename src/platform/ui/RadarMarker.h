#pragma once
// A marker the HUD's radar and minimap draw for the object it sits on: an icon, an off-screen
// indicator at the screen edge pointing toward the object when it is out of view, and whether the
// minimap leaves it out. The HUD reads these each frame; the marker itself draws nothing.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace bulwark {

class RadarMarker : public Component {
public:
    // Sprite resource name of the icon.
    std::string icon;
    Color color = Color::White();
    bool showOffScreenIndicator = false;
    bool hideInMinimap = true;
};

}  // namespace bulwark
