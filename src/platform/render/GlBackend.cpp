#include "platform/render/GlBackend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/render/StableSort.h"

namespace bulwark {

namespace {

constexpr int kMaxLights = DrawItem::kMaxLights;

// Lighting runs per vertex: a software rasteriser spends its time per pixel, and the game's primitives
// are flat-faced or small. Planes are subdivided so point lights still fall off across a floor.
// Everything that holds for a whole camera pass, in one uniform buffer: the projection, the ambient
// term and the pass's lights. Draws pick their lights from it by index.
const char* kFrameBlock = R"(
layout(std140) uniform Frame {
    mat4 uViewProj;
    vec4 uAmbient;
    vec4 uLightPos[16];    // xyz; w = 0 directional, 1 point
    vec4 uLightDir[16];    // directional: direction the light travels
    vec4 uLightColor[16];  // rgb times intensity; w = range
};
)";

// Lighting runs per vertex: a software rasteriser spends its time per pixel, and the game's primitives
// are flat-faced or small. Planes are subdivided so point lights still fall off across a floor. Meshes
// are drawn instanced: the transform, its normal matrix and the material's colours come per instance,
// from a uniform buffer (read once per instance, where vertex attributes would be fetched per vertex).
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
struct InstanceData {
    mat4 model;
    vec4 normal0;  // normal matrix columns
    vec4 normal1;
    vec4 normal2;
    vec4 color;
    vec4 emission;
};
layout(std140) uniform Instances {
    InstanceData uInstances[INSTANCES];
};
uniform int uLit;
uniform int uDoubleSided;
uniform int uLightCount;
uniform int uLightIndex[8];
out vec3 vLight;
out vec3 vBackLight;
flat out vec4 vColor;
flat out vec3 vEmission;
#ifdef TEXTURED
out vec2 vUv;
#endif
vec3 Shade(vec3 world, vec3 n) {
    vec3 light = uAmbient.rgb;
    for (int k = 0; k < uLightCount; ++k) {
        int i = uLightIndex[k];
        vec3 l;
        float att = 1.0;
        if (uLightPos[i].w < 0.5) {
            l = -uLightDir[i].xyz;
        } else {
            vec3 d = uLightPos[i].xyz - world;
            float dist = length(d);
            l = d / max(dist, 1e-4);
            att = clamp(1.0 - dist / max(uLightColor[i].w, 1e-4), 0.0, 1.0);
            att *= att;
        }
        light += uLightColor[i].rgb * max(dot(n, l), 0.0) * att;
    }
    return light;
}
void main() {
    mat4 model = uInstances[gl_InstanceID].model;
    vec4 w = model * vec4(aPos, 1.0);
    if (uLit != 0) {
        vec3 n = normalize(mat3(uInstances[gl_InstanceID].normal0.xyz, uInstances[gl_InstanceID].normal1.xyz,
                                uInstances[gl_InstanceID].normal2.xyz) *
                           aNormal);
        vLight = Shade(w.xyz, n);
        vBackLight = uDoubleSided != 0 ? Shade(w.xyz, -n) : vLight;  // seen from behind
    } else {
        vLight = vec3(1.0);
        vBackLight = vec3(1.0);
    }
    vColor = uInstances[gl_InstanceID].color;
    vEmission = uInstances[gl_InstanceID].emission.rgb;
#ifdef TEXTURED
    vUv = aUv;
#endif
    gl_Position = uViewProj * w;
}
)";

const char* kLitFragment = R"(
in vec3 vLight;
in vec3 vBackLight;
flat in vec4 vColor;
flat in vec3 vEmission;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTex;
#endif
out vec4 fragColor;
void main() {
    vec4 base = vColor;
#ifdef TEXTURED
    base *= texture(uTex, vUv);
#endif
    vec3 light = gl_FrontFacing ? vLight : vBackLight;
    fragColor = vec4(base.rgb * light + vEmission, base.a);
}
)";

const char* kDynVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kDynFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
#ifdef TEXTURED
uniform sampler2D uTex;
void main() {
    vec4 t = vUv.x < -0.5 ? vec4(1.0) : texture(uTex, vUv);
    fragColor = vColor * t;
}
#else
void main() { fragColor = vColor; }
#endif
)";

// Full-screen passes: one triangle that covers the viewport, its texture coordinates 0..1 across it.
const char* kScreenVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The colour grade: one 3x4 matrix on the camera's picture.
const char* kGradeFragment = R"(
in vec2 vUv;
uniform sampler2D uTex;
uniform vec4 uGrade[3];
out vec4 fragColor;
void main() {
    vec4 c = vec4(texture(uTex, vUv).rgb, 1.0);
    fragColor = vec4(clamp(vec3(dot(uGrade[0], c), dot(uGrade[1], c), dot(uGrade[2], c)), 0.0, 1.0), 1.0);
}
)";

unsigned Compile(GLenum type, const char* defines, const char* src, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* parts[] = {"#version 330 core\n", defines, type == GL_VERTEX_SHADER ? kFrameBlock : "", src};
    glShaderSource(s, 4, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

unsigned Link(const char* defines, const char* vs, const char* fs, std::string& error) {
    GLuint v = Compile(GL_VERTEX_SHADER, defines, vs, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, defines, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("program: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

void SetBlend(BlendMode mode) {
    switch (mode) {
        case BlendMode::Opaque:
            glDisable(GL_BLEND);
            break;
        case BlendMode::Transparent:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
    }
}

}  // namespace

struct GlBackend::GpuMesh {
    std::weak_ptr<const Mesh> source;
    uint64_t version = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    uint64_t lastUsed = 0;
    ~GpuMesh() {
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
        glDeleteVertexArrays(1, &vao);
    }
};

struct GlBackend::GpuTexture {
    std::weak_ptr<Texture> source;
    uint64_t version = 0;
    GLuint id = 0;
    uint64_t lastUsed = 0;
    ~GpuTexture() { glDeleteTextures(1, &id); }
};

struct GlBackend::Uniforms {
    struct Lit {
        GLint lit, doubleSided, tex, lightCount, lightIndex;
    };
    Lit lit[2];  // untextured, textured
    GLint dynTex = -1;
};

// The pass block as std140 lays it out.
struct GlBackend::FrameBlock {
    float viewProj[16] = {};
    float ambient[4] = {};
    float lightPos[kFrameLights][4] = {};
    float lightDir[kFrameLights][4] = {};
    float lightColor[kFrameLights][4] = {};
};

// One mesh instance as the lit programs read it (std140).
struct GlBackend::Instance {
    float model[16] = {};
    float normal[3][4] = {};
    float color[4] = {};
    float emission[4] = {};
};
static_assert(sizeof(float) * 36 == 144, "std140 instance layout");

GlBackend::GlBackend() : u_(std::make_unique<Uniforms>()) {
    if (epoxy_gl_version() < 33) {
        error_ = "OpenGL 3.3 is not available (version " + std::to_string(epoxy_gl_version()) + ")";
        return;
    }
    // Instances per call: as many as a uniform block holds (up to 256), in steps that keep every
    // block's start on the buffer's offset alignment.
    GLint alignment = 256, maxBlock = 16384;
    glGetIntegerv(GL_UNIFORM_BUFFER_OFFSET_ALIGNMENT, &alignment);
    glGetIntegerv(GL_MAX_UNIFORM_BLOCK_SIZE, &maxBlock);
    alignment = std::max(alignment, 16);
    const size_t step =
        static_cast<size_t>(alignment) / std::gcd(static_cast<size_t>(alignment), sizeof(Instance));
    instanceStep_ = step;
    instancesPerCall_ =
        std::max(step, std::min<size_t>(256, static_cast<size_t>(maxBlock) / sizeof(Instance)) / step * step);
    const std::string instances = "#define INSTANCES " + std::to_string(instancesPerCall_) + "\n";
    // Two variants, so untextured surfaces never pay for a texture lookup.
    litPrograms_[0] = Link(instances.c_str(), kLitVertex, kLitFragment, error_);
    litPrograms_[1] = Link((instances + "#define TEXTURED\n").c_str(), kLitVertex, kLitFragment, error_);
    dynPrograms_[0] = Link("", kDynVertex, kDynFragment, error_);
    dynPrograms_[1] = Link("#define TEXTURED\n", kDynVertex, kDynFragment, error_);
    gradeProgram_ = Link("", kScreenVertex, kGradeFragment, error_);
    if (!litPrograms_[0] || !litPrograms_[1] || !dynPrograms_[0] || !dynPrograms_[1] || !gradeProgram_)
        return;
    glUseProgram(gradeProgram_);
    glUniform1i(glGetUniformLocation(gradeProgram_, "uTex"), 0);
    gradeRows_ = glGetUniformLocation(gradeProgram_, "uGrade");
    glGenVertexArrays(1, &screenVao_);
    for (int v = 0; v < 2; ++v) {
        auto L = [&](const char* n) { return glGetUniformLocation(litPrograms_[v], n); };
        u_->lit[v] = {L("uLit"), L("uDoubleSided"), L("uTex"), L("uLightCount"), L("uLightIndex")};
        glUseProgram(litPrograms_[v]);
        glUniform1i(u_->lit[v].tex, 0);
    }
    u_->dynTex = glGetUniformLocation(dynPrograms_[1], "uTex");
    glUseProgram(dynPrograms_[1]);
    glUniform1i(u_->dynTex, 0);
    glUseProgram(0);
    for (unsigned* set : {litPrograms_, dynPrograms_})
        for (int v = 0; v < 2; ++v)
            glUniformBlockBinding(set[v], glGetUniformBlockIndex(set[v], "Frame"), 0);
    for (int v = 0; v < 2; ++v)
        glUniformBlockBinding(litPrograms_[v], glGetUniformBlockIndex(litPrograms_[v], "Instances"), 1);
    glGenBuffers(1, &frameUbo_);
    uboStride_ = (sizeof(FrameBlock) + static_cast<size_t>(alignment) - 1) / static_cast<size_t>(alignment) *
                 static_cast<size_t>(alignment);
    glGenBuffers(1, &instanceVbo_);

    glGenVertexArrays(1, &dynVao_);
    glGenBuffers(1, &dynVbo_);
    glBindVertexArray(dynVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(DynVertex),
                          reinterpret_cast<void*>(offsetof(DynVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(DynVertex),
                          reinterpret_cast<void*>(offsetof(DynVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(DynVertex),
                          reinterpret_cast<void*>(offsetof(DynVertex, color)));
    glBindVertexArray(0);

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    ok_ = true;
}

GlBackend::~GlBackend() {
    ReleaseGpu();
}

void GlBackend::ReleaseGpu() {
    if (!ok_ && !litPrograms_[0] && !litPrograms_[1] && !dynPrograms_[0] && !dynPrograms_[1]) return;
    meshes_.clear();
    textures_.clear();
    Free(frameTarget_);
    Free(scaledTarget_);
    if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
    if (dynVbo_) glDeleteBuffers(1, &dynVbo_);
    if (dynVao_) glDeleteVertexArrays(1, &dynVao_);
    if (frameUbo_) glDeleteBuffers(1, &frameUbo_);
    if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
    if (gradeTexture_) glDeleteTextures(1, &gradeTexture_);
    if (screenVao_) glDeleteVertexArrays(1, &screenVao_);
    if (gradeProgram_) glDeleteProgram(gradeProgram_);
    gradeTexture_ = screenVao_ = gradeProgram_ = 0;
    gradeWidth_ = gradeHeight_ = 0;
    for (unsigned* set : {litPrograms_, dynPrograms_})
        for (int v = 0; v < 2; ++v) {
            if (set[v]) glDeleteProgram(set[v]);
            set[v] = 0;
        }
    whiteTexture_ = dynVbo_ = dynVao_ = frameUbo_ = instanceVbo_ = 0;
    ok_ = false;
}

const GlBackend::GpuMesh* GlBackend::MeshFor(const std::shared_ptr<const Mesh>& mesh) {
    auto& slot = meshes_[mesh.get()];
    // A different mesh may live at the address of a freed one: the weak handle tells them apart.
    if (slot && (slot->source.lock() != mesh)) slot.reset();
    if (!slot) {
        slot = std::make_unique<GpuMesh>();
        slot->source = mesh;
        glGenVertexArrays(1, &slot->vao);
        glGenBuffers(1, &slot->vbo);
        glGenBuffers(1, &slot->ibo);
    }
    if (slot->version != mesh->version()) {
        size_t n = mesh->vertices.size();
        std::vector<float> data(n * 8);
        for (size_t i = 0; i < n; ++i) {
            float* d = &data[i * 8];
            const Vec3& p = mesh->vertices[i];
            Vec3 nn = i < mesh->normals.size() ? mesh->normals[i] : Vec3::Up();
            Vec2 uv = i < mesh->uv.size() ? mesh->uv[i] : Vec2{};
            d[0] = p.x, d[1] = p.y, d[2] = p.z, d[3] = nn.x, d[4] = nn.y, d[5] = nn.z, d[6] = uv.x,
            d[7] = uv.y;
        }
        glBindVertexArray(slot->vao);
        glBindBuffer(GL_ARRAY_BUFFER, slot->vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot->ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh->indices.size() * sizeof(uint32_t)), mesh->indices.data(),
                     GL_STATIC_DRAW);
        for (GLuint a = 0; a < 3; ++a)
            glEnableVertexAttribArray(a);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                              reinterpret_cast<void*>(3 * sizeof(float)));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                              reinterpret_cast<void*>(6 * sizeof(float)));
        glBindVertexArray(0);
        slot->version = mesh->version();
        ++stats_.meshUploads;
    }
    slot->lastUsed = frame_;
    return slot.get();
}

unsigned GlBackend::TextureFor(const std::shared_ptr<Texture>& tex) {
    if (!tex || tex->width <= 0 || tex->height <= 0 ||
        tex->rgba.size() < static_cast<size_t>(tex->width) * static_cast<size_t>(tex->height) * 4)
        return whiteTexture_;
    auto& slot = textures_[tex.get()];
    if (slot && slot->source.lock() != tex) slot.reset();
    if (!slot) {
        slot = std::make_unique<GpuTexture>();
        slot->source = tex;
        glGenTextures(1, &slot->id);
        glBindTexture(GL_TEXTURE_2D, slot->id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    if (slot->version != tex->version) {
        glBindTexture(GL_TEXTURE_2D, slot->id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Texture rows run bottom to top, as GL expects.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width, tex->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     tex->rgba.data());
        slot->version = tex->version;
        ++stats_.textureUploads;
    }
    slot->lastUsed = frame_;
    return slot->id;
}

void GlBackend::Sweep() {
    // Every few seconds, drop uploads of meshes and textures that are gone.
    if (frame_ % 300 != 0) return;
    std::erase_if(meshes_, [](const auto& kv) { return kv.second->source.expired(); });
    std::erase_if(textures_, [](const auto& kv) { return kv.second->source.expired(); });
}

namespace {

// Draws that may share one instanced call: the same geometry and the same GPU state. Colours differ per
// instance, so materials that differ only in colour still share a call.
bool SameBatch(const DrawItem& a, const DrawItem& b) {
    if (a.kind != DrawKind::Mesh || b.kind != DrawKind::Mesh) return false;
    const Material* ma = a.material ? a.material : Material::Default().get();
    const Material* mb = b.material ? b.material : Material::Default().get();
    return a.mesh == b.mesh && a.subMesh == b.subMesh && a.texture == b.texture && a.blend == b.blend &&
           a.lit == b.lit && a.depthTest == b.depthTest && ma->doubleSided == mb->doubleSided &&
           a.scissor == b.scissor && !a.scissor && a.lightCount == b.lightCount &&
           std::equal(a.lights, a.lights + a.lightCount, b.lights);
}

// Orders opaque draws so that batches sit together: geometry, then state. The sort is stable, so the
// instances of a batch keep their near-to-far order.
bool BatchOrder(const DrawItem& a, const DrawItem& b) {
    if (a.kind != b.kind) return a.kind < b.kind;
    if (a.kind != DrawKind::Mesh) return false;
    if (a.texture != b.texture) return std::less<const Texture*>()(a.texture.get(), b.texture.get());
    if (a.mesh != b.mesh) return std::less<const Mesh*>()(a.mesh.get(), b.mesh.get());
    if (a.subMesh != b.subMesh) return a.subMesh < b.subMesh;
    if (a.lit != b.lit) return a.lit < b.lit;
    const bool da = a.material && a.material->doubleSided, db = b.material && b.material->doubleSided;
    if (da != db) return da < db;
    if (a.lightCount != b.lightCount) return a.lightCount < b.lightCount;
    return std::lexicographical_compare(a.lights, a.lights + a.lightCount, b.lights, b.lights + b.lightCount);
}

}  // namespace

int GlBackend::FillFrameBlock(FrameBlock& block, const Mat4& viewProj, const CameraPass* pass) {
    block = FrameBlock{};
    std::memcpy(block.viewProj, viewProj.m, sizeof block.viewProj);
    int count = 0;
    if (!pass) return 0;
    block.ambient[0] = pass->ambient.r, block.ambient[1] = pass->ambient.g,
    block.ambient[2] = pass->ambient.b;
    for (const DrawLight& l : pass->lights) {
        if (count >= kFrameLights) break;
        float* p = block.lightPos[count];
        float* d = block.lightDir[count];
        float* c = block.lightColor[count];
        p[0] = l.position.x, p[1] = l.position.y, p[2] = l.position.z;
        p[3] = l.type == LightType::Point ? 1.0f : 0.0f;
        Vec3 nd = l.direction.Normalized();
        d[0] = nd.x, d[1] = nd.y, d[2] = nd.z;
        c[0] = l.color.r * l.intensity, c[1] = l.color.g * l.intensity, c[2] = l.color.b * l.intensity;
        c[3] = l.range;
        ++count;
    }
    return count;
}

void GlBackend::UploadFrameBlocks(const DrawList& list) {
    const size_t blocks = list.passes.size() + (list.ui.empty() ? 0 : 1);
    frameBlockLights_.resize(blocks);
    uboBytes_.resize(blocks * uboStride_);
    FrameBlock block;
    for (size_t i = 0; i < list.passes.size(); ++i) {
        const CameraPass& pass = list.passes[i];
        frameBlockLights_[i] = FillFrameBlock(block, pass.projection * pass.view, &pass);
        std::memcpy(&uboBytes_[i * uboStride_], &block, sizeof block);
    }
    if (!list.ui.empty()) {
        // The UI in screen pixels.
        const Mat4 ortho =
            Mat4::Orthographic(0, static_cast<float>(list.width), 0, static_cast<float>(list.height), -1, 1);
        frameBlockLights_.back() = FillFrameBlock(block, ortho, nullptr);
        std::memcpy(&uboBytes_[(blocks - 1) * uboStride_], &block, sizeof block);
    }
    if (blocks == 0) return;
    glBindBuffer(GL_UNIFORM_BUFFER, frameUbo_);
    glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(uboBytes_.size()), uboBytes_.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
}

void GlBackend::UseFrameBlock(size_t index) {
    glBindBufferRange(GL_UNIFORM_BUFFER, 0, frameUbo_, static_cast<GLintptr>(index * uboStride_),
                      sizeof(FrameBlock));
    passLightCount_ = frameBlockLights_[index];
    lastLights_[0].valid = lastLights_[1].valid = false;
}

void GlBackend::UploadLights(int variant, const DrawItem& item) {
    LightSet& last = lastLights_[variant];
    if (last.valid && last.count == item.lightCount &&
        std::equal(item.lights, item.lights + item.lightCount, last.index))
        return;
    GLint index[kMaxLights] = {};
    int n = 0;
    for (int k = 0; k < item.lightCount; ++k)
        if (item.lights[k] < passLightCount_) index[n++] = item.lights[k];
    const Uniforms::Lit& u = u_->lit[variant];
    glUniform1i(u.lightCount, n);
    if (n > 0) glUniform1iv(u.lightIndex, n, index);
    last.valid = true;
    last.count = item.lightCount;
    std::copy(item.lights, item.lights + item.lightCount, last.index);
}

void GlBackend::DrawItems(const std::vector<DrawItem>& items, const CameraPass* pass, bool blendedPass,
                          bool depthTest) {
    // Blended draws keep their order (back to front); opaque ones are grouped into batches.
    order_.clear();
    for (uint32_t i = 0; i < items.size(); ++i)
        order_.push_back(i);
    if (!blendedPass)
        StableSort(order_, orderBuffer_,
                   [&](uint32_t a, uint32_t b) { return BatchOrder(items[a], items[b]); });

    // Runs of draws that share a call, and every mesh instance of the list in one buffer.
    runs_.clear();
    instances_.clear();
    for (size_t k = 0; k < order_.size(); ++k) {
        const DrawItem& item = items[order_[k]];
        if (!runs_.empty() && SameBatch(items[order_[runs_.back().first]], item)) {
            ++runs_.back().count;
        } else {
            // A run's instances start on the buffer's offset alignment.
            if (item.kind == DrawKind::Mesh)
                instances_.resize((frameInstances_ + instances_.size() + instanceStep_ - 1) / instanceStep_ *
                                      instanceStep_ -
                                  frameInstances_);
            runs_.push_back({static_cast<uint32_t>(k), 1, static_cast<uint32_t>(instances_.size())});
        }
        if (item.kind != DrawKind::Mesh) continue;
        const Material* m = item.material ? item.material : Material::Default().get();
        Instance& in = instances_.emplace_back();
        std::memcpy(in.model, item.model.m, sizeof in.model);
        float nm[9];
        NormalMatrix(item.model, nm);
        for (int c = 0; c < 3; ++c)
            std::copy(nm + c * 3, nm + c * 3 + 3, in.normal[c]);
        in.color[0] = m->color.r, in.color[1] = m->color.g, in.color[2] = m->color.b,
        in.color[3] = m->color.a;
        in.emission[0] = m->emission.r, in.emission[1] = m->emission.g, in.emission[2] = m->emission.b;
    }
    // Opaque batches go nearest first (by their nearest member), so the depth test turns away hidden
    // surfaces before they are shaded, which is where a software rasteriser spends its time.
    if (!blendedPass)
        StableSort(runs_, runBuffer_, [&](const Run& a, const Run& b) {
            return items[order_[a.first]].sortDepth < items[order_[b.first]].sortDepth;
        });
    // The lists of a frame share the instance buffer, each after the last: it is written in place and
    // re-specified only when it must grow (the draws already made keep the data they were given).
    const size_t firstInstance = frameInstances_;
    if (!instances_.empty()) {
        const size_t offset = firstInstance * sizeof(Instance);
        const size_t bytes = instances_.size() * sizeof(Instance);
        // Room past the end, so the last call's whole block lies inside the buffer.
        const size_t needed = offset + bytes + instancesPerCall_ * sizeof(Instance);
        glBindBuffer(GL_UNIFORM_BUFFER, instanceVbo_);
        if (needed > instanceCapacity_) {
            instanceCapacity_ = std::max(needed, instanceCapacity_ * 2);
            glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                         GL_STREAM_DRAW);
        }
        glBufferSubData(GL_UNIFORM_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes),
                        instances_.data());
        frameInstances_ += instances_.size();
    }

    GLuint current = 0;
    for (const Run& run : runs_) {
        const DrawItem& item = items[order_[run.first]];
        SetBlend(item.blend);
        glDepthMask(item.blend == BlendMode::Opaque && !blendedPass ? GL_TRUE : GL_FALSE);
        if (item.depthTest && depthTest && pass)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        if (item.scissor) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(item.scissorX, item.scissorY, std::max(0, item.scissorWidth),
                      std::max(0, item.scissorHeight));
        }
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, item.texture ? TextureFor(item.texture) : whiteTexture_);
        if (item.kind == DrawKind::Mesh && item.mesh) {
            const Material* m = item.material ? item.material : Material::Default().get();
            int variant = item.texture ? 1 : 0;
            const Uniforms::Lit& u = u_->lit[variant];
            if (current != litPrograms_[variant]) glUseProgram(current = litPrograms_[variant]);
            if (m->doubleSided)
                glDisable(GL_CULL_FACE);
            else
                glEnable(GL_CULL_FACE);
            glUniform1i(u.lit, item.lit ? 1 : 0);
            if (item.lit && pass) UploadLights(variant, item);
            glUniform1i(u.doubleSided, m->doubleSided ? 1 : 0);
            const GpuMesh* gm = MeshFor(item.mesh);
            SubMesh sm = item.mesh->GetSubMesh(item.subMesh);
            uint32_t count = std::min<uint32_t>(
                sm.indexCount,
                static_cast<uint32_t>(item.mesh->indices.size()) -
                    std::min<uint32_t>(sm.firstIndex, static_cast<uint32_t>(item.mesh->indices.size())));
            glBindVertexArray(gm->vao);
            // GL 3.3 has no base instance: each call binds the block its instances start at.
            for (uint32_t done = 0; done < run.count;) {
                const uint32_t n =
                    std::min<uint32_t>(run.count - done, static_cast<uint32_t>(instancesPerCall_));
                const size_t first = firstInstance + run.firstInstance + done;
                glBindBufferRange(GL_UNIFORM_BUFFER, 1, instanceVbo_,
                                  static_cast<GLintptr>(first * sizeof(Instance)),
                                  static_cast<GLsizeiptr>(instancesPerCall_ * sizeof(Instance)));
                glDrawElementsInstanced(
                    GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                    reinterpret_cast<void*>(static_cast<uintptr_t>(sm.firstIndex) * sizeof(uint32_t)),
                    static_cast<GLsizei>(n));
                done += n;
                if (done < run.count) ++stats_.drawCalls;
            }
            stats_.instances += static_cast<int>(run.count);
        } else if (item.kind == DrawKind::Dynamic && item.vertexCount > 0) {
            int variant = item.texture ? 1 : 0;
            if (current != dynPrograms_[variant]) glUseProgram(current = dynPrograms_[variant]);
            glDisable(GL_CULL_FACE);
            glBindVertexArray(dynVao_);
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(item.firstVertex),
                         static_cast<GLsizei>(item.vertexCount));
        }
        if (item.scissor) glDisable(GL_SCISSOR_TEST);
        ++stats_.drawCalls;
    }
    glBindVertexArray(0);
}

void GlBackend::Draw(const DrawList& list, int width, int height) {
    ++frame_;
    stats_ = {};
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(list.clearColor.r, list.clearColor.g, list.clearColor.b, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDepthFunc(GL_LEQUAL);

    // Stream the frame's generated vertices once.
    size_t bytes = list.vertices.size() * sizeof(DynVertex);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    if (bytes > dynCapacity_) {
        dynCapacity_ = std::max(bytes, dynCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dynCapacity_), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), list.vertices.data());

    frameInstances_ = 0;
    UploadFrameBlocks(list);
    for (size_t p = 0; p < list.passes.size(); ++p) {
        const CameraPass& pass = list.passes[p];
        glViewport(pass.viewportX, pass.viewportY, pass.viewportWidth, pass.viewportHeight);
        if (pass.clearColor || pass.clearDepth) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(pass.viewportX, pass.viewportY, pass.viewportWidth, pass.viewportHeight);
            glDepthMask(GL_TRUE);
            glClearColor(pass.background.r, pass.background.g, pass.background.b, 1.0f);
            glClear((pass.clearColor ? GL_COLOR_BUFFER_BIT : 0) |
                    (pass.clearDepth ? GL_DEPTH_BUFFER_BIT : 0));
            glDisable(GL_SCISSOR_TEST);
        }
        UseFrameBlock(p);
        DrawItems(pass.opaque, &pass, false, true);
        DrawItems(pass.blended, &pass, true, true);
        if (!pass.grade.IsIdentity()) ApplyGrade(pass);
    }

    // The UI in screen pixels over everything.
    if (!list.ui.empty()) {
        glViewport(0, 0, width, height);
        glDisable(GL_DEPTH_TEST);
        UseFrameBlock(list.passes.size());
        DrawItems(list.ui, nullptr, true, false);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glUseProgram(0);
    Sweep();
}

// Copies the pass's viewport out of the target and draws it back through the grade.
void GlBackend::ApplyGrade(const CameraPass& pass) {
    glActiveTexture(GL_TEXTURE0);
    if (!gradeTexture_) {
        glGenTextures(1, &gradeTexture_);
        glBindTexture(GL_TEXTURE_2D, gradeTexture_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindTexture(GL_TEXTURE_2D, gradeTexture_);
    if (gradeWidth_ != pass.viewportWidth || gradeHeight_ != pass.viewportHeight) {
        gradeWidth_ = pass.viewportWidth;
        gradeHeight_ = pass.viewportHeight;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, gradeWidth_, gradeHeight_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
    }
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, pass.viewportX, pass.viewportY, pass.viewportWidth,
                        pass.viewportHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glUseProgram(gradeProgram_);
    float rows[12] = {};
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 4; ++k)
            rows[r * 4 + k] = pass.grade.m[r][k];
    glUniform4fv(gradeRows_, 3, rows);
    glBindVertexArray(screenVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    ++stats_.drawCalls;
}

bool GlBackend::Bind(Target& t, int width, int height, bool withDepth) {
    if (!t.fbo) {
        glGenFramebuffers(1, &t.fbo);
        glGenRenderbuffers(1, &t.color);
        if (withDepth) glGenRenderbuffers(1, &t.depth);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    if (t.width != width || t.height != height) {
        glBindRenderbuffer(GL_RENDERBUFFER, t.color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
        if (t.depth) {
            glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        t.width = width;
        t.height = height;
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        Log::Error("Off-screen target incomplete");
        return false;
    }
    return true;
}

void GlBackend::Free(Target& t) {
    if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
    if (t.color) glDeleteRenderbuffers(1, &t.color);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    t = {};
}

void GlBackend::SetPresentSize(int width, int height) {
    presentWidth_ = std::max(0, width);
    presentHeight_ = std::max(0, height);
}

// Draws the list at its own size and leaves it in `destination` at width x height: straight when the
// sizes agree, else through the frame target and a linear blit. `destination` is bound afterwards.
bool GlBackend::DrawScaled(const DrawList& list, unsigned destination, int width, int height) {
    if (list.width == width && list.height == height) {
        glBindFramebuffer(GL_FRAMEBUFFER, destination);
        Draw(list, width, height);
        return true;
    }
    if (!Bind(frameTarget_, list.width, list.height, true)) return false;
    Draw(list, list.width, list.height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frameTarget_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destination);
    glDisable(GL_SCISSOR_TEST);  // it would clip the blit
    glBlitFramebuffer(0, 0, list.width, list.height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, destination);
    return true;
}

void GlBackend::DrawFrame(const DrawList& list) {
    if (!ok_ || list.width <= 0 || list.height <= 0) return;
    const int w = presentWidth_ > 0 ? presentWidth_ : list.width;
    const int h = presentHeight_ > 0 ? presentHeight_ : list.height;
    if (DrawScaled(list, 0, w, h)) {
        presentedWidth_ = w;
        presentedHeight_ = h;
    }
}

bool GlBackend::DrawToImage(const DrawList& list, Image& out) {
    return DrawToImageScaled(list, list.width, list.height, out);
}

bool GlBackend::DrawToImageScaled(const DrawList& list, int width, int height, Image& out) {
    if (!ok_ || list.width <= 0 || list.height <= 0 || width <= 0 || height <= 0) return false;
    bool drawn = false;
    if (width == list.width && height == list.height) {
        drawn = Bind(frameTarget_, width, height, true);
        if (drawn) Draw(list, width, height);
    } else {
        drawn =
            Bind(scaledTarget_, width, height, false) && DrawScaled(list, scaledTarget_.fbo, width, height);
    }
    if (drawn) ReadBack(width, height, out);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return drawn;
}

bool GlBackend::ReadPresented(Image& out) {
    if (!ok_ || presentedWidth_ <= 0 || presentedHeight_ <= 0) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    ReadBack(presentedWidth_, presentedHeight_, out);
    return true;
}

// Reads the bound read framebuffer's lower-left width x height pixels.
void GlBackend::ReadBack(int width, int height, Image& out) {
    out.width = width;
    out.height = height;
    out.channels = 4;
    const size_t stride = static_cast<size_t>(width) * 4;
    out.pixels.resize(stride * static_cast<size_t>(height));
    std::vector<uint8_t> rows(out.pixels.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL reads bottom row first; images keep the top row first.
    for (int y = 0; y < height; ++y)
        std::memcpy(&out.pixels[static_cast<size_t>(y) * stride],
                    &rows[static_cast<size_t>(height - 1 - y) * stride], stride);
}

}  // namespace bulwark
