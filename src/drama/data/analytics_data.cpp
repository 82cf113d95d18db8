#include "drama/data/analytics_data.h"

#include <string_view>

#include "platform/core/random.h"

namespace narravel::data {

std::string AnalyticsData::NewId(int length) {
    static constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string id;
    for (int i = 0; i < length; ++i) {
        id.push_back(kAlphabet[static_cast<size_t>(platform::Random::Range(0, static_cast<int>(kAlphabet.size())))]);
    }
    return id;
}

} // namespace narravel::data
