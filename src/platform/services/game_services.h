#pragma once
// GameServices: the platform's game-services sign-in, reduced to what the app uses: activation, whether
// there is a local user, whether it is signed in and its id, and a sign-in with a completion callback. The
// desktop implementation has no local user. Install one with Install; Current() is never null.
#include <functional>
#include <memory>
#include <string>

namespace narravel::platform {

class GameServices {
public:
    virtual ~GameServices() = default;
    virtual void Activate() = 0;
    virtual bool HasLocalUser() = 0;
    virtual bool IsAuthenticated() = 0;
    virtual std::string UserId() = 0;
    // May call back at once or later; may throw when the sign-in cannot start.
    virtual void Authenticate(std::function<void(bool success)> onCompleted) = 0;

    static GameServices& Current();
    // Null restores the desktop implementation.
    static void Install(std::shared_ptr<GameServices> services);
};

// Scriptable sign-in (the desktop one is this with no local user). `Authenticate` keeps the callback in
// `pending` when `answerAtOnce` is false, so a test can complete it later with Complete().
class ScriptedGameServices : public GameServices {
public:
    bool hasLocalUser = false;
    bool authenticated = false;
    std::string userId;
    bool throwOnAuthenticate = false;
    bool answerAtOnce = true;
    bool succeed = true;
    std::string idAfterSignIn;
    int activations = 0;
    int signIns = 0;
    std::function<void(bool)> pending;

    void Activate() override { ++activations; }
    bool HasLocalUser() override { return hasLocalUser; }
    bool IsAuthenticated() override { return authenticated; }
    std::string UserId() override { return userId; }
    void Authenticate(std::function<void(bool success)> onCompleted) override;
    void Complete();
};

} // namespace narravel::platform
