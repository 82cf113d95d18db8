#pragma once
// RecordSerializer: records to bytes of the binary record format ("TBSD") and back.
//
//   auto bytes = RecordSerializer::Serialize(save, {.compression = Compression::Deflate}); // nullopt: not written
//   std::shared_ptr<LocalSaveData> back = RecordSerializer::Deserialize<LocalSaveData>(*bytes, readOptions);
//   std::optional<RecordTree> tree = RecordSerializer::Deserialize(*bytes);                 // no types needed
//
// Record types must be declared in RecordRegistry::Global() first (record_registry.h). A root may be a
// record, a std::shared_ptr to a polymorphic record (written under its dynamic type), a list or a
// dictionary. Serialize gives nullopt for more than 127 record types, an unknown compression or a failed
// zlib compression, and throws RecordWriteError for a member type the format cannot store (a programming
// error). Deserialize gives null for absent data (a span without data, no message), a bad envelope, a
// damaged body or a root of another type, and reports through ReadOptions::messageHandler; a damaged body
// is also logged. It never throws for bad data; exceptions from the caller's typeFactory or
// messageHandler pass through. No state is kept between calls; calls may run on any thread.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

#include "drama/record_format.h"
#include "drama/record_reader.h"
#include "drama/record_registry.h"
#include "drama/record_tree.h"
#include "drama/record_writer.h"

namespace narravel::drama {

class RecordSerializer {
public:
    template <class T>
    static std::optional<std::vector<uint8_t>> Serialize(const T& value, const WriteOptions& options = {}) {
        if constexpr (std::is_base_of_v<platform::Record, T>) {
            // A record by reference is written under its dynamic type.
            const platform::RecordPtr alias(platform::RecordPtr(), const_cast<T*>(&value));
            return RecordWriter::Write(ValueInfoOf<platform::RecordPtr>(), &alias, options);
        } else {
            return RecordWriter::Write(ValueInfoOf<T>(), &value, options);
        }
    }

    // The root as a T (a polymorphic T may hold a derived record), or null.
    template <class T>
    static std::shared_ptr<T> Deserialize(std::span<const uint8_t> data, const ReadOptions& options = {}) {
        if (data.data() == nullptr) {
            return nullptr;
        }
        if constexpr (std::is_base_of_v<platform::Record, T>) {
            std::shared_ptr<T> root;
            return DeserializeValue(data, ValueInfoOf<std::shared_ptr<T>>(), &root, options) ? root : nullptr;
        } else {
            auto root = std::make_shared<T>();
            return DeserializeValue(data, ValueInfoOf<T>(), root.get(), options) ? root : nullptr;
        }
    }

    // The value tree of the file, read without record types (objects carry "$type"), or nullopt.
    static std::optional<RecordTree> Deserialize(std::span<const uint8_t> data, const ReadOptions& options = {});

    // Type-erased forms: dest is a value of the type that info describes.
    static bool DeserializeValue(std::span<const uint8_t> data, const ValueInfo& info, void* dest,
                                 const ReadOptions& options = {});
    static std::optional<std::vector<uint8_t>> SerializeValue(const ValueInfo& info, const void* value,
                                                              const WriteOptions& options = {});
};

} // namespace narravel::drama
