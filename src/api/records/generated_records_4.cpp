// Section 4 of the record list (see generated_record_tables.h).
#include "api/records/generated_record_tables.h"

#include "api/records/content_records.h"
#include "api/records/drama_records.h"
#include "api/records/login_records.h"
#include "api/records/progress_records.h"
#include "api/records/shop_records.h"

namespace narravel::api::detail {

// Adds a fixed run of record types to the caller's tables, mostly the login exchange: its
// requests, the call that batches them, the parts of the reply and the reply itself. Like the
// other sections it only names types, while the field layouts of the login types are defined in
// login_records.cpp.
void AddRecords4(RecordTables& tables) {
    tables.AddRecord<ShopListCall>();
    tables.AddRecord<ShopItem>();
    tables.AddRecord<ExchangeItem>();
    tables.AddRecord<ShopListResponse>();
    tables.AddRecord<SaveSlotCopyRequest>();
    tables.AddRecord<SaveSlotCopyCall>();
    tables.AddRecord<SaveSlotCopyResponse>();
    // The eight requests from here to Api010008Request are members of LoginCall. The other four of
    // its batch are the user state, language list, shop item and exchange item requests.
    tables.AddRecord<LoginRequest>();
    tables.AddRecord<Api020001Request>();
    tables.AddRecord<Api010004Request>();
    tables.AddRecord<Api010006Request>();
    tables.AddRecord<Api013003Request>();
    tables.AddRecord<Api010005Request>();
    tables.AddRecord<Api010007Request>();
    tables.AddRecord<Api010008Request>();
    tables.AddRecord<LoginCall>();
    tables.AddRecord<Api020004Request>();
    // TicketRubyBalance is held by LoginBonus, which in turn is held by LoginResponse below.
    tables.AddRecord<TicketRubyBalance>();
    tables.AddRecord<LoginBonus>();
    tables.AddRecord<AdBanner>();
    tables.AddRecord<BannerList>();
    tables.AddRecord<DramaGroup>();
    tables.AddRecord<DramaGroupList>();
    tables.AddRecord<Notice>();
    tables.AddRecord<MinigameState>();
    tables.AddRecord<VideoBonusInfo>();
    tables.AddRecord<InAppMessage>();
    tables.AddRecord<LoginResponse>();
    tables.AddRecord<LoginEmptyRecord>();
    tables.AddRecord<Api020005Request>();
    tables.AddRecord<Api020005Call>();
    tables.AddRecord<Api020005Result>();
    tables.AddRecord<Api020005Result2>();
    tables.AddRecord<Api060004Request>();
    tables.AddRecord<Api060004Call>();
    tables.AddRecord<Api060004Result>();
}

} // namespace narravel::api::detail
