#pragma once
// API records: how every body sent to and read from the operator's server is laid out in MessagePack.
//
// A record is a plain struct (its member initialisers are its constructor's presets, such as the "id" of
// a request). Its wire layout is declared once, in a table of field descriptors: the record's name, its
// layout (a map with string keys, or an array with positions) and, per field in write order, the member,
// its wire key and its value type (deduced from the member). The same table writes and reads the record,
// turns it into JSON and back (for the inspection tool) and fills samples (for tests), so the client and
// a test server use the same layouts.
//
//   template <> const RecordType& RecordTypeOf<TicketRubyBalance>() {
//       NARRAVEL_API_MAP(TicketRubyBalance, NARRAVEL_API_KEY(ticket, "ticket"), NARRAVEL_API_KEY(ruby, "ruby"));
//   }
//
// Member types and how they travel: int32_t (smallest integer form; any integer form that fits 32 signed
// bits is read), bool, an int32 enum (its number, any value kept), NullableString (str or nil), NullableList
// (array or nil; elements are nullable), StringMap / IntMap (map or nil; a key twice is a read error), and
// a nested record as std::optional<R> (its own layout or nil).
//
// Reading: a map entry whose key the record does not know is skipped whole, a key twice keeps the later
// value, a key that does not occur leaves its field at null, 0 or false (replacing the preset); an array's
// surplus elements are skipped and missing positions are null, 0 or false. A field declared with
// NARRAVEL_API_PRESET_ID keeps its preset whatever the wire holds. Type mismatches, integers beyond 32
// bits and truncated input throw ApiReadError; the record being read is dropped (no partial record).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>
#include <tsl/ordered_map.h>

#include "api/records/msgpack_reader.h"
#include "api/records/msgpack_writer.h"

namespace narravel::api {

using Json = nlohmann::ordered_json;
using NullableString = std::optional<std::string>;
template <class T> using NullableList = std::optional<std::vector<std::optional<T>>>;
using StringMap = tsl::ordered_map<std::string, NullableString>;
using IntMap = tsl::ordered_map<std::string, int32_t>;

enum class Layout : uint8_t { Map, Array };

class RecordType;

// The layout of record R, defined next to R's table (one explicit specialisation per record).
template <class R> const RecordType& RecordTypeOf();

// Names of the enumerations carried by the records (specialised next to each enum).
template <class E> struct ApiEnumName;

// One field of a record: its member name, wire key (map layout), position and value type, and the
// operations on that member of a record object.
struct FieldInfo {
    std::string_view name;           // member name, also the JSON name of an array-layout field
    std::string_view key;            // wire key of a map-layout field (empty for array layouts)
    size_t position = 0;             // index in write order
    std::string typeName;            // "string", "int32", "list of ShopItem", ...
    bool presetId = false;           // read and dropped: the record keeps its preset
    bool zeroPreset = false;         // the constructor leaves it null, 0 or false: no reset before a read
    std::vector<uint8_t> encodedKey; // the key as a complete str value, copied on every write

    void (*write)(MsgPackWriter&, const void* record) = nullptr;
    void (*read)(MsgPackReader&, void* record) = nullptr;
    void (*reset)(void* record) = nullptr; // null, 0 or false
    Json (*toJson)(const void* record) = nullptr;
    void (*fromJson)(const Json&, void* record) = nullptr;
    void (*fillSample)(void* record, int seed) = nullptr;

    // The name a field has in JSON: the wire key of a map layout, the member name of an array layout.
    std::string_view JsonName() const { return key.empty() ? name : key; }
};

// Thrown by FromJson on JSON that does not fit the record.
class ApiJsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class RecordType {
public:
    template <class R> static RecordType Make(std::string_view name, Layout layout, std::vector<FieldInfo> fields);

    std::string_view Name() const { return name_; }
    Layout GetLayout() const { return layout_; }
    std::span<const FieldInfo> Fields() const { return fields_; }
    const std::type_info& Type() const { return *type_; }
    // Index of the field whose key is these bytes, or -1; hint is tried first (entries usually come in order).
    int FindKey(std::string_view key, size_t hint) const;
    const FieldInfo* FindJsonName(std::string_view name) const;

    // A new instance with the constructor's presets, as a pointer to the record type.
    std::shared_ptr<void> New() const { return newInstance_(); }
    // The record's own layout (never nil).
    void WriteBody(MsgPackWriter& writer, const void* record) const;
    // Reads the layout into record, an instance fresh from its constructor (fields it presets to null,
    // 0 or false are not cleared again).
    void ReadBody(MsgPackReader& reader, void* record) const;
    // {"$type": name, field: value, ...}; FromJson starts from the record's current values and sets the
    // fields the JSON names (unknown names and a "$type" of another record are errors).
    Json ToJson(const void* record) const;
    void FromJson(const Json& json, void* record) const;
    // Puts a non-default value into every field (nested records and lists included).
    void FillSample(void* record, int seed) const;

private:
    std::string_view name_;
    Layout layout_ = Layout::Map;
    std::vector<FieldInfo> fields_;
    const std::type_info* type_ = nullptr;
    std::shared_ptr<void> (*newInstance_)() = nullptr;
};

// ---------------------------------------------------------------------------------------------------------
// Value codecs: one per member type, chosen at compile time.

namespace detail {

template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
template <class T> struct IsVector : std::false_type {};
template <class T> struct IsVector<std::vector<T>> : std::true_type {};
template <class T> struct IsOrderedMap : std::false_type {};
template <class V> struct IsOrderedMap<tsl::ordered_map<std::string, V>> : std::true_type {};

[[noreturn]] void JsonFail(const std::string& what);

// The non-nil part of a nullable value: str, array, map or a record's layout.
template <class T> struct Body;

template <class T> struct Codec;

template <> struct Codec<int32_t> {
    static void Write(MsgPackWriter& w, const int32_t& v) { w.Int(v); }
    static void Read(MsgPackReader& r, int32_t& v) { v = r.ReadInt32(); }
    static Json ToJson(const int32_t& v) { return v; }
    static void FromJson(const Json& j, int32_t& v);
    static void Sample(int32_t& v, int seed);
    static std::string TypeName() { return "int32"; }
};

template <> struct Codec<bool> {
    static void Write(MsgPackWriter& w, const bool& v) { w.Bool(v); }
    static void Read(MsgPackReader& r, bool& v) { v = r.ReadBool(); }
    static Json ToJson(const bool& v) { return v; }
    static void FromJson(const Json& j, bool& v) {
        if (!j.is_boolean()) JsonFail("expected true or false");
        v = j.get<bool>();
    }
    static void Sample(bool& v, int) { v = true; }
    static std::string TypeName() { return "bool"; }
};

template <class E>
requires std::is_enum_v<E>
struct Codec<E> {
    static_assert(std::is_same_v<std::underlying_type_t<E>, int32_t>, "API enumerations are int32");
    static void Write(MsgPackWriter& w, const E& v) { w.Int(static_cast<int32_t>(v)); }
    static void Read(MsgPackReader& r, E& v) { v = static_cast<E>(r.ReadInt32()); }
    static Json ToJson(const E& v) { return static_cast<int32_t>(v); }
    static void FromJson(const Json& j, E& v) {
        int32_t n = 0;
        Codec<int32_t>::FromJson(j, n);
        v = static_cast<E>(n);
    }
    static void Sample(E& v, int) { v = static_cast<E>(7); } // outside the defined values: kept as it is
    static std::string TypeName() { return std::string(ApiEnumName<E>::value); }
};

template <class X> struct Codec<std::optional<X>> {
    static void Write(MsgPackWriter& w, const std::optional<X>& v) {
        if (v)
            Body<X>::Write(w, *v);
        else
            w.Nil();
    }
    static void Read(MsgPackReader& r, std::optional<X>& v) {
        if (r.TryReadNil())
            v.reset();
        else
            Body<X>::Read(r, v.emplace());
    }
    static Json ToJson(const std::optional<X>& v) { return v ? Body<X>::ToJson(*v) : Json(nullptr); }
    static void FromJson(const Json& j, std::optional<X>& v) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        if (!v) v.emplace();
        Body<X>::FromJson(j, *v);
    }
    static void Sample(std::optional<X>& v, int seed) { Body<X>::Sample(v.emplace(), seed); }
    static std::string TypeName() { return Body<X>::TypeName(); }
};

// Strings are the bulk of a reply: read straight into the value, without an empty string first.
template <> struct Codec<std::optional<std::string>>;

template <> struct Body<std::string> {
    static void Write(MsgPackWriter& w, const std::string& v) { w.Str(v); }
    static void Read(MsgPackReader& r, std::string& v) {
        const std::string_view text = r.ReadStr();
        r.Charge(text.size());
        v = text;
    }
    static Json ToJson(const std::string& v) { return v; }
    static void FromJson(const Json& j, std::string& v) {
        if (!j.is_string()) JsonFail("expected a string or null");
        v = j.get<std::string>();
    }
    static void Sample(std::string& v, int seed) { v = "s" + std::to_string(seed); }
    static std::string TypeName() { return "string"; }
};

template <class E> struct Body<std::vector<E>> {
    static void Write(MsgPackWriter& w, const std::vector<E>& v) {
        w.ArrayHeader(static_cast<uint32_t>(v.size()));
        for (const E& e : v)
            Codec<E>::Write(w, e);
    }
    static void Read(MsgPackReader& r, std::vector<E>& v) {
        // n is at most the bytes that remain, but an element can decode to far more than its byte: nothing
        // is reserved ahead, and each element is charged as it is read.
        const uint32_t n = r.ReadArrayHeader();
        v.clear();
        for (uint32_t i = 0; i < n; ++i) {
            r.Charge(sizeof(E));
            Codec<E>::Read(r, v.emplace_back());
        }
    }
    static Json ToJson(const std::vector<E>& v) {
        Json array = Json::array();
        for (const E& e : v)
            array.push_back(Codec<E>::ToJson(e));
        return array;
    }
    static void FromJson(const Json& j, std::vector<E>& v) {
        if (!j.is_array()) JsonFail("expected an array or null");
        v.clear();
        for (const Json& e : j)
            Codec<E>::FromJson(e, v.emplace_back());
    }
    // Two elements and a null one, so that nil elements are covered too.
    static void Sample(std::vector<E>& v, int seed) {
        v.clear();
        Codec<E>::Sample(v.emplace_back(), seed + 1);
        Codec<E>::Sample(v.emplace_back(), seed + 2);
        v.emplace_back();
    }
    static std::string TypeName() { return "list of " + Codec<E>::TypeName(); }
};

template <class V> struct Body<tsl::ordered_map<std::string, V>> {
    using Map = tsl::ordered_map<std::string, V>;
    static void Write(MsgPackWriter& w, const Map& v) {
        w.MapHeader(static_cast<uint32_t>(v.size()));
        for (const auto& [key, value] : v) {
            w.Str(key);
            Codec<V>::Write(w, value);
        }
    }
    static void Read(MsgPackReader& r, Map& v) {
        const uint32_t n = r.ReadMapHeader();
        v.clear();
        for (uint32_t i = 0; i < n; ++i) {
            const size_t at = r.Offset();
            const std::string_view keyText = r.ReadStr();
            // The entry, its key's text and about a bucket of the index.
            r.Charge(sizeof(typename Map::value_type) + keyText.size() + 16);
            std::string key(keyText);
            V value{};
            Codec<V>::Read(r, value);
            if (!v.try_emplace(std::move(key), std::move(value)).second) throw ApiReadError("dictionary key twice", at);
        }
    }
    static Json ToJson(const Map& v) {
        Json object = Json::object();
        for (const auto& [key, value] : v)
            object[key] = Codec<V>::ToJson(value);
        return object;
    }
    static void FromJson(const Json& j, Map& v) {
        if (!j.is_object()) JsonFail("expected an object or null");
        v.clear();
        for (const auto& [key, value] : j.items())
            Codec<V>::FromJson(value, v[key]);
    }
    static void Sample(Map& v, int seed) {
        v.clear();
        Codec<V>::Sample(v["k" + std::to_string(seed)], seed + 1);
        Codec<V>::Sample(v["k" + std::to_string(seed + 1)], seed + 2);
    }
    static std::string TypeName() {
        return "dictionary of string to " + (std::is_same_v<V, int32_t> ? std::string("int32") : "string");
    }
};

template <> struct Codec<std::optional<std::string>> {
    using V = std::optional<std::string>;
    static void Write(MsgPackWriter& w, const V& v) {
        if (v)
            w.Str(*v);
        else
            w.Nil();
    }
    static void Read(MsgPackReader& r, V& v) {
        if (r.TryReadNil()) {
            v.reset();
            return;
        }
        const std::string_view text = r.ReadStr();
        r.Charge(text.size());
        if (v)
            v->assign(text);
        else
            v.emplace(text);
    }
    static Json ToJson(const V& v) { return v ? Json(*v) : Json(nullptr); }
    static void FromJson(const Json& j, V& v) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        if (!j.is_string()) JsonFail("expected a string or null");
        v = j.get<std::string>();
    }
    static void Sample(V& v, int seed) { v = "s" + std::to_string(seed); }
    static std::string TypeName() { return "string"; }
};

// A nested record: its own layout.
template <class R> struct Body {
    static void Write(MsgPackWriter& w, const R& v) { RecordTypeOf<R>().WriteBody(w, &v); }
    static void Read(MsgPackReader& r, R& v) { RecordTypeOf<R>().ReadBody(r, &v); }
    static Json ToJson(const R& v) { return RecordTypeOf<R>().ToJson(&v); }
    static void FromJson(const Json& j, R& v) { RecordTypeOf<R>().FromJson(j, &v); }
    static void Sample(R& v, int seed) { RecordTypeOf<R>().FillSample(&v, seed); }
    static std::string TypeName() { return std::string(RecordTypeOf<R>().Name()); }
};

template <class R, auto Member> auto& MemberOf(void* record) { return static_cast<R*>(record)->*Member; }
template <class R, auto Member> const auto& MemberOf(const void* record) {
    return static_cast<const R*>(record)->*Member;
}

std::vector<uint8_t> EncodeKey(std::string_view key);
// True when the field of a fresh record writes the same as after its reset (its preset is null, 0, false).
bool WritesAsZero(const FieldInfo& field, void* freshRecord);

} // namespace detail

// The descriptor of member Member of record R; key is empty for array layouts.
template <class R, auto Member>
FieldInfo MakeField(std::string_view name, std::string_view key, bool presetId = false) {
    using M = std::remove_cvref_t<decltype(std::declval<R&>().*Member)>;
    using C = detail::Codec<M>;
    FieldInfo f;
    f.name = name;
    f.key = key;
    f.typeName = C::TypeName();
    f.presetId = presetId;
    if (!key.empty()) f.encodedKey = detail::EncodeKey(key);
    f.write = [](MsgPackWriter& w, const void* r) { C::Write(w, detail::MemberOf<R, Member>(r)); };
    f.read = [](MsgPackReader& rd, void* r) { C::Read(rd, detail::MemberOf<R, Member>(r)); };
    f.reset = [](void* r) { detail::MemberOf<R, Member>(r) = M{}; };
    f.toJson = [](const void* r) { return C::ToJson(detail::MemberOf<R, Member>(r)); };
    f.fromJson = [](const Json& j, void* r) { C::FromJson(j, detail::MemberOf<R, Member>(r)); };
    f.fillSample = [](void* r, int seed) { C::Sample(detail::MemberOf<R, Member>(r), seed); };
    return f;
}

template <class R> RecordType RecordType::Make(std::string_view name, Layout layout, std::vector<FieldInfo> fields) {
    RecordType t;
    t.name_ = name;
    t.layout_ = layout;
    t.type_ = &typeid(R);
    t.newInstance_ = []() -> std::shared_ptr<void> { return std::make_shared<R>(); };
    R fresh{};
    for (size_t i = 0; i < fields.size(); ++i) {
        fields[i].position = i;
        fields[i].zeroPreset = detail::WritesAsZero(fields[i], &fresh);
    }
    t.fields_ = std::move(fields);
    return t;
}

// Whole bodies: a record (or null) as bytes, and back. Decode throws ApiReadError; bytes after the value
// are left alone, as the server's serializer does.
template <class R> void EncodeTo(std::vector<uint8_t>& out, const std::optional<R>& record) {
    MsgPackWriter writer(out);
    detail::Codec<std::optional<R>>::Write(writer, record);
}
template <class R> std::vector<uint8_t> Encode(const R& record) {
    std::vector<uint8_t> out;
    {
        MsgPackWriter writer(out);
        RecordTypeOf<R>().WriteBody(writer, &record);
    }
    return out;
}
template <class R> std::optional<R> Decode(std::span<const uint8_t> bytes, size_t* bytesRead = nullptr) {
    MsgPackReader reader(bytes);
    std::optional<R> record;
    detail::Codec<std::optional<R>>::Read(reader, record);
    if (bytesRead) *bytesRead = reader.Offset();
    return record;
}

namespace detail {
void LogReadError(std::string_view record, const ApiReadError& error);
void LogOutOfMemory(std::string_view record);
} // namespace detail

// Decode for untrusted replies: false (with "Unable to read <record>: <reason> at offset N" logged and
// record left as it was) instead of an exception, also when memory runs out.
template <class R> bool TryDecode(std::span<const uint8_t> bytes, std::optional<R>& record) {
    try {
        record = Decode<R>(bytes);
        return true;
    } catch (const ApiReadError& e) {
        detail::LogReadError(RecordTypeOf<R>().Name(), e);
        return false;
    } catch (const std::bad_alloc&) {
        detail::LogOutOfMemory(RecordTypeOf<R>().Name());
        return false;
    }
}

} // namespace narravel::api

// Table macros, used inside a RecordTypeOf<R>() specialisation (they name the record R).
#define NARRAVEL_API_MAP(Type, ...) NARRAVEL_API_TABLE_(Type, ::narravel::api::Layout::Map, __VA_ARGS__)
#define NARRAVEL_API_ARRAY(Type, ...) NARRAVEL_API_TABLE_(Type, ::narravel::api::Layout::Array, __VA_ARGS__)
#define NARRAVEL_API_TABLE_(Type, layout, ...)                                                                         \
    using R [[maybe_unused]] = Type;                                                                                   \
    static const ::narravel::api::RecordType type =                                                                    \
        ::narravel::api::RecordType::Make<R>(#Type, layout, {__VA_OPT__(__VA_ARGS__)});                                \
    return type
#define NARRAVEL_API_KEY(member, key) ::narravel::api::MakeField<R, &R::member>(#member, key)
#define NARRAVEL_API_PRESET_ID(member) ::narravel::api::MakeField<R, &R::member>(#member, "id", true)
#define NARRAVEL_API_POS(member) ::narravel::api::MakeField<R, &R::member>(#member, {})

// Declares the table of a record (in the record's header, after the struct).
// Used inside namespace narravel::api.
#define NARRAVEL_API_RECORD(Type) template <> const RecordType& RecordTypeOf<Type>()
