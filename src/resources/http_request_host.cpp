#include "resources/http_request_host.h"

#include <algorithm>

namespace narravel::player {

HttpRequestHost::~HttpRequestHost() { FailAll(); }

std::size_t HttpRequestHost::Waiting() const {
    return static_cast<std::size_t>(
        std::count_if(pending_.begin(), pending_.end(), [](const Pending& p) { return !p.started; }));
}

void HttpRequestHost::Request(std::string url, platform::HttpHeaders headers, Completion onDone) {
    Pending p;
    p.key = nextKey_++;
    p.request.url = std::move(url);
    p.request.headers = std::move(headers);
    p.onDone = std::move(onDone);
    pending_.push_back(std::move(p));
    if (closing_) {
        FailAll();
        return;
    }
    if (MayStart()) Launch(pending_.back());
}

void HttpRequestHost::Launch(Pending& p) {
    p.started = true;
    ++activeRequests_;
    const std::uint64_t key = p.key;
    p.id = platform::HttpClient::Shared().Send(p.request,
                                               [this, key](platform::HttpResponse r) { Finish(key, std::move(r)); });
}

void HttpRequestHost::Finish(std::uint64_t key, platform::HttpResponse response) {
    auto it = std::find_if(pending_.begin(), pending_.end(), [key](const Pending& p) { return p.key == key; });
    if (it == pending_.end()) return;
    Completion done = std::move(it->onDone);
    const bool started = it->started;
    pending_.erase(it);
    // The completion runs while its request still counts as in flight; the count drops even if it throws.
    struct Lower {
        HttpRequestHost* host;
        bool started;
        ~Lower() {
            if (started) --host->activeRequests_;
        }
    } lower{this, started};
    if (done) done(std::move(response));
}

void HttpRequestHost::StartWaiting() {
    for (auto& p : pending_) {
        if (!MayStart()) break;
        if (!p.started) Launch(p);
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
