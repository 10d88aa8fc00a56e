#pragma once
// A short card at the start of a mission (its name and first objective) that slides in and closes
// itself `showSeconds` later, in real time.

#include "platform/core/Routine.h"
#include "shell/GenericPopup.h"

namespace bulwark {

class StartPopupController : public GenericPopup {
public:
    float showSeconds = 0.7f;

    void Awake() override;

private:
    Routine CloseLater();
};

}  // namespace bulwark
