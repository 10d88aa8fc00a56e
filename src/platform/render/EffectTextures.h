#pragma once
// Procedural textures of short-lived effects, made once and shared. The game has no image files, so a
// glow, a puff of smoke or a scorch blotch is computed here from its shape alone; colours come from the
// material that uses it.

#include <memory>
#include <optional>
#include <string_view>

#include "platform/render/Texture.h"

namespace bulwark {

enum class EffectTexture {
    Glow,     // across a ribbon (v): a hot narrow core in a soft falloff, so a line reads as a bright beam
    Halo,     // a round spot with a bright centre and a long soft edge
    Smoke,    // a lumpy soft puff
    Chunk,    // a hard-edged irregular fleck (debris)
    Scorch,   // a dark blotch with a ragged rim, alpha for its darkness
    Shimmer,  // faint wavy bands that tile both ways, for textures that scroll
};

// The shared texture of that kind (made on first use).
const std::shared_ptr<Texture>& EffectTextureOf(EffectTexture kind);
// The kind named `name` ("Glow", "Halo", ...), or nothing.
std::optional<EffectTexture> EffectTextureNamed(std::string_view name);

}  // namespace bulwark
