#pragma once
// DesktopJavaVideoBridge: a stand-in for the Android Java bridge on desktop builds, so that the Android
// back end's own logic (its registry, events and blit texture) runs in tests and tools. Its Java player
// decodes through the engine's VideoPlayer (bytes go through a temporary file), its blit plug-in copies the
// player's output texture into a render texture of the same size, and it keeps a log of the calls made.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/render_texture.h"
#include "platform/media/java_video_bridge.h"
#include "platform/media/video_player.h"

namespace narravel::platform {

class DesktopJavaVideoBridge : public JavaVideoBridge, public VideoBlitPlugin {
public:
    bool gles = true;           // what DeviceIsGLES answers
    bool classAvailable = true; // what the Java class's isAvailable answers
    bool refuseVideos = false;  // videoWithPath / videoWithData answer false
    bool failConstruction = false;
    double secondsPerUpdate = 1.0 / 30; // how far each updateGLES moves a playing video
    std::vector<std::string> calls;     // "isAvailable", "new", "videoWithPath", "blitCreate", ...

    bool DeviceIsGLES() override;
    bool ClassIsAvailable(const std::string& className) override;
    std::unique_ptr<JavaVideoPlayerObject> NewPlayer(const std::string& className) override;
    void AttachCurrentThread() override { calls.push_back("attach"); }
    VideoBlitPlugin& Blit() override { return *this; }

    uintptr_t Create() override;
    int32_t Initialize(uintptr_t handle, int32_t width, int32_t height, int32_t sourceTexture) override;
    void Update(uintptr_t handle) override;
    void Destroy(uintptr_t handle) override;
    size_t LiveBlits() const { return blits_.size(); }

    // The stand-in players' output textures by GL name, for the blit.
    std::map<int32_t, std::weak_ptr<Texture>> sources;

private:
    struct BlitContext {
        std::shared_ptr<RenderTexture> destination;
        int32_t source = 0;
    };
    std::map<uintptr_t, BlitContext> blits_;
    uintptr_t nextHandle_ = 1;
};

} // namespace narravel::platform
