#include "api/records/generated_record_resolver.h"

#include <memory>
#include <string>
#include <unordered_map>

#include "api/records/ai_chat_records.h"
#include "api/records/asset_records.h"
#include "api/records/content_records.h"
#include "api/records/drama_records.h"
#include "api/records/language_records.h"
#include "api/records/login_records.h"
#include "api/records/progress_records.h"
#include "api/records/progress_upload_records.h"
#include "api/records/report_records.h"
#include "api/records/shop_records.h"
#include "api/records/user_state_records.h"

namespace narravel::api {

namespace {

// clang-format off
// Every record, once. A record missing here has no formatter: the table tests compare this list with
// their own.
#define NARRAVEL_API_ALL_RECORDS(X) \
    X(UserStateRequest) \
    X(JsonPayloadRequest) \
    X(UserStateCall) \
    X(UserState) \
    X(UserStateResult) \
    X(ProductPurchaseRequest) \
    X(PurchaseListRequest) \
    X(PurchaseCall) \
    X(PurchasedItem) \
    X(PurchaseResult) \
    X(Api050011Request) \
    X(Api050011Call) \
    X(Api050011Result) \
    X(DramaInfoRequest) \
    X(DramaInfoCall) \
    X(EpisodeInfo) \
    X(ManifestEntry) \
    X(DramaInfo) \
    X(DramaInfoResult) \
    X(Api050018Request) \
    X(Api050018Call) \
    X(Api050018Result) \
    X(ChapterBonusRequest) \
    X(ProgressSaveRequest) \
    X(ChapterBonusCall) \
    X(ChapterBonusSlotRequest) \
    X(ChapterBonusResult) \
    X(ChapterBonus) \
    X(ChapterBonusResult2) \
    X(SaveListRequest) \
    X(SaveSlotListRequest) \
    X(Api050014Request) \
    X(SaveListCall) \
    X(SaveSlotRecord) \
    X(SaveListResult) \
    X(LanguageListRequest) \
    X(LanguageListCall) \
    X(LanguageEntry) \
    X(LanguageListResponse) \
    X(ShopProductRequest) \
    X(ShopProductCall) \
    X(ShopProductResponse) \
    X(SaveSlotLoadRequest) \
    X(SaveSlotLoadCall) \
    X(SaveSlotLoadResult) \
    X(CommunicationReport) \
    X(CommunicationReportCall) \
    X(CommunicationReportResult) \
    X(SaveSlotDeleteRequest) \
    X(SaveSlotDeleteCall) \
    X(SaveSlotDeleteResult) \
    X(NicknameRequest) \
    X(ProfileSettingsRequest) \
    X(ProgressSaveCall) \
    X(ProgressSaveResult) \
    X(PointBalanceRequest) \
    X(PointBalanceCall) \
    X(PointBalance) \
    X(PointBalanceResponse) \
    X(Api011003Request) \
    X(Api011003Result) \
    X(ManifestRequest) \
    X(ManifestCall) \
    X(ManifestResult) \
    X(Api012001Request) \
    X(Api012001Call) \
    X(Api012001Result) \
    X(AiChatRequest) \
    X(AiChatCall) \
    X(AiChatReply) \
    X(AiChatResponse) \
    X(AssetRequest) \
    X(AssetCall) \
    X(AssetResponse) \
    X(Api012004Request) \
    X(Api012004Call) \
    X(Api012004Result) \
    X(PackageRequest) \
    X(PackageCall) \
    X(PackageFileEntry) \
    X(PackageResponse) \
    X(LanguageRequest) \
    X(LanguageCall) \
    X(LanguageResponse) \
    X(ErrorReport) \
    X(ErrorReportCall) \
    X(ErrorReportResult) \
    X(I18nRequest) \
    X(I18nCall) \
    X(I18nEntry) \
    X(I18nTable) \
    X(I18nResult) \
    X(MinigameSpinRequest) \
    X(MinigameSpinCall) \
    X(MinigameSpinState) \
    X(MinigameSpinResponse) \
    X(PayloadListBase) \
    X(Api012002Request) \
    X(Api012002Call) \
    X(Api012002Response) \
    X(AppUrlRequest) \
    X(AppUrlCall) \
    X(AppUrl) \
    X(AppUrlResponse) \
    X(GameProgressCall) \
    X(ProfileInfo) \
    X(DailyRubyState) \
    X(GameProgressResponse) \
    X(ShopItemListRequest) \
    X(ExchangeItemListRequest) \
    X(ShopListCall) \
    X(ShopItem) \
    X(ExchangeItem) \
    X(ShopListResponse) \
    X(SaveSlotCopyRequest) \
    X(SaveSlotCopyCall) \
    X(SaveSlotCopyResponse) \
    X(LoginRequest) \
    X(Api020001Request) \
    X(Api010004Request) \
    X(Api010006Request) \
    X(Api013003Request) \
    X(Api010005Request) \
    X(Api010007Request) \
    X(Api010008Request) \
    X(LoginCall) \
    X(Api020004Request) \
    X(TicketRubyBalance) \
    X(LoginBonus) \
    X(AdBanner) \
    X(BannerList) \
    X(DramaGroup) \
    X(DramaGroupList) \
    X(Notice) \
    X(MinigameState) \
    X(VideoBonusInfo) \
    X(InAppMessage) \
    X(LoginResponse) \
    X(LoginEmptyRecord) \
    X(Api020005Request) \
    X(Api020005Call) \
    X(Api020005Result) \
    X(Api020005Result2) \
    X(Api060004Request) \
    X(Api060004Call) \
    X(Api060004Result)

// The container types and enumerations the records use.
#define NARRAVEL_API_ALL_VALUES(X) \
    X(NullableList<std::string>) \
    X(NullableList<PurchasedItem>) \
    X(NullableList<EpisodeInfo>) \
    X(NullableList<ManifestEntry>) \
    X(NullableList<SaveSlotRecord>) \
    X(NullableList<LanguageEntry>) \
    X(std::optional<StringMap>) \
    X(NullableList<PackageFileEntry>) \
    X(NullableList<I18nEntry>) \
    X(NullableList<ProfileInfo>) \
    X(NullableList<ShopItem>) \
    X(NullableList<ExchangeItem>) \
    X(NullableList<AdBanner>) \
    X(std::optional<IntMap>) \
    X(NullableList<IntMap>) \
    X(NullableList<DramaGroup>) \
    X(NullableList<DramaInfo>) \
    X(NullableList<InAppMessage>) \
    X(DramaSex) \
    X(AssetGroup)

// clang-format on

struct Tables {
    std::vector<const RecordType*> records;
    std::unordered_map<std::string_view, const RecordType*> byName;
    std::unordered_map<std::type_index, const RecordType*> recordByType;
    std::vector<std::unique_ptr<ApiFormatter>> formatters;
    std::unordered_map<std::type_index, const ApiFormatter*> formatterByType;

    template <class R> void AddRecord() {
        const RecordType& type = RecordTypeOf<R>();
        records.push_back(&type);
        byName.emplace(type.Name(), &type);
        recordByType.emplace(typeid(R), &type);
        AddValue<std::optional<R>>();
    }
    template <class M> void AddValue() {
        formatters.push_back(std::make_unique<ApiValueFormatter<M>>());
        formatterByType.emplace(typeid(M), formatters.back().get());
    }
};

const Tables& GetTables() {
    static const Tables tables = [] {
        Tables t;
#define NARRAVEL_ADD_RECORD_(R) t.AddRecord<R>();
#define NARRAVEL_ADD_VALUE_(M) t.AddValue<M>();
        NARRAVEL_API_ALL_RECORDS(NARRAVEL_ADD_RECORD_)
        NARRAVEL_API_ALL_VALUES(NARRAVEL_ADD_VALUE_)
#undef NARRAVEL_ADD_RECORD_
#undef NARRAVEL_ADD_VALUE_
        return t;
    }();
    return tables;
}

} // namespace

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
