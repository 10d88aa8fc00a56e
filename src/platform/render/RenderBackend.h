#pragma once
// Where a draw list ends up. The GL backend draws into the window (or off-screen); the null backend of
// headless runs draws nothing, so the renderer does not even build lists for it.

#include <memory>

#include "platform/render/DrawList.h"
#include "platform/render/Image.h"

namespace bulwark {

class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual const char* name() const = 0;
    // False: the renderer skips building per-frame draw lists.
    virtual bool drawsFrames() const = 0;
    // True when frames are drawn on the CPU (a software rasteriser), where every pixel counts.
    virtual bool softwareRasterizer() const { return false; }
    // Draws a frame into the default target (the window) at the list's size.
    virtual void DrawFrame(const DrawList& list) = 0;
    // Draws into an off-screen target of the list's size (24-bit depth) and reads it back as RGBA.
    // False when the backend cannot draw.
    virtual bool DrawToImage(const DrawList& list, Image& out) = 0;
};

class NullBackend final : public RenderBackend {
public:
    const char* name() const override { return "null"; }
    bool drawsFrames() const override { return false; }
    void DrawFrame(const DrawList&) override { ++frames_; }
    bool DrawToImage(const DrawList&, Image&) override { return false; }
    int frames() const { return frames_; }

private:
    int frames_ = 0;
};

}  // namespace bulwark
