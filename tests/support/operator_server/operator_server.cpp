/*
 * Runs a scriptable HTTPS server for tests: Token turns a login into a bearer token, and Api
 * resolves that token to a user, identifies the MessagePack call and lets Respond answer it.
 * Tokens, users, faults and the call log are shared between the server's threads and the test, and
 * mutex_ guards them. Faults set by the test wait in a map until a matching call takes one, and
 * are applied to the finished reply after the lock is released. A client has to log in first,
 * since a call without a known token reaches neither a handler nor a fault.
 */
#include "operator_server.h"

#include <chrono>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "api/records/msgpack_json.h"
#include "platform/crypto/md5.h"

namespace narravel::test {
namespace {

// A view, not a copy: it is valid only while the string lives and is not changed.
std::span<const uint8_t> Bytes(const std::string& s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

// The steady clock has no meaningful zero, so only differences count; Api subtracts startTime_ to
// log seconds since the server started.
double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Splits on & and = before decoding, so an escaped %26 or %3D inside a value stays part of it. For
// example a=1%202&b gives one field, a with the value "1 2"; b has no equals sign and is dropped.
// When a name repeats, the last value wins.
std::map<std::string, std::string> ParseForm(const std::string& body) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    auto decode = [&](const std::string& s) {
        std::string out;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '+') {
                out += ' ';
            } else if (s[i] == '%' && i + 2 < s.size() && hex(s[i + 1]) >= 0 && hex(s[i + 2]) >= 0) {
                // %2B gives 2 * 16 + 11 = 43, a plus sign. A percent sign without two hex digits
                // after it falls through to the last branch and is kept as it stands.
                out += static_cast<char>(hex(s[i + 1]) * 16 + hex(s[i + 2]));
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
        // When no further & is found, end is the body's size, so start becomes size + 1 and the
        // loop ends. An empty body makes one pass and adds nothing.
        start = end + 1;
    }
    return fields;
}

// 128 random bits as hex: tokens a client on the same machine cannot guess.
std::string RandomHex() {
    static std::mutex mutex;
    static std::random_device device;
    std::lock_guard lock(mutex);
    std::string out;
    for (int i = 0; i < 4; ++i) {
        // Eight hex digits and the closing zero; four such parts make 32 digits.
        char part[9];
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(device()));
        out += part;
    }
    return out;
}

} // namespace

OperatorServer::OperatorServer(std::string clientSecret, std::string storeFolder)
    : OperatorServer([&] {
          OperatorServerOptions options;
          options.clientSecret = std::move(clientSecret);
          options.storeFolder = std::move(storeFolder);
          return options;
      }()) {}

// Members are initialised in declaration order, so server_ comes last and is destroyed first,
// while the mutex and maps its handlers use still exist. Keep it the last member.
OperatorServer::OperatorServer(OperatorServerOptions options)
    : secret_(std::move(options.clientSecret)), catalogue_(std::move(options.catalogue)), startTime_(Now()),
      server_(options.port) {
    server_.Handle("/oauth/token", [this](const TestHttpRequest& r) { return Token(r); });
    server_.Handle("/api", [this](const TestHttpRequest& r) { return Api(r); });
    if (!options.storeFolder.empty()) server_.ServeFolder("/store/", options.storeFolder);
    if (!options.dramaFolder.empty()) {
        package_ = DramaPackage::Open(options.dramaFolder, options.dramaFileTransform);
        // Each file of the package on its own exact path: nothing else below /package/ answers.
        for (const auto& f : package_->Files())
            server_.Serve("/package/" + f.path, *f.bytes);
        manifestXml_ = options.manifestXml.empty() ? package_->ManifestXml() : options.manifestXml;
        // Hashed from the text that is really served, so the path and ManifestHash also match when
        // the options replace the package's own manifest.
        manifestHash_ = platform::Md5::HashHex(manifestXml_);
        server_.Serve("/manifest/" + manifestHash_, manifestXml_);
    }
}

void OperatorServer::Inject(const std::string& endpoint, OperatorFault fault) {
    std::lock_guard lock(mutex_);
    faults_[endpoint] = std::move(fault);
}

void OperatorServer::ClearFaults() {
    std::lock_guard lock(mutex_);
    faults_.clear();
    // A pending login failure and queued token replies are dropped too, but failLoginStatus_
    // stays, as FailLogins sets it anew each time.
    failLogins_ = 0;
    tokenReplies_.clear();
}

void OperatorServer::FailLogins(int times, int httpStatus) {
    std::lock_guard lock(mutex_);
    failLogins_ = times;
    failLoginStatus_ = httpStatus;
}

void OperatorServer::ScriptTokenReply(std::string json, int times) {
    std::lock_guard lock(mutex_);
    for (int i = 0; i < times; ++i)
        tokenReplies_.push_back(json);
}

void OperatorServer::RevokeTokens() {
    std::lock_guard lock(mutex_);
    // Only the tokens go. The users keep their slots and balances, and a new login under the same
    // name finds them again.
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
    // Returns a copy, so the caller reads a snapshot that later calls do not change. An unknown
    // name gives a user with the default balances and is not added.
    return it == users_.end() ? OperatorUser{} : it->second;
}

TestHttpResponse OperatorServer::Token(const TestHttpRequest& r) {
    std::lock_guard lock(mutex_);
    ++loginAttempts_;
    TestHttpResponse out;
    out.contentType = "application/json";
    // The order matters: forced failures come first, then scripted replies, then the real check.
    // With both set, the scripted replies wait in the queue until the failures are used up.
    if (failLogins_ != 0) {
        // A negative count is never lowered, so logins fail until ClearFaults or another
        // FailLogins call.
        if (failLogins_ > 0) --failLogins_;
        out.status = failLoginStatus_;
        return out;
    }
    // A scripted reply is sent without looking at the form, and no token or user is recorded. An
    // access token inside it is therefore unknown to Api.
    if (!tokenReplies_.empty()) {
        out.body = std::move(tokenReplies_.front());
        tokenReplies_.pop_front();
        return out;
    }
    std::map<std::string, std::string> form = ParseForm(r.body);
    if (form["grant_type"] != "password" || form["client_secret"] != secret_ || form["username"].empty() ||
        form["password"].empty()) {
        out.body = R"({"error":"invalid_client"})";
        return out;
    }
    std::string token = "op-token-" + RandomHex();
    tokens_[token] = form["username"];
    OperatorUser& user = users_[form["username"]];
    // The user has just been inserted and is counted in the size, so the first name gets U1 and
    // the second U2. A later login keeps its identifier.
    if (user.identifier.empty()) user.identifier = "U" + std::to_string(users_.size());
    out.body = nlohmann::json{
        {"token_type", "Bearer"},
        {"expires_in", 3600},
        {"access_token", token},
        {"refresh_token", "r-" + RandomHex()},
        {"is_init",
         "1"}}.dump();
    return out;
}

// Looks for a fault under the endpoint's name first and its first request code second, and uses up
// one call of the one it finds. With remaining at 2 it hits two calls and is then skipped at 0,
// while -1 is never lowered. The result points to takenFault_, which the next fault taken
// overwrites, so Api copies it while it still holds the lock.
const OperatorFault* OperatorServer::TakeFault(const api::EndpointInfo& endpoint) {
    const std::string code = endpoint.callCodes.empty() ? std::string() : std::string(endpoint.callCodes[0]);
    for (const std::string& key : {std::string(endpoint.name), code}) {
        auto f = faults_.find(key);
        if (key.empty() || f == faults_.end() || f->second.remaining == 0) continue;
        if (f->second.remaining > 0) --f->second.remaining;
        takenFault_ = f->second;
        return &takenFault_;
    }
    return nullptr;
}

TestHttpResponse OperatorServer::Api(const TestHttpRequest& r) {
    std::optional<OperatorFault> fault;
    TestHttpResponse out;
    {
        std::lock_guard lock(mutex_);
        OperatorCall call;
        call.headers = r.headers;
        call.body = r.body;
        call.time = Now() - startTime_;
        const api::EndpointInfo* endpoint = nullptr;
        try {
            // If the body is identified but the JSON conversion throws, endpoint stays set and the
            // call is still answered; only its logged JSON text is empty.
            endpoint = api::IdentifyCall(Bytes(r.body));
            call.json = api::MsgPackToJson(Bytes(r.body)).dump();
        } catch (const std::exception&) {
        }
        if (endpoint) {
            call.endpoint = std::string(endpoint->name);
            if (!endpoint->callCodes.empty()) call.code = std::string(endpoint->callCodes[0]);
        }
        std::string auth = r.Header("Authorization").value_or("");
        auto token = auth.rfind("Bearer ", 0) == 0 ? tokens_.find(auth.substr(7)) : tokens_.end();
        if (token != tokens_.end()) call.user = token->second;
        // The token is checked before the body, so an unreadable call without a known token gets
        // status 4, not HTTP 400. Neither early return uses up a fault.
        if (token == tokens_.end()) {
            out.headers = {{"X-Status", "4"}};
            call.xStatus = "4";
            calls_.push_back(std::move(call));
            return out;
        }
        if (!endpoint) {
            out.status = 400;
            calls_.push_back(std::move(call));
            return out;
        }
        // The handler below runs even when a fault was taken. A progress upload answered with an
        // injected 500 has still been stored, as when a reply is lost on its way back.
        if (const OperatorFault* f = TakeFault(*endpoint)) fault = *f;
        Answer answer;
        try {
            answer = Respond(*endpoint, r.body, users_[call.user]);
        } catch (const std::exception&) {
            answer.xStatus = "2"; // a call the handler could not read is refused, as the operator does
        }
        out.body = std::move(answer.body);
        if (!answer.xStatus.empty()) out.headers.emplace_back("X-Status", answer.xStatus);
        if (fault && !fault->xStatus.empty()) {
            // Drops the handler's own X-Status, since ApplyFault adds the fault's value and the
            // reply would otherwise carry two.
            out.headers.clear();
            call.xStatus = fault->xStatus;
        } else {
            call.xStatus = answer.xStatus;
        }
        calls_.push_back(std::move(call));
    }
    // Applied outside the lock because a noAnswer fault sleeps; holding mutex_ here would stall
    // every other call and the test's own accessors.
    if (fault) ApplyFault(*fault, out);
    return out;
}

// The faults can be combined and act in this order, each on the body the previous one left. With
// wrongTypes and extraKeys together, the known keys hold strings while the added key keeps its
// nested value.
void OperatorServer::ApplyFault(const OperatorFault& fault, TestHttpResponse& out) {
    if (fault.noAnswer) std::this_thread::sleep_for(std::chrono::milliseconds(fault.noAnswerMs));
    if (fault.httpStatus) out.status = fault.httpStatus;
    if (fault.malformed) out.body = "\xc1\xff\x00";
    if (fault.wrongTypes) {
        // Every value of the real reply as a string, where a record, list or number belongs.
        nlohmann::ordered_json j;
        try {
            j = api::MsgPackToJson(Bytes(out.body));
        } catch (const std::exception&) {
        }
        // A body that is unreadable, empty or no map has no values to replace, so a one-key map is
        // used and the reply still shows a wrong type.
        if (!j.is_object() || j.empty()) j = {{"050001", "oops"}};
        for (auto it = j.begin(); it != j.end(); ++it)
            *it = "oops";
        std::vector<uint8_t> bytes = nlohmann::ordered_json::to_msgpack(j);
        out.body.assign(bytes.begin(), bytes.end());
    }
    if (fault.extraKeys) {
        nlohmann::ordered_json j;
        try {
            j = api::MsgPackToJson(Bytes(out.body));
        } catch (const std::exception&) {
        }
        if (!j.is_object()) j = nlohmann::ordered_json::object();
        j["999999"] = {{"unknown", 1}, {"nested", {1, 2, {{"deep", "x"}}}}};
        std::vector<uint8_t> bytes = nlohmann::ordered_json::to_msgpack(j);
        out.body.assign(bytes.begin(), bytes.end());
    }
    if (!fault.xStatus.empty()) out.headers.emplace_back("X-Status", fault.xStatus);
    for (const auto& h : fault.headers)
        out.headers.push_back(h);
}

} // namespace narravel::test
