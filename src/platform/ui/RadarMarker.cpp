/*
 * Keeps each world's list of enabled markers: a marker loads its icon and joins on enable, and
 * leaves on disable.
 */
#include "platform/ui/RadarMarker.h"

#include <algorithm>

#include "platform/storage/Resources.h"

namespace bulwark {

void RadarMarker::OnEnable() {
    // An icon that gave no sprite is looked up again at the next enable.
    if (spriteOf_ != icon || !sprite_) {
        sprite_ = icon.empty() ? nullptr : Resources::Load<Sprite>(icon);
        spriteOf_ = icon;
    }
    RadarMarkers::Of(world()).Add(*this);
}

void RadarMarker::OnDisable() {
    // Uses GetSystem rather than Of, so disabling never creates a list.
    if (RadarMarkers* list = world().GetSystem<RadarMarkers>()) list->Remove(*this);
}

RadarMarkers::RadarMarkers(World&) {
    markers_.reserve(256);
}

RadarMarkers& RadarMarkers::Of(World& world) {
    if (auto* s = world.GetSystem<RadarMarkers>()) return *s;
    return world.AddSystem<RadarMarkers>(world);
}

void RadarMarkers::Add(RadarMarker& marker) {
    if (std::find(markers_.begin(), markers_.end(), &marker) == markers_.end()) markers_.push_back(&marker);
}

void RadarMarkers::Remove(RadarMarker& marker) {
    std::erase(markers_, &marker);
}

}  // namespace bulwark
