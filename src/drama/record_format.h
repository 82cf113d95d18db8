#pragma once
// Constants and options of the binary record format ("TBSD").
//
// A file: magic "TBSD", version byte (2 when written; 1 and 2 read), then for version 2 a compression byte,
// the uncompressed body length (int32) and the body's CRC-32, then the body (compressed as the byte says).
// The body: the type table (full name and member names of every record type used), the string pool
// (strings used more than once), then the root value, each value a code byte and its payload.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "platform/data/record.h"

namespace narravel::drama {

class RecordRegistry;

inline constexpr uint8_t kRecordMagic[4] = {0x54, 0x42, 0x53, 0x44}; // "TBSD"

// Whether the bytes begin with the magic of a record file.
inline bool HasRecordMagic(std::span<const uint8_t> bytes) {
    return bytes.size() >= sizeof kRecordMagic &&
           std::equal(std::begin(kRecordMagic), std::end(kRecordMagic), bytes.begin());
}
inline constexpr uint8_t kRecordFormatVersion = 2;
inline constexpr int kMaxRecordTypes = 127;
inline constexpr int kMaxRecordMembers = 255;

// Code byte of a value; codes below the type count are objects of that type entry.
enum class ValueCode : uint8_t {
    Int = 248,
    Float = 249,
    String = 250,
    PooledString = 251,
    List = 252,
    Dictionary = 253,
    Reserved = 254,
    Null = 255,
};

enum class Compression : int32_t { None = 0, Zlib = 1, Deflate = 2 };

struct WriteOptions {
    bool enumsAsStrings = false;
    Compression compression = Compression::Zlib;
    // Where record types are looked up; null: RecordRegistry::Global().
    const RecordRegistry* registry = nullptr;
};

struct ReadOptions {
    // Makes an object for a stored type name that no declared record has (null: the object is null).
    std::function<platform::RecordPtr(const std::string& fullName)> typeFactory;
    // Receives the reader's messages; without it they are dropped.
    std::function<void(const std::string& message)> messageHandler;
    // Largest body accepted after decompression; a larger one is "unable to decompress data".
    size_t maxBodyLength = size_t{64} << 20;
    // Largest memory the values read may take (strings, list elements, records); a small file can name a
    // pooled string or a record a million times, so this bounds what one read allocates.
    size_t maxValueBytes = size_t{256} << 20;
    // Where record types are looked up; null: RecordRegistry::Global().
    const RecordRegistry* registry = nullptr;
};

// One entry of a file's type table.
struct TypeEntry {
    uint8_t index = 0;
    std::string name;
    std::vector<std::string> memberNames;
};

} // namespace narravel::drama
