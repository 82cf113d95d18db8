#pragma once
// OperatorServer: a stand-in for the operator's server on loopback HTTPS (over HttpsTestServer): the token
// endpoint, the one API endpoint and a download store, with per-user state, fault injection per endpoint
// and a call log. Calls are identified by their record (the endpoint catalogue) and answered with the
// endpoint's response record; the login and user-state calls carry the caller's user state.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "api/records/endpoint_catalogue.h"
#include "support/https_test_server.h"

namespace narravel::test {

struct OperatorFault {
    int remaining = -1;      // how many calls it hits; -1: every call
    int httpStatus = 0;      // e.g. 500: a failed transfer
    bool noAnswer = false;   // answers only after a second
    bool malformed = false;  // a body that is not MessagePack
    bool wrongTypes = false; // a reply whose user state is a string
    bool extraKeys = false;  // unknown keys beside the real reply
    std::string xStatus;     // sent as X-Status when not empty
    TestHeaders headers;     // more response headers (maintenance details, X-analytics)
};

struct OperatorCall {
    std::string endpoint; // catalogue name, empty when the body was no call of the catalogue
    std::string user;     // the login name behind the bearer token
    TestHeaders headers;
    std::string body;
};

struct OperatorUser {
    int32_t point = 100;
    int32_t ticket = 5;
    int32_t ruby = 10;
    int32_t lang = 1;
    std::string identifier;
};

class OperatorServer {
public:
    // clientSecret: what the token endpoint expects; storeFolder: served under /store/ (empty: none).
    explicit OperatorServer(std::string clientSecret, std::string storeFolder = "");

    std::string TokenUrl() const { return server_.Url("/oauth/token"); }
    std::string ApiUrl() const { return server_.Url("/api"); }
    std::string StoreUrl(const std::string& path) const { return server_.Url("/store/" + path); }
    static const std::string& CaFile() { return HttpsTestServer::CaFile(); }

    void Inject(const std::string& endpoint, OperatorFault fault);
    void FailLogins(int times, int httpStatus = 500);
    void RevokeTokens();
    std::vector<OperatorCall> Calls() const;
    int LoginAttempts() const;
    OperatorUser User(const std::string& name) const;
    void Stop() { server_.Stop(); }

private:
    TestHttpResponse Token(const TestHttpRequest& r);
    TestHttpResponse Api(const TestHttpRequest& r);
    std::string Answer(const api::EndpointInfo& endpoint, const std::string& body, OperatorUser& user);

    std::string secret_;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> tokens_; // token -> user
    std::map<std::string, OperatorUser> users_;
    std::map<std::string, OperatorFault> faults_;
    int failLogins_ = 0;
    int failLoginStatus_ = 500;
    int loginAttempts_ = 0;
    int nextToken_ = 1;
    std::vector<OperatorCall> calls_;
    HttpsTestServer server_;
};

} // namespace narravel::test
