/*
 * Routes content requests to a provider and wraps each answer so that receivers see one consistent
 * contract. The static operations without a provider argument take the app-wide one and hold it
 * for the call. The loads, text included, end in the LoadData that takes a provider and a
 * FullBytesCallback, which refuses empty requests, guards against double answers and turns
 * provider errors into "no data". From there the virtual full-form load runs, and its default
 * falls back to the bytes-only load. The app-wide slot is read and written under its mutex.
 */
#include "resources/resource_provider.h"

#include <atomic>
#include <limits>
#include <mutex>

#include "platform/core/log.h"
#include "platform/core/statics.h"
#include "platform/text/text_encoding.h"
#include "resources/resource_path.h"

namespace narravel::player {

namespace {
const bool kProviderStatics =
    platform::Statics::Join("resources.provider", [] { ResourceProvider::SetProvider(nullptr); });
} // namespace
namespace {

using Bytes = ResourceProvider::Bytes;

// Starting at 1 leaves 0 free to mean no provider. The atomic lets providers be constructed on
// several threads without sharing an id.
std::atomic<std::uint64_t> nextId{1};

// The generation changes under the same lock as the provider. Reading the two takes two calls,
// though, and a SetProvider may fall between them.
struct AppWideProvider {
    std::mutex mutex;
    std::shared_ptr<ResourceProvider> provider;
    std::uint64_t generation = 0;
};

// A local static is built on first use, so the slot works even when reached during the start-up of
// another source file.
AppWideProvider& AppWide() {
    static AppWideProvider slot;
    return slot;
}

// Clamps at 2147483647, since a plain cast of a larger size could turn negative and FileBytes
// would then see an empty file.
std::int32_t LengthOf(const Bytes& bytes) {
    constexpr auto kMax = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(bytes.size() < kMax ? bytes.size() : kMax);
}

// Keeps the exactly-once promise around a provider call: a second answer is dropped (its buffer given
// back), and a provider that throws before answering is answered with no data. An error thrown by the
// receiver's own callback is the caller's business and passes through.
struct CallOnce {
    bool called = false;
    bool receiverThrew = false;
};

// UTF-16 or UTF-32 text whose last unit may have lost its zero bytes to the trailing-NUL trim ("A" in
// UTF-16LE is 41 00): the missing zeros are put back, so the unit decodes as the character it was.
std::string DecodeWide(std::span<const std::uint8_t> text, std::size_t unit, bool bigEndian) {
    if (text.size() % unit == 0) {
        return unit == 2 ? platform::DecodeUtf16(text, bigEndian) : platform::DecodeUtf32(text, bigEndian);
    }
    std::vector<std::uint8_t> padded(text.begin(), text.end());
    // Rounds up to the next whole unit: one byte of UTF-16 becomes (1 / 2 + 1) * 2 = 2 bytes, and
    // five bytes of UTF-32 become (5 / 4 + 1) * 4 = 8.
    padded.resize((text.size() / unit + 1) * unit, 0);
    return unit == 2 ? platform::DecodeUtf16(padded, bigEndian) : platform::DecodeUtf32(padded, bigEndian);
}

} // namespace

ResourceProvider::ResourceProvider() : id_(nextId.fetch_add(1)) {}

std::shared_ptr<ResourceProvider> ResourceProvider::GetProvider() {
    auto& slot = AppWide();
    std::lock_guard lock(slot.mutex);
    return slot.provider;
}

void ResourceProvider::SetProvider(std::shared_ptr<ResourceProvider> provider) {
    std::shared_ptr<ResourceProvider> previous;
    {
        auto& slot = AppWide();
        std::lock_guard lock(slot.mutex);
        previous = std::move(slot.provider);
        slot.provider = std::move(provider);
        ++slot.generation;
    }
    // `previous` is destroyed here, outside the lock, in case its destructor installs another provider.
}

std::uint64_t ResourceProvider::ProviderGeneration() {
    auto& slot = AppWide();
    std::lock_guard lock(slot.mutex);
    return slot.generation;
}

void ResourceProvider::LoadData(const std::string& path, BytesCallback onLoaded) {
    const auto provider = GetProvider(); // held for the call, should it be replaced meanwhile
    LoadData(provider.get(), path, std::move(onLoaded));
}

void ResourceProvider::LoadData(const std::string& path, FullBytesCallback onLoaded) {
    const auto provider = GetProvider();
    LoadData(provider.get(), path, std::move(onLoaded));
}

void ResourceProvider::LoadData(ResourceProvider* provider, const std::string& path, BytesCallback onLoaded) {
    // The receiver gets exactly the file's bytes as its own array: a lent buffer is copied and given back
    // at once, so its stale tail never reaches a decoder.
    LoadData(provider, path,
             FullBytesCallback([onLoaded = std::move(onLoaded)](Bytes* data, std::int32_t length, Release release) {
                 std::optional<Bytes> own;
                 if (data != nullptr) {
                     const auto view = FileBytes(data, length);
                     // The array can be moved only when it is not lent and holds nothing beyond
                     // the file. A 4096-byte buffer delivered with length 100 takes the other
                     // branch, which copies 100 bytes.
                     if (!release && view.size() == data->size()) {
                         own = std::move(*data);
                     } else {
                         own.emplace(view.begin(), view.end());
                     }
                 }
                 // Must follow the copy, because the view points into the lent buffer. It comes
                 // before the receiver, so the buffer is back even if the receiver throws or
                 // starts another load.
                 if (release) release();
                 if (onLoaded) onLoaded(std::move(own));
             }));
}

// A null provider or an empty path is answered with no data at once and without a log line.
// Otherwise the provider gets a guarded callback, and the handlers below answer in its place if it
// throws first.
void ResourceProvider::LoadData(ResourceProvider* provider, const std::string& path, FullBytesCallback onLoaded) {
    // Even with nobody listening, a lent buffer has to be given back.
    if (!onLoaded)
        onLoaded = [](Bytes*, std::int32_t, Release release) {
            if (release) release();
        };
    if (provider == nullptr || path.empty()) {
        onLoaded(nullptr, 0, {});
        return;
    }
    // Shared because the provider may keep the callback and answer after this function has
    // returned.
    auto state = std::make_shared<CallOnce>();
    // Takes copies: the handlers below still need onLoaded, and the path reference may be gone
    // when a late answer comes.
    FullBytesCallback guarded = [state, onLoaded, path](Bytes* data, std::int32_t length, Release release) {
        if (state->called) {
            platform::Log::Error("Resource provider answered twice for " + ResourcePath::Printable(path));
            if (release) release();
            return;
        }
        // Set before the receiver runs, so a second answer arriving from inside it, or after it
        // threw, is already refused.
        state->called = true;
        try {
            onLoaded(data, length, std::move(release));
        } catch (...) {
            // Lets the handlers below tell a receiver's error, which goes on to the caller, from a
            // provider's error, which is logged and ends here.
            state->receiverThrew = true;
            throw;
        }
    };
    try {
        provider->LoadDataImplementation(path, std::move(guarded));
    } catch (const std::exception& e) {
        if (state->receiverThrew) throw;
        platform::Log::Error("Unable to load " + ResourcePath::Printable(path) + ": " + e.what());
        // A provider that threw after answering is only logged. Otherwise the flag is set before
        // the empty answer, so a callback the provider had stored and calls later is dropped.
        if (!state->called) {
            state->called = true;
            onLoaded(nullptr, 0, {});
        }
    } catch (...) {
        if (state->receiverThrew) throw;
        platform::Log::Error("Unable to load " + ResourcePath::Printable(path) + ": unknown error");
        if (!state->called) {
            state->called = true;
            onLoaded(nullptr, 0, {});
        }
    }
}

void ResourceProvider::LoadText(const std::string& path, TextCallback onLoaded) {
    const auto provider = GetProvider();
    LoadText(provider.get(), path, std::move(onLoaded));
}

void ResourceProvider::LoadText(ResourceProvider* provider, const std::string& path, TextCallback onLoaded) {
    LoadData(provider, path,
             FullBytesCallback([onLoaded = std::move(onLoaded)](Bytes* data, std::int32_t length, Release release) {
                 // The decoded text is a string of its own, so the buffer can go back before the
                 // receiver runs.
                 std::optional<std::string> text = DecodeText(data, length);
                 if (release) release();
                 if (onLoaded) onLoaded(std::move(text));
             }));
}

bool ResourceProvider::List(const std::string& subPath, NamesCallback onReady, bool fullPaths) {
    const auto provider = GetProvider();
    return List(provider.get(), subPath, std::move(onReady), fullPaths);
}

bool ResourceProvider::List(ResourceProvider* provider, const std::string& subPath, NamesCallback onReady,
                            bool fullPaths) {
    // Gives providers a callable target, so an implementation may call onReady without testing it.
    if (!onReady) onReady = [](std::optional<std::vector<std::string>>) {};
    if (provider == nullptr) {
        onReady(std::nullopt);
        return false;
    }
    // With an empty subPath there is nothing to put in front of the names, so the provider's
    // answer passes through unwrapped.
    if (!fullPaths || subPath.empty()) return provider->ListImplementation(subPath, std::move(onReady));
    return provider->ListImplementation(
        subPath, NamesCallback([subPath, onReady](std::optional<std::vector<std::string>> names) {
            if (names) {
                for (auto& name : *names)
                    name = ResourcePath::Join(subPath, name);
            }
            onReady(std::move(names));
        }));
}

bool ResourceProvider::TryGetFilePath(const std::string& path, std::string& filePath) {
    const auto provider = GetProvider();
    return TryGetFilePath(provider.get(), path, filePath);
}

// `path` and `filePath` must be different strings: the output is cleared first, which would empty
// a shared one and make the request fail.
bool ResourceProvider::TryGetFilePath(ResourceProvider* provider, const std::string& path, std::string& filePath) {
    filePath.clear();
    if (provider == nullptr || path.empty()) return false;
    const bool result = provider->TryGetFilePathImplementation(path, filePath);
    // Drops whatever a provider wrote before it reported failure.
    if (!result) filePath.clear();
    return result;
}

bool ResourceProvider::Discard(ResourceProvider* provider, const std::string& path) {
    if (provider == nullptr || path.empty()) return false;
    return provider->DiscardImplementation(path);
}

bool ResourceProvider::DiscardImplementation(const std::string&) { return false; }

std::optional<std::string> ResourceProvider::ListedMd5(ResourceProvider* provider, const std::string& path) {
    if (provider == nullptr || path.empty()) return std::nullopt;
    return provider->ListedMd5Implementation(path);
}

std::optional<std::string> ResourceProvider::ListedMd5Implementation(const std::string&) { return std::nullopt; }

// Takes the smaller of length and array size: for a 4096-byte array, length 100 gives 100 bytes
// and length 5000 gives 4096.
std::span<const std::uint8_t> ResourceProvider::FileBytes(const Bytes* data, std::int32_t length) {
    if (data == nullptr || length <= 0) return {};
    const auto n = static_cast<std::size_t>(length);
    return std::span<const std::uint8_t>(data->data(), n < data->size() ? n : data->size());
}

// No data gives none, while an empty file gives an empty text, so a reader can tell a missing file
// from a blank one.
std::optional<std::string> ResourceProvider::DecodeText(const Bytes* data, std::int32_t length) {
    if (data == nullptr) return std::nullopt;
    return DecodeText(FileBytes(data, length));
}

std::string ResourceProvider::DecodeText(std::span<const std::uint8_t> bytes) {
    std::size_t end = bytes.size();
    while (end > 0 && bytes[end - 1] == 0)
        --end; // trailing NUL bytes are padding, not text
    if (end == 0) return {};
    const auto text = bytes.first(end);
    const std::uint8_t first = text[0];
    // The marks tested below begin with EF, FE or FF, so other text skips those tests.
    if (first != 0xEF && first != 0xFE && first != 0xFF) return platform::DecodeUtf8(text);
    if (first == 0xFE && end >= 2 && text[1] == 0xFF) return DecodeWide(text.subspan(2), 2, true);
    if (first == 0xEF && end >= 3 && text[1] == 0xBB && text[2] == 0xBF) return platform::DecodeUtf8(text.subspan(3));
    // What is left: a little-endian mark (UTF-32 when FF FE 00 00), or a broken mark read as UTF-8.
    if (first == 0xFF && end >= 2 && text[1] == 0xFE) {
        // Has to come before the UTF-16 case, whose mark FF FE also begins this one. For FF FE 00
        // 00 41 00 00 00 the trim leaves five bytes, and the remaining 41 is padded back to 41 00
        // 00 00.
        if (end >= 4 && text[2] == 0 && text[3] == 0) return DecodeWide(text.subspan(4), 4, false);
        return DecodeWide(text.subspan(2), 2, false);
    }
    return platform::DecodeUtf8(text);
}

void ResourceProvider::LoadDataImplementation(const std::string& path, FullBytesCallback onLoaded) {
    LoadDataImplementation(path, BytesCallback([onLoaded = std::move(onLoaded)](std::optional<Bytes> data) {
                               if (!data) {
                                   onLoaded(nullptr, 0, {});
                                   return;
                               }
                               // The pointer leads to this callback's own parameter and is valid
                               // only until onLoaded returns. The empty release tells the receiver
                               // that it may move the array out.
                               onLoaded(&*data, LengthOf(*data), {});
                           }));
}

bool ResourceProvider::ListImplementation(const std::string&, NamesCallback onReady) {
    if (onReady) onReady(std::nullopt);
    return false;
}

bool ResourceProvider::TryGetFilePathImplementation(const std::string&, std::string& filePath) {
    filePath.clear();
    return false;
}

} // namespace narravel::player
