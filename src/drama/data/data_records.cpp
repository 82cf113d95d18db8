/*
 * Binds the cached records to the names they are stored under, so one call makes them known to the
 * given registry. The player's drama records are registered first because the cached drama
 * contains one, and the analytics base precedes the kinds that derive from it.
 */
#include "drama/data/data_records.h"

#include "drama/drama_data.h"

namespace narravel::data {

void RegisterDataRecords(drama::RecordRegistry& reg) {
    player::RegisterDramaDataRecords(reg); // Data.DramaData holds one
    NARRAVEL_RECORD(reg, DramaData, "Data.DramaData", hash, drama, assets, choiceMetrics);
    NARRAVEL_RECORD(reg, I18NData, "Data.I18NData", languageId, version, data);
    NARRAVEL_RECORD(reg, UG, "Data.UG", u, g);
    NARRAVEL_RECORD(reg, AnalyticsData, "Data.AnalyticsData", id);
    NARRAVEL_RECORD_DERIVED(reg, MetricsAnalyticsData, AnalyticsData, "Data.MetricsAnalyticsData", episode_id,
                            chapter_id, key, value);
    NARRAVEL_RECORD_DERIVED(reg, AssetDownloadAnalyticsData, AnalyticsData, "Data.AssetDownloadAnalyticsData",
                            episode_id, chapter_id, asset_num, ms);
    NARRAVEL_RECORD_DERIVED(reg, ReviewAnalyticsData, AnalyticsData, "Data.ReviewAnalyticsData", star);
}

} // namespace narravel::data
