#pragma once
// AudioClipLoader and StreamingAudioClipLoader: audio files from a resource provider into clips, as asset
// loader kinds of the batch loader (the clip lives in `result`, named with the requested path).
//
// Roads, for a requested name:
//   - the provider maps it to an http(s) URL: the engine's audio download (both kinds), typed by the
//     URL's extension (.wav, .aiff, .mp3, anything else Ogg Vorbis); the built-in download keeps a sound's
//     download limits and checks the MD5 the provider's list holds for the name;
//   - streaming and the provider has a local file: the file is opened and kept open (`stream`) until
//     Destroy, and the clip decodes from it while it plays; a file under 4 bytes gives none;
//   - otherwise the provider's bytes, decoded whole (AudioClipLoader) or kept and decoded while playing
//     (StreamingAudioClipLoader without a local file).
// The first four bytes pick the decoder: "OggS" Ogg Vorbis, "RIFF" WAV, "FORM" AIFF, anything else MP3; a
// file the chosen decoder refuses gives none with an error log line; when its bytes came from the provider,
// the provider drops a stored copy and the file is loaded once more. Every load completes exactly once.
// Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio_byte_source.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/lifetime.h"
#include "resources/asset_loader.h"
#include "resources/resource_provider.h"

namespace narravel::player {

// What the engine's audio download is told to expect.
enum class AudioType : uint8_t { Wav, Aiff, Mpeg, OggVorbis };

class AudioClipLoader : public AssetLoader<platform::AudioClip> {
public:
    using ClipRef = std::shared_ptr<platform::AudioClip>;
    using OnLoaded = std::function<void(ClipRef clip)>;
    // The engine's audio download of a URL: calls onLoaded once with the clip or null. Without one
    // installed, http(s) sounds are fetched through the shared HTTP client and anything else gives none
    // with a log line.
    using Download = std::function<void(const std::string& url, AudioType type, OnLoaded onLoaded)>;
    static inline Download download;

    AudioClipLoader() = default;
    ~AudioClipLoader() override;

    void Load(const std::vector<std::string>& paths, std::function<void()> onComplete) override;
    void Destroy() override;

    // The loading road above; onLoaded is called exactly once. A null provider means the app-wide one.
    void LoadClip(const std::string& name, bool streaming, OnLoaded onLoaded, ResourceProvider* provider = nullptr);
    // expectedMd5: the list's hash of the file, checked by the built-in download.
    static void LoadWithEngine(const std::string& target, OnLoaded onLoaded,
                               std::optional<std::string> expectedMd5 = std::nullopt);

    static platform::AudioFormat DetectFormat(std::span<const uint8_t> bytes);
    static bool StartsWithAscii(std::span<const uint8_t> bytes, std::string_view text);
    static bool IsUrl(std::string_view text);
    // "file://" in front of a target that is neither a URL nor already a file URL.
    static std::string EngineTarget(const std::string& target);
    static AudioType TypeFromExtension(std::string_view target);
    // The in-memory road on bytes at hand: detection, then a whole or a streamed clip; null with the
    // reason in error.
    static ClipRef DecodeBytes(std::vector<uint8_t> bytes, const std::string& name, bool streaming, std::string& error);

    // The file kept open for a streamed clip, or null.
    std::shared_ptr<platform::FileByteSource> stream;

protected:
    static void LoadBytes(ResourceProvider* provider, const std::string& name, bool streaming, OnLoaded onLoaded,
                          bool retried);
    void LoadInto(const std::vector<std::string>& paths, bool streaming, std::function<void()> onComplete);

private:
    // Renewed by Destroy and ended with the loader, so a provider that answers late stores nothing.
    platform::Lifetime lifetime_;
};

class StreamingAudioClipLoader : public AudioClipLoader {
public:
    void Load(const std::vector<std::string>& paths, std::function<void()> onComplete) override;
};

} // namespace narravel::player
