#pragma once
// Surface settings shared by every renderer that holds the same Material object: change the object and
// all of them change (a skin swaps the object instead). Materials the game looks up by name (skins,
// showcase glass) are registered in Resources under their name.

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace bulwark {

// Procedural detail the lit shader adds to a plain colour.
enum class SurfaceDetail {
    None,
    Panels,  // seams along the face edges and across the middle, and speckled wear
    Ground,  // tiles laid in world space with grain
};

enum class BlendMode {
    Opaque,       // depth written, no blending
    Transparent,  // alpha blended, drawn back to front after the opaque pass
    Additive,     // glows: fire, flashes, lasers
};

class Material {
public:
    Material() = default;
    explicit Material(std::string name_, Color color_ = Color::White(), BlendMode blend_ = BlendMode::Opaque)
        : name(std::move(name_)), color(color_), blend(blend_) {}

    std::string name;
    Color color = Color::White();     // albedo; its alpha is the opacity when blended
    Color emission = Color::Black();  // added after lighting
    BlendMode blend = BlendMode::Opaque;
    bool unlit = false;  // colour as is, no lights (UI-like world sprites, effects)
    bool doubleSided = false;
    std::shared_ptr<Texture> mainTexture;  // null: plain colour
    int renderQueue = 0;                   // within its pass: lower first
    // Lit surfaces: a highlight from the sun (0: matte) and its tightness, a reflection of the sky
    // (metal), and procedural detail of the given strength (0..1).
    float specular = 0;
    float shininess = 32;
    float reflectivity = 0;
    SurfaceDetail detail = SurfaceDetail::None;
    float detailStrength = 1;

    bool transparent() const { return blend != BlendMode::Opaque; }
    // A copy with " (Instance)" appended, for per-renderer changes.
    std::shared_ptr<Material> Clone() const;

    static std::shared_ptr<Material> Create(std::string name, Color color = Color::White(),
                                            BlendMode blend = BlendMode::Opaque);
    // Registers `material` in Resources under its name (replacing any earlier one).
    static void Register(const std::shared_ptr<Material>& material);
    // Create + Register.
    static std::shared_ptr<Material> CreateRegistered(std::string name, Color color = Color::White(),
                                                      BlendMode blend = BlendMode::Opaque);
    // The registered material of that name; null when none.
    static std::shared_ptr<Material> Find(std::string_view name);
    // The grey material of renderers without one.
    static const std::shared_ptr<Material>& Default();
};

}  // namespace bulwark
