/*
 * Plays one video per player on the back end kind the process has settled on. A load makes a back
 * end and offers it the video; once it is taken, Accept lists the player for app-wide volume
 * changes and creates a host object whose Updater drives Tick. Tick waits for readiness, takes the
 * texture and runs the callbacks. Release takes the player off the list, stops playback, drops the
 * texture and hands the back end to the host for a delayed release.
 */
#include "video/video_player_facade.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "platform/core/log.h"
#include "platform/core/statics.h"
#include "platform/core/world.h"
#include "video/android_video_player.h"
#include "video/engine_video_player.h"
#include "video/video_files.h"
#include "video/vlc_video_texture.h"

namespace narravel::player::video {

// --- process-wide ----------------------------------------------------------------------------------

namespace {

// The chosen back end, the global volume and the Android players' registry start again from nothing.
const bool kJoined = platform::Statics::Join("video", [] {
    VideoPlayerFacade::ResetForTests();
    AndroidVideoPlayer::ResetForTests();
});

} // namespace

bool VideoPlayerFacade::StaticInit() {
    if (initialized_) return available_;
    initialized_ = true;
    // A factory given to ResetForTests is already set here and wins over the availability checks.
    if (!factory_) {
        if (AndroidVideoPlayer::IsAvailable()) {
            platform::Log::Info("NativeVideoPlayer: using Android implementation");
            factory_ = [] { return std::make_unique<AndroidVideoPlayer>(); };
        } else if (VlcVideoTexture::IsAvailable()) {
            platform::Log::Info("NativeVideoPlayer: using VLC implementation");
            factory_ = [] { return std::make_unique<VlcVideoTexture>(); };
        }
    }
    if (!factory_) {
        platform::Log::Info("NativeVideoPlayer: using Engine implementation");
        engineChosen_ = true;
        factory_ = [] { return std::make_unique<EngineVideoPlayer>(); };
    }
    available_ = bool(factory_);
    return available_;
}

// Needs StaticInit to have run: before that, with no factory set, the result is null. Both loads
// call StaticInit first.
std::unique_ptr<VideoPlayerBackend> VideoPlayerFacade::Create() {
    if (engineChosen_) return std::make_unique<EngineVideoPlayer>();
    return factory_ ? factory_() : nullptr;
}

void VideoPlayerFacade::SetGlobalVolume(float volume) {
    globalVolume_ = volume;
    if (players_)
        for (VideoPlayerFacade* p : *players_)
            p->ApplyVolume();
}

std::string VideoPlayerFacade::GetHash(std::span<const uint8_t> data) { return ContentHash(data); }

// Players that are already loaded keep their back ends and the volume last applied to them; just
// the choice for later loads starts afresh.
void VideoPlayerFacade::ResetForTests(BackendFactory factory) {
    factory_ = std::move(factory);
    initialized_ = engineChosen_ = available_ = false;
    globalVolume_ = 1;
}

// --- per player ------------------------------------------------------------------------------------

VideoPlayerFacade::~VideoPlayerFacade() {
    // onTexture is dropped, but a pending onReady still runs from Release, so whatever it captured
    // must still be alive when the player is destroyed.
    onTexture = nullptr;
    Release();
}

void VideoPlayerFacade::ApplyVolume() {
    // The two volumes multiply: a player at 0.5 under a global volume of 0.5 plays at 0.25.
    // Without a back end the value is just kept, and Accept applies it at the next load.
    if (backend_) backend_->SetVolume(volume_ * globalVolume_);
}

void VideoPlayerFacade::SetVolume(float volume) {
    volume_ = volume;
    ApplyVolume();
}

// The slot is emptied before the callback runs, so it cannot run twice, and a callback that starts
// another load can store a new one in the same slot.
void VideoPlayerFacade::CallOnReady(Callback& onReady) {
    if (!onReady) return;
    Callback run = std::move(onReady);
    onReady = nullptr;
    run();
}

bool VideoPlayerFacade::Accept(Callback onReady) {
    platform::World* world = platform::World::Current();
    if (!world) { // nothing could drive the back end
        platform::Log::Error("NativeVideoPlayer: no world to play a video in");
        backend_->Release();
        backend_.reset();
        CallOnReady(onReady);
        return false;
    }
    ApplyVolume();
    // From here Play and Pause just record the wish, until Tick sees a texture.
    ready_ = false;
    if (!players_) players_ = new std::vector<VideoPlayerFacade*>(); // lives with the process
    players_->push_back(this);
    onReady_ = std::move(onReady);
    platform::Entity* host = world->CreateEntity("VideoPlayer");
    host->AddComponent<Updater>()->player = this;
    host_ = host;
    return true;
}

bool VideoPlayerFacade::Load(const std::vector<uint8_t>* data, bool loop, Callback onReady) {
    Release();
    if (!data || !StaticInit()) {
        CallOnReady(onReady);
        return false;
    }
    backend_ = Create();
    // Bytes take a second way when they are refused: they are written to a cache file, and the
    // path overload starts over with a new back end.
    if (backend_->LoadData(*data, loop)) return Accept(std::move(onReady));
    platform::Log::Info(std::string("NativeVideoPlayer: LoadData is not implemented by ") + backend_->ClassName() +
                        ", using fallback");
    std::string cacheFile;
    try {
        cacheFile = CacheCopy(*data);
    } catch (const std::exception& e) {
        platform::Log::Warning(std::string("NativeVideoPlayer: cannot write the video cache file: ") + e.what());
        backend_->Release();
        backend_.reset();
        ready_ = true;
        CallOnReady(onReady);
        return false;
    }
    Load(cacheFile, loop, std::move(onReady));
    return IsLoaded();
}

bool VideoPlayerFacade::Load(const std::string& path, bool loop, Callback onReady) {
    if (backend_ && !host_) { // refused bytes: released at once, no host exists yet
        backend_->Release();
        backend_.reset();
    }
    Release();
    if (path.empty() || !StaticInit()) return false;
    // The prefix test is case-sensitive; a path that starts with neither form is looked up as a
    // local file.
    if (path.rfind("http://", 0) == 0 || path.rfind("https://", 0) == 0) {
        backend_ = Create();
        if (!backend_->LoadUrl(path, loop)) {
            platform::Log::Info(std::string("NativeVideoPlayer: LoadUrl is not implemented by ") +
                                backend_->ClassName() + ", using fallback");
            backend_.reset(); // it cleaned up after itself
            CallOnReady(onReady);
            return false;
        }
        return Accept(std::move(onReady));
    }
    std::error_code ec;
    // The error_code form does not throw, so a path that cannot be examined counts as a missing
    // file.
    if (!std::filesystem::exists(path, ec)) {
        CallOnReady(onReady);
        return false;
    }
    backend_ = Create();
    if (!backend_->LoadLocal(path, loop)) {
        backend_.reset(); // it cleaned up after itself
        CallOnReady(onReady);
        return false;
    }
    return Accept(std::move(onReady));
}

void VideoPlayerFacade::Play() {
    if (playing_ || !backend_) return;
    playing_ = true;
    if (ready_) backend_->Play();
}

void VideoPlayerFacade::Pause() {
    if (!playing_ || !backend_) return;
    playing_ = false;
    if (ready_) backend_->Pause();
}

void VideoPlayerFacade::Tick() {
    if (!backend_) return;
    backend_->Tick();
    if (ready_ || !backend_->IsReady()) return;
    // With no texture yet, ready_ stays false and the following frames ask again. onReady has then
    // already run and left its slot, which is what lets onTexture run when the texture arrives.
    texture_ = backend_->GetTexture();
    if (texture_) {
        ready_ = true;
        if (playing_) backend_->Play();
    }
    if (onReady_) {
        CallOnReady(onReady_);
    } else if (texture_ && onTexture) {
        Callback run = std::move(onTexture);
        onTexture = nullptr;
        run();
    }
}

void VideoPlayerFacade::Release() {
    if (!backend_) return;
    if (players_) players_->erase(std::remove(players_->begin(), players_->end(), this), players_->end());
    if (playing_) backend_->Stop();
    playing_ = false;
    ready_ = true;
    // The texture belongs to the back end, which goes away: the player hands out none from now on.
    texture_.reset();
    if (platform::Entity* host = host_.Get()) {
        // The updater is cut off before it is destroyed, so an Update that still comes finds no
        // player to call.
        if (auto* updater = host->GetComponent<Updater>()) {
            updater->player = nullptr;
            updater->Destroy();
        }
        host->AddComponent<DeferredRelease>()->backend = std::move(backend_);
    } else {
        backend_->Release();
    }
    host_.Reset();
    backend_.reset();
    CallOnReady(onReady_);
}

// --- DeferredRelease -------------------------------------------------------------------------------

VideoPlayerFacade::DeferredRelease::~DeferredRelease() {
    if (backend) backend->Release(); // the world went away first
}

void VideoPlayerFacade::DeferredRelease::Update() {
    if (!backend) return;
    // Counts 3, 2, 1 down over three updates; the fourth releases the back end and destroys the
    // host with it.
    if (framesLeft > 0) {
        --framesLeft;
        return;
    }
    backend->Release();
    backend.reset();
    GetEntity().SetActive(false);
    GetEntity().Destroy();
}

} // namespace narravel::player::video
