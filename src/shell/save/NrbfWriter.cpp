/*
 * Serialises a GameSaves record into a MemoryStreamBuffer without recursion. Run writes the
 * header, the library and the root class, then drains a queue of pointers to the objects met on
 * the way. A nested field or a suit becomes a reference plus a queue entry, and writing that entry
 * can queue more, so references stay right as long as queue order and write order agree. The queue
 * points into the record, which must stay unmoved and unchanged until Run returns.
 */
#include "shell/save/NrbfWriter.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>
#include <variant>

#include "shell/save/NrbfFormat.h"

namespace bulwark::nrbf {

// `need` is the total size after the pending write. From empty, doubling gives 0 and the 256 floor
// wins; with 250 bytes used, a 10-byte write needs 260 and the capacity goes from 256 to 512. The
// resize zero-fills the new tail, which Backing() exposes.
void MemoryStreamBuffer::Grow(size_t need) {
    bytes_.resize(std::max({need, size_t{256}, bytes_.size() * 2}), 0);
    capacity_ = bytes_.size();
}

namespace {

constexpr int32_t kRootId = 1;
constexpr int32_t kLibraryId = 2;
constexpr int32_t kFirstId = 3;  // objects after the root and the library

using PlayerProperties = GameSaves::PlayerProperties;
using Pending = std::variant<const std::vector<int32_t>*, const std::vector<float>*, const GameSaves::Level*,
                             const std::vector<PlayerProperties>*, const PlayerProperties*>;

// The queue of objects still to write, kept per thread between writes so a save allocates
// nothing but its buffer. A queue a huge record blew up is given back.
std::vector<Pending>& ThreadQueue() {
    thread_local std::vector<Pending> queue;
    return queue;
}

class Writer {
public:
    // The queue belongs to the thread, not to this object: a second Writer alive on the same
    // thread would clear this one's pending objects.
    explicit Writer(MemoryStreamBuffer& out) : out_(out), queue_(ThreadQueue()) {
        queue_.clear();
        queue_.reserve(512);
    }
    ~Writer() {
        queue_.clear();
        if (queue_.capacity() > 4096) std::vector<Pending>().swap(queue_);
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void Run(const GameSaves& saves) {
        Byte(Record::SerializedStreamHeader);
        Int(kRootId);
        Int(-1);
        Int(1);
        Int(0);
        Byte(Record::BinaryLibrary);
        Int(kLibraryId);
        String(kLibraryName);
        WriteClass(kRootId, SaveType::GameSaves, saves, rootMeta_);
        // Ids are given in order of first reference, so object i of the queue has id kFirstId + i.
        for (size_t i = 0; i < queue_.size(); ++i) {
            const Pending item = queue_[i];  // copied: writing it may grow the queue
            std::visit([&](auto* p) { WriteObject(kFirstId + static_cast<int32_t>(i), *p); }, item);
        }
        Byte(Record::MessageEnd);
    }

private:
    void Byte(uint8_t v) { out_.Write(&v, 1); }
    void Byte(Record r) { Byte(static_cast<uint8_t>(r)); }
    void Int(int32_t v) {
        uint8_t b[4];
        Put32(b, v);
        out_.Write(b, 4);
    }
    void Float(float f) {
        uint32_t u = 0;
        std::memcpy(&u, &f, 4);
        Int(static_cast<int32_t>(u));
    }
    void String(std::string_view s) {
        // 7-bit variable-length length prefix.
        auto n = static_cast<uint32_t>(s.size());
        // The low seven bits go first and the high bit says more follow: 300 becomes 0xAC 0x02.
        // The loop runs at least once, so an empty string still writes its length byte 0.
        do {
            uint8_t b = n & 0x7f;
            n >>= 7;
            if (n) b |= 0x80;
            Byte(b);
        } while (n);
        out_.Write(s.data(), s.size());
    }

    // Queues an object and writes the reference to it.
    void Reference(Pending item) {
        // Taken before the push, so it matches the index the item is about to get: the first
        // reference of a message gets id 3, which Run passes when it reaches entry 0.
        const int32_t id = kFirstId + static_cast<int32_t>(queue_.size());
        queue_.push_back(item);
        Record5(Record::MemberReference, id);
    }

    // Record headers go out in one write each; the buffer check per write is what costs.
    static void Put32(uint8_t* at, int32_t v) {
        auto u = static_cast<uint32_t>(v);
        if constexpr (std::endian::native != std::endian::little)
            u = (u >> 24) | ((u >> 8) & 0xff00u) | ((u << 8) & 0xff0000u) | (u << 24);
        std::memcpy(at, &u, 4);
    }
    void Record5(Record r, int32_t a) {
        uint8_t b[5] = {static_cast<uint8_t>(r)};
        Put32(b + 1, a);
        out_.Write(b, sizeof b);
    }
    void Record9(Record r, int32_t a, int32_t c) {
        uint8_t b[9] = {static_cast<uint8_t>(r)};
        Put32(b + 1, a);
        Put32(b + 5, c);
        out_.Write(b, sizeof b);
    }

    // `metaId` is 0 until the first object of the type is written, then holds that object's id.
    // Real ids start at 1, so 0 is free as the marker.
    template <class Rec>
    void WriteClass(int32_t id, SaveType type, const Rec& rec, int32_t& metaId) {
        const auto& fields = Fields<Rec>();
        if (metaId != 0) {
            // Later objects of a type point at the first one's member list.
            Record9(Record::ClassWithId, id, metaId);
        } else {
            metaId = id;
            Byte(Record::ClassWithMembersAndTypes);
            Int(id);
            String(ClassName(type));
            Int(static_cast<int32_t>(fields.size()));
            // Names, type bytes and type details are three separate runs in the format, so these
            // loops can't be merged.
            for (const FieldInfo& f : fields)
                String(f.name);
            for (const FieldInfo& f : fields)
                Byte(static_cast<uint8_t>(BinaryTypeOf(f.kind)));
            for (const FieldInfo& f : fields) {
                if (BinaryTypeOf(f.kind) == BinaryType::Class) {
                    String(ClassName(ClassOf(f.kind)));
                    Int(kLibraryId);
                } else {
                    Byte(static_cast<uint8_t>(PrimitiveOf(f.kind)));
                }
            }
            Int(kLibraryId);
        }
        // The values carry no names: ForEachField must visit the fields in the order Fields lists
        // them, or a reader assigns them to the wrong members.
        Rec::ForEachField(rec, [&](std::string_view, const auto& field) { Value(field); });
    }

    void Value(int32_t v) { Int(v); }
    void Value(float v) { Float(v); }
    void Value(bool v) { Byte(v ? 1 : 0); }
    template <class T>
    void Value(const T& v) {
        // Anything but an int, float or bool lands here. Its address is queued, so `v` must be
        // part of the record itself, not a temporary.
        Reference(Pending(&v));
    }

    void WriteObject(int32_t id, const std::vector<int32_t>& v) {
        PrimitiveArray(id, PrimitiveType::Int32, v.size());
        Elements(v);
    }
    void WriteObject(int32_t id, const std::vector<float>& v) {
        PrimitiveArray(id, PrimitiveType::Single, v.size());
        Elements(v);
    }
    // The elements as raw little-endian 4-byte values, in one write on a little-endian host.
    template <class T>
    void Elements(const std::vector<T>& v) {
        static_assert(sizeof(T) == 4);
        if constexpr (std::endian::native == std::endian::little) {
            out_.Write(v.data(), v.size() * 4);
        } else {
            for (T x : v)
                Value(x);
        }
    }
    void WriteObject(int32_t id, const GameSaves::Level& v) {
        WriteClass(id, SaveType::Level, v, levelMeta_);
    }
    void WriteObject(int32_t id, const PlayerProperties& v) {
        WriteClass(id, SaveType::PlayerProperties, v, propertiesMeta_);
    }
    void WriteObject(int32_t id, const std::vector<PlayerProperties>& v) {
        Byte(Record::BinaryArray);
        Int(id);
        Byte(static_cast<uint8_t>(BinaryArrayType::Single));
        Int(1);  // rank
        Int(static_cast<int32_t>(v.size()));
        Byte(static_cast<uint8_t>(BinaryType::Class));
        String(ClassName(SaveType::PlayerProperties));
        Int(kLibraryId);
        // The suits are queued together and so get consecutive ids; their own arrays are queued
        // later, as Run writes suit after suit.
        for (const PlayerProperties& p : v)
            Reference(Pending(&p));
    }

    void PrimitiveArray(int32_t id, PrimitiveType type, size_t length) {
        // 1 record byte, 4 of id, 4 of length and 1 of element type. An empty array is this header
        // alone.
        uint8_t b[10] = {static_cast<uint8_t>(Record::ArraySinglePrimitive)};
        Put32(b + 1, id);
        Put32(b + 5, static_cast<int32_t>(length));
        b[9] = static_cast<uint8_t>(type);
        out_.Write(b, sizeof b);
    }

    MemoryStreamBuffer& out_;
    std::vector<Pending>& queue_;
    int32_t rootMeta_ = 0;
    int32_t levelMeta_ = 0;
    int32_t propertiesMeta_ = 0;
};

}  // namespace

void WriteGameSaves(const GameSaves& saves, MemoryStreamBuffer& out) {
    Writer(out).Run(saves);
}

}  // namespace bulwark::nrbf
