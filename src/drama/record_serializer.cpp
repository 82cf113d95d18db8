/*
 * Forwards the non-template calls to RecordReader and RecordWriter, turning a span without data
 * into nullopt or false before a reader sees it.
 */
#include "drama/record_serializer.h"

namespace narravel::drama {

std::optional<RecordTree> RecordSerializer::Deserialize(std::span<const uint8_t> data, const ReadOptions& options) {
    // Tests the pointer, not the size: an empty span over a real buffer still goes to the reader.
    if (data.data() == nullptr) {
        return std::nullopt;
    }
    return RecordReader::ReadUntyped(data, options);
}

bool RecordSerializer::DeserializeValue(std::span<const uint8_t> data, const ValueInfo& info, void* dest,
                                        const ReadOptions& options) {
    if (data.data() == nullptr) {
        return false;
    }
    return RecordReader::ReadTyped(data, info, dest, options);
}

std::optional<std::vector<uint8_t>> RecordSerializer::SerializeValue(const ValueInfo& info, const void* value,
                                                                     const WriteOptions& options) {
    return RecordWriter::Write(info, value, options);
}

} // namespace narravel::drama
