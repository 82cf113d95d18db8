/*
 * Turns a requested sound name into a decoded or streamed clip and hands it over through a
 * callback. Both Load methods pass the first path to LoadInto, which has LoadClip pick a road: an
 * http(s) address goes to LoadWithEngine, a local file wanted for streaming is opened into
 * `stream`, and the rest goes through LoadBytes. A failure reaches the callback as a null clip,
 * with no error code beside it. `result` and `stream` are the state the roads leave behind;
 * Destroy renews the lifetime before it clears them, so a late answer cannot fill `result` again.
 */
#include "resources/audio_clip_loader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <exception>

#include "platform/core/log.h"
#include "platform/crypto/md5.h"
#include "platform/net/url.h"
#include "resources/http_request_host.h"

namespace narravel::player {
namespace {

using platform::AudioClip;
using platform::AudioFormat;
using ClipRef = AudioClipLoader::ClipRef;

void LogClipError(const std::string& name, AudioFormat format, const std::string& why) {
    platform::Log::Error("Audio clip '" + name + "' (" + std::string(platform::ToString(format)) +
                         ") not loaded: " + why);
}

// Cuts off the query and fragment before looking for the dot, since they may hold dots and slashes
// of their own: "sounds/Door.WAV?v=1.2" gives ".wav". A dot before the last slash belongs to a
// folder, so "v1.2/door" gives an empty string.
std::string LowerExtension(std::string_view target) {
    const size_t query = target.find_first_of("?#");
    if (query != std::string_view::npos) target = target.substr(0, query);
    const size_t slash = target.find_last_of('/');
    const size_t dot = target.find_last_of('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    std::string ext(target.substr(dot));
    // std::tolower is undefined for negative values other than EOF, so each character goes in as
    // unsigned char.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

// Hex digests may differ in letter case alone, so the MD5 comparison ignores it. The sizes are
// compared first because std::equal reads as many characters from b as a holds.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// The engine's audio download when the app installs none: a GET through the shared HTTP client with the
// download limits of a sound, the body checked against the list's MD5 when there is one, then decoded
// whole as the in-memory road does.
void DownloadOverHttp(const std::string& url, const std::optional<std::string>& expectedMd5,
                      AudioClipLoader::OnLoaded onLoaded) {
    static platform::Ref<HttpRequestHost> slot;
    HttpRequestHost* host = HttpRequestHost::Obtain(slot, "AudioDownload");
    if (!AudioClipLoader::IsUrl(url) || !host) {
        platform::Log::Error("Audio clip '" + url + "' not loaded: only http and https sounds are downloaded");
        onLoaded(nullptr);
        return;
    }
    // The response may arrive after this function has returned, so the lambda owns copies of the
    // address, the hash and the callback.
    host->Request(DownloadLimits::Request(url, ContentKind::Sound), [url, expectedMd5,
                                                                     onLoaded](platform::HttpResponse response) {
        const std::string shown = platform::Url::Redact(url);
        if (!response.ok()) {
            platform::Log::Error("Audio clip '" + shown + "' not loaded: " + response.errorText);
            onLoaded(nullptr);
            return;
        }
        // The hash covers the body as received and must be taken before DecodeBytes, which moves
        // the vector away. With no listed hash this step is skipped.
        if (expectedMd5 &&
            !EqualsNoCase(platform::Md5::HashHex(std::span<const uint8_t>(response.body)), *expectedMd5)) {
            platform::Log::Error("Audio clip '" + shown +
                                 "' not loaded: the download does not match its hash in the resource list");
            onLoaded(nullptr);
            return;
        }
        std::string error;
        ClipRef clip = AudioClipLoader::DecodeBytes(std::move(response.body), url, false, error);
        if (!clip) platform::Log::Error("Audio clip '" + shown + "' not loaded: " + error);
        onLoaded(std::move(clip));
    });
}

} // namespace

AudioClipLoader::~AudioClipLoader() = default;

// The size check keeps the loop inside the span; bytes shorter than the text simply do not match.
bool AudioClipLoader::StartsWithAscii(std::span<const uint8_t> bytes, std::string_view text) {
    if (bytes.size() < text.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (bytes[i] != uint8_t(text[i])) return false;
    return true;
}

// Mp3 is the fallback and is not tested for, so it is also the answer for empty or very short
// input. The decoder then has to refuse what is no sound.
AudioFormat AudioClipLoader::DetectFormat(std::span<const uint8_t> bytes) {
    if (StartsWithAscii(bytes, "OggS")) return AudioFormat::OggVorbis;
    if (StartsWithAscii(bytes, "RIFF")) return AudioFormat::Wav;
    if (StartsWithAscii(bytes, "FORM")) return AudioFormat::Aiff;
    return AudioFormat::Mp3;
}

// The comparison is case-sensitive and covers the scheme only; what follows it is not examined.
bool AudioClipLoader::IsUrl(std::string_view text) {
    return text.starts_with("http://") || text.starts_with("https://");
}

std::string AudioClipLoader::EngineTarget(const std::string& target) {
    if (IsUrl(target) || target.starts_with("file://")) return target;
    return "file://" + target;
}

// Unlike DetectFormat, which falls back to Mp3, an unknown or absent extension here means Ogg
// Vorbis.
AudioType AudioClipLoader::TypeFromExtension(std::string_view target) {
    const std::string ext = LowerExtension(target);
    if (ext == ".wav") return AudioType::Wav;
    if (ext == ".aiff") return AudioType::Aiff;
    if (ext == ".mp3") return AudioType::Mpeg;
    return AudioType::OggVorbis;
}

ClipRef AudioClipLoader::DecodeBytes(std::vector<uint8_t> bytes, const std::string& name, bool streaming,
                                     std::string& error) {
    // The format has to be read before the next line moves the bytes into their source.
    const AudioFormat format = DetectFormat(bytes);
    auto source = std::make_shared<platform::MemoryByteSource>(std::move(bytes));
    ClipRef clip = streaming ? AudioClip::Stream(std::move(source), format, name, error)
                             : AudioClip::Decode(std::move(source), format, name, error);
    if (!clip) LogClipError(name, format, error);
    return clip;
}

void AudioClipLoader::LoadWithEngine(const std::string& target, OnLoaded onLoaded,
                                     std::optional<std::string> expectedMd5) {
    const std::string url = EngineTarget(target);
    const AudioType type = TypeFromExtension(url);
    // A copy: it may replace itself. The built-in download checks the list's hash; an installed engine
    // download gets the bytes itself and is trusted with them.
    const Download fetch =
        download ? download : Download([expectedMd5](const std::string& u, AudioType, OnLoaded done) {
            DownloadOverHttp(u, expectedMd5, std::move(done));
        });
    // The callback sits behind a shared pointer because std::function may copy the lambda: the
    // copies then share one slot, and emptying it is seen by them all.
    auto once = std::make_shared<OnLoaded>(std::move(onLoaded));
    fetch(url, type, [url, once](ClipRef clip) {
        if (!*once) return; // called once only, whatever the download does
        // The slot is emptied before the callback runs, so a second answer arriving from inside
        // `done` finds nothing to call. An empty onLoaded ends at the check above in the same way.
        OnLoaded done = std::move(*once);
        *once = nullptr;
        if (clip) clip->SetName(url);
        done(std::move(clip));
    });
}

void AudioClipLoader::LoadClip(const std::string& name, bool streaming, OnLoaded onLoaded, ResourceProvider* provider) {
    std::shared_ptr<ResourceProvider> appWide;
    if (!provider) {
        appWide = ResourceProvider::GetProvider(); // held for the call
        provider = appWide.get();
    }
    std::string path;
    // A provider that has no path for the name, or gives an empty one, leads to LoadBytes at the
    // end.
    if (ResourceProvider::TryGetFilePath(provider, name, path) && !path.empty()) {
        if (IsUrl(path)) {
            // Fetched by its address, the sound is still checked against what the provider's list holds.
            LoadWithEngine(path, std::move(onLoaded), ResourceProvider::ListedMd5(provider, name));
            return;
        }
        // Only a streamed clip reads the local file directly; for a whole clip the path goes
        // unused and the provider delivers the bytes.
        if (streaming) {
            std::string error;
            // Assigning the member drops the loader's hold on a file opened by an earlier load.
            stream = platform::FileByteSource::Open(path, error);
            std::array<uint8_t, 4> head{};
            if (!stream || stream->ReadAt(0, head) < 4) {
                stream.reset();
                if (onLoaded) onLoaded(nullptr);
                return;
            }
            const AudioFormat format = DetectFormat(head);
            ClipRef clip = AudioClip::Stream(stream, format, name, error);
            if (!clip) {
                LogClipError(name, format, error);
                stream.reset(); // no clip reads from it
            }
            if (onLoaded) onLoaded(std::move(clip));
            return;
        }
    }
    LoadBytes(provider, name, streaming, std::move(onLoaded), false);
}

void AudioClipLoader::LoadBytes(ResourceProvider* provider, const std::string& name, bool streaming, OnLoaded onLoaded,
                                bool retried) {
    // Held weakly: a provider that keeps this callback must not be kept alive by it.
    std::weak_ptr<ResourceProvider> weak;
    // A null provider leaves the weak pointer empty, so lock() fails in the callback and no second
    // attempt is made.
    if (provider) weak = provider->weak_from_this();
    ResourceProvider::LoadData(
        provider, name,
        ResourceProvider::BytesCallback([weak, name, streaming, retried, onLoaded = std::move(onLoaded)](
                                            std::optional<ResourceProvider::Bytes> data) mutable {
            ClipRef clip;
            // Tells an answer with bytes, even empty ones, from no answer at all. Only the first
            // can point to a bad stored copy and lead to a retry.
            const bool had = data.has_value();
            // The batch relies on exactly one answer per load, whatever a decoder throws.
            try {
                std::string error;
                if (data && !data->empty()) clip = DecodeBytes(std::move(*data), name, streaming, error);
            } catch (const std::exception& e) {
                platform::Log::Error("Audio clip '" + name + "' not loaded: " + e.what());
                clip.reset();
            }
            // Bytes that are no sound may be a bad stored copy: dropped, the sound is fetched once more.
            if (!clip && had && !retried) {
                // The second attempt passes retried as true, so a sound that fails again is
                // answered with null instead of looping. The callback moves into that attempt and
                // the return skips the answer below, which keeps it to one.
                if (auto source = weak.lock(); source && ResourceProvider::Discard(source.get(), name)) {
                    LoadBytes(source.get(), name, streaming, std::move(onLoaded), true);
                    return;
                }
            }
            // This call stands outside the try block, so an exception thrown by the callback is
            // not taken for a decoding failure and answered twice.
            if (onLoaded) onLoaded(std::move(clip));
        }));
}

void AudioClipLoader::LoadInto(const std::vector<std::string>& paths, bool streaming,
                               std::function<void()> onComplete) {
    // An empty list counts as a finished load: the old clip is released and completion is reported
    // at once.
    if (paths.empty()) {
        result.reset();
        if (onComplete) onComplete();
        return;
    }
    // Only the first path is used. The guard ties the callback to the current lifetime, which
    // matters because it captures `this`. `result` is set before onComplete runs, so the listener
    // can read it there.
    LoadClip(paths[0], streaming, lifetime_.Guard([this, onComplete = std::move(onComplete)](ClipRef clip) {
        result = std::move(clip);
        if (onComplete) onComplete();
    }));
}

void AudioClipLoader::Load(const std::vector<std::string>& paths, std::function<void()> onComplete) {
    LoadInto(paths, false, std::move(onComplete));
}

void StreamingAudioClipLoader::Load(const std::vector<std::string>& paths, std::function<void()> onComplete) {
    LoadInto(paths, true, std::move(onComplete));
}

// Gives up this loader's references only; a clip that someone else also holds lives on through its
// shared pointer.
void AudioClipLoader::Destroy() {
    lifetime_.Renew(); // a load still under way stores nothing
    result.reset();
    stream.reset();
}

} // namespace narravel::player
