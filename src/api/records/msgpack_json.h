#pragma once
// MsgPackJson: any MessagePack value as JSON, without knowing its record: maps become objects (keys that
// are not strings are written as their JSON text), binary data becomes an array of byte values, extension
// values an object {"ext": type, "data": [bytes]}. Used to show a body whose record is unknown and to
// render a failed request as text for the communication report.
#include <cstddef>
#include <cstdint>
#include <span>

#include <nlohmann/json.hpp>

#include "api/records/msgpack_reader.h"

namespace narravel::api {

// Reads one value at the reader's position; throws ApiReadError on malformed or too deeply nested input.
nlohmann::ordered_json MsgPackToJson(MsgPackReader& reader);

// One value from the start of bytes; throws ApiReadError.
nlohmann::ordered_json MsgPackToJson(std::span<const uint8_t> bytes);

} // namespace narravel::api
