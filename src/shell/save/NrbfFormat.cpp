/*
 * Maps the save's own types and field kinds to what the binary format calls them: class names,
 * binary types and primitive types. BindToType goes the other way, from a class name in a stream
 * to a SaveType, by comparing with the names ClassName gives.
 */
#include "shell/save/NrbfFormat.h"

#include <optional>

namespace bulwark::nrbf {

const std::vector<FieldInfo>& FieldsOf(SaveType type) {
    switch (type) {
        case SaveType::GameSaves:
            return Fields<GameSaves>();
        case SaveType::PlayerProperties:
            return Fields<GameSaves::PlayerProperties>();
        case SaveType::Level:
            return Fields<GameSaves::Level>();
        case SaveType::PlayerPropertiesArray:
            break;
    }
    // The suit array is not a record and has no fields. The empty list is static because a
    // reference to it is returned.
    static const std::vector<FieldInfo> none;
    return none;
}

std::string_view ClassName(SaveType type) {
    switch (type) {
        case SaveType::GameSaves:
            return "GameSaves";
        case SaveType::PlayerProperties:
            return "GameSaves+PlayerProperties";
        case SaveType::PlayerPropertiesArray:
            return "GameSaves+PlayerProperties[]";
        case SaveType::Level:
            return "GameSaves+Level";
    }
    return {};
}

BinaryType BinaryTypeOf(FieldKind kind) {
    switch (kind) {
        case FieldKind::Int32:
        case FieldKind::Single:
        case FieldKind::Boolean:
            return BinaryType::Primitive;
        case FieldKind::Int32Array:
        case FieldKind::SingleArray:
            return BinaryType::PrimitiveArray;
        case FieldKind::Level:
        case FieldKind::PlayerPropertiesArray:
            return BinaryType::Class;
    }
    return BinaryType::Object;
}

PrimitiveType PrimitiveOf(FieldKind kind) {
    switch (kind) {
        case FieldKind::Boolean:
            return PrimitiveType::Boolean;
        case FieldKind::Single:
        case FieldKind::SingleArray:
            return PrimitiveType::Single;
        // Int32 and Int32Array land here, but so would the class kinds, so ask only about
        // primitives and primitive arrays.
        default:
            return PrimitiveType::Int32;
    }
}

// Kinds other than Level come back as the suit array, so call this only when BinaryTypeOf gives
// Class.
SaveType ClassOf(FieldKind kind) {
    return kind == FieldKind::Level ? SaveType::Level : SaveType::PlayerPropertiesArray;
}

std::optional<SaveType> BindToType(std::string_view libraryName, std::string_view typeName) {
    // The library name only has to be non-empty; after that the type name must match exactly, so
    // "GameSaves+Level" gives Level under whatever library.
    if (libraryName.empty() || typeName.empty()) return std::nullopt;
    for (SaveType t :
         {SaveType::GameSaves, SaveType::PlayerProperties, SaveType::PlayerPropertiesArray, SaveType::Level})
        if (ClassName(t) == typeName) return t;
    return std::nullopt;
}

}  // namespace bulwark::nrbf
