#pragma once
// RecordRegistry: the known record types of the binary record format ("TBSD", see record_serializer.h).
//
// A record is a plain struct with public members whose initialisers are its defaults. It is declared once,
// at start-up, before anything is read or written: its stored full name (namespaces joined by ".", nested
// types by "+"), its C++ type, its base record (whose members it inherits) and its members in declaration
// order. The serializer finds a type by stored name when reading and by C++ type (or dynamic type, for
// polymorphic records) when writing. Declarations can live anywhere (a record of another library is declared
// from the library that stores it); call your registration function once (e.g. with std::call_once) before
// the first read or write. Declaring a type twice is harmless: the second declaration is ignored.
//
//   void RegisterStoryRecords() {
//       auto& r = narravel::drama::RecordRegistry::Global();
//       NARRAVEL_RECORD(r, Command, "Narravel.Player.Command", id, startTime);
//       NARRAVEL_RECORD_DERIVED(r, MetaCommand, Command, "Narravel.Player.MetaCommand");
//       NARRAVEL_RECORD(r, Chapter::CommandState, "Narravel.Player.Chapter+CommandState", id, commands);
//       NARRAVEL_RECORD(r, Chapter, "Narravel.Player.Chapter", id, states);
//       // a stored name that is not a valid C++ name, or a read-write property:
//       NARRAVEL_RECORD(r, Foo, "Game.Foo", a, b).Member("default", &Foo::default_).Property("level", &Foo::level);
//       NARRAVEL_RECORD_ENUM(r, ObjectTransition::Type, "Type", FadeIn, FadeOut, Fade, Blur);
//   }
//
// Member C++ types (ValueKind): bool; int8/16/32/64 and unsigned; char16_t; float; double; std::string;
// enums (declare their names with NARRAVEL_RECORD_ENUM to read or write them by name); std::vector<X>;
// tsl::ordered_map<K, V> (or std::map) with any K and V here; std::optional<X> (nullable X: nullopt is the
// stored null, e.g. a string or list that may be null); nested records by value; polymorphic records as
// std::shared_ptr<B> where B derives from platform::Record (a value's dynamic type decides what is stored);
// RecordAny for members typed "object" (null, int, float, string or a record).
// The writer stores only bool, int32, int32-based enums, float, string, records and containers of those;
// other number widths are declared so that a write fails with the format's error instead of silently.
//
// Rules: the base must be declared before the derived type; polymorphic types (shared_ptr members, roots
// read polymorphically) must derive from platform::Record; abstract types are declared like the others but
// cannot be created. Registration is not meant to race with reads; lookups are thread-safe.
//
// Reflection (for converters): RecordInfo::Members() lists members with name and ValueInfo; ValueInfo says
// the kind and gives type-erased accessors (a value of a scalar kind is the C++ type named in ValueKind;
// containers, optionals, record pointers and enums through the function pointers below).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include <tsl/ordered_map.h>

#include "platform/data/record.h"

namespace narravel::drama {

class RecordInfo;
class EnumInfo;
class RecordRegistry;

// The C++ shape of a value. Scalar kinds name the C++ type a value pointer points to.
enum class ValueKind : uint8_t {
    Bool,       // bool
    Int8,       // int8_t
    UInt8,      // uint8_t
    Int16,      // int16_t
    UInt16,     // uint16_t
    Char16,     // char16_t
    Int32,      // int32_t
    UInt32,     // uint32_t
    Int64,      // int64_t
    UInt64,     // uint64_t
    Float,      // float
    Double,     // double
    String,     // std::string (UTF-8)
    Enum,       // an enum type; getEnum/setEnum, EnumInfo for names
    List,       // std::vector<element>
    Dictionary, // ordered map key -> element
    Optional,   // std::optional<element>
    Record,     // a record by value; FindRecord()
    RecordPtr,  // std::shared_ptr<B>, B derived from platform::Record; FindRecord() is B's
    Any,        // RecordAny
};

// A member typed "object": null, a 32-bit integer, a float, a string or a record.
using RecordAny = std::variant<std::monostate, int32_t, float, std::string, platform::RecordPtr>;

// Type-erased description of one C++ value type. One static instance per type (ValueInfoOf<T>()).
struct ValueInfo {
    using ConstVisitor = std::function<void(const void* element)>;
    using Filler = std::function<void(void* element)>;
    using EntryVisitor = std::function<void(const void* key, const void* value)>;
    // Fills a default key and value; returns false to leave the pair out.
    using EntryFiller = std::function<bool(void* key, void* value)>;

    ValueKind kind = ValueKind::Int32;
    const std::type_info* type = nullptr;
    size_t sizeOf = 0;
    const ValueInfo* element = nullptr;     // List element, Dictionary value, Optional inner
    const ValueInfo* key = nullptr;         // Dictionary key
    const std::type_info* target = nullptr; // Record / RecordPtr record type, Enum type

    void (*reset)(void* value) = nullptr; // value = T{} (what a stored null gives)

    // List and Dictionary
    size_t (*size)(const void* container) = nullptr;
    void (*clear)(void* container) = nullptr;
    void (*reserve)(void* container, size_t count) = nullptr;
    // List: visit elements in order; append one default element filled by the callback.
    void (*forEachElement)(const void* list, const ConstVisitor& visit) = nullptr;
    void (*appendElement)(void* list, const Filler& fill) = nullptr;
    // Dictionary: visit pairs in iteration order; insert one pair (false: left out, or key already there).
    void (*forEachEntry)(const void* dict, const EntryVisitor& visit) = nullptr;
    bool (*insertEntry)(void* dict, const EntryFiller& fill) = nullptr;
    // Optional
    const void* (*getOptional)(const void* optional) = nullptr; // null when empty
    void* (*emplaceOptional)(void* optional) = nullptr;         // engages with a default value
    // RecordPtr: get the pointee; set returns false when the record is not a B.
    platform::Record* (*getRecord)(const void* pointer) = nullptr;
    bool (*setRecord)(void* pointer, platform::RecordPtr record) = nullptr;
    // Sets the pointer to b, a B* inside the record that owner holds (RecordInfo::Upcast found it).
    void (*setRecordAs)(void* pointer, platform::RecordPtr owner, void* b) = nullptr;
    // Enum: the number, and the underlying type's width in bytes and signedness.
    int64_t (*getEnum)(const void* value) = nullptr;
    void (*setEnum)(void* value, int64_t number) = nullptr;
    uint8_t enumSize = 0;
    bool enumSigned = false;

    // Lookups go to the given registry, or to RecordRegistry::Global() when it is null.
    // The registered record type of a Record or RecordPtr kind (null when not declared).
    const RecordInfo* FindRecord(const RecordRegistry* registry = nullptr) const;
    // The declared names of an Enum kind (null when not declared).
    const EnumInfo* FindEnum(const RecordRegistry* registry = nullptr) const;
    // Short type name used in messages ("Int32", "Single", "String", "Command", "Command[]").
    std::string Name(const RecordRegistry* registry = nullptr) const;
    // Full type name used in the writer's "unsupported type" error ("System.Int64").
    std::string FullName(const RecordRegistry* registry = nullptr) const;

    // Cache of FindRecord / FindEnum (declarations are never removed).
    struct Cache {
        mutable std::atomic<const void*> value{nullptr};
        Cache() = default;
        Cache(const Cache&) {}
        Cache& operator=(const Cache&) { return *this; }
    } resolved;
};

template <class T> const ValueInfo& ValueInfoOf();

struct MemberInfo {
    std::string name;
    const ValueInfo* type = nullptr;
    bool isProperty = false; // read-write property: listed after the fields in the stored member order
    // A std::string member whose default is drawn (a fresh id; RecordBuilder::DrawnDefault), else null.
    std::string (*drawDefault)() = nullptr;
    // Address of the member inside an object of the record type that lists this member.
    std::function<void*(void*)> locate;

    void* Locate(void* record) const { return locate(record); }
    const void* Locate(const void* record) const { return locate(const_cast<void*>(record)); }
};

class EnumInfo {
public:
    EnumInfo(std::string name, std::vector<std::pair<std::string, int64_t>> values)
        : name_(std::move(name)), values_(std::move(values)) {}
    const std::string& Name() const { return name_; }
    const std::vector<std::pair<std::string, int64_t>>& Values() const { return values_; }
    // The number of the value whose name equals text, letter case ignored.
    std::optional<int64_t> Parse(std::string_view text) const;
    // The name of a number, or null when no value has it.
    const std::string* NameOf(int64_t number) const;

private:
    std::string name_;
    std::vector<std::pair<std::string, int64_t>> values_;
};

class RecordInfo {
public:
    const std::string& FullName() const { return fullName_; }
    // The name without namespace or outer type ("CommandState" for "Narravel.Player.Chapter+CommandState").
    std::string_view ShortName() const;
    const std::type_info& Type() const { return *type_; }
    const RecordInfo* Base() const { return base_; }
    // True when this is other or derives from it.
    bool DerivesFrom(const RecordInfo& other) const;
    bool IsPolymorphic() const { return polymorphic_; }
    bool IsAbstract() const { return !newInstance_; }

    // Members in declaration order, inherited ones first.
    std::span<const MemberInfo> Members() const { return members_; }
    // Members in the order of the stored type entry: fields sorted by name, then properties sorted by name.
    std::span<const MemberInfo* const> StoredMembers() const { return stored_; }
    const MemberInfo* FindMember(std::string_view name) const;

    // The value description of this type by value.
    const ValueInfo& Value() const { return *value_; }
    // A default-constructed instance, as a pointer to T (null for abstract types).
    std::shared_ptr<void> NewInstance() const { return newInstance_ ? newInstance_() : nullptr; }
    // A default-constructed instance as a record (null for abstract or non-polymorphic types).
    platform::RecordPtr NewRecord() const { return newRecord_ ? newRecord_(nullptr) : nullptr; }
    // The same, with the T* inside it in *self (null when none is made): no cast back from the base.
    platform::RecordPtr NewRecord(void** self) const {
        *self = nullptr;
        return newRecord_ ? newRecord_(self) : nullptr;
    }
    // The T* inside a record whose dynamic type is T or derives from it, else null.
    void* FromRecord(platform::Record* record) const { return fromRecord_ ? fromRecord_(record) : nullptr; }
    // Move-assigns one T onto another (both pointers to T).
    void MoveAssign(void* target, void* source) const { moveAssign_(target, source); }
    // The target type's part of a T (self points to a T) when target is T or a declared base of it
    // (through Base<B>() declarations), else null: a cast without the run-time search of dynamic_cast.
    void* Upcast(void* self, const RecordInfo& target) const {
        const RecordInfo* info = this;
        while (info != &target) {
            if (!info->toBase_) return nullptr;
            self = info->toBase_(self);
            info = info->base_;
        }
        return self;
    }

private:
    template <class T> friend class RecordBuilder;
    friend class RecordRegistry;

    std::string fullName_;
    const std::type_info* type_ = nullptr;
    const RecordInfo* base_ = nullptr;
    bool polymorphic_ = false;
    std::vector<MemberInfo> members_;
    std::vector<const MemberInfo*> stored_;
    std::unordered_map<std::string, size_t> byName_;
    const ValueInfo* value_ = nullptr;
    std::shared_ptr<void> (*newInstance_)() = nullptr;
    platform::RecordPtr (*newRecord_)(void** self) = nullptr;
    void* (*fromRecord_)(platform::Record*) = nullptr;
    void (*moveAssign_)(void*, void*) = nullptr;
    void* (*toBase_)(void*) = nullptr; // T* to its declared base's pointer

    void Seal(); // sorts the stored order and builds the name index
};

template <class T> class RecordBuilder;

class RecordRegistry {
public:
    // The process-wide registry that the serializer consults.
    static RecordRegistry& Global();

    RecordRegistry() = default;
    RecordRegistry(const RecordRegistry&) = delete;
    RecordRegistry& operator=(const RecordRegistry&) = delete;

    // Starts the declaration of T under its stored full name; the declaration is added when the returned
    // builder goes out of scope (end of the statement). A full name already taken by another type throws
    // std::logic_error; T already declared: the builder does nothing.
    template <class T> RecordBuilder<T> Declare(std::string fullName);

    template <class E> void DeclareEnum(std::string shortName, std::vector<std::pair<std::string, E>> values);

    const RecordInfo* FindByName(std::string_view fullName) const;
    const RecordInfo* FindByType(const std::type_info& type) const;
    template <class T> const RecordInfo* Find() const { return FindByType(typeid(T)); }
    // The declared type of a record's dynamic type.
    const RecordInfo* FindFor(const platform::Record& record) const { return FindByType(typeid(record)); }
    const EnumInfo* FindEnum(const std::type_info& type) const;
    // A new default instance of the polymorphic type stored under fullName, or null.
    platform::RecordPtr Create(std::string_view fullName) const;
    std::vector<const RecordInfo*> All() const;

private:
    template <class T> friend class RecordBuilder;
    void Add(std::unique_ptr<RecordInfo> info);
    bool Has(const std::type_info& type, const std::string& fullName) const;
    void AddEnum(const std::type_info& type, std::unique_ptr<EnumInfo> info);

    mutable std::shared_mutex mutex_;
    std::vector<std::unique_ptr<RecordInfo>> records_;
    std::unordered_map<std::string, const RecordInfo*> byName_;
    std::unordered_map<std::type_index, const RecordInfo*> byType_;
    std::unordered_map<std::type_index, std::unique_ptr<EnumInfo>> enums_;
};

// ---------------------------------------------------------------------------------------------------------
// Declaration builder

template <class T> class RecordBuilder {
public:
    RecordBuilder(RecordRegistry* registry, std::string fullName);
    RecordBuilder(RecordBuilder&&) = delete;
    ~RecordBuilder();

    // Inherits B's members (B must be declared already). Call first.
    template <class B> RecordBuilder& Base();

    // A public field, stored under name.
    template <class C, class M> RecordBuilder& Member(std::string name, M C::*member) {
        return Add(std::move(name), member, false);
    }
    // A public read-write property: stored after the fields.
    template <class C, class M> RecordBuilder& Property(std::string name, M C::*member) {
        return Add(std::move(name), member, true);
    }
    // Marks the std::string member declared as name (here or in a base) as drawn afresh by default: the
    // reader builds the record inside DeferredDraws::Scope and calls draw only when the stored record holds
    // no value for the member (or one of another type).
    RecordBuilder& DrawnDefault(std::string_view name, std::string (*draw)()) {
        if (info_) {
            for (MemberInfo& m : info_->members_) {
                if (m.name == name && m.type->kind == ValueKind::String) m.drawDefault = draw;
            }
        }
        return *this;
    }

private:
    template <class C, class M> RecordBuilder& Add(std::string name, M C::*member, bool isProperty);

    RecordRegistry* registry_;
    std::unique_ptr<RecordInfo> info_;
};

// ---------------------------------------------------------------------------------------------------------
// Implementation details of ValueInfoOf

namespace detail {

template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};

template <class T> struct IsSharedPtr : std::false_type {};
template <class T> struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

template <class T> struct IsMap : std::false_type {};
template <class K, class V, class H, class E, class A, class C, class I>
struct IsMap<tsl::ordered_map<K, V, H, E, A, C, I>> : std::true_type {};
template <class K, class V, class C, class A> struct IsMap<std::map<K, V, C, A>> : std::true_type {};

template <class T> void Reset(void* p) { *static_cast<T*>(p) = T{}; }

template <class T> ValueInfo BuildScalar(ValueKind kind) {
    ValueInfo v;
    v.kind = kind;
    v.type = &typeid(T);
    v.sizeOf = sizeof(T);
    v.reset = &Reset<T>;
    return v;
}

template <class L> void FillListOps(ValueInfo& v) {
    using E = typename L::value_type;
    v.kind = ValueKind::List;
    v.element = &ValueInfoOf<E>();
    v.size = [](const void* p) -> size_t { return static_cast<const L*>(p)->size(); };
    v.clear = [](void* p) { static_cast<L*>(p)->clear(); };
    v.reserve = [](void* p, size_t n) { static_cast<L*>(p)->reserve(n); };
    v.forEachElement = [](const void* p, const ValueInfo::ConstVisitor& visit) {
        for (const auto& e : *static_cast<const L*>(p)) {
            if constexpr (std::is_same_v<E, bool>) {
                const bool element = e; // std::vector<bool> hands out proxies
                visit(&element);
            } else {
                visit(&e);
            }
        }
    };
    v.appendElement = [](void* p, const ValueInfo::Filler& fill) {
        E element{};
        fill(&element);
        static_cast<L*>(p)->push_back(std::move(element));
    };
}

template <class M> void FillMapOps(ValueInfo& v) {
    using K = typename M::key_type;
    using V = typename M::mapped_type;
    v.kind = ValueKind::Dictionary;
    v.key = &ValueInfoOf<K>();
    v.element = &ValueInfoOf<V>();
    v.size = [](const void* p) -> size_t { return static_cast<const M*>(p)->size(); };
    v.clear = [](void* p) { static_cast<M*>(p)->clear(); };
    v.reserve = [](void* p, size_t n) {
        if constexpr (requires(M & m) { m.reserve(n); }) {
            static_cast<M*>(p)->reserve(n);
        }
    };
    v.forEachEntry = [](const void* p, const ValueInfo::EntryVisitor& visit) {
        for (const auto& [k, value] : *static_cast<const M*>(p)) {
            visit(&k, &value);
        }
    };
    v.insertEntry = [](void* p, const ValueInfo::EntryFiller& fill) -> bool {
        K k{};
        V value{};
        if (!fill(&k, &value)) {
            return false;
        }
        return static_cast<M*>(p)->try_emplace(std::move(k), std::move(value)).second;
    };
}

template <class T> ValueInfo Build() {
    if constexpr (std::is_same_v<T, bool>) {
        return BuildScalar<T>(ValueKind::Bool);
    } else if constexpr (std::is_same_v<T, char16_t>) {
        return BuildScalar<T>(ValueKind::Char16);
    } else if constexpr (std::is_same_v<T, float>) {
        return BuildScalar<T>(ValueKind::Float);
    } else if constexpr (std::is_same_v<T, double>) {
        return BuildScalar<T>(ValueKind::Double);
    } else if constexpr (std::is_integral_v<T>) {
        static_assert(sizeof(T) <= 8, "unsupported integer width");
        constexpr bool s = std::is_signed_v<T>;
        constexpr ValueKind kinds[2][4] = {{ValueKind::UInt8, ValueKind::UInt16, ValueKind::UInt32, ValueKind::UInt64},
                                           {ValueKind::Int8, ValueKind::Int16, ValueKind::Int32, ValueKind::Int64}};
        constexpr int w = sizeof(T) == 1 ? 0 : sizeof(T) == 2 ? 1 : sizeof(T) == 4 ? 2 : 3;
        return BuildScalar<T>(kinds[s ? 1 : 0][w]);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return BuildScalar<T>(ValueKind::String);
    } else if constexpr (std::is_same_v<T, RecordAny>) {
        return BuildScalar<T>(ValueKind::Any);
    } else if constexpr (std::is_enum_v<T>) {
        using U = std::underlying_type_t<T>;
        ValueInfo v = BuildScalar<T>(ValueKind::Enum);
        v.target = &typeid(T);
        v.enumSize = sizeof(U);
        v.enumSigned = std::is_signed_v<U>;
        v.getEnum = [](const void* p) -> int64_t {
            return static_cast<int64_t>(static_cast<U>(*static_cast<const T*>(p)));
        };
        v.setEnum = [](void* p, int64_t n) { *static_cast<T*>(p) = static_cast<T>(static_cast<U>(n)); };
        return v;
    } else if constexpr (IsVector<T>::value) {
        ValueInfo v = BuildScalar<T>(ValueKind::List);
        FillListOps<T>(v);
        return v;
    } else if constexpr (IsMap<T>::value) {
        ValueInfo v = BuildScalar<T>(ValueKind::Dictionary);
        FillMapOps<T>(v);
        return v;
    } else if constexpr (IsOptional<T>::value) {
        using E = typename T::value_type;
        ValueInfo v = BuildScalar<T>(ValueKind::Optional);
        v.element = &ValueInfoOf<E>();
        v.getOptional = [](const void* p) -> const void* {
            const auto& o = *static_cast<const T*>(p);
            return o ? &*o : nullptr;
        };
        v.emplaceOptional = [](void* p) -> void* { return &static_cast<T*>(p)->emplace(); };
        return v;
    } else if constexpr (IsSharedPtr<T>::value) {
        using B = typename T::element_type;
        static_assert(std::is_base_of_v<platform::Record, B>,
                      "a record held by shared_ptr must derive from narravel::platform::Record");
        ValueInfo v = BuildScalar<T>(ValueKind::RecordPtr);
        v.target = &typeid(B);
        v.getRecord = [](const void* p) -> platform::Record* { return static_cast<const T*>(p)->get(); };
        v.setRecord = [](void* p, platform::RecordPtr r) -> bool {
            auto typed = std::dynamic_pointer_cast<B>(r);
            if (r && !typed) {
                return false;
            }
            *static_cast<T*>(p) = std::move(typed);
            return true;
        };
        v.setRecordAs = [](void* p, platform::RecordPtr owner, void* b) {
            *static_cast<T*>(p) = T(std::move(owner), static_cast<B*>(b));
        };
        return v;
    } else {
        static_assert(std::is_class_v<T> && !std::is_pointer_v<T>, "unsupported record member type");
        ValueInfo v;
        v.kind = ValueKind::Record;
        v.type = &typeid(T);
        v.sizeOf = sizeof(T);
        v.target = &typeid(T);
        if constexpr (std::is_default_constructible_v<T> && std::is_move_assignable_v<T> && !std::is_abstract_v<T>) {
            v.reset = &Reset<T>;
        }
        return v;
    }
}

} // namespace detail

template <class T> const ValueInfo& ValueInfoOf() {
    static const ValueInfo info = detail::Build<std::remove_cv_t<T>>();
    return info;
}

// The member types most records use are described once, in record_registry.cpp, instead of in every file
// that declares records (their list and optional operations are a good part of such a file's build time).
// clang-format off
#define NARRAVEL_COMMON_VALUE_TYPES_(X)                                                                 \
    X(bool) X(int32_t) X(int64_t) X(float) X(double) X(std::string)                                     \
    X(std::optional<std::string>) X(std::optional<int32_t>) X(std::optional<float>) X(std::optional<bool>) \
    X(std::vector<std::string>) X(std::vector<int32_t>) X(std::vector<float>) X(std::vector<bool>)        \
    X(platform::RecordPtr) X(std::vector<platform::RecordPtr>) X(RecordAny)
// clang-format on
#define NARRAVEL_EXTERN_VALUE_INFO_(T) extern template const ValueInfo& ValueInfoOf<T>();
NARRAVEL_COMMON_VALUE_TYPES_(NARRAVEL_EXTERN_VALUE_INFO_)
#undef NARRAVEL_EXTERN_VALUE_INFO_

// ---------------------------------------------------------------------------------------------------------
// RecordRegistry / RecordBuilder templates

template <class T> RecordBuilder<T> RecordRegistry::Declare(std::string fullName) {
    return RecordBuilder<T>(this, std::move(fullName));
}

template <class E>
void RecordRegistry::DeclareEnum(std::string shortName, std::vector<std::pair<std::string, E>> values) {
    static_assert(std::is_enum_v<E>);
    std::vector<std::pair<std::string, int64_t>> numbers;
    numbers.reserve(values.size());
    for (auto& [name, value] : values) {
        numbers.emplace_back(std::move(name), static_cast<int64_t>(static_cast<std::underlying_type_t<E>>(value)));
    }
    AddEnum(typeid(E), std::make_unique<EnumInfo>(std::move(shortName), std::move(numbers)));
}

template <class T>
RecordBuilder<T>::RecordBuilder(RecordRegistry* registry, std::string fullName) : registry_(registry) {
    static_assert(std::is_class_v<T>, "a record type is a class");
    if (registry_->Has(typeid(T), fullName)) {
        return; // already declared: this declaration is ignored
    }
    info_ = std::make_unique<RecordInfo>();
    info_->fullName_ = std::move(fullName);
    info_->type_ = &typeid(T);
    info_->polymorphic_ = std::is_base_of_v<platform::Record, T>;
    info_->value_ = &ValueInfoOf<T>();
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        info_->newInstance_ = []() -> std::shared_ptr<void> { return std::make_shared<T>(); };
        if constexpr (std::is_base_of_v<platform::Record, T>) {
            info_->newRecord_ = [](void** self) -> platform::RecordPtr {
                auto record = std::make_shared<T>();
                if (self) *self = record.get();
                return record;
            };
        }
    }
    if constexpr (std::is_base_of_v<platform::Record, T>) {
        info_->fromRecord_ = [](platform::Record* r) -> void* { return dynamic_cast<T*>(r); };
    }
    if constexpr (std::is_move_assignable_v<T> && !std::is_abstract_v<T>) {
        info_->moveAssign_ = [](void* target, void* source) {
            *static_cast<T*>(target) = std::move(*static_cast<T*>(source));
        };
    } else {
        info_->moveAssign_ = [](void*, void*) {};
    }
}

template <class T> RecordBuilder<T>::~RecordBuilder() {
    if (info_) {
        info_->Seal();
        registry_->Add(std::move(info_));
    }
}

template <class T> template <class B> RecordBuilder<T>& RecordBuilder<T>::Base() {
    static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "Base<B>: T must derive from B");
    if (!info_) {
        return *this;
    }
    const RecordInfo* base = registry_->FindByType(typeid(B));
    if (!base) {
        throw std::logic_error("RecordRegistry: base of " + info_->fullName_ + " is not declared yet");
    }
    info_->base_ = base;
    info_->toBase_ = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
    for (const MemberInfo& m : base->Members()) {
        MemberInfo inherited = m;
        inherited.locate = [inner = m.locate](void* p) -> void* { return inner(static_cast<B*>(static_cast<T*>(p))); };
        info_->members_.push_back(std::move(inherited));
    }
    return *this;
}

template <class T>
template <class C, class M>
RecordBuilder<T>& RecordBuilder<T>::Add(std::string name, M C::*member, bool isProperty) {
    static_assert(std::is_base_of_v<C, T>, "Member: the member must belong to the record or its bases");
    static_assert(!std::is_function_v<M>, "Member: give a data member, not a function");
    if (!info_) {
        return *this;
    }
    MemberInfo m;
    m.name = std::move(name);
    m.type = &ValueInfoOf<M>();
    m.isProperty = isProperty;
    m.locate = [member](void* p) -> void* { return &(static_cast<C*>(static_cast<T*>(p))->*member); };
    info_->members_.push_back(std::move(m));
    return *this;
}

} // namespace narravel::drama

// ---------------------------------------------------------------------------------------------------------
// Declaration macros. Members are data member names of Type; the stored name is the C++ name.

#define NARRAVEL_RECORD(registry, Type, fullName, ...)                                                                 \
    (registry).Declare<Type>(fullName) NARRAVEL_RECORD_MEMBERS_(Type __VA_OPT__(, ) __VA_ARGS__)

#define NARRAVEL_RECORD_DERIVED(registry, Type, BaseType, fullName, ...)                                               \
    (registry).Declare<Type>(fullName).Base<BaseType>() NARRAVEL_RECORD_MEMBERS_(Type __VA_OPT__(, ) __VA_ARGS__)

// NARRAVEL_RECORD_ENUM(registry, EnumType, "ShortName", Value1, Value2, ...)
#define NARRAVEL_RECORD_ENUM(registry, EnumType, shortName, ...)                                                       \
    (registry).DeclareEnum<EnumType>(shortName, {NARRAVEL_RECORD_ENUM_VALUES_(EnumType, __VA_ARGS__)})

#define NARRAVEL_RECORD_PARENS_ ()
#define NARRAVEL_RECORD_EXPAND_(...)                                                                                   \
    NARRAVEL_RECORD_EXPAND4_(NARRAVEL_RECORD_EXPAND4_(NARRAVEL_RECORD_EXPAND4_(NARRAVEL_RECORD_EXPAND4_(__VA_ARGS__))))
#define NARRAVEL_RECORD_EXPAND4_(...)                                                                                  \
    NARRAVEL_RECORD_EXPAND3_(NARRAVEL_RECORD_EXPAND3_(NARRAVEL_RECORD_EXPAND3_(NARRAVEL_RECORD_EXPAND3_(__VA_ARGS__))))
#define NARRAVEL_RECORD_EXPAND3_(...)                                                                                  \
    NARRAVEL_RECORD_EXPAND2_(NARRAVEL_RECORD_EXPAND2_(NARRAVEL_RECORD_EXPAND2_(NARRAVEL_RECORD_EXPAND2_(__VA_ARGS__))))
#define NARRAVEL_RECORD_EXPAND2_(...)                                                                                  \
    NARRAVEL_RECORD_EXPAND1_(NARRAVEL_RECORD_EXPAND1_(NARRAVEL_RECORD_EXPAND1_(NARRAVEL_RECORD_EXPAND1_(__VA_ARGS__))))
#define NARRAVEL_RECORD_EXPAND1_(...) __VA_ARGS__

#define NARRAVEL_RECORD_MEMBERS_(Type, ...)                                                                            \
    __VA_OPT__(NARRAVEL_RECORD_EXPAND_(NARRAVEL_RECORD_MEMBER_(Type, __VA_ARGS__)))
#define NARRAVEL_RECORD_MEMBER_(Type, m, ...)                                                                          \
    .Member(#m, &Type::m) __VA_OPT__(NARRAVEL_RECORD_MEMBER_AGAIN_ NARRAVEL_RECORD_PARENS_(Type, __VA_ARGS__))
#define NARRAVEL_RECORD_MEMBER_AGAIN_() NARRAVEL_RECORD_MEMBER_

#define NARRAVEL_RECORD_ENUM_VALUES_(EnumType, ...)                                                                    \
    __VA_OPT__(NARRAVEL_RECORD_EXPAND_(NARRAVEL_RECORD_ENUM_VALUE_(EnumType, __VA_ARGS__)))
#define NARRAVEL_RECORD_ENUM_VALUE_(EnumType, v, ...)                                                                  \
    {#v, EnumType::v} __VA_OPT__(, NARRAVEL_RECORD_ENUM_VALUE_AGAIN_ NARRAVEL_RECORD_PARENS_(EnumType, __VA_ARGS__))
#define NARRAVEL_RECORD_ENUM_VALUE_AGAIN_() NARRAVEL_RECORD_ENUM_VALUE_
