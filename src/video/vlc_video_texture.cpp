/*
 * Plays a local file through libvlc, whose functions are looked up at run time. LoadLocal checks
 * the file, creates the player with this object as the callbacks' opaque pointer and starts
 * decoding at once. The decoding thread then agrees a picture format and fills the frame buffer
 * between OnLock and OnUnlock, raising a flag after each picture. Tick sees the flag, copies the
 * buffer and updates the texture. Playback pauses at the first texture, and Release must end the
 * decoding thread before the mutex and buffer go.
 */
#include "video/vlc_video_texture.h"

#include <dlfcn.h>
#include <vlc/vlc.h>

#include <cstring>
#include <stdexcept>

#include "platform/core/log.h"
#include "platform/media/video_decoder.h"

namespace narravel::player::video {
namespace {

// The libvlc entry points this back end calls, found once in the shared library.
struct VlcApi {
    // decltype just reads the type from the libvlc header, so no slot makes the program link
    // against the library.
    decltype(&libvlc_new) newInstance = nullptr;
    decltype(&libvlc_media_new_path) mediaNewPath = nullptr;
    decltype(&libvlc_media_player_new_from_media) playerNewFromMedia = nullptr;
    decltype(&libvlc_media_release) mediaRelease = nullptr;
    decltype(&libvlc_video_set_callbacks) setCallbacks = nullptr;
    decltype(&libvlc_video_set_format_callbacks) setFormatCallbacks = nullptr;
    decltype(&libvlc_audio_set_volume) setVolume = nullptr;
    decltype(&libvlc_media_player_play) play = nullptr;
    decltype(&libvlc_media_player_pause) pause = nullptr;
    decltype(&libvlc_media_player_stop) stop = nullptr;
    decltype(&libvlc_media_player_release) playerRelease = nullptr;
    decltype(&libvlc_release) release = nullptr;
};

// Throws std::runtime_error("library ...") when libvlc is missing and std::logic_error for a missing entry.
const VlcApi& Api() {
    // The lookup is tried once and its outcome kept: after a failure, later calls throw the same
    // error without opening the library again.
    static void* library = nullptr;
    static VlcApi api;
    static std::string failure;
    static bool tried = false;
    if (!tried) {
        tried = true;
        library = dlopen("libvlc.so.5", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* e = dlerror();
            failure = e ? e : "libvlc.so.5";
        } else {
            auto find = [&](auto& slot, const char* name) {
                // decltype(slot) is a reference type here, so the reference is stripped to get the
                // function pointer type for the cast.
                slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(dlsym(library, name));
                // Just the first missing name is kept, as the message for the whole lookup.
                if (!slot && failure.empty()) failure = std::string("missing ") + name;
            };
            find(api.newInstance, "libvlc_new");
            find(api.mediaNewPath, "libvlc_media_new_path");
            find(api.playerNewFromMedia, "libvlc_media_player_new_from_media");
            find(api.mediaRelease, "libvlc_media_release");
            find(api.setCallbacks, "libvlc_video_set_callbacks");
            find(api.setFormatCallbacks, "libvlc_video_set_format_callbacks");
            find(api.setVolume, "libvlc_audio_set_volume");
            find(api.play, "libvlc_media_player_play");
            find(api.pause, "libvlc_media_player_pause");
            find(api.stop, "libvlc_media_player_stop");
            find(api.playerRelease, "libvlc_media_player_release");
            find(api.release, "libvlc_release");
            if (!failure.empty()) failure = "entry:" + failure;
        }
    }
    if (!library) throw std::runtime_error(failure);
    // Drops the six characters of "entry:", so "entry:missing libvlc_new" is thrown as "missing
    // libvlc_new".
    if (!failure.empty()) throw std::logic_error(failure.substr(6));
    return api;
}

VlcVideoTexture* Self(void* opaque) { return static_cast<VlcVideoTexture*>(opaque); }

unsigned FormatCallback(void** opaque, char* chroma, unsigned* width, unsigned* height, unsigned* pitches,
                        unsigned* lines) {
    // The format callback receives the address of the opaque pointer, unlike the others, hence the
    // extra dereference.
    return Self(*opaque)->OnFormat(chroma, width, height, pitches, lines);
}
void CleanupCallback(void*) {}
void* LockCallback(void* opaque, void** planes) { return Self(opaque)->OnLock(planes); }
void UnlockCallback(void* opaque, void*, void* const*) { Self(opaque)->OnUnlock(); }
void DisplayCallback(void*, void*) {}

// Larger than any picture the engine's textures take; the format callback refuses more.
constexpr unsigned kMaxSide = 8192;

} // namespace

bool VlcVideoTexture::IsAvailable() {
    availability_ = 0;
    return availability_ > 0;
}

VlcVideoTexture::~VlcVideoTexture() { Release(); }

bool VlcVideoTexture::LoadLocal(const std::string& path, bool loop) {
    static const char* const kOptions[] = {"--no-xlib", "--no-video-title-show", "--video-filter=transform{type=vflip}",
                                           "--input-repeat=65545"};
    // The repeat option stands last, so passing 3 instead of 4 leaves it out for a video that does
    // not loop.
    const int count = loop ? 4 : 3;
    // Recorded before the library is looked up, so the options can be read even where the load
    // then fails.
    lastOptions_.assign(kOptions, kOptions + count);
    const VlcApi* api = nullptr;
    try {
        api = &Api();
    } catch (const std::logic_error& e) {
        platform::Log::Warning(
            std::string("NativeVideoPlayer_VLC: required function not found in NativeVideoPlayer library: ") +
            e.what());
        return false;
    } catch (const std::exception& e) {
        platform::Log::Warning(std::string("NativeVideoPlayer_VLC Library not found: ") + e.what());
        return false;
    }
    // libvlc opens whatever its demuxers recognise, playlists that name other files among them: only a
    // file the engine's decoder reads as one of the video containers it plays is handed over. Its picture
    // size is also the size libvlc is asked to deliver (the format callback).
    {
        platform::VideoDecoder probe;
        const std::string why = probe.Open(path);
        if (!why.empty()) {
            platform::Log::Warning("NativeVideoPlayer_VLC: " + path + ": " + why);
            return false;
        }
        visibleWidth_ = probe.width();
        visibleHeight_ = probe.height();
    }
    vlcInstance_ = api->newInstance(count, kOptions);
    if (!vlcInstance_) return false;
    libvlc_media_t* media = api->mediaNewPath(vlcInstance_, path.c_str());
    if (!media) {
        FreeHandles(); // refused: nothing may stay behind
        return false;
    }
    mediaPlayer_ = api->playerNewFromMedia(media);
    // The media player holds its own reference to the media, so ours can go right away, whether or
    // not the player was made.
    api->mediaRelease(media);
    if (!mediaPlayer_) {
        FreeHandles();
        return false;
    }
    // Has to exist before play, since the format and lock callbacks use it from the decoding
    // thread.
    frameLock_ = std::make_unique<std::mutex>();
    api->setCallbacks(mediaPlayer_, LockCallback, UnlockCallback, DisplayCallback, this);
    api->setFormatCallbacks(mediaPlayer_, FormatCallback, CleanupCallback);
    // A volume set before the load was just stored, as there was no media player to take it.
    SetVolume(volume_);
    // Decoding starts during the load because the first texture, and with it IsReady, needs a
    // decoded frame. libvlc answers 0 on success.
    if (api->play(mediaPlayer_) != 0) {
        FreeHandles();
        return false;
    }
    return true;
}

unsigned VlcVideoTexture::OnFormat(char* chroma, unsigned* width, unsigned* height, unsigned* pitches,
                                   unsigned* lines) {
    std::memcpy(chroma, "RV24", 4);
    if (*width == 0 || *height == 0 || *width > kMaxSide || *height > kMaxSide) {
        std::lock_guard lock(*frameLock_);
        frameWidth_ = frameHeight_ = 0;
        frameBuffer_.clear();
        return 0; // no buffer for this picture: libvlc gives up on the video output
    }
    // libvlc offers the decoder's padded size (a 320 x 240 H.264 picture comes as 320 x 258) and scales the
    // visible picture into whatever is answered here: asked for the picture's own size, it only crops.
    if (visibleWidth_ > 0 && visibleHeight_ > 0) {
        *width = unsigned(visibleWidth_);
        *height = unsigned(visibleHeight_);
    }
    {
        std::lock_guard lock(*frameLock_);
        frameWidth_ = int32_t(*width);
        frameHeight_ = int32_t(*height);
        // Three bytes per pixel without row padding: 320 x 240 gives a pitch of 960 and a buffer
        // of 230400 bytes.
        frameBuffer_.assign(size_t(*width) * size_t(*height) * 3, 0);
        // A flag left from the previous buffer would make Tick copy the new one while it still
        // holds zeros.
        frameReady_ = false;
    }
    pitches[0] = *width * 3;
    lines[0] = *height;
    // The number of picture buffers provided; there is one, and OnLock hands it out for each
    // picture.
    return 1;
}

void* VlcVideoTexture::OnLock(void** planes) {
    // The lock spans two callbacks, so a scoped guard cannot hold it. The format callback resizes
    // the buffer under the same mutex, so the pointer given out stays valid until OnUnlock.
    frameLock_->lock(); // held until OnUnlock, on this same decoding thread
    planes[0] = frameBuffer_.data();
    return nullptr;
}

void VlcVideoTexture::OnUnlock() {
    frameReady_ = true;
    frameLock_->unlock();
}

void VlcVideoTexture::Tick() {
    // Checked without the lock, so a frame with nothing new costs no waiting. It also covers the
    // time before a load, when there is no mutex to lock.
    if (!frameReady_.load()) return;
    std::unique_lock lock(*frameLock_);
    // Cleared while the lock is held, so a picture finished after this copy raises it again.
    // Pictures decoded between two ticks overwrite each other and just the latest is shown.
    frameReady_ = false;
    if (frameWidth_ <= 0 || frameHeight_ <= 0) return;
    const int32_t w = frameWidth_, h = frameHeight_;
    // Copying to scratch keeps the lock short: the decoder can go on while the texture is created
    // or updated.
    scratch_.assign(frameBuffer_.begin(), frameBuffer_.end());
    lock.unlock();
    // Taken before a size change can drop the texture, so a new size in mid-play does not pause
    // the video again.
    const bool first = !texture_;
    if (texture_ && (texture_->width() != w || texture_->height() != h)) texture_.reset(); // the size changed
    if (!texture_) {
        platform::TextureDesc desc;
        desc.width = uint32_t(w);
        desc.height = uint32_t(h);
        desc.format = platform::TextureFormat::RGB24;
        desc.wrapMode = platform::TextureWrapMode::Clamp;
        desc.readable = true;
        desc.name = "vlc video";
        texture_ = platform::Texture::Create(desc, scratch_).texture;
        if (!texture_) return;
    } else {
        texture_->UpdatePixels(scratch_);
    }
    ++framesCopied_;
    if (first && mediaPlayer_) Api().pause(mediaPlayer_); // rests on its first frame until Play
}

void VlcVideoTexture::SetVolume(float volume) {
    volume_ = volume;
    // libvlc takes a percentage: 0.5 becomes 50, and fractions of a percent are cut off.
    if (mediaPlayer_) Api().setVolume(mediaPlayer_, int(volume * 100));
}

void VlcVideoTexture::Play() {
    if (mediaPlayer_ && texture_) Api().play(mediaPlayer_);
}

void VlcVideoTexture::Pause() {
    // libvlc's pause is a toggle, so a second call would resume. The front end forwards it just
    // while it is playing.
    if (mediaPlayer_ && texture_) Api().pause(mediaPlayer_);
}

void VlcVideoTexture::Stop() {
    if (mediaPlayer_ && texture_) Api().stop(mediaPlayer_);
}

void VlcVideoTexture::FreeHandles() {
    // A handle exists only after a load got through Api, so the calls here cannot throw.
    if (mediaPlayer_) {
        Api().playerRelease(mediaPlayer_); // stops the decoding thread first
        mediaPlayer_ = nullptr;
    }
    if (vlcInstance_) {
        Api().release(vlcInstance_);
        vlcInstance_ = nullptr;
    }
}

void VlcVideoTexture::Release() {
    // Ends the callbacks first; they use the mutex and the buffer, which are cleared below. The
    // destructor may run this again, as each step accepts what is already gone.
    FreeHandles();
    if (frameLock_) {
        std::lock_guard lock(*frameLock_);
        frameWidth_ = frameHeight_ = 0;
        frameReady_ = false;
        frameBuffer_ = {};
    } else {
        frameWidth_ = frameHeight_ = 0;
        frameReady_ = false;
    }
    // The guard above has left its scope by now, so the mutex is unlocked when it is destroyed.
    frameLock_.reset();
    visibleWidth_ = visibleHeight_ = 0;
    texture_.reset();
}

} // namespace narravel::player::video
