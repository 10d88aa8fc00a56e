#pragma once
// Checked access to tables indexed by values from the save file or designer data. A damaged or
// hostile save can hold any number in currentPlayer, currentMission, selectedSkin, a level and so on;
// the stored value stays as it is, and every read through these helpers stays in bounds.
//
//   if (auto* suit = At(config.playerProperties, saves.currentPlayer)) ...   // skip when out of range
//   float life = ValueAt(table.life, level.level, 0.0f);                     // fallback when out of range
//   auto* step = ClampedAt(table.damage, level.level);                       // nearest entry; null if empty

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace bulwark {

// True when `index` addresses an entry of `table` (any container with size()).
template <class C>
constexpr bool InRange(const C& table, int64_t index) {
    return index >= 0 && static_cast<uint64_t>(index) < static_cast<uint64_t>(table.size());
}

// Pointer to the entry, or nullptr when the index is out of range.
template <class C>
constexpr auto* At(C& table, int64_t index) {
    using Elem = std::remove_reference_t<decltype(table[0])>;
    return InRange(table, index) ? &table[static_cast<size_t>(index)] : static_cast<Elem*>(nullptr);
}

// The entry's value, or `fallback` when the index is out of range.
template <class C, class T>
constexpr auto ValueAt(const C& table, int64_t index, T fallback) {
    using Elem = std::remove_cv_t<std::remove_reference_t<decltype(table[0])>>;
    return InRange(table, index) ? table[static_cast<size_t>(index)] : static_cast<Elem>(fallback);
}

// The index clamped into [0, size - 1]; -1 for an empty table.
template <class C>
constexpr int64_t ClampIndex(const C& table, int64_t index) {
    const auto size = static_cast<int64_t>(table.size());
    if (size == 0) return -1;
    if (index < 0) return 0;
    return index >= size ? size - 1 : index;
}

// The nearest entry (first or last when out of range); nullptr only for an empty table. For tables
// where the last entry is the ceiling, such as per-level weapon stats past the top level.
template <class C>
constexpr auto* ClampedAt(C& table, int64_t index) {
    return At(table, ClampIndex(table, index));
}

// The entry's value clamped as ClampedAt, or `fallback` for an empty table.
template <class C, class T>
constexpr auto ClampedValueAt(const C& table, int64_t index, T fallback) {
    return ValueAt(table, ClampIndex(table, index), fallback);
}

// Writes the entry when the index is in range; false (and nothing written) otherwise.
template <class C, class T>
constexpr bool SetAt(C& table, int64_t index, const T& value) {
    if (!InRange(table, index)) return false;
    table[static_cast<size_t>(index)] = value;
    return true;
}

}  // namespace bulwark
