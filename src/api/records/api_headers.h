#pragma once
// ApiHeaders: the header names of server calls. Endpoints list the request headers they send (their
// values are the API client's); the response headers carry the call's status and maintenance details.
#include <string_view>

namespace narravel::api::ApiHeaders {

inline constexpr std::string_view kVersionCheck = "X-versionCheck";
inline constexpr std::string_view kAppVersion = "X-appVersion";
inline constexpr std::string_view kOsType = "X-osType";
inline constexpr std::string_view kCountryCode = "X-countryCode";
inline constexpr std::string_view kDeviceName = "X-deviceName";
inline constexpr std::string_view kReferrer = "X-referrer";
inline constexpr std::string_view kAppType = "X-appType";
inline constexpr std::string_view kPackageName = "X-packagename";
inline constexpr std::string_view kIgnoreError = "X-ignoreError";
inline constexpr std::string_view kReport = "X-report";
// Listed by every endpoint but one and never sent from the list ("X-analytics" is added by the client
// only when a payload rides on the call).
inline constexpr std::string_view kAdId = "X-adid";
inline constexpr std::string_view kAnalytics = "X-analytics";

inline constexpr std::string_view kStatus = "X-Status";
inline constexpr std::string_view kMaintenanceTill = "X-MaintenanceTill";
inline constexpr std::string_view kMaintenanceFb = "X-MaintenanceFb";
inline constexpr std::string_view kMaintenanceVk = "X-MaintenanceVk";
inline constexpr std::string_view kLangId = "X-langId";

} // namespace narravel::api::ApiHeaders
