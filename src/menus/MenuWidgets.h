#pragma once
// Small writes to the menus' widgets through weak handles: each does nothing when the widget is gone.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/render/Texture.h"
#include "platform/storage/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace bulwark::menu {

// Writes only a changed text, so redrawing a panel that shows the same values copies nothing.
inline void SetLabel(const Ref<ui::Text>& text, std::string_view value) {
    if (ui::Text* t = text.Get())
        if (t->text() != value) t->SetText(std::string(value));
}

inline void SetButton(const Ref<ui::Button>& button, bool interactable) {
    if (ui::Button* b = button.Get()) b->SetInteractable(interactable);
}

inline void ShowObject(GameObject* object, bool on) {
    if (object) object->SetActive(on);
}

template <class T>
void ShowObject(const Ref<T>& c, bool on) {
    if (T* t = c.Get()) t->gameObject().SetActive(on);
}

// The top entry of a stat table (0 for an empty one).
inline float TopEntry(const std::vector<float>& table) {
    return table.empty() ? 0.0f : table.back();
}

// The sprite registered under `name`, or a named placeholder the renderer draws plain.
inline std::shared_ptr<Sprite> SpriteNamed(const std::string& name) {
    if (name.empty()) return nullptr;
    if (std::shared_ptr<Sprite> s = Resources::Load<Sprite>(name)) return s;
    auto s = std::make_shared<Sprite>();
    s->name = name;
    return s;
}

}  // namespace bulwark::menu
