#pragma once
// HttpClient: non-blocking HTTP(S) on libcurl's multi interface. `Send` queues a request and returns at
// once; the transfers advance and complete inside `Poll`, which the owner calls once per frame on the main
// thread, so every completion runs on the main thread. Each completion is called exactly once: by `Poll`,
// by `Cancel` (error Cancelled), or by the destructor for requests still pending (error Cancelled) — never
// inside `Send`.
//
// Safety: TLS peer and host-name verification is always on; `SetCaFile` adds a PEM file of trusted CAs in
// place of the system store (a server with a private certificate, the tests' throw-away CA). The shared
// client has no CA file of its own: it reads and writes the process-wide TlsTrust setting, so the client,
// content downloads and the video decoder trust the same CAs. Only http and
// https are spoken. Redirects are followed only for GET and only within the same scheme, host and port; a
// redirect elsewhere is the error Redirect. Bodies and headers are bounded by the request's limits, and
// connect, total, size-scaled and minimum-rate time-outs end a transfer with the error Timeout. Every failure is logged
// once with the URL without its query or user part; request headers (keys, tokens) are never logged.
//
// `Shared()` is the process-wide client that the app's HTTP users share; whoever depends on it polls it
// each frame (polling twice in a frame is harmless).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/http_types.h"

namespace narravel::platform {

class HttpClient {
public:
    using RequestId = std::uint64_t;
    using Completion = std::function<void(HttpResponse response)>;

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    static HttpClient& Shared();

    // Empty: the system's CA store. Applies to requests sent afterwards.
    void SetCaFile(std::string path);
    std::string CaFile() const;

    RequestId Send(HttpRequest request, Completion onComplete);
    // Completes the request with Cancelled inside the call; false for an unknown or finished id.
    bool Cancel(RequestId id);
    // Advances transfers and completes the finished ones. Main thread.
    void Poll();
    // Waits up to `timeoutMs` for network activity (tools, tests and benchmarks that have no frame loop),
    // then polls.
    void Wait(int timeoutMs);
    std::size_t Pending() const { return transfers_.size() + failed_.size(); }

private:
    struct Transfer;
    void Start(Transfer& t);
    void Finish(RequestId id, int curlCode);
    void Complete(std::unique_ptr<Transfer> t);

    void* multi_ = nullptr;
    bool shared_ = false;
    std::string caFile_;
    RequestId nextId_ = 1;
    std::map<RequestId, std::unique_ptr<Transfer>> transfers_;
    std::vector<std::unique_ptr<Transfer>> failed_; // refused before starting; completed by the next Poll
};

} // namespace narravel::platform
