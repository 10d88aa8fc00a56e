#pragma once
// Floating text in the world (damage numbers, labels). Drawn with the UI font, turned to face the camera
// unless `billboard` is off, hidden by geometry in front of it.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/UiDrawList.h"

namespace bulwark {

enum class TextMeshAlignment { Left, Center, Right };

class TextMesh : public Component {
public:
    std::string text;
    Color color = Color::White();
    float characterSize = 0.5f;  // world height of one line (times the transform's scale)
    float lineSpacing = 1.0f;
    // Which point of the text block sits on the transform's position (the UI's anchor names).
    ui::TextAnchor anchor = ui::TextAnchor::MiddleCenter;
    TextMeshAlignment alignment = TextMeshAlignment::Center;
    bool billboard = true;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace bulwark
