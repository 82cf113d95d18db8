/*
 * Loads a drama into memory from a folder or a ZIP archive and describes it in a manifest. Both
 * readers collect path and bytes for each file, then hand the unfinished package to Finish, which
 * applies the transform, sorts the files, picks the data file and writes the manifest. The order
 * matters: hashes must describe the bytes after the transform, and the manifest's own hash covers
 * the finished XML. Callers get the package as const.
 */
#include "drama_package.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/crypto/md5.h"
#include "platform/data/zip_archive.h"

namespace narravel::test {
namespace fs = std::filesystem;
namespace {

// 256 MiB (256 * 2^20 = 268,435,456 bytes), a limit for one file, not for the whole package.
constexpr std::uint64_t kMaxFileBytes = 256ull << 20;

// Works one character at a time, so the "&" of an entity it has just written is not escaped again:
// a&"b gives a&amp;&quot;b. The apostrophe can stay, as the manifest puts its attributes in double
// quotes.
std::string XmlAttribute(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string ReadAll(const fs::path& path) {
    // Binary mode, because line-end translation on some platforms would change the bytes, and with
    // them the hash and the size.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

DramaPackageFile MakeFile(std::string path, std::string bytes) {
    DramaPackageFile file;
    file.path = std::move(path);
    file.md5 = platform::Md5::HashHex(bytes);
    file.size = static_cast<std::int64_t>(bytes.size());
    // Moved last, since the hash and the size above are taken from `bytes`. Copies of the record
    // share this one buffer.
    file.bytes = std::make_shared<const std::string>(std::move(bytes));
    return file;
}

// An archive entry name as a package path, or "" when it must not be served.
std::string SafeEntryPath(std::string name) {
    // Must come before the checks, so that a\..\b is split and refused like a/../b.
    std::replace(name.begin(), name.end(), '\\', '/');
    if (name.empty() || name.front() == '/' || name.find(':') != std::string::npos) return "";
    size_t start = 0;
    // Checks each part between slashes. "a//b" is refused for its empty middle part, while "a/"
    // passes because its empty part is the last one; FromZip then skips it as a folder.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        const std::string part = name.substr(start, end - start);
        if (part == ".." || part == "." || (part.empty() && end != name.size())) return "";
        start = end + 1;
    }
    return name;
}

// Compares the whole path, so a drama file inside a subfolder does not count as being at the root.
bool IsDramaFile(const std::string& path) { return path == "drama.dat" || path == "drama.json"; }

} // namespace

std::string UrlPath(const std::string& path) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    // The unsigned type keeps bytes above 127 valid for isalnum and for the table index: a space
    // (0x20) becomes %20, and the UTF-8 bytes C3 A9 become %C3%A9.
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '/') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// A path that does not exist also goes to FromZip, whose error text therefore speaks of both
// forms.
std::shared_ptr<const DramaPackage> DramaPackage::Open(const std::string& path, const FileTransform& transform) {
    return fs::is_directory(path) ? FromFolder(path, transform) : FromZip(path, transform);
}

std::shared_ptr<const DramaPackage> DramaPackage::FromFolder(const std::string& folder,
                                                             const FileTransform& transform) {
    auto package = std::make_shared<DramaPackage>();
    const fs::path root(folder);
    if (!fs::is_directory(root)) throw std::runtime_error("not a drama folder: " + folder);
    package->source_ = fs::canonical(root).string();
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // is_regular_file looks through a link to its target, so links need the second test.
        // Linked folders are not entered, which is the iterator's default.
        if (!entry.is_regular_file() || entry.is_symlink()) continue;
        const std::string relative = fs::relative(entry.path(), root).generic_string();
        if (relative.empty() || relative.starts_with("..")) continue;
        // Tested before ReadAll, so an oversized file is never loaded.
        if (entry.file_size() > kMaxFileBytes) throw std::runtime_error("file too large: " + relative);
        package->files_.push_back(MakeFile(relative, ReadAll(entry.path())));
    }
    return Finish(std::move(package), transform);
}

std::shared_ptr<const DramaPackage> DramaPackage::FromZip(const std::string& archive, const FileTransform& transform) {
    std::string error;
    auto zip = platform::ZipArchive::OpenFile(archive, error);
    if (!zip) throw std::runtime_error("not a drama folder or ZIP archive: " + archive + " (" + error + ")");
    auto package = std::make_shared<DramaPackage>();
    package->source_ = archive;
    for (const auto& entry : zip->Entries()) {
        const std::string path = SafeEntryPath(entry.name);
        // Refused names are skipped without an error, whereas an entry that fails to extract ends
        // the whole load.
        if (entry.isDirectory || path.empty() || path.back() == '/') continue;
        std::vector<std::uint8_t> bytes;
        if (!zip->Extract(entry.index, bytes, kMaxFileBytes, error))
            throw std::runtime_error("cannot read " + path + " from " + archive + ": " + error);
        package->files_.push_back(MakeFile(path, std::string(bytes.begin(), bytes.end())));
    }
    // An archive of the drama's folder itself: its one top folder becomes the root.
    auto& files = package->files_;
    const bool atRoot = std::any_of(files.begin(), files.end(), [](const auto& f) { return IsDramaFile(f.path); });
    if (!atRoot && !files.empty()) {
        // With "tale/drama.json" first, top is "tale/" and the files become "drama.json" and so
        // on. A first path without a slash gives npos + 1 = 0, hence an empty top, and nothing is
        // cut.
        const std::string top = files.front().path.substr(0, files.front().path.find('/') + 1);
        const bool one = top.size() > 1 && std::all_of(files.begin(), files.end(),
                                                       [&](const auto& f) { return f.path.starts_with(top); });
        // A single file outside the top folder is enough to leave all paths as they are.
        if (one)
            for (auto& f : files)
                f.path = f.path.substr(top.size());
    }
    return Finish(std::move(package), transform);
}

std::shared_ptr<const DramaPackage> DramaPackage::Finish(std::shared_ptr<DramaPackage> package,
                                                         const FileTransform& transform) {
    if (package->files_.empty()) throw std::runtime_error("no files in the drama: " + package->source_);
    // The file is made anew, so its MD5 and size match the transformed bytes.
    if (transform)
        for (auto& f : package->files_)
            f = MakeFile(f.path, transform(f.path, *f.bytes));
    // Directory order is unspecified; sorting makes the manifest and its hash the same for the
    // same files.
    std::sort(package->files_.begin(), package->files_.end(),
              [](const auto& a, const auto& b) { return a.path < b.path; });
    const bool built = std::any_of(package->files_.begin(), package->files_.end(),
                                   [](const auto& f) { return f.path == "drama.dat"; });
    package->dataFile_ = built ? "drama.dat" : "drama.json";

    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<manifest data=\"" +
                      XmlAttribute(package->dataFile_) + "\">\n <episodes>\n  <episode>\n   <assets>\n";
    for (const auto& f : package->files_)
        xml += "    <asset hash=\"" + f.md5 + "\" path=\"" + XmlAttribute(f.path) + "\"/>\n";
    xml += "   </assets>\n   <chapters/>\n  </episode>\n </episodes>\n</manifest>\n";
    package->manifest_ = std::move(xml);
    package->manifestHash_ = platform::Md5::HashHex(package->manifest_);
    return package;
}

// Files with equal bytes share a hash, and the first in path order is returned. The pointer is
// into the package and is valid only while that lives.
const DramaPackageFile* DramaPackage::FindByHash(const std::string& md5) const {
    for (const auto& f : files_)
        if (f.md5 == md5) return &f;
    return nullptr;
}

} // namespace narravel::test
