#include "resources/cache_file.h"

#include <fstream>

#include "platform/core/log.h"

namespace narravel::player {
namespace fs = std::filesystem;
namespace {

std::function<std::int64_t(const fs::path&)>& Source() {
    static std::function<std::int64_t(const fs::path&)> source;
    return source;
}

} // namespace

std::optional<std::vector<std::uint8_t>> CacheFile::Read(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    const auto size = fs::file_size(path, ec);
    if (ec) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (static_cast<std::uintmax_t>(in.gcount()) != size) return std::nullopt; // changed under us
    return bytes;
}

bool CacheFile::WriteAtomic(const fs::path& path, const std::string& tempSuffix, std::span<const std::uint8_t> bytes) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    const std::int64_t free = FreeSpaceMb(path.parent_path());
    const auto needMb = static_cast<std::int64_t>((bytes.size() + (1u << 20) - 1) >> 20);
    if (free >= 0 && needMb >= free) {
        platform::Log::Warning("Not caching " + path.filename().string() + ": not enough free disk space");
        return false;
    }
    fs::path temp = path;
    temp += tempSuffix;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            fs::remove(temp, ec);
            platform::Log::Warning("Not caching " + path.filename().string() + ": the file could not be written");
            return false;
        }
    }
    fs::rename(temp, path, ec); // replaces an existing file
    if (ec) {
        fs::remove(temp, ec);
        platform::Log::Warning("Not caching " + path.filename().string() + ": the file could not be renamed");
        return false;
    }
    return true;
}

std::int64_t CacheFile::FreeSpaceMb(const fs::path& folder) {
    if (Source()) return Source()(folder);
    std::error_code ec;
    const auto info = fs::space(folder, ec);
    if (ec) return -1;
    return static_cast<std::int64_t>(info.available >> 20);
}

void CacheFile::SetFreeSpaceSource(std::function<std::int64_t(const fs::path&)> source) {
    Source() = std::move(source);
}

} // namespace narravel::player
