/*
 * Keeps two random identifiers in the preferences and derives hashes from them. The plain getters
 * only read, so they return an empty string until one of the create calls has stored a value.
 */
#include "api/client/device_identity.h"

#include "platform/core/preferences.h"
#include "platform/crypto/guid.h"
#include "platform/crypto/md5.h"

namespace narravel::api {
namespace {

std::string GetOrCreate(const char* key) {
    std::string value = platform::Preferences::GetString(key, "");
    if (!value.empty()) return value;
    std::string guid = platform::NewGuid();
    // value is empty at this point, so what is appended is the GUID alone, without its hyphens.
    for (char c : guid)
        if (c != '-') value += c;
    platform::Preferences::SetString(key, value);
    platform::Preferences::Save();
    return value;
}

} // namespace

std::string DeviceIdentity::GetUuid() { return platform::Preferences::GetString(kUuidKey, ""); }
std::string DeviceIdentity::GetGuid() { return platform::Preferences::GetString(kGuidKey, ""); }
std::string DeviceIdentity::GetOrCreateUuid() { return GetOrCreate(kUuidKey); }
std::string DeviceIdentity::GetOrCreateGuid() { return GetOrCreate(kGuidKey); }

// Creates and saves the device identifier when there is none yet, so even this call can write to
// the preferences.
std::string DeviceIdentity::GetOrCreateDebugUUID(std::string_view suffix) {
    return GetHashString(GetOrCreateUuid() + std::string(suffix));
}

std::string DeviceIdentity::GetHashString(std::string_view text) { return platform::Md5::HashHex(text); }

} // namespace narravel::api
