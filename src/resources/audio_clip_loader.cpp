#include "resources/audio_clip_loader.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <exception>

#include "platform/core/log.h"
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

std::string LowerExtension(std::string_view target) {
    const size_t query = target.find_first_of("?#");
    if (query != std::string_view::npos) target = target.substr(0, query);
    const size_t slash = target.find_last_of('/');
    const size_t dot = target.find_last_of('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    std::string ext(target.substr(dot));
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

// The engine's audio download when the app installs none: a GET through the shared HTTP client, the body
// decoded whole as the in-memory road does.
void DownloadOverHttp(const std::string& url, AudioType, AudioClipLoader::OnLoaded onLoaded) {
    static platform::Ref<HttpRequestHost> slot;
    HttpRequestHost* host = HttpRequestHost::Obtain(slot, "AudioDownload");
    if (!AudioClipLoader::IsUrl(url) || !host) {
        platform::Log::Error("Audio clip '" + url + "' not loaded: only http and https sounds are downloaded");
        onLoaded(nullptr);
        return;
    }
    host->Request(url, {}, [url, onLoaded](platform::HttpResponse response) {
        if (!response.ok()) {
            platform::Log::Error("Audio clip '" + url + "' not loaded: " + response.errorText);
            onLoaded(nullptr);
            return;
        }
        std::string error;
        ClipRef clip = AudioClipLoader::DecodeBytes(std::move(response.body), url, false, error);
        if (!clip) platform::Log::Error("Audio clip '" + url + "' not loaded: " + error);
        onLoaded(std::move(clip));
    });
}

} // namespace

AudioClipLoader::~AudioClipLoader() { *alive_ = false; }

bool AudioClipLoader::StartsWithAscii(std::span<const uint8_t> bytes, std::string_view text) {
    if (bytes.size() < text.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (bytes[i] != uint8_t(text[i])) return false;
    return true;
}

AudioFormat AudioClipLoader::DetectFormat(std::span<const uint8_t> bytes) {
    if (StartsWithAscii(bytes, "OggS")) return AudioFormat::OggVorbis;
    if (StartsWithAscii(bytes, "RIFF")) return AudioFormat::Wav;
    if (StartsWithAscii(bytes, "FORM")) return AudioFormat::Aiff;
    return AudioFormat::Mp3;
}

bool AudioClipLoader::IsUrl(std::string_view text) {
    return text.starts_with("http://") || text.starts_with("https://");
}

std::string AudioClipLoader::EngineTarget(const std::string& target) {
    if (IsUrl(target) || target.starts_with("file://")) return target;
    return "file://" + target;
}

AudioType AudioClipLoader::TypeFromExtension(std::string_view target) {
    const std::string ext = LowerExtension(target);
    if (ext == ".wav") return AudioType::Wav;
    if (ext == ".aiff") return AudioType::Aiff;
    if (ext == ".mp3") return AudioType::Mpeg;
    return AudioType::OggVorbis;
}

ClipRef AudioClipLoader::DecodeBytes(std::vector<uint8_t> bytes, const std::string& name, bool streaming,
                                     std::string& error) {
    const AudioFormat format = DetectFormat(bytes);
    auto source = std::make_shared<platform::MemoryByteSource>(std::move(bytes));
    ClipRef clip = streaming ? AudioClip::Stream(std::move(source), format, name, error)
                             : AudioClip::Decode(std::move(source), format, name, error);
    if (!clip) LogClipError(name, format, error);
    return clip;
}

void AudioClipLoader::LoadWithEngine(const std::string& target, OnLoaded onLoaded) {
    const std::string url = EngineTarget(target);
    const AudioType type = TypeFromExtension(url);
    const Download fetch = download ? download : Download(&DownloadOverHttp); // a copy: it may replace itself
    auto once = std::make_shared<OnLoaded>(std::move(onLoaded));
    fetch(url, type, [url, once](ClipRef clip) {
        if (!*once) return; // called once only, whatever the download does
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
    if (ResourceProvider::TryGetFilePath(provider, name, path) && !path.empty()) {
        if (IsUrl(path)) {
            LoadWithEngine(path, std::move(onLoaded));
            return;
        }
        if (streaming) {
            std::string error;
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
    ResourceProvider::LoadData(provider, name,
                               ResourceProvider::BytesCallback([name, streaming, onLoaded = std::move(onLoaded)](
                                                                   std::optional<ResourceProvider::Bytes> data) {
                                   ClipRef clip;
                                   // The batch relies on exactly one answer per load, whatever a decoder throws.
                                   try {
                                       std::string error;
                                       if (data && !data->empty())
                                           clip = DecodeBytes(std::move(*data), name, streaming, error);
                                   } catch (const std::exception& e) {
                                       platform::Log::Error("Audio clip '" + name + "' not loaded: " + e.what());
                                       clip.reset();
                                   }
                                   if (onLoaded) onLoaded(std::move(clip));
                               }));
}

void AudioClipLoader::LoadInto(const std::vector<std::string>& paths, bool streaming,
                               std::function<void()> onComplete) {
    if (paths.empty()) {
        result.reset();
        if (onComplete) onComplete();
        return;
    }
    LoadClip(paths[0], streaming, [this, alive = alive_, onComplete = std::move(onComplete)](ClipRef clip) {
        if (!*alive) return; // destroyed while the provider was busy
        result = std::move(clip);
        if (onComplete) onComplete();
    });
}

void AudioClipLoader::Load(const std::vector<std::string>& paths, std::function<void()> onComplete) {
    LoadInto(paths, false, std::move(onComplete));
}

void StreamingAudioClipLoader::Load(const std::vector<std::string>& paths, std::function<void()> onComplete) {
    LoadInto(paths, true, std::move(onComplete));
}

void AudioClipLoader::Destroy() {
    *alive_ = false; // a load still under way stores nothing
    alive_ = std::make_shared<bool>(true);
    result.reset();
    stream.reset();
}

} // namespace narravel::player
