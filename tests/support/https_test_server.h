#pragma once
// HttpsTestServer: a local HTTPS server for tests (cpp-httplib over OpenSSL) on 127.0.0.1 and a free port.
// Its certificate is signed by a throw-away CA made with the `openssl` command when the first server of the
// process starts; point the client at `CaFile()` to trust it, or at `OtherCaFile()` (a second, unrelated
// CA) to see verification fail.
//
// Routes are matched by exact path (the query is ignored). Each route chooses what the server does:
//
//     HttpsTestServer server;
//     server.Serve("/a.png", bytes);                            // 200 with the bytes
//     server.Serve("/x", "hi", 201, {{"x-amz-meta-customhash", h}}); // chosen status and headers
//     server.ServeFolder("/drama/", folder);                    // files of a folder under a prefix
//     server.Drop("/cut", bytes, 100);                          // declares all bytes, sends 100, closes
//     server.Stall("/slow");                                    // answers only once Release() or Stop()
//     server.Drip("/drip", bytes, 1.5);                         // one byte, then a pause, ...
//     server.ServeEmpty("/e");                                  // 200 with no body
//     server.ServeErrorPage("/p", "text/html");                 // 200 with an HTML error page of that type
//     server.ServeOversized("/big", 600 << 20, true);           // that many filler bytes, made as they go
//     server.Redirect("/r", "https://elsewhere.test/x");
//     server.HugeHeaders("/h", 200 * 1024);                     // headers that do not end in time
//     server.Handle("/api", [](const TestHttpRequest& r) { ... return TestHttpResponse{...}; });
//
// Unknown paths answer 404. Every request is recorded (method, path, query, headers as received, body)
// and `InFlight()` / `MaxInFlight()` count requests being answered, so tests can check connection limits.
// Handlers run on the server's threads; the recording accessors are thread-safe.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace narravel::test {

using TestHeaders = std::vector<std::pair<std::string, std::string>>;

struct TestHttpRequest {
    std::string method;
    std::string path;
    std::string query;
    TestHeaders headers;
    std::string body;
    // First header of that name, without regard to case.
    std::optional<std::string> Header(const std::string& name) const;
};

struct TestHttpResponse {
    int status = 200;
    std::string body;
    TestHeaders headers;
    std::string contentType = "application/octet-stream";
};

class HttpsTestServer {
public:
    using Handler = std::function<TestHttpResponse(const TestHttpRequest&)>;

    // port 0: any free port. A port that is taken throws.
    explicit HttpsTestServer(int port = 0);
    ~HttpsTestServer();
    HttpsTestServer(const HttpsTestServer&) = delete;
    HttpsTestServer& operator=(const HttpsTestServer&) = delete;

    int Port() const { return port_; }
    // "https://127.0.0.1:PORT" and that followed by `path`.
    std::string BaseUrl() const;
    std::string Url(const std::string& path) const;
    static const std::string& CaFile();
    static const std::string& OtherCaFile();

    void Serve(const std::string& path, std::string body, int status = 200, TestHeaders headers = {});
    void Serve(const std::string& path, const std::vector<std::uint8_t>& body, int status = 200,
               TestHeaders headers = {});
    void ServeFolder(const std::string& prefix, const std::string& folder);
    void Drop(const std::string& path, std::string body, std::size_t sendBytes);
    void Stall(const std::string& path, std::string body = "late");
    void Drip(const std::string& path, std::string body, double secondsBetweenBytes);
    // Hostile answers of a server that says 200: no body at all; an HTML error page sent as `contentType`
    // (a misconfigured server or a captive portal); `bytes` of filler never held in memory, with a
    // Content-Length when `declareLength`, chunked otherwise.
    void ServeEmpty(const std::string& path);
    void ServeErrorPage(const std::string& path, const std::string& contentType = "text/html");
    void ServeOversized(const std::string& path, std::uint64_t bytes, bool declareLength);
    // The filler bytes sent so far by oversized answers (a client that stops early reads few).
    std::uint64_t OversizedBytesSent() const { return oversizedSent_.load(); }
    void Redirect(const std::string& path, const std::string& location, int status = 302);
    void HugeHeaders(const std::string& path, std::size_t bytes);
    void Handle(const std::string& path, Handler handler);
    void Remove(const std::string& path);

    // Lets stalled requests answer (and later ones pass at once).
    void Release();
    void Stop();

    std::vector<TestHttpRequest> Requests() const;
    std::size_t RequestCount(const std::string& path) const;
    int InFlight() const { return inFlight_.load(); }
    int MaxInFlight() const { return maxInFlight_.load(); }
    void ResetCounts();

    struct Route;

private:
    struct Impl;
    void Add(const std::string& path, Route route);

    std::unique_ptr<Impl> impl_;
    int port_ = 0;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool releaseAll_ = false;
    bool stopping_ = false;
    std::map<std::string, std::shared_ptr<Route>> routes_;
    std::vector<std::pair<std::string, std::string>> folders_;
    std::vector<TestHttpRequest> requests_;
    std::atomic<int> inFlight_{0};
    std::atomic<int> maxInFlight_{0};
    std::atomic<std::uint64_t> oversizedSent_{0};
    friend struct Impl;
};

} // namespace narravel::test
