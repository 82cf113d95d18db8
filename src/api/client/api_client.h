#pragma once
// ApiClient: the typed calls of the server API. Each operation builds its headers from the endpoint's list,
// fills the endpoint's call record, writes it as MessagePack and sends it through the process-wide
// HttpTransport (installed by the constructor); the answer is read as the endpoint's response record.
// Maintenance and forced update go to the handlers the app sets, every other failure to the operation's
// failure callback, and a call the server refused (status 2) is reported back with the communication
// report unless it was a report itself. Pending analytics events ride on the login and user-state calls.
//
// Every operation ends in exactly one of its callbacks (or a handler). Callbacks may outlive the client:
// they keep what they need alive. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "api/client/http_transport.h"
#include "api/records/endpoint_catalogue.h"

namespace narravel::api {

class ApiClient {
public:
    enum class AppType : int32_t { Type0 = 0, Type1 = 1, Type2 = 2 };

    // Where pending analytics events come from (the facade implements it over the analytics service).
    class AnalyticsSink {
    public:
        virtual ~AnalyticsSink() = default;
        virtual bool HasPending() = 0;
        virtual std::string GetPayload() = 0;
        virtual void RemoveDelivered(const std::vector<std::string>& ids) = 0;
        virtual void DisableUpload() = 0;
    };

    using ForceUpdateHandler = std::function<void()>;
    using MaintenanceHandler =
        std::function<void(int32_t timeTill, std::optional<std::string> linkEn, std::optional<std::string> linkRu)>;
    using OnFailureText = std::function<void(std::string message)>;
    template <class E> using OnResponse = std::function<void(typename E::Response response)>;

    struct ProgressInfo {
        int32_t dramaId = 0;
        int32_t episodeId = 0;
        int32_t storyId = 0;
        int32_t chapterId = 0;
        int32_t commandId = 0;
        int32_t saveSlot = 0;
        std::string data;
    };

    // The client id and secret and both addresses are settings of the build or the run, never code.
    ApiClient(std::string packageName, std::string apiUrl, std::string oauthUrl, std::string clientId,
              std::string clientSecret, std::string username, std::string password, std::string appVersion,
              std::shared_ptr<AnalyticsSink> analytics, AppType appType, TransportLimits limits = {});

    ForceUpdateHandler& OnForceUpdate() { return state_->onForceUpdate; }
    MaintenanceHandler& OnMaintenance() { return state_->onMaintenance; }
    int32_t AppTypeId() const { return state_->appTypeId; }
    int32_t OsType() const { return state_->osType; }
    bool AnalyticsInFlight() const { return state_->analyticsInFlight; }

    // One entry per listed name, in list order; a required value that is none is sent empty and logged.
    std::shared_ptr<HeaderMap> FillHeaders(std::span<const std::string_view> names,
                                           std::optional<std::string> referrer = std::nullopt,
                                           std::optional<std::string> packageName = std::nullopt,
                                           std::optional<std::string> deviceName = std::nullopt,
                                           std::optional<std::string> countryCode = std::nullopt) const;

    void Login(std::string accountId, std::string packageName, std::optional<std::string> referrer,
               std::string constantsVersion, std::optional<std::string> deviceName,
               std::optional<std::string> countryCode, OnResponse<LoginEndpoint> onResult, OnFailureText onFailure);
    void GetLanguageList(std::string packageName, OnResponse<LanguageListEndpoint> onResult, OnFailureText onFailure);
    void SetLanguage(int32_t languageId, OnResponse<LanguageEndpoint> onResult, OnFailureText onFailure);
    void GetI18n(int32_t languageId, OnResponse<I18nEndpoint> onResult, OnFailureText onFailure);
    void GetUserState(OnResponse<UserStateEndpoint> onResult, OnFailureText onFailure);
    void LoadProgress(int32_t dramaId, int32_t episodeId, int32_t chapterId, int32_t saveSlot,
                      OnResponse<GameProgressEndpoint> onResult, OnFailureText onFailure);
    // The upload of a game save, with the nickname and the two volumes of the profile.
    void SaveProgress(const ProgressInfo& progress, std::string nickname, float systemVolume, float appVolume,
                      OnResponse<ProgressSaveEndpoint> onResult, OnFailureText onFailure);
    void DeleteSaveSlot(int32_t dramaId, int32_t episodeId, int32_t saveSlot,
                        OnResponse<SaveSlotDeleteEndpoint> onResult, OnFailureText onFailure);
    void CopySaveSlot(int32_t dramaId, int32_t episodeId, int32_t chapterId, int32_t saveSlot,
                      OnResponse<SaveSlotCopyEndpoint> onResult, OnFailureText onFailure);
    void LoadSaveSlot(int32_t dramaId, int32_t episodeId, int32_t chapterId, int32_t saveSlot,
                      OnResponse<SaveSlotLoadEndpoint> onResult, OnFailureText onFailure);
    // The same upload at the end of a chapter; the reply holds the bonus the chapter earned.
    void ClaimChapterBonus(const ProgressInfo& progress, OnResponse<ChapterBonusEndpoint> onResult,
                           OnFailureText onFailure);
    void RefillTickets(OnResponse<Api050011Endpoint> onResult, OnFailureText onFailure);
    void ClaimVideoBonus(OnResponse<Api050018Endpoint> onResult, OnFailureText onFailure);
    void RequestMinigameSpin(OnResponse<MinigameSpinEndpoint> onResult, OnFailureText onFailure);
    void GetPointBalance(OnResponse<PointBalanceEndpoint> onResult, OnFailureText onFailure);
    void ExchangeAsset(int32_t assetId, int32_t assetNum, int32_t exchangeAssetGroupId, int32_t exchangeAssetNum,
                       OnResponse<Api060004Endpoint> onResult, OnFailureText onFailure);
    void GetPackage(int32_t dramaId, std::string packageName, std::vector<std::string> hashes,
                    OnResponse<PackageEndpoint> onResult, OnFailureText onFailure);
    void PurchaseProduct(std::string productKey, int32_t count, int32_t dramaId, int32_t episodeId, int32_t chapterId,
                         OnResponse<PurchaseEndpoint> onResult, OnFailureText onFailure);
    void SendAiChat(int32_t dramaId, std::string conversationId, std::string commandId, std::string profileId,
                    int32_t type, int32_t affection, std::string message, OnResponse<AiChatEndpoint> onResult,
                    OnFailureText onFailure);
    void GetManifest(int32_t dramaId, int32_t serial, OnResponse<ManifestEndpoint> onResult, OnFailureText onFailure);
    void RequestAsset(int32_t assetId, int32_t count, OnResponse<AssetEndpoint> onResult, OnFailureText onFailure);
    void ReportCommunication(std::string requestText, std::string errorText);

    // Sends a filled call record of endpoint E with the given headers.
    template <class E>
    void Send(std::shared_ptr<HeaderMap> headers, typename E::Call call, OnResponse<E> onResult,
              OnFailureText onFailure);

private:
    struct State {
        ForceUpdateHandler onForceUpdate;
        MaintenanceHandler onMaintenance;
        int32_t appTypeId = 0;
        int32_t osType = 2;
        std::string appVersion;
        std::shared_ptr<AnalyticsSink> analytics;
        bool analyticsInFlight = false;
    };
    using RawResult = std::function<void(std::vector<std::uint8_t> body, const ResponseHeaders& headers)>;

    void SendBytes(std::shared_ptr<HeaderMap> headers, std::vector<std::uint8_t> bytes, RawResult onResult,
                   OnFailureText onFailure);
    static void HandleFailure(std::shared_ptr<State> state, ResponseStatus status, const std::string& message,
                              const ResponseHeaders* responseHeaders, const HeaderMap& requestHeaders,
                              const std::vector<std::uint8_t>& requestBytes, const OnFailureText& onFailure);
    static void AfterResult(State& state, const HeaderMap& requestHeaders, const ResponseHeaders& responseHeaders,
                            const PayloadListHolder* delivered);
    bool AttachAnalytics(AnalyticsPayloadCarrier& carrier, HeaderMap& headers);

    std::shared_ptr<State> state_;
};

template <class E>
void ApiClient::Send(std::shared_ptr<HeaderMap> headers, typename E::Call call, OnResponse<E> onResult,
                     OnFailureText onFailure) {
    using Call = typename E::Call;
    using Response = typename E::Response;
    if (!headers) headers = std::make_shared<HeaderMap>();
    if constexpr (std::is_base_of_v<AnalyticsPayloadCarrier, Call>) AttachAnalytics(call, *headers);
    std::vector<std::uint8_t> bytes = Encode(call);
    auto state = state_;
    auto requestHeaders = headers;
    auto kept = std::make_shared<std::vector<std::uint8_t>>(bytes);
    SendBytes(
        headers, std::move(bytes),
        [state, requestHeaders, kept, onResult, onFailure](std::vector<std::uint8_t> body,
                                                           const ResponseHeaders& responseHeaders) {
            std::optional<Response> response;
            try {
                response = Decode<Response>(body);
            } catch (const ApiReadError& e) {
                HandleFailure(state, ResponseStatus::InvalidResponse,
                              std::string("Error: unable to decode server response: ") + e.what(), &responseHeaders,
                              *requestHeaders, *kept, onFailure);
                return;
            } catch (const std::bad_alloc&) {
                // A reply the device cannot hold is a failed call, like any other unreadable reply.
                response.reset();
                HandleFailure(state, ResponseStatus::InvalidResponse,
                              "Error: unable to decode server response: out of memory", &responseHeaders,
                              *requestHeaders, *kept, onFailure);
                return;
            }
            if (!response) response.emplace(); // a nil reply is the record with its defaults
            const PayloadListHolder* delivered = nullptr;
            if constexpr (std::is_base_of_v<PayloadListHolder, Response>) delivered = &*response;
            AfterResult(*state, *requestHeaders, responseHeaders, delivered);
            if (onResult) onResult(std::move(*response));
        },
        onFailure);
}

} // namespace narravel::api
