#pragma once
// OperatorServer: a stand-in for the operator's server on loopback HTTPS (over HttpsTestServer): the token
// endpoint, the one API endpoint and a download store, with per-user state, fault injection per endpoint or
// request code and a call log. Calls are identified by their record (the endpoint catalogue) and answered
// with the endpoint's response record; the calls that carry the user-state request get the caller's state.
//
// The state a user builds up (keyed by the login name behind the bearer token): balances, save slots,
// nicknames, bought premium items, mini-game spins and AI-chat conversations. A drama folder or ZIP archive,
// when given, is served as a package: a manifest listing every file by MD5 (under /manifest/), the files
// (under /package/), the login's drama record pointing at the manifest and the package call answering
// with each file's address. Save slots, premium items and the rest of the catalogue: OperatorCatalogue.
//
// Handlers run on the server's threads; every accessor is thread-safe.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "api/records/endpoint_catalogue.h"
#include "drama_package.h"
#include "support/https_test_server.h"

namespace narravel::test {

struct OperatorFault {
    int remaining = -1;      // how many calls it hits; -1: every call
    int httpStatus = 0;      // e.g. 500: a failed transfer
    bool noAnswer = false;   // answers only after noAnswerMs
    bool malformed = false;  // a body that is not MessagePack
    bool wrongTypes = false; // a reply whose every value is a string
    bool extraKeys = false;  // unknown keys beside the real reply
    std::string xStatus;     // sent as X-Status when not empty
    TestHeaders headers;     // more response headers (maintenance details, X-analytics)
    int noAnswerMs = 1000;   // how long a call without an answer is held
};

struct OperatorCall {
    std::string endpoint; // catalogue name, empty when the body was no call of the catalogue
    std::string user;     // the login name behind the bearer token
    TestHeaders headers;
    std::string body;
    std::string code;    // the request code of position 0 ("" when the body was no call)
    std::string json;    // the body as JSON text ("" when it was not MessagePack)
    double time = 0;     // seconds since the server started
    std::string xStatus; // what the answer carried as X-Status ("" for none)
};

using OperatorSlotKey = std::tuple<int32_t, int32_t, int32_t>; // drama, global episode id, save slot

struct OperatorUser {
    int32_t point = 100;
    int32_t ticket = 5;
    int32_t ruby = 10;
    int32_t lang = 1;
    std::string identifier;
    int32_t freeTicketTimeStamp = 0;
    int32_t videoBonusTimeStamp = 0;
    std::map<OperatorSlotKey, api::SaveSlotRecord> slots;
    std::map<int32_t, std::string> nicknames; // by drama
    std::map<std::string, int32_t> bought;    // premium item product key -> count
    std::map<std::string, int32_t> chatTurns; // AI-chat conversation id -> messages so far
    int32_t spins = 0;
    std::set<OperatorSlotKey> chapterBonuses; // drama, global episode id, chapter: claimed once
};

// What the server offers: the drama it serves, the shop and exchange lists sent with the login, the
// premium items that can be bought, languages and their text tables, the constants and the outcome of
// every spin (taken in turn; the last one repeats).
struct OperatorCatalogue {
    int32_t dramaId = 1;
    int32_t serial = 1;
    api::DramaSex sex = api::DramaSex::Female;
    std::vector<api::EpisodeInfo> episodes;
    std::vector<api::ShopItem> shopItems;
    std::vector<api::ExchangeItem> exchangeItems;
    std::vector<api::PurchasedItem> premiumItems;
    std::vector<api::LanguageEntry> languages;
    std::map<int32_t, std::vector<api::I18nEntry>> texts; // by language id
    std::map<std::string, std::string> constants;
    std::vector<api::MinigameSpinState> spins;
    api::ChapterBonusResult chapterBonus{1, 2};
    std::vector<api::AdBanner> banners;           // the login's "010004" list
    bool loginVideoBonus = true;                  // the login reply carries "010007"
    bool loginMinigame = true;                    // the login reply carries "013003"
    std::vector<api::InAppMessage> announcements; // the login's "010008" list

    static OperatorCatalogue Default();
};

struct OperatorServerOptions {
    std::string clientSecret;                       // what the token endpoint expects
    std::string storeFolder;                        // served under /store/ (empty: none)
    std::string dramaFolder;                        // served as the drama's package (empty: none)
    DramaPackage::FileTransform dramaFileTransform; // what each of its files is served as (empty: as read)
    // Served in place of the package's own manifest (chapters, choice metrics, a different data file).
    std::string manifestXml;
    int port = 0; // 0: any free port
    OperatorCatalogue catalogue = OperatorCatalogue::Default();
};

class OperatorServer {
public:
    // clientSecret: what the token endpoint expects; storeFolder: served under /store/ (empty: none).
    explicit OperatorServer(std::string clientSecret, std::string storeFolder = "");
    explicit OperatorServer(OperatorServerOptions options);

    int Port() const { return server_.Port(); }
    std::string BaseUrl() const { return server_.BaseUrl(); }
    std::string TokenUrl() const { return server_.Url("/oauth/token"); }
    std::string ApiUrl() const { return server_.Url("/api"); }
    std::string StoreUrl(const std::string& path) const { return server_.Url("/store/" + path); }
    static const std::string& CaFile() { return HttpsTestServer::CaFile(); }

    // endpoint: a catalogue name ("UserStateEndpoint") or a request code ("050001"; "050008" hits both
    // calls of that code).
    void Inject(const std::string& endpoint, OperatorFault fault);
    void ClearFaults();
    void FailLogins(int times, int httpStatus = 500);
    // The next `times` token replies are this JSON text (an error, a missing field, a null token).
    void ScriptTokenReply(std::string json, int times = 1);
    void RevokeTokens();
    std::vector<OperatorCall> Calls() const;
    int LoginAttempts() const;
    OperatorUser User(const std::string& name) const;
    const DramaPackage* Package() const { return package_.get(); }
    // The manifest served for the package and its MD5 (the login's manifest hash).
    const std::string& ManifestXml() const { return manifestXml_; }
    const std::string& ManifestHash() const { return manifestHash_; }
    void Stop() { server_.Stop(); }

private:
    struct Answer {
        std::string body;
        std::string xStatus;
    };
    struct Context {
        std::span<const uint8_t> body;
        OperatorUser& user;
    };

    TestHttpResponse Token(const TestHttpRequest& r);
    TestHttpResponse Api(const TestHttpRequest& r);
    const OperatorFault* TakeFault(const api::EndpointInfo& endpoint);
    static void ApplyFault(const OperatorFault& fault, TestHttpResponse& out);
    Answer Respond(const api::EndpointInfo& endpoint, const std::string& body, OperatorUser& user);

    // The stateful handlers (operator_handlers.cpp, operator_progress.cpp); each answers one endpoint.
    Answer Login(Context c);
    Answer Language(Context c);
    Answer LanguageList(Context c);
    Answer I18n(Context c);
    Answer ProgressSave(Context c);
    Answer GameProgress(Context c);
    Answer SaveList(Context c);
    Answer SaveSlotLoad(Context c);
    Answer SaveSlotCopy(Context c);
    // Load and copy both move the slot to the chapter's start and answer with the slots.
    template <class Call, class Result, auto Request> Answer MoveSlotAnswer(Context c);
    Answer SaveSlotDelete(Context c);
    Answer ChapterBonus(Context c);
    Answer Purchase(Context c);
    Answer Exchange(Context c);
    Answer TicketRefill(Context c);
    Answer VideoBonus(Context c);
    Answer Spin(Context c);
    Answer PointBalance(Context c);
    Answer PackageFiles(Context c);
    Answer Manifest(Context c);
    Answer DramaInfoCall(Context c);
    Answer AiChat(Context c);
    std::vector<std::optional<api::SaveSlotRecord>> SlotsOf(const OperatorUser& user, int32_t dramaId) const;
    std::vector<std::optional<api::PurchasedItem>> PremiumOf(const OperatorUser& user, int32_t dramaId) const;
    api::DramaInfo Drama() const;

    std::string secret_;
    OperatorCatalogue catalogue_;
    std::shared_ptr<const DramaPackage> package_;
    std::string manifestXml_;
    std::string manifestHash_;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> tokens_; // token -> user
    std::map<std::string, OperatorUser> users_;
    std::map<std::string, OperatorFault> faults_;
    OperatorFault takenFault_;
    int failLogins_ = 0;
    int failLoginStatus_ = 500;
    std::deque<std::string> tokenReplies_;
    int loginAttempts_ = 0;
    int nextToken_ = 1;
    std::vector<OperatorCall> calls_;
    double startTime_ = 0;
    HttpsTestServer server_;
};

} // namespace narravel::test
