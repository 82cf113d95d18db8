#include "platform/services/offerwall.h"

#include "platform/core/statics.h"

namespace narravel::platform {
namespace {

std::shared_ptr<Offerwall>& Installed() {
    static std::shared_ptr<Offerwall> offerwall;
    return offerwall;
}

const bool kJoined = Statics::Join("platform.offerwall", [] { Installed().reset(); });

} // namespace

Offerwall& Offerwall::Current() {
    if (!Installed()) Installed() = std::make_shared<ScriptedOfferwall>();
    return *Installed();
}

void Offerwall::Install(std::shared_ptr<Offerwall> offerwall) { Installed() = std::move(offerwall); }

void ScriptedOfferwall::RequestContent(const std::string& placement) {
    requests.push_back(placement);
    if (!answerAtOnce || !listener) return;
    auto l = listener;
    if (requestFails) {
        l->OnRequestFailure(placement, "request failed");
    } else {
        l->OnRequestSuccess(placement, hasContent);
    }
}

void ScriptedOfferwall::ShowContent(const std::string& placement) {
    shown.push_back(placement);
    if (!answerAtOnce || !listener) return;
    // This copy keeps the listener alive between the two events, even if OnContentShow replaces it
    // through SetListener.
    auto l = listener;
    l->OnContentShow(placement);
    l->OnContentDismiss(placement);
}

void ScriptedOfferwall::Connect() {
    // Set before the event, so a handler that asks IsConnected() gets true.
    connected = true;
    if (listener) {
        auto l = listener;
        l->OnConnectSuccess();
    }
}

} // namespace narravel::platform
