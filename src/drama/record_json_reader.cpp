// JSON to records and record files: each value is filled as the registry's declared type of its place.
#include <cmath>
#include <limits>

#include "drama/record_json.h"
#include "drama/record_serializer.h"
#include "drama/record_writer.h"

namespace narravel::drama {

namespace {

using Json = RecordJson::Json;

// The helpers below pass the place down as path, starting at "$" and growing with each member or
// index, and report through here. Being noreturn, it can end a function that has to return a
// value.
[[noreturn]] void Fail(const std::string& path, const std::string& what) { throw RecordJsonError(path + ": " + what); }

const char* KindText(const Json& j) {
    switch (j.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::object:
        return "an object";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::string:
        return "a text";
    case Json::value_t::boolean:
        return "a bool";
    case Json::value_t::binary:
        return "binary data";
    case Json::value_t::discarded:
        return "nothing";
    // Signed, unsigned and floating numbers are separate JSON kinds, and they share this text.
    default:
        return "a number";
    }
}

[[noreturn]] void Expected(const std::string& path, const char* what, const Json& j) {
    Fail(path, std::string("expected ") + what + ", found " + KindText(j));
}

// An integer from a JSON number (a fraction is truncated toward zero), within [lo, hi].
int64_t IntegerOf(const Json& j, int64_t lo, uint64_t hi, const std::string& path) {
    // Skips the range test, since the ranges passed in this file contain both 0 and 1.
    if (j.is_boolean()) return j.get<bool>() ? 1 : 0;
    // Must come before the next test: the JSON library's is_number_integer is true for unsigned
    // numbers as well. A value above INT64_MAX leaves here as a negative int64_t with the same
    // bits.
    if (j.is_number_unsigned()) {
        const uint64_t u = j.get<uint64_t>();
        if (u > hi) Fail(path, "number out of range");
        return static_cast<int64_t>(u);
    }
    if (j.is_number_integer()) {
        const int64_t n = j.get<int64_t>();
        // hi is unsigned, so n is cast for that comparison only when positive; a cast negative
        // would look huge and be refused even when it is at or above lo.
        if (n < lo || (n > 0 && static_cast<uint64_t>(n) > hi)) Fail(path, "number out of range");
        return n;
    }
    if (j.is_number_float()) {
        // Truncation comes before the range test, so 255.9 fits a uint8_t as 255. The test is a
        // negated "in range" so that NaN, which fails both comparisons, is refused.
        const double d = std::trunc(j.get<double>());
        if (!(d >= static_cast<double>(lo) && d <= static_cast<double>(hi))) Fail(path, "number out of range");
        return static_cast<int64_t>(d);
    }
    Expected(path, "a whole number", j);
}

// The limits of T become the accepted range, -128 to 127 for int8_t. For uint64_t the final cast
// restores what IntegerOf had to return as negative: 18446744073709551615 arrives as -1 and is
// stored as the original number. dest must point to a T.
template <class T> void SetInteger(const Json& j, void* dest, const std::string& path) {
    const int64_t n = IntegerOf(j, static_cast<int64_t>(std::numeric_limits<T>::min()),
                                static_cast<uint64_t>(std::numeric_limits<T>::max()), path);
    *static_cast<T*>(dest) = static_cast<T>(n);
}

double RealOf(const Json& j, const std::string& path) {
    // A JSON bool is not a number to this test, so true in a float member is an error, although an
    // integer member takes it as 1.
    if (j.is_number()) return j.get<double>();
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if (s == "NaN") return std::numeric_limits<double>::quiet_NaN();
        if (s == "Infinity") return std::numeric_limits<double>::infinity();
        if (s == "-Infinity") return -std::numeric_limits<double>::infinity();
    }
    Expected(path, "a number", j);
}

float FloatOf(const Json& j, const std::string& path) {
    const double d = RealOf(j, path);
    // Refuses a finite number that a float cannot hold, such as 1e39. Infinities and NaN skip the
    // test and keep their meaning in the cast.
    if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) Fail(path, "number out of range");
    return static_cast<float>(d);
}

// Declared ahead because filling is recursive: the list, dictionary and member fillers call this
// for their contents, and it calls them.
void FillAt(const Json& j, const ValueInfo& info, void* dest, const std::string& path);

// The record type named by "$type", or the declared one when "$type" is left out.
const RecordInfo& RecordTypeOf(const Json& j, const RecordInfo* declared, const std::string& path) {
    if (!j.is_object()) Expected(path, "an object", j);
    const auto type = j.find("$type");
    if (type == j.end()) {
        // Without "$type" the declared type is what gets built, so it has to exist and be
        // concrete. A root record and a value in a RecordAny have no declared type and therefore
        // must name theirs.
        if (!declared || declared->IsAbstract()) Fail(path, "\"$type\" is missing");
        return *declared;
    }
    if (!type->is_string()) Fail(path + ".$type", "expected a text");
    const RecordInfo* info = RecordRegistry::Global().FindByName(type->get_ref<const std::string&>());
    if (!info) Fail(path, "unknown record type '" + type->get<std::string>() + "'");
    // Lets a derived record stand where its base is declared. The caller that fills a record held
    // by value narrows this further.
    if (declared && !info->DerivesFrom(*declared)) {
        Fail(path, info->FullName() + " is not a " + declared->FullName());
    }
    if (info->IsAbstract()) Fail(path, info->FullName() + " is abstract");
    return *info;
}

platform::RecordPtr NewRecordFrom(const Json& j, const RecordInfo* declared, const std::string& path);

// Writes just the members the JSON names, in the JSON's order, into the object at self, which must
// be of the type info describes. An error partway throws and leaves the members before it already
// written.
void FillMembersAt(const Json& j, const RecordInfo& info, void* self, const std::string& path) {
    for (const auto& [name, value] : j.items()) {
        if (name == "$type") continue;
        const MemberInfo* member = info.FindMember(name);
        if (!member) Fail(path, "unknown member '" + name + "' of " + info.FullName());
        FillAt(value, *member->type, member->Locate(self), path + "." + name);
    }
}

platform::RecordPtr NewRecordFrom(const Json& j, const RecordInfo* declared, const std::string& path) {
    const RecordInfo& info = RecordTypeOf(j, declared, path);
    platform::RecordPtr record = info.NewRecord();
    if (!record) Fail(path, info.FullName() + " cannot be held by reference");
    // The members are located from an untyped address, so the platform::Record pointer first goes
    // through info.FromRecord to become the address info works with.
    FillMembersAt(j, info, info.FromRecord(record.get()), path);
    return record;
}

// With no declared type, the JSON's own kind picks the alternative: 2 becomes an int32_t, 2.0 a
// float and true the integer 1. Whole numbers outside int32_t are errors. An object has to be a
// record with "$type", and arrays are refused, so lists and dictionaries cannot nest inside a
// RecordAny.
void FillAny(const Json& j, void* dest, const std::string& path) {
    auto& any = *static_cast<RecordAny*>(dest);
    if (j.is_null()) {
        any = std::monostate{};
    } else if (j.is_boolean() || j.is_number_integer() || j.is_number_unsigned()) {
        any = static_cast<int32_t>(IntegerOf(j, INT32_MIN, INT32_MAX, path));
    } else if (j.is_number_float()) {
        any = FloatOf(j, path);
    } else if (j.is_string()) {
        any = j.get<std::string>();
    } else if (j.is_object()) {
        any = NewRecordFrom(j, nullptr, path);
    } else {
        Expected(path, "null, a number, a text or a record", j);
    }
}

void FillList(const Json& j, const ValueInfo& info, void* dest, const std::string& path) {
    if (j.is_null()) return info.reset(dest);
    if (!j.is_array()) Expected(path, "an array", j);
    // Elements the list already held, such as a member's defaults, are replaced by the JSON's and
    // not added to.
    info.clear(dest);
    info.reserve(dest, j.size());
    size_t index = 0;
    for (const Json& item : j) {
        const std::string at = path + "[" + std::to_string(index++) + "]";
        // The list hands the callback the address of the element being added, and FillAt fills it
        // there as the declared element type.
        info.appendElement(dest, [&](void* element) { FillAt(item, *info.element, element, at); });
    }
}

void FillDictionary(const Json& j, const ValueInfo& info, void* dest, const std::string& path) {
    if (j.is_null()) return info.reset(dest);
    if (!j.is_object()) Expected(path, "an object", j);
    info.clear(dest);
    // Both spellings of a dictionary go through this, so keys and values are converted and checked
    // alike.
    auto add = [&](const Json& key, const Json& value, const std::string& at) {
        const bool added = info.insertEntry(dest, [&](void* k, void* v) {
            FillAt(key, *info.key, k, at);
            FillAt(value, *info.element, v, at);
            return true;
        });
        // Duplicates are judged after conversion: with int32_t keys, the pairs [1, "a"] and [1.5,
        // "b"] collide, because 1.5 is truncated to 1.
        if (!added) Fail(at, "duplicate key");
    };
    const auto pairs = j.find("$dictionary");
    // "$dictionary" is a marker only when it is the sole key. Next to other keys it is read as an
    // ordinary text key.
    if (j.size() == 1 && pairs != j.end()) {
        if (!pairs->is_array()) Expected(path + ".$dictionary", "an array of [key, value] pairs", *pairs);
        size_t index = 0;
        for (const Json& pair : *pairs) {
            const std::string at = path + ".$dictionary[" + std::to_string(index++) + "]";
            if (!pair.is_array() || pair.size() != 2) Expected(at, "a [key, value] pair", pair);
            add(pair[0], pair[1], at);
        }
        return;
    }
    // The key is wrapped as a JSON text so that FillAt converts it to the key type. An enumeration
    // key is thus found by name, while an integer key fails here and needs the pair form.
    for (const auto& [key, value] : j.items())
        add(Json(key), value, path + "." + key);
}

void FillEnum(const Json& j, const ValueInfo& info, void* dest, const std::string& path) {
    if (j.is_string()) {
        const EnumInfo* names = info.FindEnum();
        const std::optional<int64_t> number = names ? names->Parse(j.get_ref<const std::string&>()) : std::nullopt;
        if (!number) Fail(path, "no value named '" + j.get<std::string>() + "'");
        return info.setEnum(dest, *number);
    }
    // Eight-byte enumerations take their limits from constants, because shifting a 64-bit one by
    // 64 is undefined. Smaller ones are computed: with enumSize 1, signed gives -128 to 127 and
    // unsigned 0 to 255.
    const bool wide = info.enumSize >= 8;
    const int64_t lo = info.enumSigned ? (wide ? INT64_MIN : -(int64_t{1} << (info.enumSize * 8 - 1))) : 0;
    const uint64_t hi = wide ? (info.enumSigned ? uint64_t{INT64_MAX} : UINT64_MAX)
                             : (uint64_t{1} << (info.enumSize * 8 - (info.enumSigned ? 1 : 0))) - 1;
    // A number needs no matching name; it only has to fit the enumeration's underlying size.
    info.setEnum(dest, IntegerOf(j, lo, hi, path));
}

// info.kind decides what dest is cast to, so dest must address a constructed object of exactly the
// type info describes. Nothing here can check that.
void FillAt(const Json& j, const ValueInfo& info, void* dest, const std::string& path) {
    switch (info.kind) {
    case ValueKind::Bool:
        // A number counts as true only above zero: 0.5 gives true, while 0 and -1 give false.
        if (j.is_boolean())
            *static_cast<bool*>(dest) = j.get<bool>();
        else if (j.is_number())
            *static_cast<bool*>(dest) = j.get<double>() > 0;
        else
            Expected(path, "true or false", j);
        return;
    case ValueKind::Int8:
        return SetInteger<int8_t>(j, dest, path);
    case ValueKind::UInt8:
        return SetInteger<uint8_t>(j, dest, path);
    case ValueKind::Int16:
        return SetInteger<int16_t>(j, dest, path);
    case ValueKind::UInt16:
        return SetInteger<uint16_t>(j, dest, path);
    // A character is given as the number of its code unit, 65 for "A"; a text is refused.
    case ValueKind::Char16:
        return SetInteger<char16_t>(j, dest, path);
    case ValueKind::Int32:
        return SetInteger<int32_t>(j, dest, path);
    case ValueKind::UInt32:
        return SetInteger<uint32_t>(j, dest, path);
    case ValueKind::Int64:
        return SetInteger<int64_t>(j, dest, path);
    case ValueKind::UInt64:
        return SetInteger<uint64_t>(j, dest, path);
    case ValueKind::Float:
        *static_cast<float*>(dest) = FloatOf(j, path);
        return;
    // Takes RealOf directly, without the float range test, so 1e39 is accepted here.
    case ValueKind::Double:
        *static_cast<double*>(dest) = RealOf(j, path);
        return;
    case ValueKind::String:
        if (j.is_string())
            *static_cast<std::string*>(dest) = j.get<std::string>();
        else if (j.is_null())
            static_cast<std::string*>(dest)->clear();
        else
            Expected(path, "a text", j);
        return;
    case ValueKind::Enum:
        return FillEnum(j, info, dest, path);
    case ValueKind::List:
        return FillList(j, info, dest, path);
    case ValueKind::Dictionary:
        return FillDictionary(j, info, dest, path);
    case ValueKind::Optional:
        // Null is handled before the contained type sees it, so an optional text becomes unset
        // where a plain text would become empty. Otherwise the contained value is created first
        // and then filled in place.
        if (j.is_null()) return info.reset(dest);
        return FillAt(j, *info.element, info.emplaceOptional(dest), path);
    case ValueKind::Record: {
        const RecordInfo* declared = info.FindRecord();
        if (!declared) Fail(path, "record type not declared");
        const RecordInfo& actual = RecordTypeOf(j, declared, path);
        // The record sits inside its owner with room for the declared type only, so a derived type
        // that RecordTypeOf accepts still has to be refused.
        if (&actual != declared) Fail(path, "expected a " + declared->FullName() + " here");
        return FillMembersAt(j, actual, dest, path);
    }
    case ValueKind::RecordPtr: {
        if (j.is_null()) {
            info.setRecord(dest, nullptr);
            return;
        }
        const RecordInfo* declared = info.FindRecord();
        // When FindRecord gives null, RecordTypeOf had nothing to compare against, so setRecord's
        // refusal is what catches a record of the wrong type.
        if (!info.setRecord(dest, NewRecordFrom(j, declared, path))) Fail(path, "record of the wrong type");
        return;
    }
    case ValueKind::Any:
        return FillAny(j, dest, path);
    }
}

// --- dumps: JSON to the stored value tree, each value of the kind it shows (see record_json.h) ----------------

const ValueInfo* Unwrapped(const ValueInfo* hint) {
    // A file stores an optional as null or as its contents, so the contents' type is the useful
    // hint. A null hint stays null and means nothing is known of the place.
    while (hint && hint->kind == ValueKind::Optional)
        hint = hint->element;
    return hint;
}

bool IsFloatHint(const ValueInfo* hint) {
    return hint && (hint->kind == ValueKind::Float || hint->kind == ValueKind::Double);
}

RecordTree TreeOf(const Json& j, const ValueInfo* hint, const std::string& path);

// Makes a stored float even from a whole number: {"$float": 2} gives 2.0, where a bare 2 would
// become an integer. The three non-finite words work too, through RealOf.
RecordTree FloatTree(const Json& j, const std::string& path) {
    RecordTree tree;
    tree.kind = RecordTree::Kind::Float;
    tree.floatValue = FloatOf(j, path);
    return tree;
}

RecordTree ObjectTree(const Json& j, const std::string& path) {
    RecordTree tree;
    tree.kind = RecordTree::Kind::Object;
    // This const lookup requires the key to be present; TreeOf calls here only after finding it.
    const Json& type = j["$type"];
    if (!type.is_string()) Fail(path + ".$type", "expected a text");
    // An unknown type is no error in a dump: info stays null and its members are converted without
    // hints.
    const RecordInfo* info = RecordRegistry::Global().FindByName(type.get_ref<const std::string&>());
    RecordTree name;
    name.kind = RecordTree::Kind::String;
    name.text = type.get<std::string>();
    // Placed first wherever it stood in the JSON, because ObjectJson must meet "$type" before it
    // can look up the other members. The loop below skips it so that it is not stored twice.
    tree.fields.emplace_back("$type", std::move(name));
    for (const auto& [member, value] : j.items()) {
        if (member == "$type") continue;
        const MemberInfo* known = info ? info->FindMember(member) : nullptr;
        tree.fields.emplace_back(member, TreeOf(value, known ? known->type : nullptr, path + "." + member));
    }
    return tree;
}

RecordTree DictionaryTree(const Json& j, const ValueInfo* hint, const std::string& path) {
    const ValueInfo* keyHint = hint && hint->kind == ValueKind::Dictionary ? hint->key : nullptr;
    const ValueInfo* valueHint = hint && hint->kind == ValueKind::Dictionary ? hint->element : nullptr;
    RecordTree tree;
    tree.kind = RecordTree::Kind::Dictionary;
    const auto pairs = j.find("$dictionary");
    if (j.size() == 1 && pairs != j.end()) {
        if (!pairs->is_array()) Expected(path + ".$dictionary", "an array of [key, value] pairs", *pairs);
        size_t index = 0;
        for (const Json& pair : *pairs) {
            const std::string at = path + ".$dictionary[" + std::to_string(index++) + "]";
            if (!pair.is_array() || pair.size() != 2) Expected(at, "a [key, value] pair", pair);
            // Unlike FillDictionary, this keeps repeated keys. A dump uses the pair form for a
            // dictionary with duplicates, and dropping or refusing them would change the stored
            // value.
            tree.entries.emplace_back(TreeOf(pair[0], keyHint, at), TreeOf(pair[1], valueHint, at));
        }
        return tree;
    }
    for (const auto& [key, value] : j.items())
        tree.entries.emplace_back(TreeOf(Json(key), keyHint, path), TreeOf(value, valueHint, path + "." + key));
    return tree;
}

// Converts by the kind of the JSON value, with the hint consulted only where the same JSON could
// mean two stored kinds or for the hints of nested values.
RecordTree TreeOf(const Json& j, const ValueInfo* hint, const std::string& path) {
    hint = Unwrapped(hint);
    RecordTree tree;
    switch (j.type()) {
    case Json::value_t::null:
        return tree;
    case Json::value_t::boolean:
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        // The hint is ignored on purpose of keeping the stored kind: 2 stays an integer even in a
        // float member, and 2.0 stays a float. A bool is stored as 0 or 1.
        tree.kind = RecordTree::Kind::Int;
        tree.intValue = static_cast<int32_t>(IntegerOf(j, INT32_MIN, INT32_MAX, path));
        return tree;
    case Json::value_t::number_float:
        return FloatTree(j, path);
    case Json::value_t::string: {
        const std::string& text = j.get_ref<const std::string&>();
        if (hint && hint->kind == ValueKind::Enum) {
            const EnumInfo* names = hint->FindEnum();
            const std::optional<int64_t> number = names ? names->Parse(text) : std::nullopt;
            // Enumeration values are parsed as 64-bit numbers but stored as int32, so a named
            // value outside that range is refused as well.
            if (!number || *number < INT32_MIN || *number > INT32_MAX) Fail(path, "no value named '" + text + "'");
            tree.kind = RecordTree::Kind::Int;
            tree.intValue = static_cast<int32_t>(*number);
            return tree;
        }
        if (IsFloatHint(hint) && (text == "NaN" || text == "Infinity" || text == "-Infinity"))
            return FloatTree(j, path);
        tree.kind = RecordTree::Kind::String;
        tree.text = text;
        return tree;
    }
    case Json::value_t::array: {
        const ValueInfo* element = hint && hint->kind == ValueKind::List ? hint->element : nullptr;
        tree.kind = RecordTree::Kind::List;
        size_t index = 0;
        for (const Json& item : j)
            tree.items.push_back(TreeOf(item, element, path + "[" + std::to_string(index++) + "]"));
        return tree;
    }
    case Json::value_t::object:
        // The markers are tested before records and dictionaries; otherwise {"$text": "Bold"}
        // would turn into a dictionary with the key "$text". Real dictionaries with "$" keys do
        // not collide, since they are dumped as pairs.
        if (j.size() == 1 && j.contains("$text")) {
            if (!j["$text"].is_string()) Expected(path + ".$text", "a text", j["$text"]);
            tree.kind = RecordTree::Kind::String;
            tree.text = j["$text"].get<std::string>();
            return tree;
        }
        if (j.size() == 1 && j.contains("$float")) return FloatTree(j["$float"], path + ".$float");
        if (j.contains("$type")) return ObjectTree(j, path);
        return DictionaryTree(j, hint, path);
    default:
        Expected(path, "null, a number, a text, an array or an object", j);
    }
}

bool IsDump(const Json& json) {
    return json.is_object() && (json.contains("$compression") || json.contains("$version"));
}

std::vector<uint8_t> PackDump(const Json& json, const WriteOptions& options) {
    const auto version = json.find("$version");
    // The number 1 is the sole accepted value; 1.0 and the text "1" are refused too, since neither
    // is a JSON integer.
    if (version != json.end() && (!version->is_number_integer() || version->get<int64_t>() != 1))
        Fail("$.$version", "only version 1 is named (version 2 files name their \"$compression\")");
    RecordTree root;
    if (json.contains("$type")) {
        // Works on a copy so the envelope keys can be removed; left in, they would be stored as
        // members of the record.
        Json value = json;
        value.erase("$compression");
        value.erase("$version");
        root = TreeOf(value, nullptr, "$");
    } else {
        const auto value = json.find("$value");
        if (value == json.end()) Fail("$", "\"$value\" is missing");
        root = TreeOf(*value, nullptr, "$.$value");
    }
    std::optional<std::vector<uint8_t>> body = RecordWriter::WriteTreeBody(root, options);
    if (!body) throw RecordJsonError("the value cannot be written (more than 127 record types)");
    // The compression comes from options, not from the "$compression" key. A caller who wants the
    // dump's own compression has to read it with StoredCompression and pass it in.
    if (version == json.end()) {
        std::optional<std::vector<uint8_t>> file = RecordWriter::Envelope(*body, options.compression);
        if (!file) throw RecordJsonError("the value cannot be written (the compression failed)");
        return std::move(*file);
    }
    // A version 1 file is the magic, the version byte and the plain body, so a 10-byte body makes
    // a 15-byte file. The compression option has no effect here.
    std::vector<uint8_t> file(std::begin(kRecordMagic), std::end(kRecordMagic));
    file.push_back(1);
    file.insert(file.end(), body->begin(), body->end());
    return file;
}

} // namespace

std::optional<Compression> RecordJson::StoredCompression(const Json& json) {
    if (!json.is_object()) return std::nullopt;
    const auto it = json.find("$compression");
    // A "$compression" that is not a text counts as absent, while a text with an unknown name
    // throws.
    if (it == json.end() || !it->is_string()) return std::nullopt;
    const std::string& name = it->get_ref<const std::string&>();
    if (name == "none") return Compression::None;
    if (name == "zlib") return Compression::Zlib;
    if (name == "deflate") return Compression::Deflate;
    throw RecordJsonError("$.$compression: unknown compression '" + name + "' (none, zlib or deflate)");
}

void RecordJson::FillValue(const Json& json, const ValueInfo& info, void* dest) { FillAt(json, info, dest, "$"); }

platform::RecordPtr RecordJson::FromJson(const Json& json) {
    // A null root is a valid result and not an error, so callers must expect a null pointer.
    if (json.is_null()) return nullptr;
    return NewRecordFrom(json, nullptr, "$");
}

std::vector<uint8_t> RecordJson::Pack(const Json& json, const WriteOptions& options) {
    std::optional<std::vector<uint8_t>> bytes;
    try {
        // Has to come first: a dumped record also has "$type", and the typed path below would
        // refuse "$compression" as an unknown member.
        if (IsDump(json)) return PackDump(json, options);
        if (json.is_null() || (json.is_object() && json.contains("$type"))) {
            const platform::RecordPtr root = FromJson(json);
            // Serialized as a pointer value, which lets a null root be written as a stored null.
            bytes = RecordSerializer::SerializeValue(ValueInfoOf<platform::RecordPtr>(), &root, options);
        } else if (json.is_object()) {
            // An object without "$type" is a dictionary with text keys, and the ordered map keeps
            // the JSON's order. Its values are RecordAny, so FillAny's limits apply to them.
            tsl::ordered_map<std::string, RecordAny> root;
            FillValue(json, ValueInfoOf<decltype(root)>(), &root);
            bytes = RecordSerializer::SerializeValue(ValueInfoOf<decltype(root)>(), &root, options);
        } else if (json.is_array()) {
            std::vector<RecordAny> root;
            FillValue(json, ValueInfoOf<decltype(root)>(), &root);
            bytes = RecordSerializer::SerializeValue(ValueInfoOf<decltype(root)>(), &root, options);
        } else {
            Expected("$", "a record, an object or an array", json);
        }
    } catch (const RecordWriteError& e) {
        // Gives callers one exception type for bad JSON and refused values. Errors raised while
        // filling are already RecordJsonError and pass this handler by.
        throw RecordJsonError(e.what());
    }
    if (!bytes)
        throw RecordJsonError("the value cannot be written (more than 127 record types, or the compression failed)");
    return std::move(*bytes);
}

} // namespace narravel::drama
