/*
 * Runs HTTP GET and POST requests without blocking, over one curl multi handle. Send prepares a
 * Transfer and hands it to curl, but bytes move and completions run only when the owner calls Poll
 * or Wait. During a transfer, curl's callbacks fill the response and enforce the limits; Poll then
 * passes each ended transfer to Finish, which sets the error, or restarts it for a redirect.
 * Requests whose URL does not parse wait in a separate list for the next Poll. Every ending goes
 * through Complete, which gives up the Transfer before it runs the callback. The request lists
 * have no lock, so a client belongs to one thread at a time.
 */
#include "platform/net/http_client.h"

#include <curl/curl.h>
#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <mutex>

#include "platform/core/log.h"
#include "platform/core/tls_trust.h"
#include "platform/net/url.h"

namespace narravel::platform {
namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values other than
// EOF, which a plain char can hold for bytes above 127.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// Header lines arrive from curl with their line ending, so CR and LF are stripped at the back
// only. The result is a view into the caller's buffer.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// A large body is written once front to back: huge pages spare most of its page faults.
void AdviseLargeBuffer(std::vector<std::uint8_t>& body) {
    constexpr std::uintptr_t kHuge = 2u << 20;
    if (body.capacity() < 4 * kHuge) return;
    // Start is rounded up and end down, so the advice covers only whole 2 MiB pages inside the
    // buffer. With data at 3 MiB and a capacity of 9 MiB, the range is 4 to 12 MiB. It is only a
    // hint, so a failing madvise changes nothing in the result.
    const auto begin = (reinterpret_cast<std::uintptr_t>(body.data()) + kHuge - 1) & ~(kHuge - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(body.data()) + body.capacity()) & ~(kHuge - 1);
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

const char* MethodName(HttpMethod m) { return m == HttpMethod::Get ? "GET" : "POST"; }

// Maps curl's result to the client's own error kinds. Finish asks for this only when no callback
// stopped the transfer, since curl reports such a stop with a general code that would end up in
// the default case.
HttpError Classify(CURLcode code) {
    switch (code) {
    case CURLE_OK:
        return HttpError::None;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return HttpError::InvalidRequest;
    case CURLE_OPERATION_TIMEDOUT:
        return HttpError::Timeout;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_CRL_BADFILE:
        return HttpError::Tls;
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
        return HttpError::Connection;
    case CURLE_FILESIZE_EXCEEDED:
        return HttpError::TooLarge;
    default:
        return HttpError::Data;
    }
}

// Runs before the first curl_multi_init. The once_flag keeps clients built on several threads from
// initialising curl more than once.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

std::string_view Describe(HttpError error) {
    switch (error) {
    case HttpError::None:
        return "no error";
    case HttpError::InvalidRequest:
        return "invalid request";
    case HttpError::Connection:
        return "connection error";
    case HttpError::Tls:
        return "TLS error";
    case HttpError::Timeout:
        return "time-out";
    case HttpError::HttpStatus:
        return "HTTP error status";
    case HttpError::Redirect:
        return "redirect refused";
    case HttpError::TooLarge:
        return "response too large";
    case HttpError::Data:
        return "data error";
    case HttpError::Cancelled:
        return "cancelled";
    }
    // Reached only by a value outside the cases above.
    return "error";
}

// Returns a copy of the first match. When a header was sent several times, the later values can
// only be read from `headers` itself.
std::optional<std::string> HttpResponse::Header(std::string_view name) const {
    for (const auto& [n, v] : headers) {
        if (EqualsNoCase(n, name)) return v;
    }
    return std::nullopt;
}

// State of one request from Send to Complete, kept over redirects. curl holds raw pointers to this
// object and to its buffers, so it lives behind a unique_ptr: moving it between containers leaves
// its address unchanged.
struct HttpClient::Transfer {
    RequestId id = 0;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    HttpRequest request;
    HttpResponse response;
    Completion onComplete;
    std::string url;
    std::string postData;
    std::string caFile;
    // Running totals for the limits. Finish sets both back to zero when it follows a redirect.
    std::uint64_t headerBytes = 0;
    std::uint64_t bodyBytes = 0;
    int redirectsLeft = 0;
    std::chrono::steady_clock::time_point started;
    HttpError abortError = HttpError::None; // set by a callback that stopped the transfer
    std::string abortText;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // The handle goes first because it still refers to the header list. By then it must have been
    // removed from the multi handle, which Finish, Cancel and the client's destructor do.
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headerList) curl_slist_free_all(headerList);
    }

    // Records why a callback is about to stop the transfer. The callback must also return its stop
    // value, since this alone does not end anything; Finish later prefers this reason to curl's
    // code.
    void Abort(HttpError error, std::string text) {
        abortError = error;
        abortText = std::move(text);
    }

    // Called by curl once for each header line. Returning anything other than the number of bytes
    // given makes curl end the transfer, so 0 means stop and lines of no interest still return n.
    static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        const size_t n = size * count;
        // Counts every line, including those of interim responses whose headers are dropped below,
        // so a long run of interim responses also meets the limit.
        t->headerBytes += n;
        if (t->headerBytes > t->request.maxHeaderBytes) {
            t->Abort(HttpError::TooLarge,
                     "response headers beyond " + std::to_string(t->request.maxHeaderBytes) + " bytes");
            return 0;
        }
        std::string_view line(data, n);
        if (line.starts_with("HTTP/")) {
            t->response.headers.clear(); // a new response (after 100 Continue or a redirect)
            return n;
        }
        const auto colon = line.find(':');
        // The blank line that ends the headers has no colon and is passed over here.
        if (colon == std::string_view::npos) return n;
        std::string name(Trim(line.substr(0, colon)));
        std::string value(Trim(line.substr(colon + 1)));
        if (EqualsNoCase(name, "content-length")) {
            // Text that is not a number gives 0, and a number too large for 64 bits gives the
            // largest value. With a limit of 500, a declared 1000 stops the transfer before any of
            // the body is stored.
            const std::uint64_t length = std::strtoull(value.c_str(), nullptr, 10);
            if (length > t->request.maxBodyBytes) {
                t->Abort(HttpError::TooLarge, "declared body of " + value + " bytes beyond the limit");
                return 0;
            }
            // Reserving once spares the regrowth and copying as pieces arrive. A streaming
            // receiver gets the data directly, so nothing is reserved for it.
            if (!t->request.onBodyData) {
                t->response.body.reserve(static_cast<size_t>(length));
                AdviseLargeBuffer(t->response.body);
            }
        }
        t->response.headers.emplace_back(std::move(name), std::move(value));
        return n;
    }

    // Called by curl for each piece of the body. The limit is checked against the bytes received,
    // so it also holds for answers that declare no length.
    static size_t OnBody(char* data, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        const size_t n = size * count;
        t->bodyBytes += n;
        if (t->bodyBytes > t->request.maxBodyBytes) {
            t->Abort(HttpError::TooLarge, "body beyond " + std::to_string(t->request.maxBodyBytes) + " bytes");
            return 0;
        }
        // Only a 2xx body goes to the receiver. The body of an error answer is collected in the
        // response instead, so the receiver never mistakes an error page for content.
        long status = 0;
        if (t->request.onBodyData && curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK &&
            status >= 200 && status < 300) {
            // The receiver runs inside curl_multi_perform, where curl refuses further calls on the
            // same multi handle. Returning false is its way to stop the transfer.
            if (!t->request.onBodyData({reinterpret_cast<const std::uint8_t*>(data), n})) {
                t->Abort(HttpError::Cancelled, "the receiver stopped the body");
                return 0;
            }
            return n;
        }
        t->response.body.insert(t->response.body.end(), data, data + n);
        return n;
    }

    // The size-scaled deadline: the time the expected size takes at the minimum rate, plus the base.
    static int OnProgress(void* self, curl_off_t downloadTotal, curl_off_t, curl_off_t, curl_off_t) {
        auto* t = static_cast<Transfer*>(self);
        const HttpRequest& r = t->request;
        if (r.sizeDeadlineBaseMs <= 0) return 0;
        std::uint64_t expected = r.expectedBytes;
        // The size is the caller's estimate, else the length the server declared, else the largest
        // body allowed. The last gives the longest deadline, as nothing better is known yet.
        if (expected == 0) expected = downloadTotal > 0 ? static_cast<std::uint64_t>(downloadTotal) : r.maxBodyBytes;
        const auto rate = static_cast<std::uint64_t>(std::max(1L, r.minBytesPerSecond));
        // With a base of 5000 ms, 1000000 expected bytes and a rate of 1000 bytes a second, the
        // limit is 5000 + 1000 * 1000 = 1005000 ms. Capping the seconds before the multiplication
        // keeps the product far from overflow.
        const std::uint64_t limitMs = static_cast<std::uint64_t>(r.sizeDeadlineBaseMs) +
                                      std::min<std::uint64_t>(expected / rate, 1u << 30) * 1000;
        const auto elapsed =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t->started)
                .count();
        if (static_cast<std::uint64_t>(elapsed) <= limitMs) return 0;
        t->Abort(HttpError::Timeout, "no complete answer within " + std::to_string(limitMs) + " ms (" +
                                         std::to_string(t->bodyBytes) + " of " + std::to_string(expected) +
                                         " bytes at " + std::to_string(rate) + " bytes a second at least)");
        // A nonzero result makes curl end the transfer.
        return 1;
    }
};

HttpClient::HttpClient() {
    GlobalInit();
    multi_ = curl_multi_init();
}

// Loops because a completion may call Send on this client, which adds new work to either list
// while the old is being cancelled.
HttpClient::~HttpClient() {
    // Pending requests still get their one completion, as a failure.
    while (!transfers_.empty() || !failed_.empty()) {
        std::vector<std::unique_ptr<Transfer>> pending = std::move(failed_);
        failed_.clear();
        for (auto& [id, t] : transfers_)
            pending.push_back(std::move(t));
        transfers_.clear();
        for (auto& t : pending) {
            // A request from the refused list has no easy handle; curl answers a null one with an
            // error code and does nothing.
            curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
            t->response = {};
            t->response.error = HttpError::Cancelled;
            t->response.errorText = "the HTTP client was destroyed";
            Complete(std::move(t));
        }
    }
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

HttpClient& HttpClient::Shared() {
    static HttpClient* shared = [] {
        auto* client = new HttpClient(); // never destroyed: completions must not run during exit
        client->shared_ = true;
        return client;
    }();
    return *shared;
}

// Takes effect for transfers started afterwards, since Start reads the path each time, also when
// it follows a redirect. The shared client keeps its path in TlsTrust rather than in a field of
// its own.
void HttpClient::SetCaFile(std::string path) {
    if (shared_) {
        TlsTrust::SetCaFile(std::move(path));
    } else {
        caFile_ = std::move(path);
    }
}

std::string HttpClient::CaFile() const { return shared_ ? TlsTrust::CaFile() : caFile_; }

// Never runs the completion itself: even a refused URL is reported by a later Poll, so the caller
// has the id before the callback can come.
HttpClient::RequestId HttpClient::Send(HttpRequest request, Completion onComplete) {
    auto t = std::make_unique<Transfer>();
    t->id = nextId_++;
    t->request = std::move(request);
    t->onComplete = std::move(onComplete);
    t->url = t->request.url;
    // Only GET follows redirects; Finish reports a redirect answer to a POST as a status error.
    t->redirectsLeft = t->request.method == HttpMethod::Get ? t->request.maxRedirects : 0;
    const RequestId id = t->id;
    if (!Url::Parse(t->url)) {
        t->response.error = HttpError::InvalidRequest;
        t->response.errorText = "not an absolute http or https URL";
        failed_.push_back(std::move(t));
        return id;
    }
    t->easy = curl_easy_init();
    Start(*t);
    transfers_.emplace(id, std::move(t));
    return id;
}

// Sets up the easy handle and adds it to the multi handle. It runs again on the same handle for a
// redirect, so the handle must be out of the multi handle by then, and whatever was built for the
// previous address is rebuilt.
void HttpClient::Start(Transfer& t) {
    CURL* e = t.easy;
    const HttpRequest& r = t.request;
    curl_easy_setopt(e, CURLOPT_URL, t.url.c_str());
    // The id, not a pointer, travels with the handle: Poll reads it back and Finish looks it up in
    // transfers_.
    curl_easy_setopt(e, CURLOPT_PRIVATE, reinterpret_cast<void*>(static_cast<std::uintptr_t>(t.id)));
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are left to Finish, which checks the origin and the remaining count before each
    // step.
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps curl from using signals for time-outs, which would affect the whole process when there
    // are several threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    t.caFile = CaFile();
    if (!t.caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, t.caFile.c_str());
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, r.connectTimeoutMs);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, r.totalTimeoutMs);
    if (r.stallTimeoutMs > 0) {
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, std::max(1L, r.minBytesPerSecond));
        // curl takes whole seconds here, and 0 would switch the check off. A stall time of 2500 ms
        // becomes 2 s, and 400 ms is raised to 1 s.
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, std::max(1L, r.stallTimeoutMs / 1000));
    }
    // Because the start is kept, the size-scaled deadline covers the whole redirect chain, while
    // curl's own total time-out begins anew with each address.
    if (t.started == std::chrono::steady_clock::time_point{})
        t.started = std::chrono::steady_clock::now(); // kept over redirects
    curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress);
    curl_easy_setopt(e, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(e, CURLOPT_NOPROGRESS, r.sizeDeadlineBaseMs > 0 ? 0L : 1L);
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxBodyBytes));
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t.errorBuffer);
    curl_easy_setopt(e, CURLOPT_BUFFERSIZE, static_cast<long>(CURL_MAX_READ_SIZE));

    if (t.headerList) curl_slist_free_all(t.headerList);
    t.headerList = nullptr;
    for (const auto& [name, value] : r.headers) {
        // For curl, "name;" sends a header with an empty value, whereas "name:" with nothing after
        // it would remove the header.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        t.headerList = curl_slist_append(t.headerList, line.c_str());
    }
    if (r.method != HttpMethod::Get) {
        // An empty Expect removes the "Expect: 100-continue" that curl may add to larger POSTs,
        // and with it the wait for the server's interim answer.
        t.headerList = curl_slist_append(t.headerList, "Expect:");
        if (r.method == HttpMethod::PostForm) {
            t.postData.clear();
            for (const auto& [name, value] : r.formFields) {
                // Escaping keeps separators inside a field apart from those between fields: the
                // name "a b" with the value "c&d" becomes "a%20b=c%26d". No content type is set
                // for a form, as curl's default for a POST is the form type.
                char* n = curl_easy_escape(e, name.c_str(), static_cast<int>(name.size()));
                char* v = curl_easy_escape(e, value.c_str(), static_cast<int>(value.size()));
                if (!t.postData.empty()) t.postData += '&';
                t.postData += std::string(n ? n : "") + "=" + (v ? v : "");
                curl_free(n);
                curl_free(v);
            }
        } else {
            t.postData.assign(r.body.begin(), r.body.end());
            t.headerList = curl_slist_append(t.headerList, ("Content-Type: " + r.contentType).c_str());
        }
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.postData.size()));
        // curl does not copy this data, so postData must stay unchanged until the transfer ends.
        // The explicit size lets the body contain zero bytes.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, t.postData.data());
    }
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t.headerList);
    curl_multi_add_handle(static_cast<CURLM*>(multi_), e);
}

// Runs the completion before returning, with the Cancelled error and an otherwise empty response.
// False means that the id is in neither list, for example because the request has already
// completed.
bool HttpClient::Cancel(RequestId id) {
    auto it = transfers_.find(id);
    std::unique_ptr<Transfer> t;
    if (it != transfers_.end()) {
        t = std::move(it->second);
        transfers_.erase(it);
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), t->easy);
    } else {
        auto f = std::find_if(failed_.begin(), failed_.end(), [id](const auto& p) { return p->id == id; });
        if (f == failed_.end()) return false;
        t = std::move(*f);
        failed_.erase(f);
    }
    t->response = {};
    t->response.error = HttpError::Cancelled;
    t->response.errorText = "cancelled";
    Complete(std::move(t));
    return true;
}

void HttpClient::Poll() {
    // Taken out of the member first: a completion may send another bad URL, which then lands in
    // the emptied list and waits for the next Poll instead of disturbing this loop.
    std::vector<std::unique_ptr<Transfer>> refused = std::move(failed_);
    failed_.clear();
    for (auto& t : refused)
        Complete(std::move(t));

    auto* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    // Completions run from here, after curl_multi_perform has returned, so they may call Send or
    // Cancel. The id and result are read before Finish removes the handle, since that invalidates
    // the message.
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        void* priv = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
        Finish(static_cast<RequestId>(reinterpret_cast<std::uintptr_t>(priv)), msg->data.result);
    }
}

// Skips the sleep when refused requests are waiting to be reported or when nothing is in flight,
// as curl would otherwise wait out the time with no transfer to watch.
void HttpClient::Wait(int timeoutMs) {
    if (failed_.empty() && !transfers_.empty())
        curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, timeoutMs, nullptr);
    Poll();
}

void HttpClient::Finish(RequestId id, int curlCode) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return;
    Transfer& t = *it->second;
    auto* multi = static_cast<CURLM*>(multi_);
    // Needed on both ways out: before the handle is freed with its transfer, and before Start can
    // add it again for a redirect.
    curl_multi_remove_handle(multi, t.easy);
    HttpResponse& res = t.response;
    const auto code = static_cast<CURLcode>(curlCode);
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &res.status);
    // Comes first because curl's own code would only say that a callback stopped the transfer, not
    // which limit was reached.
    if (t.abortError != HttpError::None) {
        res.error = t.abortError;
        res.errorText = t.abortText;
    } else if (code != CURLE_OK) {
        res.error = Classify(code);
        res.errorText = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(code);
        const auto declared = res.Header("content-length");
        // With 1000 bytes declared and 400 received, a lost connection is reported as a truncated
        // body, a data error, rather than as a connection error. Time-outs keep their own kind.
        if (declared && res.error != HttpError::Timeout && res.status != 0 &&
            t.bodyBytes < std::strtoull(declared->c_str(), nullptr, 10)) {
            res.error = HttpError::Data; // the connection ended inside the body
            res.errorText = "truncated body: " + std::to_string(t.bodyBytes) + " of " + *declared + " bytes (" +
                            res.errorText + ")";
        }
        // What curl reports for a response header line beyond its limit.
        if (code == CURLE_OUT_OF_MEMORY && !t.errorBuffer[0]) {
            res.error = HttpError::TooLarge;
            res.errorText = "response header too large";
        }
    } else if (res.status >= 300 && res.status < 400 && res.Header("location")) {
        char* target = nullptr;
        // curl gives the Location as an absolute address, with relative ones already resolved. The
        // string belongs to the easy handle, so it is copied into t.url before the handle is used
        // again.
        curl_easy_getinfo(t.easy, CURLINFO_REDIRECT_URL, &target);
        auto from = Url::Parse(t.url);
        auto to = target ? Url::Parse(target) : std::nullopt;
        if (t.request.method != HttpMethod::Get) {
            res.error = HttpError::HttpStatus;
            res.errorText = "redirect answer to a POST";
        } else if (!to || !from || !from->SameOrigin(*to)) {
            res.error = HttpError::Redirect;
            res.errorText = "redirect to another origin (" + (to ? to->Redacted() : std::string("invalid URL")) + ")";
        } else if (t.redirectsLeft <= 0) {
            res.error = HttpError::Redirect;
            res.errorText = "too many redirects";
        } else {
            t.url = target;
            --t.redirectsLeft;
            // Clears the status, headers and any body of the redirect answer, so that only the
            // final answer reaches the caller.
            res = {};
            t.headerBytes = 0;
            t.bodyBytes = 0;
            Start(t); // same request, same id, new address
            return;
        }
    } else if (res.status < 200 || res.status >= 300) {
        res.error = HttpError::HttpStatus;
        res.errorText = "status " + std::to_string(res.status);
    }
    // A body is kept with an HTTP status error, where it may explain the failure. For the other
    // errors it may be partial and is dropped.
    if (res.error != HttpError::None && res.error != HttpError::HttpStatus) res.body.clear();
    // Taken out of the map before the completion runs, because that may add or remove requests and
    // so invalidate the iterator.
    std::unique_ptr<Transfer> done = std::move(it->second);
    transfers_.erase(it);
    Complete(std::move(done));
}

// Last step of every request; the caller must already have removed it from the lists and its
// handle from the multi handle. Cancellations are not logged, and logged addresses pass through
// Url::Redact.
void HttpClient::Complete(std::unique_ptr<Transfer> t) {
    if (t->response.error != HttpError::None && t->response.error != HttpError::Cancelled) {
        Log::Warning(std::string("HTTP ") + MethodName(t->request.method) + " " + Url::Redact(t->url) +
                     " failed: " + std::string(Describe(t->response.error)) + " (" + t->response.errorText + ")");
    }
    Completion done = std::move(t->onComplete);
    HttpResponse response = std::move(t->response);
    // Frees the handle and buffers before the callback, which gets only the response moved out
    // above.
    t.reset();
    if (!done) return;
    // An exception stops here, so one failing completion does not keep Poll or the destructor from
    // handling the remaining requests.
    try {
        done(std::move(response));
    } catch (const std::exception& e) {
        Log::Error(std::string("Exception in HTTP completion: ") + e.what());
    } catch (...) {
        Log::Error("Exception in HTTP completion");
    }
}

} // namespace narravel::platform
