#pragma once
// Something a character carries in its inventory (a hand weapon): a type name and the animator layers
// it uses for abilities (bit per AbilityLayers index).

#include <string>

#include "platform/core/Component.h"

namespace bulwark {

class Item : public Component {
public:
    std::string itemType;
    int abilityLayers = 0;

    bool UsesLayer(int layer) const { return layer >= 0 && (abilityLayers & (1 << layer)) != 0; }
};

}  // namespace bulwark
