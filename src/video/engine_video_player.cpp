/*
 * Plays a video through the engine's player, pumped by a component on a holder entity in the
 * current world. An accepted load returns true before the video is prepared. The component's
 * updates then drive the player and, on success or error, call back into the back end, which takes
 * the texture and turns ready. The component keeps a raw pointer to the player the back end owns,
 * so Release must clear it before the player is deleted.
 */
#include "video/engine_video_player.h"

#include <filesystem>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "video/video_files.h"

namespace narravel::player::video {
namespace {

// From the last dot, dot included; empty when there is none.
std::string Extension(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    // A dot before the last slash belongs to a folder: in "media.d/clip" the dot is at 5 and the
    // slash at 7, so the result is empty.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return path.substr(dot);
}

} // namespace

void EngineVideoPlayer::PrepareWaiter::Update() {
    if (!player) return;
    if (!subscribed) {
        subscribed = true;
        player->onError = [this](const std::string& message) {
            platform::Log::Error("Video '" + source + "' not played: " + message);
            player->onError = nullptr;
            if (onPrepared) onPrepared();
        };
    }
    // A fixed-step world (headless runs, captures) shows the frame due at its time, however fast decoding is.
    player->SetExact(GetWorld().GetTime().FixedStep());
    player->Update(GetWorld().GetTime().DeltaTimeExact());
    if (player && player->IsPrepared() && onPrepared) {
        // Moved out and cleared before the call, so the report comes once and the running function
        // does not depend on the member staying set.
        auto run = std::move(onPrepared);
        onPrepared = nullptr;
        run();
    }
}

EngineVideoPlayer::~EngineVideoPlayer() { Release(); }

bool EngineVideoPlayer::Load(const std::string& source, bool loop) {
    platform::World* world = platform::World::Current();
    if (!world) {
        platform::Log::Error("NativeVideoPlayer: no world to play a video in");
        return false;
    }
    prepared_ = false;
    platform::Entity* holder = world->CreateEntity("VideoPlayer");
    holder_ = holder;
    player_ = std::make_unique<platform::VideoPlayer>();
    auto* waiter = holder->AddComponent<PrepareWaiter>();
    waiter->player = player_.get();
    waiter->source = source;
    waiter->onPrepared = [this] { OnPrepared(); };
    player_->SetLooping(loop);
    player_->Open(source); // prepares; playback waits for Play
    return true;
}

void EngineVideoPlayer::OnPrepared() {
    // Also reached after an error, so a ready back end may still have no texture.
    texture_ = player_ ? player_->OutputTexture() : nullptr;
    prepared_ = true;
}

bool EngineVideoPlayer::LoadUrl(const std::string& url, bool loop) {
    if (Extension(url) != ".mp4") return false;
    return Load(url, loop);
}

bool EngineVideoPlayer::LoadLocal(const std::string& path, bool loop) {
    if (Extension(path) == ".mp4") return Load(path, loop);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return false;
    std::string target;
    try {
        auto bytes = ReadWholeFile(path);
        if (!bytes) throw std::runtime_error("cannot read " + path);
        target = CacheCopy(*bytes);
    } catch (const std::exception& e) {
        platform::Log::Error(std::string("NativeVideoPlayer_Unity unable to copy video") + e.what());
        return false;
    }
    return Load(target, loop);
}

// Without a player and a live holder this does nothing, and the volume is not kept for a later
// load.
void EngineVideoPlayer::SetVolume(float volume) {
    if (PlayerExists()) player_->SetVolume(volume);
}

void EngineVideoPlayer::Play() {
    if (PlayerExists()) player_->Play();
}

void EngineVideoPlayer::Pause() {
    if (PlayerExists()) player_->Pause();
}

void EngineVideoPlayer::Stop() {
    if (!PlayerExists()) return;
    // The player stays open, so a later Play starts again from the beginning.
    player_->Pause();
    player_->Seek(0);
}

void EngineVideoPlayer::Release() {
    if (player_) player_->Close(); // joins the decoding thread now
    // The holder may already be gone, and the destructor repeats Release after an explicit one, so
    // each step tests what is left.
    if (platform::Entity* holder = holder_.Get()) {
        if (auto* waiter = holder->GetComponent<PrepareWaiter>()) {
            waiter->player = nullptr;
            waiter->onPrepared = nullptr;
        }
        holder->SetActive(false);
        holder->Destroy();
    }
    holder_.Reset();
    player_.reset();
    texture_.reset();
}

} // namespace narravel::player::video
