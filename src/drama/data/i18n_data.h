#pragma once
// Data.I18NData: the cached localized texts ("lang.dat").
#include <cstdint>
#include <string>

#include <tsl/ordered_map.h>

#include "platform/data/record.h"

namespace narravel::data {

struct I18NData : platform::Record {
    int32_t languageId = 0;
    std::string version;
    tsl::ordered_map<std::string, std::string> data; // text key -> text
};

} // namespace narravel::data
