#pragma once
// VideoPlayerBackend: what every video back end does for the player front end (VideoPlayerFacade). The
// front end makes one back end per video, drives it every frame with Tick and releases it once.
//  - LoadLocal / LoadUrl false: the back end refused the video; it has already freed whatever it made on
//    the way (the front end drops it without a Release).
//  - LoadData false: the back end does not play bytes; the front end releases it and plays a cache file.
//  - IsReady: the load has finished (with or without a texture); polled once a frame after Tick.
//  - Play / Pause only once the front end is ready; Stop when the player is released while playing.
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/gfx/texture.h"

namespace narravel::player::video {

class VideoPlayerBackend {
public:
    virtual ~VideoPlayerBackend() = default;

    virtual std::shared_ptr<platform::Texture> GetTexture() = 0;
    virtual bool LoadLocal(const std::string& path, bool loop) = 0;
    virtual bool LoadUrl(const std::string& url, bool loop) = 0;
    virtual bool LoadData(std::span<const uint8_t> data, bool loop) = 0;
    virtual bool IsReady() = 0;
    virtual void SetVolume(float volume) = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual void Tick() = 0;
    virtual void Release() = 0;
    // The class name the front end's messages give.
    virtual const char* ClassName() const = 0;
};

} // namespace narravel::player::video
