#pragma once
// A civilian running through a mission: once no camera sees it any more, the figure (its parent
// object) is removed, so passers-by never pile up off screen.

#include "platform/core/Component.h"

namespace bulwark {

class CitizenController : public Component {
public:
    // Gives the object a visibility notifier when it has none.
    void Awake() override;
    const NamedOps* GetNamedOps() const override;

    void OnBecameInvisible();
};

}  // namespace bulwark
