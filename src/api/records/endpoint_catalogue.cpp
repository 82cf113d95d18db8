/*
 * Joins hand-kept rows of header names and request codes with the call and response records named
 * by NARRAVEL_API_ENDPOINTS into one constant table, and searches it by endpoint name, by the
 * bytes of a call or by the keys of a reply. Table() builds it on first use, and the lookups hand
 * out pointers into it, which stay valid because the vector does not change afterwards. The two
 * lookups by bytes read MessagePack and scan the rows in catalogue order, so that order decides
 * ties.
 */
#include "api/records/endpoint_catalogue.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

#include "api/records/api_headers.h"

namespace narravel::api {

namespace {

using namespace ApiHeaders;

// The index in a code list is the position in the call's array, so the order is data. Only the
// first entry, here "010001", identifies a call. "050001" is at index 4, which the LoginEndpoint
// row repeats as its userStatePosition.
constexpr std::string_view kLoginCodes[] = {"010001", "020001", "010004", "010006", "050001", "013003", "070001",
                                            "060001", "060002", "010005", "010007", "010008", "011002"};
// Rows hold spans over these arrays, not copies; that works because arrays at namespace scope live
// as long as the program.
constexpr std::string_view kLoginHeaders[] = {kVersionCheck, kAppVersion, kOsType,      kCountryCode, kDeviceName,
                                              kReferrer,     kAppType,    kPackageName, kAdId,        kAnalytics};
constexpr std::string_view kAppUrlCodes[] = {"010003"};
constexpr std::string_view kAppUrlHeaders[] = {kAdId, kAnalytics};
constexpr std::string_view kApi011003Codes[] = {"011003"};
constexpr std::string_view kApi011003Headers[] = {kAdId, kAnalytics};
constexpr std::string_view kCommunicationReportCodes[] = {"011004"};
constexpr std::string_view kCommunicationReportHeaders[] = {kIgnoreError, kReport, kAdId, kAnalytics};
constexpr std::string_view kErrorReportCodes[] = {"011005"};
constexpr std::string_view kErrorReportHeaders[] = {kIgnoreError, kReport, kAdId, kAnalytics};
constexpr std::string_view kApi012001Codes[] = {"012001"};
constexpr std::string_view kApi012001Headers[] = {kAdId, kAnalytics};
constexpr std::string_view kApi012002Codes[] = {"012002", "050001"};
constexpr std::string_view kApi012002Headers[] = {kAdId, kAnalytics};
constexpr std::string_view kAssetCodes[] = {"012003", "050001"};
constexpr std::string_view kAssetHeaders[] = {kAdId, kAnalytics};
constexpr std::string_view kApi012004Codes[] = {"012004"};
// C++ has no zero-length arrays, so the empty list is a default-constructed span, and a loop over
// it runs zero times.
constexpr std::span<const std::string_view> kApi012004Headers;
constexpr std::string_view kMinigameSpinCodes[] = {"013001", "050001"};
constexpr std::string_view kMinigameSpinHeaders[] = {kAdId, kAnalytics};
constexpr std::string_view kPointBalanceCodes[] = {"013002", "050001"};
constexpr std::string_view kPointBalanceHeaders[] = {kAdId, kAnalytics};
constexpr std::string_view kDramaInfoCodes[] = {"020001"};
constexpr std::string_view kDramaInfoHeaders[] = {kAdId, kAnalytics};
constexpr std::string_view kPackageCodes[] = {"020002"};
constexpr std::string_view kPackageHeaders[] = {kIgnoreError, kAdId, kAnalytics};
constexpr std::string_view kApi020005Codes[] = {"020005"};
constexpr std::string_view kApi020005Headers[] = {kAdId, kAnalytics};
constexpr std::string_view kManifestCodes[] = {"020007"};
constexpr std::string_view kManifestHeaders[] = {kAdId, kAnalytics};
// "050001" comes first only in this list. In the others that contain it, it sits at a later
// position, so a body starting with it is identified as UserStateEndpoint.
constexpr std::string_view kUserStateCodes[] = {"050001", "011002"};
constexpr std::string_view kUserStateHeaders[] = {kAdId, kAnalytics};
constexpr std::string_view kProgressSaveCodes[] = {"050004", "050015", "011006"};
constexpr std::string_view kProgressSaveHeaders[] = {kIgnoreError, kAdId, kAnalytics};
// "050008" also leads kSaveListCodes; it is the only first code that two lists share. This list
// has five codes and that one four, and IdentifyCall tells the two calls apart by array length.
constexpr std::string_view kGameProgressCodes[] = {"050008", "050001", "080001", "050005", "050014"};
constexpr std::string_view kGameProgressHeaders[] = {kAppVersion, kOsType, kReferrer, kVersionCheck, kAdId, kAnalytics};
constexpr std::string_view kSaveSlotDeleteCodes[] = {"050006"};
constexpr std::string_view kSaveSlotDeleteHeaders[] = {kAdId, kAnalytics};
constexpr std::string_view kLanguageCodes[] = {"050007", "050001"};
constexpr std::string_view kLanguageHeaders[] = {kAppType, kAdId, kAnalytics};
constexpr std::string_view kSaveListCodes[] = {"050008", "050001", "050005", "050014"};
constexpr std::string_view kSaveListHeaders[] = {kAppVersion, kOsType, kVersionCheck, kAdId, kAnalytics};
constexpr std::string_view kSaveSlotCopyCodes[] = {"050009", "050001", "050005", "050014"};
constexpr std::string_view kSaveSlotCopyHeaders[] = {kAdId, kAnalytics};
constexpr std::string_view kApi050011Codes[] = {"050011", "050001"};
constexpr std::string_view kApi050011Headers[] = {kAdId, kAnalytics};
// "050004" stands before "050001" here, so the user-state position in this endpoint's row is 2,
// not 1.
constexpr std::string_view kChapterBonusCodes[] = {"050017", "050004", "050001"};
constexpr std::string_view kChapterBonusHeaders[] = {kAdId, kAnalytics};
constexpr std::string_view kSaveSlotLoadCodes[] = {"050019", "050001", "050005", "050014"};
constexpr std::string_view kSaveSlotLoadHeaders[] = {kAppVersion, kOsType, kVersionCheck, kAdId, kAnalytics};
constexpr std::string_view kApi050018Codes[] = {"050018", "050001"};
constexpr std::string_view kApi050018Headers[] = {kAdId, kAnalytics};
constexpr std::string_view kShopListCodes[] = {"060001", "060002"};
constexpr std::string_view kShopListHeaders[] = {kAdId, kAnalytics};
constexpr std::string_view kShopProductCodes[] = {"060003", "050001"};
constexpr std::string_view kShopProductHeaders[] = {kAdId, kAnalytics};
constexpr std::string_view kApi060004Codes[] = {"060004", "050001"};
constexpr std::string_view kApi060004Headers[] = {kAdId, kAnalytics};
constexpr std::string_view kLanguageListCodes[] = {"070001"};
constexpr std::string_view kLanguageListHeaders[] = {kVersionCheck, kAppType, kPackageName, kAdId, kAnalytics};
constexpr std::string_view kI18nCodes[] = {"070002"};
constexpr std::string_view kI18nHeaders[] = {kAdId, kAnalytics};
constexpr std::string_view kPurchaseCodes[] = {"080002", "080001", "050001"};
constexpr std::string_view kPurchaseHeaders[] = {kAdId, kAnalytics};
constexpr std::string_view kAiChatCodes[] = {"090001"};
constexpr std::string_view kAiChatHeaders[] = {kAdId, kAnalytics};

// The part of an EndpointInfo that is written by hand; BuildTable takes the record types from the
// macro list. The two spans have the same type, so the compiler accepts them in either order:
// headers go first, then codes.
struct Row {
    std::string_view name;
    std::span<const std::string_view> headers;
    std::span<const std::string_view> codes;
    // Must equal the index of "050001" in codes, or be -1 when that code is absent. Nothing
    // computes it from the list, so a change to the codes has to be carried over here.
    int userStatePosition;
    // Free text that no lookup here searches: several operations are separated by commas, and the
    // CommunicationReportEndpoint row holds a description instead of an operation name.
    std::string_view facade;
};

// In the order of NARRAVEL_API_ENDPOINTS.
constexpr Row kRows[] = {
    {"LoginEndpoint", kLoginHeaders, kLoginCodes, 4, "GameServer::Login"},
    {"AppUrlEndpoint", kAppUrlHeaders, kAppUrlCodes, -1, ""},
    {"Api011003Endpoint", kApi011003Headers, kApi011003Codes, -1, ""},
    {"CommunicationReportEndpoint", kCommunicationReportHeaders, kCommunicationReportCodes, -1,
     "failure report of the API client"},
    {"ErrorReportEndpoint", kErrorReportHeaders, kErrorReportCodes, -1, ""},
    {"Api012001Endpoint", kApi012001Headers, kApi012001Codes, -1, ""},
    {"Api012002Endpoint", kApi012002Headers, kApi012002Codes, 1, ""},
    {"AssetEndpoint", kAssetHeaders, kAssetCodes, 1, ""},
    {"Api012004Endpoint", kApi012004Headers, kApi012004Codes, -1, ""},
    {"MinigameSpinEndpoint", kMinigameSpinHeaders, kMinigameSpinCodes, 1, "GameServer::RequestMinigameStart"},
    {"PointBalanceEndpoint", kPointBalanceHeaders, kPointBalanceCodes, 1, "GameServer::RequestMinigameAdBonus"},
    {"DramaInfoEndpoint", kDramaInfoHeaders, kDramaInfoCodes, -1, ""},
    {"PackageEndpoint", kPackageHeaders, kPackageCodes, -1, "GameServer::DownloadResourcesList"},
    {"Api020005Endpoint", kApi020005Headers, kApi020005Codes, -1, ""},
    {"ManifestEndpoint", kManifestHeaders, kManifestCodes, -1, ""},
    {"UserStateEndpoint", kUserStateHeaders, kUserStateCodes, 0, "GameServer::GetUserStatus"},
    {"ProgressSaveEndpoint", kProgressSaveHeaders, kProgressSaveCodes, -1, "GameServer::SaveGameProgress"},
    {"GameProgressEndpoint", kGameProgressHeaders, kGameProgressCodes, 1,
     "GameServer::LoadGameProgress, GameServer::NextChapter"},
    {"SaveSlotDeleteEndpoint", kSaveSlotDeleteHeaders, kSaveSlotDeleteCodes, -1, "GameServer::ResetGameProgress"},
    {"LanguageEndpoint", kLanguageHeaders, kLanguageCodes, 1, "GameServer::SetLanguage, GameServer::DownloadI18N"},
    {"SaveListEndpoint", kSaveListHeaders, kSaveListCodes, 1, ""},
    {"SaveSlotCopyEndpoint", kSaveSlotCopyHeaders, kSaveSlotCopyCodes, 1, "GameServer::RestartChapter"},
    {"Api050011Endpoint", kApi050011Headers, kApi050011Codes, 1, "GameServer::RequestTicketRefill"},
    {"ChapterBonusEndpoint", kChapterBonusHeaders, kChapterBonusCodes, 2, "GameServer::EndChapter"},
    {"SaveSlotLoadEndpoint", kSaveSlotLoadHeaders, kSaveSlotLoadCodes, 1, "GameServer::JumpToChapter"},
    {"Api050018Endpoint", kApi050018Headers, kApi050018Codes, 1, "GameServer::RequestVideoBonus"},
    {"ShopListEndpoint", kShopListHeaders, kShopListCodes, -1, ""},
    {"ShopProductEndpoint", kShopProductHeaders, kShopProductCodes, 1, ""},
    {"Api060004Endpoint", kApi060004Headers, kApi060004Codes, 1, "GameServer::RequestExchange"},
    {"LanguageListEndpoint", kLanguageListHeaders, kLanguageListCodes, -1, "GameServer::DownloadLanguageList"},
    {"I18nEndpoint", kI18nHeaders, kI18nCodes, -1, "GameServer::DownloadI18N"},
    {"PurchaseEndpoint", kPurchaseHeaders, kPurchaseCodes, 2, "GameServer::RequestLocalPurchase"},
    {"AiChatEndpoint", kAiChatHeaders, kAiChatCodes, -1, "GameServer::RequestAIChat"},
};

// Walks the macro list and kRows in step, one index for both. A new endpoint therefore needs a
// macro entry and a row at the same position, and kRows must have a row for each entry because the
// index is not checked against its size.
std::vector<EndpointInfo> BuildTable() {
    std::vector<EndpointInfo> table;
    size_t i = 0;
#define NARRAVEL_ENDPOINT_ROW_(Name, CallType, ResponseType)                                                           \
    table.push_back({kRows[i].name, kRows[i].headers, kRows[i].codes, kRows[i].userStatePosition,                      \
                     &RecordTypeOf<CallType>, &RecordTypeOf<ResponseType>, kRows[i].facade});                          \
    if (kRows[i++].name != #Name) throw std::logic_error("endpoint rows out of order at " #Name);
    // Each expansion appends a row and then compares its name with the macro's. A swapped pair of
    // rows would otherwise give endpoints each other's codes and records; instead it throws
    // std::logic_error at the first use of the table.
    NARRAVEL_API_ENDPOINTS(NARRAVEL_ENDPOINT_ROW_)
#undef NARRAVEL_ENDPOINT_ROW_
    return table;
}

// The function-local static makes the build happen once, even with concurrent first callers. If
// BuildTable throws, nothing is stored and the next call tries again.
const std::vector<EndpointInfo>& Table() {
    static const std::vector<EndpointInfo> table = BuildTable();
    return table;
}

// The "id" of a request map at the reader, or empty when the value is not a map with a string "id".
std::string_view RequestCode(MsgPackReader& reader) {
    // Skipping the value leaves the reader after it, as the map branch does, so both paths end at
    // the next element.
    if (reader.PeekType() != MsgPackType::Map) {
        reader.Skip();
        return {};
    }
    // Holds a view from ReadStr while later entries are read, so it depends on such views
    // outliving further reads.
    std::string_view code;
    const uint32_t n = reader.ReadMapHeader();
    for (uint32_t i = 0; i < n; ++i) {
        // A key that is not a string is skipped like any other unwanted key, which keeps keys and
        // values in step.
        bool isId = false;
        if (reader.PeekType() == MsgPackType::Str)
            isId = reader.ReadStr() == "id";
        else
            reader.Skip();
        // The first non-empty string "id" wins: with "id" given as "050008" and then "050001", the
        // result is "050008". Every other value is skipped, and the loop does not stop early, so
        // the reader passes the whole map.
        if (isId && code.empty() && reader.PeekType() == MsgPackType::Str)
            code = reader.ReadStr();
        else
            reader.Skip();
    }
    return code;
}

} // namespace

std::vector<std::string_view> EndpointInfo::SentHeaders() const {
    std::vector<std::string_view> sent;
    for (const std::string_view header : headerNames) {
        // Compares the text of the names, not their position in the list. The ten names of
        // LoginEndpoint give eight, and the two of AppUrlEndpoint give none.
        if (header != kAdId && header != kAnalytics) sent.push_back(header);
    }
    return sent;
}

// The span views the static table, so callers may keep it and pointers into it.
std::span<const EndpointInfo> Endpoints() { return Table(); }

// Linear search for the exact, case-sensitive name; null when no row has it.
const EndpointInfo* FindEndpoint(std::string_view name) {
    for (const EndpointInfo& e : Table()) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

// Defines Info() for each typed endpoint. The name is looked up once and the pointer kept. It can
// be dereferenced without a null check because the same macro list supplies the names, and
// BuildTable has checked every row against it.
#define NARRAVEL_ENDPOINT_INFO_(Name, CallType, ResponseType)                                                          \
    const EndpointInfo& Name::Info() {                                                                                 \
        static const EndpointInfo* info = FindEndpoint(#Name);                                                         \
        return *info;                                                                                                  \
    }
NARRAVEL_API_ENDPOINTS(NARRAVEL_ENDPOINT_INFO_)
#undef NARRAVEL_ENDPOINT_INFO_

const EndpointInfo* IdentifyCall(std::span<const uint8_t> body) {
    MsgPackReader reader(body);
    if (reader.PeekType() != MsgPackType::Array) return nullptr;
    const uint32_t length = reader.ReadArrayHeader();
    // An empty array has no position 0, so this has to come before RequestCode reads an element.
    if (length == 0) return nullptr;
    // Only position 0 is decoded; the remaining elements are not read, so they affect the result
    // only through the array's length.
    const std::string_view code = RequestCode(reader);
    if (code.empty()) return nullptr;
    const EndpointInfo* first = nullptr;
    for (const EndpointInfo& e : Table()) {
        // front() needs a non-empty code list, which every row has.
        if (e.callCodes.front() != code) continue;
        // Code and length both match, so the search can end here. For "050008" this is what lets
        // SaveListEndpoint be found although GameProgressEndpoint comes earlier.
        if (e.Call().Fields().size() == length) return &e;
        // Remembers the earliest row with the right code in case no length matches. A "050008"
        // call whose length fits neither record is thus reported as GameProgressEndpoint.
        if (!first) first = &e;
    }
    return first;
}

// Collects the reply's top-level keys without decoding their values, then keeps the responses that
// know all of them. An empty map rules nothing out, so it returns every response with a map
// layout.
std::vector<const EndpointInfo*> CandidateResponses(std::span<const uint8_t> body) {
    MsgPackReader reader(body);
    if (reader.PeekType() != MsgPackType::Map) return {};
    std::vector<std::string> keys;
    const uint32_t n = reader.ReadMapHeader();
    for (uint32_t i = 0; i < n; ++i) {
        const std::string_view key = reader.PeekType() == MsgPackType::Str ? reader.ReadStr() : std::string_view{};
        // Charged before the copy is made, for the string object plus its characters: a key of 10
        // bytes counts sizeof(std::string) + 10.
        reader.Charge(sizeof(std::string) + key.size());
        keys.emplace_back(key);
        reader.Skip();
    }
    std::vector<const EndpointInfo*> found;
    for (const EndpointInfo& e : Table()) {
        const RecordType& response = e.Response();
        // Other layouts are left out, as the test below matches by map key.
        if (response.GetLayout() != Layout::Map) continue;
        // FindKey gives a negative number for an unknown key, so one such key drops the record.
        // Keys that the record has and the reply lacks do not count against it.
        const bool fits = std::all_of(keys.begin(), keys.end(),
                                      [&](const std::string& key) { return response.FindKey(key, 0) >= 0; });
        if (fits) found.push_back(&e);
    }
    // Fewest fields first puts the closest fit in front: for a reply with two keys, a record of
    // three fields comes before one of five. The stable sort keeps catalogue order among equal
    // counts.
    std::stable_sort(found.begin(), found.end(), [](const EndpointInfo* a, const EndpointInfo* b) {
        return a->Response().Fields().size() < b->Response().Fields().size();
    });
    return found;
}

} // namespace narravel::api
