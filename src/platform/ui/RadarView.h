#pragma once
// A radar in a corner of the screen: its rectangle is the map, centred on `centre` (the player), north
// up; each enabled RadarMarker not hidden from the minimap within `range` world units shows as a blip
// of its icon and colour, placed by its ground offset (x right, z up). Markers beyond the range sit on
// the rim. The blips are a fixed set of images made once, so a frame allocates nothing.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace bulwark::ui {

class Image;

class RadarView : public Component {
public:
    Ref<Transform> centre;
    // World units from the centre to the map's edge.
    float range = 40;
    // Pixel size of a blip, and how many can show at once.
    Vec2 blipSize{10, 10};
    int capacity = 128;
    // Blips beyond the range: on the rim (true) or left out.
    bool clampToRim = true;

    void Awake() override;
    void LateUpdate() override;

    // Blips showing after the last update.
    int shown() const { return shown_; }

private:
    std::vector<Image*> blips_;
    int shown_ = 0;
};

}  // namespace bulwark::ui
