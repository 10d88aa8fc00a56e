#pragma once
// The one set of limits on a save: the writer refuses a record beyond them, the reader refuses a
// message beyond them and the save tool refuses JSON beyond them, so whatever is written loads again.
// They sit far above anything the game stores (its arrays hold 5 to 20 entries, 20 suits).

#include <cstddef>
#include <string>

#include "shell/GameSaves.h"

namespace bulwark::nrbf {

struct SaveLimits {
    // Entries of any one Int32 or Single array.
    static constexpr size_t kMaxArrayLength = 1024;
    // Entries of the suit array.
    static constexpr size_t kMaxSuits = 64;
    // Bytes of the save file, padding included. The largest record within the limits above
    // writes about 1.6 MB (2 MB padded).
    static constexpr size_t kMaxFileBytes = size_t{16} << 20;
};

// The first field beyond the limits, as a path with what it holds ("playerProperties[3].skinOwned
// has 2000 entries, more than 1024"); empty when the record is within them.
std::string CheckSaveLimits(const GameSaves& saves);

}  // namespace bulwark::nrbf
