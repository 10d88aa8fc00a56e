#pragma once
// CPU-side images: textures for materials and sprites for the UI. The game has no image files; its
// pictures are generated in code (content), so a texture is plain RGBA pixels.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace bulwark {

struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4, rows bottom to top
    uint64_t version = 1;       // bump after changing pixels so backends re-upload
};

struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;  // null: a plain white quad tinted by the image colour
    // Sub-rectangle of the texture in pixels (0,0,w,h = whole texture when zero).
    float x = 0, y = 0, w = 0, h = 0;
    Vec2 pivot{0.5f, 0.5f};
};

}  // namespace bulwark
