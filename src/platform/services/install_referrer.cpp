/*
 * Keeps the process's one referrer source and falls back to a configured one, whose query either
 * returns the set value or throws.
 */
#include "platform/services/install_referrer.h"

#include <stdexcept>

#include "platform/core/statics.h"

namespace narravel::platform {
namespace {

std::shared_ptr<InstallReferrer>& Installed() {
    static std::shared_ptr<InstallReferrer> referrer;
    return referrer;
}

// Dropping the pointer also discards a configured referrer; the next Current answers none again.
const bool kJoined = Statics::Join("platform.install_referrer", [] { Installed().reset(); });

} // namespace

InstallReferrer& InstallReferrer::Current() {
    if (!Installed()) Installed() = std::make_shared<ConfiguredInstallReferrer>();
    return *Installed();
}

void InstallReferrer::Install(std::shared_ptr<InstallReferrer> referrer) { Installed() = std::move(referrer); }

std::optional<std::string> ConfiguredInstallReferrer::GetReferrer() {
    // Counted before the failure check, so failed queries show up in the count too.
    ++queries;
    if (fail) throw std::runtime_error(std::string(kClassName) + ".getReferrer failed");
    return referrer;
}

} // namespace narravel::platform
