#pragma once
// Attribution: the install-attribution SDK, reduced to what the app uses: initialise with the developer
// key and the app's identifier, start, name the out-of-store source, and send named in-app events with
// string values. Any call may throw (the SDK refusing). The desktop implementation records what it was
// told and sends nothing. Install one with Install; Current() is never null.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace narravel::platform {

class Attribution {
public:
    virtual ~Attribution() = default;
    virtual void Init(const std::string& devKey, const std::string& appId) = 0;
    virtual void Start() = 0;
    virtual void SetOutOfStore(const std::string& storeName) = 0;
    virtual void SendEvent(const std::string& name, const std::map<std::string, std::string>& values) = 0;

    static Attribution& Current();
    // Null restores the desktop implementation.
    static void Install(std::shared_ptr<Attribution> attribution);
};

// Records every call; also the scriptable SDK of tests (`refuseInit`, `refuseEvents` make it throw).
class RecordingAttribution : public Attribution {
public:
    struct Event {
        std::string name;
        std::map<std::string, std::string> values;
        bool operator==(const Event&) const = default;
    };

    void Init(const std::string& devKey, const std::string& appId) override;
    void Start() override;
    void SetOutOfStore(const std::string& storeName) override;
    void SendEvent(const std::string& name, const std::map<std::string, std::string>& values) override;

    bool refuseInit = false;
    bool refuseEvents = false;
    std::string devKey;
    std::string appId;
    bool started = false;
    std::string outOfStore;
    std::vector<Event> events;
};

} // namespace narravel::platform
