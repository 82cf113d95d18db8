#pragma once
// DeviceIdentity: the installation's two stable random identifiers, kept in the preferences: the device
// identifier ("uuid", the server login's username) and the device secret ("guid", its password). Each is a
// random GUID without its hyphens (32 lower-case hexadecimal digits), made on first use and saved at once.
// The empty string means "not made yet".
#include <string>
#include <string_view>

namespace narravel::api {

class DeviceIdentity {
public:
    static constexpr const char* kUuidKey = "uuid";
    static constexpr const char* kGuidKey = "guid";

    static std::string GetUuid();
    static std::string GetGuid();
    static std::string GetOrCreateUuid();
    static std::string GetOrCreateGuid();
    // MD5 (32 lower-case hexadecimal digits) of the device identifier followed by the suffix.
    static std::string GetOrCreateDebugUUID(std::string_view suffix);
    static std::string GetHashString(std::string_view text);
};

} // namespace narravel::api
