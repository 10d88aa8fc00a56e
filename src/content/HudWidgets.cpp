/*
 * Turns the HUD's data structs into live objects: an Add function creates a named child under the
 * parent, places it through Element and gives it the components that draw or react. The larger
 * builders reuse the smaller ones, so a button takes its label from AddText and a bar is one
 * AddImage picture inside another. No state is kept between calls.
 */
#include "content/HudWidgets.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "shell/ButtonTrigger.h"

namespace bulwark {

ui::RectTransform& Element(GameObject& object, Vec2 anchor, Vec2 size, Vec2 anchored) {
    ui::RectTransform& r = ui::EnsureRectTransform(object);
    // Both anchors are the same point, so the element keeps the given size whatever the size of
    // its parent.
    r.SetAnchors(anchor, anchor);
    r.SetSizeDelta(size);
    r.SetAnchoredPosition(anchored);
    return r;
}

ui::Image& AddImage(GameObject& parent, const std::string& name, const HudImageDef& def,
                    std::shared_ptr<Sprite> sprite) {
    GameObject& o = parent.CreateChild(name);
    Element(o, def.anchor, def.size, def.position);
    auto* image = o.AddComponent<ui::Image>();
    image->SetColor(def.color);
    image->sprite = std::move(sprite);
    image->raycastTarget = false;
    return *image;
}

ui::Text& AddText(GameObject& parent, const std::string& name, const HudTextDef& def) {
    GameObject& o = parent.CreateChild(name);
    Element(o, def.anchor, def.box, def.position);
    auto* t = o.AddComponent<ui::Text>();
    t->SetText(def.text);
    t->fontSize = def.fontSize;
    t->alignment = def.alignment;
    t->SetColor(def.color);
    t->raycastTarget = false;
    return *t;
}

ui::Button& AddPlacedButton(GameObject& parent, const std::string& name, const HudPlacedButtonDef& def) {
    GameObject& o = parent.CreateChild(name);
    Element(o, def.box.anchor, def.box.size, def.box.position);
    // The face is not made with AddImage, which would clear raycastTarget: this picture has to
    // take the click, while the label from AddText lets it through.
    o.AddComponent<ui::Image>()->SetColor(def.box.color);
    auto* button = o.AddComponent<ui::Button>();
    o.AddComponent<ButtonTrigger>();
    AddText(o, "Label", def.label);
    return *button;
}

// A bar: `background` holding a slider whose fill is `fill`, inset as the two sizes differ.
ui::Slider& AddBar(GameObject& parent, const std::string& name, const HudImageDef& background,
                   const HudImageDef& fill) {
    ui::Image& back = AddImage(parent, name, background);
    ui::Image& face = AddImage(back.gameObject(), name + "Fill", fill);
    ui::RectTransform& r = ui::EnsureRectTransform(face.gameObject());
    // Replaces fill.anchor with a stretch over the whole background; fill.position is not reset
    // here.
    r.SetAnchors({0, 0}, {1, 1});
    // With stretched anchors the size is a difference from the parent: a 196 x 10 fill in a 200 x
    // 14 background gives (-4, -4).
    r.SetSizeDelta(fill.size - background.size);
    auto* slider = back.gameObject().AddComponent<ui::Slider>();
    slider->fillRect = &r;
    slider->SetInteractable(false);
    return *slider;
}

}  // namespace bulwark
