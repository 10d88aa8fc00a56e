#pragma once
// A stat read-out of the menus: a slider for the value and, behind it, a marker slider at the highest
// value the stat reaches (its table's top entry), both on one scale.

#include "platform/core/Object.h"
#include "platform/ui/Slider.h"

namespace bulwark {

struct StatBar {
    Ref<ui::Slider> value;
    Ref<ui::Slider> marker;

    void Set(float current, float highest) const {
        const float top = highest > 0 ? highest : 1;
        if (ui::Slider* v = value.Get()) {
            v->SetMaxValue(top);
            v->SetValueWithoutNotify(current);
        }
        if (ui::Slider* m = marker.Get()) {
            m->SetMaxValue(top);
            m->SetValueWithoutNotify(highest);
        }
    }
    float shown() const { return value ? value->value() : 0.0f; }
    float highest() const { return marker ? marker->value() : 0.0f; }
};

}  // namespace bulwark
