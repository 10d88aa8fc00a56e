#pragma once
// A CPU image read back from the renderer, and PNG encoding of it.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace bulwark {

struct Image {
    int width = 0;
    int height = 0;
    int channels = 4;             // 3 (RGB) or 4 (RGBA)
    std::vector<uint8_t> pixels;  // rows top to bottom

    bool empty() const { return width <= 0 || height <= 0 || pixels.empty(); }
    // Pixel at (x, y) with y counted from the bottom (screen convention); alpha 1 for RGB images.
    Color GetPixel(int x, int y) const;
    // RGB copy (drops alpha).
    Image ToRgb() const;
};

// PNG bytes of the image; empty on failure.
std::vector<uint8_t> EncodePng(const Image& image);
// Writes the image as PNG through a temporary file renamed into place. Throws std::runtime_error when
// the file cannot be written.
void WritePng(const std::string& path, const Image& image);

}  // namespace bulwark
