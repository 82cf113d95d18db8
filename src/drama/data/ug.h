#pragma once
// Data.UG: backup of the two device identifiers ("ug") that the preferences keep under "uuid" and "guid".
#include <string>

#include "platform/data/record.h"

namespace narravel::data {

struct UG : platform::Record {
    std::string u;
    std::string g;
};

} // namespace narravel::data
