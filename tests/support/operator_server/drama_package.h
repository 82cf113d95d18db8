#pragma once
// DramaPackage: a drama as the operator serves it for download, read from a folder or a ZIP archive: every
// file with its bytes, MD5 (lower-case hex) and size, and a manifest XML that names the drama data file and
// lists every file as an asset of one episode. Paths use "/" and are relative to the folder (or to the
// archive's root, or to its one top folder when the drama file is not at the root).
//
// Only the files read are ever served, so no request reaches outside them: a link in the folder is not
// followed, and an archive entry whose name is absolute or holds a ".." part is left out.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace narravel::test {

struct DramaPackageFile {
    std::string path;
    std::string md5;
    std::int64_t size = 0;
    std::shared_ptr<const std::string> bytes;
};

class DramaPackage {
public:
    // What a file is served as (path, bytes as read -> bytes served); empty: as read.
    using FileTransform = std::function<std::string(const std::string& path, std::string bytes)>;

    // A folder, or else a ZIP archive. Throws std::runtime_error when it cannot be read or holds no files.
    static std::shared_ptr<const DramaPackage> Open(const std::string& path, const FileTransform& transform = {});
    static std::shared_ptr<const DramaPackage> FromFolder(const std::string& folder,
                                                          const FileTransform& transform = {});
    static std::shared_ptr<const DramaPackage> FromZip(const std::string& archive, const FileTransform& transform = {});

    // The folder or archive it was read from.
    const std::string& Source() const { return source_; }
    const std::vector<DramaPackageFile>& Files() const { return files_; }
    const DramaPackageFile* FindByHash(const std::string& md5) const;
    // "drama.dat" when the folder has it (a built drama), else "drama.json" (a source folder).
    const std::string& DataFile() const { return dataFile_; }
    const std::string& ManifestXml() const { return manifest_; }
    const std::string& ManifestHash() const { return manifestHash_; }

private:
    static std::shared_ptr<const DramaPackage> Finish(std::shared_ptr<DramaPackage> package,
                                                      const FileTransform& transform);

    std::string source_;
    std::vector<DramaPackageFile> files_;
    std::string dataFile_;
    std::string manifest_;
    std::string manifestHash_;
};

// The path with every byte outside the URL's unreserved set (and "/") percent-encoded.
std::string UrlPath(const std::string& path);

} // namespace narravel::test
