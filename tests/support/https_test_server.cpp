/*
 * Runs a real TLS server inside the test process and answers each path the way the test chose. The
 * first use makes the certificates with openssl; the constructor then binds, starts the listening
 * thread and returns once it runs. A request goes through Answer, which records it and picks a
 * route or folder file under mutex_, and then through Respond, which acts out the route without
 * that lock. Bodies are handed to httplib as providers that it calls after Respond has returned.
 * Stop wakes the waiting requests before it joins the thread.
 */
#include "support/https_test_server.h"

#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace narravel::test {
namespace fs = std::filesystem;

namespace {

// The sizes are compared first because the three-iterator std::equal would read past a shorter b.
// The characters are taken as unsigned because std::tolower is undefined for negative values.
bool EqualsNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// The output is thrown away, so the exception with the full command is all that a failed step
// leaves; run that command by hand to see why.
void Run(const std::string& command) {
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0)
        throw std::runtime_error("command failed: " + command);
}

// The CA, a second unrelated CA and the server's key and certificate, made once per process.
struct Material {
    // The process id in the name keeps test processes that run side by side from overwriting each
    // other's keys.
    fs::path dir;
    std::string ca, otherCa, cert, key;
    Material() {
        dir = fs::temp_directory_path() / ("narravel-https-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        fs::permissions(dir, fs::perms::owner_all); // the CA's key: for this user only
        const std::string d = dir.string();
        const std::string ec = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
        // Both are self-signed with keys of their own, so a certificate signed by the first does
        // not verify against the second.
        for (const char* name : {"ca", "other-ca"}) {
            Run("openssl req -x509 " + ec + " -keyout " + d + "/" + name + ".key -out " + d + "/" + name +
                ".pem -days 2 -subj '/CN=Narravel test " + name +
                "' -addext basicConstraints=critical,CA:TRUE"
                " -addext keyUsage=critical,keyCertSign,cRLSign");
        }
        std::ofstream(d + "/ext.cnf") << "subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n"
                                         "keyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n";
        Run("openssl req " + ec + " -keyout " + d + "/server.key -out " + d + "/server.csr -subj '/CN=127.0.0.1'");
        // The CA signs the request made just above. The extensions come from ext.cnf, and
        // -CAcreateserial makes the serial number file that a new CA does not have yet.
        Run("openssl x509 -req -in " + d + "/server.csr -CA " + d + "/ca.pem -CAkey " + d +
            "/ca.key -CAcreateserial -out " + d + "/server.pem -days 2 -extfile " + d + "/ext.cnf");
        ca = d + "/ca.pem";
        otherCa = d + "/other-ca.pem";
        cert = d + "/server.pem";
        key = d + "/server.key";
    }
    // The error_code overload keeps a failed removal from throwing out of a destructor at process
    // exit.
    ~Material() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// Built on the first call, which may come from a server or from CaFile(), and by one thread while
// others wait. If the constructor throws, the static stays unset and the next call tries again.
Material& TheMaterial() {
    static Material material;
    return material;
}

} // namespace

// A header that was sent empty gives an empty string; nullopt means that it was not sent.
std::optional<std::string> TestHttpRequest::Header(const std::string& name) const {
    for (const auto& [n, v] : headers) {
        if (EqualsNoCase(n, name)) return v;
    }
    return std::nullopt;
}

// What one path does, as plain data: kind selects the branch in Respond, and the other fields
// matter just to the kinds that read them. It is filled before Add publishes it and not changed
// afterwards, so server threads read it without a lock.
struct HttpsTestServer::Route {
    enum class Kind { Body, Folder, Drop, Stall, Drip, Redirect, HugeHeaders, Handler, Empty, ErrorPage, Oversized };
    Kind kind = Kind::Body;
    TestHttpResponse response;
    std::shared_ptr<const std::string> body;
    // For Drop, the number of body bytes sent before the cut; for HugeHeaders, the approximate
    // total size of the filler headers.
    std::size_t sendBytes = 0;
    std::uint64_t fillerBytes = 0;
    bool declareLength = true;
    double seconds = 0;
    Handler handler;
};

struct HttpsTestServer::Impl {
    httplib::SSLServer server;
    Impl() : server(TheMaterial().cert.c_str(), TheMaterial().key.c_str()) {}

    // Declares the full size but sends no more than limit bytes. With a body of 1000 and a limit
    // of 100, the first call writes 100 bytes; the next one starts at offset 100 and returns
    // false, so the client sees a reply shorter than its Content-Length. The lambda shares
    // ownership of the body because it runs after the handler has returned, when the route may
    // already be removed.
    static void SendBody(httplib::Response& res, std::shared_ptr<const std::string> body, std::size_t limit,
                         double pause, HttpsTestServer* self) {
        const std::size_t size = body->size();
        res.set_content_provider(size, "application/octet-stream",
                                 [body, limit, pause, self](size_t offset, size_t length, httplib::DataSink& sink) {
                                     if (offset >= limit) return false; // closes the connection mid-body
                                     std::size_t n = std::min({length, limit - offset, std::size_t(1) << 20});
                                     // A drip waits before each byte, the first included. The wait
                                     // is on released_ so that Stop can end it early; Release also
                                     // wakes it, but the predicate looks at stopping_ alone, so
                                     // the pause goes on.
                                     if (pause > 0) {
                                         n = 1;
                                         std::unique_lock lock(self->mutex_);
                                         self->released_.wait_for(lock, std::chrono::duration<double>(pause),
                                                                  [self] { return self->stopping_; });
                                         if (self->stopping_) return false;
                                     }
                                     return sink.write(body->data() + offset, n);
                                 });
    }

    // Zeros made as they are sent: a test of a huge reply costs the server no memory.
    static void SendFiller(httplib::Response& res, std::uint64_t total, bool declareLength, HttpsTestServer* self) {
        static const std::string zeros(64 << 10, '\0');
        // Sends one block per call. For a total of 150000 that is 65536, 65536 and 18928 bytes.
        // The counter rises after a successful write, so a client that hangs up stops the count.
        auto write = [total, self](std::uint64_t offset, httplib::DataSink& sink) {
            if (offset >= total) return false;
            const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(zeros.size(), total - offset));
            if (!sink.write(zeros.data(), n)) return false;
            self->oversizedSent_ += n;
            return true;
        };
        if (declareLength) {
            res.set_content_provider(
                static_cast<std::size_t>(total), "application/octet-stream",
                [write](size_t offset, size_t, httplib::DataSink& sink) { return write(offset, sink); });
        } else {
            // With no declared length the end must be signalled: done() closes the chunked stream
            // once the total is reached, where returning false would abort it.
            res.set_chunked_content_provider("application/octet-stream",
                                             [write, total](size_t offset, httplib::DataSink& sink) {
                                                 if (offset >= total) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 return write(offset, sink);
                                             });
        }
    }

    static void Answer(HttpsTestServer* self, const httplib::Request& req, httplib::Response& res) {
        TestHttpRequest rec;
        rec.method = req.method;
        rec.path = req.path;
        rec.body = req.body;
        for (const auto& [n, v] : req.headers) {
            // httplib adds these four entries itself; without the filter tests would see headers
            // that the client never sent.
            if (n != "REMOTE_ADDR" && n != "REMOTE_PORT" && n != "LOCAL_ADDR" && n != "LOCAL_PORT")
                rec.headers.emplace_back(n, v);
        }
        // Holding a shared_ptr keeps the route alive through this request even if the test removes
        // or replaces it meanwhile.
        std::shared_ptr<Route> route;
        std::string file;
        {
            // The request is recorded before it is answered, so a client that has its reply will
            // find it in Requests(). The lock must end before Respond: a stalled route locks the
            // same mutex, and a handler may call the accessors that do.
            std::lock_guard lock(self->mutex_);
            self->requests_.push_back(rec);
            auto it = self->routes_.find(req.path);
            if (it != self->routes_.end()) route = it->second;
            // An exact route wins over folders, and of several matching folders the one added last
            // wins. With prefix "/drama/", the path "/drama/a.png" becomes folder + "/a.png".
            // Paths containing ".." match no folder and end as 404.
            for (const auto& [prefix, folder] : self->folders_) {
                if (!route && req.path.starts_with(prefix) && req.path.find("..") == std::string::npos) {
                    file = folder + "/" + req.path.substr(prefix.size());
                }
            }
        }
        const int now = ++self->inFlight_;
        int max = self->maxInFlight_.load();
        // Raises the maximum without a lock. A failed exchange reloads max: if now is 3 and
        // another thread has just stored 4, the loop ends and 4 stays.
        while (now > max && !self->maxInFlight_.compare_exchange_weak(max, now)) {
        }
        Respond(self, route.get(), file, rec, res);
        --self->inFlight_;
    }

    // Without a route this serves the file, or 404 if there is none. With one, the status and
    // headers are set first for every kind, and the switch then adds the body.
    static void Respond(HttpsTestServer* self, Route* route, const std::string& file, const TestHttpRequest& rec,
                        httplib::Response& res) {
        if (!route) {
            std::ifstream in(file, std::ios::binary);
            // The directory check is needed because opening a directory as a stream can succeed on
            // Linux.
            if (file.empty() || !in || fs::is_directory(file)) {
                res.status = 404;
                res.set_content("not found", "text/plain");
                return;
            }
            std::ostringstream data;
            data << in.rdbuf();
            SendBody(res, std::make_shared<const std::string>(data.str()), SIZE_MAX, 0, self);
            return;
        }
        using Kind = Route::Kind;
        // A copy for this request; a handler's result replaces it whole, status and headers
        // included.
        TestHttpResponse answer = route->response;
        if (route->kind == Kind::Handler) answer = route->handler(rec);
        // Waits here, so a stalled request holds a server thread and counts as in flight.
        // Afterwards it takes the default branch and sends its body like a plain route.
        if (route->kind == Kind::Stall) {
            std::unique_lock lock(self->mutex_);
            self->released_.wait(lock, [self] { return self->releaseAll_ || self->stopping_; });
        }
        res.status = answer.status;
        for (const auto& [n, v] : answer.headers)
            res.set_header(n, v);
        switch (route->kind) {
        case Kind::Redirect:
            return;
        case Kind::HugeHeaders:
            // Each line is slightly over 100 bytes with its name and separators, so sendBytes is
            // reached or passed: 200 * 1024 gives 2048 headers, and 250 gives 3.
            for (std::size_t i = 0; i * 100 < route->sendBytes; ++i)
                res.set_header("x-filler-" + std::to_string(i), std::string(90, 'f'));
            res.set_content("", "text/plain");
            return;
        case Kind::Drop:
            SendBody(res, route->body, route->sendBytes, 0, self);
            return;
        case Kind::Drip:
            SendBody(res, route->body, SIZE_MAX, route->seconds, self);
            return;
        case Kind::Handler:
            res.set_content(answer.body, answer.contentType);
            return;
        case Kind::Empty:
            res.set_content("", "application/octet-stream");
            return;
        case Kind::ErrorPage:
            res.set_content("<!DOCTYPE html>\n<html><head><title>Service unavailable</title></head>"
                            "<body><h1>Please try again later</h1></body></html>\n",
                            answer.contentType);
            return;
        case Kind::Oversized:
            SendFiller(res, route->fillerBytes, route->declareLength, self);
            return;
        default:
            SendBody(res, route->body, SIZE_MAX, 0, self);
            return;
        }
    }
};

HttpsTestServer::HttpsTestServer(int port) : impl_(std::make_unique<Impl>()) {
    auto& server = impl_->server;
    if (!server.is_valid()) throw std::runtime_error("test server: TLS set-up failed");
    // Stalled and dripping replies each occupy a thread, so the pool must be larger than the
    // number of them a test holds open, or other requests would queue behind them.
    server.new_task_queue = [] { return new httplib::ThreadPool(48); };
    server.set_keep_alive_max_count(1); // one request per connection: stopping never waits on idle ones
    // Without the library's SO_REUSEPORT, so that a second server on a taken port fails instead of sharing it.
    server.set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // Five seconds each, so a client that goes silent or stops reading can't hold a thread for
    // good.
    server.set_read_timeout(5, 0);
    server.set_write_timeout(5, 0);
    // One catch-all pattern for GET and POST leaves the route lookup and the 404 to Answer.
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { Impl::Answer(this, req, res); };
    server.Get(".*", handler);
    server.Post(".*", handler);
    // Binding happens on the caller's thread, so a taken port throws from the constructor and
    // port_ is known before any request.
    if (port > 0) {
        if (!server.bind_to_port("127.0.0.1", port))
            throw std::runtime_error("test server: port " + std::to_string(port) + " is not free");
        port_ = port;
    } else {
        port_ = server.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) throw std::runtime_error("test server: no free port");
    }
    thread_ = std::thread([&server] { server.listen_after_bind(); });
    // Returning earlier would let a quick Stop() come before the listening loop has started, and
    // the join could then wait on a loop that nobody stops.
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

HttpsTestServer::~HttpsTestServer() { Stop(); }

// The flag is set under the mutex so that a thread about to wait can't miss the wake-up. Waking
// comes before stop and join because the listening thread finishes only after its workers do. A
// second call, such as the destructor's after an explicit Stop(), finds nothing to join.
void HttpsTestServer::Stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    released_.notify_all();
    impl_->server.stop();
    if (thread_.joinable()) thread_.join();
}

std::string HttpsTestServer::BaseUrl() const { return "https://127.0.0.1:" + std::to_string(port_); }
std::string HttpsTestServer::Url(const std::string& path) const { return BaseUrl() + path; }
const std::string& HttpsTestServer::CaFile() { return TheMaterial().ca; }
const std::string& HttpsTestServer::OtherCaFile() { return TheMaterial().otherCa; }

// Puts a new Route in place instead of changing the old one, so requests already being answered
// finish with the behaviour they started with. Routes can be added or replaced while the server
// runs.
void HttpsTestServer::Add(const std::string& path, Route route) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::make_shared<Route>(std::move(route));
}

void HttpsTestServer::Serve(const std::string& path, std::string body, int status, TestHeaders headers) {
    Route r;
    r.response.status = status;
    r.response.headers = std::move(headers);
    r.body = std::make_shared<const std::string>(std::move(body));
    Add(path, std::move(r));
}

void HttpsTestServer::Serve(const std::string& path, const std::vector<std::uint8_t>& body, int status,
                            TestHeaders headers) {
    Serve(path, std::string(body.begin(), body.end()), status, std::move(headers));
}

void HttpsTestServer::ServeFolder(const std::string& prefix, const std::string& folder) {
    std::lock_guard lock(mutex_);
    folders_.emplace_back(prefix, folder);
}

// The body must be longer than sendBytes for the reply to be cut; otherwise it arrives complete.
void HttpsTestServer::Drop(const std::string& path, std::string body, std::size_t sendBytes) {
    Route r;
    r.kind = Route::Kind::Drop;
    r.body = std::make_shared<const std::string>(std::move(body));
    r.sendBytes = sendBytes;
    Add(path, std::move(r));
}

void HttpsTestServer::Stall(const std::string& path, std::string body) {
    Route r;
    r.kind = Route::Kind::Stall;
    r.body = std::make_shared<const std::string>(std::move(body));
    Add(path, std::move(r));
}

void HttpsTestServer::Drip(const std::string& path, std::string body, double secondsBetweenBytes) {
    Route r;
    r.kind = Route::Kind::Drip;
    r.body = std::make_shared<const std::string>(std::move(body));
    r.seconds = secondsBetweenBytes;
    Add(path, std::move(r));
}

void HttpsTestServer::ServeEmpty(const std::string& path) {
    Route r;
    r.kind = Route::Kind::Empty;
    Add(path, std::move(r));
}

void HttpsTestServer::ServeErrorPage(const std::string& path, const std::string& contentType) {
    Route r;
    r.kind = Route::Kind::ErrorPage;
    r.response.contentType = contentType;
    Add(path, std::move(r));
}

void HttpsTestServer::ServeOversized(const std::string& path, std::uint64_t bytes, bool declareLength) {
    Route r;
    r.kind = Route::Kind::Oversized;
    r.fillerBytes = bytes;
    r.declareLength = declareLength;
    Add(path, std::move(r));
}

void HttpsTestServer::Redirect(const std::string& path, const std::string& location, int status) {
    Route r;
    r.kind = Route::Kind::Redirect;
    r.response.status = status;
    r.response.headers = {{"Location", location}};
    Add(path, std::move(r));
}

void HttpsTestServer::HugeHeaders(const std::string& path, std::size_t bytes) {
    Route r;
    r.kind = Route::Kind::HugeHeaders;
    r.sendBytes = bytes;
    Add(path, std::move(r));
}

// The handler runs on server threads without the lock, possibly for several requests at once, so
// state it shares needs its own protection.
void HttpsTestServer::Handle(const std::string& path, Handler handler) {
    Route r;
    r.kind = Route::Kind::Handler;
    r.handler = std::move(handler);
    Add(path, std::move(r));
}

// Later requests for the path fall back to a matching folder, or to 404.
void HttpsTestServer::Remove(const std::string& path) {
    std::lock_guard lock(mutex_);
    routes_.erase(path);
}

void HttpsTestServer::Release() {
    {
        std::lock_guard lock(mutex_);
        releaseAll_ = true;
    }
    released_.notify_all();
}

// Returns a copy, since server threads may append while the test reads.
std::vector<TestHttpRequest> HttpsTestServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t HttpsTestServer::RequestCount(const std::string& path) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(requests_.begin(), requests_.end(), [&](const auto& r) { return r.path == path; }));
}

void HttpsTestServer::ResetCounts() {
    std::lock_guard lock(mutex_);
    requests_.clear();
    // Starts again from the requests still being answered, not from zero: with two stalled, the
    // new maximum is 2 already.
    maxInFlight_ = inFlight_.load();
}

} // namespace narravel::test
