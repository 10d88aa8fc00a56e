#pragma once
// One skin button of the skin shop: its click raises SkinController::onSkinSelect with itself.

#include <memory>

#include "platform/core/Component.h"

namespace bulwark {

class Material;

class SkinProperties : public Component {
public:
    std::shared_ptr<Material> skinMaterial;
    int32_t skinIndex = 0;

    void Awake() override;
    void OnDestroy() override;
    void Click();
};

}  // namespace bulwark
