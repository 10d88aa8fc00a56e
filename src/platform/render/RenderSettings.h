#pragma once
// How a world's frames are lit and finished: the sky and the air, the sun's shadow, surface detail and
// the levels of detail. The defaults are neutral (flat ambient, no sky pass, no fog, no shadow), so a
// scene looks as its materials and lights alone make it until the game sets these from its data.

#include <array>

#include "platform/core/Math.h"

namespace bulwark {

// A gradient dome drawn where no geometry is, with a disc where the sun shines from.
struct SkySettings {
    bool enabled = false;
    Color zenith{0.25f, 0.45f, 0.75f, 1};
    Color horizon{0.7f, 0.8f, 0.9f, 1};
    Color ground{0.35f, 0.35f, 0.35f, 1};  // below the horizon
    Color sunColor{1.0f, 0.95f, 0.8f, 1};
    float sunSize = 2.0f;  // angular radius of the disc, degrees
    float sunGlow = 0.3f;  // strength of the halo around it
    // The gradient and halo shaded per vertex of a coarse grid (the disc still sharp): far cheaper for a
    // software rasteriser, a little softer at the horizon.
    bool perVertex = false;
};

// Distance fog. Its colour is the sky's in the same direction (the camera's background without a sky),
// so far objects melt into the horizon.
struct FogSettings {
    bool enabled = false;
    float start = 0;          // metres from the camera where fog begins
    float density = 0.02f;    // per metre past the start (exponential)
    float maxOpacity = 1.0f;  // fog never hides more than this
    // The fog (its amount and the sky's colour behind it) worked out per vertex, not per pixel: far
    // cheaper for a software rasteriser, a little coarser across large faces.
    bool colorPerVertex = false;
};

// One shadow map for the first directional light that casts shadows, over a box around what the camera
// looks at.
struct ShadowSettings {
    bool enabled = false;
    int mapSize = 1024;         // texels a side
    float distance = 40.0f;     // metres in front of the camera the map covers
    float depthBias = 0.0015f;  // of the map's depth range
    int filterTaps = 1;         // 1: one filtered lookup (2x2), 4: four of them for softer edges
    // False: each lookup reads the nearest texel alone, a hard edge a quarter of the cost to a software
    // rasteriser.
    bool smoothEdges = true;
    float strength = 1.0f;  // 0: no darkening
    // When no directional light is marked to cast, the first one casts (scenes whose sun comes from data
    // that says nothing of shadows).
    bool firstSunCasts = false;
    // Frames between redraws of the map; between them a pass keeps the map drawn last, seen through the
    // matrix it was drawn with. Casters lag by at most that many frames; the map's drawing is the costliest
    // pass a software rasteriser makes. 1: every frame.
    int redrawInterval = 1;
};

struct RenderSettings {
    // Ambient from below (lerped with Renderer::ambientLight from above by the normal's height).
    bool hemisphereAmbient = false;
    Color groundAmbient{0.3f, 0.3f, 0.3f, 1};
    SkySettings sky;
    FogSettings fog;
    ShadowSettings shadows;
    // Procedural surface detail (panel lines, wear, ground tiles) of materials that ask for it.
    bool surfaceDetail = true;
    // Round primitives swap in coarser meshes sooner by this factor (above 1: sooner).
    float lodScale = 1.0f;
    // Screen radii (pixels, before lodScale) at or below which a round primitive steps from each level of
    // detail to the next coarser one. Equal neighbours skip a level: by default the six-segment meshes are
    // left out and specks of 3 pixels or less take the coarsest.
    std::array<float, 4> lodRadii{150, 30, 3, 3};
    // Meshes smaller than this on screen (radius in pixels) are not drawn; 0 draws everything.
    float minScreenRadius = 0;
    // Particle systems emit this many times their counts (1: as authored).
    float particleScale = 1.0f;
    // A frame drawn at a resolution other than the window's is scaled onto it with a linear filter; false:
    // each window pixel takes the nearest frame pixel, about half the cost to a software rasteriser.
    bool smoothUpscale = true;
};

}  // namespace bulwark
