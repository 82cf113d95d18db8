#pragma once
// Bytes for the record tests: hexadecimal text, and MessagePack made from JSON by an independent writer
// (nlohmann's), keys in the order written.
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace narravel::api::test {

using Bytes = std::vector<uint8_t>;

inline Bytes Hex(const std::string& text) {
    Bytes bytes;
    std::istringstream in(text);
    std::string byte;
    while (in >> byte)
        bytes.push_back(static_cast<uint8_t>(std::stoul(byte, nullptr, 16)));
    return bytes;
}

inline Bytes Pack(const std::string& json) {
    return nlohmann::ordered_json::to_msgpack(nlohmann::ordered_json::parse(json));
}

} // namespace narravel::api::test
