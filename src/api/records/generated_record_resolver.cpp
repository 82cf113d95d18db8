/*
 * Answers lookups of formatters by C++ type and of record layouts by name or type, all from one
 * set of tables. The first lookup fills the tables from the four record sections and then adds the
 * containers and enumerations; later ones only read them.
 */
#include "api/records/generated_record_resolver.h"

#include <string>

#include "api/records/content_records.h"
#include "api/records/drama_records.h"
#include "api/records/generated_record_tables.h"
#include "api/records/language_records.h"
#include "api/records/progress_records.h"
#include "api/records/shop_records.h"

namespace narravel::api {

namespace {

// Pointers handed out stay valid: each formatter is a heap object owned by the tables, so
// returning the filled tables from the lambda does not move it.
const detail::RecordTables& GetTables() {
    static const detail::RecordTables tables = [] {
        detail::RecordTables t;
        detail::AddRecords1(t);
        detail::AddRecords2(t);
        detail::AddRecords3(t);
        detail::AddRecords4(t);
        // The container types and enumerations the records use.
        t.AddValue<NullableList<std::string>>();
        // AddValue registers a formatter only, so these types are found by GetFormatter but not by
        // FindRecord or Records().
        t.AddValue<NullableList<PurchasedItem>>();
        t.AddValue<NullableList<EpisodeInfo>>();
        t.AddValue<NullableList<ManifestEntry>>();
        t.AddValue<NullableList<SaveSlotRecord>>();
        t.AddValue<NullableList<LanguageEntry>>();
        t.AddValue<std::optional<StringMap>>();
        t.AddValue<NullableList<PackageFileEntry>>();
        t.AddValue<NullableList<I18nEntry>>();
        t.AddValue<NullableList<ProfileInfo>>();
        t.AddValue<NullableList<ShopItem>>();
        t.AddValue<NullableList<ExchangeItem>>();
        t.AddValue<NullableList<AdBanner>>();
        t.AddValue<std::optional<IntMap>>();
        t.AddValue<NullableList<IntMap>>();
        t.AddValue<NullableList<DramaGroup>>();
        t.AddValue<NullableList<DramaInfo>>();
        t.AddValue<NullableList<InAppMessage>>();
        // Enumerations are registered as themselves, not wrapped in std::optional as records are.
        t.AddValue<DramaSex>();
        t.AddValue<AssetGroup>();
        return t;
    }();
    return tables;
}

} // namespace

// The type must match exactly. For a record R, typeid(std::optional<R>) finds the formatter and
// typeid(R) gives null; FindRecord by type takes typeid(R) instead.
const ApiFormatter* GeneratedRecordResolver::GetFormatter(const std::type_info& type) {
    const auto& map = GetTables().formatterByType;
    const auto it = map.find(type);
    return it == map.end() ? nullptr : it->second;
}

std::span<const RecordType* const> GeneratedRecordResolver::Records() { return GetTables().records; }

const RecordType* GeneratedRecordResolver::FindRecord(std::string_view name) {
    const auto& map = GetTables().byName;
    const auto it = map.find(name);
    return it == map.end() ? nullptr : it->second;
}

const RecordType* GeneratedRecordResolver::FindRecord(const std::type_info& type) {
    const auto& map = GetTables().recordByType;
    const auto it = map.find(type);
    return it == map.end() ? nullptr : it->second;
}

} // namespace narravel::api
