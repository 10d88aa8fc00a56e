/*
 * Checks parsed JSON and copies it into typed values, throwing at the first thing that does not
 * fit. The list and record templates in the header call down to the Read overloads here, each
 * level extending the path through Join and Index, so Fail can name the exact field. The overloads
 * check the JSON kind before converting, and the scalar ones write their output only after their
 * checks pass.
 */
#include "shell/DataReader.h"

#include <cmath>
#include <limits>
#include <sstream>

#include "platform/storage/DataFolder.h"
#include "shell/GameConfig.h"

namespace bulwark {

namespace {

// Numbers in messages as a designer wrote them: 1 shows as 1, 0.5 as 0.5.
std::string Number(float value) {
    // std::to_string would show 1 as 1.000000; a stream drops the trailing zeros.
    std::ostringstream out;
    out << value;
    return out.str();
}

}  // namespace

DataReader::Json DataReader::LoadFile(const std::string& path) {
    std::string text;
    if (!ReadWholeFile(path, text)) throw ConfigError(path + ": (top level): expected a readable file");
    return ParseText(text, path);
}

DataReader::Json DataReader::ParseText(const std::string& text, const std::string& fileName) {
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        throw ConfigError(fileName + ": (top level): expected valid JSON (" + e.what() + ")");
    }
}

void DataReader::Fail(const std::string& path, const std::string& what) const {
    throw ConfigError(fileName_ + ": " + (path.empty() ? "(top level)" : path) + ": " + what);
}

const DataReader::Json& DataReader::Field(const Json& obj, const std::string& path, const char* key) const {
    if (!obj.is_object()) Fail(path, "expected an object");
    auto it = obj.find(key);
    if (it == obj.end()) Fail(Join(path, key), "missing");
    return *it;
}

void DataReader::Only(const Json& obj, const std::string& path,
                      std::initializer_list<const char*> keys) const {
    Only(obj, path, std::vector<const char*>(keys));
}

void DataReader::Only(const Json& obj, const std::string& path, const std::vector<const char*>& keys) const {
    if (!obj.is_object()) Fail(path, "expected an object");
    for (const auto& item : obj.items()) {
        bool known = false;
        for (const char* k : keys)
            known = known || item.key() == k;
        if (!known) Fail(Join(path, item.key().c_str()), "unknown field");
    }
}

std::string DataReader::Join(const std::string& path, const char* key) {
    // Path "projectiles[3]" and key "speed" give "projectiles[3].speed"; an empty path, the top
    // level, gives just "speed" with no leading dot.
    return path.empty() ? std::string(key) : path + "." + key;
}

std::string DataReader::Index(const std::string& path, size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

void DataReader::Read(const Json& j, const std::string& path, std::string& out) const {
    if (!j.is_string()) Fail(path, "expected a string");
    out = j.get<std::string>();
}

void DataReader::Read(const Json& j, const std::string& path, bool& out) const {
    if (!j.is_boolean()) Fail(path, "expected true or false");
    out = j.get<bool>();
}

void DataReader::Read(const Json& j, const std::string& path, float& out) const {
    if (!j.is_number()) Fail(path, "expected a number");
    // Read as a double first: 1e39 fits a double but exceeds the largest float, about 3.4e38, and
    // is refused here instead of being narrowed.
    const double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        Fail(path, "expected a finite number");
    out = static_cast<float>(d);
}

void DataReader::Read(const Json& j, const std::string& path, int32_t& out) const {
    // 1.0 is refused too: the parser keeps a number with a decimal point as floating point.
    if (!j.is_number_integer()) Fail(path, "expected an integer");
    const auto v = j.get<int64_t>();
    // The parser stores non-negative integers unsigned, and one above the int64_t range wraps when
    // read as int64_t: 18446744073709551615 would come out as -1 and pass the check below. This
    // test looks at the unsigned value first.
    if (j.is_number_unsigned() && j.get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max()))
        Fail(path, "expected a 32-bit integer");
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        Fail(path, "expected a 32-bit integer");
    out = static_cast<int32_t>(v);
}

void DataReader::Read(const Json& j, const std::string& path, Vec2& out) const {
    if (!j.is_array() || j.size() != 2) Fail(path, "expected [x, y]");
    Read(j[0], Index(path, 0), out.x);
    Read(j[1], Index(path, 1), out.y);
}

void DataReader::Read(const Json& j, const std::string& path, Vec3& out) const {
    if (!j.is_array() || j.size() != 3) Fail(path, "expected [x, y, z]");
    Read(j[0], Index(path, 0), out.x);
    Read(j[1], Index(path, 1), out.y);
    Read(j[2], Index(path, 2), out.z);
}

void DataReader::Read(const Json& j, const std::string& path, Color& out) const {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) Fail(path, "expected [r, g, b] or [r, g, b, a]");
    float* parts[] = {&out.r, &out.g, &out.b, &out.a};
    // Set before the loop, so [1, 0, 0] is opaque and a fourth number replaces it.
    out.a = 1;
    for (size_t i = 0; i < j.size(); ++i) {
        Read(j[i], Index(path, i), *parts[i]);
        Range(Index(path, i), *parts[i], 0, 1);
    }
}

size_t DataReader::Choice(const Json& j, const std::string& path,
                          std::initializer_list<const char*> names) const {
    // Goes through the private template that the enum reader also uses, so both word their
    // complaints alike.
    return Choice(j, path, names.begin(), names.end());
}

void DataReader::Range(const std::string& path, float value, float low, float high) const {
    // Both ends are allowed: with 0 to 1, the values 0 and 1 pass and 1.5 fails.
    if (value < low || value > high)
        Fail(path, "expected a value from " + Number(low) + " to " + Number(high));
}

}  // namespace bulwark
