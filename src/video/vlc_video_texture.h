#pragma once
// VlcVideoTexture: the back end that decodes a local file with libvlc 3 into a frame buffer and copies each
// decoded frame on the main thread into a 24-bit RGB texture. libvlc is opened at the first load (dlopen),
// so a machine without it only logs a warning. IsAvailable answers false in this system: the front end never
// chooses it; tools and tests make it directly.
//
// Threads: libvlc's decoding thread runs the format, lock and unlock callbacks; the main thread runs the
// interface. `frameLock_` guards the frame fields: the decoder holds it from lock to unlock while it writes
// the picture into the buffer, the main thread while it copies the buffer. The callbacks find their
// instance through libvlc's opaque pointer.
//
// A failed load frees what it made (the front end drops refused back ends without a Release). A picture
// size change (a new format callback) replaces the buffer and the texture; a zero size is refused in the
// format callback. The file is first opened by the engine's decoder: one it refuses (a container it does
// not play, such as a playlist) never reaches libvlc, and the picture size it reads is the buffer's size.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "video/video_player_backend.h"

struct libvlc_instance_t;
struct libvlc_media_player_t;

namespace narravel::player::video {

class VlcVideoTexture : public VideoPlayerBackend {
public:
    // Sets the availability state to 0 and answers false.
    static bool IsAvailable();
    static int32_t Availability() { return availability_; }
    // Tests and tools: the options the last load handed to libvlc_new.
    static const std::vector<std::string>& LastOptions() { return lastOptions_; }

    VlcVideoTexture() = default;
    ~VlcVideoTexture() override;

    std::shared_ptr<platform::Texture> GetTexture() override { return texture_; }
    bool LoadLocal(const std::string& path, bool loop) override;
    bool LoadUrl(const std::string&, bool) override { return false; }
    bool LoadData(std::span<const uint8_t>, bool) override { return false; }
    bool IsReady() override { return texture_ != nullptr; }
    void SetVolume(float volume) override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    void Tick() override;
    void Release() override;
    const char* ClassName() const override { return "VlcVideoTexture"; }

    float volume() const { return volume_; }
    int64_t framesCopied() const { return framesCopied_; }

    // libvlc's callbacks (public for the C trampolines).
    unsigned OnFormat(char* chroma, unsigned* width, unsigned* height, unsigned* pitches, unsigned* lines);
    void* OnLock(void** planes);
    void OnUnlock();

private:
    void FreeHandles();

    std::shared_ptr<platform::Texture> texture_;
    libvlc_instance_t* vlcInstance_ = nullptr;
    libvlc_media_player_t* mediaPlayer_ = nullptr;
    std::unique_ptr<std::mutex> frameLock_;
    int32_t frameWidth_ = 0, frameHeight_ = 0;
    std::atomic<bool> frameReady_{false};
    std::vector<uint8_t> frameBuffer_;             // frameWidth x frameHeight x 3, packed R, G, B
    int32_t visibleWidth_ = 0, visibleHeight_ = 0; // the picture's size without the decoder's padding
    float volume_ = 1;
    int64_t framesCopied_ = 0;
    std::vector<uint8_t> scratch_;

    static inline int32_t availability_ = -1;
    static inline std::vector<std::string> lastOptions_;
};

} // namespace narravel::player::video
