#pragma once
// A text on the canvas, drawn inside its rectangle with the UI font.

#include <string>

#include "platform/ui/Graphic.h"

namespace bulwark::ui {

class Text : public Graphic {
public:
    const std::string& text() const { return text_; }
    void SetText(std::string t) { text_ = std::move(t); }
    int fontSize = 14;
    TextAnchor alignment = TextAnchor::UpperLeft;
    // Lines past the rectangle's height are dropped and the last one kept ends in "...", so a long text
    // in a short row stays inside it instead of running over its neighbours.
    bool truncate = false;
    std::string font;  // empty: the UI font

private:
    std::string text_;
};

}  // namespace bulwark::ui
