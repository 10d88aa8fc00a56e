#pragma once
// The text font of the UI and of world texts: a TrueType file baked once into a glyph atlas (Latin-1).
// The file is $BULWARK_FONT when set, else Debian's DejaVu Sans.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/Texture.h"

namespace bulwark {

struct GlyphQuad {
    // Pixels, y up; uv in the atlas (v up, rows bottom to top as in Texture).
    float x0, y0, x1, y1;
    float u0, v0, u1, v1;
};

class Font {
public:
    // The shared default font; null (logged once) when no font file can be read.
    static Font* Default();
    static std::string DefaultPath();

    // Bakes the file at `bakePixelHeight`; false when the file is missing or not a font.
    bool Load(const std::string& path, float bakePixelHeight = 48.0f);
    bool loaded() const { return atlas_ != nullptr; }
    // White RGB, coverage in alpha.
    const std::shared_ptr<Texture>& atlas() const { return atlas_; }

    // Metrics at a pixel size (the height of a line from the top of the ascenders to the descenders).
    float Ascent(float size) const { return ascent_ * size; }
    float Descent(float size) const { return descent_ * size; }  // negative
    float LineHeight(float size) const { return (ascent_ - descent_ + lineGap_) * size; }
    float MeasureWidth(std::string_view utf8Line, float size) const;
    // Glyph quads of one line whose baseline starts at (x, y).
    void LayoutLine(std::string_view utf8Line, float size, float x, float y,
                    std::vector<GlyphQuad>& out) const;

    // Splits at '\n'.
    static std::vector<std::string_view> SplitLines(std::string_view text);
    // The same into `out` (its storage reused).
    static void SplitLines(std::string_view text, std::vector<std::string_view>& out);

private:
    struct Glyph {
        // Atlas rectangle (pixels, top-down) and placement at the bake size.
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        float xoff = 0, yoff = 0, xoff2 = 0, yoff2 = 0;
        float advance = 0;
        bool present = false;
    };
    const Glyph& GlyphFor(uint32_t codepoint) const;

    std::shared_ptr<Texture> atlas_;
    std::vector<Glyph> glyphs_;  // by code point, 0..255
    float bakeSize_ = 48;
    // Metrics per pixel of size.
    float ascent_ = 0.8f, descent_ = -0.2f, lineGap_ = 0;
};

// Next code point of UTF-8 text at `i` (advances it); U+FFFD for a malformed sequence.
uint32_t NextCodepoint(std::string_view text, size_t& i);

}  // namespace bulwark
