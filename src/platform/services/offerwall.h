#pragma once
// Offerwall: the offerwall SDK, reduced to what the app uses: whether it is connected, the user id its
// rewards are credited to, a listener for its events, its own earned-currency alert, content requests and
// shows of a named placement, and the acknowledgement of an action request. Events arrive on the main
// thread. Install one with Install; Current() is never null.
#include <memory>
#include <string>
#include <vector>

namespace narravel::platform {

class Offerwall {
public:
    enum class ActionKind { Purchase, Reward, Other };

    // Every event the SDK reports; the ones a listener does not care about stay empty.
    struct Listener {
        virtual ~Listener() = default;
        virtual void OnConnectSuccess() {}
        virtual void OnAwardCurrencyResponse(const std::string& /*currency*/, int /*balance*/) {}
        virtual void OnSpendCurrencyResponse(const std::string& /*currency*/, int /*balance*/) {}
        virtual void OnGetCurrencyBalanceResponse(const std::string& /*currency*/, int /*balance*/) {}
        virtual void OnCurrencyRequestFailure(const std::string& /*error*/) {}
        virtual void OnEarnedCurrency(const std::string& /*currency*/, int /*amount*/) {}
        virtual void OnRequestSuccess(const std::string& /*placement*/, bool /*contentAvailable*/) {}
        virtual void OnRequestFailure(const std::string& /*placement*/, const std::string& /*error*/) {}
        virtual void OnContentReady(const std::string& /*placement*/) {}
        virtual void OnContentShow(const std::string& /*placement*/) {}
        virtual void OnContentDismiss(const std::string& /*placement*/) {}
        virtual void OnActionRequest(const std::string& /*placement*/, ActionKind /*kind*/,
                                     const std::string& /*requestId*/) {}
        virtual void OnVideoComplete(const std::string& /*placement*/) {}
        virtual void OnVideoError(const std::string& /*placement*/, const std::string& /*error*/) {}
    };

    virtual ~Offerwall() = default;
    virtual bool IsConnected() = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    virtual void SetListener(std::shared_ptr<Listener> listener) = 0;
    virtual void ShowDefaultEarnedCurrencyAlert() = 0;
    // Creates the placement and asks for its content; the answer comes as a request event.
    virtual void RequestContent(const std::string& placement) = 0;
    virtual void ShowContent(const std::string& placement) = 0;
    virtual void CompleteActionRequest(const std::string& requestId) = 0;

    static Offerwall& Current();
    // Null restores the desktop implementation.
    static void Install(std::shared_ptr<Offerwall> offerwall);
};

// Scriptable SDK; the desktop one is this as it starts: not connected (so the offerwall cannot be shown).
// A connected one answers content requests at once when `answerAtOnce`: with content (then a shown
// content is dismissed at once) or, with `hasContent` false, without; `requestFails` fails the request.
// The user id is kept for the test only and never logged.
class ScriptedOfferwall : public Offerwall {
public:
    bool connected = false;
    bool answerAtOnce = true;
    bool hasContent = true;
    bool requestFails = false;
    std::string userId;
    int earnedAlerts = 0;
    std::vector<std::string> requests;
    std::vector<std::string> shown;
    std::vector<std::string> completedActions;
    std::shared_ptr<Listener> listener;

    bool IsConnected() override { return connected; }
    void SetUserId(const std::string& id) override { userId = id; }
    void SetListener(std::shared_ptr<Listener> l) override { listener = std::move(l); }
    void ShowDefaultEarnedCurrencyAlert() override { ++earnedAlerts; }
    void RequestContent(const std::string& placement) override;
    void ShowContent(const std::string& placement) override;
    void CompleteActionRequest(const std::string& requestId) override { completedActions.push_back(requestId); }

    // Connects and reports it.
    void Connect();
};

} // namespace narravel::platform
