#pragma once
// AppleVideoPlayer: the back end of Apple platforms, inert everywhere else: never available here, its loads
// answer false and it only answers for (and destroys) a texture it was given.
#include "video/video_player_backend.h"

namespace narravel::player::video {

class AppleVideoPlayer : public VideoPlayerBackend {
public:
    static bool IsAvailable() { return false; }

    std::shared_ptr<platform::Texture> GetTexture() override { return texture_; }
    bool LoadLocal(const std::string&, bool) override { return false; }
    bool LoadUrl(const std::string&, bool) override { return false; }
    bool LoadData(std::span<const uint8_t>, bool) override { return false; }
    bool IsReady() override { return texture_ != nullptr; }
    void SetVolume(float) override {}
    void Play() override {}
    void Pause() override {}
    void Stop() override {}
    void Tick() override {}
    void Release() override { texture_.reset(); }
    const char* ClassName() const override { return "AppleVideoPlayer"; }

private:
    std::shared_ptr<platform::Texture> texture_;
};

} // namespace narravel::player::video
