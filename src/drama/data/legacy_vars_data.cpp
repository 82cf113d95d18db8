/*
 * Turns the JSON text of an older save into two typed variable maps, skipping whatever does not
 * fit.
 */
#include "drama/data/legacy_vars_data.h"

#include <nlohmann/json.hpp>

namespace narravel::data {

std::optional<LegacyVarsData> LegacyVarsData::FromJson(std::string_view text) {
    // The false argument turns off exceptions: malformed text yields a discarded value, which is
    // not an object and so ends as nullopt below.
    const nlohmann::ordered_json json = nlohmann::ordered_json::parse(text, nullptr, false);
    if (!json.is_object()) return std::nullopt;
    LegacyVarsData vars;
    if (auto f = json.find("fvar"); f != json.end() && f->is_object()) {
        for (const auto& [name, value] : f->items()) {
            // Narrowing to float rounds large integers: 16777217 is kept as 16777216.
            if (value.is_number()) vars.fvar.insert_or_assign(name, value.get<float>());
        }
    }
    if (auto s = json.find("svar"); s != json.end() && s->is_object()) {
        for (const auto& [name, value] : s->items()) {
            if (value.is_string()) vars.svar.insert_or_assign(name, value.get<std::string>());
        }
    }
    return vars;
}

} // namespace narravel::data
