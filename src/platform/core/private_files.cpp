/*
 * Creates folders and files with owner-only permissions through POSIX calls, because the standard
 * streams and std::filesystem's create functions take no mode.
 */
#include "platform/core/private_files.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace narravel::platform {

namespace fs = std::filesystem;

bool CreatePrivateFolders(const fs::path& folder, std::error_code& ec) {
    ec.clear();
    if (folder.empty()) return true;
    if (fs::is_directory(folder, ec)) return true;
    ec.clear();
    const fs::path parent = folder.parent_path();
    // Parents come first. The root is its own parent, so the inequality ends the recursion there.
    if (!parent.empty() && parent != folder && !CreatePrivateFolders(parent, ec)) return false;
    // mkdir applies the umask, which can only take bits away from 0700.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        ec.assign(errno, std::generic_category());
        return false;
    }
    // EEXIST passes the check above because another process may have just made the folder; a plain
    // file of that name is caught here.
    if (!fs::is_directory(folder, ec)) {
        if (!ec) ec = std::make_error_code(std::errc::not_a_directory);
        return false;
    }
    return true;
}

std::FILE* OpenPrivateFile(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return nullptr;
    // A file that existed keeps its old mode through open: narrow it too.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && (st.st_mode & 077) != 0) (void)::fchmod(fd, st.st_mode & 0700);
    std::FILE* f = ::fdopen(fd, "wb");
    if (!f) {
        // close may overwrite errno, which callers read for the reason of the failure.
        const int saved = errno;
        ::close(fd);
        errno = saved;
    }
    return f;
}

bool MakePrivate(const fs::path& path) {
    struct stat st {};
    // lstat sees a link itself, while chmod would change its target, so links are refused.
    if (::lstat(path.c_str(), &st) != 0 || S_ISLNK(st.st_mode)) return false;
    if ((st.st_mode & 077) == 0) return true;
    return ::chmod(path.c_str(), st.st_mode & 0700) == 0;
}

} // namespace narravel::platform
