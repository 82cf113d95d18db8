#include "resources/http_request_host.h"

#include <algorithm>

#include "platform/core/statics.h"

namespace narravel::player {
namespace {

// Shared by every host: the bound is on the process's downloads together.
std::uint64_t bytesInFlight_ = 0;
// Every host ends with its world, each lowering its share; the reset only mends a count a test left behind.
const bool kJoined = platform::Statics::Join("resources.http_request_host", [] { bytesInFlight_ = 0; });

} // namespace

std::uint64_t HttpRequestHost::BytesInFlight() { return bytesInFlight_; }

HttpRequestHost::~HttpRequestHost() { FailAll(); }

std::size_t HttpRequestHost::Waiting() const {
    return static_cast<std::size_t>(
        std::count_if(pending_.begin(), pending_.end(), [](const Pending& p) { return !p.started; }));
}

void HttpRequestHost::Request(std::string url, platform::HttpHeaders headers, Completion onDone) {
    const ContentKind kind = DownloadLimits::KindOf(url);
    platform::HttpRequest request = DownloadLimits::Request(std::move(url), kind);
    request.headers = std::move(headers);
    Request(std::move(request), std::move(onDone));
}

void HttpRequestHost::Request(platform::HttpRequest request, Completion onDone) {
    Pending p;
    p.key = nextKey_++;
    p.request = std::move(request);
    p.share = p.request.maxBodyBytes;
    p.onDone = std::move(onDone);
    pending_.push_back(std::move(p));
    if (closing_) {
        FailAll();
        return;
    }
    if (MayStart(pending_.back())) Launch(pending_.back());
}

bool HttpRequestHost::MayStart(const Pending& p) const {
    if (maxConnections >= 1 && activeRequests_ > maxConnections) return false;
    return bytesInFlight_ == 0 || bytesInFlight_ + p.share <= DownloadLimits::maxBytesInFlight;
}

void HttpRequestHost::Launch(Pending& p) {
    p.started = true;
    ++activeRequests_;
    bytesInFlight_ += p.share;
    const std::uint64_t key = p.key;
    p.id = platform::HttpClient::Shared().Send(p.request,
                                               [this, key](platform::HttpResponse r) { Finish(key, std::move(r)); });
}

void HttpRequestHost::Finish(std::uint64_t key, platform::HttpResponse response) {
    auto it = std::find_if(pending_.begin(), pending_.end(), [key](const Pending& p) { return p.key == key; });
    if (it == pending_.end()) return;
    Completion done = std::move(it->onDone);
    const bool started = it->started;
    const std::uint64_t share = it->share;
    pending_.erase(it);
    // The completion runs while its request still counts as in flight; the count drops even if it throws.
    struct Lower {
        HttpRequestHost* host;
        bool started;
        std::uint64_t share;
        ~Lower() {
            if (!started) return;
            --host->activeRequests_;
            bytesInFlight_ -= std::min(share, bytesInFlight_);
        }
    } lower{this, started, share};
    if (done) done(std::move(response));
}

void HttpRequestHost::StartWaiting() {
    for (auto& p : pending_) {
        if (p.started) continue;
        if (!MayStart(p)) break; // in order of arrival: a large request is not overtaken for ever
        Launch(p);
    }
}

void HttpRequestHost::Update() {
    platform::HttpClient::Shared().Poll();
    StartWaiting();
}

void HttpRequestHost::OnDestroy() { FailAll(); }

void HttpRequestHost::FailAll() {
    closing_ = true;
    while (!pending_.empty()) {
        Pending& p = pending_.front();
        if (p.started) {
            // Completes through Finish inside the call.
            if (platform::HttpClient::Shared().Cancel(p.id)) continue;
        }
        platform::HttpResponse cancelled;
        cancelled.error = platform::HttpError::Cancelled;
        cancelled.errorText = "the request host was destroyed";
        Finish(p.key, std::move(cancelled));
    }
}

} // namespace narravel::player
