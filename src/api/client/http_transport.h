#pragma once
// HttpTransport: carries every call of the server API. A call is a MessagePack body posted to the API
// address with a bearer token; the token comes from an OAuth2 password-grant login made when there is none.
// Each answer is classified by its X-Status header, and failed transfers are retried twice, after waits of
// 1 and 2 seconds of host time; a failed login takes from the same budget. Exactly one of a call's two
// callbacks runs, once.
//
// All requests, the login included, go through RequestSender, one per process, which lets a new request
// start while at most one other is in flight. Everything runs as routines on the RoutineHost; no call
// blocks. Requests have connect, total and stall time-outs, so a hung server cannot hold a place for ever.
//
// Safety: the client secret, the password, the token and the Authorization header are never logged; header
// values carrying control characters (a device name, a referrer) are sent URL-escaped, never raw.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <tsl/ordered_map.h>

#include "api/client/response_status.h"
#include "platform/net/http_types.h"

namespace narravel::api {

// Request headers, in the order they are set.
using HeaderMap = tsl::ordered_map<std::string, std::string>;
using ResponseHeaders = platform::HttpHeaders;

// The first response header of that name, without regard to ASCII case (HTTP names are case-blind).
std::optional<std::string> FindHeader(const ResponseHeaders& headers, std::string_view name);

// Limits of the transport's requests.
struct TransportLimits {
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 60000;
    long stallTimeoutMs = 20000;
    std::uint64_t maxReplyBytes = 16u << 20; // API replies
    std::uint64_t maxLoginReplyBytes = 64u << 10;
};

class RequestSender {
public:
    using OnLoaded = std::function<void(std::vector<std::uint8_t> body, const ResponseHeaders& headers)>;
    using OnFail = std::function<void(std::string errorText)>;

    // Created by the first login attempt; lives for the process.
    static void EnsureCreated();
    static bool Exists();
    // One POST, started by a routine on the RoutineHost once the gate lets it through.
    static void Request(platform::HttpRequest request, OnLoaded onLoaded, OnFail onFail);
    static int Active();
    static int Limit();
    // Requests whose POST has started, since the process began (tests watch it).
    static int StartedCount();
};

class HttpTransport {
public:
    struct OAuthToken {
        int32_t isInit = 0;
        std::optional<std::string> tokenType;
        int32_t expiresIn = 0;
        std::optional<std::string> accessToken;
        std::optional<std::string> refreshToken;
    };
    using OnResult = std::function<void(std::vector<std::uint8_t> body, const ResponseHeaders& headers)>;
    // headers: null when there was no response.
    using OnFailure = std::function<void(ResponseStatus status, std::string message, const ResponseHeaders* headers)>;

    HttpTransport(std::string packageName, std::string apiUrl, std::string oauthUrl, std::string clientId,
                  std::string clientSecret, std::string username, std::string password, int32_t appTypeId,
                  TransportLimits limits = {});

    // The process-wide transport (none until an API client installs one).
    static std::shared_ptr<HttpTransport> Current();
    static void Install(std::shared_ptr<HttpTransport> transport);

    // headers: changed in place (content type, Accept, Authorization); null makes a fresh map.
    void SendRequest(std::shared_ptr<HeaderMap> headers, std::vector<std::uint8_t> body, OnResult onResult,
                     OnFailure onFailure);
    // Makes sure a token exists; onFinished runs once in every case.
    void RequestOauth(std::function<void()> onFinished);

    const std::optional<OAuthToken>& Token() const { return state_->token; }

private:
    struct Call;
    struct State {
        std::optional<OAuthToken> token;
        std::string packageName, apiUrl, oauthUrl, clientId, clientSecret, username, password;
        int32_t appTypeId = 0;
        TransportLimits limits;
    };
    static void SendWithRetry(std::shared_ptr<State> state, std::shared_ptr<Call> call);
    static void WaitAndRetry(std::shared_ptr<State> state, std::shared_ptr<Call> call);
    static void Classify(State& state, Call& call, std::vector<std::uint8_t> body, const ResponseHeaders& headers);
    static void Oauth(std::shared_ptr<State> state, std::function<void()> onFinished);

    std::shared_ptr<State> state_;
};

} // namespace narravel::api
