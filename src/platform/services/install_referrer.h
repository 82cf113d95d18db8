#pragma once
// InstallReferrer: the app's Android helper class "com.Tolvern.nativehelper.ReferrerReceiver", whose
// static "getReferrer" gives the platform's install referrer (none when there is none yet). A failure of
// the Android side is thrown. The desktop implementation has no referrer. Install one with Install;
// Current() is never null.
#include <memory>
#include <optional>
#include <string>

namespace narravel::platform {

class InstallReferrer {
public:
    static constexpr const char* kClassName = "com.Tolvern.nativehelper.ReferrerReceiver";

    virtual ~InstallReferrer() = default;
    virtual std::optional<std::string> GetReferrer() = 0;

    static InstallReferrer& Current();
    // Null restores the desktop implementation.
    static void Install(std::shared_ptr<InstallReferrer> referrer);
};

// Configured answer; counts its queries (`fail` makes it throw).
class ConfiguredInstallReferrer : public InstallReferrer {
public:
    std::optional<std::string> referrer;
    bool fail = false;
    int queries = 0;

    std::optional<std::string> GetReferrer() override;
};

} // namespace narravel::platform
