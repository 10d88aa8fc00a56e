/*
 * Converts save records to JSON and back by walking each record's own field list, so a field added
 * to that list needs code here only if its type has no overload yet. Both directions recurse
 * through overloads: records visit their fields, vectors their elements, and numbers and booleans
 * end the descent. Reading also carries the field path along, so that an error can name the exact
 * spot. Changes are made on a copy of the record and handed over only when all of it has been
 * read.
 */
#include "shell/SaveJson.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace bulwark {
namespace {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Every overload is declared up front: the record templates below call them by unqualified name.
OrderedJson ToJson(int32_t v);
OrderedJson ToJson(bool v);
OrderedJson ToJson(float v);
OrderedJson ToJson(const GameSaves::Level& v);
OrderedJson ToJson(const GameSaves::PlayerProperties& v);
template <class T>
OrderedJson ToJson(const std::vector<T>& v);
void FromJson(const Json& j, const std::string& path, int32_t& out);
void FromJson(const Json& j, const std::string& path, bool& out);
void FromJson(const Json& j, const std::string& path, float& out);
void FromJson(const Json& j, const std::string& path, GameSaves::Level& out);
void FromJson(const Json& j, const std::string& path, GameSaves::PlayerProperties& out);
template <class T>
void FromJson(const Json& j, const std::string& path, std::vector<T>& out);

// ---- To JSON ------------------------------------------------------------------------------------

OrderedJson ToJson(int32_t v) {
    return v;
}
OrderedJson ToJson(bool v) {
    return v;
}
OrderedJson ToJson(float v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    // The shortest decimal text of the float, so 0.1f shows as 0.1 rather than as its double value.
    char text[32];
    // to_chars writes no terminating zero, so its end pointer bounds the parse. Plain widening of
    // 0.1f would show as 0.10000000149011612.
    const auto end = std::to_chars(text, text + sizeof text, v).ptr;
    double d = 0;
    std::from_chars(text, end, d);
    return d;
}
// Works for a type whose static ForEachField calls the visitor with a name and a field. The
// field's type picks the ToJson overload, and ordered_json keeps the visiting order.
template <class Rec>
OrderedJson RecordToJson(const Rec& rec) {
    OrderedJson out = OrderedJson::object();
    Rec::ForEachField(
        rec, [&](std::string_view name, const auto& field) { out[std::string(name)] = ToJson(field); });
    return out;
}
OrderedJson ToJson(const GameSaves::Level& v) {
    return RecordToJson(v);
}
OrderedJson ToJson(const GameSaves::PlayerProperties& v) {
    return RecordToJson(v);
}

template <class T>
OrderedJson ToJson(const std::vector<T>& v) {
    // Made an array explicitly, so an empty vector becomes [] and not null.
    OrderedJson out = OrderedJson::array();
    for (const T& e : v)
        out.push_back(ToJson(e));
    return out;
}

// ---- From JSON ----------------------------------------------------------------------------------

[[noreturn]] void Fail(const std::string& path, const std::string& expected) {
    throw SaveJsonError(path + ": expected " + expected);
}

void FromJson(const Json& j, const std::string& path, int32_t& out) {
    // A value written as 1.0 is refused too, since the parser stores it as a floating-point
    // number.
    if (!j.is_number_integer()) Fail(path, "a 32-bit integer");
    // Unsigned values are tested apart: 18446744073709551615 read as int64_t would become -1 and
    // pass the range test below.
    if (j.is_number_unsigned()) {
        const auto u = j.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) Fail(path, "a 32-bit integer");
        out = static_cast<int32_t>(u);
        return;
    }
    const auto v = j.get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        Fail(path, "a 32-bit integer");
    out = static_cast<int32_t>(v);
}

void FromJson(const Json& j, const std::string& path, bool& out) {
    if (!j.is_boolean()) Fail(path, "true or false");
    out = j.get<bool>();
}

void FromJson(const Json& j, const std::string& path, float& out) {
    if (j.is_string()) {
        const auto& s = j.get_ref<const std::string&>();
        if (s == "NaN")
            out = std::numeric_limits<float>::quiet_NaN();
        else if (s == "Infinity")
            out = std::numeric_limits<float>::infinity();
        else if (s == "-Infinity")
            out = -std::numeric_limits<float>::infinity();
        else
            Fail(path, "a number, \"NaN\", \"Infinity\" or \"-Infinity\"");
        return;
    }
    if (!j.is_number()) Fail(path, "a number");
    const double d = j.get<double>();
    // The small margin admits decimal text rounded up from the largest float: 3.4028235e38 lies
    // just above the exact maximum and still converts to it.
    if (std::isfinite(d) &&
        std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()) * (1 + 1e-7))
        Fail(path, "a number within the range of a 32-bit float");
    out = static_cast<float>(d);
}

// Runs in two passes: the first refuses keys that match no field, the second reads the fields that
// are present, so a misspelt key is caught before this record is changed. An empty path means the
// top level, where names get no leading dot.
template <class Rec>
void RecordFromJson(const Json& j, const std::string& path, Rec& rec) {
    if (!j.is_object()) Fail(path.empty() ? std::string("(top level)") : path, "an object");
    for (const auto& item : j.items()) {
        // The visitor cannot end the walk early, so the flag gathers the answer over all field
        // names.
        bool known = false;
        Rec::ForEachField(rec,
                          [&](std::string_view name, const auto&) { known = known || name == item.key(); });
        // A long key is echoed as its start only.
        const std::string& key = item.key();
        const std::string shown = key.size() > 40 ? key.substr(0, 40) + "..." : key;
        if (!known) throw SaveJsonError((path.empty() ? "" : path + ".") + shown + ": unknown field");
    }
    Rec::ForEachField(rec, [&](std::string_view name, auto& field) {
        auto it = j.find(std::string(name));
        if (it != j.end()) FromJson(*it, (path.empty() ? "" : path + ".") + std::string(name), field);
    });
}

// Unlike a suit, a level is not reset first: an empty object leaves the value it came in with.
void FromJson(const Json& j, const std::string& path, GameSaves::Level& out) {
    RecordFromJson(j, path, out);
}
void FromJson(const Json& j, const std::string& path, GameSaves::PlayerProperties& out) {
    // A suit given in JSON starts from a new suit.
    out = GameSaves::PlayerProperties();
    RecordFromJson(j, path, out);
}

template <class T>
void FromJson(const Json& j, const std::string& path, std::vector<T>& out) {
    if (!j.is_array()) Fail(path, "an array");
    // Built aside, so the old array stays until every element has been read. Elements start from
    // the defaults of T, not from the old entry at the same index.
    std::vector<T> v(j.size());
    for (size_t i = 0; i < j.size(); ++i)
        FromJson(j[i], path + "[" + std::to_string(i) + "]", v[i]);
    out = std::move(v);
}

}  // namespace

nlohmann::ordered_json SaveToJson(const GameSaves& saves) {
    return RecordToJson(saves);
}

// As nlohmann's dump defines it, a negative indent gives compact text on one line.
std::string SaveToJsonText(const GameSaves& saves, int indent) {
    return SaveToJson(saves).dump(indent);
}

void ApplySaveJson(const nlohmann::json& json, GameSaves& saves) {
    // Fields are written as they are read, so without the copy a wrong type in a late field would
    // leave the earlier ones changed.
    GameSaves copy = saves;
    RecordFromJson(json, "", copy);
    saves = std::move(copy);
}

GameSaves SaveFromJsonText(std::string_view text) {
    // With exceptions off, bad text gives a discarded value, which becomes a SaveJsonError below.
    // Valid JSON of the wrong kind, such as [1], passes here and is refused by RecordFromJson.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded())
        throw SaveJsonError("(top level): expected a JSON object (the text is not valid JSON)");
    GameSaves saves;
    ApplySaveJson(j, saves);
    return saves;
}

}  // namespace bulwark
