/*
 * Keeps one attribution object for the process and supplies a recorder when none is installed.
 * Current creates the recorder on demand and Install swaps the pointer; the recorder stores what
 * it is told for later inspection.
 */
#include "platform/services/attribution.h"

#include <stdexcept>

#include "platform/core/statics.h"

namespace narravel::platform {
namespace {

std::shared_ptr<Attribution>& Installed() {
    static std::shared_ptr<Attribution> attribution;
    return attribution;
}

// Running this callback drops the installed object, so the next Current starts with a fresh, empty
// recorder.
const bool kJoined = Statics::Join("platform.attribution", [] { Installed().reset(); });

} // namespace

Attribution& Attribution::Current() {
    if (!Installed()) Installed() = std::make_shared<RecordingAttribution>();
    return *Installed();
}

void Attribution::Install(std::shared_ptr<Attribution> attribution) { Installed() = std::move(attribution); }

void RecordingAttribution::Init(const std::string& key, const std::string& id) {
    // Throws before anything is stored, so a refused Init leaves the earlier key and id in place.
    if (refuseInit) throw std::runtime_error("attribution SDK refused to initialise");
    devKey = key;
    appId = id;
}

void RecordingAttribution::Start() {
    if (refuseInit) throw std::runtime_error("attribution SDK refused to start");
    started = true;
}

void RecordingAttribution::SetOutOfStore(const std::string& storeName) { outOfStore = storeName; }

void RecordingAttribution::SendEvent(const std::string& name, const std::map<std::string, std::string>& values) {
    if (refuseEvents) throw std::runtime_error("attribution SDK refused the event " + name);
    events.push_back({name, values});
}

} // namespace narravel::platform
