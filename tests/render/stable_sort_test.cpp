// The renderer's buffer-keeping stable sort agrees with std::stable_sort, ties in their first order.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/render/StableSort.h"

namespace bulwark {
namespace {

TEST(StableSort, AgreesWithTheStandardStableSortAtEverySize) {
    std::vector<std::pair<int, int>> buffer;
    uint32_t seed = 7;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>(seed >> 28);  // 16 keys: many ties
    };
    for (int n : {0, 1, 2, 15, 16, 17, 31, 33, 64, 100, 257, 1000}) {
        std::vector<std::pair<int, int>> items;
        for (int i = 0; i < n; ++i)
            items.emplace_back(next(), i);
        auto want = items;
        auto byKey = [](const auto& a, const auto& b) { return a.first < b.first; };
        std::stable_sort(want.begin(), want.end(), byKey);
        StableSort(items, buffer, byKey);
        EXPECT_EQ(items, want) << n << " items";
    }
}

}  // namespace
}  // namespace bulwark
