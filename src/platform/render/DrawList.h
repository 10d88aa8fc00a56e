#pragma once
// One frame as the backends see it, built on the CPU from the world (Renderer::BuildDrawList): per camera
// the opaque draws, the blended draws sorted back to front and the lights, then the UI in screen pixels.
// Pointers in a draw list are valid until the world changes (use it within the frame that built it).

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/render/ColorGrading.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Texture.h"

namespace bulwark {

// Vertices of everything generated per frame: lines, trails, particles, world texts, the UI.
struct DynVertex {
    Vec3 position{};
    Vec2 uv{};  // u < 0: no texture lookup (plain colour), so plain quads batch with textured ones
    Color color = Color::White();
};

enum class DrawKind {
    Mesh,     // a sub-mesh of a mesh with a model matrix
    Dynamic,  // triangles from the frame's dynamic vertices
};

// How a dynamic draw samples its texture.
enum class TextureMode {
    None,   // vertex colour only
    Color,  // RGBA texture times vertex colour (the font atlas is white with coverage in alpha)
};

struct DrawItem {
    DrawKind kind = DrawKind::Mesh;
    // Mesh draws.
    std::shared_ptr<const Mesh> mesh;
    int subMesh = 0;
    Mat4 model{};
    const Material* material = nullptr;  // never null for meshes
    // Dynamic draws.
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    TextureMode textureMode = TextureMode::None;
    // Both.
    std::shared_ptr<Texture> texture;
    BlendMode blend = BlendMode::Opaque;
    bool lit = true;
    bool depthTest = true;
    float sortDepth = 0;  // distance along the camera's forward axis
    // Lit meshes: the pass lights that reach this draw (indices into CameraPass::lights).
    static constexpr int kMaxLights = 8;
    uint8_t lightCount = 0;
    uint8_t lights[kMaxLights] = {};
    // UI rect masks: draw only inside this pixel rectangle.
    bool scissor = false;
    int scissorX = 0, scissorY = 0, scissorWidth = 0, scissorHeight = 0;
};

struct DrawLight {
    LightType type = LightType::Directional;
    Vec3 position{};
    Vec3 direction{0, 0, 1};  // directional: where the light travels
    Color color = Color::White();
    float intensity = 1;
    float range = 10;
};

struct CameraPass {
    Mat4 view{};
    Mat4 projection{};
    Vec3 position{};
    // Pixels in the target, origin bottom-left.
    int viewportX = 0, viewportY = 0, viewportWidth = 0, viewportHeight = 0;
    bool clearColor = true;
    bool clearDepth = true;
    Color background = Color::Black();
    Color ambient{0.3f, 0.3f, 0.3f, 1};
    std::vector<DrawLight> lights;  // directional first, then the nearest point lights
    std::vector<DrawItem> opaque;   // grouped by material and mesh
    std::vector<DrawItem> blended;  // far to near
    // The scene's look in this view. Sky, fog and shadow apply to cameras that clear to the sky.
    RenderSettings settings{};
    bool drawSky = false;
    bool fog = false;
    int sunLight = -1;     // index into lights of the first directional light, -1: none
    int shadowLight = -1;  // the light the shadow map is drawn for, -1: no shadow map this pass
    Mat4 shadowViewProj{};
    std::vector<DrawItem> shadowCasters;  // opaque draws inside the shadow map's box
    // Which drawing of the map this pass wants (unique per drawing). A backend that drew the map of this
    // stamp last may keep it instead of drawing the casters again.
    uint64_t shadowStamp = 0;
    // The camera's colour grade, applied over its viewport after its draws (identity: no grade pass).
    ColorGrade::Matrix3x4 grade{};
};

struct DrawStats {
    int cameras = 0;
    int meshDraws = 0;
    int dynamicDraws = 0;
    int uiDraws = 0;
    int particles = 0;
    size_t vertices = 0;
    size_t triangles = 0;
};

struct DrawList {
    int width = 0;
    int height = 0;
    Color clearColor = Color::Black();  // behind every camera (no camera: this is the frame)
    bool smoothUpscale = true;          // RenderSettings::smoothUpscale of the world
    std::vector<CameraPass> passes;     // in camera depth order
    std::vector<DynVertex> vertices;    // world space for camera passes, pixels for the UI
    std::vector<DrawItem> ui;           // dynamic draws in screen pixels, in draw order
    DrawStats stats;

    void Clear();
};

}  // namespace bulwark
