#pragma once
// Lights of the forward pass. A directional light shines along its transform's forward axis; a point
// light falls off to nothing at its range. The renderer uses every directional light and the point
// lights nearest to each camera (up to kMaxPointLights).

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace bulwark {

enum class LightType { Directional, Point };

class Light : public Component {
public:
    static constexpr int kMaxPointLights = 8;

    LightType type = LightType::Directional;
    Color color = Color::White();
    float intensity = 1.0f;
    float range = 10.0f;  // point lights
    // Directional lights: the first that casts shadows gets the shadow map (when the renderer's
    // settings enable shadows).
    bool shadows = false;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace bulwark
