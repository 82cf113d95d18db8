#pragma once
// GameServicesAuth: signs the player in to the platform's game services for the server login's account id,
// and owns the two device ids (DeviceIdentity): at construction it makes sure both exist, keeps a copy in
// the app file "ug" and puts them back into the preferences from that copy when the preferences lost them.
// Every step leaves a game-services breadcrumb in the crash-report metadata. Sign-in never fails towards
// its caller: every failure ends in onFinished with none.
#include <functional>
#include <optional>
#include <string>

#include "platform/data/record.h"

namespace narravel::api {

// The backup record of the device ids.
struct UG : platform::Record {
    std::string u;
    std::string g;
};

class GameServicesAuth {
public:
    static constexpr const char* kBackupFile = "ug";

    // setting: the game-services build setting; empty turns game services off.
    explicit GameServicesAuth(std::string setting);

    // onFinished gets the platform user id, or none; called exactly once per call.
    void Authenticate(std::function<void(std::optional<std::string> userId)> onFinished);

    const std::string& Uuid() const { return uuid_; }
    const std::string& Guid() const { return guid_; }

    static void BackupUUID();
    // The first four characters (the whole text when shorter).
    static std::string ClampStr(const std::string& id);

private:
    std::string setting_;
    std::string uuid_;
    std::string guid_;
};

} // namespace narravel::api
