#pragma once
// On a blast effect: each time the effect shows, a scorch mark `size` metres across is laid on the
// ground below it (found by a ray at most `reach` metres down on `groundLayers`) from the scene's pool of
// scorch marks, which fade and return by themselves. The scene's pool is made when the first blast is
// enabled (as the effects pool fills); the mark is laid at the first frame tick after enabling, so a
// pool that enables and parks its copies at set-up marks nothing.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Material.h"

namespace bulwark {

class DecalPool;

class ScorchMark : public Component {
public:
    float size = 2.0f;
    float reach = 2.0f;
    int groundLayers = ~0;
    // The scene's pool, made on first use with these.
    int count = 16;
    float lifetime = 10.0f;
    float fadeTime = 4.0f;
    std::shared_ptr<Material> material;

    void OnEnable() override;
    void Update() override;

private:
    DecalPool& Pool();
    bool pending_ = false;
    // The pool found last time: every blast would otherwise search the scene for it by name.
    Ref<DecalPool> pool_;
};

}  // namespace bulwark
