#pragma once
// The endpoint catalogue: every kind of server call with the X- header names it lists (in order), the
// request code at each position of its call record, where the user-state request sits, its call and
// response records, and the facade operation that makes it. The API client walks headerNames to fill a
// call's headers; a test server identifies a call body with IdentifyCall and answers with Response().
//
// Every list but that of Api012004Endpoint (empty) also names "X-adid" and "X-analytics", which are never
// sent from the list: SentHeaders() leaves them out.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "api/records/ai_chat_records.h"
#include "api/records/asset_records.h"
#include "api/records/content_records.h"
#include "api/records/drama_records.h"
#include "api/records/language_records.h"
#include "api/records/login_records.h"
#include "api/records/progress_records.h"
#include "api/records/progress_upload_records.h"
#include "api/records/record_type.h"
#include "api/records/report_records.h"
#include "api/records/shop_records.h"
#include "api/records/user_state_records.h"

namespace narravel::api {

struct EndpointInfo {
    std::string_view name;
    std::span<const std::string_view> headerNames;
    // Request code by position; "011002" marks the optional analytics payload of a carrier call.
    std::span<const std::string_view> callCodes;
    int userStatePosition = -1; // -1: the call carries no user-state request
    const RecordType& (*call)() = nullptr;
    const RecordType& (*response)() = nullptr;
    std::string_view facade; // the facade operations that use it, empty when none does

    const RecordType& Call() const { return call(); }
    const RecordType& Response() const { return response(); }
    // headerNames without "X-adid" and "X-analytics", in list order.
    std::vector<std::string_view> SentHeaders() const;
};

// Name, call record, response record of every endpoint, in the order of their codes.
#define NARRAVEL_API_ENDPOINTS(X)                                                                                      \
    X(LoginEndpoint, LoginCall, LoginResponse)                                                                         \
    X(AppUrlEndpoint, AppUrlCall, AppUrlResponse)                                                                      \
    X(Api011003Endpoint, Api011003Request, Api011003Result)                                                            \
    X(CommunicationReportEndpoint, CommunicationReportCall, CommunicationReportResult)                                 \
    X(ErrorReportEndpoint, ErrorReportCall, ErrorReportResult)                                                         \
    X(Api012001Endpoint, Api012001Call, Api012001Result)                                                               \
    X(Api012002Endpoint, Api012002Call, Api012002Response)                                                             \
    X(AssetEndpoint, AssetCall, AssetResponse)                                                                         \
    X(Api012004Endpoint, Api012004Call, Api012004Result)                                                               \
    X(MinigameSpinEndpoint, MinigameSpinCall, MinigameSpinResponse)                                                    \
    X(PointBalanceEndpoint, PointBalanceCall, PointBalanceResponse)                                                    \
    X(DramaInfoEndpoint, DramaInfoCall, DramaInfoResult)                                                               \
    X(PackageEndpoint, PackageCall, PackageResponse)                                                                   \
    X(Api020005Endpoint, Api020005Call, Api020005Result)                                                               \
    X(ManifestEndpoint, ManifestCall, ManifestResult)                                                                  \
    X(UserStateEndpoint, UserStateCall, UserStateResult)                                                               \
    X(ProgressSaveEndpoint, ProgressSaveCall, ProgressSaveResult)                                                      \
    X(GameProgressEndpoint, GameProgressCall, GameProgressResponse)                                                    \
    X(SaveSlotDeleteEndpoint, SaveSlotDeleteCall, SaveSlotDeleteResult)                                                \
    X(LanguageEndpoint, LanguageCall, LanguageResponse)                                                                \
    X(SaveListEndpoint, SaveListCall, SaveListResult)                                                                  \
    X(SaveSlotCopyEndpoint, SaveSlotCopyCall, SaveSlotCopyResponse)                                                    \
    X(Api050011Endpoint, Api050011Call, Api050011Result)                                                               \
    X(ChapterBonusEndpoint, ChapterBonusCall, ChapterBonusResult2)                                                     \
    X(SaveSlotLoadEndpoint, SaveSlotLoadCall, SaveSlotLoadResult)                                                      \
    X(Api050018Endpoint, Api050018Call, Api050018Result)                                                               \
    X(ShopListEndpoint, ShopListCall, ShopListResponse)                                                                \
    X(ShopProductEndpoint, ShopProductCall, ShopProductResponse)                                                       \
    X(Api060004Endpoint, Api060004Call, Api060004Result)                                                               \
    X(LanguageListEndpoint, LanguageListCall, LanguageListResponse)                                                    \
    X(I18nEndpoint, I18nCall, I18nResult)                                                                              \
    X(PurchaseEndpoint, PurchaseCall, PurchaseResult)                                                                  \
    X(AiChatEndpoint, AiChatCall, AiChatResponse)

// Typed endpoints, for code that knows its call: Endpoint::Call, Endpoint::Response, Endpoint::Info().
#define NARRAVEL_API_DECLARE_ENDPOINT_(Name, CallType, ResponseType)                                                   \
    struct Name {                                                                                                      \
        using Call = CallType;                                                                                         \
        using Response = ResponseType;                                                                                 \
        static const EndpointInfo& Info();                                                                             \
        static std::span<const std::string_view> HeaderNames() { return Info().headerNames; }                          \
    };
NARRAVEL_API_ENDPOINTS(NARRAVEL_API_DECLARE_ENDPOINT_)
#undef NARRAVEL_API_DECLARE_ENDPOINT_

// Every endpoint, in the order of their codes.
std::span<const EndpointInfo> Endpoints();
const EndpointInfo* FindEndpoint(std::string_view name);

// The endpoint whose call record a body is: found by the "id" of position 0 (for "011003", the "id" entry
// of the parameter map) and, for "050008" (game progress and save list), by the array's length. Null when
// the body is not a call of the catalogue; malformed bytes throw ApiReadError.
const EndpointInfo* IdentifyCall(std::span<const uint8_t> body);

// The response records whose keys include every key of a reply map, the fewest keys first (records with
// the same keys stay in catalogue order). Malformed bytes throw ApiReadError.
std::vector<const EndpointInfo*> CandidateResponses(std::span<const uint8_t> body);

} // namespace narravel::api
