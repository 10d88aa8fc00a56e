/*
 * Puts a randomly picked tip into the text when the component awakes; without tips or a text
 * reference nothing changes.
 */
#include "shell/LoadingInterface.h"

#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"

namespace bulwark {

void LoadingInterface::Awake() {
    if (tipsOnLoading.empty() || !tipsText) return;
    const int last = static_cast<int>(tipsOnLoading.size()) - 1;
    tipsText->SetText(tipsOnLoading[static_cast<size_t>(Random::Range(0, last))]);
}

}  // namespace bulwark
