#pragma once
// Records of the small service calls of area 01: the store address of an app (010003), the analytics
// payload that rides on other calls and the server's list answering it (011002), the free parameter
// report (011003), the report of a failed call (011004) and the error report (011005).
#include <string>

#include "api/records/record_type.h"

namespace narravel::api {

struct AppUrlRequest {
    NullableString id = "010003";
    NullableString packageName;
};
struct AppUrlCall {
    std::optional<AppUrlRequest> request = AppUrlRequest{};
    void SetPackageName(std::string name);
};
struct AppUrl {
    NullableString url;
};
struct AppUrlResponse {
    std::optional<AppUrl> appUrl;
};

// The pending analytics upload, attached to a carrier call (LoginCall, UserStateCall).
struct JsonPayloadRequest {
    NullableString id = "011002";
    NullableString json;
};

// Gives the "011002" list: the ids with which the server answers an attached payload.
class PayloadListHolder {
public:
    virtual const NullableList<std::string>& GetPayloadList() const = 0;

    PayloadListHolder() = default;
    PayloadListHolder(const PayloadListHolder&) = default;
    PayloadListHolder(PayloadListHolder&&) = default;
    PayloadListHolder& operator=(const PayloadListHolder&) = default;
    PayloadListHolder& operator=(PayloadListHolder&&) = default;
    virtual ~PayloadListHolder() = default;
};

struct PayloadListBase : PayloadListHolder {
    NullableList<std::string> payloadList;
    const NullableList<std::string>& GetPayloadList() const override { return payloadList; }
};

// A call whose only position is a parameter dictionary; "id" is its one preset entry.
struct Api011003Request {
    std::optional<StringMap> parameters = StringMap{{"id", "011003"}};

    // Replace an earlier value under the same name.
    void SetDramaId(int32_t dramaId);
    void SetEpisodeId(int32_t episodeId);
    void SetChapterId(int32_t chapterId);
    void SetDescription(std::string description);
    // Adds each name with the decimal text of its count; a name the dictionary holds already is skipped.
    void AddCounts(const IntMap& counts);
};
struct Api011003Result {};

struct CommunicationReport {
    NullableString id = "011004";
    NullableString request;  // the failed call's body rendered as JSON
    NullableString response; // the error text of the failure
};
struct CommunicationReportCall {
    std::optional<CommunicationReport> report = CommunicationReport{};
    void SetRequestText(std::string text);
    void SetResponseText(std::string text);
};
struct CommunicationReportResult {};

struct ErrorReport {
    NullableString id = "011005";
    NullableString condition;
    NullableString type;
    NullableString trace;
};
struct ErrorReportCall {
    std::optional<ErrorReport> report = ErrorReport{};
    void SetCondition(std::string condition);
    void SetType(std::string type);
    void SetTrace(std::string trace);
};
struct ErrorReportResult {};

NARRAVEL_API_RECORD(AppUrlRequest);
NARRAVEL_API_RECORD(AppUrlCall);
NARRAVEL_API_RECORD(AppUrl);
NARRAVEL_API_RECORD(AppUrlResponse);
NARRAVEL_API_RECORD(JsonPayloadRequest);
NARRAVEL_API_RECORD(PayloadListBase);
NARRAVEL_API_RECORD(Api011003Request);
NARRAVEL_API_RECORD(Api011003Result);
NARRAVEL_API_RECORD(CommunicationReport);
NARRAVEL_API_RECORD(CommunicationReportCall);
NARRAVEL_API_RECORD(CommunicationReportResult);
NARRAVEL_API_RECORD(ErrorReport);
NARRAVEL_API_RECORD(ErrorReportCall);
NARRAVEL_API_RECORD(ErrorReportResult);

} // namespace narravel::api
