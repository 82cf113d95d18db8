#include "api/records/report_records.h"

#include "api/records/record_fill.h"

namespace narravel::api {

void AppUrlCall::SetPackageName(std::string name) { Ensure(request).packageName = std::move(name); }

void Api011003Request::SetDramaId(int32_t dramaId) { Ensure(parameters)["drama_id"] = DecimalText(dramaId); }
void Api011003Request::SetEpisodeId(int32_t episodeId) { Ensure(parameters)["episode_id"] = DecimalText(episodeId); }
void Api011003Request::SetChapterId(int32_t chapterId) { Ensure(parameters)["chapter_id"] = DecimalText(chapterId); }
void Api011003Request::SetDescription(std::string description) { Ensure(parameters)["desc"] = std::move(description); }
void Api011003Request::AddCounts(const IntMap& counts) {
    StringMap& map = Ensure(parameters);
    for (const auto& [name, count] : counts)
        map.try_emplace(name, DecimalText(count));
}

void CommunicationReportCall::SetRequestText(std::string text) { Ensure(report).request = std::move(text); }
void CommunicationReportCall::SetResponseText(std::string text) { Ensure(report).response = std::move(text); }

void ErrorReportCall::SetCondition(std::string condition) { Ensure(report).condition = std::move(condition); }
void ErrorReportCall::SetType(std::string type) { Ensure(report).type = std::move(type); }
void ErrorReportCall::SetTrace(std::string trace) { Ensure(report).trace = std::move(trace); }

NARRAVEL_API_RECORD(AppUrlRequest) {
    NARRAVEL_API_MAP(AppUrlRequest, NARRAVEL_API_PRESET_ID(id), NARRAVEL_API_KEY(packageName, "package_name"));
}
NARRAVEL_API_RECORD(AppUrlCall) { NARRAVEL_API_ARRAY(AppUrlCall, NARRAVEL_API_POS(request)); }
NARRAVEL_API_RECORD(AppUrl) { NARRAVEL_API_MAP(AppUrl, NARRAVEL_API_KEY(url, "url")); }
NARRAVEL_API_RECORD(AppUrlResponse) { NARRAVEL_API_MAP(AppUrlResponse, NARRAVEL_API_KEY(appUrl, "010003")); }
NARRAVEL_API_RECORD(JsonPayloadRequest) {
    NARRAVEL_API_MAP(JsonPayloadRequest, NARRAVEL_API_PRESET_ID(id), NARRAVEL_API_KEY(json, "json"));
}
NARRAVEL_API_RECORD(PayloadListBase) { NARRAVEL_API_MAP(PayloadListBase, NARRAVEL_API_KEY(payloadList, "011002")); }
NARRAVEL_API_RECORD(Api011003Request) { NARRAVEL_API_ARRAY(Api011003Request, NARRAVEL_API_POS(parameters)); }
NARRAVEL_API_RECORD(Api011003Result) { NARRAVEL_API_MAP(Api011003Result); }
NARRAVEL_API_RECORD(CommunicationReport) {
    NARRAVEL_API_MAP(CommunicationReport, NARRAVEL_API_PRESET_ID(id), NARRAVEL_API_KEY(request, "request"),
                     NARRAVEL_API_KEY(response, "response"));
}
NARRAVEL_API_RECORD(CommunicationReportCall) { NARRAVEL_API_ARRAY(CommunicationReportCall, NARRAVEL_API_POS(report)); }
NARRAVEL_API_RECORD(CommunicationReportResult) { NARRAVEL_API_MAP(CommunicationReportResult); }
NARRAVEL_API_RECORD(ErrorReport) {
    NARRAVEL_API_MAP(ErrorReport, NARRAVEL_API_PRESET_ID(id), NARRAVEL_API_KEY(condition, "condition"),
                     NARRAVEL_API_KEY(type, "type"), NARRAVEL_API_KEY(trace, "trace"));
}
NARRAVEL_API_RECORD(ErrorReportCall) { NARRAVEL_API_ARRAY(ErrorReportCall, NARRAVEL_API_POS(report)); }
NARRAVEL_API_RECORD(ErrorReportResult) { NARRAVEL_API_MAP(ErrorReportResult); }

} // namespace narravel::api
