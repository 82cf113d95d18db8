// A headless host steps a fixed clock, faster or slower than real time: its captures show the video frame
// due at each capture's time (and the sound follows), not whatever the decoder had ready.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/audio/audio_device.h"
#include "platform/gfx/camera.h"
#include "platform/gfx/renderer.h"
#include "platform/gfx/shader.h"
#include "platform/host/host.h"
#include "platform/image/image_decoder.h"
#include "support/log_capture.h"
#include "support/video_clips.h"
#include "video/engine_video_player.h"
#include "video_test_support.h"

namespace narravel::test {
namespace {

using platform::Color32;

// Puts the player's texture on the quad once it has one.
class ShowTexture : public platform::Behaviour {
public:
    player::video::EngineVideoPlayer* backend = nullptr;
    platform::QuadRenderer* quad = nullptr;

protected:
    void Update() override {
        if (backend->GetTexture()) quad->SetTexture(backend->GetTexture());
    }
};

// The left column of the green bar on a row of the top half of a captured PNG, or -1.
int BarColumnIn(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    auto picture = platform::ImageDecoder::DecodePng(bytes, why);
    if (!picture) {
        ADD_FAILURE() << path << ": " << why;
        return -1;
    }
    const uint8_t* row = picture->rgba.data() + size_t(10) * picture->width * 4;
    for (uint32_t x = 0; x < picture->width; ++x)
        if (Near({row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]}, {0, 255, 1, 255}, 14)) return int(x);
    return -1;
}

TEST(VideoHeadlessCaptureTest, EachCaptureShowsTheFrameDueAtItsTime) {
    ASSERT_NE(SharedDevice(), nullptr);
    const auto dir = std::filesystem::temp_directory_path() / ("narravel_video_capture_" + std::to_string(::getpid()));
    LogCapture log;
    // A host opens the loopback device itself when none is open (and plays the track on it).
    const bool hostAudio = platform::AudioDevice::Output() == platform::AudioOutput::Closed;
    bool exact = false;
    int64_t heard = 0;
    {
        platform::HostOptions options;
        options.headless = true;
        options.width = options.height = 64;
        // Steps of 0.2 s: more than the player's queue of frames at 8 frames a second.
        options.targetFrameRate = 5;
        options.captureDir = dir.string();
        options.captureTimes = {0.4, 0.6, 1.0, 1.6};
        options.maxSeconds = 1.6;
        platform::Host host(options);
        ASSERT_TRUE(host.Start());
        auto* cameraEntity = host.GetWorld().CreateEntity("camera");
        cameraEntity->GetTransform().SetLocalPosition({0, 0, -10});
        cameraEntity->AddComponent<platform::Camera>()->orthographicSize = 1;
        auto* e = host.GetWorld().CreateEntity("video");
        auto* quad = e->AddComponent<platform::QuadRenderer>();
        quad->SetPixelsPerUnit(32);
        quad->SetSharedMaterial(std::make_shared<platform::Material>(platform::Shader::Find("Sprites/Default")));
        player::video::EngineVideoPlayer backend;
        auto* show = e->AddComponent<ShowTexture>();
        show->backend = &backend;
        show->quad = quad;
        ASSERT_TRUE(backend.LoadLocal(VideoClip("tone"), false));
        backend.Play(); // the clock runs from the frame the player is prepared on (frame 1: time 0)
        EXPECT_EQ(host.Run(), 0);
        exact = backend.player()->IsExact();
        heard = backend.player()->Audio() ? backend.player()->Audio()->PlayedFrames() : 0;
        backend.Release();
        host.GetWorld().FlushDestroyed();
    }
    EXPECT_TRUE(exact);
    // Heard on the host's loopback device from the first frame on, without a gap: all 1.6 s at 48 kHz.
    if (hostAudio) {
        EXPECT_EQ(heard, 76800);
    }
    // Capture at t is the frame ending at t; the video's clock is then t - 0.2, so frame floor(8 (t - 0.2)).
    const struct {
        const char* file;
        int bar;
    } expected[] = {{"frame_0.40.png", 8}, {"frame_0.60.png", 24}, {"frame_1.00.png", 48}, {"frame_1.60.png", 24}};
    for (const auto& c : expected)
        EXPECT_EQ(BarColumnIn((dir / c.file).string()), c.bar) << c.file;
    EXPECT_EQ(log.Count(platform::LogLevel::Warning), 0u);
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace narravel::test
