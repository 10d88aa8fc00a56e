#pragma once
// The renderer of one World: keeps the enabled cameras, lights and renderers, builds the frame's draw
// list in its late step (after every LateUpdate, so cameras that follow have moved) and hands it to the
// backend. Systems step in creation order and the window creates the renderer before it boots the game,
// so no system may move things in its own late step (none does: camera rigs follow in LateUpdate). Without a
// drawing backend (headless runs keep the null backend) it builds nothing per frame, so bots and tests pay
// nothing; BuildDrawList and RenderToImage still work on demand.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/World.h"
#include "platform/render/DrawList.h"
#include "platform/render/Font.h"
#include "platform/render/Image.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderSettings.h"

namespace bulwark {

class Camera;
class Light;
class MeshRenderer;
class LineRenderer;
class TrailRenderer;
class ParticleSystem;
class TextMesh;
namespace ui {
struct UiDrawList;
struct UiDrawCommand;
struct UiVertex;
}  // namespace ui

// Where the renderer gets the UI from. The UI library provides both functions; the renderer does not
// link it (the UI builds on the renderer's types).
struct UiSource {
    // This frame's canvas commands; null: no UI.
    std::function<const ui::UiDrawList*()> list;
    // Triangles of a quad command with its fill applied; null: the whole rectangle.
    std::function<void(const ui::UiDrawCommand&, std::vector<ui::UiVertex>&)> triangulate;
};

class Renderer : public WorldSystem {
public:
    static Renderer& Of(World& world);
    explicit Renderer(World& world);
    ~Renderer() override;

    // The backend (default: the null backend).
    void SetBackend(std::shared_ptr<RenderBackend> backend);
    RenderBackend& backend() const { return *backend_; }

    // Scene-wide settings.
    Color ambientLight{0.32f, 0.34f, 0.40f, 1.0f};
    Color clearColor = Color::Black();
    // Sky, fog, shadow, surface detail and levels of detail (neutral until the game sets them).
    RenderSettings settings{};

    // The UI drawn over the cameras, asked for whenever a list is built.
    void SetUiSource(UiSource source) { uiSource_ = std::move(source); }
    const UiSource& uiSource() const { return uiSource_; }

    // Builds the draw list of all enabled cameras (or only `camera`) and the UI for a target of
    // width x height pixels.
    const DrawList& BuildDrawList(int width, int height, const Camera* only = nullptr, bool withUi = true);
    const DrawList& drawList() const { return list_; }
    // Renders one frame off-screen and reads it back (RGBA). False when the backend cannot draw.
    bool RenderToImage(int width, int height, Image& out, const Camera* only = nullptr, bool withUi = true);

    // Frames drawn by the backend and the CPU time of the last draw-list build.
    uint64_t framesDrawn() const { return framesDrawn_; }
    double lastBuildSeconds() const { return lastBuildSeconds_; }

    void LateStep(float dt) override;

    // Registration by the components (enable / disable).
    void Add(Camera* c);
    void Remove(Camera* c);
    void Add(Light* l);
    void Remove(Light* l);
    void Add(MeshRenderer* r);
    void Remove(MeshRenderer* r);
    void Add(LineRenderer* r);
    void Remove(LineRenderer* r);
    void Add(TrailRenderer* r);
    void Remove(TrailRenderer* r);
    void Add(ParticleSystem* p);
    void Remove(ParticleSystem* p);
    void Add(TextMesh* t);
    void Remove(TextMesh* t);

    // Static renderers came, went or changed: the batches are built again before the next draw.
    void StaticGeometryChanged() { staticDirty_ = true; }
    // Merged meshes of the static geometry (as of the last build).
    size_t staticBatchCount() const { return staticBatches_.size(); }

    // Enabled cameras in draw order (ascending depth, then enable order) and Camera::main()'s choice.
    std::vector<Camera*> cameras() const;
    Camera* mainCamera() const;

private:
    void BuildPass(const Camera& camera, int width, int height);
    void BuildUi();
    void SortCameras(std::vector<Camera*>& out, std::vector<Camera*>& buffer) const;
    void ResetList();
    CameraPass& NextPass();
    // Glyph quads of a UI text command, laid out again only when its text, size, rectangle or
    // alignment changed since the last frame that drew it.
    const std::vector<GlyphQuad>& TextLayoutFor(const Font& font, const ui::UiDrawCommand& cmd);

    // Static renderers of one material, layer and ground cell, merged into one mesh in world space.
    struct StaticBatch {
        std::shared_ptr<Mesh> mesh;
        std::shared_ptr<Material> material;
        int layer = 0;
        MeshBounds bounds{};
    };
    void BuildStaticBatches();

    // The shadow map a camera's pass drew last: kept for the frames between redraws.
    struct ShadowHistory {
        const Camera* camera = nullptr;
        uint64_t stamp = 0;
        Mat4 viewProj{};
        Vec3 centre{};  // of the map's box, in the light's space
        Vec3 direction{};
        float radius = 0;
        int mapSize = 0;
        int age = 0;         // frames since it was drawn
        uint64_t frame = 0;  // the build that last used it
    };
    // The shadow map's matrix for this pass: the kept one while it still serves, else the fresh one (a new
    // stamp tells the backend to draw it).
    void ChooseShadowMap(const Camera& camera, CameraPass& pass, const Mat4& fresh, const Vec3& centre,
                         const Vec3& direction, float radius);

    // Cuts `wrapped_` to the lines a truncated text has room for (see ui::Text::truncate).
    void TruncateLines(const Font& font, float size, int maxLines, float maxWidth);

    struct TextLayout {
        bool valid = false;
        std::string text;
        int fontSize = 0;
        float rect[4] = {};
        int alignment = 0;
        bool truncate = false;
        std::vector<GlyphQuad> glyphs;
        uint64_t lastUsed = 0;
    };

    World& world_;
    std::shared_ptr<RenderBackend> backend_;
    UiSource uiSource_;
    std::vector<Camera*> cameras_;  // enable order
    std::vector<Light*> lights_;
    std::vector<MeshRenderer*> meshes_;
    std::vector<LineRenderer*> lines_;
    std::vector<TrailRenderer*> trails_;
    std::vector<ParticleSystem*> particles_;
    std::vector<TextMesh*> texts_;
    DrawList list_;
    std::vector<StaticBatch> staticBatches_;
    bool staticDirty_ = false;
    // Storage reused from frame to frame, so a steady frame allocates nothing.
    std::vector<CameraPass> sparePasses_;
    std::vector<Camera*> sortedCameras_, cameraBuffer_;
    std::vector<std::pair<float, const Light*>> pointLights_, pointLightBuffer_;
    std::vector<DrawItem> itemBuffer_;
    std::vector<Vec3> ribbonPoints_, ribbonSides_;
    std::vector<float> ribbonWidths_;
    std::vector<Color> ribbonColors_;
    std::vector<GlyphQuad> glyphs_;
    std::vector<std::string_view> textLines_, wrapped_;
    std::string shortened_;  // the last line of a truncated text, with its "..."
    std::vector<ui::UiVertex> uiTriangles_;
    std::unordered_map<uint64_t, TextLayout> textLayouts_;  // by the drawing object's id
    std::vector<ShadowHistory> shadowHistory_;
    uint64_t builds_ = 0;
    uint64_t uiBuilds_ = 0;
    uint64_t framesDrawn_ = 0;
    double lastBuildSeconds_ = 0;
};

}  // namespace bulwark
