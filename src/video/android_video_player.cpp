/*
 * Plays a video through a Java player object and blits its picture into a GL texture that the
 * engine can draw. After a load, repeated `Tick` calls wait for the player, learn the video's size
 * and queue the GL work as render thread events. Those events carry only an integer id, which is
 * looked up in a locked registry, so one that arrives after the release finds nothing to do.
 * `RenderState` is what both sides share; its lock keeps `Release` and the render steps from using
 * the player at the same time.
 */
#include "video/android_video_player.h"

#include "platform/core/log.h"
#include "platform/media/external_texture.h"

namespace narravel::player::video {

using platform::JavaVideoBridge;

bool AndroidVideoPlayer::IsAvailable() {
    // The first answer is kept, a negative one too: a bridge that appears later is not noticed
    // until the reset.
    if (availabilityAsked_) return available_;
    availabilityAsked_ = true;
    JavaVideoBridge* bridge = JavaVideoBridge::Current();
    if (!bridge || !bridge->DeviceIsGLES()) return available_ = false;
    try {
        available_ = bridge->ClassIsAvailable(kJavaClassName);
    } catch (...) {
        available_ = false;
    }
    return available_;
}

void AndroidVideoPlayer::ResetForTests() {
    availabilityAsked_ = available_ = false;
    std::lock_guard lock(instancesLock_);
    instances_.clear();
}

bool AndroidVideoPlayer::IsRegistered(int32_t id) { return FindInstance(id) != nullptr; }

void AndroidVideoPlayer::Register(const std::shared_ptr<RenderState>& state) {
    std::lock_guard lock(instancesLock_);
    // Ids count up instead of reusing freed ones, so a late event for an old player does not reach
    // a newer one.
    state->id = nextInstanceId_++;
    instances_[state->id] = state;
}

// Returns a shared owner, so the state stays alive for the caller even if another thread
// unregisters it right after the lock is let go.
std::shared_ptr<AndroidVideoPlayer::RenderState> AndroidVideoPlayer::FindInstance(int32_t id) {
    std::lock_guard lock(instancesLock_);
    auto it = instances_.find(id);
    return it == instances_.end() ? nullptr : it->second;
}

void AndroidVideoPlayer::Unregister(RenderState& state) {
    // A negative id marks a state that is already out of the registry, which makes a second call
    // harmless.
    if (state.id < 0) return;
    std::lock_guard lock(instancesLock_);
    // The caller must hold its own reference to the state: the registry's may be the last other
    // one, and `id` is still written after this.
    instances_.erase(state.id);
    state.id = -1;
}

AndroidVideoPlayer::~AndroidVideoPlayer() { Release(); }

// The new player stays in a local until `call` has accepted it. Each failure returns before the
// members are set, so the object remains as it was.
template <class F> bool AndroidVideoPlayer::LoadWith(F&& call) {
    std::shared_ptr<platform::JavaVideoPlayerObject> player;
    JavaVideoBridge* bridge = IsAvailable() ? JavaVideoBridge::Current() : nullptr;
    if (!bridge) return false;
    try {
        player = bridge->NewPlayer(kJavaClassName);
    } catch (const std::exception& e) {
        platform::Log::Error(std::string("Unable to create android video: ") + e.what());
        return false;
    }
    if (!player) return false;
    try {
        if (!call(*player)) return false; // disposed with `player`
    } catch (const std::exception& e) {
        platform::Log::Error(std::string("unable to load android video ") + e.what());
        return false;
    }
    javaPlayer_ = player;
    state_ = std::make_shared<RenderState>();
    state_->javaPlayer = player;
    Register(state_);
    prepared_ = false;
    return true;
}

bool AndroidVideoPlayer::LoadLocal(const std::string& path, bool loop) {
    return LoadWith([&](platform::JavaVideoPlayerObject& p) { return p.videoWithPath(path, loop); });
}

bool AndroidVideoPlayer::LoadData(std::span<const uint8_t> data, bool loop) {
    return LoadWith([&](platform::JavaVideoPlayerObject& p) { return p.videoWithData(data, loop); });
}

void AndroidVideoPlayer::Play() {
    if (javaPlayer_) javaPlayer_->playVideo();
}
void AndroidVideoPlayer::Pause() {
    if (javaPlayer_) javaPlayer_->pauseVideo();
}
void AndroidVideoPlayer::Stop() {
    if (javaPlayer_) javaPlayer_->stopVideo();
}

// Moves on in stages over several calls: wait until the player is ready, ask for the size, queue
// the blit's creation, then wrap its texture and queue an update on every further call.
void AndroidVideoPlayer::Tick() {
    if (!javaPlayer_ || !state_) return;
    if (!prepared_) {
        try {
            prepared_ = javaPlayer_->isReady();
        } catch (...) {
            prepared_ = false;
        }
        if (!prepared_) return;
    }
    // A height below 1 means the size is not known yet. A negative answer ends this call and
    // leaves the height below 1, so the next call asks again.
    if (videoHeight_ < 1) {
        try {
            videoWidth_ = javaPlayer_->getVideoWidth();
            if (videoWidth_ < 0) return;
            videoHeight_ = javaPlayer_->getVideoHeight();
            if (videoHeight_ < 0) return;
            if (state_->blitHandle == 0 && !createIssued_ && videoWidth_ >= 1 && videoHeight_ >= 1) {
                {
                    // `OnRenderCreate` reads the size under the same lock on the render thread, so
                    // it has to be stored before the event is queued.
                    std::lock_guard lock(state_->lock);
                    state_->width = videoWidth_;
                    state_->height = videoHeight_;
                }
                // Creation finishes later on another thread, and `blitHandle` stays 0 until then;
                // this flag prevents a second request in between.
                createIssued_ = true;
                platform::RenderThreadEvents::Issue(&OnRenderCreate, state_->id);
                platform::Log::Info("Called to create Blit");
                return;
            }
        } catch (const std::exception& e) {
            platform::Log::Error(std::string("NativeVideoPlayer.Update ") + e.what());
            return;
        }
    }
    // The id is written by `OnRenderCreate` on the render thread, so some calls may pass before
    // there is a texture to wrap. Updates queued in the meantime return early for lack of a blit.
    if (!texture_ && state_->blitTextureId >= 1)
        texture_ = platform::ExternalTexture::Wrap(uint32_t(state_->blitTextureId.load()), videoWidth_, videoHeight_);
    platform::RenderThreadEvents::Issue(&OnRenderUpdate, state_->id);
}

void AndroidVideoPlayer::OnRenderCreate(int32_t id) {
    std::shared_ptr<RenderState> s = FindInstance(id);
    if (!s) return;
    std::lock_guard lock(s->lock);
    // `Release` empties `javaPlayer`, so a creation still queued at that point makes nothing that
    // would have to be destroyed again.
    if (s->blitHandle != 0 || !s->javaPlayer) return;
    JavaVideoBridge* bridge = JavaVideoBridge::Current();
    if (!bridge) return;
    // A native thread must be attached to the Java VM before it can call into Java.
    bridge->AttachCurrentThread();
    int32_t source = 0;
    try {
        source = s->javaPlayer->createGLESTexture();
    } catch (...) {
        source = 0;
    }
    const uintptr_t handle = bridge->Blit().Create();
    s->blitHandle = handle;
    s->blitTextureId = bridge->Blit().Initialize(handle, s->width, s->height, source);
}

void AndroidVideoPlayer::OnRenderUpdate(int32_t id) {
    std::shared_ptr<RenderState> s = FindInstance(id);
    if (!s) return;
    std::lock_guard lock(s->lock);
    JavaVideoBridge* bridge = JavaVideoBridge::Current();
    if (s->blitHandle == 0 || !s->javaPlayer || !bridge) return;
    bridge->AttachCurrentThread();
    try {
        // Without an update from the player the blit is skipped and the texture keeps its last
        // picture.
        if (!s->javaPlayer->updateGLES()) return;
    } catch (...) {
        return;
    }
    bridge->Blit().Update(s->blitHandle);
}

void AndroidVideoPlayer::OnRenderRelease(int32_t id) {
    std::shared_ptr<RenderState> s = FindInstance(id);
    if (!s) return;
    // `s` keeps the state alive once the registry has let go of it.
    Unregister(*s);
    // `Release` queues this event while it holds the lock, so this waits until it has finished
    // with the state.
    std::lock_guard lock(s->lock);
    std::shared_ptr<platform::JavaVideoPlayerObject> player = std::move(s->releasingJavaPlayer);
    if (!player) return;
    JavaVideoBridge* bridge = JavaVideoBridge::Current();
    if (bridge && s->blitHandle != 0) {
        bridge->Blit().Destroy(s->blitHandle);
        s->blitHandle = 0;
    }
    // A failure here is swallowed so that the player is still disposed of below.
    try {
        if (bridge) bridge->AttachCurrentThread();
        player->releaseSurface();
    } catch (...) {
    }
    player.reset(); // disposes of the Java object
}

// Ends playback at once, but leaves the GL objects to the render thread if a blit exists. A
// repeated call, such as the destructor's after an explicit release, finds both pointers empty and
// does nothing.
void AndroidVideoPlayer::Release() {
    bool releaseOnRenderThread = false;
    if (javaPlayer_ && state_) {
        std::lock_guard lock(state_->lock); // no render step uses the player while it goes
        try {
            javaPlayer_->releaseVideo();
        } catch (const std::exception& e) {
            platform::Log::Error(std::string("unable to release android video ") + e.what());
        }
        // Moving the player away makes creation and update events that are already queued return
        // early; only `OnRenderRelease` looks at the new place.
        state_->releasingJavaPlayer = std::move(state_->javaPlayer);
        // With a blit, the player must outlive this call, because its surface is released together
        // with the blit on the render thread.
        if (state_->blitHandle != 0) {
            releaseOnRenderThread = true;
            platform::RenderThreadEvents::Issue(&OnRenderRelease, state_->id);
        } else {
            state_->releasingJavaPlayer.reset(); // no blit and no surface were made
        }
    }
    javaPlayer_.reset();
    texture_.reset();
    // When the render thread finishes the job, the entry has to stay: `OnRenderRelease` finds the
    // state by its id and unregisters it itself.
    if (state_ && !releaseOnRenderThread) Unregister(*state_);
    state_.reset();
}

} // namespace narravel::player::video
