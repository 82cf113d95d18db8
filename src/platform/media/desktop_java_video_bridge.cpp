/*
 * Plays video through VideoPlayer behind the Java player interface and copies its frames with
 * Graphics::Blit. StandInPlayer owns the decoder; its createGLESTexture registers the output
 * texture in the bridge's sources map under the GL name, Initialize ties that name to a new render
 * texture, and Update blits from one to the other. The map holds weak references, so a registered
 * texture can go away with its player. Players keep a plain reference to the bridge, which
 * therefore has to outlive them.
 */
#include "platform/media/desktop_java_video_bridge.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/core/folders.h"
#include "platform/gfx/graphics.h"

namespace narravel::platform {
namespace {

class StandInPlayer : public JavaVideoPlayerObject {
public:
    explicit StandInPlayer(DesktopJavaVideoBridge& bridge) : bridge_(bridge) {}
    ~StandInPlayer() override { RemoveCopy(); }

    bool videoWithPath(const std::string& path, bool loop) override {
        bridge_.calls.push_back("videoWithPath");
        if (bridge_.refuseVideos) return false;
        player_.SetLooping(loop);
        return player_.Open(path);
    }
    bool videoWithData(std::span<const uint8_t> data, bool loop) override {
        bridge_.calls.push_back("videoWithData");
        if (bridge_.refuseVideos) return false;
        // The process id and this counter together give each copy its own file name, so players
        // running side by side don't overwrite each other's video.
        static std::atomic<int> serial{0};
        copy_ = Folders::TemporaryCache() /
                ("standin_" + std::to_string(::getpid()) + "_" + std::to_string(serial++) + ".mp4");
        std::filesystem::create_directories(copy_.parent_path());
        std::ofstream(copy_, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
        player_.SetLooping(loop);
        return player_.Open(copy_.string());
    }
    // A failed video counts as ready too, so a caller that polls this doesn't wait forever; the
    // size getters then give 0, while -1 means the size isn't known yet.
    bool isReady() override {
        player_.Update(0);
        return player_.IsPrepared() || player_.HasFailed();
    }
    int32_t getVideoWidth() override { return player_.IsPrepared() ? player_.Width() : player_.HasFailed() ? 0 : -1; }
    int32_t getVideoHeight() override { return player_.IsPrepared() ? player_.Height() : player_.HasFailed() ? 0 : -1; }
    void playVideo() override { player_.Play(); }
    void pauseVideo() override { player_.Pause(); }
    void stopVideo() override { player_.Stop(); }
    // Only pauses; closing the player and deleting the temporary copy wait for releaseSurface.
    void releaseVideo() override {
        bridge_.calls.push_back("releaseVideo");
        player_.Pause();
    }
    int32_t createGLESTexture() override {
        bridge_.calls.push_back("createGLESTexture");
        // The output texture is checked only after waiting for a frame; 0 tells the caller there
        // is none.
        player_.WaitForFrame();
        if (!player_.OutputTexture()) return 0;
        const int32_t name = int32_t(player_.OutputTexture()->NativeHandle());
        bridge_.sources[name] = player_.OutputTexture();
        return name;
    }
    bool updateGLES() override {
        const int64_t before = player_.FramesShown();
        player_.Update(bridge_.secondsPerUpdate);
        player_.WaitForFrame();
        // A changed frame count means a new picture. A count of 1 beforehand also answers true, so
        // a first frame shown before this call is still reported; staying at 5 gives false.
        return player_.FramesShown() != before || before == 1;
    }
    void releaseSurface() override {
        bridge_.calls.push_back("releaseSurface");
        player_.Close();
        RemoveCopy();
    }

private:
    void RemoveCopy() {
        // The path is empty unless videoWithData wrote a copy, so a file opened through
        // videoWithPath is never deleted here.
        if (copy_.empty()) return;
        std::error_code ec;
        // The error_code overload keeps a failed delete from throwing, which matters because the
        // destructor comes through here.
        std::filesystem::remove(copy_, ec);
        copy_.clear();
    }

    DesktopJavaVideoBridge& bridge_;
    VideoPlayer player_;
    std::filesystem::path copy_;
};

} // namespace

bool DesktopJavaVideoBridge::DeviceIsGLES() { return gles; }

bool DesktopJavaVideoBridge::ClassIsAvailable(const std::string&) {
    calls.push_back("isAvailable");
    return classAvailable;
}

std::unique_ptr<JavaVideoPlayerObject> DesktopJavaVideoBridge::NewPlayer(const std::string&) {
    calls.push_back("new");
    if (failConstruction) throw std::runtime_error("java.lang.NoClassDefFoundError");
    return std::make_unique<StandInPlayer>(*this);
}

uintptr_t DesktopJavaVideoBridge::Create() {
    calls.push_back("blitCreate");
    // Handles count up from 1 and aren't reused after Destroy, so an old handle finds no blit.
    const uintptr_t handle = nextHandle_++;
    blits_[handle] = {};
    return handle;
}

int32_t DesktopJavaVideoBridge::Initialize(uintptr_t handle, int32_t width, int32_t height, int32_t sourceTexture) {
    calls.push_back("blitInitialize");
    auto it = blits_.find(handle);
    if (it == blits_.end() || width < 1 || height < 1) return 0;
    it->second.destination = RenderTexture::Create({width, height, 0, RenderTextureFormat::Default});
    it->second.source = sourceTexture;
    return it->second.destination ? int32_t(it->second.destination->NativeHandle()) : 0;
}

void DesktopJavaVideoBridge::Update(uintptr_t handle) {
    auto it = blits_.find(handle);
    if (it == blits_.end() || !it->second.destination) return;
    // An unknown name gets an empty entry, whose lock gives null just as an expired texture's
    // does; the destination then keeps its last picture.
    auto source = sources[it->second.source].lock();
    if (source) Graphics::Blit(source.get(), it->second.destination.get());
}

void DesktopJavaVideoBridge::Destroy(uintptr_t handle) {
    calls.push_back("blitDestroy");
    blits_.erase(handle);
}

} // namespace narravel::platform
