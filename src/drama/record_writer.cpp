/*
 * Turns a typed value into the bytes of a record file. BodyWriter walks the value twice: the Count
 * methods collect record types and repeated strings, then the Put methods write both tables and
 * the value, using the numbers the first walk gave out. The value must stay unchanged until both
 * walks are done, since the string tables hold views rather than copies. RecordWriter::Envelope
 * then adds the header and, if asked, compresses the body.
 */
#include "drama/record_writer.h"

#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/data/crc32.h"
#include "platform/data/zlib_codec.h"

namespace narravel::drama {
namespace {

using platform::ZlibCodec;

// Deeper values are taken for a reference cycle between records.
constexpr int kMaxDepth = 256;

// Thrown by TypeIndex to unwind the whole recursive Count. Run catches it and answers nullopt,
// while a RecordWriteError passes through to the caller.
struct TooManyTypes {};

// Holds the state of one write. The tables are never cleared and Run moves the output away, so
// each body needs a new instance.
class BodyWriter {
public:
    explicit BodyWriter(const WriteOptions& options) : options_(options) {}

    std::optional<std::vector<uint8_t>> Run(const ValueInfo& type, const void* value) {
        try {
            Count(type, value);
        } catch (const TooManyTypes&) {
            return std::nullopt;
        }
        // The type table and the pool stand ahead of the value in the body, so both must be
        // complete before the first byte goes out.
        BuildPool();
        PutInt(static_cast<int32_t>(types_.size()));
        for (const RecordInfo* t : types_) {
            PutString(t->FullName());
            PutByte(static_cast<uint8_t>(t->StoredMembers().size()));
            for (const MemberInfo* m : t->StoredMembers()) {
                PutString(m->name);
            }
        }
        PutInt(static_cast<int32_t>(pool_.size()));
        for (std::string_view s : pool_) {
            PutString(s);
        }
        Put(type, value);
        return std::move(out_);
    }

private:
    // count is the number of uses met while counting. poolIndex stays -1 for a string used once,
    // which PutTextValue then writes in place.
    struct Slot {
        uint32_t count = 0;
        int64_t poolIndex = -1;
    };
    // A null info stands for a null record pointer.
    struct Object {
        const RecordInfo* info = nullptr;
        const void* self = nullptr;
    };
    // Counts one level for each Count or Put call still running. Levels are nested values, not
    // records: a record holding a list of numbers takes three. Level 256 passes and level 257
    // throws.
    class Depth {
    public:
        explicit Depth(int& depth) : depth_(depth) {
            if (++depth_ > kMaxDepth) {
                throw RecordWriteError("BinarySerializer: values nested deeper than " + std::to_string(kMaxDepth) +
                                       " levels (a reference cycle?)");
            }
        }
        ~Depth() { --depth_; }

    private:
        int& depth_;
    };

    const RecordRegistry& Registry() const { return options_.registry ? *options_.registry : RecordRegistry::Global(); }

    // ------------------------------------------------------------------ classification

    void CheckWritableScalar(const ValueInfo& t) {
        switch (t.kind) {
        case ValueKind::Int64:
        case ValueKind::UInt32:
        case ValueKind::UInt64:
        case ValueKind::Double:
            throw RecordWriteError("BinarySerializer: unsupported type " + t.FullName(options_.registry));
        case ValueKind::Int8:
        case ValueKind::UInt8:
        case ValueKind::Int16:
        case ValueKind::UInt16:
        case ValueKind::Char16:
            throw RecordWriteError("Invalid cast: " + t.FullName(options_.registry) +
                                   " cannot be written as System.Int32");
        // Bool, Int32 and Float need no check. The counting walk comes here first, so an
        // unsupported number is refused before any output exists.
        default:
            break;
        }
    }

    // Pairs a value with the record description both walks use. A Record is described by its
    // declared type; a RecordPtr is looked up through the object it points to. A null pointer
    // gives an empty Object, which CountObject skips and PutObject writes as Null.
    Object Resolve(const ValueInfo& t, const void* value) {
        if (t.kind == ValueKind::Record) {
            const RecordInfo* info = t.FindRecord(options_.registry);
            if (!info) {
                throw RecordWriteError(std::string("BinarySerializer: undeclared record type ") + t.type->name());
            }
            return {info, value};
        }
        const platform::Record* r = t.getRecord(value);
        if (!r) {
            return {};
        }
        const RecordInfo* info = Registry().FindFor(*r);
        if (!info) {
            throw RecordWriteError(std::string("BinarySerializer: undeclared record type ") + typeid(*r).name());
        }
        return {info, info->FromRecord(const_cast<platform::Record*>(r))};
    }

    // Numbers record types from 0 as they are first met and returns the same number afterwards.
    // PutObject relies on the type being known already, because the table has been written by
    // then.
    uint8_t TypeIndex(const RecordInfo* info) {
        const auto it = typeIndex_.find(info);
        if (it != typeIndex_.end()) {
            return it->second;
        }
        if (types_.size() >= static_cast<size_t>(kMaxRecordTypes)) {
            throw TooManyTypes{};
        }
        // Run writes the member count as one byte, where 256 would wrap to 0.
        if (info->StoredMembers().size() > static_cast<size_t>(kMaxRecordMembers)) {
            throw RecordWriteError("BinarySerializer: " + info->FullName() + " has more than 255 members");
        }
        const auto index = static_cast<uint8_t>(types_.size());
        typeIndex_.emplace(info, index);
        types_.push_back(info);
        return index;
    }

    // Returns a view, so the text must outlive both walks; digits are therefore kept in texts_.
    // The writing walk makes the digits again, but strings_ compares contents, so the lookup still
    // finds the counted entry.
    std::string_view EnumText(const ValueInfo& t, const void* value) {
        const int64_t number = t.getEnum(value);
        if (const EnumInfo* e = t.FindEnum(options_.registry)) {
            if (const std::string* name = e->NameOf(number)) {
                return *name;
            }
        }
        texts_.push_back(std::to_string(number)); // an undeclared number is written as its digits
        return texts_.back();
    }

    // ------------------------------------------------------------------ counting walk

    void CountString(std::string_view s) {
        Slot& slot = strings_[s];
        // The map's own order is unspecified, so firstSeen_ keeps the order that the pool numbers
        // depend on.
        if (slot.count++ == 0) {
            firstSeen_.push_back(s);
        }
    }

    void CountObject(const Object& o) {
        if (!o.info) {
            return;
        }
        // Numbering the type before visiting its members puts a parent ahead of types first met
        // inside it: a root record gets 0.
        TypeIndex(o.info);
        for (const MemberInfo& m : o.info->Members()) {
            Count(*m.type, m.Locate(o.self));
        }
    }

    // Must cover the same kinds as Put. A record type reached only by the writing walk would be
    // missing from the type table, and a string not counted here would not be pooled.
    void Count(const ValueInfo& t, const void* value) {
        Depth depth(depth_);
        switch (t.kind) {
        case ValueKind::String:
            CountString(*static_cast<const std::string*>(value));
            break;
        case ValueKind::Enum:
            if (options_.enumsAsStrings) {
                CountString(EnumText(t, value));
            }
            break;
        case ValueKind::List:
            t.forEachElement(value, [&](const void* e) { Count(*t.element, e); });
            break;
        case ValueKind::Dictionary:
            t.forEachEntry(value, [&](const void* k, const void* v) {
                Count(*t.key, k);
                Count(*t.element, v);
            });
            break;
        case ValueKind::Optional:
            if (const void* inner = t.getOptional(value)) {
                Count(*t.element, inner);
            }
            break;
        case ValueKind::Record:
        case ValueKind::RecordPtr:
            CountObject(Resolve(t, value));
            break;
        case ValueKind::Any: {
            const auto& any = *static_cast<const RecordAny*>(value);
            if (const auto* s = std::get_if<std::string>(&any)) {
                CountString(*s);
            } else if (const auto* r = std::get_if<platform::RecordPtr>(&any)) {
                CountObject(Resolve(ValueInfoOf<platform::RecordPtr>(), r));
            }
            break;
        }
        default:
            CheckWritableScalar(t);
            break;
        }
    }

    // Pools strings met at least twice, in order of first sight. For a, b, a, c, c the pool is a =
    // 0 and c = 1, while b keeps -1.
    void BuildPool() {
        for (std::string_view s : firstSeen_) {
            Slot& slot = strings_[s];
            if (slot.count > 1) {
                slot.poolIndex = static_cast<int64_t>(pool_.size());
                pool_.push_back(s);
            }
        }
    }

    // ------------------------------------------------------------------ writing walk

    void PutByte(uint8_t b) { out_.push_back(b); }
    void PutCode(ValueCode c) { out_.push_back(static_cast<uint8_t>(c)); }
    // Lowest byte first, whatever the machine's own order: 0x01020304 goes out as 04 03 02 01.
    void PutU32(uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out_.push_back(static_cast<uint8_t>(v >> (8 * i)));
        }
    }
    void PutInt(int32_t v) { PutU32(static_cast<uint32_t>(v)); }
    // Stores the bit pattern without conversion: 1.0f is 0x3F800000 and goes out as 00 00 80 3F.
    void PutFloat(float f) {
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        PutU32(bits);
    }
    // Writes the length in bytes, seven bits at a time from the low end, then the characters. A
    // set high bit means another length byte follows: 300 gives 0xAC, then 0x02. The do-while loop
    // makes an empty string still write its one 0 byte.
    void PutString(std::string_view s) {
        uint64_t n = s.size();
        do {
            uint8_t b = n & 0x7F;
            n >>= 7;
            out_.push_back(n ? static_cast<uint8_t>(b | 0x80) : b);
        } while (n);
        out_.insert(out_.end(), s.begin(), s.end());
    }
    void PutTextValue(std::string_view s) {
        const auto it = strings_.find(s);
        if (it != strings_.end() && it->second.poolIndex >= 0) {
            const auto index = static_cast<uint32_t>(it->second.poolIndex);
            PutCode(ValueCode::PooledString);
            // The width follows the pool's size, not this index, so it is the same throughout the
            // body and can be derived from the pool count. With 300 entries, index 5 takes two
            // bytes, 05 00; a pool of exactly 256 already uses two.
            if (pool_.size() < 256) {
                PutByte(static_cast<uint8_t>(index));
            } else if (pool_.size() < 65536) {
                PutByte(static_cast<uint8_t>(index));
                PutByte(static_cast<uint8_t>(index >> 8));
            } else {
                PutU32(index);
            }
            return;
        }
        PutCode(ValueCode::String);
        PutString(s);
    }

    void PutObject(const Object& o) {
        if (!o.info) {
            PutCode(ValueCode::Null);
            return;
        }
        // An object has no value code: its first byte is the type number. Its members follow
        // without names or a count, which the type table holds.
        PutByte(TypeIndex(o.info));
        // Must keep the order in which Run listed the names, since position alone ties a value to
        // its member.
        for (const MemberInfo* m : o.info->StoredMembers()) {
            Put(*m->type, m->Locate(o.self));
        }
    }

    void PutEnum(const ValueInfo& t, const void* value) {
        if (options_.enumsAsStrings) {
            PutTextValue(EnumText(t, value));
            return;
        }
        // The numeric form is a signed 32-bit Int, so other base types are refused even when the
        // current number would fit. The text form has no such limit.
        if (t.enumSize != 4 || !t.enumSigned) {
            throw RecordWriteError("Invalid cast: enumeration " + t.Name(options_.registry) +
                                   " is not based on System.Int32");
        }
        PutCode(ValueCode::Int);
        PutInt(static_cast<int32_t>(t.getEnum(value)));
    }

    void Put(const ValueInfo& t, const void* value) {
        Depth depth(depth_);
        switch (t.kind) {
        case ValueKind::Bool:
            // Bool shares the Int code, so true and the number 1 give the same bytes.
            PutCode(ValueCode::Int);
            PutInt(*static_cast<const bool*>(value) ? 1 : 0);
            break;
        case ValueKind::Int32:
            PutCode(ValueCode::Int);
            PutInt(*static_cast<const int32_t*>(value));
            break;
        case ValueKind::Float:
            PutCode(ValueCode::Float);
            PutFloat(*static_cast<const float*>(value));
            break;
        case ValueKind::String:
            PutTextValue(*static_cast<const std::string*>(value));
            break;
        case ValueKind::Enum:
            PutEnum(t, value);
            break;
        case ValueKind::List:
            PutCode(ValueCode::List);
            PutInt(static_cast<int32_t>(t.size(value)));
            t.forEachElement(value, [&](const void* e) { Put(*t.element, e); });
            break;
        case ValueKind::Dictionary:
            PutCode(ValueCode::Dictionary);
            PutInt(static_cast<int32_t>(t.size(value)));
            t.forEachEntry(value, [&](const void* k, const void* v) {
                Put(*t.key, k);
                Put(*t.element, v);
            });
            break;
        case ValueKind::Optional:
            if (const void* inner = t.getOptional(value)) {
                // A present optional adds no mark of its own and is written just like its inner
                // value.
                Put(*t.element, inner);
            } else {
                PutCode(ValueCode::Null);
            }
            break;
        case ValueKind::Record:
        case ValueKind::RecordPtr:
            PutObject(Resolve(t, value));
            break;
        case ValueKind::Any:
            PutAny(*static_cast<const RecordAny*>(value));
            break;
        default:
            CheckWritableScalar(t);
            break;
        }
    }

    void PutAny(const RecordAny& any) {
        if (const auto* i = std::get_if<int32_t>(&any)) {
            PutCode(ValueCode::Int);
            PutInt(*i);
        } else if (const auto* f = std::get_if<float>(&any)) {
            PutCode(ValueCode::Float);
            PutFloat(*f);
        } else if (const auto* s = std::get_if<std::string>(&any)) {
            PutTextValue(*s);
        } else if (const auto* r = std::get_if<platform::RecordPtr>(&any)) {
            PutObject(Resolve(ValueInfoOf<platform::RecordPtr>(), r));
        } else {
            PutCode(ValueCode::Null);
        }
    }

    const WriteOptions& options_;
    std::vector<const RecordInfo*> types_;
    std::unordered_map<const RecordInfo*, uint8_t> typeIndex_;
    std::unordered_map<std::string_view, Slot> strings_;
    std::vector<std::string_view> firstSeen_;
    std::vector<std::string_view> pool_;
    // A deque leaves its elements in place as it grows at the end. A vector could move them, and
    // the views in strings_ would dangle.
    std::deque<std::string> texts_;
    std::vector<uint8_t> out_;
    int depth_ = 0;
};

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

} // namespace

std::optional<std::vector<uint8_t>> RecordWriter::WriteBody(const ValueInfo& type, const void* value,
                                                            const WriteOptions& options) {
    return BodyWriter(options).Run(type, value);
}

std::optional<std::vector<uint8_t>> RecordWriter::Write(const ValueInfo& type, const void* value,
                                                        const WriteOptions& options) {
    const auto compression = options.compression;
    // Tested before the body is built, so an unknown setting returns without walking the value or
    // throwing for its contents. Envelope tests again because it can be called on its own.
    if (compression != Compression::None && compression != Compression::Zlib && compression != Compression::Deflate) {
        return std::nullopt;
    }
    std::optional<std::vector<uint8_t>> body = WriteBody(type, value, options);
    if (!body) {
        return std::nullopt;
    }
    return Envelope(*body, compression);
}

std::optional<std::vector<uint8_t>> RecordWriter::Envelope(const std::vector<uint8_t>& bodyBytes,
                                                           Compression compression) {
    if (compression != Compression::None && compression != Compression::Zlib && compression != Compression::Deflate) {
        return std::nullopt;
    }
    if (bodyBytes.size() > static_cast<size_t>(INT32_MAX)) {
        return std::nullopt;
    }
    const std::vector<uint8_t>* body = &bodyBytes;
    // Covers the uncompressed body, so it can be checked only after unpacking.
    const uint32_t crc = platform::Crc32::Compute(*body);
    std::optional<std::vector<uint8_t>> packed;
    switch (compression) {
    case Compression::None:
        break;
    case Compression::Zlib:
        packed = ZlibCodec::Compress(*body, ZlibCodec::Format::Zlib, ZlibCodec::BestLevel);
        // Zlib gets a second try at the default level before giving nullopt; raw deflate has one
        // try and throws.
        if (!packed) {
            packed = ZlibCodec::Compress(*body, ZlibCodec::Format::Zlib, ZlibCodec::DefaultLevel);
        }
        if (!packed) {
            return std::nullopt;
        }
        break;
    case Compression::Deflate:
        packed = ZlibCodec::Compress(*body, ZlibCodec::Format::Raw, ZlibCodec::DefaultLevel);
        if (!packed) {
            throw RecordWriteError("BinarySerializer: deflate compression failed");
        }
        break;
    }
    // packed stays empty for None, and the body itself is then the payload.
    const std::vector<uint8_t>& payload = packed ? *packed : *body;
    std::vector<uint8_t> file;
    file.reserve(14 + payload.size());
    file.insert(file.end(), std::begin(kRecordMagic), std::end(kRecordMagic));
    file.push_back(kRecordFormatVersion);
    file.push_back(static_cast<uint8_t>(compression));
    // This is the size before compression: a body of 100 bytes packed into 60 still records 100.
    PutU32(file, static_cast<uint32_t>(body->size()));
    PutU32(file, crc);
    file.insert(file.end(), payload.begin(), payload.end());
    return file;
}

} // namespace narravel::drama
