#pragma once
// A picture on the canvas: a sprite (or a plain quad) in the graphic's colour, whole or partly filled.

#include <memory>

#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"

namespace bulwark::ui {

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Tiled, Filled };

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float f) { fillAmount_ = f < 0 ? 0 : (f > 1 ? 1 : f); }
    void SetSprite(std::shared_ptr<Sprite> s) { sprite = std::move(s); }

private:
    float fillAmount_ = 1;
};

}  // namespace bulwark::ui
