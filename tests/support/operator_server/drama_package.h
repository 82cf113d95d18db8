#pragma once
// DramaPackage: a drama folder as the operator serves it for download: every regular file below the folder
// with its MD5 (lower-case hex) and size, and a manifest XML that names the drama data file and lists every
// file as an asset of one episode. Paths use "/" and are relative to the folder.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace narravel::test {

struct DramaPackageFile {
    std::string path;
    std::string md5;
    std::int64_t size = 0;
};

class DramaPackage {
public:
    // Throws std::runtime_error when the folder is missing or holds no files.
    static std::shared_ptr<const DramaPackage> FromFolder(const std::string& folder);

    const std::string& Folder() const { return folder_; }
    const std::vector<DramaPackageFile>& Files() const { return files_; }
    const DramaPackageFile* FindByHash(const std::string& md5) const;
    // "drama.dat" when the folder has it (a built drama), else "drama.json" (a source folder).
    const std::string& DataFile() const { return dataFile_; }
    const std::string& ManifestXml() const { return manifest_; }
    const std::string& ManifestHash() const { return manifestHash_; }

private:
    std::string folder_;
    std::vector<DramaPackageFile> files_;
    std::string dataFile_;
    std::string manifest_;
    std::string manifestHash_;
};

// The path with every byte outside the URL's unreserved set (and "/") percent-encoded.
std::string UrlPath(const std::string& path);

} // namespace narravel::test
