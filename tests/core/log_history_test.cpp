// The log's history: oldest first, bounded by lines and by bytes, and the same lines as written across
// the wrap of its text ring.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "platform/core/LogHistory.h"

namespace bulwark {
namespace {

TEST(LogHistory, KeepsTheLastLinesInOrderAcrossEveryWrap) {
    LogHistory history;
    std::deque<std::string> expected;
    // Long lines wrap the text ring many times (and, with more bytes than it holds, lines give way for
    // bytes before the line limit); short and empty ones fill the line ring.
    for (int i = 0; i < 120000; ++i) {
        std::string line;
        if (i % 7 != 3)
            line = "line " + std::to_string(i) + std::string(static_cast<size_t>(i % 5 == 0) * 600, 'x');
        history.Append(line);
        expected.push_back(line);
        if (expected.size() > LogHistory::kLineLimit) expected.pop_front();
        if (i % 9973 == 0 || i == 119999) {
            ASSERT_LE(history.size(), expected.size());
            // Lines given way for bytes are the oldest: what is kept is the newest of what was written.
            const size_t skip = expected.size() - history.size();
            for (size_t k = 0; k < history.size(); ++k)
                ASSERT_EQ(history.View(k), expected[k + skip]) << "after line " << i << ", line " << k;
        }
    }
    EXPECT_EQ(history.back(), expected.back());
    EXPECT_EQ(history.front(), history[0]);
    size_t seen = 0;
    for (const std::string& line : history) {
        EXPECT_EQ(line, history[seen]);
        ++seen;
    }
    EXPECT_EQ(seen, history.size());
    history.Clear();
    EXPECT_TRUE(history.empty());
    history.Append("again");
    EXPECT_EQ(history[0], "again");
}

}  // namespace
}  // namespace bulwark
