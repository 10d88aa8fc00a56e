#pragma once
// A marker the HUD's radar and minimap draw for the object it sits on: an icon, an off-screen
// indicator at the screen edge pointing toward the object when it is out of view, and whether the
// minimap leaves it out. Enabled markers are listed per world (RadarMarkers), so the views walk them
// without searching the scene; the marker itself draws nothing.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/render/Texture.h"

namespace bulwark {

class RadarMarker : public Component {
public:
    // Sprite resource name of the icon.
    std::string icon;
    Color color = Color::White();
    bool showOffScreenIndicator = false;
    bool hideInMinimap = true;

    // The icon's picture, looked up once when the marker is enabled (null: a plain square).
    const std::shared_ptr<Sprite>& iconSprite() const { return sprite_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<Sprite> sprite_;
    std::string spriteOf_;
};

// The enabled markers of one world, in the order they were enabled.
class RadarMarkers : public WorldSystem {
public:
    explicit RadarMarkers(World& world);
    static RadarMarkers& Of(World& world);
    const std::vector<RadarMarker*>& markers() const { return markers_; }
    void Add(RadarMarker& marker);
    void Remove(RadarMarker& marker);

private:
    std::vector<RadarMarker*> markers_;
};

}  // namespace bulwark
