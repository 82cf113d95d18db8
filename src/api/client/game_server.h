#pragma once
// GameServer: the app's single entry to the game server, and the only user of ApiClient. Each operation
// sends one call (or answers from what it keeps), turns the server's records into the client-side records
// below and ends in exactly one of its two callbacks: onFinished, or onFailure with a message text.
// Maintenance and forced update go to the handlers set once (OnMaintenance, SetApiClientCallback) instead.
// The facade touches no user interface. The conversions that need nothing it keeps are free functions
// beside it (server_conversions.h).
//
// What the login reply brings (the drama's number and episodes, shop and exchange lists, banners, the
// language list, the constants, the user id) is kept so that later operations fill their requests and
// answer questions without another call. Local caches: "const.dat" (constants), "drama.dat" (the drama's
// local copy) and "lang.dat" (the text table of the current language), all through the FileStore.
//
// Outside text never picks a file: cache names are fixed, and the drama bytes a download brings are read
// only as the drama record's own types.
//
// Main thread only; every callback runs on it. Operations do not wait for each other: replies update the
// shared fields in the order they arrive. A callback that arrives after the facade was destroyed is
// dropped.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <tsl/ordered_map.h>

#include "api/client/analytics_service.h"
#include "api/client/api_client.h"
#include "api/client/drama_manifest.h"
#include "api/client/failure.h"
#include "api/records/endpoint_catalogue.h"
#include "drama/data/drama_data.h"
#include "drama/data/i18n_data.h"
#include "drama/drama_data.h"
#include "drama/save_data.h"
#include "platform/core/lifetime.h"

namespace narravel::api {

// The build's settings of the server client: the two addresses and the OAuth client, the default
// video-advertising network, the drama editions and the social and store links. The values of a release
// build come from its configuration; none is code. Current() is what a GameServer made without explicit
// settings uses (tests replace it; it is reset between tests).
struct GameServerSettings {
    // One edition line's social pages: web pages, the Facebook page id and the account names of the apps.
    struct EditionLinks {
        std::string facebookUrl;
        std::string instagramUrl;
        std::string twitterUrl;
        std::string facebookPageId;
        std::string instagramAccount;
        std::string twitterAccount;
    };

    std::string apiUrl;
    std::string oauthUrl;
    std::string clientId = "2";
    std::string clientSecret;
    std::string defaultAdNetwork = std::string(kDefaultVideoAdNetwork);
    TransportLimits transportLimits;
    // Packages for which no choice metrics are kept.
    std::vector<std::string> packagesWithoutChoiceMetrics;
    // Package-name prefix of the male-romance (BL) edition line.
    std::string editionPrefix = "com.tolvern.bl.";
    EditionLinks blLinks;
    EditionLinks maleLinks;
    EditionLinks otherLinks;
    std::string vkGroupUrl;
    // The app-store details page; the package name is appended as the value of its "id" key.
    std::string storeDetailsUrl = "https://play.google.com/store/apps/details?id=";

    static GameServerSettings& Current();
};

// The facade's form of the user state ("050001"). The e-mail address is not carried.
struct UserStatus {
    std::string identifier;
    std::optional<std::string> languageTitle;
    int32_t points = 0;
    int32_t tickets = 0;
    int32_t rubies = 0;
    int32_t ticketRefillTime = 0; // Unix seconds of the next free ticket
    int32_t videoBonusTime = 0;   // Unix seconds from which the video bonus can be claimed again
};

// A plain copy of one "010008" in-app message.
struct Announcement {
    int32_t id = 0;
    std::string titleKey;
    std::string textKey;
    std::string imageUrl;
    std::string triggerType;
    std::string triggerParam;
    std::string actionKey;
    std::string actionParam;
};

// Built once per login from its reply.
struct LoginData {
    int32_t bonusTickets = 0;
    int32_t bonusRubies = 0;
    int32_t videoBonus = 0;
    std::string deeplink; // the video-advertising network's name
    std::optional<std::string> minigame;
    int32_t minigameBadge = 0;
    bool minigameAvailable = false;
    int32_t minigameAvailableAt = 0; // Unix seconds
    std::optional<std::vector<Announcement>> announcements;
};

// The server's tunable constants, each under the key of its own name in the constants map.
struct GameConstants {
    float app_open_timeout = 1;
    int32_t max_name_size = 10;
    int32_t download_limit = 0;
    int32_t required_free_buffer = 1;
    int32_t required_free_space = 1;
};

// (till: Unix seconds when maintenance ends, 0 when unknown; link; linkRu).
using MaintenanceHandler =
    std::function<void(int32_t till, std::optional<std::string> link, std::optional<std::string> linkRu)>;

// The bonus a finished chapter earned.
struct ChapterEndBonus {
    int32_t tickets = 0;
    int32_t rubies = 0;
};

// One file of the drama package as the downloader needs it.
struct ResourceEntry {
    std::string name; // the file's path in the package
    std::string hash;
    std::string url;
    std::string key;
    int32_t size = 0; // kilobytes, as the server gives it
};

// Where a house banner may show. Unknown names convert to Unknown, which is never kept in a list.
enum class AdPlacement : int32_t { Launch = 0, PlayStart = 1, Menu = 2, Back = 3, Slot = 4, Unknown = 5 };

struct AdBannerInfo {
    std::string url;
    std::string imageUrl;
    std::string packageName;
    int32_t weight = 0;
    std::optional<std::vector<AdPlacement>> placements;
};

// Currency index: 0 rubies, 1 tickets, 2 points, -1 no currency.
inline constexpr int32_t kNoCurrency = -1;

struct ShopProduct {
    std::string storeProductId;
    int32_t currency = kNoCurrency;
    int32_t amount = 0;
    int32_t bonus = 0;
    std::string title;
    std::string description;
    std::string priceText;
    bool marked = false;
};

struct ExchangeOffer {
    std::string id;                 // the offer's position in the exchange list, as decimal text
    int32_t currency = kNoCurrency; // what the reader receives
    int32_t amount = 0;
    int32_t priceCurrency = kNoCurrency; // what the reader pays
    int32_t price = 0;
    std::string title;
    std::string description;
};

// A premium item (paid story choice); owned when purchasedCount is 1 or more.
struct LocalProduct {
    std::string id;
    int32_t rubyPrice = 0;
    int32_t ticketPrice = 0;
    int32_t purchasedCount = 0;
};

// What the facade keeps of a premium item: where it was bought, for the purchase call.
struct LocalProductEntry : LocalProduct {
    int32_t dramaId = 0;
    int32_t episodeId = 0;
    int32_t chapterId = 0;
};

// The outcome of one mini-game spin.
struct MinigameResult {
    int32_t points = 0;
    std::optional<std::string> symbol;
    int32_t adFactor = 0;
    std::string adNetwork;
    bool isAvailable = false;
    int32_t availableAt = 0; // Unix seconds
};

struct SocialLinks {
    std::optional<std::string> moreStoriesUrl;
    std::optional<std::string> newsUrl;
    std::optional<std::string> facebookUrl;
    std::optional<std::string> facebookAppUrl;
    std::optional<std::string> instagramUrl;
    std::optional<std::string> instagramAppUrl;
    std::optional<std::string> twitterUrl;
    std::optional<std::string> twitterAppUrl;
    std::optional<std::string> vkUrl;
    std::optional<std::string> storeUrl;
};

// One turn of an AI chat: the conversation it continues, the chat command and the character profile of the
// story that asks, the chat's type and the character's affection, and what the reader says. Build it with
// designated initialisers; what is left out is empty or 0.
struct AiChatTurn {
    std::string conversationId{};
    std::string commandId{};
    std::string profileId{};
    int32_t type = 0;
    int32_t affection = 0;
    std::string message{};
};

struct AiChatResult {
    std::string message;
    std::string emotion;
    bool finished = false;
};

class GameServer {
public:
    using SaveData = player::orlenna::SaveData;
    using SavePtr = std::shared_ptr<SaveData>;
    using TextMap = tsl::ordered_map<std::string, std::string>;

    using OnFailure = std::function<void(Failure failure)>;
    using OnDone = std::function<void()>;
    using OnLogin = std::function<void(std::shared_ptr<player::DramaData> drama, GameConstants constants,
                                       LoginData bonus, UserStatus status)>;
    using OnSave = std::function<void(SavePtr save)>;
    // A chapter move's result: the new save and the status (none after RestartChapter's fallback reset).
    using OnSaveStatus = std::function<void(SavePtr save, std::optional<UserStatus> status)>;
    // The story flow passes NextChapter and RestartChapter around in this form.
    using SaveRequest = std::function<void(SavePtr save, OnSaveStatus onFinished, OnFailure onFailure)>;
    using OnChapterEnd = std::function<void(ChapterEndBonus bonus, UserStatus status)>;
    using OnResources = std::function<void(std::vector<ResourceEntry> resources)>;
    using OnStatus = std::function<void(UserStatus status)>;
    using OnFlagStatus = std::function<void(bool granted, UserStatus status)>;
    using OnMinigame = std::function<void(MinigameResult result, UserStatus status)>;
    using OnShopProducts = std::function<void(std::optional<std::vector<ShopProduct>> products,
                                              std::optional<std::vector<ExchangeOffer>> offers)>;
    using OnLocalProducts = std::function<void(std::vector<LocalProduct> products)>;
    using OnLocalPurchase = std::function<void(std::optional<std::vector<LocalProduct>> products, UserStatus status)>;
    using OnLanguageList = std::function<void(std::vector<std::string> titles)>;
    using OnTextTable = std::function<void(TextMap table)>;
    using OnAdBanners = std::function<void(std::optional<std::vector<AdBannerInfo>> banners)>;
    using OnSocialLinks = std::function<void(SocialLinks links)>;
    using OnAiChat = std::function<void(AiChatResult result)>;

    // Chapter position in the drama record: episode and chapter index.
    struct ChapterPlace {
        int32_t episode = 0;
        int32_t chapter = 0;
        bool operator==(const ChapterPlace&) const = default;
    };

    // Adapts the analytics queue to the API client's sink.
    class AnalyticsBridge : public ApiClient::AnalyticsSink {
    public:
        explicit AnalyticsBridge(std::shared_ptr<IAnalyticsQueue> queue) : queue_(std::move(queue)) {}
        bool HasPending() override;
        std::string GetPayload() override;
        void RemoveDelivered(const std::vector<std::string>& ids) override;
        void DisableUpload() override;

    private:
        std::shared_ptr<IAnalyticsQueue> queue_;
    };

    // Builds a query tail: Add appends "&", the name and the escaped value (no "=" between them), and does
    // nothing when either is none.
    class UrlBuilder {
    public:
        explicit UrlBuilder(std::string base) : text_(std::move(base)) {}
        UrlBuilder& Add(const std::optional<std::string>& name, const std::optional<std::string>& value);
        const std::string& ToString() const { return text_; }

    private:
        std::string text_;
    };

    static constexpr const char* kConstantsFile = "const.dat";
    static constexpr const char* kDramaFile = "drama.dat";
    static constexpr const char* kTextTableFile = "lang.dat";
    static constexpr int32_t kSaveSlot = 1;

    GameServer(std::string packageName, std::string username, std::string password,
               std::shared_ptr<AnalyticsService> analytics);
    GameServer(std::string packageName, std::string username, std::string password,
               std::shared_ptr<AnalyticsService> analytics, GameServerSettings settings);
    ~GameServer();
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    // --- state, login and language
    void OnMaintenance(MaintenanceHandler handler);
    void SetApiClientCallback(OnDone handler);
    void Login(std::string userName, std::string packageName, std::optional<std::string> referrer, OnLogin onFinished,
               OnFailure onFailure);
    void SetLanguage(std::optional<std::string> language, OnDone onFinished, OnFailure onFailure);
    UserStatus ConvertUserStatus(const std::optional<UserState>& state) const;

    // --- progress, chapter moves and saves
    void LoadGameProgress(std::string episodeId, OnSave onFinished, OnFailure onFailure);
    void SaveGameProgress(SavePtr save, OnSave onFinished, OnFailure onFailure);
    void EndChapter(SavePtr save, OnChapterEnd onFinished, OnFailure onFailure);
    void NextChapter(SavePtr save, OnSaveStatus onFinished, OnFailure onFailure);
    void JumpToChapter(std::string nextChapterId, SavePtr save, OnSaveStatus onFinished, OnFailure onFailure);
    void RestartChapter(SavePtr save, OnSaveStatus onFinished, OnFailure onFailure);
    void RestartEpisode(SavePtr save, OnSaveStatus onFinished, OnFailure onFailure);
    void ResetGameProgress(SavePtr save, OnSave onFinished, OnFailure onFailure);

    // Counted from 0; (-1, -1) when the chapter is not in the drama record.
    ChapterPlace ChapterIndex(const std::optional<std::string>& chapterId) const;
    // Counted from 1; (0, 0) when not found.
    ChapterPlace ChapterPosition(const std::optional<std::string>& chapterId) const;
    // The server's episode id of the chapter's episode; 0 when unknown.
    int32_t GlobalEpisodeId(const std::optional<std::string>& chapterId) const;
    // The upload record of a save; takes the next upload number.
    ApiClient::ProgressInfo BuildProgressInfo(const SaveData& save);
    // A server slot as a local save (none when it cannot be converted).
    void ConvertSaveData(std::optional<SaveSlotRecord> slot, std::optional<std::string> nickname,
                         std::function<void(SavePtr save)> onResult);

    // --- drama data and resource list
    void DownloadResourcesList(OnResources onFinished, OnFailure onFailure);

    // --- balances, bonuses, exchange, mini-game and premium items
    void GetUserStatus(OnStatus onFinished, OnFailure onFailure);
    void RequestTicketRefill(OnFlagStatus onFinished, OnFailure onFailure);
    void RequestVideoBonus(OnFlagStatus onFinished, OnFailure onFailure);
    void RequestExchange(std::string id, OnStatus onFinished, OnFailure onFailure);
    void RequestMinigameStart(OnMinigame onFinished, OnFailure onFailure);
    void RequestMinigameAdBonus(OnStatus onFinished, OnFailure onFailure);
    void GetShopProducts(OnShopProducts onFinished, OnFailure onFailure);
    void GetLocalProducts(OnLocalProducts onFinished, OnFailure onFailure);
    void RequestLocalPurchase(std::optional<std::string> id, int32_t count, OnLocalPurchase onFinished,
                              OnFailure onFailure);

    // The symbol name of a spin's "prize" (a random one of a pair where there are two), none for others.
    static std::optional<std::string> SymbolForPrize(int32_t prize);

    // --- languages, text table and banners
    void DownloadLanguageList(OnLanguageList onFinished, OnFailure onFailure);
    void DownloadI18N(OnTextTable onFinished, OnFailure onFailure);
    // The cached text table ("lang.dat" is read on first use); none when there is none.
    std::optional<TextMap> GetI18nTable();
    void GetAdBanners(OnAdBanners onFinished, OnFailure onFailure);

    // --- social links and AI chat
    void GetSocialUrls(OnSocialLinks onFinished, OnFailure onFailure);
    void RequestAIChat(AiChatTurn turn, OnAiChat onFinish, OnFailure onFailure);

    // --- what the facade keeps (read only)
    const std::shared_ptr<AnalyticsService>& Analytics() const { return analytics_; }
    const std::optional<std::string>& Language() const { return language_; }
    const std::string& PackageName() const { return packageName_; }
    int32_t DramaId() const { return dramaId_; }
    int32_t Serial() const { return serial_; }
    int32_t DramaSexValue() const { return dramaSex_; }
    const NullableList<EpisodeInfo>& Episodes() const { return episodes_; }
    const NullableList<LanguageEntry>& Languages() const { return languages_; }
    const std::optional<std::vector<ResourceEntry>>& Resources() const { return resources_; }
    const std::optional<std::vector<LocalProductEntry>>& LocalProducts() const { return localProducts_; }
    const std::optional<TextMap>& Constants() const { return constants_; }
    const std::optional<std::string>& UserId() const { return userId_; }
    int32_t SaveCounter() const { return saveCounter_; }
    const std::shared_ptr<data::DramaData>& GetDramaData() const { return dramaData_; }
    const GameServerSettings& Settings() const { return settings_; }

private:
    // Login steps
    void LoginCall(std::string userName, std::string packageName, std::optional<std::string> referrer,
                   OnLogin onFinished, OnFailure onFailure);
    void TakeLoginReply(LoginResponse reply, OnLogin onFinished, OnFailure onFailure);
    GameConstants BuildConstants() const;
    void LoadConstants();
    // The drama-data step of the login: ends in onDrama with the drama record, or in onFailure.
    void UpdateDramaData(std::optional<ManifestEntry> manifest,
                         std::function<void(std::shared_ptr<player::DramaData>)> onDrama, OnFailure onFailure);
    void FinishDramaDownload(std::shared_ptr<data::DramaData> fresh, std::shared_ptr<DramaManifest> manifest,
                             std::function<void(std::shared_ptr<player::DramaData>)> onDrama, OnFailure onFailure);
    bool IsEditionLine() const;

    // Progress helpers
    void ReportChapterContext(const SavePtr& save);
    void FinishLoadProgress(SavePtr save, std::optional<std::string> nickname, std::string episodeId,
                            std::string chapter, NullableList<PurchasedItem> purchased, OnSave onFinished);
    void UploadMovedSave(SavePtr save, std::optional<UserState> state, OnSaveStatus onFinished, OnFailure onFailure);
    void ConvertOlderSlot(SaveSlotRecord slot, std::optional<std::string> nickname,
                          std::function<void(SavePtr)> onResult);
    const LanguageEntry* CurrentLanguageEntry() const;

    // Text table
    void RequestI18N(int32_t languageId, std::optional<LanguageEntry> entry, OnTextTable onFinished,
                     OnFailure onFailure);
    void LoadTextTableCache();

    GameServerSettings settings_;
    std::unique_ptr<ApiClient> apiClient_;
    std::shared_ptr<AnalyticsService> analytics_;
    std::optional<std::string> language_;
    std::string packageName_;
    int32_t dramaId_ = -1;
    int32_t serial_ = -1;
    int32_t dramaSex_ = 0;
    NullableList<EpisodeInfo> episodes_;
    NullableList<ShopItem> shopItems_;
    NullableList<ExchangeItem> exchangeItems_;
    NullableList<AdBanner> adBanners_;
    std::optional<std::vector<ResourceEntry>> resources_;
    std::optional<std::vector<LocalProductEntry>> localProducts_;
    std::optional<TextMap> constants_;
    NullableList<LanguageEntry> languages_;
    std::shared_ptr<data::I18NData> i18n_;
    std::optional<std::string> userId_;
    int32_t saveCounter_ = 0;
    std::shared_ptr<data::DramaData> dramaData_;
    // A login reply arrived. The calls that send the drama and episode it names (a chapter's end, restarts,
    // the AI chat) need one first: calling them before is a programmer error (NARRAVEL_CHECK). Those with a
    // defined failure before it keep that, and the balance calls need only the account, not the login.
    bool loggedIn_ = false;
    // Last: replies that arrive after the facade is gone are dropped (every reply callback is guarded).
    platform::Lifetime lifetime_;
};

} // namespace narravel::api
