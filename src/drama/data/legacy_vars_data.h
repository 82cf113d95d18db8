#pragma once
// Data.LegacyVarsData: the variables of a save in the older server format. It arrives as JSON text
// ({"fvar": {name: number}, "svar": {name: text}}) and is never stored in the record format.
#include <optional>
#include <string>
#include <string_view>

#include <tsl/ordered_map.h>

namespace narravel::data {

struct LegacyVarsData {
    tsl::ordered_map<std::string, float> fvar;
    tsl::ordered_map<std::string, std::string> svar;

    // Parses the JSON text; none when it is not a JSON object. Entries of the wrong kind are skipped.
    static std::optional<LegacyVarsData> FromJson(std::string_view text);
};

} // namespace narravel::data
