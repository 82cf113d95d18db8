#pragma once
// RecordWriter: writes one value as a complete record file (envelope version 2). Used by RecordSerializer.
//
// Two walks over the value: the first registers record types (in the order first met, depth first) and
// counts strings; strings met more than once go to the pool. The second writes the type table, the pool
// and the value. Members are visited in declaration order while counting and in stored order (fields
// sorted by name, then properties) while writing.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include "drama/record_format.h"
#include "drama/record_registry.h"

namespace narravel::drama {

// A value the format cannot store (an unsupported number type, an undeclared record type).
class RecordWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RecordWriter {
public:
    // The file, or nullopt for more than 127 record types, an unknown compression or a failed zlib
    // compression. Throws RecordWriteError for values the format cannot store.
    static std::optional<std::vector<uint8_t>> Write(const ValueInfo& type, const void* value,
                                                     const WriteOptions& options);

    // The body alone (type table, pool, value), or nullopt for more than 127 record types.
    static std::optional<std::vector<uint8_t>> WriteBody(const ValueInfo& type, const void* value,
                                                         const WriteOptions& options);
};

} // namespace narravel::drama
