// Section 2 of the record list (see generated_record_tables.h).
#include "api/records/generated_record_tables.h"

#include "api/records/ai_chat_records.h"
#include "api/records/asset_records.h"
#include "api/records/drama_records.h"
#include "api/records/language_records.h"
#include "api/records/progress_records.h"
#include "api/records/progress_upload_records.h"
#include "api/records/report_records.h"
#include "api/records/shop_records.h"

namespace narravel::api::detail {

// Registers a fixed run of record types with the tables it is given, one AddRecord call for each
// type. It keeps no state and returns nothing, so its whole effect is on tables. A type is named
// only as a template argument, so a new entry also needs the header that declares the type among
// the includes. An outer record and the records nested in it are separate entries.
void AddRecords2(RecordTables& tables) {
    // The element type of LanguageListResponse::languages has its own entry. LoginResponse holds a
    // list of the same type, so a change to its fields reaches both replies.
    tables.AddRecord<LanguageEntry>();
    tables.AddRecord<LanguageListResponse>();
    tables.AddRecord<ShopProductRequest>();
    tables.AddRecord<ShopProductCall>();
    tables.AddRecord<ShopProductResponse>();
    tables.AddRecord<SaveSlotLoadRequest>();
    tables.AddRecord<SaveSlotLoadCall>();
    tables.AddRecord<SaveSlotLoadResult>();
    tables.AddRecord<CommunicationReport>();
    tables.AddRecord<CommunicationReportCall>();
    tables.AddRecord<CommunicationReportResult>();
    tables.AddRecord<SaveSlotDeleteRequest>();
    tables.AddRecord<SaveSlotDeleteCall>();
    tables.AddRecord<SaveSlotDeleteResult>();
    tables.AddRecord<NicknameRequest>();
    tables.AddRecord<ProfileSettingsRequest>();
    tables.AddRecord<ProgressSaveCall>();
    tables.AddRecord<ProgressSaveResult>();
    tables.AddRecord<PointBalanceRequest>();
    tables.AddRecord<PointBalanceCall>();
    tables.AddRecord<PointBalance>();
    tables.AddRecord<PointBalanceResponse>();
    tables.AddRecord<Api011003Request>();
    tables.AddRecord<Api011003Result>();
    tables.AddRecord<ManifestRequest>();
    tables.AddRecord<ManifestCall>();
    tables.AddRecord<ManifestResult>();
    tables.AddRecord<Api012001Request>();
    tables.AddRecord<Api012001Call>();
    tables.AddRecord<Api012001Result>();
    tables.AddRecord<AiChatRequest>();
    tables.AddRecord<AiChatCall>();
    tables.AddRecord<AiChatReply>();
    tables.AddRecord<AiChatResponse>();
    tables.AddRecord<AssetRequest>();
    tables.AddRecord<AssetCall>();
    tables.AddRecord<AssetResponse>();
}

} // namespace narravel::api::detail
