#include "drama_package.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/crypto/md5.h"

namespace narravel::test {
namespace fs = std::filesystem;
namespace {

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
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

std::string UrlPath(const std::string& path) {
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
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

std::shared_ptr<const DramaPackage> DramaPackage::FromFolder(const std::string& folder) {
    auto package = std::make_shared<DramaPackage>();
    const fs::path root(folder);
    if (!fs::is_directory(root)) throw std::runtime_error("not a drama folder: " + folder);
    package->folder_ = fs::canonical(root).string();
    // Only regular files that stay inside the folder: a link pointing elsewhere is not served.
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || entry.is_symlink()) continue;
        const std::string relative = fs::relative(entry.path(), root).generic_string();
        if (relative.empty() || relative.starts_with("..")) continue;
        DramaPackageFile file;
        file.path = relative;
        const std::string bytes = ReadAll(entry.path());
        file.md5 = platform::Md5::HashHex(bytes);
        file.size = static_cast<std::int64_t>(bytes.size());
        package->files_.push_back(std::move(file));
    }
    if (package->files_.empty()) throw std::runtime_error("no files in drama folder: " + folder);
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

const DramaPackageFile* DramaPackage::FindByHash(const std::string& md5) const {
    for (const auto& f : files_)
        if (f.md5 == md5) return &f;
    return nullptr;
}

} // namespace narravel::test
