#pragma once
// CrashReportMetadata: short breadcrumbs in the crash reporter's user metadata, so a crash report shows
// where the user was (menu, suspend state, advert, sign-in progress, server user). Each key keeps only its
// latest value; values are cut to 1024 characters; writing never fails towards the caller.
#include <optional>
#include <string>
#include <string_view>

namespace narravel::api {

class CrashReportMetadata {
public:
    static constexpr std::size_t kMaxValueLength = 1024;
    static constexpr const char* kGameServicesKey = "gps";

    static void Set(std::string_view key, std::optional<std::string_view> value);
    static void SetUi(std::optional<std::string_view> value) { Set("ui", value); }
    static void SetSuspend(std::optional<std::string_view> value) { Set("suspend", value); }
    static void SetUserId(std::optional<std::string_view> value) { Set("userID", value); }
    static void SetAd(std::optional<std::string_view> value) { Set("ad", value); }
    static void SetGameServices(std::optional<std::string_view> value) { Set(kGameServicesKey, value); }
};

} // namespace narravel::api
