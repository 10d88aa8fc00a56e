/*
 * Draws a DrawList with OpenGL 3.3, into the window or an off-screen target that is read back as
 * an image. The public calls pick target and size, and Draw then uploads the frame's vertices and
 * uniform blocks and runs the camera passes in order: shadow map, opaque items, sky, blended
 * items, colour grade. The UI comes last. DrawItems turns item lists into instanced calls. GPU
 * copies of meshes and textures are cached by address and refreshed by version. Construction,
 * drawing and destruction all need the GL context current.
 */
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

// UploadLights sizes its index array by this, while the lit vertex shader spells its uLightIndex
// out as 8 entries. Raising one means raising the other.
constexpr int kMaxLights = DrawItem::kMaxLights;

// Everything that holds for a whole camera pass, in one uniform buffer: the projection, the ambient
// term, the sky and fog, the shadow map's transform and the pass's lights. Draws pick their lights from
// it by index. Both stages see it (fog and the sky are coloured per pixel).
const char* kFrameBlock = R"(
layout(std140) uniform Frame {
    mat4 uViewProj;
    mat4 uInvViewProj;
    mat4 uShadowViewProj;  // world to the light's clip space
    mat4 uShadowMatrix;    // world to the shadow map's texture space, depth bias applied
    vec4 uAmbient;
    vec4 uGroundAmbient;   // w = 1: blend towards this for downward normals
    vec4 uCamPos;          // w = 1: procedural surface detail on
    vec4 uSunDir;          // direction the sun's light travels; w = its light index, -1: none
    vec4 uSkyZenith;       // w = 1: the sky is drawn
    vec4 uSkyHorizon;      // w = cosine of the sun disc's radius
    vec4 uSkyGround;       // w = strength of the sun's halo
    vec4 uSunColor;
    vec4 uFog;             // x = 1 on, y start, z density, w most it hides
    vec4 uFogColor;        // without a sky
    vec4 uShadow;          // x = light index, -1: none; y texel size, z taps, w strength
    vec4 uLightPos[16];    // xyz; w = 0 directional, 1 point
    vec4 uLightDir[16];    // directional: direction the light travels
    vec4 uLightColor[16];  // rgb times intensity; w = range
};
// The sky's colour looking along `d`: horizon to zenith above, a darker ground below, a halo about the
// sun and, for the sky itself, its disc. It is shaded per pixel of the sky and of fogged surfaces, so it
// keeps to multiplications: a software rasteriser pays dearly for pow() (x^0.6 is near sqrt(x) times
// 0.83 + 0.17 x; the halo's twelfth power is squared out).
vec3 SkyColor(vec3 d, bool disc) {
    float up = max(d.y, 0.0);
    vec3 c = d.y >= 0.0 ? mix(uSkyHorizon.rgb, uSkyZenith.rgb, sqrt(up) * (0.827 + 0.173 * up))
                        : mix(uSkyHorizon.rgb, uSkyGround.rgb, min(1.0, -d.y * 5.0));
    float s = max(dot(d, -uSunDir.xyz), 0.0);
    float s4 = s * s;
    s4 *= s4;
    float sun = step(0.0, uSunDir.w);
    c += uSunColor.rgb * (sun * uSkyGround.w * s4 * s4 * s4);
    if (disc) c += uSunColor.rgb * (sun * smoothstep(uSkyHorizon.w - 0.0004, uSkyHorizon.w + 0.0004, s));
    return c;
}
)";

// Lighting runs per vertex: a software rasteriser spends its time per pixel, and the game's primitives
// are flat-faced or small. Planes are subdivided so point lights still fall off across a floor. Per
// pixel are only what must be: the sun's shadow, the fog and the procedural detail, and only in the
// SCENE variant that views with the scene's sky use; other views (plain tests, minimaps, prop fields
// without a sky) keep the cheap path. Each of those per-pixel parts is compiled in only when the pass
// uses it (DETAIL, SHADOW, TAPS4, FOG, SKYFOG, VFOG): a software rasteriser runs both sides of a branch on a
// uniform, so a part switched off at run time would still cost its full price. Meshes are drawn
// instanced: the transform, its normal matrix and the material's values come per instance, from a
// uniform buffer (read once per instance, where vertex attributes would be fetched per vertex).
const char* kInstanceBlock = R"(
struct InstanceData {
    mat4 model;
    vec4 normal0;  // normal matrix columns
    vec4 normal1;
    vec4 normal2;
    vec4 color;
    vec4 emission;  // w = reflectivity
    vec4 surface;   // specular, shininess, detail kind, detail strength
};
layout(std140) uniform Instances {
    InstanceData uInstances[INSTANCES];
};
)";

// A point light fades with the square of what is left of its range: at distance 5 of range 10 the
// factor is (1 - 0.5)^2 = 0.25. The shadowed light is left out of vLight and passed on in vSun, so
// the fragment stage can darken it alone; the back side is shaded with all lights of the draw. Fog
// with start 10 and density 0.02 hides 1 - exp(-1), about 63 percent, at distance 60, up to the
// cap in uFog.w. Unlit draws get no fog.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform int uLit;
uniform int uDoubleSided;
uniform int uLightCount;
uniform int uLightIndex[8];
out vec3 vLight;
out vec3 vBackLight;
flat out vec4 vColor;
flat out vec3 vEmission;
#ifdef SCENE
out vec3 vSun;
out vec3 vSpec;
flat out vec4 vSurface;
#endif
#if defined(DETAIL) || (defined(FOG) && !defined(VFOG))
#define WORLD_PER_PIXEL
out vec3 vWorld;
#endif
#ifdef SHADOW
out vec3 vShadowCoord;
#endif
#ifdef VFOG
out vec4 vFog;  // the fog's colour times its share, and what it leaves of the surface's colour
#endif
#if defined(TEXTURED) || defined(SCENE)
out vec2 vUv;
#endif
vec3 Ambient(vec3 n) {
    return uGroundAmbient.w > 0.5 ? mix(uGroundAmbient.rgb, uAmbient.rgb, n.y * 0.5 + 0.5) : uAmbient.rgb;
}
// Every light of the draw except `skip` (the shadowed sun, lit per pixel).
vec3 Shade(vec3 world, vec3 n, int skip) {
    vec3 light = Ambient(n);
    for (int k = 0; k < uLightCount; ++k) {
        int i = uLightIndex[k];
        if (i == skip) continue;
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
    InstanceData inst = uInstances[gl_InstanceID];
    vec4 w = inst.model * vec4(aPos, 1.0);
#ifdef SCENE
    vSun = vec3(0.0);
    vSpec = vec3(0.0);
#endif
#ifdef SHADOW
    int shadowed = int(uShadow.x);
#else
    int shadowed = -1;
#endif
    if (uLit != 0) {
        vec3 n = normalize(mat3(inst.normal0.xyz, inst.normal1.xyz, inst.normal2.xyz) * aNormal);
        vLight = Shade(w.xyz, n, shadowed);
        vBackLight = uDoubleSided != 0 ? Shade(w.xyz, -n, -1) : vLight;  // seen from behind
#ifdef SCENE
        if (shadowed >= 0) vSun = uLightColor[shadowed].rgb * max(dot(n, -uLightDir[shadowed].xyz), 0.0);
        int sun = int(uSunDir.w);
        vec3 v = normalize(uCamPos.xyz - w.xyz);
        if (sun >= 0) {
            float nl = dot(n, -uSunDir.xyz);
            if (inst.surface.x > 0.0 && nl > 0.0) {
                vec3 h = normalize(v - uSunDir.xyz);
                vSpec = uLightColor[sun].rgb * (inst.surface.x * pow(max(dot(n, h), 0.0), inst.surface.y));
            }
        }
        // Metal mirrors the sky, tinted by its own colour, more so at grazing angles.
        if (inst.emission.w > 0.0) {
            float f = inst.emission.w * (0.35 + 0.65 * pow(1.0 - max(dot(n, v), 0.0), 3.0));
            vLight += SkyColor(reflect(-v, n), false) * f;
        }
#endif
    } else {
        vLight = vec3(1.0);
        vBackLight = vec3(1.0);
    }
    vColor = inst.color;
    vEmission = inst.emission.rgb;
#ifdef SCENE
    vSurface = inst.surface;
#endif
#ifdef WORLD_PER_PIXEL
    vWorld = w.xyz;
#endif
#ifdef SHADOW
    vShadowCoord = (uShadowMatrix * w).xyz;
#endif
#ifdef VFOG
    // The whole fog term per vertex: no exponential per pixel. Planes are subdivided, so it still grows
    // smoothly across a floor.
    vec3 toVertex = w.xyz - uCamPos.xyz;
    float dist = length(toVertex);
    float fog = min(1.0 - exp(-max(dist - uFog.y, 0.0) * uFog.z), uFog.w) * float(uLit != 0);
#ifdef SKYFOG
    vFog = vec4(SkyColor(toVertex / max(dist, 1e-4), false) * fog, 1.0 - fog);
#else
    vFog = vec4(uFogColor.rgb * fog, 1.0 - fog);
#endif
#endif
#if defined(TEXTURED) || defined(SCENE)
    vUv = aUv;
#endif
    gl_Position = uViewProj * w;
}
)";

// Without SCENE the result is just colour times light plus emission. With it, the shadow factor
// scales vSun and vSpec only, so ambient and other lights stay. A strength of 0.6 leaves 0.4 of
// the sun in full shadow. The detail kind arrives as a float and is told apart by thresholds: up
// to 0.5 none, below 1.5 panels, above that ground. The in-variables must sit under the same
// conditions as the vertex shader's outputs, or the variant does not link.
const char* kLitFragment = R"(
in vec3 vLight;
in vec3 vBackLight;
flat in vec4 vColor;
flat in vec3 vEmission;
#if defined(TEXTURED) || defined(SCENE)
in vec2 vUv;
#endif
#ifdef TEXTURED
uniform sampler2D uTex;
#endif
out vec4 fragColor;
#ifdef SCENE
in vec3 vSun;
in vec3 vSpec;
flat in vec4 vSurface;
uniform int uLit;
#endif
#if defined(DETAIL) || (defined(FOG) && !defined(VFOG))
in vec3 vWorld;
#endif
#ifdef DETAIL
float Hash(vec3 p) {
    return fract(sin(dot(p, vec3(12.9898, 78.233, 37.719))) * 43758.5453);
}
// Brightness factor of the procedural detail.
float Detail() {
    if (vSurface.z < 1.5) {
        // Panels: dark seams at the face edges and across the middle, speckled wear.
        vec2 e = min(vUv, 1.0 - vUv);
        float seam = smoothstep(0.012, 0.04, min(e.x, e.y)) * smoothstep(0.004, 0.016, abs(vUv.y - 0.5));
        float wear = Hash(floor(vWorld * 9.0));
        return mix(1.0, mix(0.55, 1.0, seam) * (0.9 + 0.14 * wear), vSurface.w);
    }
    // Ground: tiles four metres across, each a little different, with grain.
    vec2 g = vWorld.xz * 0.25;
    vec2 f = abs(fract(g) - 0.5);
    float joint = smoothstep(0.486, 0.495, max(f.x, f.y));
    float tile = Hash(vec3(floor(g), 1.0));
    float grain = Hash(floor(vWorld * 3.0));
    return mix(1.0, (1.0 - 0.3 * joint) * (0.88 + 0.16 * tile) * (0.96 + 0.05 * grain), vSurface.w);
}
#endif
#ifdef VFOG
in vec4 vFog;
#endif
#ifdef SHADOW
in vec3 vShadowCoord;
uniform sampler2DShadow uShadowMap;
float Shadow() {
    vec3 c = vShadowCoord;
    // Beside the map the border reads as lit; beyond its far side the step does.
#ifdef TAPS4
    float t = uShadow.y;
    float s = 0.25 * (texture(uShadowMap, c + vec3(-t, -t, 0.0)) + texture(uShadowMap, c + vec3(t, -t, 0.0)) +
                      texture(uShadowMap, c + vec3(-t, t, 0.0)) + texture(uShadowMap, c + vec3(t, t, 0.0)));
#else
    float s = texture(uShadowMap, c);
#endif
    return mix(1.0, max(s, step(1.0, c.z)), uShadow.w);
}
#endif
void main() {
    vec4 base = vColor;
#ifdef TEXTURED
    base *= texture(uTex, vUv);
#endif
#ifndef SCENE
    vec3 light = gl_FrontFacing ? vLight : vBackLight;
    fragColor = vec4(base.rgb * light + vEmission, base.a);
#else
#ifdef DETAIL
    if (vSurface.z > 0.5) base.rgb *= Detail();
#endif
#ifdef SHADOW
    // Unlit draws have no sun term to darken.
    float shadow = Shadow();
#else
    float shadow = 1.0;
#endif
    vec3 light = (gl_FrontFacing ? vLight : vBackLight) + vSun * shadow;
    vec3 color = base.rgb * light + vSpec * shadow + vEmission;
#if defined(VFOG)
    color = color * vFog.w + vFog.rgb;
#elif defined(FOG)
    vec3 d = vWorld - uCamPos.xyz;
    float dist = length(d);
    float f = min(1.0 - exp(-max(dist - uFog.y, 0.0) * uFog.z), uFog.w) * float(uLit != 0);
#if defined(SKYFOG)
    vec3 fogColor = SkyColor(d / max(dist, 1e-4), false);
#else
    vec3 fogColor = uFogColor.rgb;
#endif
    color = mix(color, fogColor, f);
#endif
    fragColor = vec4(color, base.a);
#endif
}
)";

// Shadow casters: depth only, from the light.
const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPos;
void main() {
    gl_Position = uShadowViewProj * (uInstances[gl_InstanceID].model * vec4(aPos, 1.0));
}
)";
// The shadow framebuffer has no colour attachment; the rasteriser writes the depth without help
// from the shader.
const char* kShadowFragment = R"(
void main() {}
)";

// The sky where nothing was drawn: a triangle over the viewport at the far plane.
const char* kSkyVertex = R"(
out vec4 vFar;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vFar = uInvViewProj * vec4(p, 1.0, 1.0);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";
// The far-plane point is divided by w per pixel, after interpolation, which gives the exact view
// direction at each pixel. The disc is drawn here, unlike in the grid variant, where it is a quad
// of its own.
const char* kSkyFragment = R"(
in vec4 vFar;
out vec4 fragColor;
void main() {
    fragColor = vec4(SkyColor(normalize(vFar.xyz / vFar.w - uCamPos.xyz), true), 1.0);
}
)";

// The sky coloured per vertex of a coarse grid over the viewport, for renderers that pay per pixel: the
// gradient and the sun's halo change slowly across it. The disc, too sharp for the grid, is a small quad
// of its own, added where the sky shows.
const char* kSkyGridVertex = R"(
layout(location = 0) in vec2 aPos;
out vec3 vSky;
void main() {
    vec4 far = uInvViewProj * vec4(aPos, 1.0, 1.0);
    vSky = SkyColor(normalize(far.xyz / far.w - uCamPos.xyz), false);
    gl_Position = vec4(aPos, 1.0, 1.0);
}
)";
const char* kSkyGridFragment = R"(
in vec3 vSky;
out vec4 fragColor;
void main() {
    fragColor = vec4(vSky, 1.0);
}
)";
// The quad reaches 1.25 radii out, which leaves room for the soft rim that ends at 1.04. The
// radius is the tangent of the disc's angle, from its cosine: c = 0.8 gives 0.6 / 0.8 = 0.75 at
// unit distance. The helper axis changes when the sun is nearly overhead, since the cross product
// of parallel vectors has no direction to normalize.
const char* kSunDiscVertex = R"(
out vec2 vDisc;  // in radii of the disc from its centre
void main() {
    const vec2 corner[6] = vec2[6](vec2(-1.0, -1.0), vec2(1.0, -1.0), vec2(-1.0, 1.0), vec2(1.0, -1.0),
                                   vec2(1.0, 1.0), vec2(-1.0, 1.0));
    vec2 q = corner[gl_VertexID] * 1.25;
    vec3 d = -uSunDir.xyz;
    vec3 side = normalize(cross(abs(d.y) < 0.99 ? vec3(0.0, 1.0, 0.0) : vec3(1.0, 0.0, 0.0), d));
    vec3 up = cross(d, side);
    float c = uSkyHorizon.w;
    float radius = sqrt(max(1.0 - c * c, 0.0)) / max(c, 1e-3);  // at unit distance
    vec4 p = uViewProj * vec4(uCamPos.xyz + d + (side * q.x + up * q.y) * radius, 1.0);
    vDisc = q;
    gl_Position = p.xyww;  // on the far plane, behind everything drawn
}
)";
// The disc is added to the picture, so black beyond the rim leaves the quad's corners unseen.
const char* kSunDiscFragment = R"(
in vec2 vDisc;
out vec4 fragColor;
void main() {
    fragColor = vec4(uSunColor.rgb * (1.0 - smoothstep(0.96, 1.04, length(vDisc))), 1.0);
}
)";

// Positions go straight through the frame block's matrix: world space in a camera pass, screen
// pixels in the UI, whose block holds an orthographic projection. The attribute locations match
// the pointers set up for DynVertex in the constructor.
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

// In the textured variant a u below -0.5 means no texture, so plain coloured triangles can share a
// draw with textured ones. Texture coordinates that are meant to be sampled must therefore stay
// above that.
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

// The frame at the game's resolution scaled onto the window. Drawn through a program of the game's own
// rather than a framebuffer blit: the driver keeps compiled programs in its shader cache, while a
// software driver compiles its blit code again at every start.
const char* kPresentFragment = R"(
in vec2 vUv;
uniform sampler2D uTex;
out vec4 fragColor;
void main() {
    fragColor = texture(uTex, vUv);
}
)";

// Returns 0 with the driver's log in `error` when compiling fails; otherwise the caller owns the
// shader. The log is cut to the 2048-byte buffer.
unsigned Compile(GLenum type, const char* defines, const char* src, bool instanced, std::string& error) {
    GLuint s = glCreateShader(type);
    // The order matters: #version must come first, and the defines must precede the blocks,
    // because the instance block's array size is the INSTANCES macro. The frame block goes into
    // both stages, the instance block into vertex shaders only.
    const char* parts[] = {"#version 330 core\n", defines, kFrameBlock,
                           instanced && type == GL_VERTEX_SHADER ? kInstanceBlock : "", src};
    glShaderSource(s, 5, parts, nullptr);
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

// Builds both stages from the same defines, so that their conditional inputs and outputs agree.
// Returns 0 with `error` set on failure, having released whatever was made on the way; otherwise
// the caller owns the program.
unsigned Link(const char* defines, const char* vs, const char* fs, std::string& error,
              bool instanced = false) {
    GLuint v = Compile(GL_VERTEX_SHADER, defines, vs, instanced, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, defines, fs, instanced, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // GL only marks an attached shader for deletion. It goes away with the program, so nothing
    // else has to keep track of the two.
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

// The per-pixel parts of a scene view, compiled into its programs.
enum SceneFeature : unsigned {
    // Bits, so that a pass's whole set is one number, which is also the key of the scene program
    // cache. A new part needs its bit here, its line in SceneDefines and its condition in
    // SceneFeatures.
    kSceneDetail = 1,
    kSceneShadow = 2,
    kSceneTaps4 = 4,
    kSceneFog = 8,
    kSceneSkyFog = 16,
    kSceneVertexFog = 32,
};

std::string SceneDefines(unsigned features) {
    std::string d = "#define SCENE\n";
    if (features & kSceneDetail) d += "#define DETAIL\n";
    if (features & kSceneShadow) d += "#define SHADOW\n";
    if (features & kSceneTaps4) d += "#define TAPS4\n";
    if (features & kSceneFog) d += "#define FOG\n";
    if (features & kSceneSkyFog) d += "#define SKYFOG\n";
    if (features & kSceneVertexFog) d += "#define VFOG\n";
    return d;
}

// What a camera pass draws per pixel.
unsigned SceneFeatures(const CameraPass& pass) {
    // Refinements are set only together with the part they refine, so passes that look alike share
    // a program pair. Detail, a four-tap shadow and sky-coloured fog give 1 + 2 + 4 + 8 + 16 = 31;
    // without a shadow the tap count has no effect and the same pass gives 25.
    const RenderSettings& s = pass.settings;
    unsigned f = 0;
    if (s.surfaceDetail) f |= kSceneDetail;
    if (pass.shadowLight >= 0) f |= kSceneShadow | (s.shadows.filterTaps > 1 ? kSceneTaps4 : 0u);
    if (pass.fog)
        f |= kSceneFog | (pass.drawSky ? kSceneSkyFog : 0u) | (s.fog.colorPerVertex ? kSceneVertexFog : 0u);
    return f;
}

// Alpha is blended by factors of its own. Transparent draws build up coverage in the target's
// alpha (a + old * (1 - a)), and additive ones leave it as it was. With a single set of factors,
// the source alpha would be multiplied by itself.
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
    // Tells whether the mesh this copy was made from still exists, without keeping it alive. The
    // buffers belong to this struct, so dropping a cache entry frees them, which needs the GL
    // context current.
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
    // Works as in GpuMesh: a weak link to the source, the version last uploaded, and a GL object
    // freed with the entry.
    std::weak_ptr<Texture> source;
    uint64_t version = 0;
    GLuint id = 0;
    uint64_t lastUsed = 0;
    ~GpuTexture() { glDeleteTextures(1, &id); }
};

struct GlBackend::Uniforms {
    struct Lit {
        // A location is -1 where the variant lacks the uniform, and GL ignores writes to -1. That
        // lets DrawItems set the same uniforms on all variants without asking which they have.
        GLint lit, doubleSided, tex, lightCount, lightIndex;
    };
    Lit lit[4];  // by variant: untextured, textured; plain view, scene view
    // Finds a lit program's uniforms, points its samplers at their units and binds its blocks.
    static Lit SetUpLit(GLuint p) {
        auto L = [&](const char* n) { return glGetUniformLocation(p, n); };
        const Lit found = {L("uLit"), L("uDoubleSided"), L("uTex"), L("uLightCount"), L("uLightIndex")};
        // glUniform writes to the program in use. The program stays in use on return; the callers
        // unbind it when they are done.
        glUseProgram(p);
        glUniform1i(found.tex, 0);
        // The shadow sampler must point away from unit 0 even when no shadow is wanted: GL refuses
        // a draw in which samplers of different types share a unit, and unset samplers all read
        // unit 0.
        glUniform1i(L("uShadowMap"), 1);
        if (GLuint block = glGetUniformBlockIndex(p, "Frame"); block != GL_INVALID_INDEX)
            glUniformBlockBinding(p, block, 0);
        // Binding point 0 is the Frame block and 1 the Instances block, in all programs.
        // UseFrameBlock and DrawItems bind their buffer ranges to these numbers.
        glUniformBlockBinding(p, glGetUniformBlockIndex(p, "Instances"), 1);
        return found;
    }
    GLint dynTex = -1;
    // Scene programs by the features compiled in; lit[2..3] and the scene slots of the program list are
    // the pair the current pass uses.
    struct Scene {
        // The cache key: the feature bits these two programs were compiled with.
        unsigned features = 0;
        GLuint program[2] = {0, 0};  // untextured, textured
        Lit lit[2] = {};
    };
    std::vector<Scene> scenes;
};

// The pass block as std140 lays it out.
struct GlBackend::FrameBlock {
    // The order and sizes must follow the Frame block in kFrameBlock member by member, as the
    // struct is copied to the buffer as raw bytes. Matrices and four-float rows alone need no
    // padding under std140; a lone float or a three-float member would shift all that follows. The
    // light arrays must have the shader's 16 entries.
    float viewProj[16] = {};
    float invViewProj[16] = {};
    float shadowViewProj[16] = {};
    float shadowMatrix[16] = {};
    float ambient[4] = {};
    float groundAmbient[4] = {};
    float camPos[4] = {};
    // w = -1 means no sun: the shader's step() and its index test both switch the sun off for
    // negative values.
    float sunDir[4] = {0, -1, 0, -1};
    float skyZenith[4] = {};
    float skyHorizon[4] = {};
    float skyGround[4] = {};
    float sunColor[4] = {};
    float fog[4] = {};
    float fogColor[4] = {};
    float shadow[4] = {-1, 0, 1, 0};
    float lightPos[kFrameLights][4] = {};
    float lightDir[kFrameLights][4] = {};
    float lightColor[kFrameLights][4] = {};
};

// One mesh instance as the lit programs read it (std140).
struct GlBackend::Instance {
    // Must follow InstanceData in kInstanceBlock. The normal matrix takes three rows of four
    // floats, because std140 pads each column to 16 bytes; the fourth float is unused.
    float model[16] = {};
    float normal[3][4] = {};
    float color[4] = {};
    float emission[4] = {};  // w: reflectivity
    float surface[4] = {};
};
// 16 + 12 + 4 + 4 + 4 = 40 floats, or 160 bytes. That is a multiple of 16, so array elements
// follow each other without gaps in the shader as well as here.
static_assert(sizeof(GlBackend::Instance) == sizeof(float) * 40, "std140 instance layout");

// On any failure the object exists but ok_ stays false and error_ says why; the drawing calls then
// return without drawing.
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
    // The smallest number of instances whose size is a multiple of the alignment. With an
    // alignment of 256 and 160 bytes per instance, gcd is 32 and the step 8: 8 * 160 = 1280 = 5 *
    // 256.
    const size_t step =
        static_cast<size_t>(alignment) / std::gcd(static_cast<size_t>(alignment), sizeof(Instance));
    instanceStep_ = step;
    // Rounded down to whole steps. A 16384-byte block holds 102 instances, which gives 96 at a
    // step of 8; a 65536-byte block would hold 409 and is capped at 256.
    instancesPerCall_ =
        std::max(step, std::min<size_t>(256, static_cast<size_t>(maxBlock) / sizeof(Instance)) / step * step);
    // The shader's array length and instancesPerCall_ must be the same number: DrawItems binds
    // exactly that many instances for each call.
    const std::string instances = "#define INSTANCES " + std::to_string(instancesPerCall_) + "\n";
    // Variants, so untextured surfaces never pay for a texture lookup and plain views never for the sky,
    // fog, shadow and detail. The lit pairs (plain views', and the scene views' with the parts a pass
    // uses) and the colour grade are built at the first pass that needs them: the title's first frame
    // needs neither the plain pair nor the grade.
    instanceDefines_ = instances;
    shadowProgram_ = Link(instances.c_str(), kShadowVertex, kShadowFragment, error_, true);
    skyProgram_ = Link("", kSkyVertex, kSkyFragment, error_);
    dynPrograms_[0] = Link("", kDynVertex, kDynFragment, error_);
    dynPrograms_[1] = Link("#define TEXTURED\n", kDynVertex, kDynFragment, error_);
    // Recognizes software rasterisers by the names they report. A null string leaves software_ as
    // it was.
    if (const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) {
        const std::string name = renderer;
        software_ = name.find("llvmpipe") != std::string::npos ||
                    name.find("softpipe") != std::string::npos ||
                    name.find("Software") != std::string::npos || name.find("swrast") != std::string::npos;
    }
    if (!dynPrograms_[0] || !dynPrograms_[1] || !shadowProgram_ || !skyProgram_) return;
    // Full-screen triangles and the sun's quad compute their corners from gl_VertexID, but a core
    // profile still refuses to draw without a vertex array bound. This one stays empty.
    glGenVertexArrays(1, &screenVao_);
    u_->dynTex = glGetUniformLocation(dynPrograms_[1], "uTex");
    glUseProgram(dynPrograms_[1]);
    glUniform1i(u_->dynTex, 0);
    glUseProgram(0);
    for (unsigned p : {dynPrograms_[0], dynPrograms_[1], shadowProgram_, skyProgram_})
        if (GLuint block = glGetUniformBlockIndex(p, "Frame"); block != GL_INVALID_INDEX)
            glUniformBlockBinding(p, block, 0);
    glUniformBlockBinding(shadowProgram_, glGetUniformBlockIndex(shadowProgram_, "Instances"), 1);
    // The shadow map starts as one texel far away (nothing shadowed), so the lit programs always sample a
    // depth texture.
    glGenTextures(1, &shadowTexture_);
    AllocateShadowMap(1);
    glGenBuffers(1, &frameUbo_);
    // Rounds the block up to the offset alignment, so that block i can be bound at i * uboStride_.
    // With 16 lights the block has 1200 bytes, which makes a stride of 1280 at an alignment of
    // 256.
    uboStride_ = (sizeof(FrameBlock) + static_cast<size_t>(alignment) - 1) / static_cast<size_t>(alignment) *
                 static_cast<size_t>(alignment);
    glGenBuffers(1, &instanceVbo_);

    glGenVertexArrays(1, &dynVao_);
    glGenBuffers(1, &dynVbo_);
    // The vertex array remembers dynVbo_ with these pointers. Draw may give that buffer new
    // storage later without setting them again, because the buffer's name stays the same.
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

    // Stands in where an item has no usable texture: multiplying by white leaves the colour as it
    // is.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture_);
    glBindTexture(GL_TEXTURE_2D, whiteTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // Set last, so it vouches for all the objects made above.
    ok_ = true;
}

GlBackend::~GlBackend() {
    ReleaseGpu();
}

// Frees the GL objects while the context still exists; the destructor calls it again, which does
// nothing once everything is zero. ok_ ends up false, so later calls to draw return at once.
void GlBackend::ReleaseGpu() {
    if (!ok_ && !litPrograms_[0] && !litPrograms_[1] && !litPrograms_[2] && !litPrograms_[3] &&
        !dynPrograms_[0] && !dynPrograms_[1])
        return;
    // The entries' destructors delete the buffers and textures they hold.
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
    if (presentProgram_) glDeleteProgram(presentProgram_);
    presentProgram_ = 0;
    presentFailed_ = plainFailed_ = gradeFailed_ = false;
    if (shadowProgram_) glDeleteProgram(shadowProgram_);
    if (skyProgram_) glDeleteProgram(skyProgram_);
    if (skyGridProgram_) glDeleteProgram(skyGridProgram_);
    if (sunDiscProgram_) glDeleteProgram(sunDiscProgram_);
    if (skyGridVbo_) glDeleteBuffers(1, &skyGridVbo_);
    if (skyGridVao_) glDeleteVertexArrays(1, &skyGridVao_);
    skyGridProgram_ = sunDiscProgram_ = skyGridVbo_ = skyGridVao_ = 0;
    skyGridFailed_ = false;
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTexture_) glDeleteTextures(1, &shadowTexture_);
    gradeTexture_ = screenVao_ = gradeProgram_ = shadowProgram_ = skyProgram_ = shadowFbo_ = shadowTexture_ =
        0;
    shadowSize_ = 0;
    shadowStamp_ = 0;
    gradeWidth_ = gradeHeight_ = 0;
    // The scene slots hold one of the cached scene programs.
    for (const Uniforms::Scene& scene : u_->scenes)
        for (GLuint program : scene.program)
            if (program) glDeleteProgram(program);
    u_->scenes.clear();
    // A value no feature set can have, so the shortcut in UseScenePrograms cannot mistake the
    // empty slots for a match.
    sceneFeatures_ = ~0u;
    // These two are copies of names that the loop over the scenes has just deleted. They are
    // zeroed before the next loop, which would otherwise delete them a second time.
    litPrograms_[2] = litPrograms_[3] = 0;
    for (unsigned& program : litPrograms_) {
        if (program) glDeleteProgram(program);
        program = 0;
    }
    for (unsigned& program : dynPrograms_) {
        if (program) glDeleteProgram(program);
        program = 0;
    }
    whiteTexture_ = dynVbo_ = dynVao_ = frameUbo_ = instanceVbo_ = 0;
    ok_ = false;
}

// Returns the GPU copy of a mesh, made or refreshed as needed. The pointer holds until the entry
// is dropped, so callers use it at once and do not store it.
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
    // Any change of version uploads the whole mesh again, into the same GL names. Code that edits
    // a mesh must change its version, or the old shape stays on screen.
    if (slot->version != mesh->version()) {
        size_t n = mesh->vertices.size();
        // One interleaved vertex is eight floats, 32 bytes: position at 0, normal at 3, texture
        // coordinates at 6.
        std::vector<float> data(n * 8);
        for (size_t i = 0; i < n; ++i) {
            float* d = &data[i * 8];
            const Vec3& p = mesh->vertices[i];
            // Normals and texture coordinates may be missing or shorter than the vertices; the
            // rest get an upward normal and zero coordinates, so the buffer is complete for each
            // vertex.
            Vec3 nn = i < mesh->normals.size() ? mesh->normals[i] : Vec3::Up();
            Vec2 uv = i < mesh->uv.size() ? mesh->uv[i] : Vec2{};
            d[0] = p.x, d[1] = p.y, d[2] = p.z, d[3] = nn.x, d[4] = nn.y, d[5] = nn.z, d[6] = uv.x,
            d[7] = uv.y;
        }
        glBindVertexArray(slot->vao);
        glBindBuffer(GL_ARRAY_BUFFER, slot->vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                     GL_STATIC_DRAW);
        // The element buffer binding is stored in the vertex array, so this must come after the
        // array is bound. All sub-meshes share the one index buffer.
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
        // Unbinds the array, so that a later element buffer binding elsewhere cannot end up in
        // this mesh.
        glBindVertexArray(0);
        slot->version = mesh->version();
        ++stats_.meshUploads;
    }
    slot->lastUsed = frame_;
    return slot.get();
}

// Returns the white texture for a null, empty or too short source, so glTexImage2D cannot read
// past the pixels. May bind a texture to the active unit while uploading; callers select the unit
// first and bind the result themselves.
unsigned GlBackend::TextureFor(const std::shared_ptr<Texture>& tex) {
    if (!tex || tex->width <= 0 || tex->height <= 0 ||
        tex->rgba.size() < static_cast<size_t>(tex->width) * static_cast<size_t>(tex->height) * 4)
        return whiteTexture_;
    auto& slot = textures_[tex.get()];
    // As for meshes, a new texture may have the address of a freed one.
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
    // The image is sent again whenever the version differs. Size and pixels are specified
    // together, so a texture may change its size between versions.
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
    // At 60 frames a second this runs every five seconds. Entries go only when their source is
    // gone, however long they were unused. A stale entry does no harm until then, since the
    // lookups compare the weak handle.
    std::erase_if(meshes_, [](const auto& kv) { return kv.second->source.expired(); });
    std::erase_if(textures_, [](const auto& kv) { return kv.second->source.expired(); });
}

namespace {

// Draws that may share one instanced call: the same geometry and the same GPU state. Colours differ per
// instance, so materials that differ only in colour still share a call.
bool SameBatch(const DrawItem& a, const DrawItem& b) {
    // Whatever is set once per call must be equal here: texture, blending, depth test, culling and
    // the light list, which is a uniform. Scissored items stay single, as do generated triangles.
    // Material colours, emission and surface values travel per instance and may differ.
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
    // Must stay a strict ordering that calls equal items equal, as the sort depends on it. It only
    // brings candidates together; SameBatch still decides what merges.
    if (a.kind != b.kind) return a.kind < b.kind;
    // Generated triangles compare equal among themselves and so keep the list's order.
    if (a.kind != DrawKind::Mesh) return false;
    // std::less orders unrelated pointers consistently, which a plain < does not promise. The
    // order of addresses means nothing in itself; it just gathers equal ones.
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

namespace {

// The colour's own alpha is dropped: the fourth slot carries an unrelated number, as noted beside
// each vec4 of the Frame block.
void Put(float out[4], const Color& c, float w) {
    out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = w;
}

}  // namespace

// Fills one block and returns how many lights it holds. Without a pass, as for the UI, only the
// matrix is set, and the defaults mean no lights, no sun, no fog and no shadow.
int GlBackend::FillFrameBlock(FrameBlock& block, const Mat4& viewProj, const CameraPass* pass) {
    // The caller reuses one block for all passes, so values of the pass before must be wiped
    // first.
    block = FrameBlock{};
    std::memcpy(block.viewProj, viewProj.m, sizeof block.viewProj);
    int count = 0;
    if (!pass) return 0;
    const RenderSettings& s = pass->settings;
    // The sky shaders use the inverse to turn points of the viewport back into world positions on
    // the far plane.
    const Mat4 inverse = viewProj.Inverse();
    std::memcpy(block.invViewProj, inverse.m, sizeof block.invViewProj);
    Put(block.ambient, pass->ambient, 0);
    Put(block.groundAmbient, s.groundAmbient, s.hemisphereAmbient ? 1.0f : 0.0f);
    block.camPos[0] = pass->position.x, block.camPos[1] = pass->position.y,
    block.camPos[2] = pass->position.z;
    block.camPos[3] = s.surfaceDetail ? 1.0f : 0.0f;
    // An index outside the pass's lights leaves the default of -1, no sun.
    if (pass->sunLight >= 0 && pass->sunLight < static_cast<int>(pass->lights.size())) {
        const Vec3 d = pass->lights[static_cast<size_t>(pass->sunLight)].direction.Normalized();
        block.sunDir[0] = d.x, block.sunDir[1] = d.y, block.sunDir[2] = d.z;
        block.sunDir[3] = static_cast<float>(pass->sunLight);
    }
    Put(block.skyZenith, s.sky.zenith, pass->drawSky ? 1.0f : 0.0f);
    // The shader compares this with the cosine between view and sun directions, which spares it an
    // inverse cosine. A size of 2 degrees becomes about 0.9994.
    Put(block.skyHorizon, s.sky.horizon, std::cos(s.sky.sunSize * kDeg2Rad));
    Put(block.skyGround, s.sky.ground, s.sky.sunGlow);
    Put(block.sunColor, s.sky.sunColor, 0);
    block.fog[0] = pass->fog ? 1.0f : 0.0f, block.fog[1] = s.fog.start, block.fog[2] = s.fog.density,
    block.fog[3] = s.fog.maxOpacity;
    Put(block.fogColor, pass->background, 0);
    if (pass->shadowLight >= 0 && pass->shadowLight < kFrameLights) {
        // Clip space to texture space, the depth pulled towards the light by the bias.
        Mat4 toTexture;
        // Halving and adding 0.5 maps -1..1 to 0..1. With a bias of 0.002, a clip depth of 0
        // becomes 0.498 instead of 0.5, so a surface does not fail the comparison against its own
        // stored depth.
        toTexture.At(0, 0) = toTexture.At(1, 1) = toTexture.At(2, 2) = 0.5f;
        toTexture.At(0, 3) = toTexture.At(1, 3) = 0.5f;
        toTexture.At(2, 3) = 0.5f - s.shadows.depthBias;
        const Mat4 shadow = toTexture * pass->shadowViewProj;
        std::memcpy(block.shadowViewProj, pass->shadowViewProj.m, sizeof block.shadowViewProj);
        std::memcpy(block.shadowMatrix, shadow.m, sizeof block.shadowMatrix);
        block.shadow[0] = static_cast<float>(pass->shadowLight);
        // The four taps lie three quarters of a texel from the centre along each axis: about
        // 0.00073 for a map of 1024.
        block.shadow[1] = 0.75f / static_cast<float>(std::max(1, s.shadows.mapSize));
        block.shadow[2] = static_cast<float>(s.shadows.filterTaps);
        block.shadow[3] = std::clamp(s.shadows.strength, 0.0f, 1.0f);
    }
    // Lights keep their index from the pass, because the items, the sun and the shadow refer to
    // them by it. Those beyond kFrameLights are cut off, and UploadLights drops references to
    // them.
    for (const DrawLight& l : pass->lights) {
        if (count >= kFrameLights) break;
        float* p = block.lightPos[count];
        float* d = block.lightDir[count];
        float* c = block.lightColor[count];
        p[0] = l.position.x, p[1] = l.position.y, p[2] = l.position.z;
        p[3] = l.type == LightType::Point ? 1.0f : 0.0f;
        Vec3 nd = l.direction.Normalized();
        d[0] = nd.x, d[1] = nd.y, d[2] = nd.z;
        // Intensity is multiplied in here, so the shader needs just one colour per light; the
        // range takes the free fourth slot.
        c[0] = l.color.r * l.intensity, c[1] = l.color.g * l.intensity, c[2] = l.color.b * l.intensity;
        c[3] = l.range;
        ++count;
    }
    return count;
}

// Writes the blocks of all passes into one buffer before anything is drawn. Pass i gets block i,
// and the UI, if there is one, the block after the last pass; Draw relies on these positions.
// Changing passes then only means binding another range.
void GlBackend::UploadFrameBlocks(const DrawList& list) {
    const size_t blocks = list.passes.size() + (list.ui.empty() ? 0 : 1);
    frameBlockLights_.resize(blocks);
    uboBytes_.resize(blocks * uboStride_);
    FrameBlock block;
    for (size_t i = 0; i < list.passes.size(); ++i) {
        const CameraPass& pass = list.passes[i];
        // View first, then projection: the matrix takes world positions to clip space.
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
    // Specifying the whole buffer anew each frame lets the driver hand out fresh storage instead
    // of waiting for draws that still read the old one.
    glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(uboBytes_.size()), uboBytes_.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
}

// Must come before the DrawItems of the pass. Besides binding the range it sets the light count
// that UploadLights filters by, and forgets the cached light lists: the same list may filter
// differently under another pass's count.
void GlBackend::UseFrameBlock(size_t index) {
    glBindBufferRange(GL_UNIFORM_BUFFER, 0, frameUbo_, static_cast<GLintptr>(index * uboStride_),
                      sizeof(FrameBlock));
    passLightCount_ = frameBlockLights_[index];
    for (LightSet& set : lastLights_)
        set.valid = false;
}

// Sends an item's light indices, unless this variant's program already has them. The program must
// be in use, as the uniforms go to the current one. The cache is per variant because uniforms
// belong to a program.
void GlBackend::UploadLights(int variant, const DrawItem& item) {
    LightSet& last = lastLights_[variant];
    if (last.valid && last.count == item.lightCount &&
        std::equal(item.lights, item.lights + item.lightCount, last.index))
        return;
    // Indices the block does not hold are skipped and the rest move up: {2, 17, 5} in a pass of 16
    // lights becomes {2, 5} with a count of 2.
    GLint index[kMaxLights] = {};
    int n = 0;
    for (int k = 0; k < item.lightCount; ++k)
        if (item.lights[k] < passLightCount_) index[n++] = item.lights[k];
    const Uniforms::Lit& u = u_->lit[variant];
    glUniform1i(u.lightCount, n);
    if (n > 0) glUniform1iv(u.lightIndex, n, index);
    last.valid = true;
    // The list is remembered as the item gave it, not as filtered, because the next item is
    // compared in that form.
    last.count = item.lightCount;
    std::copy(item.lights, item.lights + item.lightCount, last.index);
}

// Makes sure the two programs for views without sky, fog or shadow exist, building them on the
// first call. A failure is logged once and remembered until ReleaseGpu.
bool GlBackend::UsePlainPrograms() {
    if (litPrograms_[0] && litPrograms_[1]) return true;
    if (!ok_ || plainFailed_) return false;
    std::string error;
    for (int v = 0; v < 2; ++v) {
        const std::string defines = instanceDefines_ + (v ? "#define TEXTURED\n" : "");
        litPrograms_[v] = Link(defines.c_str(), kLitVertex, kLitFragment, error, true);
        if (!litPrograms_[v]) {
            // Tried once: plain views then draw no meshes rather than compile again every frame.
            Log::Error("Renderer: a plain program did not build: " + error);
            plainFailed_ = true;
            // When the textured program fails, the untextured one goes too: the pair exists whole
            // or not at all. If the first failed, the slot is already 0.
            if (litPrograms_[0]) glDeleteProgram(litPrograms_[0]);
            litPrograms_[0] = 0;
            glUseProgram(0);
            return false;
        }
        u_->lit[v] = Uniforms::SetUpLit(litPrograms_[v]);
    }
    glUseProgram(0);
    // A newly linked program has its uniforms at zero, so nothing cached about its lights can
    // hold.
    lastLights_[0].valid = lastLights_[1].valid = false;
    return true;
}

// Built at the first graded pass. Returning false makes ApplyGrade leave the picture as it is, and
// the failure flag keeps later frames from compiling again.
bool GlBackend::UseGradeProgram() {
    if (gradeProgram_) return true;
    if (!ok_ || gradeFailed_) return false;
    std::string error;
    gradeProgram_ = Link("", kScreenVertex, kGradeFragment, error);
    if (!gradeProgram_) {
        Log::Error("Renderer: the colour grade program did not build (pictures go ungraded): " + error);
        gradeFailed_ = true;
        return false;
    }
    glUseProgram(gradeProgram_);
    glUniform1i(glGetUniformLocation(gradeProgram_, "uTex"), 0);
    gradeRows_ = glGetUniformLocation(gradeProgram_, "uGrade");
    if (GLuint block = glGetUniformBlockIndex(gradeProgram_, "Frame"); block != GL_INVALID_INDEX)
        glUniformBlockBinding(gradeProgram_, block, 0);
    glUseProgram(0);
    return true;
}

// Puts the program pair for a set of features into lit slots 2 and 3, where DrawItems finds it by
// variant number. On false the slots are unchanged and Draw falls back to the plain pair.
bool GlBackend::UseScenePrograms(unsigned features) {
    // Consecutive passes with the same features need no lookup, and their programs' uniforms stay
    // as they are.
    if (features == sceneFeatures_) return true;
    const Uniforms::Scene* found = nullptr;
    for (const Uniforms::Scene& scene : u_->scenes)
        if (scene.features == features) found = &scene;
    if (!found) {
        // First use of this set of parts: built once, kept for the backend's life.
        Uniforms::Scene scene;
        scene.features = features;
        std::string error;
        for (int t = 0; t < 2; ++t) {
            const std::string defines =
                instanceDefines_ + (t ? "#define TEXTURED\n" : "") + SceneDefines(features);
            scene.program[t] = Link(defines.c_str(), kLitVertex, kLitFragment, error, true);
            if (!scene.program[t]) {
                Log::Error("Renderer: a scene program did not build: " + error);
                // If the second program failed, the first would be lost with the local `scene`,
                // which has not reached the cache.
                if (scene.program[0]) glDeleteProgram(scene.program[0]);
                return false;
            }
            scene.lit[t] = Uniforms::SetUpLit(scene.program[t]);
        }
        glUseProgram(0);
        u_->scenes.push_back(scene);
        // Taken after the push, since growing the vector may move its elements.
        found = &u_->scenes.back();
    }
    // The slots only borrow the names; the cached scene keeps ownership, and ReleaseGpu deletes
    // through it.
    litPrograms_[2] = found->program[0];
    litPrograms_[3] = found->program[1];
    u_->lit[2] = found->lit[0];
    u_->lit[3] = found->lit[1];
    // The slots may now hold other programs, whose light uniforms are not those sent last.
    lastLights_[2].valid = lastLights_[3].valid = false;
    sceneFeatures_ = features;
    return true;
}

// Draws one list in four steps: order the items, gather them into runs with one Instance per mesh,
// upload the instances, then issue the calls. UseFrameBlock must have run for the pass, and
// scenePass_ must say which lit pair to use. A null `pass` means the UI: no depth test and no
// lights. With `shadowPass` meshes use the depth-only program, and the lit uniforms are left
// alone.
void GlBackend::DrawItems(const std::vector<DrawItem>& items, const CameraPass* pass, bool blendedPass,
                          bool depthTest, bool shadowPass) {
    // Blended draws keep their order (back to front); opaque ones are grouped into batches.
    order_.clear();
    // Indices are sorted rather than the items, which are const here and far larger.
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
        // Only the run just before is tried, so merging never moves an item past another. Blended
        // lists therefore keep their look and still batch equal neighbours.
        if (!runs_.empty() && SameBatch(items[order_[runs_.back().first]], item)) {
            ++runs_.back().count;
        } else {
            // A run's instances start on the buffer's offset alignment.
            if (item.kind == DrawKind::Mesh)
                instances_.resize((frameInstances_ + instances_.size() + instanceStep_ - 1) / instanceStep_ *
                                      instanceStep_ -
                                  frameInstances_);
            // `first` is a place in order_, not in items. The instance index is taken after the
            // padding: with a step of 8 and 11 instances already in the frame, resize adds 5 empty
            // ones, and the run starts at 16 in the buffer. The padding is uploaded but not drawn.
            runs_.push_back({static_cast<uint32_t>(k), 1, static_cast<uint32_t>(instances_.size())});
        }
        // Generated triangles carry their colours in the vertices and need no instance.
        if (item.kind != DrawKind::Mesh) continue;
        const Material* m = item.material ? item.material : Material::Default().get();
        Instance& in = instances_.emplace_back();
        std::memcpy(in.model, item.model.m, sizeof in.model);
        float nm[9];
        // Normals need a matrix of their own, since under uneven scaling the model matrix would
        // tilt them off their surface. Its nine floats are spread over three padded columns.
        NormalMatrix(item.model, nm);
        for (int c = 0; c < 3; ++c)
            std::copy(nm + c * 3, nm + c * 3 + 3, in.normal[c]);
        in.color[0] = m->color.r, in.color[1] = m->color.g, in.color[2] = m->color.b,
        in.color[3] = m->color.a;
        in.emission[0] = m->emission.r, in.emission[1] = m->emission.g, in.emission[2] = m->emission.b;
        in.emission[3] = m->reflectivity;
        // At least 1, because pow(0, 0) is undefined in GLSL and the highlight's base is 0 where
        // the surface faces away.
        in.surface[0] = m->specular, in.surface[1] = std::max(1.0f, m->shininess);
        in.surface[2] = static_cast<float>(m->detail), in.surface[3] = m->detailStrength;
    }
    // Opaque batches go nearest first (by their nearest member), so the depth test turns away hidden
    // surfaces before they are shaded, which is where a software rasteriser spends its time.
    if (!blendedPass)
        StableSort(runs_, runBuffer_, [&](const Run& a, const Run& b) {
            // A run's first member is its nearest as long as the list came near to far, since the
            // stable sort kept that order within a batch. order_ itself must not change here: the
            // runs hold positions in it.
            return items[order_[a.first]].sortDepth < items[order_[b.first]].sortDepth;
        });
    // The lists of a frame share the instance buffer, each after the last: it is written in place and
    // re-specified only when it must grow (the draws already made keep the data they were given).
    const size_t firstInstance = frameInstances_;
    if (!instances_.empty()) {
        // Counted from the start of the frame's instances, so this list lands behind those already
        // drawn.
        const size_t offset = firstInstance * sizeof(Instance);
        const size_t bytes = instances_.size() * sizeof(Instance);
        // Room past the end, so the last call's whole block lies inside the buffer.
        const size_t needed = offset + bytes + instancesPerCall_ * sizeof(Instance);
        glBindBuffer(GL_UNIFORM_BUFFER, instanceVbo_);
        if (needed > instanceCapacity_) {
            // At least doubled, so a growing scene causes few reallocations: a capacity of 100000
            // bytes with 120000 needed becomes 200000.
            instanceCapacity_ = std::max(needed, instanceCapacity_ * 2);
            // New storage starts out undefined. That is fine for the part before `offset`, since
            // no later draw reads the earlier lists' instances.
            glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr,
                         GL_STREAM_DRAW);
        }
        glBufferSubData(GL_UNIFORM_BUFFER, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(bytes),
                        instances_.data());
        // Moves the start for the next list; without it that list would overwrite instances whose
        // draws may still be pending.
        frameInstances_ += instances_.size();
    }

    // 0 matches no program, so the first draw always selects its own, whatever the sky or a
    // program's setup left in use.
    GLuint current = 0;
    for (const Run& run : runs_) {
        const DrawItem& item = items[order_[run.first]];
        SetBlend(item.blend);
        // Blended items are tested against depth but do not write it, or a near transparent
        // surface would hide those drawn after it.
        glDepthMask(item.blend == BlendMode::Opaque && !blendedPass ? GL_TRUE : GL_FALSE);
        // Switching the test off in GL also stops depth writes, whatever the mask says.
        if (item.depthTest && depthTest && pass)
            glEnable(GL_DEPTH_TEST);
        else
            glDisable(GL_DEPTH_TEST);
        if (item.scissor) {
            // GL rejects a negative size and would keep the old rectangle; zero clips everything
            // instead.
            glEnable(GL_SCISSOR_TEST);
            glScissor(item.scissorX, item.scissorY, std::max(0, item.scissorWidth),
                      std::max(0, item.scissorHeight));
        }
        // TextureFor uploads through the active unit, and unit 1 has to keep the shadow map.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, item.texture ? TextureFor(item.texture) : whiteTexture_);
        if (item.kind == DrawKind::Mesh && item.mesh) {
            const Material* m = item.material ? item.material : Material::Default().get();
            // Bit 0 is textured, bit 1 is scene view: a textured item in a scene pass uses variant
            // 3. The same number indexes programs, uniforms and cached light lists.
            const int variant = (item.texture ? 1 : 0) + (scenePass_ ? 2 : 0);
            const Uniforms::Lit& u = u_->lit[variant];
            const GLuint program = shadowPass ? shadowProgram_ : litPrograms_[variant];
            // Has to come before the uniforms below, which go to the program in use.
            if (current != program) glUseProgram(current = program);
            if (m->doubleSided)
                glDisable(GL_CULL_FACE);
            else
                glEnable(GL_CULL_FACE);
            if (!shadowPass) {
                glUniform1i(u.lit, item.lit ? 1 : 0);
                // Unlit draws skip this: with uLit at 0 the shader does not read the light list.
                if (item.lit && pass) UploadLights(variant, item);
                glUniform1i(u.doubleSided, m->doubleSided ? 1 : 0);
            }
            // May upload the mesh and leave no vertex array bound, so the array is bound after it.
            const GpuMesh* gm = MeshFor(item.mesh);
            SubMesh sm = item.mesh->GetSubMesh(item.subMesh);
            // Keeps the range inside the index buffer: a sub-mesh of 30 indices starting at 90 in
            // a mesh of 100 draws 10, and one that starts past the end draws none.
            uint32_t count = std::min<uint32_t>(
                sm.indexCount,
                static_cast<uint32_t>(item.mesh->indices.size()) -
                    std::min<uint32_t>(sm.firstIndex, static_cast<uint32_t>(item.mesh->indices.size())));
            glBindVertexArray(gm->vao);
            // GL 3.3 has no base instance: each call binds the block its instances start at.
            for (uint32_t done = 0; done < run.count;) {
                const uint32_t n =
                    std::min<uint32_t>(run.count - done, static_cast<uint32_t>(instancesPerCall_));
                // Stays on the offset alignment: the run starts on a step, and each full call
                // advances by instancesPerCall_, a multiple of the step. 200 instances at 96 per
                // call go out as 96, 96 and 8.
                const size_t first = firstInstance + run.firstInstance + done;
                // The whole block is bound even for a few instances, because GL wants a range at
                // least as large as the shader's block. The spare room at the buffer's end is
                // there for this.
                glBindBufferRange(GL_UNIFORM_BUFFER, 1, instanceVbo_,
                                  static_cast<GLintptr>(first * sizeof(Instance)),
                                  static_cast<GLsizeiptr>(instancesPerCall_ * sizeof(Instance)));
                glDrawElementsInstanced(
                    GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                    reinterpret_cast<void*>(static_cast<uintptr_t>(sm.firstIndex) * sizeof(uint32_t)),
                    static_cast<GLsizei>(n));
                done += n;
                // Counts the calls before the last; the line at the end of the loop counts that
                // one, so 200 instances at 96 per call make three.
                if (done < run.count) ++stats_.drawCalls;
            }
            stats_.instances += static_cast<int>(run.count);
        } else if (item.kind == DrawKind::Dynamic && item.vertexCount > 0) {
            int variant = item.texture ? 1 : 0;
            if (current != dynPrograms_[variant]) glUseProgram(current = dynPrograms_[variant]);
            glDisable(GL_CULL_FACE);
            glBindVertexArray(dynVao_);
            // The vertices of all lists were uploaded by Draw into one buffer; firstVertex is a
            // position in it.
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(item.firstVertex),
                         static_cast<GLsizei>(item.vertexCount));
        }
        // Items without a scissor rely on the test being off.
        if (item.scissor) glDisable(GL_SCISSOR_TEST);
        ++stats_.drawCalls;
    }
    glBindVertexArray(0);
}

// Draws into whatever framebuffer is bound and leaves it bound, so the callers choose the target.
// width and height are that target's size; the passes' viewports are applied as given, without
// scaling.
void GlBackend::Draw(const DrawList& list, int width, int height) {
    ++frame_;
    stats_ = {};
    glViewport(0, 0, width, height);
    // glClear obeys the scissor and the depth mask, so both must be reset or parts of the last
    // frame could survive.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(list.clearColor.r, list.clearColor.g, list.clearColor.b, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    // Less or equal, not less: the sky is drawn at depth exactly 1, the value the buffer is
    // cleared to.
    glDepthFunc(GL_LEQUAL);

    // Stream the frame's generated vertices once.
    size_t bytes = list.vertices.size() * sizeof(DynVertex);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    // Grows by doubling and is otherwise written in place. Growing may drop the old contents,
    // since the whole frame's vertices follow.
    if (bytes > dynCapacity_) {
        dynCapacity_ = std::max(bytes, dynCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dynCapacity_), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), list.vertices.data());

    // The instance buffer is filled from the start again each frame; this must precede the first
    // DrawItems.
    frameInstances_ = 0;
    UploadFrameBlocks(list);
    GLint target = 0;
    // Drawing a shadow map binds another framebuffer, and this is the one it has to put back.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    // Unit 1 keeps the shadow map for the whole frame, where the lit programs' shadow sampler
    // points. Unit 0 is left active for everything else.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glActiveTexture(GL_TEXTURE0);
    for (size_t p = 0; p < list.passes.size(); ++p) {
        const CameraPass& pass = list.passes[p];
        // Comes before the viewport and the frame block are set, as drawing the map changes the
        // viewport.
        if (pass.shadowLight >= 0) {
            DrawShadowMap(p, pass, static_cast<unsigned>(target));
            SetShadowFilter(pass.settings.shadows.smoothEdges);
        }
        // The scene pair serves views with sky, fog or shadow. Any other view, or one whose
        // programs did not build, takes the plain pair, so surface detail alone does not bring in
        // the scene programs.
        scenePass_ =
            (pass.drawSky || pass.fog || pass.shadowLight >= 0) && UseScenePrograms(SceneFeatures(pass));
        if (!scenePass_) UsePlainPrograms();
        glViewport(pass.viewportX, pass.viewportY, pass.viewportWidth, pass.viewportHeight);
        if (pass.clearColor || pass.clearDepth) {
            // glClear ignores the viewport, so the scissor confines it to this pass's rectangle
            // and spares what other passes drew.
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
        // The sky after the opaque draws, only where the depth test finds nothing nearer.
        if (pass.drawSky) DrawSky(pass);
        // After the sky: blended items leave no depth behind, so a sky drawn later would paint
        // over them.
        DrawItems(pass.blended, &pass, true, true);
        // Applied before the next pass and the UI, which stay ungraded.
        if (!pass.grade.IsIdentity()) ApplyGrade(pass);
    }

    // The UI in screen pixels over everything.
    scenePass_ = false;
    if (!list.ui.empty()) {
        glViewport(0, 0, width, height);
        glDisable(GL_DEPTH_TEST);
        // The UI's block follows those of the passes, as laid out by UploadFrameBlocks.
        UseFrameBlock(list.passes.size());
        DrawItems(list.ui, nullptr, true, false);
    }
    // Blended lists leave the depth mask off, which would also block the next depth clear.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glUseProgram(0);
    Sweep();
}

// Gives the shadow texture new storage on the active unit. The old map is lost, so the stamp is
// cleared and the next shadowed pass has to draw its own.
void GlBackend::AllocateShadowMap(int size) {
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 nullptr);
    if (size == 1) {
        // A single texel at the far plane: nothing lies behind it, so each lookup reads as lit.
        const float far = 1.0f;
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &far);
    }
    // Hardware comparison with a linear filter: every lookup is a 2x2 filtered test (SetShadowFilter may
    // make it a nearest one). Around the map lies the far plane, so lookups beside it read as lit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const float border[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    // With this mode the sampler compares instead of returning depth: the result is the share of
    // texels whose stored depth is not nearer than the one asked about. A sampler2DShadow needs it
    // for defined results.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    shadowSize_ = size;
    shadowStamp_ = 0;
    // Records the linear filters set above, so that SetShadowFilter knows the texture's real
    // state.
    shadowSmooth_ = true;
}

// The filter is state of the texture, so it is changed only when the wish differs from the last
// setting. Nearest gives hard edges, linear softened ones.
void GlBackend::SetShadowFilter(bool smooth) {
    if (smooth == shadowSmooth_) return;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glActiveTexture(GL_TEXTURE0);
    shadowSmooth_ = smooth;
}

// Draws the pass's casters into the shadow texture, then puts `target` back and the map on unit 1.
// The viewport is left at the map's size for the caller to reset. A stamp of 0 is never reused:
// the map is then drawn each time.
void GlBackend::DrawShadowMap(size_t passIndex, const CameraPass& pass, unsigned target) {
    const int size = std::clamp(pass.settings.shadows.mapSize, 16, 8192);
    // The map of this stamp is still in the texture: the pass sees it through the same matrix.
    if (pass.shadowStamp != 0 && pass.shadowStamp == shadowStamp_ && size == shadowSize_) return;
    glActiveTexture(GL_TEXTURE1);
    if (size != shadowSize_) AllocateShadowMap(size);
    // Set after the allocation, which clears the stamp.
    shadowStamp_ = pass.shadowStamp;
    if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // The framebuffer has depth alone; without these calls GL may treat the missing colour
    // attachment as incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    // The map is written while a unit still samples it in the lit programs: unbind it for the pass.
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glViewport(0, 0, size, size);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // The depth-only shader reads uShadowViewProj from this pass's block.
    UseFrameBlock(passIndex);
    // Back faces cast (front faces would shadow themselves), nudged a little further away.
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    DrawItems(pass.shadowCasters, &pass, false, true, true);
    // Offset and culling must return to normal, or the camera's draws would be shifted in depth
    // and show their back faces.
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    if (target == 0) {
        glDrawBuffer(GL_BACK);
        glReadBuffer(GL_BACK);
    }
    glActiveTexture(GL_TEXTURE1);
    // The lit programs sample the map from here on, now that it is no longer being written.
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glActiveTexture(GL_TEXTURE0);
}

// Builds the grid's programs and vertices on first use. On failure it remembers that and returns
// false, and DrawSky shades the sky per pixel instead.
bool GlBackend::UseSkyGrid() {
    if (skyGridProgram_) return true;
    if (!ok_ || skyGridFailed_) return false;
    std::string error;
    skyGridProgram_ = Link("", kSkyGridVertex, kSkyGridFragment, error);
    if (skyGridProgram_) sunDiscProgram_ = Link("", kSunDiscVertex, kSunDiscFragment, error);
    // One test covers both: if the grid program failed, the disc's was not tried and is still 0.
    if (!sunDiscProgram_) {
        Log::Error("Renderer: the per-vertex sky did not build (the sky is shaded per pixel): " + error);
        if (skyGridProgram_) glDeleteProgram(skyGridProgram_);
        skyGridProgram_ = 0;
        skyGridFailed_ = true;
        return false;
    }
    for (unsigned p : {skyGridProgram_, sunDiscProgram_})
        if (GLuint block = glGetUniformBlockIndex(p, "Frame"); block != GL_INVALID_INDEX)
            glUniformBlockBinding(p, block, 0);
    // Triangles over clip space, kSkyColumns x kSkyRows cells.
    constexpr int kSkyColumns = 24, kSkyRows = 16;
    std::vector<float> grid;
    // Six vertices of two floats per cell: 24 * 16 * 12 = 4608 floats, or 2304 vertices.
    grid.reserve(kSkyColumns * kSkyRows * 12);
    for (int y = 0; y < kSkyRows; ++y)
        for (int x = 0; x < kSkyColumns; ++x) {
            // Spreads the columns over -1..1: column 0 starts at -1, column 12 at 0, and column 23
            // ends at 1.
            const float x0 = -1.0f + 2.0f * static_cast<float>(x) / kSkyColumns;
            const float x1 = -1.0f + 2.0f * static_cast<float>(x + 1) / kSkyColumns;
            const float y0 = -1.0f + 2.0f * static_cast<float>(y) / kSkyRows;
            const float y1 = -1.0f + 2.0f * static_cast<float>(y + 1) / kSkyRows;
            // Two triangles along the cell's diagonal. Their winding does not matter, as DrawSky
            // switches culling off.
            grid.insert(grid.end(), {x0, y0, x1, y0, x0, y1, x1, y0, x1, y1, x0, y1});
        }
    skyGridVertices_ = static_cast<int>(grid.size() / 2);
    glGenVertexArrays(1, &skyGridVao_);
    glGenBuffers(1, &skyGridVbo_);
    glBindVertexArray(skyGridVao_);
    glBindBuffer(GL_ARRAY_BUFFER, skyGridVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(grid.size() * sizeof(float)), grid.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
    return true;
}

// Runs after the opaque items, so pixels they cover fail the depth test and are not shaded. The
// depth mask is off meanwhile and on again at each return.
void GlBackend::DrawSky(const CameraPass& pass) {
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    if (pass.settings.sky.perVertex && UseSkyGrid()) {
        glUseProgram(skyGridProgram_);
        glBindVertexArray(skyGridVao_);
        glDrawArrays(GL_TRIANGLES, 0, skyGridVertices_);
        ++stats_.drawCalls;
        // The grid leaves the sun's disc out. Here it is added on top, under the same depth test,
        // so geometry in front still hides it.
        if (pass.sunLight >= 0) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_ONE, GL_ONE);
            glUseProgram(sunDiscProgram_);
            glBindVertexArray(screenVao_);
            glDrawArrays(GL_TRIANGLES, 0, 6);
            glDisable(GL_BLEND);
            ++stats_.drawCalls;
        }
        glBindVertexArray(0);
        glDepthMask(GL_TRUE);
        return;
    }
    glUseProgram(skyProgram_);
    glBindVertexArray(screenVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    ++stats_.drawCalls;
}

// Copies the pass's viewport out of the target and draws it back through the grade.
void GlBackend::ApplyGrade(const CameraPass& pass) {
    // If the program is not available the pass simply stays ungraded.
    if (!UseGradeProgram()) return;
    glActiveTexture(GL_TEXTURE0);
    if (!gradeTexture_) {
        glGenTextures(1, &gradeTexture_);
        glBindTexture(GL_TEXTURE_2D, gradeTexture_);
        // Each pixel maps to exactly one pixel of the copy, so nearest filtering returns it
        // unchanged.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glBindTexture(GL_TEXTURE_2D, gradeTexture_);
    // The copy has the size of the viewport, so that texture coordinates 0..1 cover it exactly.
    // Storage is renewed only when that size changes.
    if (gradeWidth_ != pass.viewportWidth || gradeHeight_ != pass.viewportHeight) {
        gradeWidth_ = pass.viewportWidth;
        gradeHeight_ = pass.viewportHeight;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, gradeWidth_, gradeHeight_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
    }
    // Reads from the bound framebuffer. A copy is needed because GL leaves sampling from the image
    // being drawn to undefined.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, pass.viewportX, pass.viewportY, pass.viewportWidth,
                        pass.viewportHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glUseProgram(gradeProgram_);
    float rows[12] = {};
    // Each row is multiplied with (r, g, b, 1), so its fourth number is an offset: the row 1, 0,
    // 0, 0.1 turns a red of 0.5 into 0.6.
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 4; ++k)
            rows[r * 4 + k] = pass.grade.m[r][k];
    glUniform4fv(gradeRows_, 3, rows);
    // The viewport is still the pass's, so the triangle covers that rectangle and nothing beside
    // it.
    glBindVertexArray(screenVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    ++stats_.drawCalls;
}

// Creates the target on first use, fits its storage to the size and leaves it bound. On failure
// the default framebuffer is bound instead. withDepth counts only at creation; later calls keep
// what the target has.
bool GlBackend::Bind(Target& t, int width, int height, bool withDepth) {
    if (!t.fbo) {
        glGenFramebuffers(1, &t.fbo);
        if (t.sampled)
            glGenTextures(1, &t.color);
        else
            glGenRenderbuffers(1, &t.color);
        if (withDepth) glGenRenderbuffers(1, &t.depth);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    // Storage is kept while the size stays the same, so repeated frames allocate nothing.
    if (t.width != width || t.height != height) {
        if (t.sampled) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, t.color);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glBindTexture(GL_TEXTURE_2D, 0);
            // Matches the linear filters just set; PresentFrameTarget compares against it.
            t.smooth = true;
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
        } else {
            glBindRenderbuffer(GL_RENDERBUFFER, t.color);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
        }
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
    // `color` names a texture or a renderbuffer depending on `sampled`, and the two have separate
    // name spaces, so the right delete call matters.
    if (t.color && t.sampled) glDeleteTextures(1, &t.color);
    if (t.color && !t.sampled) glDeleteRenderbuffers(1, &t.color);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    // Clears the names and sizes, so that the next Bind starts afresh, but keeps the kind of
    // target.
    t = {.sampled = t.sampled};
}

// Zero or less means the list's own size, for each axis by itself.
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
    // The frame target has the list's size and a depth buffer; scaling happens on the finished
    // picture, UI included.
    if (!Bind(frameTarget_, list.width, list.height, true)) return false;
    Draw(list, list.width, list.height);
    // PresentFrameTarget draws into whatever is bound, so the destination has to be bound first.
    glBindFramebuffer(GL_FRAMEBUFFER, destination);
    if (PresentFrameTarget(width, height, list.smoothUpscale)) return true;
    // Reached when the present program could not be built. The blit needs source and destination
    // bound to the separate read and draw points.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frameTarget_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, destination);
    glDisable(GL_SCISSOR_TEST);  // it would clip the blit
    glBlitFramebuffer(0, 0, list.width, list.height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                      list.smoothUpscale ? GL_LINEAR : GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, destination);
    return true;
}

// Draws the frame target's picture over the bound framebuffer. Returns false, with nothing drawn,
// when its program does not build; DrawScaled then blits.
bool GlBackend::PresentFrameTarget(int width, int height, bool smooth) {
    if (!presentProgram_ && !presentFailed_) {
        std::string error;
        presentProgram_ = Link("", kScreenVertex, kPresentFragment, error);
        if (!presentProgram_) {
            presentFailed_ = true;
            Log::Error("Renderer: the present program did not build (frames are blitted): " + error);
            return false;
        }
        glUseProgram(presentProgram_);
        glUniform1i(glGetUniformLocation(presentProgram_, "uTex"), 0);
    }
    if (!presentProgram_) return false;
    // Draw left the viewport at some pass's rectangle or the list's size.
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glUseProgram(presentProgram_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, frameTarget_.color);
    // The filter lives in the texture, so it is touched only when it differs from the last use.
    if (smooth != frameTarget_.smooth) {
        const GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        frameTarget_.smooth = smooth;
    }
    glBindVertexArray(screenVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    // The next frame draws into this texture, which should not be bound for sampling then.
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
    glDepthMask(GL_TRUE);
    return true;
}

void GlBackend::DrawFrame(const DrawList& list) {
    if (!ok_ || list.width <= 0 || list.height <= 0) return;
    // A present size of 1920 x 0 with a list of 1280 x 720 gives 1920 x 720.
    const int w = presentWidth_ > 0 ? presentWidth_ : list.width;
    const int h = presentHeight_ > 0 ? presentHeight_ : list.height;
    if (DrawScaled(list, 0, w, h)) {
        // Kept for ReadPresented, and only when the frame was really drawn.
        presentedWidth_ = w;
        presentedHeight_ = h;
    }
}

bool GlBackend::DrawToImage(const DrawList& list, Image& out) {
    return DrawToImageScaled(list, list.width, list.height, out);
}

// Returns false and leaves `out` untouched when a size is not positive or a target cannot be set
// up. Afterwards the default framebuffer is bound.
bool GlBackend::DrawToImageScaled(const DrawList& list, int width, int height, Image& out) {
    if (!ok_ || list.width <= 0 || list.height <= 0 || width <= 0 || height <= 0) return false;
    bool drawn = false;
    if (width == list.width && height == list.height) {
        drawn = Bind(frameTarget_, width, height, true);
        if (drawn) Draw(list, width, height);
    } else {
        // The scaled target needs no depth: the scene is drawn in the frame target, and only its
        // picture arrives here. The frame target cannot serve for both, being the source.
        drawn =
            Bind(scaledTarget_, width, height, false) && DrawScaled(list, scaledTarget_.fbo, width, height);
    }
    // Must happen while the target is still bound, as ReadBack reads the current framebuffer.
    if (drawn) ReadBack(width, height, out);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return drawn;
}

// Reads the back buffer, whose contents are undefined after a buffer swap, so it has to be called
// before that.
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
    // Rows are written without padding, matching the stride computed above.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL reads bottom row first; images keep the top row first.
    for (int y = 0; y < height; ++y)
        std::memcpy(&out.pixels[static_cast<size_t>(y) * stride],
                    &rows[static_cast<size_t>(height - 1 - y) * stride], stride);
}

}  // namespace bulwark
