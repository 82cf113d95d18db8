#pragma once
// VideoAds: the video-ads SDK, reduced to what the app uses for rewarded videos: whether the platform is
// supported, initialisation with the game id, and loading and showing a placement, each reporting to a
// listener. The SDK keeps the listeners it is given and reports on the main thread. Install one with
// Install; Current() is never null.
#include <memory>
#include <string>
#include <vector>

namespace narravel::platform {

class VideoAds {
public:
    // How a show ended.
    enum class CompletionState { Completed, Skipped, Unknown };

    struct InitListener {
        virtual ~InitListener() = default;
        virtual void OnInitializationComplete() = 0;
        virtual void OnInitializationFailed(const std::string& message) = 0;
    };
    struct LoadListener {
        virtual ~LoadListener() = default;
        virtual void OnAdLoaded(const std::string& placement) = 0;
        virtual void OnAdFailedToLoad(const std::string& placement, const std::string& message) = 0;
    };
    struct ShowListener {
        virtual ~ShowListener() = default;
        virtual void OnShowStart(const std::string& placement) = 0;
        virtual void OnShowClick(const std::string& placement) = 0;
        virtual void OnShowComplete(const std::string& placement, CompletionState state) = 0;
        virtual void OnShowFailure(const std::string& placement, const std::string& message) = 0;
    };

    virtual ~VideoAds() = default;
    virtual bool IsSupported() = 0;
    virtual void Initialize(const std::string& gameId, bool testMode, std::shared_ptr<InitListener> listener) = 0;
    virtual void Load(const std::string& placement, std::shared_ptr<LoadListener> listener) = 0;
    virtual void Show(const std::string& placement, std::shared_ptr<ShowListener> listener) = 0;

    static VideoAds& Current();
    // Null restores the desktop implementation.
    static void Install(std::shared_ptr<VideoAds> ads);
};

// Scriptable SDK; the desktop one is this as it starts: supported, and every initialisation, load and
// show answers at once with success (a shown video is watched to the end). With `answerAtOnce` false the
// calls only record their listener, and a test answers through the Finish/Fire calls.
class ScriptedVideoAds : public VideoAds {
public:
    bool supported = true;
    bool answerAtOnce = true;
    bool initSucceeds = true;
    bool loadSucceeds = true;
    CompletionState showResult = CompletionState::Completed;
    bool showFails = false;

    std::string gameId;
    bool testMode = false;
    int initializations = 0;
    std::vector<std::string> loads; // placement of each load request
    std::vector<std::string> shows; // placement of each show request
    std::shared_ptr<InitListener> initListener;
    std::shared_ptr<LoadListener> loadListener;
    std::shared_ptr<ShowListener> showListener;

    bool IsSupported() override { return supported; }
    void Initialize(const std::string& id, bool test, std::shared_ptr<InitListener> listener) override;
    void Load(const std::string& placement, std::shared_ptr<LoadListener> listener) override;
    void Show(const std::string& placement, std::shared_ptr<ShowListener> listener) override;

    void FinishInit(bool success);
    void FinishLoad(bool success);
    // The show of the last shown placement: started, then completed with `state` (or failed).
    void FinishShow(CompletionState state);
    void FailShow();
};

} // namespace narravel::platform
