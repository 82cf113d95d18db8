#pragma once
// Analytics records kept in "anl.dat" (a list of them) until they are sent. Each starts with a random
// 8-character id; `type()` names the kind and, being read-only, is not stored.
#include <cstdint>
#include <string>

#include "platform/data/record.h"

namespace narravel::data {

struct AnalyticsData : platform::Record {
    std::string id = NewId(8);

    virtual std::string type() const = 0;

    // `length` characters drawn uniformly from "abcdefghijklmnopqrstuvwxyz0123456789".
    static std::string NewId(int length);
};

struct MetricsAnalyticsData : AnalyticsData {
    int32_t episode_id = 0;
    int32_t chapter_id = 0;
    std::string key;
    std::string value;
    std::string type() const override { return "metrics"; }
};

struct AssetDownloadAnalyticsData : AnalyticsData {
    int32_t episode_id = 0;
    int32_t chapter_id = 0;
    int32_t asset_num = 0; // number of assets
    int32_t ms = 0;        // download time in milliseconds
    std::string type() const override { return "asset_download"; }
};

struct ReviewAnalyticsData : AnalyticsData {
    int32_t star = 0; // the rating given
    std::string type() const override { return "review"; }
};

} // namespace narravel::data
