#pragma once
// The validating reader of designer data: walks a JSON document with the file name and the field path
// at hand, so every complaint says where it is and what was expected ("content/x.json:
// missions[2].objectives[0].objectiveType: expected one of GoTo, Defend, Attack"). Every field is
// required and an unknown field is refused. A reader for one kind of file derives from it (CRTP),
// adds a Read overload per record and brings these in with `using DataReader::Read;`.

#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"
#include "shell/GameConfig.h"
#include "shell/GameEnums.h"

namespace bulwark {

template <class Self>
class DataReader {
public:
    using Json = nlohmann::json;

    explicit DataReader(std::string fileName) : fileName_(std::move(fileName)) {}

    // Parses a whole file's text; invalid JSON is a ConfigError naming the file.
    static Json Parse(const std::string& text, const std::string& fileName) {
        try {
            return Json::parse(text);
        } catch (const Json::parse_error& e) {
            throw ConfigError(fileName + ": (top level): expected valid JSON (" + e.what() + ")");
        }
    }

    [[noreturn]] void Fail(const std::string& path, const std::string& what) const {
        throw ConfigError(fileName_ + ": " + (path.empty() ? "(top level)" : path) + ": " + what);
    }

    const Json& Field(const Json& obj, const std::string& path, const char* key) const {
        auto it = obj.find(key);
        if (it == obj.end()) Fail(Join(path, key), "missing");
        return *it;
    }

    // Fails on a field the record does not have (a typo would otherwise be silently ignored).
    void Only(const Json& obj, const std::string& path, std::initializer_list<const char*> keys) const {
        if (!obj.is_object()) Fail(path, "expected an object");
        for (const auto& item : obj.items()) {
            bool known = false;
            for (const char* k : keys)
                known = known || item.key() == k;
            if (!known) Fail(Join(path, item.key().c_str()), "unknown field");
        }
    }

    static std::string Join(const std::string& path, const char* key) {
        return path.empty() ? std::string(key) : path + "." + key;
    }
    static std::string Index(const std::string& path, size_t i) {
        return path + "[" + std::to_string(i) + "]";
    }

    void Read(const Json& j, const std::string& path, std::string& out) const {
        if (!j.is_string()) Fail(path, "expected a string");
        out = j.get<std::string>();
    }
    void Read(const Json& j, const std::string& path, bool& out) const {
        if (!j.is_boolean()) Fail(path, "expected true or false");
        out = j.get<bool>();
    }
    void Read(const Json& j, const std::string& path, float& out) const {
        if (!j.is_number()) Fail(path, "expected a number");
        const double d = j.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
            Fail(path, "expected a finite number");
        out = static_cast<float>(d);
    }
    void Read(const Json& j, const std::string& path, int32_t& out) const {
        if (!j.is_number_integer()) Fail(path, "expected an integer");
        const auto v = j.get<int64_t>();
        if (j.is_number_unsigned() && j.get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max()))
            Fail(path, "expected a 32-bit integer");
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
            Fail(path, "expected a 32-bit integer");
        out = static_cast<int32_t>(v);
    }
    // An enumeration member by its name.
    template <class E>
    requires std::is_enum_v<E>
    void Read(const Json& j, const std::string& path, E& out) const {
        std::string names;
        for (auto n : EnumTraits<E>::names)
            names += (names.empty() ? "" : ", ") + std::string(n);
        if (!j.is_string()) Fail(path, "expected one of " + names);
        auto v = EnumFromName<E>(j.get<std::string>());
        if (!v) Fail(path, "expected one of " + names + ", got \"" + j.get<std::string>() + "\"");
        out = *v;
    }
    void Read(const Json& j, const std::string& path, Vec2& out) const {
        if (!j.is_array() || j.size() != 2) Fail(path, "expected [x, y]");
        Read(j[0], Index(path, 0), out.x);
        Read(j[1], Index(path, 1), out.y);
    }
    void Read(const Json& j, const std::string& path, Vec3& out) const {
        if (!j.is_array() || j.size() != 3) Fail(path, "expected [x, y, z]");
        Read(j[0], Index(path, 0), out.x);
        Read(j[1], Index(path, 1), out.y);
        Read(j[2], Index(path, 2), out.z);
    }
    template <class T>
    void Read(const Json& j, const std::string& path, std::vector<T>& out) const {
        if (!j.is_array()) Fail(path, "expected an array");
        out.assign(j.size(), T{});
        for (size_t i = 0; i < j.size(); ++i)
            self().Read(j[i], Index(path, i), out[i]);
    }

    template <class T>
    void Get(const Json& obj, const std::string& path, const char* key, T& out) const {
        self().Read(Field(obj, path, key), Join(path, key), out);
    }
    // An optional field: left at its default when absent.
    template <class T>
    void Optional(const Json& obj, const std::string& path, const char* key, T& out) const {
        if (obj.contains(key)) Get(obj, path, key, out);
    }

    const std::string& fileName() const { return fileName_; }

private:
    const Self& self() const { return static_cast<const Self&>(*this); }
    std::string fileName_;
};

}  // namespace bulwark
