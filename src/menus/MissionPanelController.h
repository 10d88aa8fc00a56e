#pragma once
// A line of the mission map: its click chooses mission `id` on the overlay it sits in. A locked line's
// button is not interactive, so it cannot be chosen.

#include "platform/core/Component.h"

namespace bulwark {

class MissionPanelController : public Component {
public:
    int32_t id = 0;

    void Awake() override;
    void OnDestroy() override;
    void SelectMission();
};

}  // namespace bulwark
