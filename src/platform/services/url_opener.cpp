/*
 * Holds the installed opener and supplies a fallback that opens nothing: it logs the address and
 * appends it to `opened`.
 */
#include "platform/services/url_opener.h"

#include "platform/core/log.h"
#include "platform/core/statics.h"

namespace narravel::platform {
namespace {

std::shared_ptr<UrlOpener>& Installed() {
    static std::shared_ptr<UrlOpener> opener;
    return opener;
}

const bool kJoined = Statics::Join("platform.url_opener", [] { Installed().reset(); });

} // namespace

UrlOpener& UrlOpener::Current() {
    // Runs again after Install(nullptr) or the reset, so the new fallback starts with an empty
    // `opened`.
    if (!Installed()) Installed() = std::make_shared<RecordingUrlOpener>();
    return *Installed();
}

void UrlOpener::Install(std::shared_ptr<UrlOpener> opener) { Installed() = std::move(opener); }

void RecordingUrlOpener::Open(const std::string& url) {
    Log::Info("Open address: " + url);
    opened.push_back(url);
}

} // namespace narravel::platform
