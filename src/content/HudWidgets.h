#pragma once
// The HUD's and the popups' widget builders: an element placed by anchor, size and position, pictures
// and texts that only show (they never take a click), buttons that report to the button events, and
// bars (a slider filling its background).

#include <memory>
#include <string>

#include "content/InGameHudDef.h"

namespace bulwark {

class GameObject;
struct Sprite;
namespace ui {
class Button;
class Image;
class RectTransform;
class Slider;
class Text;
}  // namespace ui

ui::RectTransform& Element(GameObject& object, Vec2 anchor, Vec2 size, Vec2 anchored);
ui::Image& AddImage(GameObject& parent, const std::string& name, const HudImageDef& def,
                    std::shared_ptr<Sprite> sprite = nullptr);
ui::Text& AddText(GameObject& parent, const std::string& name, const HudTextDef& def);
ui::Button& AddPlacedButton(GameObject& parent, const std::string& name, const HudPlacedButtonDef& def);
// `background` holding a slider whose fill is `fill`, inset as the two sizes differ.
ui::Slider& AddBar(GameObject& parent, const std::string& name, const HudImageDef& background,
                   const HudImageDef& fill);

}  // namespace bulwark
