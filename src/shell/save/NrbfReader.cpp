/*
 * Decodes a serialized save into a GameSaves in two phases, since a reference may name an object
 * that comes later in the stream. ReadRecord files each object as an Obj, with class fields and
 * suit entries held in a shared Value table and primitive arrays left in the message bytes.
 * IndexObjects then maps ids to objects, CheckReferences verifies the links in a strict read, and
 * Fill copies outwards from the root. A malformed stream raises SaveFormatError, which a salvage
 * catches during the record phase to keep what came before.
 */
#include "shell/save/NrbfReader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "shell/SaveController.h"
#include "shell/save/NrbfFormat.h"

namespace bulwark::nrbf {
namespace {

using PlayerProperties = GameSaves::PlayerProperties;

// Values held by a default suit (its members and the six 20-entry arrays).
constexpr size_t kDefaultSuitValues = 13 + 6 * 20;

// What an object record holds once read.
enum class ObjKind : uint8_t {
    GameSaves,
    PlayerProperties,
    Level,
    PlayerPropertiesArray,
    Int32Array,
    SingleArray
};

const char* KindName(ObjKind k) {
    switch (k) {
        case ObjKind::GameSaves:
            return "GameSaves";
        case ObjKind::PlayerProperties:
            return "GameSaves+PlayerProperties";
        case ObjKind::Level:
            return "GameSaves+Level";
        case ObjKind::PlayerPropertiesArray:
            return "GameSaves+PlayerProperties[]";
        case ObjKind::Int32Array:
            return "Int32[]";
        case ObjKind::SingleArray:
            return "Single[]";
    }
    return "?";
}

ObjKind ObjKindOf(SaveType t) {
    switch (t) {
        case SaveType::GameSaves:
            return ObjKind::GameSaves;
        case SaveType::PlayerProperties:
            return ObjKind::PlayerProperties;
        case SaveType::Level:
            return ObjKind::Level;
        case SaveType::PlayerPropertiesArray:
            break;
    }
    return ObjKind::PlayerPropertiesArray;
}

// The object kind a field's reference must point at.
ObjKind TargetOf(FieldKind k) {
    // The default covers the suit array but also the scalar kinds, so the answer means something
    // only for a field whose value is a reference.
    switch (k) {
        case FieldKind::Int32Array:
            return ObjKind::Int32Array;
        case FieldKind::SingleArray:
            return ObjKind::SingleArray;
        case FieldKind::Level:
            return ObjKind::Level;
        default:
            return ObjKind::PlayerPropertiesArray;
    }
}

// Not a union: the field's kind decides which of b, i and f is meaningful, and the others keep
// their zeros. A fresh Value is a null, which TakeValues relies on for runs of null entries.
struct Value {
    enum class Tag : uint8_t { Prim, Ref, Null };
    Tag tag = Tag::Null;
    bool b = false;
    int32_t i = 0;  // Int32 value or referenced id
    float f = 0;
};

struct Obj {
    int32_t id = 0;
    ObjKind kind = ObjKind::Level;
    // Number of record fields for a class, or of elements for an array. Members the record does
    // not know are not counted.
    uint32_t count = 0;
    size_t offset = 0;  // into values (classes, suit array) or the message (primitive arrays)
};

// A class's member list as the stream declares it.
struct ClassMeta {
    SaveType type = SaveType::Level;
    const std::vector<FieldInfo>* fields = nullptr;  // the record's, in declaration order
    // An offset and not a pointer, because the shared schema table can move when a later class
    // record adds its own entries.
    uint32_t schemaOffset = 0;  // into Scratch::schema: stream member i -> field index of the record
    uint32_t schemaCount = 0;
};

// What a class record's member types carry beyond the binary type.
struct MemberExtra {
    // Set for Primitive and PrimitiveArray members; className and library are set for Class
    // members. The class name is a view into the message bytes.
    uint8_t primitive = 0;
    std::string_view className;
    int32_t library = 0;
};

// The tables a read fills, kept per thread between reads: a save is read with no allocation
// beyond the record itself. Tables a hostile message blew up are given back.
struct Scratch {
    std::vector<Obj> objects;
    std::vector<Value> values;
    std::vector<uint32_t> dense;
    std::vector<std::pair<int32_t, uint32_t>> index;
    std::vector<std::pair<int32_t, std::string_view>> libraries;
    std::vector<ClassMeta> metas;
    std::vector<std::pair<int32_t, uint32_t>> metaById;  // id of a record carrying a member list -> that list
    std::vector<uint16_t> schema;
    // One class record's member list while it is read.
    std::vector<std::string_view> names;
    std::vector<uint8_t> binaryTypes;
    std::vector<MemberExtra> extras;
    std::vector<bool> seen;

    // values keeps its size: a read takes a prefix of it (Reader::TakeValues).
    void Clear() {
        // The four tables for a single class record are not cleared here, since ReadClassWithTypes
        // resizes or assigns them and overwrites their contents before use.
        objects.clear();
        dense.clear();
        index.clear();
        libraries.clear();
        metas.clear();
        metaById.clear();
        schema.clear();
    }
    template <class V>
    static void Trim(V& v, size_t keep) {
        // Swapping with an empty temporary gives the memory back, which clear() would not do. With
        // a limit of 4096, a table of capacity 4096 is kept and one of 5000 is freed.
        if (v.capacity() > keep) V().swap(v);
    }
    void Release() {
        Clear();
        Trim(objects, 4096);
        Trim(values, 16384);
        Trim(dense, 8192);
        Trim(index, 4096);
        Trim(libraries, 64);
        Trim(metas, 64);
        Trim(metaById, 64);
        Trim(schema, 4096);
        Trim(names, 256);
        Trim(binaryTypes, 256);
        Trim(extras, 256);
        Trim(seen, 256);
    }
};

// One set of tables per thread, so reads on different threads do not meet. Two Readers alive at
// once on the same thread would overwrite each other's tables; the entry points below each make
// one and finish with it.
Scratch& ThreadScratch() {
    thread_local Scratch scratch;
    return scratch;
}

class Reader {
public:
    // The reader borrows everything: the message bytes, the limits and the thread's tables must
    // all outlive it. Names and primitive arrays are used straight from the message, so the bytes
    // must not change during a read either.
    Reader(std::span<const uint8_t> bytes, const ReaderLimits& limits, bool salvage = false)
        : data_(bytes.data()),
          size_(bytes.size()),
          limits_(limits),
          scratch_(ThreadScratch()),
          objects_(scratch_.objects),
          values_(scratch_.values),
          dense_(scratch_.dense),
          index_(scratch_.index),
          libraries_(scratch_.libraries),
          metas_(scratch_.metas),
          metaById_(scratch_.metaById),
          salvage_(salvage) {
        scratch_.Clear();
    }
    // Runs on the way out of a SaveFormatError too, so a rejected message does not leave oversized
    // tables behind on the thread.
    ~Reader() { scratch_.Release(); }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // The order matters: ids can be looked up only after IndexObjects, and references can be
    // followed only once all records are in. Returns nothing when the root object exists but is
    // not a GameSaves; other problems throw, except for those a salvage catches while reading
    // records.
    std::optional<GameSaves> Run() {
        // Outside the try block below, so a bad header throws even in a salvage: without a root id
        // there is nothing to start from.
        ReadHeader();
        if (!salvage_) {
            while (ReadRecord()) {
            }
        } else {
            // What was read whole before the fault stays; the record being read when it struck is lost.
            try {
                while (ReadRecord()) {
                }
            } catch (const SaveFormatError& e) {
                fault_ = e.what();
            }
        }
        // A repeated object id throws from here in a salvage as well, as does a missing root
        // further down.
        IndexObjects();
        if (!salvage_) CheckReferences();
        const Obj& root = Find(rootId_, "the root");
        if (root.kind != ObjKind::GameSaves) return std::nullopt;
        // Starts as a default GameSaves, so a field that a salvage cannot resolve still holds a
        // usable value.
        std::optional<GameSaves> out(std::in_place);
        Fill(*out, root);
        return out;
    }

    bool unknownMembers() const { return unknownMembers_; }
    const std::string& fault() const { return fault_; }

private:
    // ---- Bytes --------------------------------------------------------------------------------
    [[noreturn]] void Fail(const std::string& what) const {
        // The position is that of the read cursor. For faults found after the record phase it is
        // merely where reading stopped, and the message text names the object concerned.
        throw SaveFormatError("at byte " + std::to_string(pos_) + ": " + what);
    }
    size_t Left() const { return size_ - pos_; }
    [[gnu::always_inline]] void Need(size_t n, const char* what) const {
        // Compared with what is left and not as pos_ + n against the size, so a huge n cannot wrap
        // round and pass. This keeps pos_ at or below size_, on which the subtraction in Left()
        // depends.
        if (n > Left()) Fail(std::string("the message ends inside ") + what);
    }
    [[gnu::always_inline]] uint8_t U8(const char* what) {
        Need(1, what);
        return data_[pos_++];
    }
    [[gnu::always_inline]] int32_t I32(const char* what) {
        Need(4, what);
        // Assembled byte by byte, so the result does not depend on the machine's byte order or on
        // alignment. Bytes 01 02 00 00 give 1 + 2 * 256 = 513. Widening to uint32_t first keeps
        // the shift by 24 out of a signed type.
        uint32_t u = uint32_t(data_[pos_]) | uint32_t(data_[pos_ + 1]) << 8 |
                     uint32_t(data_[pos_ + 2]) << 16 | uint32_t(data_[pos_ + 3]) << 24;
        pos_ += 4;
        return static_cast<int32_t>(u);
    }
    [[gnu::always_inline]] float F32(const char* what) {
        const int32_t bits = I32(what);
        float f = 0;
        // Copies the bit pattern; a cast from the integer would convert its numeric value instead.
        std::memcpy(&f, &bits, 4);
        return f;
    }
    // A length-prefixed UTF-8 string, viewed in place.
    std::string_view String(const char* what) {
        // The length comes in groups of seven bits, lowest first, and a set top bit means another
        // byte follows. Bytes AC 02 give 44 + 2 * 128 = 300.
        uint32_t length = 0;
        for (int shift = 0;; shift += 7) {
            if (shift > 28) Fail(std::string("bad length prefix of ") + what);
            const uint8_t b = U8(what);
            // The fifth byte may hold only three bits, which keeps the length below 2^31. Its top
            // bit is refused by the same test, so a prefix cannot run on past five bytes.
            if (shift == 28 && (b & 0xf8) != 0) Fail(std::string("bad length prefix of ") + what);
            length |= uint32_t(b & 0x7f) << shift;
            if (!(b & 0x80)) break;
        }
        if (length > limits_.maxStringLength) Fail(std::string(what) + " is too long");
        Need(length, what);
        // The view points into the message and is good only as long as those bytes are; error
        // texts copy it into a std::string.
        std::string_view s(reinterpret_cast<const char*>(data_ + pos_), length);
        pos_ += length;
        return s;
    }
    // Reads a declared count and checks it against `cap` before the caller sizes anything by it.
    // Zero is allowed.
    [[gnu::always_inline]] int32_t Count(const char* what, size_t cap) {
        const int32_t n = I32(what);
        if (n < 0) Fail(std::string("negative ") + what);
        if (static_cast<size_t>(n) > cap) Fail(std::string(what) + " " + std::to_string(n) + " is too large");
        return n;
    }
    // Member references and array elements count here as well as top-level records, so the limit
    // bounds the total work and not just the number of objects.
    [[gnu::always_inline]] void CountRecord() {
        if (++records_ > limits_.maxRecords) Fail("too many records");
    }
    // n null values at the end of those taken, in a table that grows by doubling (within the cap).
    size_t TakeValues(size_t n) {
        // Checked before the table grows. With 90 values taken in a table of 100, a request for 20
        // needs 110 and resizes it to 200, if the cap allows. Growth can move the table, so
        // callers keep the returned offset and not a pointer.
        if (valueCount_ + n > limits_.maxValues) Fail("too many values");
        const size_t offset = valueCount_;
        valueCount_ += n;
        if (valueCount_ > values_.size())
            values_.resize(std::min(std::max(valueCount_, values_.size() * 2), limits_.maxValues));
        // The table keeps its contents between reads, so the slots must be reset here or values
        // from an earlier save would show through.
        std::fill_n(values_.begin() + static_cast<std::ptrdiff_t>(offset), n, Value{});
        return offset;
    }

    // ---- Records ------------------------------------------------------------------------------
    void ReadHeader() {
        // The header is 17 bytes: the record type and four Int32 values. Only format version 1.0
        // is accepted, and the header id is read just to step over it.
        CountRecord();
        if (U8("the header") != static_cast<uint8_t>(Record::SerializedStreamHeader))
            Fail("not a serialized stream (no header record)");
        rootId_ = I32("the header");
        I32("the header");  // header id
        const int32_t major = I32("the header");
        const int32_t minor = I32("the header");
        if (major != 1 || minor != 0)
            Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
    }

    // Reads one top-level record; false at the message end.
    bool ReadRecord() {
        CountRecord();
        const size_t start = pos_;
        const uint8_t type = U8("a record");
        switch (static_cast<Record>(type)) {
            case Record::BinaryLibrary:
                ReadLibrary();
                return true;
            case Record::ClassWithMembersAndTypes:
                ReadClassWithTypes();
                return true;
            case Record::ClassWithId:
                ReadClassWithId();
                return true;
            case Record::BinaryArray:
                ReadBinaryArray();
                return true;
            case Record::ArraySinglePrimitive:
                ReadArraySinglePrimitive();
                return true;
            // Reading stops here, and bytes after the end record are not looked at.
            case Record::MessageEnd:
                return false;
            default:
                // Steps back so that the reported position is that of the type byte. Both messages
                // below reject the record; they only tell a known type that saves do not use from
                // an unknown one.
                pos_ = start;
                if (type <= static_cast<uint8_t>(Record::ArraySingleString) || type == 21 || type == 22)
                    Fail("record type " + std::to_string(type) + " has no place in a save file");
                Fail("unknown record type " + std::to_string(type));
        }
    }

    // Libraries must be defined before the class records and arrays that name them, because Bind
    // looks the id up at once. The list is short and capped, so a linear scan for duplicates is
    // enough.
    void ReadLibrary() {
        const int32_t id = I32("a library record");
        const std::string_view name = String("a library name");
        for (const auto& lib : libraries_)
            if (lib.first == id) Fail("library id " + std::to_string(id) + " is repeated");
        if (libraries_.size() >= limits_.maxDefinitions) Fail("too many library records");
        libraries_.emplace_back(id, name);
    }

    std::string_view Library(int32_t id) {
        for (const auto& lib : libraries_)
            if (lib.first == id) return lib.second;
        Fail("library id " + std::to_string(id) + " is not defined");
    }

    // Resolves a class name and library id to one of the save's types, or throws. The library must
    // be defined, but its name plays no part in choosing the type.
    SaveType Bind(std::string_view className, int32_t libraryId) {
        const std::string_view library = Library(libraryId);
        auto type = BindToType(library, className);
        if (!type) Fail("class \"" + std::string(className) + "\" is not part of a save file");
        return *type;
    }

    // Reads a class record that carries its own member list: id, class name, member names, binary
    // types, extra type information, library id, then the values. The list is checked against the
    // record's fields and filed under this id, so that later ClassWithId records can reuse it.
    void ReadClassWithTypes() {
        const int32_t id = I32("a class record");
        const std::string_view className = String("a class name");
        const int32_t memberCount = Count("member count", limits_.maxMembers);
        // Each name takes at least one byte; check before reserving.
        Need(static_cast<size_t>(memberCount), "the member names");
        auto& names = scratch_.names;
        names.resize(static_cast<size_t>(memberCount));
        for (auto& n : names)
            n = String("a member name");
        auto& binaryTypes = scratch_.binaryTypes;
        binaryTypes.resize(names.size());
        for (auto& b : binaryTypes)
            b = U8("the member types");
        // Member types are checked against the record's fields once the class is known, which
        // needs the library id that follows the additional type information; so read that first.
        auto& extras = scratch_.extras;
        // assign and not resize, so entries left from the previous class record are reset to
        // empty.
        extras.assign(names.size(), MemberExtra{});
        for (size_t i = 0; i < names.size(); ++i) {
            switch (static_cast<BinaryType>(binaryTypes[i])) {
                case BinaryType::Primitive:
                case BinaryType::PrimitiveArray:
                    extras[i].primitive = U8("a member's primitive type");
                    break;
                case BinaryType::Class:
                    extras[i].className = String("a member's class name");
                    extras[i].library = I32("a member's library id");
                    break;
                default:
                    Fail("member \"" + std::string(names[i]) + "\" has binary type " +
                         std::to_string(binaryTypes[i]) + ", which no save field has");
            }
        }
        const int32_t libraryId = I32("a class record's library id");
        ClassMeta meta;
        meta.type = Bind(className, libraryId);
        if (meta.type == SaveType::PlayerPropertiesArray)
            Fail("class \"" + std::string(className) + "\" is an array, not a class record");
        const auto& fields = FieldsOf(meta.type);
        meta.fields = &fields;
        // More members than fields are allowed, since a newer build may have added some; fewer can
        // never cover every field.
        if (names.size() < fields.size())
            Fail("class \"" + std::string(className) + "\" has " + std::to_string(names.size()) +
                 " members, expected " + std::to_string(fields.size()));
        auto& seen = scratch_.seen;
        seen.assign(fields.size(), false);
        auto& schema = scratch_.schema;
        meta.schemaOffset = static_cast<uint32_t>(schema.size());
        meta.schemaCount = static_cast<uint32_t>(names.size());
        schema.resize(schema.size() + names.size());
        for (size_t i = 0; i < names.size(); ++i) {
            // Serializers write declaration order, so try the same position first.
            auto it = fields.begin() + static_cast<std::ptrdiff_t>(i);
            if (it->name != names[i])
                it = std::find_if(fields.begin(), fields.end(),
                                  [&](const FieldInfo& f) { return f.name == names[i]; });
            if (it == fields.end()) {
                // A member of a newer build: its value is read past (see ReadClassValues).
                schema[meta.schemaOffset + i] = UnknownMember(names[i], binaryTypes[i], extras[i]);
                // Reported to the caller through ReadInfo, as the value itself is dropped.
                unknownMembers_ = true;
                continue;
            }
            const auto index = static_cast<size_t>(it - fields.begin());
            if (seen[index]) Fail("member \"" + std::string(names[i]) + "\" is repeated");
            seen[index] = true;
            // Maps the stream's member i to a field index, so members may come in another order
            // than the declaration. Real indexes must stay below kUnknownMember to be told apart
            // from the markers.
            schema[meta.schemaOffset + i] = static_cast<uint16_t>(index);
            const FieldKind kind = it->kind;
            auto member = [&] { return "member \"" + std::string(names[i]) + "\""; };
            if (binaryTypes[i] != static_cast<uint8_t>(BinaryTypeOf(kind)))
                Fail(member() + " has binary type " + std::to_string(binaryTypes[i]) + ", expected " +
                     std::to_string(static_cast<int>(BinaryTypeOf(kind))));
            // A class member must bind to the very type the field holds, so a Level declared where
            // the suit array belongs is refused here, before any value is read.
            if (BinaryTypeOf(kind) == BinaryType::Class) {
                if (Bind(extras[i].className, extras[i].library) != ClassOf(kind))
                    Fail(member() + " is of class \"" + std::string(extras[i].className) + "\", expected \"" +
                         std::string(ClassName(ClassOf(kind))) + "\"");
            } else if (extras[i].primitive != static_cast<uint8_t>(PrimitiveOf(kind))) {
                Fail(member() + " has primitive type " + std::to_string(extras[i].primitive) + ", expected " +
                     std::to_string(static_cast<int>(PrimitiveOf(kind))));
            }
        }
        // With repeats refused above, this makes the match complete: every field has exactly one
        // member in the stream. The scalar Assign functions depend on that, as they do not look at
        // the tag.
        for (size_t f = 0; f < fields.size(); ++f)
            if (!seen[f])
                Fail("class \"" + std::string(className) + "\" has no member \"" +
                     std::string(fields[f].name) + "\"");
        // Filed before the values are read, and handed on as an index because the list of metas
        // can move when it grows.
        metas_.push_back(meta);
        const auto metaIndex = static_cast<uint32_t>(metas_.size() - 1);
        if (metaById_.size() >= limits_.maxDefinitions) Fail("too many class definitions");
        metaById_.emplace_back(id, metaIndex);
        ReadClassValues(id, metaIndex);
    }

    // Schema entries at and above this stand for a member the record does not have; the low bits
    // say how its value is stored: a byte count for a primitive, 0 for a reference.
    static constexpr uint16_t kUnknownMember = 0x8000;

    // Builds the schema entry for a member to be read past. A Double has 8 bytes and gives 0x8008,
    // while a reference gives 0x8000. A type whose length cannot be told from the type alone is
    // refused, since the position of the next member would be lost.
    uint16_t UnknownMember(std::string_view name, uint8_t binaryType, const MemberExtra& extra) {
        switch (static_cast<BinaryType>(binaryType)) {
            case BinaryType::Primitive:
                if (const size_t bytes = PrimitiveSize(extra.primitive); bytes > 0)
                    return static_cast<uint16_t>(kUnknownMember | bytes);
                break;
            case BinaryType::PrimitiveArray:
            case BinaryType::Class:
                // The object it refers to is read like any other and must be one of the save's.
                return kUnknownMember;
            default:
                break;
        }
        Fail("member \"" + std::string(name) + "\" of a newer save has a type this build cannot read past");
    }

    // Bytes of a fixed-size primitive; 0 for the variable-length ones (char, decimal, string).
    static size_t PrimitiveSize(uint8_t primitive) {
        switch (primitive) {
            case 1:   // Boolean
            case 2:   // Byte
            case 10:  // SByte
                return 1;
            case 7:   // Int16
            case 14:  // UInt16
                return 2;
            case 8:   // Int32
            case 11:  // Single
            case 15:  // UInt32
                return 4;
            case 6:   // Double
            case 9:   // Int64
            case 12:  // TimeSpan
            case 13:  // DateTime
            case 16:  // UInt64
                return 8;
            default:
                return 0;
        }
    }

    void SkipUnknownValue(uint16_t entry) {
        // Strips the marker bit: 0x8008 leaves 8 bytes to skip, 0x8000 leaves 0 and means a
        // reference.
        const size_t bytes = entry & ~kUnknownMember;
        if (bytes == 0) {
            // The reference is read but not stored, so CheckReferences does not see it. The object
            // it names is still read as a record of its own and is simply never copied.
            ReadReference("of a newer build");
            return;
        }
        Need(bytes, "a member of a newer build");
        pos_ += bytes;
    }

    // Reads an object that reuses the member list of an earlier class record and so carries only
    // its id, the metadata id and its values. The list must come first in the stream, as it is
    // needed to tell how many bytes follow.
    void ReadClassWithId() {
        const int32_t id = I32("a class record");
        const int32_t metadataId = I32("a class record's metadata id");
        // Few classes carry member lists (three in a real save), so a short scan finds the one meant.
        for (const auto& meta : metaById_)
            if (meta.first == metadataId) return ReadClassValues(id, meta.second);
        Fail("class record " + std::to_string(id) + " refers to metadata " + std::to_string(metadataId) +
             ", which is not defined before it");
    }

    void ReadClassValues(int32_t id, uint32_t metaIndex) {
        // This reference and the schema pointer below stay valid through the loop, because reading
        // values adds neither class lists nor schema entries.
        const ClassMeta& meta = metas_[metaIndex];
        const auto& fields = *meta.fields;
        // One slot is taken for each field of the record, not for each member in the stream, so
        // unknown members leave no gap.
        Obj obj{id, ObjKindOf(meta.type), static_cast<uint32_t>(fields.size()), TakeValues(fields.size())};
        const uint16_t* schema = scratch_.schema.data() + meta.schemaOffset;
        for (uint32_t m = 0; m < meta.schemaCount; ++m) {
            const uint16_t index = schema[m];
            if (index >= kUnknownMember) {
                SkipUnknownValue(index);
                continue;
            }
            // Stored by field index and not by stream order: when the first member in the stream
            // maps to field 2, its value goes to offset + 2. Fill can then walk the slots in
            // declaration order.
            Value& v = values_[obj.offset + index];
            switch (fields[index].kind) {
                case FieldKind::Int32:
                    v.tag = Value::Tag::Prim;
                    v.i = I32("an Int32 member");
                    break;
                case FieldKind::Single:
                    v.tag = Value::Tag::Prim;
                    v.f = F32("a Single member");
                    break;
                case FieldKind::Boolean:
                    v.tag = Value::Tag::Prim;
                    // Any non-zero byte counts as true.
                    v.b = U8("a Boolean member") != 0;
                    break;
                default:
                    v = ReadReference(fields[index].name);
                    break;
            }
        }
        // Filed only after the last value, so a fault halfway leaves no half-read object for a
        // salvage to pick up.
        objects_.push_back(obj);
    }

    // A member's value that refers to an object: a reference or a null.
    Value ReadReference(std::string_view member) {
        // A reference is a small record of its own inside the member values and counts towards the
        // record limit.
        CountRecord();
        const uint8_t type = U8("a member reference");
        Value v;
        if (type == static_cast<uint8_t>(Record::MemberReference)) {
            v.tag = Value::Tag::Ref;
            v.i = I32("a member reference");
        } else if (type != static_cast<uint8_t>(Record::ObjectNull)) {
            // Steps back over the type byte so that the error gives its position.
            --pos_;
            Fail("member \"" + std::string(member) + "\" holds record type " + std::to_string(type) +
                 ", expected a reference");
        }
        return v;
    }

    // Reads an array record of rank 1, either of primitives or of suit references. Primitive
    // elements take the same path as ArraySinglePrimitive; for any other element type the class
    // must bind to PlayerProperties.
    void ReadBinaryArray() {
        const int32_t id = I32("an array record");
        const uint8_t arrayType = U8("an array record");
        if (arrayType != static_cast<uint8_t>(BinaryArrayType::Single))
            Fail("array " + std::to_string(id) + " is not a single-dimension array");
        const int32_t rank = I32("an array rank");
        if (rank != 1) Fail("array " + std::to_string(id) + " has rank " + std::to_string(rank));
        const int32_t length = Count("array length", limits_.maxValues);
        const uint8_t elementType = U8("an array's element type");
        if (elementType == static_cast<uint8_t>(BinaryType::Primitive)) {
            ReadPrimitiveElements(id, length, U8("an array's primitive type"));
            return;
        }
        if (elementType != static_cast<uint8_t>(BinaryType::Class))
            Fail("array " + std::to_string(id) + " has element type " + std::to_string(elementType));
        const std::string_view className = String("an array's element class");
        const int32_t library = I32("an array's library id");
        if (Bind(className, library) != SaveType::PlayerProperties)
            Fail("array " + std::to_string(id) + " holds \"" + std::string(className) + "\"");
        // A tighter limit than the one on the length above, because each suit becomes a whole
        // default record once it is copied out.
        if (static_cast<size_t>(length) > limits_.maxSuits)
            Fail("array " + std::to_string(id) + " holds " + std::to_string(length) + " suits, more than " +
                 std::to_string(limits_.maxSuits));
        Obj obj{id, ObjKind::PlayerPropertiesArray, static_cast<uint32_t>(length), 0};
        // Every element takes at least one byte unless nulls are run-length coded, so the values
        // are taken as they are read, never reserved from the declared length.
        obj.offset = valueCount_;
        // Counts array entries, not element records, since one record can stand for many nulls. In
        // an array of 10, one reference followed by a run of 9 nulls takes filled from 1 to 10 and
        // ends the loop. Nothing else takes values meanwhile, so the entries lie side by side from
        // obj.offset.
        int32_t filled = 0;
        while (filled < length) {
            CountRecord();
            const uint8_t type = U8("an array element");
            int32_t nulls = 0;
            Value v;
            switch (static_cast<Record>(type)) {
                case Record::MemberReference:
                    v.tag = Value::Tag::Ref;
                    v.i = I32("an array element");
                    break;
                case Record::ObjectNull:
                    nulls = 1;
                    break;
                case Record::ObjectNullMultiple256:
                    nulls = U8("a run of nulls");
                    break;
                case Record::ObjectNullMultiple:
                    nulls = I32("a run of nulls");
                    break;
                default:
                    --pos_;
                    Fail("array " + std::to_string(id) + " holds record type " + std::to_string(type) +
                         ", expected a reference or nulls");
            }
            if (v.tag == Value::Tag::Ref) {
                values_[TakeValues(1)] = v;
                ++filled;
                continue;
            }
            // An empty run would not move the loop forward, and one longer than the rest of the
            // array would take more slots than the object's count covers.
            if (nulls < 1 || nulls > length - filled)
                Fail("array " + std::to_string(id) + " has a run of " + std::to_string(nulls) + " nulls");
            TakeValues(static_cast<size_t>(nulls));  // values start as nulls
            filled += nulls;
        }
        objects_.push_back(obj);
    }

    void ReadArraySinglePrimitive() {
        const int32_t id = I32("an array record");
        const int32_t length = Count("array length", limits_.maxValues);
        ReadPrimitiveElements(id, length, U8("an array's primitive type"));
    }

    // Files an Int32 or Single array without decoding it; other primitive types are refused. The
    // object's offset is a position in the message and not an index into values_, so code that
    // walks values must leave these kinds out.
    void ReadPrimitiveElements(int32_t id, int32_t length, uint8_t primitive) {
        ObjKind kind = ObjKind::Int32Array;
        if (primitive == static_cast<uint8_t>(PrimitiveType::Int32))
            kind = ObjKind::Int32Array;
        else if (primitive == static_cast<uint8_t>(PrimitiveType::Single))
            kind = ObjKind::SingleArray;
        else
            Fail("array " + std::to_string(id) + " has primitive type " + std::to_string(primitive));
        const auto n = static_cast<size_t>(length);
        if (n > limits_.maxArrayLength)
            Fail("array " + std::to_string(id) + " has " + std::to_string(n) + " elements, more than " +
                 std::to_string(limits_.maxArrayLength));
        // The bytes must all be present before the cursor moves past them. CopyWords later reads
        // from that position with no check of its own.
        Need(n * 4, "an array's elements");
        // These elements never enter values_, so they have a separate running total, held to the
        // same limit.
        if (words_ + n > limits_.maxValues) Fail("too many values");
        words_ += n;
        // Left in the message as its little-endian bytes; decoded when copied into the record.
        objects_.push_back(Obj{id, kind, static_cast<uint32_t>(n), pos_});
        pos_ += n * 4;
    }

    // ---- Object graph -------------------------------------------------------------------------
    // Ids of real messages are small and dense (1, 2, 3, ...), so they index a table directly;
    // sparse or negative ids fall back to a sorted list. Both catch a repeated id.
    void IndexObjects() {
        int64_t maxId = 0;
        bool positive = true;
        for (const Obj& o : objects_) {
            positive = positive && o.id > 0;
            maxId = std::max<int64_t>(maxId, o.id);
        }
        // Bounds the table by the number of objects and not by the ids. Ten objects allow ids up
        // to 10 * 2 + 16 = 36; a single id of 1000 among them sends the whole message to the
        // sorted list. With no objects at all the table gets one empty slot.
        if (positive && maxId <= static_cast<int64_t>(objects_.size()) * 2 + 16) {
            dense_.assign(static_cast<size_t>(maxId) + 1, kNoObject);
            for (uint32_t i = 0; i < objects_.size(); ++i) {
                uint32_t& slot = dense_[static_cast<size_t>(objects_[i].id)];
                if (slot != kNoObject) Fail("object id " + std::to_string(objects_[i].id) + " is repeated");
                slot = i;
            }
            return;
        }
        index_.reserve(objects_.size());
        for (uint32_t i = 0; i < objects_.size(); ++i)
            index_.push_back({objects_[i].id, i});
        // Sorting puts equal ids next to each other, so comparing neighbours finds every repeat,
        // and Lookup can use a binary search.
        std::sort(index_.begin(), index_.end());
        for (size_t i = 1; i < index_.size(); ++i)
            if (index_[i].first == index_[i - 1].first)
                Fail("object id " + std::to_string(index_[i].first) + " is repeated");
    }

    const Obj* Lookup(int32_t id) const {
        // A non-empty table tells which index was built: IndexObjects gives it at least one slot
        // when ids are dense and leaves it empty otherwise.
        if (!dense_.empty()) {
            if (id < 0 || static_cast<size_t>(id) >= dense_.size() ||
                dense_[static_cast<size_t>(id)] == kNoObject)
                return nullptr;
            return &objects_[dense_[static_cast<size_t>(id)]];
        }
        // Object indexes start at 0, so the pair (id, 0) sorts at or before the entry for that id,
        // and the search lands on it if it exists.
        auto it = std::lower_bound(index_.begin(), index_.end(), std::pair<int32_t, uint32_t>{id, 0});
        if (it == index_.end() || it->first != id) return nullptr;
        return &objects_[it->second];
    }

    // Lookup for an object that must exist: it throws where Lookup returns null. `what` opens the
    // error text.
    const Obj& Find(int32_t id, const std::string& what) const {
        const Obj* o = Lookup(id);
        if (!o) Fail(what + " refers to object " + std::to_string(id) + ", which is not in the message");
        return *o;
    }

    // Every reference, reachable or not, must name an object of the kind its field holds. As no
    // field holds a GameSaves, this also rules out cycles.
    void CheckReferences() const {
        const auto& rootFields = Fields<GameSaves>();
        const auto& suitFields = Fields<PlayerProperties>();
        const auto& levelFields = Fields<GameSaves::Level>();
        for (const Obj& o : objects_) {
            // Primitive arrays hold no references, and their offset points into the message, so
            // indexing values_ with it would be wrong.
            if (o.kind == ObjKind::Int32Array || o.kind == ObjKind::SingleArray) continue;
            const std::vector<FieldInfo>* fields = nullptr;  // null for the suit array
            if (o.kind == ObjKind::GameSaves)
                fields = &rootFields;
            else if (o.kind == ObjKind::PlayerProperties)
                fields = &suitFields;
            else if (o.kind == ObjKind::Level)
                fields = &levelFields;
            for (uint32_t i = 0; i < o.count; ++i) {
                const Value& v = values_[o.offset + i];
                // Nulls pass, as any reference field or suit entry may be null; plain values have
                // nothing to follow.
                if (v.tag != Value::Tag::Ref) continue;
                // Slot i belongs to field i of the record, which gives the kind wanted. In the
                // suit array every entry must be a suit.
                const ObjKind want = fields ? TargetOf((*fields)[i].kind) : ObjKind::PlayerProperties;
                const Obj* target = Lookup(v.i);
                if (!target)
                    Fail("object " + std::to_string(o.id) + " refers to object " + std::to_string(v.i) +
                         ", which is not in the message");
                if (target->kind != want)
                    Fail("object " + std::to_string(o.id) + " refers to object " + std::to_string(v.i) +
                         " of type " + KindName(target->kind) + ", expected " + KindName(want));
            }
        }
    }

    // Array elements from the file's little-endian words.
    static void CopyWords(void* to, const uint8_t* from, size_t n) {
        // Int32 and Single are both four bytes wide, so one copy serves both element types. On a
        // little-endian machine this is the whole conversion.
        std::memcpy(to, from, n * 4);
        if constexpr (std::endian::native != std::endian::little) {
            auto* w = static_cast<uint32_t*>(to);
            // Reverses the bytes of each word on a big-endian machine: the bytes 01 00 00 00 load
            // there as 0x01000000 and come out as 1.
            for (size_t i = 0; i < n; ++i)
                w[i] = (w[i] >> 24) | ((w[i] >> 8) & 0xff00u) | ((w[i] << 8) & 0xff0000u) | (w[i] << 24);
        }
    }

    void Spend(size_t n) {
        // Counts what is copied into the record, which can be far more than the message holds,
        // because several fields may refer to the same object. A 20-entry array shared by 100
        // suits is stored once but copied as 2000 values. Callers spend before they resize, so the
        // limit acts before the memory is taken.
        materialized_ += n;
        if (materialized_ > limits_.maxMaterialized) Fail("the record is too large");
    }

    // Copies an object into a record, field by field. The nesting is fixed by the types
    // (GameSaves -> suits -> levels), never by the data.
    template <class Rec>
    void Fill(Rec& rec, const Obj& obj) {
        Spend(obj.count);
        // Walks the slots in step with ForEachField. This works because Fields() takes its order
        // from the same ForEachField, and ReadClassValues stored the values by that index.
        size_t i = obj.offset;
        Rec::ForEachField(rec, [&](std::string_view, auto& field) { Assign(field, values_[i++]); });
    }

    // The scalar versions do not check the tag: an object is filed only when every field had its
    // value read, and the member types were checked against the field kinds.
    void Assign(int32_t& f, const Value& v) { f = v.i; }
    void Assign(float& f, const Value& v) { f = v.f; }
    void Assign(bool& f, const Value& v) { f = v.b; }
    // The object a reference names. A strict read checked every reference up front; a salvage
    // gives nothing for a missing or mistyped one, and the field keeps its default.
    const Obj* Target(const Value& v, ObjKind want) const {
        const Obj* o = Lookup(v.i);
        return o && o->kind == want ? o : nullptr;
    }

    template <class T>
    void AssignWords(std::vector<T>& f, const Value& v, ObjKind want) {
        // A null in the file means an empty array, while a reference that a salvage cannot resolve
        // leaves the field at its default.
        if (v.tag != Value::Tag::Ref) return f.clear();
        const Obj* o = Target(v, want);
        if (!o) return;
        Spend(o->count);
        // The field takes the length given in the file, so an array that has 20 entries by default
        // can come out shorter or longer.
        f.resize(o->count);
        CopyWords(f.data(), data_ + o->offset, o->count);
    }
    void Assign(std::vector<int32_t>& f, const Value& v) { AssignWords(f, v, ObjKind::Int32Array); }
    void Assign(std::vector<float>& f, const Value& v) { AssignWords(f, v, ObjKind::SingleArray); }
    void Assign(GameSaves::Level& f, const Value& v) {
        if (v.tag != Value::Tag::Ref) {
            // A null gives a default Level, as a record held by value cannot be empty.
            f = {};
            return;
        }
        if (const Obj* o = Target(v, ObjKind::Level)) Fill(f, *o);
    }
    // Copies the suit array in two steps: all entries are made as default suits, then those with a
    // reference are filled. Each entry is charged 13 + 6 * 20 = 133 values up front, so 10 suits
    // cost 1330 before any of their own fields are copied, and Fill charges for those on top.
    void Assign(std::vector<PlayerProperties>& f, const Value& v) {
        if (v.tag != Value::Tag::Ref) return f.clear();
        const Obj* o = Target(v, ObjKind::PlayerPropertiesArray);
        if (!o) return;
        // Each entry starts as a default suit, arrays included.
        Spend(size_t{o->count} * kDefaultSuitValues);
        f.resize(o->count);
        for (uint32_t k = 0; k < o->count; ++k) {
            const Value& e = values_[o->offset + k];
            // A null entry stays a default suit and keeps its place, so the suits after it keep
            // their index.
            if (e.tag != Value::Tag::Ref) continue;
            if (const Obj* suit = Target(e, ObjKind::PlayerProperties)) Fill(f[k], *suit);
        }
    }

    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
    const ReaderLimits& limits_;
    bool unknownMembers_ = false;
    // Set only when a salvage stops early; empty means the records were read through to the end.
    std::string fault_;
    size_t records_ = 0;
    size_t materialized_ = 0;
    int32_t rootId_ = 0;
    size_t valueCount_ = 0;  // values taken
    size_t words_ = 0;       // primitive array elements read
    Scratch& scratch_;
    std::vector<Obj>& objects_;
    std::vector<Value>& values_;
    static constexpr uint32_t kNoObject = 0xffffffffu;
    std::vector<uint32_t>& dense_;                      // id -> object, for dense ids
    std::vector<std::pair<int32_t, uint32_t>>& index_;  // (id, object) sorted, otherwise
    std::vector<std::pair<int32_t, std::string_view>>& libraries_;
    std::vector<ClassMeta>& metas_;
    std::vector<std::pair<int32_t, uint32_t>>& metaById_;
    const bool salvage_;
};

}  // namespace

// The strict read: any fault throws SaveFormatError, and a root of another type gives nothing.
// `info` may be null, and it is written only when the read returns, so after a throw it holds
// whatever it held before.
std::optional<GameSaves> ReadGameSaves(std::span<const uint8_t> bytes, const ReaderLimits& limits,
                                       ReadInfo* info) {
    Reader reader(bytes, limits);
    std::optional<GameSaves> saves = reader.Run();
    if (info) info->unknownMembers = reader.unknownMembers();
    return saves;
}

// Reads as much as it can with the default limits, and `fault` tells what stopped it or comes back
// empty. It can still throw, for a bad header, a repeated object id, a missing root or a record
// that grows too large, and `fault` is then left unchanged.
std::optional<GameSaves> SalvageGameSaves(std::span<const uint8_t> bytes, std::string& fault) {
    const ReaderLimits limits;
    Reader reader(bytes, limits, true);
    std::optional<GameSaves> saves = reader.Run();
    fault = reader.fault();
    return saves;
}

}  // namespace bulwark::nrbf
