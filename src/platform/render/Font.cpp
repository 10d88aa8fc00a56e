/*
 * Bakes a TrueType file into a glyph atlas and turns UTF-8 text into textured quads and widths.
 * Load fills the glyph table and the metrics and sets the atlas last, and loaded() tests that
 * atlas, so measuring and layout do nothing before a successful Load. Both walk a line with
 * NextCodepoint, look each code point up through GlyphFor and scale from the bake size to the
 * asked size. They take single lines, so text with line breaks goes through SplitLines first.
 */
#include "platform/render/Font.h"

#include <stb/stb_truetype.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>

#include "platform/core/Log.h"

namespace bulwark {

namespace {
constexpr int kAtlasWidth = 1024;
constexpr int kAtlasHeight = 512;
constexpr const char* kDebianFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}  // namespace

// Needs i < s.size(). The lead byte is consumed before it is judged, so each call moves forward,
// even on bad input.
uint32_t NextCodepoint(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    uint8_t c = byte(i++);
    if (c < 0x80) return c;
    int extra = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    if (extra < 0) return 0xFFFD;
    // The shift leaves the lead byte's payload bits. For C3 A9, extra is 1 and the mask 0x1F, so
    // cp starts at 3 and becomes 3 * 64 + 0x29 = 233.
    uint32_t cp = c & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        // The byte that breaks a sequence is not consumed: the next call reads it as a lead byte
        // of its own.
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (byte(i++) & 0x3F);
    }
    return cp;
}

std::string Font::DefaultPath() {
    const char* env = std::getenv("BULWARK_FONT");
    return env && *env ? std::string(env) : std::string(kDebianFont);
}

// The load is tried once per process, under call_once. After a failure each later call returns
// null without touching the file again.
Font* Font::Default() {
    static std::once_flag once;
    static Font font;
    std::call_once(once, [] {
        std::string path = DefaultPath();
        if (!font.Load(path)) Log::Error("Font not found or unreadable: " + path);
    });
    return font.loaded() ? &font : nullptr;
}

// Each failing return comes before the first member is written, so a failed Load leaves an earlier
// font usable.
bool Font::Load(const std::string& path, float bakePixelHeight) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0)))
        return false;

    std::vector<unsigned char> coverage(static_cast<size_t>(kAtlasWidth) * kAtlasHeight);
    stbtt_pack_context pack;
    // Stride 0 means tightly packed rows; the padding of 1 keeps a pixel between glyphs, so linear
    // filtering does not pull in a neighbour.
    if (!stbtt_PackBegin(&pack, coverage.data(), kAtlasWidth, kAtlasHeight, 0, 1, nullptr)) return false;
    stbtt_packedchar ascii[95], latin[96];
    stbtt_pack_range ranges[2] = {};
    ranges[0].font_size = bakePixelHeight;
    ranges[0].first_unicode_codepoint_in_range = 32;
    ranges[0].num_chars = 95;
    ranges[0].chardata_for_range = ascii;
    ranges[1].font_size = bakePixelHeight;
    ranges[1].first_unicode_codepoint_in_range = 160;
    ranges[1].num_chars = 96;
    ranges[1].chardata_for_range = latin;
    // Zero when a glyph found no room, so too large a bake size fails the whole Load.
    int ok = stbtt_PackFontRanges(&pack, ttf.data(), 0, ranges, 2);
    stbtt_PackEnd(&pack);
    if (!ok) return false;

    bakeSize_ = bakePixelHeight;
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    // The scale for a height of one pixel makes ascent_ - descent_ equal 1; the accessors then
    // just multiply by the size.
    float scale = stbtt_ScaleForPixelHeight(&info, 1.0f);
    ascent_ = static_cast<float>(asc) * scale;
    descent_ = static_cast<float>(desc) * scale;
    lineGap_ = static_cast<float>(gap) * scale;

    // Codes 0 to 31 and 127 to 159 stay absent and are shown as '?'.
    glyphs_.assign(256, Glyph{});
    auto take = [&](const stbtt_packedchar* chars, int first, int count) {
        for (int k = 0; k < count; ++k) {
            const stbtt_packedchar& p = chars[k];
            Glyph& g = glyphs_[static_cast<size_t>(first + k)];
            g = {static_cast<float>(p.x0),
                 static_cast<float>(p.y0),
                 static_cast<float>(p.x1),
                 static_cast<float>(p.y1),
                 p.xoff,
                 p.yoff,
                 p.xoff2,
                 p.yoff2,
                 p.xadvance,
                 true};
        }
    };
    take(ascii, 32, 95);
    take(latin, 160, 96);

    auto tex = std::make_shared<Texture>();
    tex->name = "FontAtlas";
    tex->width = kAtlasWidth;
    tex->height = kAtlasHeight;
    tex->rgba.resize(static_cast<size_t>(kAtlasWidth) * kAtlasHeight * 4);
    // Texture rows run bottom to top; the packer's run top to bottom.
    for (int y = 0; y < kAtlasHeight; ++y)
        for (int x = 0; x < kAtlasWidth; ++x) {
            size_t dst = (static_cast<size_t>(kAtlasHeight - 1 - y) * kAtlasWidth + x) * 4;
            tex->rgba[dst] = tex->rgba[dst + 1] = tex->rgba[dst + 2] = 255;
            tex->rgba[dst + 3] = coverage[static_cast<size_t>(y) * kAtlasWidth + x];
        }
    atlas_ = std::move(tex);
    return true;
}

// Needs a loaded font, since the fallback indexes the table.
const Font::Glyph& Font::GlyphFor(uint32_t cp) const {
    if (cp < glyphs_.size() && glyphs_[cp].present) return glyphs_[cp];
    return glyphs_['?'];
}

// Advances add up at the bake size: a sum of 96 baked at 48 gives 48 at size 24.
float Font::MeasureWidth(std::string_view line, float size) const {
    if (!loaded()) return 0;
    float w = 0;
    for (size_t i = 0; i < line.size();)
        w += GlyphFor(NextCodepoint(line, i)).advance;
    return w * size / bakeSize_;
}

// Appends to `out` without clearing it; x is the pen and moves on by each advance, also where no
// quad is made.
void Font::LayoutLine(std::string_view line, float size, float x, float y,
                      std::vector<GlyphQuad>& out) const {
    if (!loaded()) return;
    float s = size / bakeSize_;
    const float invW = 1.0f / kAtlasWidth, invH = 1.0f / kAtlasHeight;
    for (size_t i = 0; i < line.size();) {
        uint32_t cp = NextCodepoint(line, i);
        const Glyph& g = GlyphFor(cp);
        if (cp != ' ' && g.x1 > g.x0) {
            // Glyph offsets are y-down from the baseline.
            out.push_back({x + g.xoff * s, y - g.yoff2 * s, x + g.xoff2 * s, y - g.yoff * s, g.x0 * invW,
                           1.0f - g.y1 * invH, g.x1 * invW, 1.0f - g.y0 * invH});
        }
        x += g.advance * s;
    }
}

std::vector<std::string_view> Font::SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    SplitLines(text, lines);
    return lines;
}

// The views point into `text`, which must outlive them. There is at least one line: empty text
// gives one empty line, and "a\n" gives "a" and an empty one.
void Font::SplitLines(std::string_view text, std::vector<std::string_view>& out) {
    out.clear();
    size_t start = 0;
    for (;;) {
        size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) {
            out.push_back(text.substr(start));
            break;
        }
        out.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
}

}  // namespace bulwark
