#pragma once
// VideoPlayerFacade: the one video player the rest of the app uses. Once per process it chooses the kind of
// back end (the Android native player when available, else VLC when it says it is available, else the
// engine's own player); for every video it makes a back end of that kind, loads a web address, a local file
// or bytes into it, drives it every frame through its Updater on a "VideoPlayer" object, hands out its
// texture once it is ready, forwards play and pause, applies its volume times the app-wide volume and
// releases the back end four frames after the player is released (DeferredRelease).
//
// Bytes a back end does not play from memory are written once to "<temporary cache>/<md5>.mp4" and played
// from there. onReady runs once per load: on the first frame the back end reports ready, or when the load
// fails or the player is released first.
//
// Also: when the back end turns ready before it has a texture, onTexture (if set) runs on the frame the
// texture comes, so a caller that found no texture in onReady can still lay its picture out.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/entity.h"
#include "platform/core/object.h"
#include "platform/gfx/texture.h"
#include "video/video_player_backend.h"

namespace narravel::player::video {

class VideoPlayerFacade {
public:
    using Callback = std::function<void()>;
    using BackendFactory = std::function<std::unique_ptr<VideoPlayerBackend>()>;

    class Updater : public platform::Behaviour {
    public:
        VideoPlayerFacade* player = nullptr;

    protected:
        void Update() override {
            if (player) player->Tick();
        }
    };

    class DeferredRelease : public platform::Behaviour {
    public:
        std::unique_ptr<VideoPlayerBackend> backend;
        int32_t framesLeft = 3;
        ~DeferredRelease() override;

    protected:
        void Update() override;
    };

    VideoPlayerFacade() = default;
    ~VideoPlayerFacade();
    VideoPlayerFacade(const VideoPlayerFacade&) = delete;
    VideoPlayerFacade& operator=(const VideoPlayerFacade&) = delete;

    static bool StaticInit();
    static std::unique_ptr<VideoPlayerBackend> Create();
    static void SetGlobalVolume(float volume);
    static float GlobalVolume() { return globalVolume_; }
    static std::string GetHash(std::span<const uint8_t> data);
    // Tests and tools: the kind the next StaticInit chooses (null: choose again by availability).
    static void ResetForTests(BackendFactory factory = nullptr);

    bool Load(const std::vector<uint8_t>* data, bool loop, Callback onReady);
    bool Load(const std::string& path, bool loop, Callback onReady);
    void Play();
    void Pause();
    void Tick();
    void Release();

    const std::shared_ptr<platform::Texture>& Texture() const { return texture_; }
    int Width() const { return texture_ ? texture_->width() : 0; }
    int Height() const { return texture_ ? texture_->height() : 0; }
    bool IsLoaded() const { return backend_ != nullptr; }
    bool IsReady() const { return ready_; }
    bool IsPlaying() const { return playing_; }
    float Volume() const { return volume_; }
    void SetVolume(float volume);
    VideoPlayerBackend* Backend() const { return backend_.get(); }

    Callback onTexture;

private:
    void ApplyVolume();
    bool Accept(Callback onReady);
    void CallOnReady(Callback& onReady);

    std::unique_ptr<VideoPlayerBackend> backend_;
    platform::Ref<platform::Entity> host_;
    std::shared_ptr<platform::Texture> texture_;
    bool playing_ = false;
    bool ready_ = true;
    Callback onReady_;
    float volume_ = 1;

    static inline BackendFactory factory_;
    static inline bool initialized_ = false;
    static inline bool engineChosen_ = false;
    static inline bool available_ = false;
    static inline std::vector<VideoPlayerFacade*>* players_ = nullptr;
    static inline float globalVolume_ = 1;
};

} // namespace narravel::player::video
