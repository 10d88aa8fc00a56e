#pragma once
// Tells its object when it leaves and enters the main camera's view: the named operations
// "OnBecameInvisible" and "OnBecameVisible" of the object's components are called on each change
// (an object that is never seen gets neither).

#include "platform/core/Component.h"

namespace bulwark {

class VisibilityNotifier : public Component {
public:
    // How far past the view's edges (in viewport units) the object still counts as seen.
    float margin = 0;

    void OnEnable() override;
    void LateUpdate() override;
    bool visible() const { return visible_; }

private:
    bool InView() const;
    bool visible_ = false;
};

}  // namespace bulwark
