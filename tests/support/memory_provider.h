#pragma once
// MemoryProvider: content files for tests, from a map, answered inside the call. Options give the
// behaviours tests rely on; with an option off, the slot is the interface's own default (the provider then
// behaves as one that implements only the bytes slot):
// - `reads` counts every request;
// - `everyPath` answers a path missing from `files` with those bytes;
// - `hold` keeps requests in `held` until `AnswerHeld` (a download that answers later);
// - `lend` lends `lendBuffer` (at least as long as the file, its tail left as it was) with a release that
//   counts `releases` and calls `onRelease`; `lent` is true in between;
// - `urlPrefix` gives each path a platform path (prefix + path), as web providers do;
// - `names` is what a listing answers (`listed` records the sub-path asked for).
// Header only: the tests that use it link the resources library, the support library does not.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "resources/resource_provider.h"

namespace narravel::test {

class MemoryProvider : public player::ResourceProvider {
public:
    std::map<std::string, Bytes> files;
    std::optional<Bytes> everyPath;
    bool hold = false;
    bool lend = false;
    Bytes lendBuffer;
    std::function<void()> onRelease;
    std::string urlPrefix;
    std::optional<std::vector<std::string>> names;

    int reads = 0;
    int releases = 0;
    bool lent = false;
    std::string listed;
    std::vector<std::pair<std::string, BytesCallback>> held;

    // Answers every held request (those made while answering too wait for the next call): with `bytes`
    // when given, else from the files.
    void AnswerHeld(std::optional<Bytes> bytes = std::nullopt) {
        auto requests = std::move(held);
        held.clear();
        for (auto& [path, callback] : requests)
            callback(bytes ? bytes : Find(path));
    }

protected:
    using ResourceProvider::LoadDataImplementation;
    void LoadDataImplementation(const std::string& path, BytesCallback onLoaded) override {
        ++reads;
        if (hold)
            held.emplace_back(path, std::move(onLoaded));
        else
            onLoaded(Find(path));
    }
    void LoadDataImplementation(const std::string& path, FullBytesCallback onLoaded) override {
        if (!lend) {
            ResourceProvider::LoadDataImplementation(path, std::move(onLoaded));
            return;
        }
        ++reads;
        const std::optional<Bytes> file = Find(path);
        if (!file) {
            onLoaded(nullptr, 0, {});
            return;
        }
        if (lendBuffer.size() < file->size()) lendBuffer.resize(file->size());
        std::copy(file->begin(), file->end(), lendBuffer.begin());
        lent = true;
        onLoaded(&lendBuffer, static_cast<std::int32_t>(file->size()), [this] {
            ++releases;
            lent = false;
            if (onRelease) onRelease();
        });
    }
    bool ListImplementation(const std::string& subPath, NamesCallback onReady) override {
        if (!names) return ResourceProvider::ListImplementation(subPath, std::move(onReady));
        listed = subPath;
        onReady(names);
        return true;
    }
    bool TryGetFilePathImplementation(const std::string& path, std::string& filePath) override {
        if (urlPrefix.empty()) return ResourceProvider::TryGetFilePathImplementation(path, filePath);
        filePath = urlPrefix + path;
        return true;
    }

private:
    std::optional<Bytes> Find(const std::string& path) const {
        const auto it = files.find(path);
        if (it != files.end()) return it->second;
        return everyPath;
    }
};

} // namespace narravel::test
