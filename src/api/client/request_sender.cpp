/*
 * Runs POSTs under a gate shared by the whole process. Request hands Send to the RoutineHost as a
 * routine; Send waits for the gate, takes a GatePlace, polls the shared HttpClient once a frame
 * until the reply is in, then runs one of the two callbacks while still holding its place.
 */
#include <memory>

#include "api/client/http_transport.h"
#include "api/client/routine_host.h"
#include "platform/core/statics.h"
#include "platform/net/http_client.h"

namespace narravel::api {
namespace {

struct SenderState {
    bool created = false;
    int limit = 1;
    int active = 0;
    int started = 0;
    int generation = 0; // a reset starts a new one; places of an older one are not given back
};

SenderState& Sender() {
    static SenderState state;
    return state;
}

// The generation outlives the wipe, raised by one. Say a request took its place in generation 0
// and ends after a reset: active has already restarted at 0, and lowering it would make it -1, so
// ~GatePlace leaves it alone.
const bool kJoined = platform::Statics::Join("api.request_sender", [] {
    int generation = Sender().generation + 1;
    Sender() = SenderState{};
    Sender().generation = generation;
});

struct Completion {
    bool done = false;
    platform::HttpResponse response;
};

// Releases the gate place however the routine ends (a throwing callback, a stop).
struct GatePlace {
    GatePlace() : generation(Sender().generation) { ++Sender().active; }
    ~GatePlace() {
        if (Sender().generation == generation) --Sender().active;
    }
    int generation;
    GatePlace(const GatePlace&) = delete;
    GatePlace& operator=(const GatePlace&) = delete;
};

platform::Routine Send(platform::HttpRequest request, RequestSender::OnLoaded onLoaded, RequestSender::OnFail onFail) {
    // With limit 1 a request starts while at most one other is in flight: two at once.
    co_await platform::Until{[] { return Sender().active <= Sender().limit; }};
    GatePlace place;
    ++Sender().started;
    // Shared with the client's callback, which can then still write here after the routine has
    // been stopped.
    auto completion = std::make_shared<Completion>();
    platform::HttpClient& client = platform::HttpClient::Shared();
    client.Send(std::move(request), [completion](platform::HttpResponse r) {
        completion->response = std::move(r);
        completion->done = true;
    });
    // A reply delivered by this first poll skips the wait for a frame.
    client.Poll();
    while (!completion->done) {
        co_await platform::NextFrame{};
        client.Poll();
    }
    platform::HttpResponse& r = completion->response;
    if (r.ok()) {
        onLoaded(std::move(r.body), r.headers);
    } else {
        onFail(r.errorText.empty() ? std::string(platform::Describe(r.error)) : r.errorText);
    }
}

} // namespace

void RequestSender::EnsureCreated() {
    if (Sender().created) return;
    Sender().created = true;
    Sender().limit = 1;
}

bool RequestSender::Exists() { return Sender().created; }

void RequestSender::Request(platform::HttpRequest request, OnLoaded onLoaded, OnFail onFail) {
    RoutineHost::Run(Send(std::move(request), std::move(onLoaded), std::move(onFail)));
}

int RequestSender::Active() { return Sender().active; }
int RequestSender::Limit() { return Sender().limit; }
int RequestSender::StartedCount() { return Sender().started; }

} // namespace narravel::api
