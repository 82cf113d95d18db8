/*
 * Walks a record body value by value: a one-byte code tells what follows, and a ValueInfo tells
 * where and as what to store it. ReadFile loads the type table and pool and looks up the stored
 * types, then reads the root, from which Read and the per-kind methods recurse. A value that does
 * not fit must still be consumed, since the next one starts right after it. Such a value comes
 * back as Mismatch with its type name in mismatch_, and the root, list, dictionary or member
 * reader reports it.
 */
#include "drama/record_typed_reader.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "drama/deferred_draws.h"

namespace narravel::drama {
namespace {

// Being constexpr, it can be used in the case labels that switch on a raw code byte.
constexpr uint8_t Code(ValueCode c) { return static_cast<uint8_t>(c); }

// Truncation toward zero, saturating at the int32 range; NaN gives 0.
int32_t TruncateToInt32(float f) {
    if (std::isnan(f)) {
        return 0;
    }
    // The largest int32, 2147483647, has no exact float, so the bound is the next power of two
    // with >=. Casting a float outside the range is undefined behaviour, hence the tests before
    // the cast: 3e9 gives the maximum, and -2.9 gives -2.
    if (f >= 2147483648.0f) {
        return std::numeric_limits<int32_t>::max();
    }
    if (f <= -2147483648.0f) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(f);
}

} // namespace

// A root that reads as null returns false without a message of its own here; a root of an unfit
// type is reported first.
bool RecordTypedReader::ReadFile(const ValueInfo& root, void* dest) {
    int32_t storedCount = 0;
    if (!in_.ReadTables(true, types_, pool_, storedCount)) {
        Message("unimplemented extended types " + std::to_string(storedCount) + " > 127\n");
        return false;
    }
    known_.resize(types_.size());
    memberMaps_.resize(types_.size());
    for (size_t i = 0; i < types_.size(); ++i) {
        // Looked up once for each table entry instead of for each object. A null entry sends
        // MakeInstance to the type factory.
        known_[i] = Registry().FindByName(types_[i].name);
    }
    switch (Read(root, dest)) {
    case Outcome::Stored:
        return true;
    case Outcome::Null:
        return false;
    case Outcome::Mismatch:
        Message("Invalid cast: " + mismatch_ + " to " + root.Name(options_.registry));
        return false;
    }
    return false;
}

RecordTypedReader::Outcome RecordTypedReader::Read(const ValueInfo& hint, void* dest) {
    // Lives until the value and everything nested in it has been read, so that the cursor sees the
    // true nesting level. Skip does the same.
    RecordDepth depth(in_);
    return ReadCoded(in_.Byte(), hint, dest);
}

// Kept apart from Read so that ReadOptional can pass on a code it has already taken from the
// cursor. Optional and Any come first because their storage needs its own handling for each code.
RecordTypedReader::Outcome RecordTypedReader::ReadCoded(uint8_t code, const ValueInfo& hint, void* dest) {
    if (hint.kind == ValueKind::Optional) {
        return ReadOptional(code, hint, dest);
    }
    if (hint.kind == ValueKind::Any) {
        return ReadAny(code, dest);
    }
    switch (code) {
    case Code(ValueCode::Int):
        return StoreInt(hint, dest, in_.I32());
    case Code(ValueCode::Float):
        return StoreFloat(hint, dest, in_.F32());
    case Code(ValueCode::String):
        return StoreString(hint, dest, in_.String());
    case Code(ValueCode::PooledString):
        return StoreString(hint, dest, in_.Pooled(pool_));
    case Code(ValueCode::List):
        return ReadList(hint, dest);
    case Code(ValueCode::Dictionary):
        return ReadDictionary(hint, dest);
    default:
        // A code below the table size is an index into the type table: with three types, 2 is an
        // object of the third and 3 reads as null.
        if (code < types_.size()) {
            return ReadRecord(code, hint, dest);
        }
        return StoreNull(hint, dest); // Null, Reserved and codes naming no type entry
    }
}

// Decides from the code alone, so ReadOptional can reset its destination without creating a value
// first.
bool RecordTypedReader::IsNullCode(uint8_t code) const {
    return code == Code(ValueCode::Null) || code == Code(ValueCode::Reserved) ||
           (code >= types_.size() && code < Code(ValueCode::Int));
}

// Reads into the value already held, or into one created for the purpose. After a mismatch an old
// value stays and a new one is removed, so the optional is as full or empty as before. A null
// found further down, such as an object that could not be made, empties it.
RecordTypedReader::Outcome RecordTypedReader::ReadOptional(uint8_t code, const ValueInfo& hint, void* dest) {
    if (IsNullCode(code)) {
        hint.reset(dest);
        return Outcome::Null;
    }
    const bool had = hint.getOptional(dest) != nullptr;
    void* inner = had ? const_cast<void*>(hint.getOptional(dest)) : hint.emplaceOptional(dest);
    const Outcome outcome = ReadCoded(code, *hint.element, inner);
    if (outcome == Outcome::Null || (outcome == Outcome::Mismatch && !had)) {
        hint.reset(dest);
    }
    return outcome;
}

RecordTypedReader::Outcome RecordTypedReader::ReadAny(uint8_t code, void* dest) {
    auto& any = *static_cast<RecordAny*>(dest);
    switch (code) {
    case Code(ValueCode::Int):
        any = in_.I32();
        return Outcome::Stored;
    case Code(ValueCode::Float):
        any = in_.F32();
        return Outcome::Stored;
    case Code(ValueCode::String):
        any = in_.String();
        return Outcome::Stored;
    case Code(ValueCode::PooledString):
        any = in_.Pooled(pool_);
        return Outcome::Stored;
    case Code(ValueCode::List):
    case Code(ValueCode::Dictionary): {
        const bool list = code == Code(ValueCode::List);
        // A dictionary entry is two values, a key and its value, hence the 2 here and the doubled
        // loop below.
        const size_t n = in_.Count(in_.I32(), list ? 1 : 2);
        Message(list ? "Array deserialisation failed: Object is not an array nor list"
                     : "Dictionary deserialisation failed: Object is not a dictionary");
        for (size_t i = 0; i < (list ? n : 2 * n); ++i) {
            Skip();
        }
        any = std::monostate{};
        return Outcome::Null;
    }
    default:
        if (code < types_.size()) {
            Instance instance = MakeInstance(code);
            ReadMembers(code, instance);
            if (!instance.exists) {
                any = std::monostate{};
                return Outcome::Null;
            }
            // An Any can take only an object owned through RecordPtr. A non-polymorphic one sits
            // in holder, so it is a mismatch and the Any keeps its old content; its members have
            // been read by then, so the cursor is in place.
            if (!instance.record) {
                return Mismatch(instance.info ? std::string(instance.info->ShortName()) : ShortName(code));
            }
            any = std::move(instance.record);
            return Outcome::Stored;
        }
        any = std::monostate{};
        return Outcome::Null;
    }
}

RecordTypedReader::Outcome RecordTypedReader::ReadList(const ValueInfo& hint, void* dest) {
    const size_t n = in_.Count(in_.I32(), 1);
    if (hint.kind != ValueKind::List) {
        Message("Array deserialisation failed: " + hint.Name(options_.registry) + " is not an array nor list");
        for (size_t i = 0; i < n; ++i) {
            Skip();
        }
        // Reported above and returned as Null, not Mismatch, so the caller adds no second message.
        // Unlike a mismatch, this resets a destination that has a reset function.
        return StoreNull(hint, dest);
    }
    const ValueInfo& element = *hint.element;
    // Accounts for the element memory before reserve asks for it, as n comes from the data.
    in_.Charge(n * element.sizeOf);
    // The stored list replaces any default elements instead of being appended to them.
    hint.clear(dest);
    hint.reserve(dest, n);
    // Returns nothing, so it cannot refuse a slot: an element that does not fit is reported, but
    // the later ones keep their positions.
    const ValueInfo::Filler fill = [this, &element](void* e) {
        if (Read(element, e) == Outcome::Mismatch) {
            Message("Invalid cast: " + mismatch_ + " to " + element.Name(options_.registry) + " in array");
        }
    };
    for (size_t i = 0; i < n; ++i) {
        hint.appendElement(dest, fill);
    }
    return Outcome::Stored;
}

RecordTypedReader::Outcome RecordTypedReader::ReadDictionary(const ValueInfo& hint, void* dest) {
    const size_t n = in_.Count(in_.I32(), 2);
    if (hint.kind != ValueKind::Dictionary) {
        Message("Dictionary deserialisation failed: " + hint.Name(options_.registry) + " is not a dictionary");
        for (size_t i = 0; i < 2 * n; ++i) {
            Skip();
        }
        return StoreNull(hint, dest);
    }
    const ValueInfo& keyType = *hint.key;
    const ValueInfo& valueType = *hint.element;
    in_.Charge(n * (keyType.sizeOf + valueType.sizeOf));
    hint.clear(dest);
    hint.reserve(dest, n);
    Outcome valueOutcome = Outcome::Stored;
    // The value is read even when the key has failed, because its bytes follow in any case. A null
    // value is accepted, a null key is not. The outcome is kept outside the lambda for the message
    // in the loop below.
    const ValueInfo::EntryFiller fill = [&](void* k, void* v) {
        const Outcome keyOutcome = Read(keyType, k);
        valueOutcome = Read(valueType, v);
        return valueOutcome != Outcome::Mismatch && keyOutcome == Outcome::Stored; // a null or unfit key
    };
    for (size_t i = 0; i < n; ++i) {
        if (!hint.insertEntry(dest, fill)) {
            // Also a key that is already present: the first pair wins. Names are built only here.
            const std::string failedName = valueOutcome == Outcome::Mismatch ? mismatch_
                                           : valueOutcome == Outcome::Null   ? std::string("null")
                                                                             : valueType.Name(options_.registry);
            Message("Invalid cast: " + failedName + " to " + valueType.Name(options_.registry) + " in dictionary");
        }
    }
    return Outcome::Stored;
}

// Builds and fills the object before looking at the destination, so the members are consumed even
// if it turns out not to fit.
RecordTypedReader::Outcome RecordTypedReader::ReadRecord(uint8_t code, const ValueInfo& hint, void* dest) {
    Instance instance = MakeInstance(code);
    ReadMembers(code, instance);
    if (!instance.exists) {
        return StoreNull(hint, dest);
    }
    // The name is only for the mismatch message: most records are stored, and a record's name is built.
    const auto name = [&] { return instance.info ? std::string(instance.info->ShortName()) : ShortName(code); };
    if (hint.kind == ValueKind::RecordPtr) {
        // Through the declared bases when they lead to the member's type; a dynamic cast otherwise.
        if (instance.record && instance.info) {
            if (const RecordInfo* target = hint.FindRecord(options_.registry)) {
                // The base part may lie at another address than the object, so the adjusted
                // pointer is handed over with the owner. The record is moved only once this has
                // succeeded; otherwise the dynamic cast below still needs it.
                if (void* b = instance.info->Upcast(instance.self, *target)) {
                    hint.setRecordAs(dest, std::move(instance.record), b);
                    return Outcome::Stored;
                }
            }
        }
        if (instance.record && hint.setRecord(dest, instance.record)) {
            return Outcome::Stored;
        }
        return Mismatch(name());
    }
    if (hint.kind == ValueKind::Record) {
        const RecordInfo* target = hint.FindRecord(options_.registry);
        // A record held by value must be of exactly the declared type. An object of a derived type
        // is a mismatch here, though a pointer member could hold it.
        if (target && instance.info == target && instance.self) {
            target->MoveAssign(dest, instance.self);
            return Outcome::Stored;
        }
    }
    return Mismatch(name());
}

// Makes an empty object for a type entry. With exists false the object reads as null; with exists
// true but no self, it is there but its members are skipped. A non-null self always comes with a
// non-null info, which ReadMembers relies on.
RecordTypedReader::Instance RecordTypedReader::MakeInstance(uint8_t code) {
    Instance instance;
    if (const RecordInfo* info = known_[code]) {
        // Built without the draws the stored values replace (ReadMembers draws what the file lacks).
        DeferredDraws::Scope deferred;
        // Ownership follows the kind of type: a polymorphic object is held by record, another by
        // holder. In both cases self points to it as info's type.
        if (info->IsPolymorphic()) {
            instance.record = info->NewRecord(&instance.self);
        } else {
            instance.holder = info->NewInstance();
            instance.self = instance.holder.get();
        }
        // An abstract type cannot be made: the object reads as null.
        if (instance.self) {
            instance.info = info;
            instance.exists = true;
            in_.Charge(info->Value().sizeOf);
        }
        return instance;
    }
    if (options_.typeFactory) {
        // Asked only for names the registry lacks. The object it returns may still be of a
        // declared type, so it is looked up by the object itself, and its members are then read as
        // usual. A null result reads as null without a message.
        instance.record = options_.typeFactory(types_[code].name);
        if (instance.record) {
            instance.exists = true;
            instance.info = Registry().FindFor(*instance.record);
            instance.self = instance.info ? instance.info->FromRecord(instance.record.get()) : nullptr;
            if (!instance.self) {
                instance.info = nullptr; // an undeclared type: its members are skipped
            }
            in_.Charge(instance.info ? instance.info->Value().sizeOf : sizeof(platform::Record));
        }
        return instance;
    }
    Message("type not found: " + types_[code].name);
    return instance;
}

// Matches stored member names to declared members and keeps the result per type entry. It is
// rebuilt when info differs, as the factory may return another type for the same name. If hp and
// gold are stored and the type declares hp and title, members is {hp, null}, and title goes to
// undrawn if it has a drawDefault.
const RecordTypedReader::MemberMap& RecordTypedReader::MembersOf(uint8_t code, const RecordInfo* info) {
    MemberMap& map = memberMaps_[code];
    if (map.info != info) {
        map.info = info;
        map.members.clear();
        map.undrawn.clear();
        for (const std::string& name : types_[code].memberNames) {
            // Null is pushed as well, to keep the list in step with the stored names.
            map.members.push_back(info->FindMember(name));
        }
        for (const MemberInfo& m : info->Members()) {
            if (m.drawDefault && std::find(map.members.begin(), map.members.end(), &m) == map.members.end())
                map.undrawn.push_back(&m);
        }
    }
    return map;
}

void RecordTypedReader::ReadMembers(uint8_t code, const Instance& instance) {
    const TypeEntry& entry = types_[code];
    // Without an object to fill, one value for each stored name still has to be passed over.
    if (!instance.self) {
        for (size_t i = 0; i < entry.memberNames.size(); ++i) {
            Skip();
        }
        return;
    }
    const MemberMap& map = MembersOf(code, instance.info);
    for (size_t i = 0; i < map.members.size(); ++i) {
        const MemberInfo* member = map.members[i];
        if (!member) {
            Skip(); // a member this type does not declare (any more)
            continue;
        }
        if (Read(*member->type, member->Locate(instance.self)) == Outcome::Mismatch) {
            Message("Invalid cast: " + mismatch_ + " to " + member->type->Name(options_.registry) + " in " +
                    entry.memberNames[i]);
            // The object may have been built with its draws deferred, so a member whose stored
            // value was dropped needs its default drawn now.
            if (member->drawDefault) Draw(*member, instance.self);
        }
    }
    for (const MemberInfo* member : map.undrawn)
        Draw(*member, instance.self);
}

// Writes through a std::string pointer, so drawDefault may be set only on string members.
void RecordTypedReader::Draw(const MemberInfo& member, void* self) {
    *static_cast<std::string*>(member.Locate(self)) = member.drawDefault();
}

RecordTypedReader::Outcome RecordTypedReader::StoreInt(const ValueInfo& hint, void* dest, int32_t n) {
    switch (hint.kind) {
    // Only positive numbers are true: 1 and 5 give true, 0 and -1 give false.
    case ValueKind::Bool:
        *static_cast<bool*>(dest) = n > 0;
        break;
    case ValueKind::Int32:
        *static_cast<int32_t*>(dest) = n;
        break;
    case ValueKind::Int64:
        *static_cast<int64_t*>(dest) = n;
        break;
    case ValueKind::Enum:
        hint.setEnum(dest, n);
        break;
    default:
        // Float members take only stored floats: a boxed integer is not a float, so the member keeps what
        // it had.
        return Mismatch("Int32");
    }
    return Outcome::Stored;
}

// Only Int32, Float and Double take a stored float. Int64, bool and enumeration members report a
// mismatch and keep their value.
RecordTypedReader::Outcome RecordTypedReader::StoreFloat(const ValueInfo& hint, void* dest, float f) {
    switch (hint.kind) {
    case ValueKind::Int32:
        *static_cast<int32_t*>(dest) = TruncateToInt32(f);
        break;
    case ValueKind::Float:
        *static_cast<float*>(dest) = f;
        break;
    case ValueKind::Double:
        *static_cast<double*>(dest) = f;
        break;
    default:
        return Mismatch("Single");
    }
    return Outcome::Stored;
}

RecordTypedReader::Outcome RecordTypedReader::StoreString(const ValueInfo& hint, void* dest, std::string s) {
    if (hint.kind == ValueKind::String) {
        *static_cast<std::string*>(dest) = std::move(s);
        return Outcome::Stored;
    }
    if (hint.kind == ValueKind::Enum) {
        const EnumInfo* names = hint.FindEnum(options_.registry);
        const std::optional<int64_t> number = names ? names->Parse(s) : std::nullopt;
        if (!number) {
            // An unknown name fails the read instead of being a mismatch. The dereference below
            // relies on Fail not returning.
            in_.Fail("no value named \"" + s + "\" in enumeration " + hint.Name(options_.registry));
        }
        hint.setEnum(dest, *number);
        return Outcome::Stored;
    }
    return Mismatch("String");
}

RecordTypedReader::Outcome RecordTypedReader::StoreNull(const ValueInfo& hint, void* dest) {
    // A type without a reset function keeps its value, yet the outcome is still Null.
    if (hint.reset) {
        hint.reset(dest);
    }
    return Outcome::Null;
}

// There is one name for the whole reader and the next mismatch overwrites it, so a caller must
// build its message before reading another value.
RecordTypedReader::Outcome RecordTypedReader::Mismatch(std::string valueName) {
    mismatch_ = std::move(valueName);
    return Outcome::Mismatch;
}

void RecordTypedReader::Skip() {
    RecordDepth depth(in_);
    SkipCoded(in_.Byte());
}

// Must consume exactly the bytes that ReadCoded would for the same code, or all later values are
// read from the wrong place.
void RecordTypedReader::SkipCoded(uint8_t code) {
    switch (code) {
    case Code(ValueCode::Int):
    case Code(ValueCode::Float):
        // Int and Float both take four bytes, so one read passes over either.
        in_.U32();
        return;
    case Code(ValueCode::String):
        in_.SkipString();
        return;
    case Code(ValueCode::PooledString):
        in_.Pooled(pool_, false);
        return;
    case Code(ValueCode::List):
    case Code(ValueCode::Dictionary): {
        const bool list = code == Code(ValueCode::List);
        const size_t n = in_.Count(in_.I32(), list ? 1 : 2);
        for (size_t i = 0; i < (list ? n : 2 * n); ++i) {
            Skip();
        }
        return;
    }
    default:
        // An object stores no member count of its own; the type table supplies it. Codes that name
        // no type have nothing after them.
        if (code < types_.size()) {
            for (size_t i = 0; i < types_[code].memberNames.size(); ++i) {
                Skip();
            }
        }
        return;
    }
}

void RecordTypedReader::Message(const std::string& message) const { RecordReader::Report(options_, message); }

std::string RecordTypedReader::ShortName(uint8_t code) const {
    const std::string& name = types_[code].name;
    // Cuts after the last dot or plus, whichever comes later: "A.B+C" gives "C", and a name with
    // neither is returned whole.
    const size_t cut = name.find_last_of(".+");
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

} // namespace narravel::drama
