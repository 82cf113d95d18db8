#pragma once
// Base64 with the standard alphabet ("+", "/") and "=" padding. Decoding skips ASCII white space and
// refuses anything else that is not Base64: a bad character, a wrong length or misplaced padding gives
// none.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace narravel::platform {

std::string Base64Encode(std::span<const std::uint8_t> bytes);
std::string Base64Encode(std::string_view bytes);
std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text);

} // namespace narravel::platform
