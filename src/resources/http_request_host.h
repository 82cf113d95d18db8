#pragma once
// HttpRequestHost: a behaviour that runs GET requests through the shared HTTP client with a limit on the
// number in flight. A request starts at once while no more than `maxConnections` others are in flight (so
// up to maxConnections + 1 run together); 0 or less means no limit. Every host of the process also shares
// the bound on bytes in flight (DownloadLimits): a request holds its largest possible body while it runs and
// waits while that would pass the bound, unless no request is running. Waiting requests are tested again once
// per frame, after the client has been polled, in the order they arrived. A completion runs before the
// count is lowered, so a callback that starts another request still sees its own counted.
//
// When the host is destroyed (its scene object goes with a scene change, or the world ends) every request
// it still holds completes with the error Cancelled: no callback is ever lost.
#include <cstdint>
#include <functional>
#include <list>
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/entity.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/net/http_client.h"
#include "resources/download_limits.h"

namespace narravel::player {

class HttpRequestHost : public platform::Behaviour {
public:
    using Completion = std::function<void(platform::HttpResponse response)>;

    ~HttpRequestHost() override;

    std::int32_t maxConnections = 8;
    std::int32_t activeRequests() const { return activeRequests_; }
    std::size_t Waiting() const;

    // A GET of url with these headers and the download limits of the URL's kind of file.
    void Request(std::string url, platform::HttpHeaders headers, Completion onDone);
    // The request as given (its limits set by the caller).
    void Request(platform::HttpRequest request, Completion onDone);
    // Bytes the running requests of every host hold against the bound.
    static std::uint64_t BytesInFlight();

    // The host of type T on its own scene object named `objectName` in the current world, made when
    // `slot` holds none (or its object was destroyed). Null when there is no world.
    template <class T> static T* Obtain(platform::Ref<T>& slot, const char* objectName) {
        if (T* host = slot.Get()) return host;
        platform::World* world = platform::World::Current();
        if (!world) return nullptr;
        T* host = world->CreateEntity(objectName)->template AddComponent<T>();
        slot = platform::Ref<T>(host);
        return host;
    }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    struct Pending {
        platform::HttpRequest request;
        Completion onDone;
        std::uint64_t key = 0;
        platform::HttpClient::RequestId id = 0;
        bool started = false;
        std::uint64_t share = 0; // its largest possible body, held against the bound while it runs
    };
    bool MayStart(const Pending& p) const;
    void Launch(Pending& p);
    void Finish(std::uint64_t key, platform::HttpResponse response);
    void StartWaiting();
    void FailAll();

    std::list<Pending> pending_;
    std::int32_t activeRequests_ = 0;
    std::uint64_t nextKey_ = 1;
    bool closing_ = false;
};

} // namespace narravel::player
