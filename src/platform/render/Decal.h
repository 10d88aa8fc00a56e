#pragma once
// A mark laid on a surface (a scorch on the ground): shown at full strength for `lifetime` minus
// `fadeTime` seconds of game time, then faded to nothing, then handed back to its pool by deactivation.
// It fades its own copy of the material, so marks of one pool fade each on its own clock.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/render/Material.h"

namespace bulwark {

class MeshRenderer;

class Decal : public Component {
public:
    float lifetime = 8.0f;
    float fadeTime = 3.0f;
    Ref<MeshRenderer> quad;  // the flat quad it fades

    // How strong the mark is now: 1 until the fade starts, 0 when it is gone.
    float strength() const;
    float age() const { return age_; }

    void OnEnable() override;
    void Update() override;

private:
    void Show(float strength);
    float age_ = 0;
    float baseAlpha_ = -1;  // the material's own alpha, read once
};

}  // namespace bulwark
