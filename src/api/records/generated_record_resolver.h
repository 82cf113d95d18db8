#pragma once
// GeneratedRecordResolver: the formatter of each API value type, found by C++ type, and the list of every
// record layout (for tools, tests and the test server). It answers for every record (value type
// std::optional<R>: a null record is nil), the two enumerations and the container types the records use;
// for any other type it gives none. Its tables are built once, on first use, and are immutable after.
//
// ApiRecordFormatter<R> is the typed form: Serialize writes a record (or nil) at an offset of a growing
// buffer (what followed the offset is replaced) and gives the bytes written; Deserialize reads one at an
// offset and gives it (or null) with the bytes read, or throws ApiReadError with no record.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "api/records/record_type.h"

namespace narravel::api {

class ApiFormatter {
public:
    virtual ~ApiFormatter() = default;
    virtual const std::type_info& Type() const = 0;
    // The value type's name in the layouts ("UserState", "list of string", "AssetGroup").
    virtual std::string TypeName() const = 0;
    // value points to an object of Type().
    virtual size_t Serialize(std::vector<uint8_t>& buffer, size_t offset, const void* value) const = 0;
    virtual size_t Deserialize(std::span<const uint8_t> bytes, size_t offset, void* value) const = 0;
};

template <class M> class ApiValueFormatter final : public ApiFormatter {
public:
    const std::type_info& Type() const override { return typeid(M); }
    std::string TypeName() const override { return detail::Codec<M>::TypeName(); }
    size_t Serialize(std::vector<uint8_t>& buffer, size_t offset, const void* value) const override {
        buffer.resize(offset); // an offset past the end pads with zero bytes
        {
            MsgPackWriter writer(buffer);
            detail::Codec<M>::Write(writer, *static_cast<const M*>(value));
        }
        return buffer.size() - offset;
    }
    size_t Deserialize(std::span<const uint8_t> bytes, size_t offset, void* value) const override {
        MsgPackReader reader(bytes, offset);
        M read{};
        detail::Codec<M>::Read(reader, read);
        *static_cast<M*>(value) = std::move(read); // only a complete value replaces the target
        return reader.Offset() - offset;
    }
};

template <class R> class ApiRecordFormatter {
public:
    size_t Serialize(std::vector<uint8_t>& buffer, size_t offset, const std::optional<R>& record) const {
        return impl_.Serialize(buffer, offset, &record);
    }
    std::pair<std::optional<R>, size_t> Deserialize(std::span<const uint8_t> bytes, size_t offset) const {
        std::optional<R> record;
        const size_t read = impl_.Deserialize(bytes, offset, &record);
        return {std::move(record), read};
    }

private:
    ApiValueFormatter<std::optional<R>> impl_;
};

class GeneratedRecordResolver {
public:
    // The formatter of a value type, or null when the type is not an API value type.
    static const ApiFormatter* GetFormatter(const std::type_info& type);
    template <class M> static const ApiFormatter* GetFormatter() { return GetFormatter(typeid(M)); }

    // Every record layout, in the order of their areas.
    static std::span<const RecordType* const> Records();
    static const RecordType* FindRecord(std::string_view name);
    // By record type R (not std::optional<R>).
    static const RecordType* FindRecord(const std::type_info& type);
};

} // namespace narravel::api
