/*
 * Holds one CA file path behind a mutex in a function-local static; readers get a copy, so a later
 * SetCaFile cannot change a string they already hold.
 */
#include "platform/core/tls_trust.h"

#include <mutex>

#include "platform/core/statics.h"

namespace narravel::platform {
namespace {

struct Setting {
    std::mutex mutex;
    std::string caFile;
};

Setting& TheSetting() {
    static Setting setting;
    return setting;
}

// Configuration that lasts for the process, as a program's --ca-file does.
const bool kJoined = Statics::Join("platform.tls_trust", nullptr);

} // namespace

void TlsTrust::SetCaFile(std::string path) {
    std::lock_guard lock(TheSetting().mutex);
    TheSetting().caFile = std::move(path);
}

std::string TlsTrust::CaFile() {
    std::lock_guard lock(TheSetting().mutex);
    return TheSetting().caFile;
}

std::string TlsTrust::CaFileOrSystem() {
    // CaFile takes and releases the mutex itself; std::mutex is not recursive, so it must not be
    // held here.
    std::string file = CaFile();
    return file.empty() ? "/etc/ssl/certs/ca-certificates.crt" : file;
}

} // namespace narravel::platform
