#pragma once
// Writes a GameSaves record as one MS-NRBF message, byte for byte the layout the .NET binary
// formatter gives these types: header, library, the root class, then every referenced object once,
// first in first out, with ids in order of first reference.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "shell/GameSaves.h"

namespace bulwark::nrbf {

// A growable buffer that sizes itself like the .NET memory stream the file was first written
// from: 256 bytes at the first write, then the larger of twice the capacity and what is needed.
// The save file is the whole backing store, so the message is followed by zero bytes.
class MemoryStreamBuffer {
public:
    // Room for a default record up front, so growing the capacity rarely moves the bytes.
    MemoryStreamBuffer() { bytes_.reserve(16384); }
    void Write(const void* data, size_t size) {
        if (size == 0) return;  // an empty array may hand in a null pointer, which memcpy must not see
        if (size > capacity_ - size_) Grow(size_ + size);
        std::memcpy(bytes_.data() + size_, data, size);
        size_ += size;
    }
    std::span<const uint8_t> Message() const { return {bytes_.data(), size_}; }
    std::span<const uint8_t> Backing() const { return {bytes_.data(), capacity_}; }
    size_t Capacity() const { return capacity_; }

private:
    void Grow(size_t need);
    std::vector<uint8_t> bytes_;  // sized to the capacity, zero beyond size_
    size_t size_ = 0;
    size_t capacity_ = 0;  // bytes_.size(), kept here: the writes go through bytes that alias it
};

void WriteGameSaves(const GameSaves& saves, MemoryStreamBuffer& out);

}  // namespace bulwark::nrbf
