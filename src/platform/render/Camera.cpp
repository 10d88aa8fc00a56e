/*
 * Maps points and rays between world, viewport and screen space for a camera, and finds the
 * current world's main camera. Screen conversions go through viewport space, where the visible
 * area runs from 0 to 1 on x and y; from there the half extents of the view and the transform's
 * pose lead to world space. Enabling or disabling a camera updates the renderer's list and moves a
 * change counter, which makes the cached main camera be looked up again.
 */
#include "platform/render/Camera.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/render/Renderer.h"

namespace bulwark {

namespace {

// Half extents of the view at distance 1 (perspective) or absolute (orthographic).
Vec2 HalfView(const Camera& c, float aspect) {
    if (c.orthographic) return {c.orthographicSize * aspect, c.orthographicSize};
    // With a field of view of 60 degrees, t = tan(30°), about 0.577; at aspect 2 the half width is
    // about 1.155.
    float t = std::tan(c.fieldOfView * kDeg2Rad * 0.5f);
    return {t * aspect, t};
}

}  // namespace

int Camera::pixelWidth() const {
    // At least one pixel, so that aspect() and ScreenToViewportPoint never divide by zero when the
    // rectangle or screen is empty.
    return std::max(1, static_cast<int>(std::lround(rect.width * Screen::width())));
}
int Camera::pixelHeight() const {
    return std::max(1, static_cast<int>(std::lround(rect.height * Screen::height())));
}
float Camera::aspect() const {
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

Mat4 Camera::worldToCameraMatrix() const {
    Quat inv = transform().rotation().Inverse();
    Vec3 p = transform().position();
    Mat4 r = Mat4::TRS(Vec3{}, inv, Vec3::One());
    // The translation is the negated position turned by the inverse rotation, so the camera's own
    // position maps to the origin.
    Vec3 t = inv * (-p);
    r.At(0, 3) = t.x;
    r.At(1, 3) = t.y;
    r.At(2, 3) = t.z;
    return r;
}

Mat4 Camera::ProjectionMatrix(float aspectRatio) const {
    if (orthographic) {
        float h = orthographicSize, w = orthographicSize * aspectRatio;
        return Mat4::Orthographic(-w, w, -h, h, nearClipPlane, farClipPlane);
    }
    return Mat4::Perspective(fieldOfView, aspectRatio, nearClipPlane, farClipPlane);
}

Ray Camera::ViewportPointToRay(const Vec3& v) const {
    Vec2 half = HalfView(*this, aspect());
    float nx = v.x * 2.0f - 1.0f, ny = v.y * 2.0f - 1.0f;
    const Transform& t = transform();
    Quat q = t.rotation();
    if (orthographic) {
        // Orthographic rays are parallel: the viewport point shifts the origin across the near
        // plane, not the direction.
        Vec3 origin = t.position() + q * Vec3{nx * half.x, ny * half.y, nearClipPlane};
        return Ray(origin, q * Vec3::Forward());
    }
    // Local z is 1 before rotation, so scaling dir by nearClipPlane puts the origin on the near
    // plane itself, not on a sphere around the eye.
    Vec3 dir = q * Vec3{nx * half.x, ny * half.y, 1.0f};
    return Ray(t.position() + dir * nearClipPlane, dir);
}

Ray Camera::ScreenPointToRay(const Vec3& s) const {
    return ViewportPointToRay(ScreenToViewportPoint(s));
}

Vec3 Camera::WorldToViewportPoint(const Vec3& p) const {
    Vec3 local = transform().rotation().Inverse() * (p - transform().position());
    Vec2 half = HalfView(*this, aspect());
    float z = local.z;
    float sx = local.x, sy = local.y;
    if (!orthographic) {
        // Behind the eye the projection mirrors; keep the sign of z so callers can test it.
        float d = std::fabs(z) < 1e-6f ? 1e-6f : z;
        sx /= d;
        sy /= d;
    }
    // Undoes the -1..1 mapping of ViewportPointToRay: a point at half the half width right of
    // centre gives 0.5 * 0.5 + 0.5 = 0.75.
    return {sx / half.x * 0.5f + 0.5f, sy / half.y * 0.5f + 0.5f, z};
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& v) const {
    Vec2 half = HalfView(*this, aspect());
    float nx = v.x * 2.0f - 1.0f, ny = v.y * 2.0f - 1.0f;
    // In perspective the view widens with depth, so x and y scale by v.z; at v.z = 0 every
    // viewport point lands on the camera's position.
    Vec3 local =
        orthographic ? Vec3{nx * half.x, ny * half.y, v.z} : Vec3{nx * half.x * v.z, ny * half.y * v.z, v.z};
    return transform().position() + transform().rotation() * local;
}

Vec3 Camera::ScreenToViewportPoint(const Vec3& s) const {
    float x0 = rect.x * static_cast<float>(Screen::width()),
          y0 = rect.y * static_cast<float>(Screen::height());
    return {(s.x - x0) / static_cast<float>(pixelWidth()), (s.y - y0) / static_cast<float>(pixelHeight()),
            s.z};
}

Vec3 Camera::ViewportToScreenPoint(const Vec3& v) const {
    float x0 = rect.x * static_cast<float>(Screen::width()),
          y0 = rect.y * static_cast<float>(Screen::height());
    return {x0 + v.x * static_cast<float>(pixelWidth()), y0 + v.y * static_cast<float>(pixelHeight()), v.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& p) const {
    return ViewportToScreenPoint(WorldToViewportPoint(p));
}
Vec3 Camera::ScreenToWorldPoint(const Vec3& s) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(s));
}

namespace {
// Counts cameras going live or dead; with the tag count and the world it keys the main camera's cache.
uint64_t g_cameraChanges = 0;
struct MainCameraCache {
    uint64_t world = 0;
    uint64_t cameras = 0;
    uint64_t tags = 0;
    Camera* camera = nullptr;
};
MainCameraCache g_mainCamera;
}  // namespace

Camera* Camera::main() {
    World* w = World::CurrentOrNull();
    if (!w) return nullptr;
    // Hundreds of billboards ask every frame; the answer changes only when a camera is enabled, disabled
    // or destroyed, or a tag changes.
    MainCameraCache& cache = g_mainCamera;
    // All three keys must match. A null answer is cached too, so a world without a main camera is
    // not searched on each call.
    if (cache.world == w->serial() && cache.cameras == g_cameraChanges &&
        cache.tags == GameObject::tagChangeCount())
        return cache.camera;
    auto* r = w->GetSystem<Renderer>();
    cache = {w->serial(), g_cameraChanges, GameObject::tagChangeCount(), r ? r->mainCamera() : nullptr};
    return cache.camera;
}

std::vector<Camera*> Camera::allCameras() {
    World* w = World::CurrentOrNull();
    if (!w) return {};
    auto* r = w->GetSystem<Renderer>();
    return r ? r->cameras() : std::vector<Camera*>{};
}

void Camera::OnEnable() {
    Renderer::Of(world()).Add(this);
    // Counted after the renderer's list has changed, so an answer cached before this point no
    // longer matches.
    ++g_cameraChanges;
}
void Camera::OnDisable() {
    if (auto* r = world().GetSystem<Renderer>()) r->Remove(this);
    ++g_cameraChanges;
}

}  // namespace bulwark
