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
#include "drama/record_tree.h"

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

    // The version-2 envelope around a body; nullopt for an unknown compression, a body above 2 GiB or a
    // failed zlib compression. Throws RecordWriteError when deflate fails.
    static std::optional<std::vector<uint8_t>> Envelope(const std::vector<uint8_t>& body, Compression compression);

    // The body of an untyped value tree (record_tree.h), numbered as WriteBody numbers the typed value it
    // stands for: while counting, the members of a type the registry declares are visited in declaration
    // order (then any it does not declare, in stored order), other types' in stored order; each object is
    // written with its own members in stored order, each value with its stored kind. So a file read with
    // RecordSerializer::Deserialize and written back gives its bytes again. nullopt for more than 127 types;
    // throws RecordWriteError for objects of one type with different member lists, or above 255 members.
    static std::optional<std::vector<uint8_t>> WriteTreeBody(const RecordTree& tree, const WriteOptions& options);
};

} // namespace narravel::drama
