#include "platform/core/LogHistory.h"

#include <algorithm>
#include <cstring>

namespace bulwark {

void LogHistory::Append(std::string_view text) {
    if (!text_) {
        text_ = std::make_unique_for_overwrite<char[]>(kTextBytes);
        lines_.resize(kLineLimit);
    }
    const size_t n = std::min(text.size(), kTextBytes);
    if (write_ + n > kTextBytes) {
        // Wrapping: the lines still at or past the write point are from the last round, the oldest.
        while (count_ > 0 && lines_[front_].offset >= write_)
            PopFront();
        write_ = 0;
    }
    while (count_ > 0 && FrontOverlaps(write_, write_ + n))
        PopFront();
    if (count_ == kLineLimit) PopFront();
    if (n > 0) std::memcpy(text_.get() + write_, text.data(), n);
    lines_[(front_ + count_) % kLineLimit] = Line{write_, n};
    ++count_;
    write_ += n;
}

bool LogHistory::FrontOverlaps(size_t from, size_t to) const {
    const Line& l = lines_[front_];
    // An empty line counts as one byte, so it cannot hide the lines behind it.
    return l.offset < to && l.offset + std::max<size_t>(l.size, 1) > from;
}

void LogHistory::PopFront() {
    front_ = (front_ + 1) % kLineLimit;
    --count_;
}

void LogHistory::Clear() {
    front_ = 0;
    count_ = 0;
    write_ = 0;
}

std::string_view LogHistory::View(size_t i) const {
    const Line& l = lines_[(front_ + i) % kLineLimit];
    return std::string_view(text_.get() + l.offset, l.size);
}

}  // namespace bulwark
