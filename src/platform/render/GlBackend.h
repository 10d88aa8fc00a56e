#pragma once
// OpenGL 3.3 core backend. Needs a current GL context (GlWindow makes one); every call must come from
// the thread that owns it. Meshes and textures are uploaded on first use and again when their version
// changes; entries of freed meshes and textures are dropped.
//
// Frames are drawn at the game's resolution (the draw list's size). When the window's drawable area
// differs, the frame goes to an off-screen target of that resolution and is scaled onto the window with
// a linear filter, so the game's layout fills the window whatever resolution it chose.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/RenderBackend.h"

namespace bulwark {

class GlBackend final : public RenderBackend {
public:
    GlBackend();
    ~GlBackend() override;
    GlBackend(const GlBackend&) = delete;
    GlBackend& operator=(const GlBackend&) = delete;

    // Frees every GL object while the context is still current; the backend draws nothing afterwards.
    // The window calls it before it deletes the context (renderers may still hold the backend).
    void ReleaseGpu();

    // False (with a reason) when the context lacks what the backend needs.
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }

    const char* name() const override { return "opengl"; }
    bool drawsFrames() const override { return ok_; }
    bool softwareRasterizer() const override { return software_; }
    void DrawFrame(const DrawList& list) override;
    bool DrawToImage(const DrawList& list, Image& out) override;

    // Size of the window's drawable area, where DrawFrame presents; 0 x 0 (the default): the list's size.
    void SetPresentSize(int width, int height);
    int presentWidth() const { return presentWidth_; }
    int presentHeight() const { return presentHeight_; }

    // The frame as the window shows it: drawn at the list's size and scaled to width x height, read back
    // as RGBA (top row first). False when the backend cannot draw.
    bool DrawToImageScaled(const DrawList& list, int width, int height, Image& out);
    // Reads the window's back buffer (what the last DrawFrame presented) at the present size.
    bool ReadPresented(Image& out);

    struct Stats {
        int drawCalls = 0;
        int instances = 0;  // mesh instances drawn by those calls
        int meshUploads = 0;
        int textureUploads = 0;
    };
    const Stats& lastFrameStats() const { return stats_; }

private:
    struct GpuMesh;
    struct GpuTexture;
    void Draw(const DrawList& list, int targetWidth, int targetHeight);
    struct FrameBlock;

public:
    // One mesh instance as the lit programs read it.
    struct Instance;

private:
    // Draws `items`; opaque lists are regrouped into instanced batches, blended ones keep their order.
    void DrawItems(const std::vector<DrawItem>& items, const CameraPass* pass, bool blendedPass,
                   bool depthTest, bool shadowPass = false);
    // The projection, ambient and lights of every pass of the frame (and the UI's projection), written to
    // the uniform buffer once per frame; each pass then binds its own block.
    static int FillFrameBlock(FrameBlock& block, const Mat4& viewProj, const CameraPass* pass);
    void UploadFrameBlocks(const DrawList& list);
    void UseFrameBlock(size_t index);
    void UploadLights(int variant, const DrawItem& item);
    // Puts the scene programs with these per-pixel parts in the scene slots, building them on first use;
    // false when they do not build.
    bool UseScenePrograms(unsigned features);
    void ApplyGrade(const CameraPass& pass);
    void AllocateShadowMap(int size);
    // The shadow map's lookups filtered (2x2) or nearest.
    void SetShadowFilter(bool smooth);
    // Draws the pass's shadow casters into the shadow map, then binds `target` again.
    void DrawShadowMap(size_t passIndex, const CameraPass& pass, unsigned target);
    void DrawSky(const CameraPass& pass);
    // The per-vertex sky's programs and grid, built at its first use; false when they cannot be.
    bool UseSkyGrid();
    const GpuMesh* MeshFor(const std::shared_ptr<const Mesh>& mesh);
    unsigned TextureFor(const std::shared_ptr<Texture>& texture);
    void Sweep();

    bool ok_ = false;
    bool software_ = false;
    std::string error_;
    // Lit programs: bit 0 textured, bit 1 the scene's look (sky, fog, shadow, detail).
    static constexpr int kLitVariants = 4;
    unsigned litPrograms_[kLitVariants] = {};
    bool scenePass_ = false;
    unsigned sceneFeatures_ = ~0u;  // of the programs in the scene slots (none yet)
    std::string instanceDefines_;
    unsigned dynPrograms_[2] = {0, 0};  // plain, textured
    unsigned dynVao_ = 0, dynVbo_ = 0;
    size_t dynCapacity_ = 0;
    unsigned whiteTexture_ = 0;
    unsigned gradeProgram_ = 0, gradeTexture_ = 0, screenVao_ = 0;
    // Built at the first scaled frame; presentFailed_ keeps a program that did not build from being tried
    // every frame (and so do the plain pair's and the grade's flags).
    unsigned presentProgram_ = 0;
    bool presentFailed_ = false;
    bool plainFailed_ = false;
    bool gradeFailed_ = false;
    // The plain views' lit pair and the colour grade, built at their first use; false when they cannot be.
    bool UsePlainPrograms();
    bool UseGradeProgram();
    unsigned shadowProgram_ = 0, skyProgram_ = 0;
    unsigned skyGridProgram_ = 0, sunDiscProgram_ = 0, skyGridVao_ = 0, skyGridVbo_ = 0;
    int skyGridVertices_ = 0;
    bool skyGridFailed_ = false;
    unsigned shadowFbo_ = 0, shadowTexture_ = 0;
    int shadowSize_ = 0;
    bool shadowSmooth_ = true;
    uint64_t shadowStamp_ = 0;  // of the map the shadow texture holds, 0: none
    int gradeRows_ = -1;
    int gradeWidth_ = 0, gradeHeight_ = 0;
    static constexpr int kFrameLights = 16;
    size_t instancesPerCall_ = 1;
    size_t instanceStep_ = 1;  // instances between aligned block starts
    unsigned frameUbo_ = 0;
    unsigned instanceVbo_ = 0;
    size_t instanceCapacity_ = 0;
    int passLightCount_ = 0;
    // Scratch kept across frames, so a steady frame allocates nothing.
    struct Run {
        uint32_t first = 0;  // index into order_
        uint32_t count = 0;
        uint32_t firstInstance = 0;
    };
    std::vector<uint32_t> order_, orderBuffer_;
    std::vector<Run> runs_, runBuffer_;
    std::vector<Instance> instances_;
    std::vector<unsigned char> uboBytes_;
    std::vector<int> frameBlockLights_;
    size_t uboStride_ = 0;
    size_t frameInstances_ = 0;  // instances written to the buffer this frame
    // An off-screen colour and depth target, resized on demand. A sampled target's colour is a texture,
    // so it can be drawn from.
    struct Target {
        unsigned fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
        bool sampled = false;
        bool smooth = true;  // a sampled colour's filter: linear, else nearest
    };
    bool Bind(Target& target, int width, int height, bool withDepth);
    void Free(Target& target);
    bool DrawScaled(const DrawList& list, unsigned destination, int width, int height);
    void ReadBack(int width, int height, Image& out);
    // Scales the frame target onto the bound framebuffer through the present program; false when
    // that program cannot be built.
    bool PresentFrameTarget(int width, int height, bool smooth);
    Target frameTarget_{.sampled = true};  // the frame at the game's resolution
    Target scaledTarget_;                  // scaled screenshots
    int presentWidth_ = 0, presentHeight_ = 0;
    int presentedWidth_ = 0, presentedHeight_ = 0;  // size of the last frame on the window
    std::unordered_map<const Mesh*, std::unique_ptr<GpuMesh>> meshes_;
    std::unordered_map<const Texture*, std::unique_ptr<GpuTexture>> textures_;
    // The light set each lit program holds, so runs of draws lit alike upload nothing.
    struct LightSet {
        bool valid = false;
        uint8_t count = 0;
        uint8_t index[DrawItem::kMaxLights] = {};
    };
    LightSet lastLights_[kLitVariants];
    uint64_t frame_ = 0;
    Stats stats_;
    struct Uniforms;
    std::unique_ptr<Uniforms> u_;
};

}  // namespace bulwark
