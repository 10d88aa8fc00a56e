#pragma once
// Reads a GameSaves record from an MS-NRBF message, treating the bytes as untrusted: no recursion,
// every length checked against the bytes that remain before anything is allocated, caps on the
// number of records and values, unknown record types, foreign classes, type mismatches and
// references to missing or repeated ids rejected. Everything after the message-end record is
// ignored (the save file is padded with zeros).
//
// Accepted variation, as real serializers produce it: any library name and version (types bind by
// name alone), members in any order, objects in any order with any ids, metadata shared through
// class-with-id records, arrays of primitives as either array record kind, null references (an
// empty array, a zero level, a default suit) and runs of nulls in the suit array.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "shell/GameSaves.h"

namespace bulwark::nrbf {

struct ReaderLimits {
    size_t maxRecords = size_t{1} << 18;
    size_t maxValues = size_t{1} << 20;  // members and array elements held while reading
    size_t maxMaterialized = size_t{1}
                             << 22;  // values copied into the record (shared objects count each time)
    size_t maxStringLength = size_t{1} << 16;
    size_t maxMembers = 256;
    size_t maxDefinitions = 64;  // library records, and class records carrying a member list
};

// The record when the message's root is a GameSaves; nullopt when the root is another of the save's
// types. Throws SaveFormatError (shell/SaveController.h) naming the byte offset and the fault.
std::optional<GameSaves> ReadGameSaves(std::span<const uint8_t> bytes, const ReaderLimits& limits = {});

}  // namespace bulwark::nrbf
