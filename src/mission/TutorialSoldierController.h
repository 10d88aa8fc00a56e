#pragma once
// The soldier waiting at the start of the first mission: he turns to face the suit until he calls out
// to it, which he does with his speech popup when the mission's second objective begins; the popup
// hides itself after `popupSeconds`. He stops listening when disabled or destroyed.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace bulwark {

class Animator;
class GameObject;

class TutorialSoldierController : public Component {
public:
    Ref<Animator> anim;
    // The speech popup over the soldier (a UI element that follows him).
    Ref<GameObject> popup;
    bool activated = false;
    float popupSeconds = 15;

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    const NamedOps* GetNamedOps() const override;

    void CheckForNewObjective();
    void HidePopup();

private:
    void Listen(bool on);

    // The suit he turns to, looked up again only once it is gone or out of play (a revive brings a new one).
    Ref<GameObject> player_;
};

}  // namespace bulwark
