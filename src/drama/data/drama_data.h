#pragma once
// Data.DramaData: the cached drama ("drama.dat"), used only while `hash` equals the manifest's current hash
// and `assets` is present.
#include <memory>
#include <optional>
#include <string>

#include <tsl/ordered_map.h>

#include "drama/drama_data.h"
#include "platform/data/record.h"

namespace narravel::data {

struct DramaData : platform::Record {
    using StringMap = tsl::ordered_map<std::string, std::string>;

    std::optional<std::string> hash; // none in a new record, so it never matches a manifest
    std::shared_ptr<player::DramaData> drama;
    std::optional<StringMap> assets;                        // from the manifest's asset list
    tsl::ordered_map<std::string, StringMap> choiceMetrics; // per chapter id: choice statistics
};

} // namespace narravel::data
