/*
 * Reads single pixels from a CPU image, strips its alpha, and turns it into PNG bytes in memory,
 * which go to disk only when encoding produced some.
 */
#include "platform/render/Image.h"

#include <stb/stb_image_write.h>

#include <stdexcept>

#include "platform/storage/DataFolder.h"

namespace bulwark {

Color Image::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height || pixels.empty()) return Color::Clear();
    // Rows are stored top first, so y is flipped: in a 4 x 3 RGBA image, (1, 0) gives (2 * 4 + 1)
    // * 4 = byte 36.
    size_t i = (static_cast<size_t>(height - 1 - y) * width + x) * channels;
    auto f = [&](size_t k) { return static_cast<float>(pixels[i + k]) / 255.0f; };
    return {f(0), f(1), f(2), channels == 4 ? f(3) : 1.0f};
}

Image Image::ToRgb() const {
    if (channels == 3) return *this;
    Image out{width, height, 3, {}};
    out.pixels.resize(static_cast<size_t>(width) * height * 3);
    // Past the early return the source is read four bytes per pixel, so channels must be 4 here.
    for (size_t p = 0, n = static_cast<size_t>(width) * height; p < n; ++p)
        for (int k = 0; k < 3; ++k)
            out.pixels[p * 3 + k] = pixels[p * 4 + k];
    return out;
}

std::vector<uint8_t> EncodePng(const Image& image) {
    std::vector<uint8_t> bytes;
    if (image.empty() || (image.channels != 3 && image.channels != 4)) return bytes;
    auto sink = [](void* ctx, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(ctx);
        auto* p = static_cast<const uint8_t*>(data);
        // Appends, so output arriving in several pieces still joins up in order.
        out->insert(out->end(), p, p + size);
    };
    if (!stbi_write_png_to_func(sink, &bytes, image.width, image.height, image.channels, image.pixels.data(),
                                image.width * image.channels))
        bytes.clear();
    return bytes;
}

void WritePng(const std::string& path, const Image& image) {
    std::vector<uint8_t> png = EncodePng(image);
    if (png.empty()) throw std::runtime_error("Cannot encode PNG for " + path);
    WriteFileAtomically(path, png.data(), png.size());
}

}  // namespace bulwark
