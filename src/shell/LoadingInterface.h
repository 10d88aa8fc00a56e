#pragma once
// The loading screen itself: shows one of the designers' tips, chosen at random, when it is created.

#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace bulwark {
namespace ui {
class Text;
}

class LoadingInterface : public Component {
public:
    Ref<ui::Text> tipsText;
    std::vector<std::string> tipsOnLoading;

    void Awake() override;
};

}  // namespace bulwark
