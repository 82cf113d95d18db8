/*
 * Keeps the two device ids alive across lost preferences and signs the player in to the platform's
 * game services. The constructor first restores or backs up the ids, then reads them, and
 * activates the services only if the setting isn't empty. Authenticate then answers at once when
 * the outcome is already known, or else when the platform's sign-in completes.
 */
#include "api/client/game_services_auth.h"

#include "api/client/crash_report_metadata.h"
#include "api/client/device_identity.h"
#include "drama/file_store.h"
#include "drama/record_registry.h"
#include "drama/record_serializer.h"
#include "drama/registered_types.h"
#include "platform/core/preferences.h"
#include "platform/services/game_services.h"
#include "platform/text/text_encoding.h"

namespace narravel::api {
namespace {

void RegisterUG() {
    // The static makes the registration run once, however often BackupUUID is called. UG must be
    // registered before it is serialized or read.
    static const bool registered = [] {
        drama::RegisterDramaRecords();
        NARRAVEL_RECORD(drama::RecordRegistry::Global(), UG, "Narravel.Api.UG", u, g);
        return true;
    }();
    (void)registered;
}

void Restore() {
    try {
        std::optional<std::vector<uint8_t>> bytes = player::FileStore::ReadBytes(GameServicesAuth::kBackupFile);
        if (!bytes) return;
        drama::ReadOptions options;
        // Whatever type name the file holds, the reader is given a UG to fill.
        options.typeFactory = [](const std::string&) -> platform::RecordPtr { return std::make_shared<UG>(); };
        std::shared_ptr<UG> ug = drama::RecordSerializer::Deserialize<UG>(*bytes, options);
        // The ids are restored only as a pair; a backup lacking either one changes nothing.
        if (!ug || ug->u.empty() || ug->g.empty()) return;
        platform::Preferences::SetString(DeviceIdentity::kUuidKey, ug->u);
        platform::Preferences::SetString(DeviceIdentity::kGuidKey, ug->g);
        platform::Preferences::Save();
    } catch (...) {
        // A damaged backup restores nothing; new ids are made instead.
    }
}

} // namespace

GameServicesAuth::GameServicesAuth(std::string setting) : setting_(std::move(setting)) {
    BackupUUID();
    BackupUUID();
    // Must come after BackupUUID: creating ids first would fill the empty preferences, and the
    // backup would no longer be restored.
    uuid_ = DeviceIdentity::GetOrCreateUuid();
    guid_ = DeviceIdentity::GetOrCreateGuid();
    if (!setting_.empty()) {
        CrashReportMetadata::SetGameServices("in");
        platform::GameServices::Current().Activate();
        CrashReportMetadata::SetGameServices("pr");
    }
}

void GameServicesAuth::BackupUUID() {
    RegisterUG();
    // One missing id is enough to restore, and both are then overwritten from the backup.
    if (DeviceIdentity::GetUuid().empty() || DeviceIdentity::GetGuid().empty()) Restore();
    // An existing backup is kept and not rewritten, so the file holds the ids from when it was
    // first made.
    if (player::FileStore::ReadBytes(kBackupFile)) return;
    try {
        UG ug;
        ug.u = DeviceIdentity::GetOrCreateUuid();
        ug.g = DeviceIdentity::GetOrCreateGuid();
        std::optional<std::vector<uint8_t>> bytes =
            drama::RecordSerializer::Serialize(ug, {.compression = drama::Compression::Deflate});
        if (bytes) player::FileStore::WriteBytes(kBackupFile, *bytes);
    } catch (...) {
        // Not written: the next start tries again.
    }
}

// Authenticate puts only this short prefix into the crash metadata, never the whole user id.
std::string GameServicesAuth::ClampStr(const std::string& id) {
    return std::string(platform::Utf8PrefixOfUtf16Length(id, 4));
}

void GameServicesAuth::Authenticate(std::function<void(std::optional<std::string> userId)> onFinished) {
    if (setting_.empty()) {
        onFinished(std::nullopt);
        return;
    }
    CrashReportMetadata::SetGameServices("au");
    platform::GameServices& services = platform::GameServices::Current();
    if (!services.HasLocalUser()) {
        CrashReportMetadata::SetGameServices("ln");
        onFinished(std::nullopt);
        return;
    }
    // Already signed in: the id is passed on directly, before Authenticate returns, so callers
    // must be ready for an immediate callback.
    if (services.IsAuthenticated() && !services.UserId().empty()) {
        std::string id = services.UserId();
        CrashReportMetadata::SetGameServices(ClampStr(id));
        onFinished(id);
        return;
    }
    // The platform's completion may be reported once only; the flag keeps onFinished to one call even when
    // a throwing start already answered.
    auto answered = std::make_shared<bool>(false);
    try {
        // The callback doesn't capture this, so it may arrive after the object is gone. Success
        // with an empty user id is treated as a failed sign-in.
        services.Authenticate([answered, onFinished](bool success) {
            if (*answered) return;
            *answered = true;
            std::string id = platform::GameServices::Current().UserId();
            if (success && !id.empty()) {
                CrashReportMetadata::SetGameServices(ClampStr(id));
                onFinished(id);
            } else {
                CrashReportMetadata::SetGameServices("an");
                onFinished(std::nullopt);
            }
        });
    } catch (...) {
        if (*answered) return;
        *answered = true;
        CrashReportMetadata::SetGameServices("ex");
        onFinished(std::nullopt);
    }
}

} // namespace narravel::api
