/*
 * Reads whole files into memory under a size limit and writes them by way of a temporary that is
 * renamed into place. Both functions report failure through a false result and a reason that
 * starts with the path.
 */
#include "tool_files.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <unistd.h>

namespace narravel::tools {

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes, std::string& error, size_t maxBytes) {
    std::error_code ec;
    // The error_code overload does not throw; a directory or a path that cannot be examined also
    // ends here.
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = path + ": no such file";
        return false;
    }
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = path + ": " + ec.message();
        return false;
    }
    // Checked before the resize, so the limit bounds the memory taken.
    if (size > maxBytes) {
        error = path + ": larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    bytes.resize(static_cast<size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        error = path + ": unable to read";
        return false;
    }
    return true;
}

bool WriteFileBytes(const std::string& path, std::span<const uint8_t> bytes, std::string& error) {
    // The process id keeps two tools writing the same file from sharing a temporary.
    const std::string temporary = path + ".writing-" + std::to_string(::getpid());
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    bool ok = f != nullptr;
    if (ok) {
        ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        // Each call stands left of && ok so that it runs even after an earlier failure; otherwise
        // a short write would leave the file open. The flush must precede fsync, which does not
        // see bytes still in the stdio buffer.
        ok = std::fflush(f) == 0 && ok;
        // The rename must never publish bytes that are still only in the page cache.
        ok = ::fsync(::fileno(f)) == 0 && ok;
        ok = std::fclose(f) == 0 && ok;
    }
    std::error_code ec;
    // The temporary lies beside the target, so the rename stays on one file system and replaces
    // the old file in one step. Until then a failure leaves the old file as it was.
    if (ok) std::filesystem::rename(temporary, path, ec);
    if (!ok || ec) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        error = path + ": unable to write";
        return false;
    }
    return true;
}

} // namespace narravel::tools
