#include "platform/render/GlBackend.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/core/Log.h"

namespace bulwark {

namespace {

constexpr int kMaxLights = DrawItem::kMaxLights;

// Lighting runs per vertex: a software rasteriser spends its time per pixel, and the game's primitives
// are flat-faced or small. Planes are subdivided so point lights still fall off across a floor.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
uniform int uLit;
uniform int uDoubleSided;
uniform vec3 uAmbient;
uniform int uLightCount;
uniform vec4 uLightPos[8];    // xyz; w = 0 directional, 1 point
uniform vec4 uLightDir[8];    // directional: direction the light travels
uniform vec4 uLightColor[8];  // rgb times intensity; w = range
out vec3 vLight;
out vec3 vBackLight;
#ifdef TEXTURED
out vec2 vUv;
#endif
vec3 Shade(vec3 world, vec3 n) {
    vec3 light = uAmbient;
    for (int i = 0; i < uLightCount; ++i) {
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
    vec4 w = uModel * vec4(aPos, 1.0);
    if (uLit != 0) {
        vec3 n = normalize(uNormalMat * aNormal);
        vLight = Shade(w.xyz, n);
        vBackLight = uDoubleSided != 0 ? Shade(w.xyz, -n) : vLight;  // seen from behind
    } else {
        vLight = vec3(1.0);
        vBackLight = vec3(1.0);
    }
#ifdef TEXTURED
    vUv = aUv;
#endif
    gl_Position = uViewProj * w;
}
)";

const char* kLitFragment = R"(
in vec3 vLight;
in vec3 vBackLight;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTex;
#endif
uniform vec4 uColor;
uniform vec3 uEmission;
out vec4 fragColor;
void main() {
    vec4 base = uColor;
#ifdef TEXTURED
    base *= texture(uTex, vUv);
#endif
    vec3 light = gl_FrontFacing ? vLight : vBackLight;
    fragColor = vec4(base.rgb * light + uEmission, base.a);
}
)";

const char* kDynVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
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

unsigned Compile(GLenum type, const char* defines, const char* src, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* parts[] = {"#version 330 core\n", defines, src};
    glShaderSource(s, 3, parts, nullptr);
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

// Inverse transpose of the upper 3x3 (normals under non-uniform scale), column-major.
void NormalMatrix(const Mat4& m, float out[9]) {
    float a = m.At(0, 0), b = m.At(0, 1), c = m.At(0, 2);
    float d = m.At(1, 0), e = m.At(1, 1), f = m.At(1, 2);
    float g = m.At(2, 0), h = m.At(2, 1), i = m.At(2, 2);
    float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    float det = a * A + b * B + c * C;
    float inv = std::fabs(det) > 1e-12f ? 1.0f / det : 0.0f;
    // inverse(M)^T = cofactor(M) / det; column-major: out[col * 3 + row].
    float cof[3][3] = {{A, B, C},
                       {-(b * i - c * h), a * i - c * g, -(a * h - b * g)},
                       {b * f - c * e, -(a * f - c * d), a * e - b * d}};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            out[col * 3 + row] = cof[row][col] * inv;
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
        GLint model, viewProj, normalMat, color, emission, lit, doubleSided, tex, ambient, lightCount,
            lightPos, lightDir, lightColor;
    };
    Lit lit[2];  // untextured, textured
    struct Dyn {
        GLint viewProj, tex;
    };
    Dyn dyn[2];
};

GlBackend::GlBackend() : u_(std::make_unique<Uniforms>()) {
    if (epoxy_gl_version() < 33) {
        error_ = "OpenGL 3.3 is not available (version " + std::to_string(epoxy_gl_version()) + ")";
        return;
    }
    // Two variants, so untextured surfaces never pay for a texture lookup.
    litPrograms_[0] = Link("", kLitVertex, kLitFragment, error_);
    litPrograms_[1] = Link("#define TEXTURED\n", kLitVertex, kLitFragment, error_);
    dynPrograms_[0] = Link("", kDynVertex, kDynFragment, error_);
    dynPrograms_[1] = Link("#define TEXTURED\n", kDynVertex, kDynFragment, error_);
    if (!litPrograms_[0] || !litPrograms_[1] || !dynPrograms_[0] || !dynPrograms_[1]) return;
    for (int v = 0; v < 2; ++v) {
        auto L = [&](const char* n) { return glGetUniformLocation(litPrograms_[v], n); };
        u_->lit[v] = {L("uModel"),    L("uViewProj"),    L("uNormalMat"), L("uColor"),   L("uEmission"),
                      L("uLit"),      L("uDoubleSided"), L("uTex"),       L("uAmbient"), L("uLightCount"),
                      L("uLightPos"), L("uLightDir"),    L("uLightColor")};
    }
    for (int v = 0; v < 2; ++v) {
        u_->dyn[v].viewProj = glGetUniformLocation(dynPrograms_[v], "uViewProj");
        u_->dyn[v].tex = glGetUniformLocation(dynPrograms_[v], "uTex");
    }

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
    for (unsigned* set : {litPrograms_, dynPrograms_})
        for (int v = 0; v < 2; ++v) {
            if (set[v]) glDeleteProgram(set[v]);
            set[v] = 0;
        }
    whiteTexture_ = dynVbo_ = dynVao_ = 0;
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

void GlBackend::UploadLights(int variant, const CameraPass& pass, const DrawItem& item) {
    LightSet& last = lastLights_[variant];
    if (last.valid && last.count == item.lightCount &&
        std::equal(item.lights, item.lights + item.lightCount, last.index))
        return;
    float pos[kMaxLights * 4] = {}, dir[kMaxLights * 4] = {}, col[kMaxLights * 4] = {};
    int n = 0;
    for (int k = 0; k < item.lightCount; ++k) {
        if (item.lights[k] >= pass.lights.size()) continue;
        const DrawLight& l = pass.lights[item.lights[k]];
        float* p = &pos[n * 4];
        float* d = &dir[n * 4];
        float* c = &col[n * 4];
        p[0] = l.position.x, p[1] = l.position.y, p[2] = l.position.z;
        p[3] = l.type == LightType::Point ? 1.0f : 0.0f;
        Vec3 nd = l.direction.Normalized();
        d[0] = nd.x, d[1] = nd.y, d[2] = nd.z;
        c[0] = l.color.r * l.intensity, c[1] = l.color.g * l.intensity, c[2] = l.color.b * l.intensity;
        c[3] = l.range;
        ++n;
    }
    const Uniforms::Lit& u = u_->lit[variant];
    glUniform1i(u.lightCount, n);
    if (n > 0) {
        glUniform4fv(u.lightPos, n, pos);
        glUniform4fv(u.lightDir, n, dir);
        glUniform4fv(u.lightColor, n, col);
    }
    last.valid = true;
    last.count = item.lightCount;
    std::copy(item.lights, item.lights + item.lightCount, last.index);
}

void GlBackend::DrawItems(const std::vector<DrawItem>& items, const CameraPass* pass, bool blendedPass) {
    Mat4 viewProj = pass ? pass->projection * pass->view : Mat4{};
    GLuint current = 0;
    for (const DrawItem& item : items) {
        SetBlend(item.blend);
        glDepthMask(item.blend == BlendMode::Opaque && !blendedPass ? GL_TRUE : GL_FALSE);
        if (item.depthTest && pass)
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
            if (current != litPrograms_[variant]) {
                glUseProgram(current = litPrograms_[variant]);
                glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, viewProj.m);
            }
            if (m->doubleSided)
                glDisable(GL_CULL_FACE);
            else
                glEnable(GL_CULL_FACE);
            float nm[9];
            NormalMatrix(item.model, nm);
            glUniformMatrix4fv(u.model, 1, GL_FALSE, item.model.m);
            glUniformMatrix3fv(u.normalMat, 1, GL_FALSE, nm);
            glUniform4f(u.color, m->color.r, m->color.g, m->color.b, m->color.a);
            glUniform3f(u.emission, m->emission.r, m->emission.g, m->emission.b);
            glUniform1i(u.lit, item.lit ? 1 : 0);
            if (item.lit && pass) UploadLights(variant, *pass, item);
            glUniform1i(u.doubleSided, m->doubleSided ? 1 : 0);
            const GpuMesh* gm = MeshFor(item.mesh);
            SubMesh sm = item.mesh->GetSubMesh(item.subMesh);
            uint32_t count = std::min<uint32_t>(
                sm.indexCount,
                static_cast<uint32_t>(item.mesh->indices.size()) -
                    std::min<uint32_t>(sm.firstIndex, static_cast<uint32_t>(item.mesh->indices.size())));
            glBindVertexArray(gm->vao);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                           reinterpret_cast<void*>(static_cast<uintptr_t>(sm.firstIndex) * sizeof(uint32_t)));
        } else if (item.kind == DrawKind::Dynamic && item.vertexCount > 0) {
            int variant = item.texture ? 1 : 0;
            if (current != dynPrograms_[variant]) {
                glUseProgram(current = dynPrograms_[variant]);
                glUniformMatrix4fv(u_->dyn[variant].viewProj, 1, GL_FALSE, viewProj.m);
            }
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
    } else {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dynCapacity_), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), list.vertices.data());

    for (const CameraPass& pass : list.passes) {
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
        for (int v = 0; v < 2; ++v) {
            const Uniforms::Lit& u = u_->lit[v];
            glUseProgram(litPrograms_[v]);
            glUniform3f(u.ambient, pass.ambient.r, pass.ambient.g, pass.ambient.b);
            glUniform1i(u.tex, 0);
        }
        glUseProgram(dynPrograms_[1]);
        glUniform1i(u_->dyn[1].tex, 0);
        glUseProgram(0);
        lastLights_[0].valid = lastLights_[1].valid = false;
        DrawItems(pass.opaque, &pass, false);
        DrawItems(pass.blended, &pass, true);
    }

    // The UI in screen pixels over everything.
    if (!list.ui.empty()) {
        glViewport(0, 0, width, height);
        glDisable(GL_DEPTH_TEST);
        CameraPass overlay;
        overlay.view = Mat4{};
        overlay.projection =
            Mat4::Orthographic(0, static_cast<float>(list.width), 0, static_cast<float>(list.height), -1, 1);
        std::vector<DrawItem> items = list.ui;
        for (DrawItem& i : items)
            i.depthTest = false;
        DrawItems(items, &overlay, true);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glUseProgram(0);
    Sweep();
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
