/*
 * Keeps one process-wide table of 32 layer names and turns names into indices, indices into names
 * and name lists into bit masks. Lookups and renames share that table, so a rename shows in the
 * next lookup, while a mask built earlier keeps its bits.
 */
#include <array>
#include <string>

#include "platform/physics/Physics.h"

namespace bulwark {

namespace {

// The engine names only slot 0; the game names its own layers at boot.
std::array<std::string, LayerMask::kLayerCount> DefaultLayerNames() {
    std::array<std::string, LayerMask::kLayerCount> names{};
    names[0] = "Default";
    return names;
}

std::array<std::string, LayerMask::kLayerCount>& LayerNames() {
    static std::array<std::string, LayerMask::kLayerCount> names = DefaultLayerNames();
    return names;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Free slots hold an empty name, so without this test an empty query would match the first
    // free slot.
    if (name.empty()) return -1;
    const auto& names = LayerNames();
    for (int i = 0; i < kLayerCount; ++i)
        if (names[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kLayerCount) return {};
    return LayerNames()[static_cast<size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    unsigned mask = 0;
    for (std::string_view n : names) {
        int layer = NameToLayer(n);
        // Unsigned 1u lets layer 31 shift into the top bit. Layers 0 and 3 give 1 | 8 = 9.
        if (layer >= 0) mask |= 1u << layer;
    }
    return static_cast<int>(mask);
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer < 0 || layer >= kLayerCount) return;
    LayerNames()[static_cast<size_t>(layer)] = std::move(name);
}

void LayerMask::ResetLayerNames() {
    LayerNames() = DefaultLayerNames();
}

}  // namespace bulwark
