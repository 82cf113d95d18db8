// The typed operations of the API client: headers from the endpoint's list, the call record filled from
// the arguments.
#include "api/client/api_client.h"

namespace narravel::api {

// Login data travels in two places: referrer, device name and country code go only to the headers,
// account id and constants version only into the record, and the package name to both.
void ApiClient::Login(std::string accountId, std::string packageName, std::optional<std::string> referrer,
                      std::string constantsVersion, std::optional<std::string> deviceName,
                      std::optional<std::string> countryCode, OnResponse<LoginEndpoint> onResult,
                      OnFailureText onFailure) {
    // packageName is copied here, not moved, because the record still needs it below.
    auto headers = FillHeaders(LoginEndpoint::HeaderNames(), std::move(referrer), packageName, std::move(deviceName),
                               std::move(countryCode));
    LoginCall call;
    call.SetAccountId(std::move(accountId));
    call.SetPackageName(std::move(packageName));
    call.SetConstantsVersion(std::move(constantsVersion));
    // This is the shifted id, not the enum value: a client built with Type1 sends 2.
    call.SetAppTypeId(AppTypeId());
    // Send can still change both arguments before encoding: if events are pending and none are in
    // flight, it adds the payload to the record and kAnalytics to the headers.
    Send<LoginEndpoint>(std::move(headers), std::move(call), std::move(onResult), std::move(onFailure));
}

// The package name is offered to the headers only; the record carries just the app type id. The
// nullopt fills the referrer position, which comes before the package name in FillHeaders.
void ApiClient::GetLanguageList(std::string packageName, OnResponse<LanguageListEndpoint> onResult,
                                OnFailureText onFailure) {
    auto headers = FillHeaders(LanguageListEndpoint::HeaderNames(), std::nullopt, std::move(packageName));
    LanguageListCall call;
    call.SetAppTypeId(AppTypeId());
    Send<LanguageListEndpoint>(std::move(headers), std::move(call), std::move(onResult), std::move(onFailure));
}

// The template argument, the header list and the record must belong to the same endpoint. A wrong
// record type does not compile, but the header names of another endpoint would, and the request
// would then go out with the wrong headers.
void ApiClient::SetLanguage(int32_t languageId, OnResponse<LanguageEndpoint> onResult, OnFailureText onFailure) {
    LanguageCall call;
    call.SetLanguageId(languageId);
    Send<LanguageEndpoint>(FillHeaders(LanguageEndpoint::HeaderNames()), std::move(call), std::move(onResult),
                           std::move(onFailure));
}

// Sends the same single field as SetLanguage; only the endpoint type tells the two requests apart
// and decides how the reply is decoded.
void ApiClient::GetI18n(int32_t languageId, OnResponse<I18nEndpoint> onResult, OnFailureText onFailure) {
    I18nCall call;
    call.SetLanguageId(languageId);
    Send<I18nEndpoint>(FillHeaders(I18nEndpoint::HeaderNames()), std::move(call), std::move(onResult),
                       std::move(onFailure));
}

// The record starts with its defaults, but it is not always sent that way: Send may attach pending
// analytics events to it, as it does for Login.
void ApiClient::GetUserState(OnResponse<UserStateEndpoint> onResult, OnFailureText onFailure) {
    Send<UserStateEndpoint>(FillHeaders(UserStateEndpoint::HeaderNames()), UserStateCall{}, std::move(onResult),
                            std::move(onFailure));
}

// Four integers in a row, so the compiler cannot catch a swapped pair: (1, 2, 3, 0) means drama 1,
// episode 2, chapter 3, slot 0.
void ApiClient::LoadProgress(int32_t dramaId, int32_t episodeId, int32_t chapterId, int32_t saveSlot,
                             OnResponse<GameProgressEndpoint> onResult, OnFailureText onFailure) {
    GameProgressCall call;
    call.SetDramaId(dramaId);
    call.SetEpisodeId(episodeId);
    call.SetChapterId(chapterId);
    call.SetSaveSlot(saveSlot);
    // The second argument is the referrer, which reaches the request only if the endpoint lists
    // kReferrer.
    Send<GameProgressEndpoint>(FillHeaders(GameProgressEndpoint::HeaderNames(), std::string()), std::move(call),
                               std::move(onResult), std::move(onFailure));
}

namespace {
// Both progress uploads fill their call in the same order.
template <class C> void FillProgress(C& call, const ApiClient::ProgressInfo& p) {
    // Works for any call type with these seven setters. A field added to ProgressInfo has to be
    // set here to reach both the save and the chapter bonus upload.
    call.SetDramaId(p.dramaId);
    call.SetEpisodeId(p.episodeId);
    call.SetChapterId(p.chapterId);
    call.SetStoryId(p.storyId);
    call.SetCommandId(p.commandId);
    call.SetSaveSlot(p.saveSlot);
    // The save data is taken from a const reference, so the caller's ProgressInfo stays intact and
    // can be used again, for example to repeat a failed upload.
    call.SetData(p.data);
}
} // namespace

// The progress is read before this method returns, so the caller's object need not live until the
// callback. Nickname and volumes are set apart from it because the chapter bonus upload does not
// send them. The volumes are passed on as given, with no clamping here.
void ApiClient::SaveProgress(const ProgressInfo& progress, std::string nickname, float systemVolume, float appVolume,
                             OnResponse<ProgressSaveEndpoint> onResult, OnFailureText onFailure) {
    ProgressSaveCall call;
    FillProgress(call, progress);
    call.SetNickname(std::move(nickname));
    call.SetSystemVolume(systemVolume);
    call.SetAppVolume(appVolume);
    Send<ProgressSaveEndpoint>(FillHeaders(ProgressSaveEndpoint::HeaderNames()), std::move(call), std::move(onResult),
                               std::move(onFailure));
}

// Takes no chapter, unlike the copy and load calls: the third number is the slot here, so (1, 2,
// 3) addresses slot 3, not chapter 3.
void ApiClient::DeleteSaveSlot(int32_t dramaId, int32_t episodeId, int32_t saveSlot,
                               OnResponse<SaveSlotDeleteEndpoint> onResult, OnFailureText onFailure) {
    SaveSlotDeleteCall call;
    call.SetDramaId(dramaId);
    call.SetEpisodeId(episodeId);
    call.SetSaveSlot(saveSlot);
    Send<SaveSlotDeleteEndpoint>(FillHeaders(SaveSlotDeleteEndpoint::HeaderNames()), std::move(call),
                                 std::move(onResult), std::move(onFailure));
}

// The record holds a single slot number, so the client does not name a second slot for the copy.
// The arguments have the same order as in LoadSaveSlot.
void ApiClient::CopySaveSlot(int32_t dramaId, int32_t episodeId, int32_t chapterId, int32_t saveSlot,
                             OnResponse<SaveSlotCopyEndpoint> onResult, OnFailureText onFailure) {
    SaveSlotCopyCall call;
    call.SetDramaId(dramaId);
    call.SetEpisodeId(episodeId);
    call.SetChapterId(chapterId);
    call.SetSaveSlot(saveSlot);
    Send<SaveSlotCopyEndpoint>(FillHeaders(SaveSlotCopyEndpoint::HeaderNames()), std::move(call), std::move(onResult),
                               std::move(onFailure));
}

// Sends the same four fields as LoadProgress but to another endpoint with its own reply type, so
// the two results are not interchangeable in callbacks.
void ApiClient::LoadSaveSlot(int32_t dramaId, int32_t episodeId, int32_t chapterId, int32_t saveSlot,
                             OnResponse<SaveSlotLoadEndpoint> onResult, OnFailureText onFailure) {
    SaveSlotLoadCall call;
    call.SetDramaId(dramaId);
    call.SetEpisodeId(episodeId);
    call.SetChapterId(chapterId);
    call.SetSaveSlot(saveSlot);
    Send<SaveSlotLoadEndpoint>(FillHeaders(SaveSlotLoadEndpoint::HeaderNames()), std::move(call), std::move(onResult),
                               std::move(onFailure));
}

// Shares FillProgress with SaveProgress, so the whole ProgressInfo goes along, including the save
// data, and not just the ids of the chapter.
void ApiClient::ClaimChapterBonus(const ProgressInfo& progress, OnResponse<ChapterBonusEndpoint> onResult,
                                  OnFailureText onFailure) {
    ChapterBonusCall call;
    FillProgress(call, progress);
    Send<ChapterBonusEndpoint>(FillHeaders(ChapterBonusEndpoint::HeaderNames()), std::move(call), std::move(onResult),
                               std::move(onFailure));
}

// There is nothing to fill in, so the record goes out with its defaults. Each call makes a request
// of its own with its own callbacks.
void ApiClient::RefillTickets(OnResponse<Api050011Endpoint> onResult, OnFailureText onFailure) {
    Send<Api050011Endpoint>(FillHeaders(Api050011Endpoint::HeaderNames()), Api050011Call{}, std::move(onResult),
                            std::move(onFailure));
}

// Differs from RefillTickets only in the endpoint; no detail of the video is passed, so the
// request cannot say which one was watched.
void ApiClient::ClaimVideoBonus(OnResponse<Api050018Endpoint> onResult, OnFailureText onFailure) {
    Send<Api050018Endpoint>(FillHeaders(Api050018Endpoint::HeaderNames()), Api050018Call{}, std::move(onResult),
                            std::move(onFailure));
}

// The client sends no choice or stake; what the spin gave can only be learned from the reply
// passed to onResult.
void ApiClient::RequestMinigameSpin(OnResponse<MinigameSpinEndpoint> onResult, OnFailureText onFailure) {
    Send<MinigameSpinEndpoint>(FillHeaders(MinigameSpinEndpoint::HeaderNames()), MinigameSpinCall{},
                               std::move(onResult), std::move(onFailure));
}

// The balance is not stored in the client; it reaches the caller only through onResult, and each
// call asks the server again.
void ApiClient::GetPointBalance(OnResponse<PointBalanceEndpoint> onResult, OnFailureText onFailure) {
    Send<PointBalanceEndpoint>(FillHeaders(PointBalanceEndpoint::HeaderNames()), PointBalanceCall{},
                               std::move(onResult), std::move(onFailure));
}

// The first pair is an asset and its amount, the second an exchange group and its amount: (5, 10,
// 2, 1) sends asset 5 with amount 10 and group 2 with amount 1.
void ApiClient::ExchangeAsset(int32_t assetId, int32_t assetNum, int32_t exchangeAssetGroupId, int32_t exchangeAssetNum,
                              OnResponse<Api060004Endpoint> onResult, OnFailureText onFailure) {
    Api060004Call call;
    call.SetAssetId(assetId);
    call.SetAssetNum(assetNum);
    call.SetExchangeAssetGroupId(exchangeAssetGroupId);
    call.SetExchangeAssetNum(exchangeAssetNum);
    Send<Api060004Endpoint>(FillHeaders(Api060004Endpoint::HeaderNames()), std::move(call), std::move(onResult),
                            std::move(onFailure));
}

// Here the package name goes into the record and is not handed to FillHeaders, the reverse of
// GetLanguageList. The hash list is passed on as it is, without sorting or removing duplicates.
void ApiClient::GetPackage(int32_t dramaId, std::string packageName, std::vector<std::string> hashes,
                           OnResponse<PackageEndpoint> onResult, OnFailureText onFailure) {
    PackageCall call;
    call.SetDramaId(dramaId);
    call.SetPackageName(std::move(packageName));
    call.SetHashList(std::move(hashes));
    Send<PackageEndpoint>(FillHeaders(PackageEndpoint::HeaderNames()), std::move(call), std::move(onResult),
                          std::move(onFailure));
}

// The count is sent as the product number without a range check, so zero or a negative value would
// go out too. The three ids travel with the purchase beside the product key.
void ApiClient::PurchaseProduct(std::string productKey, int32_t count, int32_t dramaId, int32_t episodeId,
                                int32_t chapterId, OnResponse<PurchaseEndpoint> onResult, OnFailureText onFailure) {
    PurchaseCall call;
    call.SetProductKey(std::move(productKey));
    call.SetProductNum(count);
    call.SetDramaId(dramaId);
    call.SetEpisodeId(episodeId);
    call.SetChapterId(chapterId);
    Send<PurchaseEndpoint>(FillHeaders(PurchaseEndpoint::HeaderNames()), std::move(call), std::move(onResult),
                           std::move(onFailure));
}

// The command id is text here, while ProgressInfo holds its command id as an integer. Four of the
// arguments are strings, three of them adjacent ids, so a swapped pair still compiles.
void ApiClient::SendAiChat(int32_t dramaId, std::string conversationId, std::string commandId, std::string profileId,
                           int32_t type, int32_t affection, std::string message, OnResponse<AiChatEndpoint> onResult,
                           OnFailureText onFailure) {
    AiChatCall call;
    call.SetDramaId(dramaId);
    call.SetConversationId(std::move(conversationId));
    call.SetCommandId(std::move(commandId));
    call.SetProfileId(std::move(profileId));
    call.SetType(type);
    call.SetAffection(affection);
    call.SetMessage(std::move(message));
    Send<AiChatEndpoint>(FillHeaders(AiChatEndpoint::HeaderNames()), std::move(call), std::move(onResult),
                         std::move(onFailure));
}

// The serial is sent as given; this client neither remembers the last one nor compares it with the
// reply, so the caller has to keep track of it.
void ApiClient::GetManifest(int32_t dramaId, int32_t serial, OnResponse<ManifestEndpoint> onResult,
                            OnFailureText onFailure) {
    ManifestCall call;
    call.SetDramaId(dramaId);
    call.SetSerial(serial);
    Send<ManifestEndpoint>(FillHeaders(ManifestEndpoint::HeaderNames()), std::move(call), std::move(onResult),
                           std::move(onFailure));
}

// The count goes out as the asset number, the same setter name that ExchangeAsset uses for its
// first amount.
void ApiClient::RequestAsset(int32_t assetId, int32_t count, OnResponse<AssetEndpoint> onResult,
                             OnFailureText onFailure) {
    AssetCall call;
    call.SetAssetId(assetId);
    call.SetAssetNum(count);
    Send<AssetEndpoint>(FillHeaders(AssetEndpoint::HeaderNames()), std::move(call), std::move(onResult),
                        std::move(onFailure));
}

} // namespace narravel::api
