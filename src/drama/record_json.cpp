// Record files and records to JSON: the value tree of the file, shown with the registry's member types.
#include "drama/record_json.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <unordered_set>

#include "drama/record_serializer.h"

namespace narravel::drama {

namespace {

using Json = RecordJson::Json;

// Containers and optionals are shown as their contents.
const ValueInfo* Unwrap(const ValueInfo* hint) {
    while (hint && hint->kind == ValueKind::Optional)
        hint = hint->element;
    return hint;
}

Json FloatJson(float f) {
    if (std::isnan(f)) return "NaN";
    if (std::isinf(f)) return f > 0 ? "Infinity" : "-Infinity";
    // The shortest text that reads back as f, so 0.6f shows as 0.6 and not 0.60000002384.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text - 1, f).ptr;
    *end = '\0';
    double shown = std::strtod(text, nullptr);
    if (static_cast<float>(shown) != f) shown = f;
    return Json(shown);
}

bool IsFloatKind(const ValueInfo* hint) {
    return hint && (hint->kind == ValueKind::Float || hint->kind == ValueKind::Double);
}

// The texts that stand for non-finite floats.
bool IsFloatWord(const std::string& text) { return text == "NaN" || text == "Infinity" || text == "-Infinity"; }

// Each value is shown so that Pack, reading it for the same member, stores the same kind and value: a bool
// member's 0 and 1 as false and true, an enumeration's number as its name, and where the member's type
// would read the plain form otherwise, the stored kind is marked ({"$text": ...}, {"$float": ...}).
Json IntJson(int32_t n, const ValueInfo* hint) {
    if (hint && hint->kind == ValueKind::Bool && (n == 0 || n == 1)) return n == 1;
    if (hint && hint->kind == ValueKind::Enum) {
        if (const EnumInfo* names = hint->FindEnum()) {
            if (const std::string* name = names->NameOf(n)) return *name;
        }
    }
    return n;
}

Json TreeJson(const RecordTree& tree, const ValueInfo* hint);

Json ObjectJson(const RecordTree& tree) {
    Json object = Json::object();
    const RecordInfo* info = nullptr;
    for (const auto& [name, value] : tree.fields) {
        if (name == "$type") {
            object["$type"] = value.text;
            info = RecordRegistry::Global().FindByName(value.text);
            continue;
        }
        const MemberInfo* member = info ? info->FindMember(name) : nullptr;
        object[name] = TreeJson(value, member ? member->type : nullptr);
    }
    return object;
}

Json DictionaryJson(const RecordTree& tree, const ValueInfo* hint) {
    const ValueInfo* keyHint = hint && hint->kind == ValueKind::Dictionary ? hint->key : nullptr;
    const ValueInfo* valueHint = hint && hint->kind == ValueKind::Dictionary ? hint->element : nullptr;
    std::unordered_set<std::string> keys;
    bool textKeys = true;
    for (const auto& entry : tree.entries) {
        // A key of the form "$..." would read back as a marker.
        if (entry.first.kind != RecordTree::Kind::String || entry.first.text.starts_with('$') ||
            (keyHint && keyHint->kind == ValueKind::Enum) || !keys.insert(entry.first.text).second) {
            textKeys = false;
            break;
        }
    }
    if (textKeys) {
        Json object = Json::object();
        for (const auto& [key, value] : tree.entries)
            object[key.text] = TreeJson(value, valueHint);
        return object;
    }
    Json pairs = Json::array();
    for (const auto& [key, value] : tree.entries) {
        pairs.push_back(Json::array({TreeJson(key, keyHint), TreeJson(value, valueHint)}));
    }
    return Json{{"$dictionary", std::move(pairs)}};
}

Json TreeJson(const RecordTree& tree, const ValueInfo* hint) {
    hint = Unwrap(hint);
    switch (tree.kind) {
    case RecordTree::Kind::Null:
        return nullptr;
    case RecordTree::Kind::Int:
        return IntJson(tree.intValue, hint);
    case RecordTree::Kind::Float:
        if (!std::isfinite(tree.floatValue) && !IsFloatKind(hint)) return Json{{"$float", FloatJson(tree.floatValue)}};
        return FloatJson(tree.floatValue);
    case RecordTree::Kind::String:
        if ((hint && hint->kind == ValueKind::Enum) || (IsFloatKind(hint) && IsFloatWord(tree.text)))
            return Json{{"$text", tree.text}};
        return tree.text;
    case RecordTree::Kind::List: {
        const ValueInfo* element = hint && hint->kind == ValueKind::List ? hint->element : nullptr;
        Json list = Json::array();
        for (const RecordTree& item : tree.items)
            list.push_back(TreeJson(item, element));
        return list;
    }
    case RecordTree::Kind::Dictionary:
        return DictionaryJson(tree, hint);
    case RecordTree::Kind::Object:
        return ObjectJson(tree);
    }
    return nullptr;
}

} // namespace

Json RecordJson::FromTree(const RecordTree& tree) { return TreeJson(tree, nullptr); }

namespace {

const char* CompressionName(Compression c) {
    switch (c) {
    case Compression::None:
        return "none";
    case Compression::Zlib:
        return "zlib";
    case Compression::Deflate:
        return "deflate";
    }
    return "none";
}

// The file's envelope as the dump's first keys: in a root record after "$type", around any other root.
Json WithFileKeys(Json value, std::span<const uint8_t> file) {
    Json keys = Json::object();
    if (file.size() > 4 && file[4] == 1) {
        keys["$version"] = 1;
    } else if (file.size() > 5) {
        keys["$compression"] = CompressionName(static_cast<Compression>(file[5]));
    }
    if (value.is_object() && value.contains("$type")) {
        Json out = Json::object();
        out["$type"] = value["$type"];
        out.update(keys);
        for (auto& [name, member] : value.items())
            if (name != "$type") out[name] = std::move(member);
        return out;
    }
    keys["$value"] = std::move(value);
    return keys;
}

} // namespace

std::optional<Json> RecordJson::Dump(std::span<const uint8_t> file, std::string* error) {
    std::optional<Json> json = DumpValue(file, error);
    if (!json) return std::nullopt;
    return WithFileKeys(std::move(*json), file);
}

std::optional<Json> RecordJson::DumpValue(std::span<const uint8_t> file, std::string* error) {
    std::string lastMessage = "no data";
    ReadOptions options;
    options.messageHandler = [&lastMessage](const std::string& message) { lastMessage = message; };
    std::optional<RecordTree> tree = file.empty() ? std::nullopt : RecordSerializer::Deserialize(file, options);
    if (!tree) {
        if (error) *error = lastMessage;
        return std::nullopt;
    }
    return FromTree(*tree);
}

Json RecordJson::ToJson(const platform::Record& record) {
    const RecordInfo* info = RecordRegistry::Global().FindFor(record);
    if (!info) throw RecordJsonError(std::string("record type not declared: ") + typeid(record).name());
    std::optional<std::vector<uint8_t>> bytes;
    try {
        bytes = RecordSerializer::Serialize(record, {.compression = Compression::None});
    } catch (const std::exception& e) {
        throw RecordJsonError(e.what());
    }
    if (!bytes) throw RecordJsonError("the record cannot be written (more than 127 record types)");
    std::optional<Json> json = DumpValue(*bytes);
    if (!json) throw RecordJsonError("the record cannot be read back");
    return std::move(*json);
}

} // namespace narravel::drama
