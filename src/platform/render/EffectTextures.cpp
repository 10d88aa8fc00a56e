/*
 * Computes small RGBA textures from formulas and keeps one of each kind. EffectTextureOf looks in
 * its cache and calls Build on a miss; Build picks a size and a shading function, and Make runs
 * that function at every texel. The shading functions work in u and v from 0 to 1 and draw their
 * irregularity from fixed seeds, so the pictures come out the same on each run.
 */
#include "platform/render/EffectTextures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "platform/core/Math.h"

namespace bulwark {

namespace {

// The order must match the EffectTexture enumerators, because EffectTextureNamed casts an index
// here to the enum; the length also sizes the cache.
constexpr std::array<std::string_view, 6> kNames = {"Glow", "Halo", "Smoke", "Chunk", "Scorch", "Shimmer"};

// A repeatable hash of a lattice point, 0..1.
float Hash(int x, int y, int seed) {
    // Unsigned arithmetic, so overflow wraps in a defined way.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFFu) / 65535.0f;
}

// Smooth value noise with `cells` lattice cells across the texture, tiling.
float Noise(float u, float v, int cells, int seed) {
    const float x = u * static_cast<float>(cells), y = v * static_cast<float>(cells);
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    // Smoothstep weights have zero slope at both ends, which hides the lattice lines that plain
    // linear blending would show.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    auto at = [&](int i, int j) {
        // The second modulo handles negative indices: with 4 cells, -1 becomes -1, then 3. Index 4
        // becomes 0, which makes the right edge meet the left.
        return Hash(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed);
    };
    const float a = math::LerpUnclamped(at(x0, y0), at(x0 + 1, y0), sx);
    const float b = math::LerpUnclamped(at(x0, y0 + 1), at(x0 + 1, y0 + 1), sx);
    return math::LerpUnclamped(a, b, sy);
}

template <class Shade>
std::shared_ptr<Texture> Make(const char* name, int width, int height, Shade shade) {
    auto t = std::make_shared<Texture>();
    t->name = name;
    t->width = width;
    t->height = height;
    t->rgba.resize(static_cast<size_t>(width * height) * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Sampled at texel centres, so a 64-wide texture starts at u = 0.5 / 64 and stays
            // symmetric about the middle.
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
            const std::array<float, 4> c = shade(u, v);
            uint8_t* p = &t->rgba[static_cast<size_t>(y * width + x) * 4];
            // Clamping comes before the conversion, so a shade above 1 saturates at 255 instead of
            // wrapping in the byte.
            for (int k = 0; k < 4; ++k)
                p[k] = static_cast<uint8_t>(
                    std::lround(std::clamp(c[static_cast<size_t>(k)], 0.0f, 1.0f) * 255.0f));
        }
    return t;
}

// Distance from the texture's centre: 1 at the middle of each edge, about 1.41 in the corners.
float Radius(float u, float v) {
    const float dx = u * 2 - 1, dy = v * 2 - 1;
    return std::sqrt(dx * dx + dy * dy);
}

std::shared_ptr<Texture> Build(EffectTexture kind) {
    switch (kind) {
        case EffectTexture::Glow:
            // White core a tenth of the width, then a soft glow; brightness in the colour so additive and
            // blended ribbons both show it.
            return Make("FxGlow", 4, 64, [](float, float v) {
                // Zero on the centre line and 1 at either edge. At d = 0.5 the core is gone and
                // the glow is about 0.33, which gives alpha 0.26.
                const float d = std::fabs(v * 2 - 1);
                const float core = std::clamp(1.0f - d / 0.18f, 0.0f, 1.0f);
                const float glow = std::pow(std::max(0.0f, 1.0f - d), 1.6f);
                const float a = std::min(1.0f, core + glow * 0.8f);
                const float white = std::min(1.0f, core * 1.2f + glow * 0.6f);
                return std::array<float, 4>{white, white, white, a};
            });
        case EffectTexture::Halo:
            return Make("FxHalo", 64, 64, [](float u, float v) {
                // Capped at 1 because the corners lie beyond it, and pow of a negative base with
                // exponent 2.5 is not a number.
                const float r = std::min(1.0f, Radius(u, v));
                const float a =
                    std::pow(1.0f - r, 2.5f) * 0.8f + std::pow(std::max(0.0f, 1.0f - r * 3.0f), 2.0f);
                return std::array<float, 4>{1, 1, 1, std::min(1.0f, a)};
            });
        case EffectTexture::Smoke:
            return Make("FxSmoke", 64, 64, [](float u, float v) {
                const float r = Radius(u, v);
                // Two noise scales, weighted to sum to 1, keep this within 0.55..1, so the lumps
                // thin the puff without tearing holes in it.
                const float lumps = 0.55f + 0.45f * (Noise(u, v, 4, 1) * 0.65f + Noise(u, v, 8, 2) * 0.35f);
                const float edge = std::clamp(1.0f - r, 0.0f, 1.0f);
                const float a = std::clamp(edge * edge * 1.6f * lumps, 0.0f, 1.0f);
                const float shade = 0.75f + 0.25f * Noise(u, v, 6, 3);
                return std::array<float, 4>{shade, shade, shade, a};
            });
        case EffectTexture::Chunk:
            return Make("FxChunk", 16, 16, [](float u, float v) {
                // A lumpy polygon: inside where the radius is under a wobbling rim.
                const float dx = u * 2 - 1, dy = v * 2 - 1;
                const float angle = std::atan2(dy, dx);
                // The rim stays between 0.34 and 0.9, so the fleck does not touch the texture's
                // border.
                const float rim =
                    0.62f + 0.18f * std::sin(angle * 3.0f + 0.7f) + 0.1f * std::sin(angle * 5.0f);
                // The factor 8 fades the edge over 0.125 of radius, which is one texel at this
                // size.
                const float a = std::clamp((rim - Radius(u, v)) * 8.0f, 0.0f, 1.0f);
                const float shade = 0.7f + 0.3f * (1.0f - v);
                return std::array<float, 4>{shade, shade, shade, a};
            });
        case EffectTexture::Scorch:
            return Make("FxScorch", 64, 64, [](float u, float v) {
                const float dx = u * 2 - 1, dy = v * 2 - 1;
                const float angle = std::atan2(dy, dx);
                // The angle maps to 0..1 around the circle and the noise tiles over its 9 cells,
                // so the rim closes without a seam where atan2 jumps from pi to -pi.
                const float rim = 0.72f + 0.12f * Noise(angle / (2 * kPi) + 0.5f, 0.3f, 9, 4);
                // Rescaled so that 1 falls on the ragged rim; beyond it body is 0 and the texel is
                // transparent.
                const float r = Radius(u, v) / rim;
                const float body = std::clamp(1.0f - r, 0.0f, 1.0f);
                const float a =
                    std::clamp(std::pow(body, 0.6f) * (0.75f + 0.25f * Noise(u, v, 8, 5)), 0.0f, 1.0f);
                // Soot is darkest in the middle, a little brown towards the rim.
                const float warm = 0.1f * r;
                return std::array<float, 4>{0.05f + warm, 0.04f + warm * 0.6f, 0.03f, a};
            });
        case EffectTexture::Shimmer:
            // Wavy bands along v, broken up across u; tiles both ways so it can scroll and wrap.
            return Make("FxShimmer", 32, 64, [](float u, float v) {
                // Four whole periods along v, shifted by tiling noise, make the top edge continue
                // the bottom one. A fractional count would leave a visible seam.
                const float streak = 0.5f + 0.5f * std::sin((v * 4.0f + Noise(u, v, 4, 6) * 0.8f) * 2 * kPi);
                const float a = (0.2f + 0.8f * streak * streak) * (0.55f + 0.45f * Noise(u, v, 8, 7));
                return std::array<float, 4>{1, 1, 1, a};
            });
    }
    return nullptr;
}

}  // namespace

const std::shared_ptr<Texture>& EffectTextureOf(EffectTexture kind) {
    // The cache holds its own pointer to each texture for the rest of the program, and callers
    // share that one object, so a change to it shows wherever it is used.
    static std::array<std::shared_ptr<Texture>, kNames.size()> made;
    std::shared_ptr<Texture>& t = made[static_cast<size_t>(kind)];
    if (!t) t = Build(kind);
    return t;
}

std::optional<EffectTexture> EffectTextureNamed(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<EffectTexture>(i);
    // Matching is exact and case-sensitive, so "glow" ends up here.
    return std::nullopt;
}

}  // namespace bulwark
