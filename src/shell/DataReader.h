#pragma once
// The validating reader of designer data (the JSON files under content/). It walks a document with
// the file name and the field path at hand, so every complaint reads
//   "content/projectiles.json: projectiles[3].speed: expected a number"
// and throws ConfigError (shell/GameConfig.h). Nothing is read silently: an unknown field is an error
// (a typo would otherwise be ignored), and so is a value of the wrong kind.
//
// Reading a record: give its type a free function next to its definition
//     void ReadFields(const DataReader& r, const DataReader::Json& j, const std::string& path, MyDef& d) {
//         r.Only(j, path, {"speed", "color"});
//         r.Optional(j, path, "speed", d.speed);  // absent: the definition's default stays
//         r.Get(j, path, "color", d.color);       // required
//     }
// and Read, Get, Optional and std::vector<MyDef> fields find it. Definitions carry their defaults in
// their member initialisers (see content/ContentDefs.h), so a file states only what differs.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Math.h"
#include "shell/GameEnums.h"

namespace bulwark {

class DataReader {
public:
    using Json = nlohmann::json;

    explicit DataReader(std::string fileName) : fileName_(std::move(fileName)) {}
    const std::string& fileName() const { return fileName_; }

    // Parses a whole file; an unreadable file or broken JSON is a ConfigError naming the file.
    static Json LoadFile(const std::string& path);
    static Json ParseText(const std::string& text, const std::string& fileName);

    [[noreturn]] void Fail(const std::string& path, const std::string& what) const;

    // The required field `key` of the object `obj` (at `path`).
    const Json& Field(const Json& obj, const std::string& path, const char* key) const;
    // Fails on a field the record does not have.
    void Only(const Json& obj, const std::string& path, std::initializer_list<const char*> keys) const;
    void Only(const Json& obj, const std::string& path, const std::vector<const char*>& keys) const;

    static std::string Join(const std::string& path, const char* key);
    static std::string Index(const std::string& path, size_t i);

    void Read(const Json& j, const std::string& path, std::string& out) const;
    void Read(const Json& j, const std::string& path, bool& out) const;
    void Read(const Json& j, const std::string& path, float& out) const;
    void Read(const Json& j, const std::string& path, int32_t& out) const;
    void Read(const Json& j, const std::string& path, Vec2& out) const;
    void Read(const Json& j, const std::string& path, Vec3& out) const;
    // [r, g, b] or [r, g, b, a], each from 0 to 1.
    void Read(const Json& j, const std::string& path, Color& out) const;

    // One of the game's enumerations, by member name.
    template <class E>
    requires requires { EnumTraits<E>::names; }
    void Read(const Json& j, const std::string& path, E& out) const {
        const auto& names = EnumTraits<E>::names;
        out = static_cast<E>(static_cast<int32_t>(Choice(j, path, names.begin(), names.end())));
    }

    template <class T>
    void Read(const Json& j, const std::string& path, std::vector<T>& out) const {
        if (!j.is_array()) Fail(path, "expected an array");
        out.assign(j.size(), T{});
        for (size_t i = 0; i < j.size(); ++i)
            Read(j[i], Index(path, i), out[i]);
    }

    // A record: its ReadFields (found next to the record's type).
    template <class T>
    requires requires(const DataReader& r, const Json& j, const std::string& p, T& t) {
        ReadFields(r, j, p, t);
    }
    void Read(const Json& j, const std::string& path, T& out) const {
        if (!j.is_object()) Fail(path, "expected an object");
        ReadFields(*this, j, path, out);
    }

    template <class T>
    void Get(const Json& obj, const std::string& path, const char* key, T& out) const {
        Read(Field(obj, path, key), Join(path, key), out);
    }
    // Reads `key` when present; returns whether it was.
    template <class T>
    bool Optional(const Json& obj, const std::string& path, const char* key, T& out) const {
        auto it = obj.find(key);
        if (it == obj.end()) return false;
        Read(*it, Join(path, key), out);
        return true;
    }

    // The index of the string `j` among `names` (a choice the builder turns into a kind).
    size_t Choice(const Json& j, const std::string& path, std::initializer_list<const char*> names) const;
    // Checks a number read earlier: `value` at `path` must lie in [low, high].
    void Range(const std::string& path, float value, float low, float high) const;

private:
    template <class It>
    size_t Choice(const Json& j, const std::string& path, It first, It last) const {
        std::string list;
        for (It it = first; it != last; ++it)
            list += (list.empty() ? "" : ", ") + std::string(*it);
        if (!j.is_string()) Fail(path, "expected one of " + list);
        const std::string value = j.get<std::string>();
        size_t i = 0;
        for (It it = first; it != last; ++it, ++i)
            if (value == std::string_view(*it)) return i;
        Fail(path, "expected one of " + list + ", got \"" + value + "\"");
    }

    std::string fileName_;
};

}  // namespace bulwark
