#pragma once
// RecordReader: reads a record file (envelope versions 1 and 2) into typed values or a RecordTree. Used by
// RecordSerializer.
//
// The file is untrusted: every count, length and index is checked against the data, decompression stops
// at ReadOptions::maxBodyLength, the memory the values take is bounded by ReadOptions::maxValueBytes and
// nesting by a fixed depth. A damaged body (data that ends early, a pool index past the pool, an unknown
// enumeration name, a count past the data) ends the read with a message and a null result.
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

#include "drama/record_format.h"
#include "drama/record_registry.h"
#include "drama/record_tree.h"

namespace narravel::drama {

// A body that cannot be read (used inside the reader; RecordReader's operations do not throw it).
class RecordReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RecordReader {
public:
    struct Body {
        std::vector<uint8_t> storage; // the decompressed body, when it was compressed
        std::span<const uint8_t> bytes;
    };

    // Checks the envelope and decompresses the body. False (after the message) for a bad envelope.
    static bool OpenBody(std::span<const uint8_t> data, const ReadOptions& options, Body& body);

    // Reads the root value into dest, a value of type root. True when a non-null value was stored.
    static bool ReadTyped(std::span<const uint8_t> data, const ValueInfo& root, void* dest, const ReadOptions& options);

    // The value tree, or nullopt for a bad envelope or a damaged body.
    static std::optional<RecordTree> ReadUntyped(std::span<const uint8_t> data, const ReadOptions& options);

    // Hands a message to the options' handler, when there is one.
    static void Report(const ReadOptions& options, const std::string& message);
};

} // namespace narravel::drama
