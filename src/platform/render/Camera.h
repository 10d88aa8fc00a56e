#pragma once
// A camera looks along its transform's forward axis (+z) and draws the scene into its viewport rectangle.
// Enabled cameras draw in ascending depth order; the one tagged "MainCamera" (else the first enabled one)
// is Camera::main().

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace bulwark {

enum class CameraClearFlags {
    SolidColor,  // clear colour and depth
    Skybox,      // clear depth and draw the sky; the scene's fog and sun shadow apply to this view
    Depth,       // keep what earlier cameras drew, clear depth (overlay cameras)
    Nothing,
};

// Viewport rectangle in normalised coordinates (0..1, origin bottom-left).
struct ViewRect {
    float x = 0, y = 0, width = 1, height = 1;
};

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view height in world units
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    float depth = 0;  // draw order among cameras: lower first
    ViewRect rect{};
    int cullingMask = ~0;  // layers drawn (bit per GameObject layer)

    // Size of the camera's viewport in pixels on the screen (Screen::width/height x rect).
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Mat4 worldToCameraMatrix() const;
    // Projection for a viewport of the given aspect (width / height).
    Mat4 ProjectionMatrix(float aspect) const;
    Mat4 projectionMatrix() const { return ProjectionMatrix(aspect()); }

    // Points: viewport (0..1, z = distance in front of the camera) and screen pixels (origin bottom-left).
    Ray ViewportPointToRay(const Vec3& viewportPoint) const;
    Ray ScreenPointToRay(const Vec3& screenPoint) const;
    Ray ScreenPointToRay(const Vec2& screenPoint) const {
        return ScreenPointToRay(Vec3{screenPoint.x, screenPoint.y, 0});
    }
    // z of the result is the distance along the camera's forward axis (negative: behind the camera).
    Vec3 WorldToViewportPoint(const Vec3& worldPoint) const;
    Vec3 WorldToScreenPoint(const Vec3& worldPoint) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewportPoint) const;
    Vec3 ScreenToWorldPoint(const Vec3& screenPoint) const;
    Vec3 ScreenToViewportPoint(const Vec3& screenPoint) const;
    Vec3 ViewportToScreenPoint(const Vec3& viewportPoint) const;

    // The enabled camera tagged "MainCamera", else the first enabled camera; null when there is none.
    static Camera* main();
    // Enabled cameras of the current world in draw order.
    static std::vector<Camera*> allCameras();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace bulwark
