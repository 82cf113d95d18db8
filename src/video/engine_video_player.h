#pragma once
// EngineVideoPlayer: the back end on the engine's own video player (platform::VideoPlayer). It is always
// available and is the front end's fallback. The player lives on a hidden holder object "VideoPlayer" whose
// PrepareWaiter pumps it every frame and, once it is prepared (or reports an error), takes its output
// texture and turns the back end ready.
//
// Only ".mp4" sources (exact, case-sensitive extension) go to the player as they are: another local file is
// first copied to "<temporary cache>/<md5>.mp4" (reused when a copy of the same content is there), another
// URL is refused. Bytes are refused (the front end writes them to such a copy itself).
#include <functional>
#include <memory>
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/entity.h"
#include "platform/core/object.h"
#include "platform/media/video_player.h"
#include "video/video_player_backend.h"

namespace narravel::player::video {

class EngineVideoPlayer : public VideoPlayerBackend {
public:
    // Pumps the player of its holder every frame and reports the end of its preparation once.
    class PrepareWaiter : public platform::Behaviour {
    public:
        std::function<void()> onPrepared;
        platform::VideoPlayer* player = nullptr;
        std::string source; // named in the error line
        bool subscribed = false;

    protected:
        void Update() override;
    };

    static bool IsAvailable() { return true; }

    EngineVideoPlayer() = default;
    ~EngineVideoPlayer() override;

    std::shared_ptr<platform::Texture> GetTexture() override { return texture_; }
    bool LoadLocal(const std::string& path, bool loop) override;
    bool LoadUrl(const std::string& url, bool loop) override;
    bool LoadData(std::span<const uint8_t>, bool) override { return false; }
    bool IsReady() override { return prepared_; }
    void SetVolume(float volume) override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    void Tick() override {}
    void Release() override;
    const char* ClassName() const override { return "EngineVideoPlayer"; }

    platform::VideoPlayer* player() const { return player_.get(); }

private:
    bool Load(const std::string& source, bool loop);
    void OnPrepared();
    bool PlayerExists() const { return player_ && holder_.Get(); }

    bool prepared_ = true;
    platform::Ref<platform::Entity> holder_;
    std::unique_ptr<platform::VideoPlayer> player_;
    std::shared_ptr<platform::Texture> texture_;
};

} // namespace narravel::player::video
