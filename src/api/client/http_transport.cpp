/*
 * Sends API calls over a shared state block that holds the addresses, the credentials and the
 * current token. A call is packed into a Call object and moves through SendWithRetry: no token
 * leads to Oauth, whose callback re-enters SendWithRetry; a failed transfer goes through
 * WaitAndRetry and back; a reply ends in Classify. The callbacks capture the state and the Call by
 * shared pointer, not the transport, so work under way outlives the HttpTransport object.
 */
#include "api/client/http_transport.h"

#include <cctype>
#include <charconv>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "api/client/routine_host.h"
#include "platform/core/log.h"
#include "platform/core/statics.h"
#include "platform/net/url.h"

namespace narravel::api {
namespace {

std::shared_ptr<HttpTransport>& CurrentTransport() {
    static std::shared_ptr<HttpTransport> transport;
    return transport;
}

// The reset drops just this reference; calls under way hold their own pointer to the state and run
// on.
const bool kJoined = platform::Statics::Join("api.http_transport", [] { CurrentTransport().reset(); });

bool HasControl(std::string_view value) {
    // Read as unsigned, bytes from 0x80 up, as in UTF-8 text, stay outside the control range; as
    // signed chars they would be negative and pass the < 0x20 test.
    for (unsigned char c : value)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

std::string UrlEscaped(std::string_view value) { return platform::Url::Escape(value); }

// The JSON value as a whole number: a number, or text holding one. One beyond 32 bits fails, never wraps.
int32_t WholeNumber(const nlohmann::json& value, const char* key) {
    // The parser stores non-negative integers as unsigned, and is_number_integer is true for those
    // too, so this test comes first. 2147483648 fails the range check, matches no later branch and
    // reaches the throw; so does a fraction such as 1.5.
    if (value.is_number_unsigned()) {
        if (value.get<uint64_t>() <= static_cast<uint64_t>(INT32_MAX))
            return static_cast<int32_t>(value.get<uint64_t>());
    } else if (value.is_number_integer()) {
        const int64_t n = value.get<int64_t>();
        if (n >= INT32_MIN && n <= INT32_MAX) return static_cast<int32_t>(n);
    }
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        int32_t n = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
        // The whole text must be consumed: "3600" gives 3600, while "3600s", " 3600" and an empty
        // string are refused.
        if (ec == std::errc{} && end == text.data() + text.size()) return n;
    }
    throw std::runtime_error(std::string("Oauth reply: ") + key + " is not a whole number");
}

// Tells a missing key from a null one: missing throws, null gives an empty optional, and a value
// of another type throws instead of being converted.
std::optional<std::string> TextOrNull(const nlohmann::json& object, const char* key) {
    if (!object.contains(key)) throw std::runtime_error(std::string("Oauth reply: ") + key + " is missing");
    const nlohmann::json& value = object.at(key);
    if (value.is_null()) return std::nullopt;
    if (!value.is_string()) throw std::runtime_error(std::string("Oauth reply: ") + key + " is not a string");
    return value.get<std::string>();
}

} // namespace

std::optional<std::string> FindHeader(const ResponseHeaders& headers, std::string_view name) {
    for (const auto& [key, value] : headers) {
        if (key.size() != name.size()) continue;
        bool same = true;
        for (size_t i = 0; i < key.size() && same; ++i)
            same =
                std::tolower(static_cast<unsigned char>(key[i])) == std::tolower(static_cast<unsigned char>(name[i]));
        if (same) return value;
    }
    return std::nullopt;
}

// One API call across its attempts. Headers and body stay here because each attempt builds a fresh
// request from them.
struct HttpTransport::Call {
    std::shared_ptr<HeaderMap> headers;
    std::vector<std::uint8_t> body;
    OnResult onResult;
    OnFailure onFailure;
    // Tested before it is lowered: failures see 2, 1 and 0, and the one that sees 0 is reported,
    // so a call gets up to three attempts.
    int retryCount = 2;
    int waitTime = 0;
};

HttpTransport::HttpTransport(std::string packageName, std::string apiUrl, std::string oauthUrl, std::string clientId,
                             std::string clientSecret, std::string username, std::string password, int32_t appTypeId,
                             TransportLimits limits)
    : state_(std::make_shared<State>()) {
    state_->packageName = std::move(packageName);
    state_->apiUrl = std::move(apiUrl);
    state_->oauthUrl = std::move(oauthUrl);
    state_->clientId = std::move(clientId);
    state_->clientSecret = std::move(clientSecret);
    state_->username = std::move(username);
    state_->password = std::move(password);
    state_->appTypeId = appTypeId;
    state_->limits = limits;
}

std::shared_ptr<HttpTransport> HttpTransport::Current() { return CurrentTransport(); }
void HttpTransport::Install(std::shared_ptr<HttpTransport> transport) { CurrentTransport() = std::move(transport); }

void HttpTransport::SendRequest(std::shared_ptr<HeaderMap> headers, std::vector<std::uint8_t> body, OnResult onResult,
                                OnFailure onFailure) {
    if (!headers) headers = std::make_shared<HeaderMap>();
    (*headers)["Content-Type"] = "application/x-msgpack";
    (*headers)["Accept"] = "application/json";
    auto call = std::make_shared<Call>();
    call->headers = std::move(headers);
    call->body = std::move(body);
    call->onResult = std::move(onResult);
    call->onFailure = std::move(onFailure);
    SendWithRetry(state_, std::move(call));
}

void HttpTransport::RequestOauth(std::function<void()> onFinished) { Oauth(state_, std::move(onFinished)); }

void HttpTransport::SendWithRetry(std::shared_ptr<State> state, std::shared_ptr<Call> call) {
    if (!state->token) {
        // Oauth may run this callback at once or frames later, so it owns its copies of both
        // pointers. It is given no result; the token itself shows whether the login worked.
        Oauth(state, [state, call] {
            if (state->token) {
                SendWithRetry(state, call);
            } else if (call->retryCount-- < 1) {
                call->onFailure(ResponseStatus::Unauthorized, "Oauth failed", nullptr);
            } else {
                WaitAndRetry(state, call);
            }
        });
        return;
    }
    (*call->headers)["Authorization"] = "Bearer " + state->token->accessToken.value_or("");
    platform::HttpRequest request;
    request.method = platform::HttpMethod::PostBinary;
    request.url = state->apiUrl;
    // Copied, not moved, since a retry needs the body again.
    request.body = call->body;
    request.contentType = "application/x-msgpack";
    for (const auto& [name, value] : *call->headers) {
        if (name == "Content-Type") continue; // sent from contentType
        // A raw CR or LF would end the header line early and let the rest pass as another header.
        // The log names the header but not its value.
        if (HasControl(value)) {
            platform::Log::Warning("Header " + name + " held control characters; sent URL-escaped");
            request.headers.emplace_back(name, UrlEscaped(value));
        } else {
            request.headers.emplace_back(name, value);
        }
    }
    request.connectTimeoutMs = state->limits.connectTimeoutMs;
    request.totalTimeoutMs = state->limits.totalTimeoutMs;
    request.stallTimeoutMs = state->limits.stallTimeoutMs;
    request.maxBodyBytes = state->limits.maxReplyBytes;
    request.maxRedirects = 0;
    RequestSender::Request(
        std::move(request),
        [state, call](std::vector<std::uint8_t> body, const ResponseHeaders& headers) {
            // A reply that arrives is final, whatever its status says; retries are for failed
            // transfers and logins.
            Classify(*state, *call, std::move(body), headers);
        },
        [state, call](std::string errorText) {
            if (call->retryCount-- < 1) {
                call->onFailure(ResponseStatus::NetworkError, std::move(errorText), nullptr);
            } else {
                WaitAndRetry(state, call);
            }
        });
}

void HttpTransport::WaitAndRetry(std::shared_ptr<State> state, std::shared_ptr<Call> call) {
    call->waitTime += 1;
    // The lambda captures nothing and takes the pointers as parameters: parameters live in the
    // coroutine frame, whereas captures would die with the temporary lambda while the routine
    // still waits.
    RoutineHost::Run([](std::shared_ptr<State> s, std::shared_ptr<Call> c) -> platform::Routine {
        co_await platform::Seconds{static_cast<double>(c->waitTime)};
        SendWithRetry(std::move(s), std::move(c));
    }(std::move(state), std::move(call)));
}

void HttpTransport::Classify(State& state, Call& call, std::vector<std::uint8_t> body, const ResponseHeaders& headers) {
    std::optional<std::string> value = FindHeader(headers, "X-Status");
    // No status header, or an empty one, counts as success.
    if (!value || value->empty()) {
        call.onResult(std::move(body), headers);
        return;
    }
    std::optional<ResponseStatus> status = ParseResponseStatus(*value);
    // Text such as "5" or "ok" names no known status, and the call ends as InvalidResponse with
    // the raw value in the message.
    if (!status) {
        call.onFailure(ResponseStatus::InvalidResponse, "Incorrect X_RESPONSE_STATUS: " + *value, &headers);
        return;
    }
    if (*status == ResponseStatus::Ok) {
        call.onResult(std::move(body), headers);
        return;
    }
    // Cleared before the callback runs, so a call started from inside onFailure finds no token and
    // logs in first. The refused call itself is not sent again.
    if (*status == ResponseStatus::Unauthorized) state.token.reset();
    call.onFailure(*status, "X_RESPONSE_STATUS: " + std::string(NameOf(*status)), &headers);
}

void HttpTransport::Oauth(std::shared_ptr<State> state, std::function<void()> onFinished) {
    // With a token at hand the callback runs inside this call, before Oauth returns.
    if (state->token) {
        onFinished();
        return;
    }
    RequestSender::EnsureCreated();
    platform::HttpRequest request;
    request.method = platform::HttpMethod::PostForm;
    request.url = state->oauthUrl;
    request.formFields = {
        {"grant_type", "password"},
        {"client_id", state->clientId},
        {"client_secret", state->clientSecret},
        {"username", state->username},
        {"password", state->password},
        {"package_name", state->packageName},
        {"app_type_id", std::to_string(state->appTypeId)},
        {"scope", "*"},
    };
    request.connectTimeoutMs = state->limits.connectTimeoutMs;
    request.totalTimeoutMs = state->limits.totalTimeoutMs;
    request.stallTimeoutMs = state->limits.stallTimeoutMs;
    request.maxBodyBytes = state->limits.maxLoginReplyBytes;
    request.maxRedirects = 0;
    RequestSender::Request(
        std::move(request),
        [state, onFinished](std::vector<std::uint8_t> body, const ResponseHeaders&) {
            try {
                // The parser's own messages quote the input, which may hold a token: not logged.
                nlohmann::json reply = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
                if (reply.is_discarded()) throw std::runtime_error("Oauth reply is not JSON");
                if (!reply.is_object()) throw std::runtime_error("Oauth reply is not a JSON object");
                // An error member outranks everything else in the reply, even a token beside it.
                // Text is logged as it is, other JSON types in dumped form.
                if (reply.contains("error")) {
                    const nlohmann::json& e = reply.at("error");
                    platform::Log::Error("Oauth error: " + (e.is_string() ? e.get<std::string>() : e.dump()));
                    state->token.reset();
                    onFinished();
                    return;
                }
                // Filled in a local first: a field that throws leaves no half-built token in the
                // state.
                OAuthToken token;
                // is_init may be left out and then counts as 0; the four keys below must be
                // present, though the text ones may be null.
                token.isInit = reply.contains("is_init") ? WholeNumber(reply.at("is_init"), "is_init") : 0;
                token.tokenType = TextOrNull(reply, "token_type");
                if (!reply.contains("expires_in")) throw std::runtime_error("Oauth reply: expires_in is missing");
                token.expiresIn = WholeNumber(reply.at("expires_in"), "expires_in");
                token.accessToken = TextOrNull(reply, "access_token");
                token.refreshToken = TextOrNull(reply, "refresh_token");
                state->token = std::move(token);
            } catch (const std::exception& e) {
                platform::Log::Error(e.what());
                state->token.reset();
            }
            // Reached after success and after a caught failure alike; the waiting code reads
            // state->token to tell them apart.
            onFinished();
        },
        [state, onFinished](std::string errorText) {
            state->token.reset();
            platform::Log::Warning(errorText);
            onFinished();
        });
}

} // namespace narravel::api
