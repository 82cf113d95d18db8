#pragma once
// AndroidVideoPlayer: the back end that plays through the app's Java video player over the platform's Java
// bridge (platform/media/java_video_bridge.h). The Java player decodes into a GL texture of its own; the
// blit plug-in copies each new frame on the render thread into an RGBA texture, which this back end wraps
// as its engine texture. Render-thread steps (create, update, release of the blit) arrive as plug-in events
// carrying the instance's id and find the instance's render state in a process-wide registry under one
// mutex; ids grow by one per successful load and are never reused.
//
// The render state is shared between the instance and the registry, so a release event that runs after the
// front end dropped the instance still finds what it must free; it also carries its own lock, under which
// the render thread uses the Java player and the main thread takes it away, so a queued update never meets
// a released player, and a release that races a create never leaks the blit.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/media/java_video_bridge.h"
#include "video/video_player_backend.h"

namespace narravel::player::video {

class AndroidVideoPlayer : public VideoPlayerBackend {
public:
    using RenderEventCallback = void (*)(int32_t eventId);
    static constexpr const char* kJavaClassName = "com.Tolvern.nativevideoplayer.NativeVideoPlayer";

    // Cached after the first call: false unless the device is OpenGL ES and the Java class says available.
    static bool IsAvailable();
    static void ResetForTests();
    static bool IsRegistered(int32_t id);

    AndroidVideoPlayer() = default;
    ~AndroidVideoPlayer() override;

    std::shared_ptr<platform::Texture> GetTexture() override { return texture_; }
    bool LoadLocal(const std::string& path, bool loop) override;
    bool LoadUrl(const std::string&, bool) override { return false; }
    bool LoadData(std::span<const uint8_t> data, bool loop) override;
    bool IsReady() override { return texture_ != nullptr; }
    void SetVolume(float) override {}
    void Play() override;
    void Pause() override;
    void Stop() override;
    void Tick() override;
    void Release() override;
    const char* ClassName() const override { return "AndroidVideoPlayer"; }

    int32_t instanceId() const { return state_ ? state_->id.load() : -1; }
    int32_t videoWidth() const { return videoWidth_; }
    int32_t videoHeight() const { return videoHeight_; }

    struct RenderState {
        std::mutex lock;
        std::atomic<int32_t> id{-1};
        std::shared_ptr<platform::JavaVideoPlayerObject> javaPlayer;          // null once released
        std::shared_ptr<platform::JavaVideoPlayerObject> releasingJavaPlayer; // set aside by Release
        std::atomic<uintptr_t> blitHandle{0};
        std::atomic<int32_t> blitTextureId{-1};
        int32_t width = -1, height = -1;
    };

private:
    template <class F> bool LoadWith(F&& call);
    static void OnRenderCreate(int32_t id);
    static void OnRenderUpdate(int32_t id);
    static void OnRenderRelease(int32_t id);
    static void Register(const std::shared_ptr<RenderState>& state);
    static std::shared_ptr<RenderState> FindInstance(int32_t id);
    static void Unregister(RenderState& state);

    std::shared_ptr<RenderState> state_;
    std::shared_ptr<platform::JavaVideoPlayerObject> javaPlayer_;
    std::shared_ptr<platform::Texture> texture_;
    bool prepared_ = true;
    bool createIssued_ = false;
    int32_t videoWidth_ = -1, videoHeight_ = -1;

    static inline std::mutex instancesLock_;
    static inline std::map<int32_t, std::shared_ptr<RenderState>> instances_;
    static inline int32_t nextInstanceId_ = 0;
    static inline bool availabilityAsked_ = false;
    static inline bool available_ = false;
};

} // namespace narravel::player::video
