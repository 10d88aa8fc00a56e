#pragma once
// Scrolls a texture over the surfaces of a material (a beam's heat shimmer, flowing energy) without any
// shader of its own: it keeps a copy of `source`, rewrites the copy's rows shifted by `speed` rows a
// second each frame tick (wrapping round) and gives it to `material`. The copy is sized once, so a
// frame rewrites pixels in place and allocates nothing.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"

namespace bulwark {

class ScrollingTexture : public Component {
public:
    std::shared_ptr<Texture> source;
    std::shared_ptr<Material> material;
    float speed = 8.0f;  // rows a second, along the texture's v

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    int shift() const { return shift_; }

    void OnEnable() override;
    void Update() override;

private:
    void Write(int shift);
    std::shared_ptr<Texture> texture_;
    float offset_ = 0;
    int shift_ = -1;
};

}  // namespace bulwark
