#pragma once
// LocalDirectoryProvider: files of one folder on disk, named by paths relative to it. Answers at once
// (inside the call), reading whole files; lists a folder's files recursively, files before sub-folders.
//
// Confinement: a path that is absolute, climbs above the folder with "..", holds a backslash or a NUL byte,
// or resolves (through a symbolic link) outside the folder is refused with an error log line and gives no
// data. Files above `maxFileSize` bytes are refused the same way.
#include <cstdint>
#include <optional>
#include <string>

#include "resources/resource_provider.h"

namespace narravel::player {

class LocalDirectoryProvider : public ResourceProvider {
public:
    static constexpr std::uint64_t kDefaultMaxFileSize = 512ull << 20;

    // None means the app's data folder; an empty text means the working folder.
    explicit LocalDirectoryProvider(std::optional<std::string> basePath);

    const std::string& basePath() const { return basePath_; }
    void SetMaxFileSize(std::uint64_t bytes) { maxFileSize_ = bytes; }

protected:
    using ResourceProvider::LoadDataImplementation;
    void LoadDataImplementation(const std::string& path, BytesCallback onLoaded) override;
    bool ListImplementation(const std::string& subPath, NamesCallback onReady) override;
    // Always true; filePath is the file's location when it exists, empty otherwise.
    bool TryGetFilePathImplementation(const std::string& path, std::string& filePath) override;

private:
    bool InsideBase(const std::string& candidate) const;

    std::string basePath_;
    std::uint64_t maxFileSize_ = kDefaultMaxFileSize;
};

} // namespace narravel::player
