#pragma once
// A stable sort that keeps its working storage: std::stable_sort takes a temporary buffer from the heap
// on every call, which a steady frame must not do. Short runs are sorted by insertion, then merged
// bottom-up through `buffer` (grown once to the largest size sorted).

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace bulwark {

template <class T, class Less>
void StableSort(std::vector<T>& items, std::vector<T>& buffer, Less less) {
    const size_t n = items.size();
    if (n < 2) return;
    constexpr size_t kRun = 16;
    for (size_t lo = 0; lo < n; lo += kRun) {
        const size_t hi = std::min(lo + kRun, n);
        for (size_t i = lo + 1; i < hi; ++i) {
            T x = std::move(items[i]);
            size_t j = i;
            for (; j > lo && less(x, items[j - 1]); --j)
                items[j] = std::move(items[j - 1]);
            items[j] = std::move(x);
        }
    }
    if (n <= kRun) return;
    if (buffer.size() < n) buffer.resize(n);
    T* from = items.data();
    T* to = buffer.data();
    for (size_t width = kRun; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            const size_t mid = std::min(lo + width, n), hi = std::min(lo + 2 * width, n);
            // Ties take the left run first, which keeps the sort stable.
            std::merge(std::make_move_iterator(from + lo), std::make_move_iterator(from + mid),
                       std::make_move_iterator(from + mid), std::make_move_iterator(from + hi), to + lo,
                       less);
        }
        std::swap(from, to);
    }
    if (from != items.data()) std::move(from, from + n, items.data());
}

}  // namespace bulwark
