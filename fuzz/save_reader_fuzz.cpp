// Fuzzes the save reader with untrusted bytes. Beyond "no crash, no hang, no sanitizer report", a
// message that loads must write back and load again to the very same bytes, and its JSON form must
// read back to the same JSON. The salvaging read must never crash either, and on a message the strict
// read accepts it must give the same record.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "shell/SaveController.h"
#include "shell/SaveJson.h"
#include "shell/save/NrbfReader.h"
#include "shell/save/NrbfWriter.h"

using namespace bulwark;

namespace {
std::vector<uint8_t> Write(const GameSaves& s) {
    nrbf::MemoryStreamBuffer buffer;
    nrbf::WriteGameSaves(s, buffer);
    const auto m = buffer.Message();
    return {m.begin(), m.end()};
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::optional<GameSaves> salvaged;
    std::string fault;
    bool salvageThrew = false;
    try {
        salvaged = nrbf::SalvageGameSaves({data, size}, fault);
    } catch (const SaveFormatError&) {
        salvageThrew = true;
    }
    std::optional<GameSaves> saves;
    try {
        saves = nrbf::ReadGameSaves({data, size});
    } catch (const SaveFormatError&) {
        return 0;
    }
    if (salvageThrew || !fault.empty() || saves.has_value() != salvaged.has_value()) std::abort();
    if (!saves) return 0;
    // Compared as written bytes: a NaN field is unequal to itself.
    if (Write(*saves) != Write(*salvaged)) std::abort();

    const std::vector<uint8_t> once = Write(*saves);
    std::optional<GameSaves> again = nrbf::ReadGameSaves(once);
    if (!again || Write(*again) != once) std::abort();

    const auto json = SaveToJson(*saves);
    GameSaves fromJson;
    ApplySaveJson(nlohmann::json::parse(json.dump()), fromJson);
    if (SaveToJson(fromJson) != json) std::abort();
    return 0;
}
