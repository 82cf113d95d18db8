#pragma once
// LoadingUI: the loading screen (progress bar, downloaded amount, the app's version) and the small busy
// indicator that sits over the other screens, reached through static operations from anywhere on the
// main thread. The two wishes (screen wanted, busy) may be set before the view has started; they take
// effect at its start, which shows the screen. The busy indicator never shows over the full screen.
// Start-up messages, announcements and lists go to the loading modal root (`LoadingModalPort`).
#include <functional>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/entity.h"
#include "platform/core/object.h"
#include "platform/ui/label.h"
#include "platform/ui/slider.h"

namespace narravel::player::ui {

// What the loading UI needs of the loading modal root.
class LoadingModalPort {
public:
    virtual ~LoadingModalPort() = default;
    virtual void ShowMessage(const std::string& title, const std::string& text, std::function<void()> onClose) = 0;
    virtual void ShowAnnouncement(const std::string& title, const std::string& text, const std::string& imageUrl,
                                  std::function<void()> onClose) = 0;
    virtual void ShowList(const std::string& title, const std::vector<std::string>& options,
                          std::function<void(const std::string&)> onChoose) = 0;
};

class LoadingScreenUI : public platform::Behaviour {
public:
    LoadingScreenUI() = default;
    std::unique_ptr<platform::Component> Clone() const override { return CloneByCopy(*this); }

    platform::Ref<platform::Label> _dataSize;
    platform::Ref<platform::Slider> _progressBar;
    platform::Ref<platform::Label> _version;

    // Hiding, or showing a hidden screen, starts it with the bar and the amount hidden; showing a shown
    // screen keeps them.
    void SetVisible(bool visible);
    void SetProgress(float progress);
    void SetDataSize(int done, int total);
    void SetVersion(const std::string& version);

    // "1.5MB / 10MB" for 1536 and 10240 kilobytes.
    static std::string FormatDataSize(int done, int total);
};

class LoadingUI : public platform::Behaviour {
public:
    LoadingUI();
    std::unique_ptr<platform::Component> Clone() const override { return nullptr; }

    // Builds the loading view on a new canvas drawn by `camera` (over the other screens).
    static LoadingUI* Build(platform::World& world, platform::Camera* camera, std::string appVersion);

    platform::Ref<LoadingScreenUI> _loadingScreen;
    LoadingModalPort* _modal = nullptr; // not owned
    platform::Ref<platform::Entity> _loadingHUD;
    std::string appVersion;

    // The first LoadingUI made (a later one does not replace it); every operation below needs it.
    static LoadingUI* Instance;
    static void SetBusy(bool busy);
    static void SetScreenVisible(bool visible);
    static void UpdateVisible();
    static void SetProgress(float progress);
    static void SetDataSize(int done, int total);
    static void SetVersion(const std::string& version);
    static void ShowMessage(const std::string& title, const std::string& text, std::function<void()> onClose);
    static void ShowAnnouncement(const std::string& title, const std::string& text, const std::string& imageUrl,
                                 std::function<void()> onClose);
    static void ShowList(const std::string& title, const std::vector<std::string>& options,
                         std::function<void(const std::string&)> onChoose);
    static bool IsBusy() { return busy; }
    static bool IsScreenWanted() { return screenVisible; }
    static void ResetStatics();

    ~LoadingUI() override;

protected:
    void Start() override;

private:
    static LoadingScreenUI* Screen();
    bool started_ = false;
    static inline bool screenVisible = false;
    static inline bool busy = false;
};

} // namespace narravel::player::ui
