#pragma once
// Reads a GameSaves record from an MS-NRBF message, treating the bytes as untrusted: no recursion,
// every length checked against the bytes that remain before anything is allocated, caps on the
// number of records and values, unknown record types, foreign classes, type mismatches and
// references to missing or repeated ids rejected; arrays no longer than the save's limits. Everything after
// the message-end record is ignored (the save file is padded with zeros).
//
// Accepted variation, as real serializers produce it: any library name and version (types bind by
// name alone), members in any order, objects in any order with any ids, metadata shared through
// class-with-id records, arrays of primitives as either array record kind, null references (an
// empty array, a zero level, a default suit) and runs of nulls in the suit array.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "shell/GameSaves.h"
#include "shell/save/SaveLimits.h"

namespace bulwark::nrbf {

struct ReaderLimits {
    size_t maxRecords = size_t{1} << 18;
    size_t maxValues = size_t{1} << 20;  // members and array elements held while reading
    size_t maxMaterialized = size_t{1}
                             << 22;  // values copied into the record (shared objects count each time)
    size_t maxStringLength = size_t{1} << 16;
    size_t maxMembers = 256;
    size_t maxDefinitions = 64;  // library records, and class records carrying a member list
    size_t maxArrayLength = SaveLimits::kMaxArrayLength;
    size_t maxSuits = SaveLimits::kMaxSuits;
};

// What a read found beyond the record itself.
struct ReadInfo {
    // Members this build does not know (a save from a newer build): skipped, not kept.
    bool unknownMembers = false;
};

// The record when the message's root is a GameSaves; nullopt when the root is another of the save's
// types. Throws SaveFormatError (shell/SaveController.h) naming the byte offset and the fault.
// Members beyond the record's own (as a newer build writes them) are read past, provided every known
// member is there with its type; `info` then says so.
std::optional<GameSaves> ReadGameSaves(std::span<const uint8_t> bytes, const ReaderLimits& limits = {},
                                       ReadInfo* info = nullptr);

// Recovers what it can from a damaged message (a truncated file, a bad record): the root and every
// object read whole before the fault; fields whose objects are lost keep their defaults. `fault`
// names what stopped the read, empty when the message was whole. Throws SaveFormatError when not even
// the root could be read.
std::optional<GameSaves> SalvageGameSaves(std::span<const uint8_t> bytes, std::string& fault);

}  // namespace bulwark::nrbf
