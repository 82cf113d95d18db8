/*
 * Writes, reads and converts records by walking a table of field descriptions, so one set of loops
 * serves the different record types. A map record is written as key and value pairs and matched by
 * name on reading; an array record relies on position alone. Binary reading tolerates unknown
 * entries, while JSON reading rejects them. Records are passed as void pointers, so the caller
 * must pair a RecordType with an object of the struct it describes.
 */
#include "api/records/record_type.h"

#include <cstring>
#include <limits>

#include "platform/core/log.h"

namespace narravel::api {

namespace detail {

void JsonFail(const std::string& what) { throw ApiJsonError(what); }

void LogReadError(std::string_view record, const ApiReadError& error) {
    platform::Log::Error("Unable to read " + std::string(record) + ": " + error.what());
}

void LogOutOfMemory(std::string_view record) {
    platform::Log::Error("Unable to read " + std::string(record) + ": out of memory");
}

// Encodes a key once so that WriteBody can copy it as raw bytes; "id" becomes a2 69 64. The
// temporary writer dies at the end of its statement, which trims the vector before it is returned.
std::vector<uint8_t> EncodeKey(std::string_view key) {
    std::vector<uint8_t> bytes;
    MsgPackWriter(bytes).Str(key);
    return bytes;
}

void Codec<int32_t>::FromJson(const Json& j, int32_t& v) {
    if (!j.is_number_integer()) JsonFail("expected an integer");
    const auto n = j.get<int64_t>();
    // The unsigned check catches what the signed one can't: 18446744073709551615 becomes -1 in n
    // and would pass the range test below.
    if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(INT32_MAX))
        JsonFail("integer beyond 32 bits");
    if (n < INT32_MIN || n > INT32_MAX) JsonFail("integer beyond 32 bits");
    v = static_cast<int32_t>(n);
}

// Values of every integer form the writer chooses, so that samples cover them all.
void Codec<int32_t>::Sample(int32_t& v, int seed) {
    static constexpr int32_t kValues[] = {5,     200,    -1,        70000, -100, 300,      -40000,
                                          65535, -32768, INT32_MAX, 127,   -33,  INT32_MIN};
    // The cast makes a negative seed a large unsigned number, so the index stays within the table.
    v = kValues[static_cast<size_t>(seed) % std::size(kValues)];
}

// Tells whether a field's default encodes to the same bytes as its reset value. It resets the
// field in the record passed in, so hand it a scratch record. The inner scopes end the writers'
// lives before the comparison; until then the vectors may have extra bytes at the end.
bool WritesAsZero(const FieldInfo& field, void* freshRecord) {
    std::vector<uint8_t> preset, zero;
    {
        MsgPackWriter presetWriter(preset);
        field.write(presetWriter, freshRecord);
    }
    field.reset(freshRecord);
    {
        MsgPackWriter zeroWriter(zero);
        field.write(zeroWriter, freshRecord);
    }
    return preset == zero;
}

} // namespace detail

// The hint is the entry's place in the input. A sender using the same field order is matched in
// one comparison; otherwise the table is scanned, and -1 means the key is unknown.
int RecordType::FindKey(std::string_view key, size_t hint) const {
    if (hint < fields_.size() && fields_[hint].key == key) return static_cast<int>(hint);
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i].key == key) return static_cast<int>(i);
    }
    return -1;
}

const FieldInfo* RecordType::FindJsonName(std::string_view name) const {
    for (const FieldInfo& f : fields_) {
        if (f.JsonName() == name) return &f;
    }
    return nullptr;
}

// The header announces the full field count, so fields are written even when null; leaving one out
// would make the reader take the next value as part of this record.
void RecordType::WriteBody(MsgPackWriter& writer, const void* record) const {
    const auto n = static_cast<uint32_t>(fields_.size());
    if (layout_ == Layout::Map) {
        writer.MapHeader(n);
        for (const FieldInfo& f : fields_) {
            writer.Raw(f.encodedKey);
            f.write(writer, record);
        }
    } else {
        writer.ArrayHeader(n);
        for (const FieldInfo& f : fields_)
            f.write(writer, record);
    }
}

void RecordType::ReadBody(MsgPackReader& reader, void* record) const {
    // Fields the input does not name end up null, 0 or false; the preset "id" of a request stays.
    if (layout_ == Layout::Map) {
        const uint32_t n = reader.ReadMapHeader();
        // Resetting comes before reading so that absent keys leave no old value. Fields flagged
        // zeroPreset are passed over, so the record must be newly built: a reused one would keep
        // their earlier values.
        for (const FieldInfo& f : fields_) {
            if (!f.presetId && !f.zeroPreset) f.reset(record);
        }
        for (uint32_t i = 0; i < n; ++i) {
            const std::string_view key = reader.ReadStr();
            const int index = FindKey(key, i);
            // The value of an unwanted key must still be consumed, or the next ReadStr would start
            // on it instead of on a key.
            if (index < 0 || fields_[static_cast<size_t>(index)].presetId)
                reader.Skip();
            else
                fields_[static_cast<size_t>(index)].read(reader, record);
        }
    } else {
        const uint32_t n = reader.ReadArrayHeader();
        // A shorter array leaves its missing tail reset; a longer one has its surplus skipped.
        // With three fields and five entries, entries 3 and 4 are skipped.
        for (const FieldInfo& f : fields_) {
            if (!f.zeroPreset) f.reset(record);
        }
        for (uint32_t i = 0; i < n; ++i) {
            if (i < fields_.size())
                fields_[i].read(reader, record);
            else
                reader.Skip();
        }
    }
}

Json RecordType::ToJson(const void* record) const {
    Json object = Json::object();
    object["$type"] = name_;
    for (const FieldInfo& f : fields_)
        object[std::string(f.JsonName())] = f.toJson(record);
    return object;
}

// Nothing is reset here: members the JSON does not name keep their value. "$type" may be absent
// but must match when present. A throw part-way leaves the fields converted so far changed.
void RecordType::FromJson(const Json& json, void* record) const {
    if (!json.is_object()) throw ApiJsonError(std::string(name_) + ": expected an object or null");
    for (const auto& [name, value] : json.items()) {
        if (name == "$type") {
            if (!value.is_string() || value.get<std::string>() != name_)
                throw ApiJsonError("expected a " + std::string(name_) + ", found " + value.dump());
            continue;
        }
        const FieldInfo* f = FindJsonName(name);
        if (!f) throw ApiJsonError(std::string(name_) + " has no field \"" + name + "\"");
        try {
            f->fromJson(value, record);
        } catch (const ApiJsonError& e) {
            // Puts record and field in front of the message; when records nest, the outer levels
            // add theirs too, so the text reads as a path to the bad value.
            throw ApiJsonError(std::string(name_) + "." + name + ": " + e.what());
        }
    }
}

// Neighbouring positions are 3 seeds apart, so int32_t fields at positions 0, 1 and 2 with seed 0
// get 5, 70000 and -40000. As 3 and the 13 table entries share no factor, thirteen positions in a
// row pass before a value repeats. Preset ids are kept, since a read would not restore a changed
// one.
void RecordType::FillSample(void* record, int seed) const {
    for (const FieldInfo& f : fields_) {
        if (!f.presetId) f.fillSample(record, seed + static_cast<int>(f.position) * 3);
    }
}

} // namespace narravel::api
