// The facade's state, construction, login and language choice.
#include "api/client/game_server.h"

#include <charconv>
#include <mutex>
#include <system_error>

#include "api/client/android_device_info.h"
#include "api/client/crash_report_metadata.h"
#include "api/client/game_server_internal.h"
#include "drama/file_store.h"
#include "drama/record_serializer.h"
#include "drama/registered_types.h"
#include "platform/core/log.h"
#include "platform/core/statics.h"

namespace narravel::api {

using drama::RecordSerializer;
using game_server_detail::Call;
using game_server_detail::Fail;
using game_server_detail::Forward;
using player::FileStore;

namespace {

// A function-local static is built on first use, so it is ready even when called while other
// globals are still being initialised.
GameServerSettings& CurrentSettings() {
    static GameServerSettings settings;
    return settings;
}

// The callback puts the default settings back into the shared object. References from Current()
// stay valid, because the object is assigned to and not replaced.
const bool kJoined = platform::Statics::Join("game server settings", [] { CurrentSettings() = {}; });

// Strips spaces and tabs only, so a line break stays and makes the number parse fail. A text of
// nothing but blanks becomes empty.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// The whole text as a number of type T, in the invariant number format (a point as decimal separator).
template <class T> bool ParseNumber(std::string_view text, T& out) {
    text = Trim(text);
    // from_chars accepts a minus sign but no plus sign, so "+5" is read as "5".
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must use up the whole text: "12px" stops at the p and is refused. out is written
    // only on success, so a refused text leaves the caller's default in place.
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    out = value;
    return true;
}

} // namespace

namespace game_server_detail {

// Several facades may be built in one process; the flag makes the registration run for the first
// one only.
void EnsureRecords() {
    static std::once_flag once;
    std::call_once(once, [] { drama::RegisterDramaRecords(); });
}

} // namespace game_server_detail

// Returns the shared object itself. A facade copies it when built, so later changes reach only
// facades made afterwards.
GameServerSettings& GameServerSettings::Current() {
    (void)kJoined;
    return CurrentSettings();
}

// --- analytics bridge

bool GameServer::AnalyticsBridge::HasPending() { return queue_ && queue_->HasPending(); }

std::string GameServer::AnalyticsBridge::GetPayload() { return queue_ ? queue_->GetPayload() : std::string(); }

void GameServer::AnalyticsBridge::RemoveDelivered(const std::vector<std::string>& ids) {
    if (queue_) queue_->Remove(std::set<std::string>(ids.begin(), ids.end()));
}

void GameServer::AnalyticsBridge::DisableUpload() {
    if (queue_) queue_->Disable();
}

// --- construction

GameServer::GameServer(std::string packageName, std::string username, std::string password,
                       std::shared_ptr<AnalyticsService> analytics)
    : GameServer(std::move(packageName), std::move(username), std::move(password), std::move(analytics),
                 GameServerSettings::Current()) {}

GameServer::GameServer(std::string packageName, std::string username, std::string password,
                       std::shared_ptr<AnalyticsService> analytics, GameServerSettings settings)
    : settings_(std::move(settings)), analytics_(std::move(analytics)), packageName_(std::move(packageName)) {
    // Runs first, so the record types are registered before this facade reads or writes a cache
    // file.
    game_server_detail::EnsureRecords();
    const std::string version = AndroidDeviceInfo::GetVersionName().value_or(std::string());
    std::shared_ptr<ApiClient::AnalyticsSink> sink;
    // Without an analytics service the sink stays null; the bridge is made only around a real
    // queue.
    if (analytics_) sink = std::make_shared<AnalyticsBridge>(analytics_);
    apiClient_ = std::make_unique<ApiClient>(packageName_, settings_.apiUrl, settings_.oauthUrl, settings_.clientId,
                                             settings_.clientSecret, std::move(username), std::move(password), version,
                                             std::move(sink), ApiClient::AppType::Type0, settings_.transportLimits);
}

GameServer::~GameServer() = default;

void GameServer::OnMaintenance(MaintenanceHandler handler) {
    // Wrapping an empty handler would give a callback that looks set but throws when called, so an
    // empty one clears the callback instead.
    if (!handler) {
        apiClient_->OnMaintenance() = nullptr;
        return;
    }
    apiClient_->OnMaintenance() = [handler = std::move(handler)](int32_t till, std::optional<std::string> link,
                                                                 std::optional<std::string> linkRu) {
        handler(till, std::move(link), std::move(linkRu));
    };
}

void GameServer::SetApiClientCallback(OnDone handler) { apiClient_->OnForceUpdate() = std::move(handler); }

// Without a state the result holds the defaults. The language title is looked up by id in the kept
// list, and stays none when the list is not loaded or lacks that id.
UserStatus GameServer::ConvertUserStatus(const std::optional<UserState>& state) const {
    UserStatus status;
    if (!state) return status;
    status.identifier = state->identifier.value_or(std::string());
    if (languages_) {
        for (const auto& entry : *languages_) {
            if (entry && entry->id == state->lang) {
                status.languageTitle = entry->title;
                break;
            }
        }
    }
    status.points = state->point;
    status.tickets = state->ticket;
    status.rubies = state->ruby;
    status.ticketRefillTime = state->freeTicketTimeStamp;
    status.videoBonusTime = state->videoBonusTimeStamp;
    return status;
}

// --- language

void GameServer::SetLanguage(std::optional<std::string> language, OnDone onFinished, OnFailure onFailure) {
    // Points into languages_, so it is used only within this call; the title is copied below. With
    // no list loaded, any title ends in the failure, and nothing has been changed by then.
    const LanguageEntry* found = nullptr;
    if (language && languages_) {
        for (const auto& entry : *languages_) {
            if (entry && entry->title == *language) {
                found = &*entry;
                break;
            }
        }
    }
    if (!found) {
        Fail(onFailure, "Language not found: " + language.value_or(std::string()));
        return;
    }
    // The choice takes effect now and does not wait for the reply, so CurrentLanguageEntry already
    // gives the new language while the call runs.
    language_ = found->title;
    resources_.reset();
    apiClient_->SetLanguage(found->id, lifetime_.Guard([onFinished](LanguageResponse) { Call(onFinished); }),
                            Forward(onFailure));
}

// --- login

void GameServer::LoadConstants() {
    // A missing or unreadable file leaves constants_ as none. BuildConstants then gives the
    // defaults, and the login sends version "0".
    const auto bytes = FileStore::ReadBytes(kConstantsFile);
    if (!bytes) return;
    auto map = RecordSerializer::Deserialize<TextMap>(*bytes);
    if (map) constants_ = std::move(*map);
}

GameConstants GameServer::BuildConstants() const {
    GameConstants c;
    if (!constants_) return c;
    // The field's type picks the parser: "2.5" is taken for app_open_timeout, a float, but refused
    // for max_name_size, which then keeps its 10. A missing key also keeps the default.
    const auto take = [this](const char* key, auto& field) {
        const auto it = constants_->find(key);
        if (it != constants_->end()) ParseNumber(it->second, field);
    };
    take("app_open_timeout", c.app_open_timeout);
    take("max_name_size", c.max_name_size);
    take("download_limit", c.download_limit);
    take("required_free_buffer", c.required_free_buffer);
    take("required_free_space", c.required_free_space);
    return c;
}

void GameServer::Login(std::string userName, std::string packageName, std::optional<std::string> referrer,
                       OnLogin onFinished, OnFailure onFailure) {
    if (!language_) {
        Fail(onFailure, "Language not set before login");
        return;
    }
    if (packageName != packageName_) {
        // Must be set before the language call. Its success callback calls Login again with the
        // same package, and the comparison above has to match then, or the two would call each
        // other without end.
        packageName_ = packageName;
        SetLanguage(language_, lifetime_.Guard([this, userName, packageName, referrer, onFinished, onFailure] {
            Login(userName, packageName, referrer, onFinished, onFailure);
        }),
                    onFailure);
        return;
    }
    LoginCall(std::move(userName), std::move(packageName), std::move(referrer), std::move(onFinished),
              std::move(onFailure));
}

void GameServer::LoginCall(std::string userName, std::string packageName, std::optional<std::string> referrer,
                           OnLogin onFinished, OnFailure onFailure) {
    resources_.reset();
    // The file is read only while no constants are in memory; those from an earlier login reply
    // are newer and are kept.
    if (!constants_) LoadConstants();
    std::string version = "0";
    if (constants_) {
        const auto it = constants_->find("constants_version");
        if (it != constants_->end()) version = it->second;
    }
    apiClient_->Login(std::move(userName), std::move(packageName), std::move(referrer), std::move(version),
                      AndroidDeviceInfo::GetDeviceName(), AndroidDeviceInfo::GetCountryCode(),
                      lifetime_.Guard([this, onFinished, onFailure](LoginResponse reply) {
                          TakeLoginReply(std::move(reply), onFinished, onFailure);
                      }),
                      Forward(onFailure));
}

void GameServer::TakeLoginReply(LoginResponse reply, OnLogin onFinished, OnFailure onFailure) {
    // Set as soon as a reply arrives, so it stays true even when this login ends in onFailure
    // further down.
    loggedIn_ = true;
    userId_ = reply.userState ? reply.userState->identifier : std::nullopt;
    if (userId_) {
        CrashReportMetadata::SetUserId(*userId_);
    } else {
        // Clears the id of an earlier user, so that a crash report does not name the wrong one.
        CrashReportMetadata::SetUserId(std::nullopt);
    }

    std::optional<ManifestEntry> manifest;
    if (reply.dramaInfo) {
        const DramaInfo& info = *reply.dramaInfo;
        dramaId_ = info.dramaId;
        serial_ = info.serial;
        episodes_ = info.episodeList;
        dramaSex_ = static_cast<int32_t>(info.sex);
        // Only the first manifest entry is used. List entries can be null, hence the last test.
        // The entry is copied because info refers into reply, and the copy is moved on to
        // UpdateDramaData.
        if (info.manifestList && !info.manifestList->empty() && info.manifestList->front()) {
            manifest = *info.manifestList->front();
        }
    } else {
        // No drama info also means no manifest, so this login fails below, after the remaining
        // fields have been taken from the reply.
        episodes_.reset();
    }
    shopItems_ = reply.shopItems;
    exchangeItems_ = reply.exchangeItems;
    adBanners_ = reply.bannerList ? reply.bannerList->dramas : std::nullopt;
    // Has to come before ConvertUserStatus below, which looks up the language title in this list.
    languages_ = reply.languages;

    LoginData data;
    if (reply.loginBonus && reply.loginBonus->bonus) {
        data.bonusTickets = reply.loginBonus->bonus->ticket;
        data.bonusRubies = reply.loginBonus->bonus->ruby;
    }
    // The default network holds unless the reply names one; a video bonus without a network name
    // changes only the bonus amount.
    data.deeplink = settings_.defaultAdNetwork;
    if (reply.videoBonus) {
        data.videoBonus = reply.videoBonus->bonus;
        if (reply.videoBonus->deeplink) data.deeplink = *reply.videoBonus->deeplink;
    }
    if (reply.minigameState) {
        data.minigame = reply.minigameState->game;
        data.minigameBadge = reply.minigameState->badge ? 1 : 0;
        data.minigameAvailable = reply.minigameState->isAvailable;
        data.minigameAvailableAt = reply.minigameState->availableAt;
    }
    // A missing or empty list leaves announcements as none. A list with only null entries gives a
    // list that is present but empty.
    if (reply.inAppMessages && !reply.inAppMessages->empty()) {
        std::vector<Announcement> list;
        for (const auto& m : *reply.inAppMessages) {
            if (!m) continue;
            list.push_back({m->id, game_server_detail::Text(m->titleKey), game_server_detail::Text(m->textKey),
                            game_server_detail::Text(m->imageUrl), game_server_detail::Text(m->triggerType),
                            game_server_detail::Text(m->triggerParam), game_server_detail::Text(m->actionKey),
                            game_server_detail::Text(m->actionParam)});
        }
        data.announcements = std::move(list);
    }

    if (reply.constants) {
        TextMap map;
        for (const auto& [key, value] : *reply.constants) {
            if (value) map[key] = *value;
        }
        // The reply's constants replace the kept ones as a whole and are not merged. A key that is
        // absent, or whose value is null, falls back to its default in BuildConstants. A reply
        // without constants leaves the kept ones alone.
        constants_ = std::move(map);
        // Only a set with a version is cached, since LoginCall reads the version to send from the
        // cached set after a restart. Without one, the older file stays as it is.
        if (constants_->count("constants_version") != 0) {
            const auto bytes = RecordSerializer::Serialize(*constants_, {.compression = drama::Compression::Deflate});
            if (bytes) FileStore::WriteBytes(kConstantsFile, *bytes);
        }
    }
    // Built after the replacement above, so onFinished gets the values this reply brought.
    GameConstants constants = BuildConstants();

    // Nothing is rolled back here: the user id, lists and constants of this reply stay in use
    // although the login reports a failure.
    if (!manifest) {
        Fail(onFailure, "Login reply names no drama package");
        return;
    }
    UserStatus status = ConvertUserStatus(reply.userState);
    // The login is finished only once the drama record is there. Constants, bonus data and status
    // are captured by value now, so a reply that arrives meanwhile cannot change what this login
    // reports.
    UpdateDramaData(
        std::move(manifest),
        [onFinished, constants, data = std::move(data), status = std::move(status)](
            std::shared_ptr<player::DramaData> drama) { Call(onFinished, std::move(drama), constants, data, status); },
        std::move(onFailure));
}

// Matches by title, because language_ holds the title and not the id. The pointer goes into
// languages_ and is valid only until that list is replaced, as a login reply does, so it must not
// be kept across a call to the server.
const LanguageEntry* GameServer::CurrentLanguageEntry() const {
    if (!language_ || !languages_) return nullptr;
    for (const auto& entry : *languages_) {
        if (entry && entry->title == *language_) return &*entry;
    }
    return nullptr;
}

} // namespace narravel::api
