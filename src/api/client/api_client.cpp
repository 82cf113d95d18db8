/*
 * Does the untyped work behind the API client: builds headers, sends encoded bytes and settles
 * each outcome. Send in the header encodes a call and hands it to SendBytes; a decoded reply goes
 * to AfterResult, a transport or decoding failure to HandleFailure. Both work on the shared State,
 * which the callbacks hold by shared_ptr, so they do not need the client itself. The kAnalytics
 * request header marks the call that carries events, and both endings use it to release
 * analyticsInFlight.
 */
#include "api/client/api_client.h"

#include <charconv>

#include "api/records/api_headers.h"
#include "api/records/msgpack_json.h"
#include "platform/core/log.h"

namespace narravel::api {
namespace {

// Shifts the enum by one, which leaves 0 for values outside it: Type0 gives 1, Type2 gives 3, a
// cast 7 gives 0.
int32_t AppTypeIdOf(ApiClient::AppType type) {
    auto value = static_cast<int32_t>(type);
    return value >= 0 && value <= 2 ? value + 1 : 0;
}

// The whole text must be one int32: "-5" parses, while "12x", " 12" and "3000000000" (out of
// range) give none.
std::optional<int32_t> WholeNumber(const std::string& text) {
    int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// With an empty value this asks only whether the header exists, so a header set to "0" counts too;
// with "1" the text must match.
bool Holds(const HeaderMap& headers, std::string_view name, std::string_view value = {}) {
    auto it = headers.find(std::string(name));
    return it != headers.end() && (value.empty() || it->second == value);
}

} // namespace

ApiClient::ApiClient(std::string packageName, std::string apiUrl, std::string oauthUrl, std::string clientId,
                     std::string clientSecret, std::string username, std::string password, std::string appVersion,
                     std::shared_ptr<AnalyticsSink> analytics, AppType appType, TransportLimits limits)
    : state_(std::make_shared<State>()) {
    state_->appTypeId = AppTypeIdOf(appType);
    state_->appVersion = std::move(appVersion);
    state_->analytics = std::move(analytics);
    // Comes after appTypeId is set, because that value is passed on here. The addresses and
    // credentials go to the transport; State keeps none of them.
    HttpTransport::Install(std::make_shared<HttpTransport>(
        std::move(packageName), std::move(apiUrl), std::move(oauthUrl), std::move(clientId), std::move(clientSecret),
        std::move(username), std::move(password), state_->appTypeId, limits));
    state_->osType = 2;
}

// The optional values are read only when the list names their header, so callers can leave out the
// rest. An unknown name is logged and gets no entry.
std::shared_ptr<HeaderMap> ApiClient::FillHeaders(std::span<const std::string_view> names,
                                                  std::optional<std::string> referrer,
                                                  std::optional<std::string> packageName,
                                                  std::optional<std::string> deviceName,
                                                  std::optional<std::string> countryCode) const {
    namespace H = ApiHeaders;
    auto headers = std::make_shared<HeaderMap>();
    auto required = [&](std::string_view name, const std::optional<std::string>& value) {
        if (!value) platform::Log::Error("Header " + std::string(name) + " was not set while was required");
        (*headers)[std::string(name)] = value.value_or("");
    };
    for (std::string_view name : names) {
        if (name == H::kAppVersion)
            required(name, state_->appVersion);
        else if (name == H::kDeviceName)
            required(name, deviceName);
        else if (name == H::kPackageName)
            required(name, packageName);
        else if (name == H::kCountryCode)
            required(name, countryCode);
        else if (name == H::kReferrer)
            (*headers)[std::string(name)] = referrer.value_or("");
        else if (name == H::kOsType)
            (*headers)[std::string(name)] = std::to_string(state_->osType);
        else if (name == H::kAppType)
            (*headers)[std::string(name)] = std::to_string(state_->appTypeId);
        else if (name == H::kVersionCheck || name == H::kReport || name == H::kIgnoreError)
            (*headers)[std::string(name)] = "1";
        else if (name == H::kAdId || name == H::kAnalytics)
            continue;
        else
            platform::Log::Error("Header " + std::string(name) + " was not set while was required");
    }
    return headers;
}

// One payload is out at a time; until its call ends, further calls go without events. Must run
// before the record is encoded, since it changes both the record and the headers.
bool ApiClient::AttachAnalytics(AnalyticsPayloadCarrier& carrier, HeaderMap& headers) {
    State& s = *state_;
    if (!s.analytics || s.analyticsInFlight || !s.analytics->HasPending()) return false;
    s.analyticsInFlight = true;
    carrier.AttachAnalytics(s.analytics->GetPayload());
    headers[std::string(ApiHeaders::kAnalytics)] = "1";
    return true;
}

// Runs before the operation's own callback, so a call sent from that callback can carry events
// again.
void ApiClient::AfterResult(State& state, const HeaderMap& requestHeaders, const ResponseHeaders& responseHeaders,
                            const PayloadListHolder* delivered) {
    if (!state.analytics) return;
    if (Holds(requestHeaders, ApiHeaders::kAnalytics)) {
        // Only ids named in the reply are removed. Without a list nothing is removed, yet the flag
        // is still released below.
        if (delivered && delivered->GetPayloadList()) {
            std::vector<std::string> ids;
            for (const auto& id : *delivered->GetPayloadList())
                if (id) ids.push_back(*id);
            state.analytics->RemoveDelivered(ids);
        }
        state.analyticsInFlight = false;
    }
    // Checked on replies to calls without events too. "0" turns the upload off; another value or
    // no header changes nothing.
    std::optional<std::string> flag = FindHeader(responseHeaders, ApiHeaders::kAnalytics);
    if (flag && *flag == "0") state.analytics->DisableUpload();
}

void ApiClient::SendBytes(std::shared_ptr<HeaderMap> headers, std::vector<std::uint8_t> bytes, RawResult onResult,
                          OnFailureText onFailure) {
    std::shared_ptr<HttpTransport> transport = HttpTransport::Current();
    // The original bytes are moved into the transport below, so the failure path needs this copy
    // to build its report.
    auto kept = std::make_shared<std::vector<std::uint8_t>>(bytes);
    auto state = state_;
    auto failure = [state, headers, kept, onFailure](ResponseStatus status, std::string message,
                                                     const ResponseHeaders* responseHeaders) {
        HandleFailure(state, status, message, responseHeaders, *headers, *kept, onFailure);
    };
    // Uses the common failure path, so the caller is still told and an attached payload is
    // released.
    if (!transport) {
        failure(ResponseStatus::NetworkError, "No transport", nullptr);
        return;
    }
    transport->SendRequest(headers, std::move(bytes), std::move(onResult), std::move(failure));
}

// Works in three steps: tell the app, release the analytics flag, then report a refused call. If
// the matching handler is not set, maintenance and forced update end in onFailure as well.
void ApiClient::HandleFailure(std::shared_ptr<State> state, ResponseStatus status, const std::string& message,
                              const ResponseHeaders* responseHeaders, const HeaderMap& requestHeaders,
                              const std::vector<std::uint8_t>& requestBytes, const OnFailureText& onFailure) {
    namespace H = ApiHeaders;
    if (status == ResponseStatus::Maintenance && state->onMaintenance) {
        std::optional<std::string> till =
            responseHeaders ? FindHeader(*responseHeaders, H::kMaintenanceTill) : std::nullopt;
        // Without a readable time the handler gets 0 and no links, even if link headers came. A
        // set time also proves that responseHeaders is not null, which the dereferences below rely
        // on.
        std::optional<int32_t> when = till ? WholeNumber(*till) : std::nullopt;
        if (when) {
            state->onMaintenance(*when, FindHeader(*responseHeaders, H::kMaintenanceFb),
                                 FindHeader(*responseHeaders, H::kMaintenanceVk));
        } else {
            state->onMaintenance(0, std::nullopt, std::nullopt);
        }
    } else if (status == ResponseStatus::ForceUpdate && state->onForceUpdate) {
        state->onForceUpdate();
    } else if (onFailure) {
        onFailure(message);
    }
    // Released after the callbacks have run, so a login sent from inside one goes without events.
    if (Holds(requestHeaders, H::kAnalytics)) state->analyticsInFlight = false;
    // The kReport test keeps a failed report from causing another report.
    if (status != ResponseStatus::Error || Holds(requestHeaders, H::kReport, "1")) return;

    std::string json;
    try {
        // The report carries text, so the MessagePack request becomes JSON first; if that throws,
        // the failure is only logged.
        json = MsgPackToJson(requestBytes).dump();
    } catch (const std::exception&) {
        platform::Log::Error("Request error: " + message + "\n");
        return;
    }
    // The request can hold account ids and save data: it goes to the server's report, not to the log.
    platform::Log::Error("Request error: " + message + "\nwith request of " + std::to_string(requestBytes.size()) +
                         " bytes (reported to the server)");
    std::shared_ptr<HttpTransport> transport = HttpTransport::Current();
    if (!transport) return;
    CommunicationReportCall report;
    report.SetRequestText(std::move(json));
    report.SetResponseText(message);
    auto headers = std::make_shared<HeaderMap>();
    for (std::string_view name : CommunicationReportEndpoint::Info().SentHeaders())
        if (name == H::kIgnoreError || name == H::kReport) (*headers)[std::string(name)] = "1";
    // Goes straight to the transport with empty callbacks, so the outcome of the report never
    // returns to HandleFailure.
    transport->SendRequest(
        headers, Encode(report), [](std::vector<std::uint8_t>, const ResponseHeaders&) {},
        [](ResponseStatus, std::string, const ResponseHeaders*) {});
}

// Takes the normal path through Send, unlike the automatic report above. The null failure callback
// is allowed because HandleFailure tests it before the call.
void ApiClient::ReportCommunication(std::string requestText, std::string errorText) {
    CommunicationReportCall call;
    call.SetRequestText(std::move(requestText));
    call.SetResponseText(std::move(errorText));
    Send<CommunicationReportEndpoint>(
        FillHeaders(CommunicationReportEndpoint::HeaderNames()), std::move(call), [](CommunicationReportResult) {},
        nullptr);
}

} // namespace narravel::api
