#pragma once
// The platform's side of the Android video player: the Java player class reached over the Java bridge, the
// native blit plug-in that copies the Java decoder's texture into an RGBA texture, and the render-thread
// plug-in events through which the plug-in runs.
//
// On Android the bridge is JNI and the plug-in the app's "nativevideoplayerblit" library; they exist only
// there. A desktop build has no bridge installed (the Android back end then reports itself unavailable),
// and tests and tools install DesktopJavaVideoBridge (desktop_java_video_bridge.h), a stand-in whose Java
// player decodes through the engine's VideoPlayer. A Java exception arrives as a C++ exception.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace narravel::platform {

// One Java player object ("NativeVideoPlayer"), members as the Java class names them.
class JavaVideoPlayerObject {
public:
    virtual ~JavaVideoPlayerObject() = default;
    virtual bool videoWithPath(const std::string& path, bool loop) = 0;
    virtual bool videoWithData(std::span<const uint8_t> data, bool loop) = 0;
    virtual bool isReady() = 0;
    virtual int32_t getVideoWidth() = 0;  // negative while unknown
    virtual int32_t getVideoHeight() = 0; // negative while unknown
    virtual void playVideo() = 0;
    virtual void pauseVideo() = 0;
    virtual void stopVideo() = 0;
    virtual void releaseVideo() = 0;
    // Render thread.
    virtual int32_t createGLESTexture() = 0;
    virtual bool updateGLES() = 0;
    virtual void releaseSurface() = 0;
};

// The blit plug-in's four entry points (render thread).
class VideoBlitPlugin {
public:
    virtual ~VideoBlitPlugin() = default;
    virtual uintptr_t Create() = 0;
    // The GL name of a new RGBA destination texture of width x height.
    virtual int32_t Initialize(uintptr_t handle, int32_t width, int32_t height, int32_t sourceTexture) = 0;
    virtual void Update(uintptr_t handle) = 0;
    virtual void Destroy(uintptr_t handle) = 0;
};

class JavaVideoBridge {
public:
    virtual ~JavaVideoBridge() = default;
    // Whether the graphics device is OpenGL ES 2 or 3.
    virtual bool DeviceIsGLES() = 0;
    // The Java class's static isAvailable; throws when the class or the call fails.
    virtual bool ClassIsAvailable(const std::string& className) = 0;
    // A new Java player object; throws when it cannot be made.
    virtual std::unique_ptr<JavaVideoPlayerObject> NewPlayer(const std::string& className) = 0;
    // Attaches the calling (render) thread to the Java VM.
    virtual void AttachCurrentThread() = 0;
    virtual VideoBlitPlugin& Blit() = 0;

    // The installed bridge, or null.
    static JavaVideoBridge* Current();
    static void SetCurrent(std::shared_ptr<JavaVideoBridge> bridge);
};

// The engine's render-thread plug-in events: Issue queues a call of `callback(eventId)` for the render
// thread; the host (or a test) runs the queued calls with RunPending where the render thread draws.
class RenderThreadEvents {
public:
    using Callback = void (*)(int32_t eventId);
    static void Issue(Callback callback, int32_t eventId);
    static void RunPending();
    static size_t PendingCount();
};

} // namespace narravel::platform
