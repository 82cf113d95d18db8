#pragma once
// UrlOpener: the platform's "open this address": the browser, the store, or the installed app that
// handles the address's scheme. The desktop implementation starts nothing (the desktop player has no
// hand-off to a browser, and an address never reaches a shell): it logs the address and keeps it in
// `opened`. Install one with Install; Current() is never null.
#include <memory>
#include <string>
#include <vector>

namespace narravel::platform {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual void Open(const std::string& url) = 0;

    static UrlOpener& Current();
    // Null restores the desktop implementation.
    static void Install(std::shared_ptr<UrlOpener> opener);
};

// The desktop implementation; tests install one and read what was opened.
class RecordingUrlOpener : public UrlOpener {
public:
    std::vector<std::string> opened;
    void Open(const std::string& url) override;
};

} // namespace narravel::platform
