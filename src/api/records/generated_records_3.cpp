// Section 3 of the record list (see generated_record_tables.h).
#include "api/records/generated_record_tables.h"

#include "api/records/asset_records.h"
#include "api/records/drama_records.h"
#include "api/records/language_records.h"
#include "api/records/progress_records.h"
#include "api/records/report_records.h"
#include "api/records/shop_records.h"

namespace narravel::api::detail {

// Adds another fixed run of record types to the caller's tables, with no condition and no state
// between calls. The types differ in kind: requests, the calls that carry them, replies, the parts
// nested inside replies, and a base struct that other records derive from. Each is named once in
// this run.
void AddRecords3(RecordTables& tables) {
    tables.AddRecord<Api012004Request>();
    tables.AddRecord<Api012004Call>();
    tables.AddRecord<Api012004Result>();
    tables.AddRecord<PackageRequest>();
    tables.AddRecord<PackageCall>();
    tables.AddRecord<PackageFileEntry>();
    tables.AddRecord<PackageResponse>();
    tables.AddRecord<LanguageRequest>();
    tables.AddRecord<LanguageCall>();
    tables.AddRecord<LanguageResponse>();
    tables.AddRecord<ErrorReport>();
    tables.AddRecord<ErrorReportCall>();
    tables.AddRecord<ErrorReportResult>();
    tables.AddRecord<I18nRequest>();
    tables.AddRecord<I18nCall>();
    // These three nest: I18nResult holds an optional I18nTable, whose i18n list is made of
    // I18nEntry. The inner types come first here.
    tables.AddRecord<I18nEntry>();
    tables.AddRecord<I18nTable>();
    tables.AddRecord<I18nResult>();
    tables.AddRecord<MinigameSpinRequest>();
    tables.AddRecord<MinigameSpinCall>();
    tables.AddRecord<MinigameSpinState>();
    tables.AddRecord<MinigameSpinResponse>();
    // LoginResponse, registered in AddRecords4, derives from this struct, so a field changed here
    // changes the login reply too.
    tables.AddRecord<PayloadListBase>();
    tables.AddRecord<Api012002Request>();
    tables.AddRecord<Api012002Call>();
    tables.AddRecord<Api012002Response>();
    tables.AddRecord<AppUrlRequest>();
    tables.AddRecord<AppUrlCall>();
    tables.AddRecord<AppUrl>();
    tables.AddRecord<AppUrlResponse>();
    tables.AddRecord<GameProgressCall>();
    tables.AddRecord<ProfileInfo>();
    tables.AddRecord<DailyRubyState>();
    tables.AddRecord<GameProgressResponse>();
    // This request and the next are also members of LoginCall.
    tables.AddRecord<ShopItemListRequest>();
    tables.AddRecord<ExchangeItemListRequest>();
}

} // namespace narravel::api::detail
