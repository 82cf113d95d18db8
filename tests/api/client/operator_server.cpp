/*
 * Answers the client's login and API requests from state held in memory. Token checks the form and
 * ties a new token to a user; Api looks that token up, logs the call, lets Answer build the reply
 * and then applies the injected fault to it. A caller must therefore log in before the API answers
 * with anything but X-Status 4. The handlers and the functions a test calls share the tokens,
 * users, faults and counters under mutex_.
 */
#include "operator_server.h"

#include <chrono>
#include <thread>

#include <nlohmann/json.hpp>

#include "api/records/msgpack_json.h"

namespace narravel::test {
namespace {

// A view without a copy: the string must outlive the span and stay unchanged while it is used.
std::span<const uint8_t> Bytes(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }
template <class R> std::string Body(const R& record) {
    auto bytes = api::Encode(record);
    return std::string(bytes.begin(), bytes.end());
}

// Splits at & and = before decoding, so an escaped & or = inside a value stays part of it. A piece
// without = is dropped, and a repeated name keeps its last value.
std::map<std::string, std::string> ParseForm(const std::string& body) {
    auto decode = [](const std::string& s) {
        std::string out;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '+') {
                out += ' ';
            } else if (s[i] == '%' && i + 2 < s.size()) {
                // For "%2A" this reads "2A" as hex 42, which is '*', and then skips both digits. A
                // % with fewer than two characters after it is copied as it stands.
                out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
                i += 2;
            } else {
                out += s[i];
            }
        }
        return out;
    };
    std::map<std::string, std::string> fields;
    size_t start = 0;
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string::npos) end = body.size();
        std::string pair = body.substr(start, end - start);
        size_t eq = pair.find('=');
        if (eq != std::string::npos) fields[decode(pair.substr(0, eq))] = decode(pair.substr(eq + 1));
        // For "a=1&b=2" start goes 0, 4, 8; 8 is past the size of 7 and ends the loop. An empty
        // last piece after a closing & has no = and adds nothing.
        start = end + 1;
    }
    return fields;
}

api::UserState StateOf(const OperatorUser& u) {
    api::UserState s;
    s.point = u.point;
    s.ticket = u.ticket;
    s.ruby = u.ruby;
    s.lang = u.lang;
    s.identifier = u.identifier;
    return s;
}

// The ids of an analytics payload: {"list":[{"id":...}, ...]} or a plain list of such records.
std::vector<std::optional<std::string>> DeliveredIds(const std::optional<api::JsonPayloadRequest>& payload) {
    std::vector<std::optional<std::string>> ids;
    if (!payload || !payload->json) return ids;
    // With exceptions off, bad JSON gives a discarded value, which is neither object nor array, so
    // the result is an empty list.
    nlohmann::json j = nlohmann::json::parse(*payload->json, nullptr, false);
    // The assignment takes its argument by value, so the list is copied out before the object that
    // holds it is replaced.
    if (j.is_object() && j.contains("list")) j = j["list"];
    if (!j.is_array()) return ids;
    for (const auto& e : j)
        if (e.is_object() && e.contains("id") && e["id"].is_string()) ids.push_back(e["id"].get<std::string>());
    return ids;
}

} // namespace

// The handlers keep this, so the object must stay where it was built. server_ is declared last and
// so is destroyed first, while the state its handlers use still exists.
OperatorServer::OperatorServer(std::string clientSecret, std::string storeFolder) : secret_(std::move(clientSecret)) {
    server_.Handle("/oauth/token", [this](const TestHttpRequest& r) { return Token(r); });
    server_.Handle("/api", [this](const TestHttpRequest& r) { return Api(r); });
    if (!storeFolder.empty()) server_.ServeFolder("/store/", storeFolder);
}

// Replaces an earlier fault for the same endpoint along with its remaining count. The name must
// equal the catalogue's, or the fault never applies.
void OperatorServer::Inject(const std::string& endpoint, OperatorFault fault) {
    std::lock_guard lock(mutex_);
    faults_[endpoint] = std::move(fault);
}

// A negative count fails every login until the next call of this function; 0 switches the failures
// off.
void OperatorServer::FailLogins(int times, int httpStatus) {
    std::lock_guard lock(mutex_);
    failLogins_ = times;
    failLoginStatus_ = httpStatus;
}

void OperatorServer::RevokeTokens() {
    std::lock_guard lock(mutex_);
    // Users stay, so a new login finds the same identifier, language and balances.
    tokens_.clear();
}

std::vector<OperatorCall> OperatorServer::Calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

int OperatorServer::LoginAttempts() const {
    std::lock_guard lock(mutex_);
    return loginAttempts_;
}

OperatorUser OperatorServer::User(const std::string& name) const {
    std::lock_guard lock(mutex_);
    auto it = users_.find(name);
    // An unknown name gives the default values with an empty identifier and adds no user.
    return it == users_.end() ? OperatorUser{} : it->second;
}

TestHttpResponse OperatorServer::Token(const TestHttpRequest& r) {
    std::lock_guard lock(mutex_);
    // Counted before any check, so refused logins are included.
    ++loginAttempts_;
    TestHttpResponse out;
    out.contentType = "application/json";
    if (failLogins_ != 0) {
        if (failLogins_ > 0) --failLogins_;
        out.status = failLoginStatus_;
        return out;
    }
    std::map<std::string, std::string> form = ParseForm(r.body);
    // form is a local map, so a field that was not sent reads as "" and is refused like a wrong
    // one.
    if (form["grant_type"] != "password" || form["client_secret"] != secret_ || form["username"].empty() ||
        form["password"].empty()) {
        out.body = R"({"error":"invalid_client"})";
        return out;
    }
    std::string token = "op-token-" + std::to_string(nextToken_++);
    tokens_[token] = form["username"];
    OperatorUser& user = users_[form["username"]];
    // The new entry already counts in size(), so the first user becomes U1. Later logins keep the
    // identifier, as it is no longer empty.
    if (user.identifier.empty()) user.identifier = "U" + std::to_string(users_.size());
    out.body = nlohmann::json{
        {"token_type", "Bearer"},
        {"expires_in", 3600},
        {"access_token", token},
        {"refresh_token", "r-" + token},
        {"is_init",
         "1"}}.dump();
    return out;
}

TestHttpResponse OperatorServer::Api(const TestHttpRequest& r) {
    OperatorFault fault;
    bool faulty = false;
    TestHttpResponse out;
    {
        std::lock_guard lock(mutex_);
        OperatorCall call;
        call.headers = r.headers;
        call.body = r.body;
        const api::EndpointInfo* endpoint = nullptr;
        // A body that cannot be identified must not stop the handler: the call is still logged,
        // with an empty endpoint.
        try {
            endpoint = api::IdentifyCall(Bytes(r.body));
        } catch (const std::exception&) {
        }
        if (endpoint) call.endpoint = std::string(endpoint->name);
        std::string auth = r.Header("Authorization").value_or("");
        // "Bearer " has seven characters, so substr(7) is the token; a missing header or another
        // scheme counts as an unknown token.
        auto token = auth.rfind("Bearer ", 0) == 0 ? tokens_.find(auth.substr(7)) : tokens_.end();
        if (token != tokens_.end()) call.user = token->second;
        // Logged before the token is checked, so refused calls show up in Calls() too, with an
        // empty user.
        calls_.push_back(call);
        // Checked before the endpoint, so a bad token gives status 4 even with an unreadable body,
        // and uses up no fault.
        if (token == tokens_.end()) {
            out.headers = {{"X-Status", "4"}};
            return out;
        }
        if (!endpoint) {
            out.status = 400;
            return out;
        }
        auto f = faults_.find(call.endpoint);
        if (f != faults_.end() && f->second.remaining != 0) {
            // A count of 2 goes to 1 and then 0 over two calls, and the third is answered
            // normally; a negative count never runs out.
            if (f->second.remaining > 0) --f->second.remaining;
            fault = f->second;
            faulty = true;
        }
        // Runs for faulty calls as well, so a language change takes effect even if its reply is
        // spoiled afterwards. The user is a reference into users_, which is why the lock is still
        // held.
        out.body = Answer(*endpoint, r.body, users_[call.user]);
    }
    if (!faulty) return out;
    // Sleeps after the lock is released, so other requests and the test's own queries are not held
    // up.
    if (fault.noAnswer) std::this_thread::sleep_for(std::chrono::seconds(1));
    if (fault.httpStatus) out.status = fault.httpStatus;
    // 0xC1 is the one lead byte MessagePack never uses, so decoding fails at the start.
    if (fault.malformed) out.body = "\xc1\xff\x00";
    // A map of one pair with a string for its value: 1 + 1 + 6 + 1 + 4 = 13 bytes. The literal is
    // split because the digits after \xa6 would otherwise be read as part of the escape.
    if (fault.wrongTypes)
        out.body = std::string("\x81\xa6"
                               "050001"
                               "\xa4"
                               "oops",
                               13);
    if (fault.extraKeys) {
        // Starts from the reply built so far, so the real fields survive; a body that is not a map
        // is replaced by an empty one.
        nlohmann::ordered_json j = api::MsgPackToJson(Bytes(out.body));
        if (!j.is_object()) j = nlohmann::ordered_json::object();
        j["999999"] = {{"unknown", 1}};
        std::vector<uint8_t> bytes = nlohmann::ordered_json::to_msgpack(j);
        out.body.assign(bytes.begin(), bytes.end());
    }
    if (!fault.xStatus.empty()) out.headers.emplace_back("X-Status", fault.xStatus);
    for (const auto& h : fault.headers)
        out.headers.push_back(h);
    return out;
}

// Api calls this with mutex_ held, and the mutex is not recursive, so nothing in here may call a
// function that locks it, such as User.
std::string OperatorServer::Answer(const api::EndpointInfo& endpoint, const std::string& body, OperatorUser& user) {
    if (endpoint.name == "LoginEndpoint") {
        auto call = api::Decode<api::LoginCall>(Bytes(body));
        api::LoginResponse response;
        response.userState = StateOf(user);
        if (call) response.payloadList = DeliveredIds(call->payload);
        return Body(response);
    }
    if (endpoint.name == "UserStateEndpoint") {
        api::UserStateResult response;
        response.userState = StateOf(user);
        return Body(response);
    }
    // Only stores the language; the reply comes from the common path below.
    if (endpoint.name == "LanguageEndpoint") {
        auto call = api::Decode<api::LanguageCall>(Bytes(body));
        if (call && call->request && call->request->languageId) {
            try {
                // Text that is no number throws and leaves the user's language as it was.
                user.lang = std::stoi(*call->request->languageId);
            } catch (const std::exception&) {
            }
        }
    }
    // Every other call: its response record as the catalogue presets it.
    std::shared_ptr<void> record = endpoint.Response().New();
    std::vector<uint8_t> bytes;
    {
        api::MsgPackWriter writer(bytes);
        endpoint.Response().WriteBody(writer, record.get());
    }
    return std::string(bytes.begin(), bytes.end());
}

} // namespace narravel::test
