/*
 * Holds the declarations of record types and enums and finds them by C++ type or, for records, by
 * full name. The registry owns each declaration and nothing here removes one, so the pointers it
 * hands out stay valid as long as it does. A shared mutex lets lookups run side by side while
 * additions run alone. ValueInfo resolves its target through the registry and caches what the
 * global one answers. Seal must run on a RecordInfo before its members are looked up by name or
 * used in stored order.
 */
#include "drama/record_registry.h"
#include "platform/core/statics.h"

#include <algorithm>

namespace narravel::drama {

namespace {
// Declarations last for the whole process: no reset.
const bool kRecordStatics = platform::Statics::Join("drama.records", nullptr);
} // namespace
namespace {

// Covers ASCII only and ignores the C locale, so the member order is the same on every machine.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Primary weight of a character in the member-name order: symbols, then digits, then letters with case
// ignored, as a culture-aware comparison orders identifiers.
int PrimaryWeight(char c) {
    const unsigned char u = static_cast<unsigned char>(AsciiLower(c));
    if (u >= 'a' && u <= 'z') {
        // The groups lie 0x100 apart and cannot overlap: '_' weighs 0x15F, '7' 0x237, and 'b' and
        // 'B' both 0x362. Bytes from 0x80 up sort after the letters.
        return 0x300 + u;
    }
    if (u >= '0' && u <= '9') {
        return 0x200 + u;
    }
    if (u >= 0x80) {
        return 0x400 + u;
    }
    return 0x100 + u;
}

// Member-name order: letters compared without case first; on a tie lower case before upper case; then
// byte order, so that the order is total.
bool MemberNameLess(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int wa = PrimaryWeight(a[i]);
        const int wb = PrimaryWeight(b[i]);
        if (wa != wb) {
            return wa < wb;
        }
    }
    // Length decides before case does, so "Item" comes before "items".
    if (a.size() != b.size()) {
        return a.size() < b.size();
    }
    // Both names now have the same length and differ at most in case. The first difference
    // decides: "name" comes before "Name", the reverse of byte order.
    for (size_t i = 0; i < n; ++i) {
        const bool la = a[i] >= 'a' && a[i] <= 'z';
        const bool lb = b[i] >= 'a' && b[i] <= 'z';
        if (la != lb) {
            return la; // lower case first
        }
    }
    // Names that get here are equal byte for byte, so this gives false, as a sort requires for
    // equal items.
    return a < b;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

// ------------------------------------------------------------------------------------------------ ValueInfo

const RecordInfo* ValueInfo::FindRecord(const RecordRegistry* registry) const {
    // FindRecord and FindEnum share one cache slot, which holds an untyped pointer. The kind test
    // makes the cast below right.
    if (kind != ValueKind::Record && kind != ValueKind::RecordPtr) {
        return nullptr;
    }
    // Null stands for the global registry. Another registry is asked each time, because its answer
    // in the single slot would be returned for the global one too.
    if (registry && registry != &RecordRegistry::Global()) {
        return registry->FindByType(*target);
    }
    // Acquire pairs with the release below, so a thread that sees the pointer also sees the
    // declaration behind it. Threads that miss together store the same pointer.
    if (const void* cached = resolved.value.load(std::memory_order_acquire)) {
        return static_cast<const RecordInfo*>(cached);
    }
    const RecordInfo* info = RecordRegistry::Global().FindByType(*target);
    // A miss is not cached, so a type declared later is still found.
    if (info) {
        resolved.value.store(info, std::memory_order_release);
    }
    return info;
}

const EnumInfo* ValueInfo::FindEnum(const RecordRegistry* registry) const {
    if (kind != ValueKind::Enum) {
        return nullptr;
    }
    if (registry && registry != &RecordRegistry::Global()) {
        return registry->FindEnum(*target);
    }
    if (const void* cached = resolved.value.load(std::memory_order_acquire)) {
        return static_cast<const EnumInfo*>(cached);
    }
    const EnumInfo* info = RecordRegistry::Global().FindEnum(*target);
    if (info) {
        resolved.value.store(info, std::memory_order_release);
    }
    return info;
}

// Builds a short name, recursing through lists and optionals: a list of lists of Int32 gives
// "Int32[][]", while an optional Int32 is just "Int32". An undeclared record or enum falls back to
// its type_info name, whose form depends on the compiler.
std::string ValueInfo::Name(const RecordRegistry* registry) const {
    switch (kind) {
    case ValueKind::Bool:
        return "Boolean";
    case ValueKind::Int8:
        return "SByte";
    case ValueKind::UInt8:
        return "Byte";
    case ValueKind::Int16:
        return "Int16";
    case ValueKind::UInt16:
        return "UInt16";
    case ValueKind::Char16:
        return "Char";
    case ValueKind::Int32:
        return "Int32";
    case ValueKind::UInt32:
        return "UInt32";
    case ValueKind::Int64:
        return "Int64";
    case ValueKind::UInt64:
        return "UInt64";
    case ValueKind::Float:
        return "Single";
    case ValueKind::Double:
        return "Double";
    case ValueKind::String:
        return "String";
    case ValueKind::Any:
        return "Object";
    case ValueKind::Enum: {
        const EnumInfo* e = FindEnum(registry);
        return e ? e->Name() : std::string(target->name());
    }
    case ValueKind::List:
        return element->Name(registry) + "[]";
    case ValueKind::Dictionary:
        return "Dictionary`2";
    case ValueKind::Optional:
        return element->Name(registry);
    case ValueKind::Record:
    case ValueKind::RecordPtr: {
        const RecordInfo* r = FindRecord(registry);
        return r ? std::string(r->ShortName()) : std::string(target->name());
    }
    }
    return "Object";
}

// Only records show their full name and only built-in kinds get the prefix, as in "System.Int32".
// A list of records still uses the short element name.
std::string ValueInfo::FullName(const RecordRegistry* registry) const {
    switch (kind) {
    case ValueKind::Record:
    case ValueKind::RecordPtr: {
        const RecordInfo* r = FindRecord(registry);
        return r ? r->FullName() : std::string(target->name());
    }
    case ValueKind::Enum:
    case ValueKind::List:
    case ValueKind::Dictionary:
    case ValueKind::Optional:
        return Name(registry);
    default:
        return "System." + Name(registry);
    }
}

// ------------------------------------------------------------------------------------------------- EnumInfo

std::optional<int64_t> EnumInfo::Parse(std::string_view text) const {
    // The first match wins when names differ only in case. Digits are not read as a number, so "3"
    // fails unless a name is spelled that way.
    for (const auto& [name, number] : values_) {
        if (EqualsIgnoreCase(name, text)) {
            return number;
        }
    }
    return std::nullopt;
}

const std::string* EnumInfo::NameOf(int64_t number) const {
    // When several names share a number, the first one is returned, as a pointer into values_.
    for (const auto& [name, value] : values_) {
        if (value == number) {
            return &name;
        }
    }
    return nullptr;
}

// ----------------------------------------------------------------------------------------------- RecordInfo

std::string_view RecordInfo::ShortName() const {
    std::string_view name = fullName_;
    // Cuts behind the last dot or plus: "a.Outer+Inner" gives "Inner". The result is a view into
    // fullName_ and must not outlive this object.
    const size_t cut = name.find_last_of(".+");
    return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

bool RecordInfo::DerivesFrom(const RecordInfo& other) const {
    // Starts at this record, so a record derives from itself. Addresses are compared, so two
    // separate declarations of one type do not match.
    for (const RecordInfo* t = this; t; t = t->base_) {
        if (t == &other) {
            return true;
        }
    }
    return false;
}

const MemberInfo* RecordInfo::FindMember(std::string_view name) const {
    // Case matters here. The map holds positions rather than pointers, and Seal fills it.
    const auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : &members_[it->second];
}

void RecordInfo::Seal() {
    // A member declared again by a derived type replaces the inherited one (last declaration wins).
    byName_.clear();
    std::vector<MemberInfo> unique;
    for (MemberInfo& m : members_) {
        const auto it = byName_.find(m.name);
        if (it != byName_.end()) {
            // The replacement takes over the old position: members A, B, A become the second A,
            // then B.
            unique[it->second] = std::move(m);
        } else {
            // The name is indexed before the move, which may leave m.name empty.
            byName_.emplace(m.name, unique.size());
            unique.push_back(std::move(m));
        }
    }
    // The pointers in stored_ are taken after this assignment; changing members_ later would leave
    // them dangling.
    members_ = std::move(unique);
    stored_.clear();
    for (const MemberInfo& m : members_) {
        stored_.push_back(&m);
    }
    // Fields come before properties, each group in name order: fields b and A with property a0
    // give A, b, a0. members_ keeps its own order.
    std::stable_sort(stored_.begin(), stored_.end(), [](const MemberInfo* a, const MemberInfo* b) {
        if (a->isProperty != b->isProperty) {
            return !a->isProperty;
        }
        return MemberNameLess(a->name, b->name);
    });
}

// ------------------------------------------------------------------------------------------- RecordRegistry

RecordRegistry& RecordRegistry::Global() {
    // Built on first use, so declarations made during static initialization work in whatever order
    // they run.
    static RecordRegistry registry;
    return registry;
}

bool RecordRegistry::Has(const std::type_info& type, const std::string& fullName) const {
    std::shared_lock lock(mutex_);
    // The type is tested first, so declaring it again gives true, even under another name. A name
    // found after that must belong to a different type.
    if (byType_.count(std::type_index(type))) {
        return true;
    }
    if (byName_.count(fullName)) {
        throw std::logic_error("RecordRegistry: the name " + fullName + " is taken by another type");
    }
    return false;
}

void RecordRegistry::Add(std::unique_ptr<RecordInfo> info) {
    std::unique_lock lock(mutex_);
    const std::type_index key(*info->type_);
    // Has and Add lock separately, so two threads can both pass Has. The first to add wins, and
    // the later info is destroyed on return.
    if (byType_.count(key) || byName_.count(info->fullName_)) {
        return; // declared meanwhile by the same statement run twice
    }
    // Both indexes borrow the address; the move into records_ transfers ownership without moving
    // the object.
    byType_.emplace(key, info.get());
    byName_.emplace(info->fullName_, info.get());
    records_.push_back(std::move(info));
}

void RecordRegistry::AddEnum(const std::type_info& type, std::unique_ptr<EnumInfo> info) {
    std::unique_lock lock(mutex_);
    // The first declaration of an enum stays, and a repeated one is dropped.
    enums_.try_emplace(std::type_index(type), std::move(info));
}

const RecordInfo* RecordRegistry::FindByName(std::string_view fullName) const {
    std::shared_lock lock(mutex_);
    const auto it = byName_.find(std::string(fullName));
    return it == byName_.end() ? nullptr : it->second;
}

const RecordInfo* RecordRegistry::FindByType(const std::type_info& type) const {
    std::shared_lock lock(mutex_);
    const auto it = byType_.find(std::type_index(type));
    return it == byType_.end() ? nullptr : it->second;
}

const EnumInfo* RecordRegistry::FindEnum(const std::type_info& type) const {
    std::shared_lock lock(mutex_);
    const auto it = enums_.find(std::type_index(type));
    return it == enums_.end() ? nullptr : it->second.get();
}

platform::RecordPtr RecordRegistry::Create(std::string_view fullName) const {
    // The lock is released before the record is made, so its construction may use the registry
    // itself.
    const RecordInfo* info = FindByName(fullName);
    return info ? info->NewRecord() : nullptr;
}

std::vector<const RecordInfo*> RecordRegistry::All() const {
    // Gives a snapshot in the order of addition; records added later do not appear in it.
    std::shared_lock lock(mutex_);
    std::vector<const RecordInfo*> all;
    all.reserve(records_.size());
    for (const auto& r : records_) {
        all.push_back(r.get());
    }
    return all;
}

} // namespace narravel::drama
