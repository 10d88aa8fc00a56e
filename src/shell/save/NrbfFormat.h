#pragma once
// The parts of the MS-NRBF binary format that the save file uses, and the save records' layout as
// seen by it. The schema of each record is derived from its ForEachField list, so the writer, the
// reader and the record declaration cannot drift apart.

#include <cstdint>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "shell/GameSaves.h"

namespace bulwark::nrbf {

// Record types.
enum class Record : uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembers = 2,
    ClassWithMembers = 3,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberPrimitiveTyped = 8,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
    ArraySingleObject = 16,
    ArraySingleString = 17,
};

// Binary types of members (what additional information follows).
enum class BinaryType : uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

enum class PrimitiveType : uint8_t { Boolean = 1, Int32 = 8, Single = 11 };

enum class BinaryArrayType : uint8_t { Single = 0 };

// The game's types as the binder knows them.
enum class SaveType : uint8_t { GameSaves, PlayerProperties, PlayerPropertiesArray, Level };

// How one field is stored.
enum class FieldKind : uint8_t {
    Int32,
    Single,
    Boolean,
    Int32Array,
    SingleArray,
    Level,
    PlayerPropertiesArray
};

template <class T>
constexpr FieldKind KindOf() {
    if constexpr (std::is_same_v<T, int32_t>)
        return FieldKind::Int32;
    else if constexpr (std::is_same_v<T, float>)
        return FieldKind::Single;
    else if constexpr (std::is_same_v<T, bool>)
        return FieldKind::Boolean;
    else if constexpr (std::is_same_v<T, std::vector<int32_t>>)
        return FieldKind::Int32Array;
    else if constexpr (std::is_same_v<T, std::vector<float>>)
        return FieldKind::SingleArray;
    else if constexpr (std::is_same_v<T, GameSaves::Level>)
        return FieldKind::Level;
    else {
        static_assert(std::is_same_v<T, std::vector<GameSaves::PlayerProperties>>,
                      "field type not in the save format");
        return FieldKind::PlayerPropertiesArray;
    }
}

struct FieldInfo {
    std::string_view name;
    FieldKind kind;
};

// The fields of a record in declaration order.
template <class Rec>
const std::vector<FieldInfo>& Fields() {
    static const std::vector<FieldInfo> fields = [] {
        std::vector<FieldInfo> out;
        const Rec probe;
        Rec::ForEachField(probe, [&](std::string_view name, const auto& field) {
            out.push_back({name, KindOf<std::remove_cvref_t<decltype(field)>>()});
        });
        return out;
    }();
    return fields;
}

const std::vector<FieldInfo>& FieldsOf(SaveType type);

// The class name written for a type ("GameSaves+Level" and so on).
std::string_view ClassName(SaveType type);

// How a kind is declared in a class record's member types.
BinaryType BinaryTypeOf(FieldKind kind);
// For primitives and primitive arrays.
PrimitiveType PrimitiveOf(FieldKind kind);
// For class members.
SaveType ClassOf(FieldKind kind);

// Resolves a class in the stream by its type name alone, whatever library name and version the
// stream carries; nothing when either name is empty or the type is not one of the save's.
std::optional<SaveType> BindToType(std::string_view libraryName, std::string_view typeName);

// The library name this build writes.
inline constexpr std::string_view kLibraryName =
    "Bulwark, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

}  // namespace bulwark::nrbf
