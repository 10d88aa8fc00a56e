#pragma once
// The log's bounded history: the last lines written, oldest first. The text sits in one ring of bytes
// and the lines in one ring of records, both made at the first line, so keeping a line copies it and
// allocates nothing. The oldest lines give way when either ring is full. Reading a line gives a copy
// (for tools and tests); the log's own searches compare in place.

#include <cstddef>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bulwark {

class LogHistory {
public:
    static constexpr size_t kLineLimit = 20000;
    static constexpr size_t kTextBytes = size_t{2} << 20;

    void Append(std::string_view text);
    void Clear();
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    // Line i, oldest first.
    std::string_view View(size_t i) const;
    std::string operator[](size_t i) const { return std::string(View(i)); }
    std::string front() const { return (*this)[0]; }
    std::string back() const { return (*this)[count_ - 1]; }

    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = std::string;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string;
        Iterator(const LogHistory* history, size_t index) : history_(history), index_(index) {}
        std::string operator*() const { return (*history_)[index_]; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        bool operator==(const Iterator& o) const { return index_ == o.index_; }
        bool operator!=(const Iterator& o) const { return index_ != o.index_; }

    private:
        const LogHistory* history_ = nullptr;
        size_t index_ = 0;
    };
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, count_); }

private:
    struct Line {
        size_t offset = 0;
        size_t size = 0;
    };
    void PopFront();
    bool FrontOverlaps(size_t from, size_t to) const;

    std::unique_ptr<char[]> text_;  // kTextBytes, made at the first line
    std::vector<Line> lines_;
    size_t front_ = 0;  // index of the oldest record
    size_t count_ = 0;
    size_t write_ = 0;  // where the next line's text goes
};

}  // namespace bulwark
