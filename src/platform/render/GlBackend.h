#pragma once
// OpenGL 3.3 core backend. Needs a current GL context (GlWindow makes one); every call must come from
// the thread that owns it. Meshes and textures are uploaded on first use and again when their version
// changes; entries of freed meshes and textures are dropped.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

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
    void DrawFrame(const DrawList& list) override;
    bool DrawToImage(const DrawList& list, Image& out) override;

    struct Stats {
        int drawCalls = 0;
        int meshUploads = 0;
        int textureUploads = 0;
    };
    const Stats& lastFrameStats() const { return stats_; }

private:
    struct GpuMesh;
    struct GpuTexture;
    void Draw(const DrawList& list, int targetWidth, int targetHeight);
    void DrawItems(const std::vector<DrawItem>& items, const CameraPass* pass, bool blendedPass);
    void UploadLights(int variant, const CameraPass& pass, const DrawItem& item);
    const GpuMesh* MeshFor(const std::shared_ptr<const Mesh>& mesh);
    unsigned TextureFor(const std::shared_ptr<Texture>& texture);
    void Sweep();

    bool ok_ = false;
    std::string error_;
    unsigned litPrograms_[2] = {0, 0};  // plain, textured
    unsigned dynPrograms_[2] = {0, 0};  // plain, textured
    unsigned dynVao_ = 0, dynVbo_ = 0;
    size_t dynCapacity_ = 0;
    unsigned whiteTexture_ = 0;
    unsigned fbo_ = 0, fboColor_ = 0, fboDepth_ = 0;
    int fboWidth_ = 0, fboHeight_ = 0;
    std::unordered_map<const Mesh*, std::unique_ptr<GpuMesh>> meshes_;
    std::unordered_map<const Texture*, std::unique_ptr<GpuTexture>> textures_;
    // The light set each lit program holds, so runs of draws lit alike upload nothing.
    struct LightSet {
        bool valid = false;
        uint8_t count = 0;
        uint8_t index[DrawItem::kMaxLights] = {};
    };
    LightSet lastLights_[2];
    uint64_t frame_ = 0;
    Stats stats_;
    struct Uniforms;
    std::unique_ptr<Uniforms> u_;
};

}  // namespace bulwark
