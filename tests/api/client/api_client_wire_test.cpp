// The API client on the wire, where a test HTTP library would hide it: header lines exactly as sent (empty
// values, line breaks from outside input) and replies far beyond the size limit, seen through a bare
// loopback HTTP server; and a server that never answers, which must not hold the request gate.
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

#include "api/client/api_client.h"
#include "api/client/routine_host.h"
#include "client_test_support.h"

namespace narravel::test {
namespace {

using api::ApiClient;

// A plain-HTTP server on 127.0.0.1 that reads one request per connection, keeps its head verbatim and
// lets the test write the answer to the socket itself.
class RawHttpServer {
public:
    using Respond = std::function<void(int fd, const std::string& path)>;

    explicit RawHttpServer(Respond respond) : respond_(std::move(respond)) {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof addr;
        if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(listen_, 8) != 0 ||
            ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
            ADD_FAILURE() << "no loopback socket: " << std::strerror(errno);
            return;
        }
        port_ = ntohs(addr.sin_port);
        thread_ = std::thread([this] { Loop(); });
    }
    ~RawHttpServer() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (listen_ >= 0) ::close(listen_);
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    // The request heads received so far, each from the request line to the blank line.
    std::vector<std::string> Heads() const {
        std::lock_guard lock(mutex_);
        return heads_;
    }

    static bool Write(int fd, std::string_view bytes) {
        while (!bytes.empty()) {
            ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (n <= 0) return false;
            bytes.remove_prefix(static_cast<size_t>(n));
        }
        return true;
    }
    static void Reply(int fd, std::string_view body, std::string_view contentType = "application/octet-stream") {
        Write(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Type: " + std::string(contentType) +
                      "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body));
    }

private:
    void Loop() {
        while (!stop_) {
            pollfd p{listen_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int fd = ::accept(listen_, nullptr, nullptr);
            if (fd < 0) continue;
            Serve(fd);
            ::close(fd);
        }
    }
    void Serve(int fd) {
        std::string data;
        char buffer[4096];
        size_t end = std::string::npos;
        while ((end = data.find("\r\n\r\n")) == std::string::npos && data.size() < (1 << 16)) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0) return;
            ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            data.append(buffer, static_cast<size_t>(n));
        }
        if (end == std::string::npos) return;
        std::string head = data.substr(0, end + 2);
        size_t length = 0;
        for (std::string_view key : {"\r\nContent-Length: ", "\r\ncontent-length: "}) {
            size_t at = head.find(key);
            if (at != std::string::npos) length = std::stoul(head.substr(at + key.size()));
        }
        while (data.size() < end + 4 + length) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 2000) <= 0) return;
            ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            data.append(buffer, static_cast<size_t>(n));
        }
        {
            std::lock_guard lock(mutex_);
            heads_.push_back(head);
        }
        size_t space = head.find(' ');
        std::string path = head.substr(space + 1, head.find(' ', space + 1) - space - 1);
        respond_(fd, path);
    }

    Respond respond_;
    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<std::string> heads_;
};

// The lines of a head whose name is `name` (exact), values as sent.
std::vector<std::string> HeaderLines(const std::string& head, const std::string& name) {
    std::vector<std::string> values;
    size_t at = 0;
    while ((at = head.find("\r\n" + name + ":", at)) != std::string::npos) {
        at += 2 + name.size() + 1;
        std::string value = head.substr(at, head.find("\r\n", at) - at);
        values.push_back(value.starts_with(' ') ? value.substr(1) : value);
    }
    return values;
}

std::string TokenJson() {
    return R"({"token_type":"Bearer","expires_in":3600,"access_token":")" + std::string(kTestToken) +
           R"(","refresh_token":"r1"})";
}

class ApiClientWireTest : public ApiClientFixture {
protected:
    std::unique_ptr<ApiClient> ClientOf(const RawHttpServer& raw, api::TransportLimits limits = {}) {
        return std::make_unique<ApiClient>("com.example.story", raw.Url("/api"), raw.Url("/oauth/token"), kTestClientId,
                                           kTestSecret, "device-uuid-1", kTestPassword, "1.2.3", nullptr,
                                           ApiClient::AppType::Type0, limits);
    }
    std::vector<std::string> ApiHeads(const RawHttpServer& raw) const {
        std::vector<std::string> out;
        for (const std::string& head : raw.Heads())
            if (head.starts_with("POST /api ")) out.push_back(head);
        return out;
    }
    int results = 0;
    int failures = 0;
    std::string failure;
    ApiClient::OnFailureText OnFail() {
        return [this](std::string m) {
            ++failures;
            failure = std::move(m);
        };
    }
};

TEST_F(ApiClientWireTest, EmptyValuesGoOutAsEmptyHeadersAndLineBreaksNeverReachTheWire) {
    RawHttpServer raw([](int fd, const std::string& path) {
        if (path == "/oauth/token")
            RawHttpServer::Reply(fd, TokenJson(), "application/json");
        else
            RawHttpServer::Reply(fd, "\x80"); // an empty map: every reply record with its defaults
    });
    auto client = ClientOf(raw);
    // A device name that is none, and a referrer from a deep link that tries to add a header line.
    client->Login(
        "acct-1", "com.example.story", std::string("utm\r\nX-Injected: 1"), "v9", std::nullopt, std::string("DE"),
        [&](api::LoginResponse) { ++results; }, OnFail());
    ASSERT_TRUE(Pump([&] { return results + failures == 1; }));
    client->LoadProgress(
        12, 345, 3, 1, [&](api::GameProgressResponse) { ++results; }, OnFail());
    ASSERT_TRUE(Pump([&] { return results + failures == 2; }));
    EXPECT_EQ(results, 2) << failure;

    std::vector<std::string> heads = ApiHeads(raw);
    ASSERT_EQ(heads.size(), 2u);
    const std::string& login = heads[0];
    EXPECT_EQ(HeaderLines(login, "X-deviceName"), std::vector<std::string>{""});
    EXPECT_TRUE(HeaderLines(login, "X-Injected").empty()) << login;
    std::vector<std::string> referrer = HeaderLines(login, "X-referrer");
    ASSERT_EQ(referrer.size(), 1u);
    EXPECT_EQ(referrer[0], "utm%0D%0AX-Injected%3A%201");
    EXPECT_EQ(HeaderLines(login, "Authorization"), std::vector<std::string>{std::string("Bearer ") + kTestToken});
    // The progress call gives no referrer: the header is there, empty.
    EXPECT_EQ(HeaderLines(heads[1], "X-referrer"), std::vector<std::string>{""});
    EXPECT_EQ(HeaderLines(heads[1], "X-versionCheck"), std::vector<std::string>{"1"});
    EXPECT_TRUE(log.ContainsError("Header X-deviceName was not set while was required"));
    for (const auto& e : log.Entries())
        EXPECT_EQ(e.message.find("Injected"), std::string::npos) << e.message;
    ExpectNoSecretsLogged();
}

// Answers far beyond the limits: a declared length of 100 MB, or 100 MB streamed without a length.
void HugeReply(int fd, bool declared) {
    constexpr size_t kHundredMb = 100u << 20;
    if (declared) {
        RawHttpServer::Write(
            fd, "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: " + std::to_string(kHundredMb) + "\r\n\r\n");
        return;
    }
    RawHttpServer::Write(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\nTransfer-Encoding: chunked\r\n\r\n");
    const std::string chunk = "10000\r\n" + std::string(0x10000, '\x90') + "\r\n";
    for (size_t sent = 0; sent < kHundredMb; sent += 0x10000)
        if (!RawHttpServer::Write(fd, chunk)) return; // the client hung up
    RawHttpServer::Write(fd, "0\r\n\r\n");
}

TEST_F(ApiClientWireTest, AHundredMegabyteReplyFailsOnceWithinTheLimit) {
    struct Case {
        const char* name;
        bool token; // the token reply is the huge one, else the API reply
        bool declared;
    } cases[] = {{"declared API reply", false, true},
                 {"streamed API reply", false, false},
                 {"streamed token reply", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RawHttpServer raw([c](int fd, const std::string& path) {
            if ((path == "/oauth/token") == c.token)
                HugeReply(fd, c.declared);
            else if (path == "/oauth/token")
                RawHttpServer::Reply(fd, TokenJson(), "application/json");
        });
        auto client = ClientOf(raw); // the default limits
        results = failures = 0;
        client->GetUserState([&](api::UserStateResult) { ++results; }, OnFail());
        ASSERT_TRUE(Pump([&] { return results + failures > 0; }));
        ASSERT_TRUE(Pump([] { return api::RoutineHost::RunningCount() == 0; }));
        EXPECT_EQ(results, 0);
        EXPECT_EQ(failures, 1);
        // Either way the call is tried three times within the one budget.
        EXPECT_EQ(raw.Heads().size(), c.token ? 3u : 4u);
        if (c.token) {
            EXPECT_EQ(failure, "Oauth failed");
        }
    }
    ExpectNoSecretsLogged();
}

struct TokenRangeCase {
    const char* name;
    std::string json;
};

void PrintTo(const TokenRangeCase& c, std::ostream* os) { *os << c.name; }

class TokenRangeTest : public ApiClientWireTest, public ::testing::WithParamInterface<TokenRangeCase> {};

// A number the token's 32-bit fields cannot hold fails the login; it is never cut down to fit.
TEST_P(TokenRangeTest, FailsTheLogin) {
    ServeToken(GetParam().json);
    server.Serve("/api", std::string("\x80"));
    auto client = MakeClient();
    client->GetUserState([&](api::UserStateResult) { ++results; }, OnFail());
    ASSERT_TRUE(Pump([&] { return results + failures > 0; }));
    EXPECT_EQ(failure, "Oauth failed");
    EXPECT_EQ(server.RequestCount("/api"), 0u);
    ExpectNoSecretsLogged();
}

INSTANTIATE_TEST_SUITE_P(
    Table, TokenRangeTest,
    ::testing::Values(
        TokenRangeCase{
            "ExpiresInBeyond32Bits",
            R"({"token_type":"B","expires_in":4294967396,"access_token":"tok-abcdef-998877","refresh_token":"r"})"},
        TokenRangeCase{
            "ExpiresInTextBeyond32Bits",
            R"({"token_type":"B","expires_in":"4294967396","access_token":"tok-abcdef-998877","refresh_token":"r"})"},
        TokenRangeCase{
            "IsInitBelow32Bits",
            R"({"is_init":-4294967296,"token_type":"B","expires_in":60,"access_token":"tok-abcdef-998877","refresh_token":"r"})"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ApiClientWireTest, AServerThatNeverAnswersDoesNotHoldTheGate) {
    api::TransportLimits limits;
    limits.totalTimeoutMs = 300;
    auto client = MakeClient(nullptr, limits);
    server.Stall("/api");
    for (int i = 0; i < 3; ++i)
        client->GetUserState([&](api::UserStateResult) { ++results; }, OnFail());
    int mostActive = 0;
    ASSERT_TRUE(Pump([&] {
        mostActive = std::max(mostActive, api::RequestSender::Active());
        return results + failures == 3;
    }));
    EXPECT_EQ(failures, 3) << "each call ends once, after its tries time out";
    EXPECT_EQ(mostActive, 2);
    ASSERT_TRUE(Pump([] { return api::RoutineHost::RunningCount() == 0; }));
    EXPECT_EQ(api::RequestSender::Active(), 0);

    // The places are free again: a call to an answering server goes through at once.
    server.Release();
    auto body = api::Encode(api::UserStateResult{});
    server.Serve("/api", std::string(body.begin(), body.end()));
    client->GetUserState([&](api::UserStateResult) { ++results; }, OnFail());
    ASSERT_TRUE(Pump([&] { return results == 1; }));
    ExpectNoSecretsLogged();
}

} // namespace
} // namespace narravel::test
