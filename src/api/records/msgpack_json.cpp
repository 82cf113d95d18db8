/*
 * Turns a MessagePack value into ordered JSON by recursive descent. Read switches on the type of
 * the next value and calls itself for array elements and map values, while Key turns map keys into
 * strings and calls back into Read for keys of other types. Both carry the depth, which bounds the
 * recursion, and charge the reader's budget for what they build. Errors leave as exceptions, so no
 * partial JSON is returned.
 */
#include "api/records/msgpack_json.h"

#include <string>

namespace narravel::api {

namespace {

using Json = nlohmann::ordered_json;

// Each byte of a binary value becomes a JSON number.
nlohmann::ordered_json Bytes(MsgPackReader& reader, std::string_view bytes) {
    // Charged before the array is built, because each input byte becomes a whole JSON value. If
    // sizeof(Json) is 16, a 4 MiB binary takes 64 MiB, the entire default budget.
    reader.Charge(bytes.size() * sizeof(Json));
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    // The cast keeps bytes in 0..255; where char is signed, 0xff would otherwise appear as -1.
    for (const char c : bytes)
        array.push_back(static_cast<uint8_t>(c));
    return array;
}

// Declared ahead because Key and Read call each other.
nlohmann::ordered_json Read(MsgPackReader& reader, int depth);

// A key that is not a string is shown as its JSON text, cut short: nested keys escaped again at every
// level would otherwise grow the text exponentially with the depth.
std::string Key(MsgPackReader& reader, int depth) {
    constexpr size_t kMaxKeyText = 64;
    if (reader.PeekType() == MsgPackType::Str) return std::string(reader.ReadStr());
    // ReadStr does not check UTF-8, and dump throws on invalid text by default; the replace
    // handler substitutes such bytes instead.
    std::string text = Read(reader, depth + 1).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    if (text.size() > kMaxKeyText) text = text.substr(0, kMaxKeyText) + "...";
    return text;
}

nlohmann::ordered_json Read(MsgPackReader& reader, int depth) {
    // The outermost value has depth 0, so depth 64 is still accepted and 65 fails.
    if (depth > MsgPackReader::kMaxDepth)
        reader.Fail("values nested deeper than " + std::to_string(MsgPackReader::kMaxDepth));
    switch (reader.PeekType()) {
    case MsgPackType::Nil:
        (void)reader.TryReadNil();
        return nullptr;
    case MsgPackType::Bool:
        return reader.ReadBool();
    case MsgPackType::Int:
        return reader.ReadInt64();
    case MsgPackType::Float:
        return reader.ReadFloat();
    case MsgPackType::Str: {
        const std::string_view text = reader.ReadStr();
        reader.Charge(text.size());
        return std::string(text);
    }
    case MsgPackType::Bin:
        return Bytes(reader, reader.ReadBin());
    case MsgPackType::Ext: {
        const auto [type, data] = reader.ReadExt();
        return {{"ext", type}, {"data", Bytes(reader, data)}};
    }
    case MsgPackType::Array: {
        const uint32_t n = reader.ReadArrayHeader();
        nlohmann::ordered_json array = nlohmann::ordered_json::array();
        for (uint32_t i = 0; i < n; ++i) {
            // Charged per element as it is reached, so a long array of one-byte nils runs into the
            // budget instead of growing unchecked.
            reader.Charge(sizeof(Json));
            array.push_back(Read(reader, depth + 1));
        }
        return array;
    }
    case MsgPackType::Map: {
        const uint32_t n = reader.ReadMapHeader();
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        for (uint32_t i = 0; i < n; ++i) {
            const std::string key = Key(reader, depth);
            reader.Charge(sizeof(std::pair<std::string, Json>) + key.size());
            // A repeated key overwrites the earlier value. The integer key 1 and the string key
            // "1" also meet here, since both become "1".
            object[key] = Read(reader, depth + 1);
        }
        return object;
    }
    case MsgPackType::Invalid:
        reader.Fail("invalid byte 0xc1");
    case MsgPackType::End:
        reader.Fail("unexpected end of data");
    }
    return nullptr;
}

} // namespace

nlohmann::ordered_json MsgPackToJson(MsgPackReader& reader) { return Read(reader, 0); }

// Starts with a new reader and so a full default budget. Bytes after the first value are neither
// read nor reported.
nlohmann::ordered_json MsgPackToJson(std::span<const uint8_t> bytes) {
    MsgPackReader reader(bytes);
    return Read(reader, 0);
}

} // namespace narravel::api
