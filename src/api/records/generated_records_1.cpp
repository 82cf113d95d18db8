// Section 1 of the record list (see generated_record_tables.h).
#include "api/records/generated_record_tables.h"

#include "api/records/drama_records.h"
#include "api/records/language_records.h"
#include "api/records/progress_records.h"
#include "api/records/progress_upload_records.h"
#include "api/records/report_records.h"
#include "api/records/shop_records.h"
#include "api/records/user_state_records.h"

namespace narravel::api::detail {

// Each call appends the record to the ordered list, indexes it by name and by type, and registers
// a formatter for std::optional of it. List a record once: a second call would repeat it in
// Records(), while the lookups would keep the first entry. The order of the lines is the order in
// Records().
void AddRecords1(RecordTables& tables) {
    tables.AddRecord<UserStateRequest>();
    tables.AddRecord<JsonPayloadRequest>();
    tables.AddRecord<UserStateCall>();
    tables.AddRecord<UserState>();
    tables.AddRecord<UserStateResult>();
    tables.AddRecord<ProductPurchaseRequest>();
    tables.AddRecord<PurchaseListRequest>();
    tables.AddRecord<PurchaseCall>();
    // Covers a single PurchasedItem. The list of them is a separate type that GetTables adds, as
    // it does for EpisodeInfo, ManifestEntry, DramaInfo and SaveSlotRecord.
    tables.AddRecord<PurchasedItem>();
    tables.AddRecord<PurchaseResult>();
    tables.AddRecord<Api050011Request>();
    tables.AddRecord<Api050011Call>();
    tables.AddRecord<Api050011Result>();
    tables.AddRecord<DramaInfoRequest>();
    tables.AddRecord<DramaInfoCall>();
    tables.AddRecord<EpisodeInfo>();
    tables.AddRecord<ManifestEntry>();
    tables.AddRecord<DramaInfo>();
    tables.AddRecord<DramaInfoResult>();
    tables.AddRecord<Api050018Request>();
    tables.AddRecord<Api050018Call>();
    tables.AddRecord<Api050018Result>();
    tables.AddRecord<ChapterBonusRequest>();
    tables.AddRecord<ProgressSaveRequest>();
    tables.AddRecord<ChapterBonusCall>();
    tables.AddRecord<ChapterBonusSlotRequest>();
    tables.AddRecord<ChapterBonusResult>();
    tables.AddRecord<ChapterBonus>();
    tables.AddRecord<ChapterBonusResult2>();
    tables.AddRecord<SaveListRequest>();
    tables.AddRecord<SaveSlotListRequest>();
    tables.AddRecord<Api050014Request>();
    tables.AddRecord<SaveListCall>();
    tables.AddRecord<SaveSlotRecord>();
    tables.AddRecord<SaveListResult>();
    tables.AddRecord<LanguageListRequest>();
    // The endpoint catalogue reaches call records through RecordTypeOf, so its lookups do not
    // depend on this registration.
    tables.AddRecord<LanguageListCall>();
}

} // namespace narravel::api::detail
