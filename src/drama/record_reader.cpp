/*
 * Turns the bytes of a record file into typed values or an untyped tree. Both read paths first go
 * through OpenBody, whose body is a view of either the caller's bytes or the decompressed storage,
 * so both must outlive the cursor. The typed path leaves the rest to RecordTypedReader; the
 * untyped one loads the type table and string pool and then reads the root value recursively.
 * Damage found in the body travels up as an exception and becomes a message and an empty or false
 * result at the entry point.
 */
#include "drama/record_reader.h"

#include <cstring>
#include <new>

#include "drama/record_cursor.h"
#include "drama/record_typed_reader.h"
#include "platform/core/log.h"
#include "platform/data/zlib_codec.h"

namespace narravel::drama {
namespace {

using platform::ZlibCodec;

// Version is at byte 4, compression at 5 and body length at 6 to 9; bytes 10 to 13 are stepped
// over, so the body starts at 14.
constexpr size_t kHeaderV2 = 14;

void ReportDamage(const ReadOptions& options, const std::string& what) {
    RecordReader::Report(options, "damaged record data: " + what);
    platform::Log::Error("Unable to read record data: " + what);
}

// Reads one value, code byte first, and leaves the cursor just behind it. The tables must already
// be loaded from the same cursor, since object and pooled values refer to them.
RecordTree ReadTree(RecordCursor& in, const std::vector<TypeEntry>& types, const std::vector<std::string>& pool) {
    // Held until the call returns, so it spans the nested reads and recursion stays within the
    // fixed depth.
    RecordDepth depth(in);
    const uint8_t code = in.Byte();
    RecordTree tree;
    switch (static_cast<ValueCode>(code)) {
    case ValueCode::Int:
        tree.kind = RecordTree::Kind::Int;
        tree.intValue = in.I32();
        return tree;
    case ValueCode::Float:
        tree.kind = RecordTree::Kind::Float;
        tree.floatValue = in.F32();
        return tree;
    case ValueCode::String:
        tree.kind = RecordTree::Kind::String;
        tree.text = in.String();
        return tree;
    case ValueCode::PooledString:
        tree.kind = RecordTree::Kind::String;
        tree.text = in.Pooled(pool);
        return tree;
    case ValueCode::List: {
        // Each item needs at least its code byte, so a list claiming 1000 items with 10 bytes left
        // is refused before anything is reserved.
        const size_t n = in.Count(in.I32(), 1);
        // Charged before the reserve, because a one-byte item in the file still takes a whole
        // RecordTree in memory.
        in.Charge(n * sizeof(RecordTree));
        tree.kind = RecordTree::Kind::List;
        tree.items.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            tree.items.push_back(ReadTree(in, types, pool));
        }
        return tree;
    }
    case ValueCode::Dictionary: {
        const size_t n = in.Count(in.I32(), 2);
        in.Charge(n * 2 * sizeof(RecordTree));
        tree.kind = RecordTree::Kind::Dictionary;
        tree.entries.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            // Separate statements fix the order: as arguments of one call, key and value could be
            // read in either order. Repeated keys stay as separate entries.
            RecordTree key = ReadTree(in, types, pool);
            RecordTree value = ReadTree(in, types, pool);
            tree.entries.emplace_back(std::move(key), std::move(value));
        }
        return tree;
    }
    default:
        break;
    }
    // Codes below ValueCode::Int double as indexes into the type table. An index past its end
    // consumes no further bytes.
    if (code < types.size() && code < static_cast<uint8_t>(ValueCode::Int)) {
        const TypeEntry& entry = types[code];
        // Member names are copied into every object, so each object pays for them again. A type
        // with two members is charged for three fields, the extra one being $type.
        in.Charge((entry.memberNames.size() + 1) * (sizeof(RecordTree) + sizeof(std::string)));
        tree.kind = RecordTree::Kind::Object;
        tree.fields.reserve(entry.memberNames.size() + 1);
        RecordTree name;
        name.kind = RecordTree::Kind::String;
        name.text = entry.name;
        tree.fields.emplace_back("$type", std::move(name));
        // The values carry no names and are matched by position, so all must be read in table
        // order or the cursor loses its place.
        for (const std::string& member : entry.memberNames) {
            RecordTree value = ReadTree(in, types, pool);
            tree.fields.emplace_back(member, std::move(value));
        }
    }
    return tree; // Null, Reserved and codes naming no type entry read as null
}

} // namespace

void RecordReader::Report(const ReadOptions& options, const std::string& message) {
    if (options.messageHandler) {
        options.messageHandler(message);
    }
}

// Reads the type table, then the pool, and stops at the root value. False comes only from the type
// limit, with both tables still untouched.
bool RecordCursor::ReadTables(bool limitTypes, std::vector<TypeEntry>& types, std::vector<std::string>& pool,
                              int32_t& storedCount) {
    // Set before the limit test, so the caller has the count even when it is refused.
    storedCount = I32();
    if (limitTypes && storedCount > kMaxRecordTypes) {
        return false;
    }
    const size_t typeCount = Count(storedCount, 2); // a name and a member count at least
    types.resize(typeCount);
    for (size_t i = 0; i < typeCount; ++i) {
        TypeEntry& entry = types[i];
        entry.index = static_cast<uint8_t>(i);
        entry.name = String();
        // A single byte, so the reserve below cannot exceed 255 names.
        const uint8_t members = Byte();
        entry.memberNames.reserve(members);
        for (int m = 0; m < members; ++m) {
            entry.memberNames.push_back(String());
        }
    }
    const size_t poolCount = Count(I32(), 1);
    Charge(poolCount * sizeof(std::string));
    pool.reserve(poolCount);
    for (size_t i = 0; i < poolCount; ++i) {
        pool.push_back(String());
    }
    return true;
}

namespace {

// The uncompressed body length of a version-2 header (bytes 6..9, little-endian).
uint32_t StoredBodyLength(std::span<const uint8_t> data) {
    // Widening before the shift keeps a high byte of 0x80 or more out of the sign bit of int.
    // Bytes 10 27 00 00 (hex) give 10000.
    return uint32_t(data[6]) | uint32_t(data[7]) << 8 | uint32_t(data[8]) << 16 | uint32_t(data[9]) << 24;
}

// Deflate never expands more than about 1032 to 1, so a longer stated length is wrong (and must not make a
// tiny file allocate the whole limit).
constexpr uint64_t kMaxInflateRatio = 1032;

// Inflates straight into a buffer of the length the header gives, when that is within the limit and what
// the stored bytes can hold; a header whose length is wrong falls back to growing the output as the
// stream goes.
ZlibCodec::Status Inflate(std::span<const uint8_t> stored, ZlibCodec::Format format, uint32_t declared,
                          const ReadOptions& options, std::vector<uint8_t>& out) {
    // For 100 stored bytes the bound is 164 * 1032 = 169248; a header stating 200000 takes the
    // fallback, as does one stating zero.
    if (declared > 0 && declared <= options.maxBodyLength && declared <= (stored.size() + 64) * kMaxInflateRatio) {
        out.resize(declared);
        size_t written = 0;
        // A stream that ends early would leave zero bytes at the end of the buffer, to be read as
        // data, so the written length must match too.
        if (ZlibCodec::DecompressInto(stored, format, out, written) == ZlibCodec::Status::Ok && written == declared) {
            return ZlibCodec::Status::Ok;
        }
    }
    return ZlibCodec::Decompress(stored, format, options.maxBodyLength, out);
}

} // namespace

bool RecordReader::OpenBody(std::span<const uint8_t> data, const ReadOptions& options, Body& body) {
    if (data.size() < sizeof kRecordMagic + 4 || !HasRecordMagic(data)) {
        Report(options, "unsupported format");
        return false;
    }
    const uint8_t version = data[4];
    if (version == 0 || version > kRecordFormatVersion) {
        Report(options, "unsupported version " + std::to_string(version));
        return false;
    }
    if (version == 1) {
        body.bytes = data.subspan(5);
        return true;
    }
    // Tested only now because a version-1 file may be shorter than this; the reads of bytes 5 to 9
    // depend on it.
    if (data.size() < kHeaderV2) {
        Report(options, "unsupported format"); // the version-2 header is cut short
        return false;
    }
    const uint8_t compression = data[5];
    const std::span<const uint8_t> stored = data.subspan(kHeaderV2);
    switch (static_cast<Compression>(compression)) {
    case Compression::None:
        body.bytes = stored;
        return true;
    case Compression::Zlib:
    case Compression::Deflate: {
        const auto format = compression == 1 ? ZlibCodec::Format::Zlib : ZlibCodec::Format::Raw;
        const ZlibCodec::Status status = Inflate(stored, format, StoredBodyLength(data), options, body.storage);
        if (status != ZlibCodec::Status::Ok) {
            Report(options, "unable to decompress data");
            platform::Log::Error(std::string("Unable to decompress record data: ") + ZlibCodec::StatusText(status));
            return false;
        }
        // The view points into this Body's own storage, so the storage must not change afterwards,
        // and a copied Body would still view the original.
        body.bytes = body.storage;
        return true;
    }
    }
    Report(options, "unsupported compression " + std::to_string(compression));
    return false;
}

bool RecordReader::ReadTyped(std::span<const uint8_t> data, const ValueInfo& root, void* dest,
                             const ReadOptions& options) {
    Body body;
    if (!OpenBody(data, options, body)) {
        return false;
    }
    try {
        RecordCursor cursor(body.bytes, options.maxValueBytes);
        RecordTypedReader reader(cursor, options);
        // False can also mean a null root value, so it does not prove damage by itself.
        return reader.ReadFile(root, dest);
    } catch (const RecordReadError& e) {
        ReportDamage(options, e.what());
    } catch (const std::bad_alloc&) {
        ReportDamage(options, "out of memory");
    }
    return false;
}

std::optional<RecordTree> RecordReader::ReadUntyped(std::span<const uint8_t> data, const ReadOptions& options) {
    Body body;
    if (!OpenBody(data, options, body)) {
        return std::nullopt;
    }
    try {
        RecordCursor cursor(body.bytes, options.maxValueBytes);
        std::vector<TypeEntry> types;
        std::vector<std::string> pool;
        int32_t storedCount = 0;
        // The result can be ignored: without the type limit it is true whenever the call returns.
        cursor.ReadTables(false, types, pool, storedCount);
        return ReadTree(cursor, types, pool);
    } catch (const RecordReadError& e) {
        ReportDamage(options, e.what());
    } catch (const std::bad_alloc&) {
        ReportDamage(options, "out of memory");
    }
    return std::nullopt;
}

} // namespace narravel::drama
