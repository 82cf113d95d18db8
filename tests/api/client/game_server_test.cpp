// The facade's login and language choice, and the drama data the login brings up to date.
#include <gtest/gtest.h>

#include "api/client/crash_report_metadata.h"
#include "game_server_fixture.h"
#include "platform/core/check.h"
#include "platform/crypto/md5.h"
#include "platform/services/crash_reporter.h"

namespace narravel::test {
namespace {

using api::GameServer;

// Builds a manifest with one episode. The data attribute names the drama file, and two asset paths
// share the hash of "picture-bytes". The arguments are pasted in without escaping, so a caller
// must pass text that keeps the XML well formed.
std::string Manifest(const std::string& data, const std::string& chapters, const std::string& extraAssets = "") {
    const std::string md5 = platform::Md5::HashHex(std::string_view("picture-bytes"));
    return "<manifest data=\"" + data + "\"><episodes><episode><assets>" + "<asset hash=\"" + md5 +
           "\" path=\"pictures/bg.png\"/><asset hash=\"" + md5 + "\" path=\"pictures/bg-copy.png\"/>" + extraAssets +
           "</assets><chapters>" + chapters + "</chapters></episode></episodes></manifest>";
}

// The MD5 of the remap file of the served drama folder (made again with the same bytes).
std::string Md5Of(const std::string&) {
    const std::map<int32_t, std::string> remap = {{3, "cmd3"}, {8, "cmd8"}, {12, "cmd12"}};
    // The parameterized suite below calls this function while gtest is still building its
    // parameter values, before a fixture exists, so the record types are registered here ahead of
    // Serialize.
    drama::RegisterDramaRecords();
    const auto bytes = drama::RecordSerializer::Serialize(remap);
    return platform::Md5::HashHex(std::span<const uint8_t>(*bytes));
}

class GameServerLoginTest : public GameServerFixture {};

TEST_F(GameServerLoginTest, LoginNeedsALanguageFirst) {
    auto& gs = Server();
    // The second pair of parentheses keeps the commas between the template arguments from being
    // read as separate macro arguments.
    EXPECT_FALSE((Run<std::shared_ptr<player::DramaData>, api::GameConstants, api::LoginData, api::UserStatus>(
        [&](auto ok, auto fail) { gs.Login("player-1", kGsPackage, std::nullopt, ok, fail); })));
    EXPECT_EQ(failure, "Language not set before login");
    // The refusal has to come before any request is sent, so the operator has recorded nothing.
    EXPECT_TRUE(op.Calls().empty());
}

TEST_F(GameServerLoginTest, UnknownLanguageFailsAndSendsNothing) {
    auto& gs = Server();
    Run<std::vector<std::string>>([&](auto ok, auto fail) { gs.DownloadLanguageList(ok, fail); });
    // Counted after the list download, so that only calls made by the two failed choices could
    // change the number.
    const size_t before = op.Calls().size();
    EXPECT_FALSE(Run<>([&](auto ok, auto fail) { gs.SetLanguage(std::string("Klingon"), ok, fail); }));
    EXPECT_EQ(failure, "Language not found: Klingon");
    // A missing name is refused like an unknown one and shows up in the message as an empty name.
    EXPECT_FALSE(Run<>([&](auto ok, auto fail) { gs.SetLanguage(std::nullopt, ok, fail); }));
    EXPECT_EQ(failure, "Language not found: ");
    EXPECT_EQ(op.Calls().size(), before);
    // A failed choice leaves the facade without a language.
    EXPECT_FALSE(gs.Language());
}

TEST_F(GameServerLoginTest, FirstLoginBringsDramaStateAndConstants) {
    ASSERT_TRUE(LoginAs()) << failure.value_or("");
    auto& gs = Server();
    // No "const.dat" yet: the constants version "0" is sent; the reply's constants hold a version and are kept.
    const auto logins = CallsOf("LoginEndpoint");
    ASSERT_EQ(logins.size(), 1u);
    // The search text is a literal piece of JSON, so it depends on the version following "010006"
    // directly and on there being no spaces between them.
    EXPECT_NE(logins[0].json.find(R"("010006","version":"0")"), std::string::npos) << logins[0].json;
    EXPECT_TRUE(player::FileStore::ReadBytes(GameServer::kConstantsFile));
    // The values 1.5 and 12 differ from the 1.0 and 10 that the constants suite below expects for
    // unreadable text, so these checks show that the reply was really parsed.
    EXPECT_FLOAT_EQ(constants.app_open_timeout, 1.5f);
    EXPECT_EQ(constants.max_name_size, 12);
    EXPECT_EQ(constants.download_limit, 0);

    ASSERT_TRUE(drama);
    ASSERT_EQ(drama->episodes.size(), 2u);
    EXPECT_EQ(drama->episodes[1]->chapters[1]->id, "C5");
    EXPECT_EQ(gs.DramaId(), 1);
    EXPECT_EQ(gs.Serial(), 1);
    ASSERT_TRUE(gs.Episodes());
    // Three entries here against two episodes in the drama data: the facade's episode list is
    // separate from the drama's, and the lengths need not agree.
    EXPECT_EQ(gs.Episodes()->size(), 3u);
    EXPECT_EQ(gs.UserId(), status.identifier);
    EXPECT_EQ(status.languageTitle, "English");
    EXPECT_EQ(status.rubies, 10);
    EXPECT_EQ(loginData.videoBonus, 1);
    EXPECT_EQ(loginData.deeplink, std::string(api::kDefaultVideoAdNetwork));
    EXPECT_EQ(loginData.minigame, "slot");
    EXPECT_EQ(loginData.minigameBadge, 1);
    EXPECT_TRUE(loginData.minigameAvailable);
    EXPECT_FALSE(loginData.announcements); // an empty list gives none

    // A second facade (the next start) sends the stored version and reuses the stored drama.
    server.reset();
    // The files written by the first login stay on disk across the reset, and the operator keeps
    // its record of calls, so the counts below cover both logins.
    ASSERT_TRUE(LoginAs()) << failure.value_or("");
    const auto again = CallsOf("LoginEndpoint");
    ASSERT_EQ(again.size(), 2u);
    // Version "3" can only come from the constants file that the first login stored, because the
    // facade that received it is gone.
    EXPECT_NE(again[1].json.find(R"("010006","version":"3")"), std::string::npos) << again[1].json;
    EXPECT_EQ(CallsOf("PackageEndpoint").size(), 1u); // only the first login asked for the files
    ASSERT_TRUE(drama);
    EXPECT_EQ(drama->episodes.size(), 2u);

    // Placed after the second login, so that messages from the first start and from the restart
    // are both searched. Neither of the two fixture values may appear in a log message.
    for (const auto& e : log.Entries()) {
        EXPECT_EQ(e.message.find(kGsSecret), std::string::npos) << e.message;
        EXPECT_EQ(e.message.find(kGsPass), std::string::npos) << e.message;
    }
}

// The language is first set under the fixture's own package. A login under a different package
// name has to repeat the language call before the login call goes out.
TEST_F(GameServerLoginTest, LoginForAnotherPackageSetsTheLanguageOnceFirst) {
    auto& gs = Server();
    Run<std::vector<std::string>>([&](auto ok, auto fail) { gs.DownloadLanguageList(ok, fail); });
    ASSERT_TRUE(Run<>([&](auto ok, auto fail) { gs.SetLanguage(std::string("Deutsch"), ok, fail); }));
    // SetLanguage has just sent a LanguageEndpoint call of its own. Starting the count here keeps
    // it out of the order checked below, which would otherwise begin with two language calls.
    const size_t before = op.Calls().size();
    ASSERT_TRUE((Run<std::shared_ptr<player::DramaData>, api::GameConstants, api::LoginData, api::UserStatus>(
        [&](auto ok, auto fail) { gs.Login("player-1", "com.example.other", std::nullopt, ok, fail); })));
    // Only the language and login calls are collected, so other requests made in between do not
    // disturb the comparison. A second language call would still make it fail.
    std::vector<std::string> order;
    const auto calls = op.Calls();
    for (size_t i = before; i < calls.size(); ++i)
        if (calls[i].endpoint == "LanguageEndpoint" || calls[i].endpoint == "LoginEndpoint")
            order.push_back(calls[i].endpoint);
    EXPECT_EQ(order, (std::vector<std::string>{"LanguageEndpoint", "LoginEndpoint"}));
    EXPECT_EQ(gs.PackageName(), "com.example.other");
    // The last call of the login, whichever endpoint it went to, must already carry the new
    // package name.
    EXPECT_NE(calls.back().json.find("com.example.other"), std::string::npos);
}

TEST_F(GameServerLoginTest, UserStateOfAnUnlistedLanguageHasNoTitle) {
    ASSERT_TRUE(LoginAs());
    api::UserState state;
    // No language in the list has the id 99, so the title lookup finds nothing. The other fields
    // must be converted all the same.
    state.lang = 99;
    state.identifier = "U9";
    state.ruby = 4;
    state.freeTicketTimeStamp = 1700000000;
    const api::UserStatus s = Server().ConvertUserStatus(state);
    EXPECT_FALSE(s.languageTitle);
    EXPECT_EQ(s.identifier, "U9");
    EXPECT_EQ(s.rubies, 4);
    EXPECT_EQ(s.ticketRefillTime, 1700000000);
}

TEST_F(GameServerLoginTest, MaintenanceGoesToTheHandlerOnly) {
    auto& gs = Server();
    std::optional<std::tuple<int32_t, std::optional<std::string>, std::optional<std::string>>> seen;
    // The handler stores its arguments in an optional, which also serves as the sign that it has
    // run.
    gs.OnMaintenance([&](int32_t till, std::optional<std::string> link, std::optional<std::string> linkRu) {
        seen.emplace(till, link, linkRu);
    });
    OperatorFault fault;
    fault.xStatus = "100";
    // Only two headers are set. The third handler argument must therefore arrive empty and not as
    // a copy of the general link.
    fault.headers = {{"X-MaintenanceTill", "1767225600"}, {"X-MaintenanceFb", "https://news.example"}};
    op.Inject("LanguageListEndpoint", fault);
    bool called = false;
    // Both callbacks set the same flag, since a maintenance reply must count neither as a success
    // nor as a failure.
    gs.DownloadLanguageList([&](auto) { called = true; }, [&](auto) { called = true; });
    // Neither callback is expected to run, so the test waits for the handler's record instead of a
    // result.
    EXPECT_TRUE(Pump([&] { return seen.has_value(); }));
    EXPECT_FALSE(called);
    EXPECT_EQ(std::get<0>(*seen), 1767225600);
    EXPECT_EQ(std::get<1>(*seen), "https://news.example");
    EXPECT_FALSE(std::get<2>(*seen));
}

// --- constants and optional parts of the reply

struct ConstantsCase {
    // The raw texts placed in the reply. The three members after it are what the login must make
    // of them.
    std::map<std::string, std::string> constants;
    float timeout;
    int32_t nameSize;
    // Whether the constants file exists after the login. It is expected only in the case whose
    // reply has a "constants_version".
    bool written;
};

class GameServerConstantsTest : public GameServerFixture, public ::testing::WithParamInterface<ConstantsCase> {
protected:
    GameServerConstantsTest() : GameServerFixture(Scenario()) {}
    // Runs while the base class is being constructed. GetParam can be used this early because
    // gtest sets the parameter before it creates the fixture.
    static GameServerSetup Scenario() {
        GameServerSetup s;
        s.catalogue.constants = GetParam().constants;
        // The two optional parts of the login reply are switched off, so that the test can check
        // what the login data holds without them.
        s.catalogue.loginVideoBonus = false;
        s.catalogue.loginMinigame = false;
        return s;
    }
};

TEST_P(GameServerConstantsTest, ParsedByTypeInTheInvariantFormat) {
    ASSERT_TRUE(LoginAs()) << failure.value_or("");
    EXPECT_FLOAT_EQ(constants.app_open_timeout, GetParam().timeout);
    EXPECT_EQ(constants.max_name_size, GetParam().nameSize);
    // Constants without a version are used for this session but not stored. With version "9" the
    // file must be there.
    EXPECT_EQ(player::FileStore::ReadBytes(GameServer::kConstantsFile).has_value(), GetParam().written);
    // Without "010007" and "013003": no video bonus, the default network, no mini-game.
    EXPECT_EQ(loginData.videoBonus, 0);
    EXPECT_EQ(loginData.deeplink, std::string(api::kDefaultVideoAdNetwork));
    EXPECT_FALSE(loginData.minigame);
    EXPECT_EQ(loginData.minigameBadge, 0);
    EXPECT_FALSE(loginData.minigameAvailable);
}

// In the first case "2.5" is a valid float but not a valid integer, so the timeout becomes 2.5 and
// the name size stays 10. In the second "x" is no number and the timeout stays 1.0, while "7" is
// still taken: one bad value does not spoil the others. In the third the negative size -3 is
// accepted as it stands, and the version causes the file to be written.
INSTANTIATE_TEST_SUITE_P(
    Values, GameServerConstantsTest,
    ::testing::Values(ConstantsCase{{{"app_open_timeout", "2.5"}, {"max_name_size", "2.5"}}, 2.5f, 10, false},
                      ConstantsCase{{{"app_open_timeout", "x"}, {"max_name_size", "7"}}, 1.0f, 7, false},
                      ConstantsCase{{{"constants_version", "9"}, {"max_name_size", "-3"}}, 1.0f, -3, true}));

// --- announcements

class GameServerAnnouncementTest : public GameServerFixture {
protected:
    GameServerAnnouncementTest() : GameServerFixture(Scenario()) {}
    static GameServerSetup Scenario() {
        // The announcement leaves its action key unset, which lets the test check a field that was
        // not filled in.
        GameServerSetup s;
        api::InAppMessage m;
        m.id = 7;
        m.titleKey = "T";
        m.textKey = "X";
        m.imageUrl = "https://img.example/a.png";
        m.triggerType = "launch";
        s.catalogue.announcements = {m};
        return s;
    }
};

TEST_F(GameServerAnnouncementTest, CopiedFromTheReply) {
    ASSERT_TRUE(LoginAs());
    ASSERT_TRUE(loginData.announcements);
    ASSERT_EQ(loginData.announcements->size(), 1u);
    const auto& a = loginData.announcements->front();
    EXPECT_EQ(a.id, 7);
    EXPECT_EQ(a.titleKey, "T");
    EXPECT_EQ(a.imageUrl, "https://img.example/a.png");
    EXPECT_EQ(a.triggerType, "launch");
    // A key that was not set arrives as an empty string.
    EXPECT_EQ(a.actionKey, "");
}

// --- drama data

class GameServerDramaTest : public GameServerFixture {};

TEST_F(GameServerDramaTest, StoredCopyWithoutAssetTableIsNotUsed) {
    ASSERT_TRUE(LoginAs());
    EXPECT_EQ(CallsOf("PackageEndpoint").size(), 1u);
    // The same hash, but no asset table: the next start downloads again.
    auto copy = std::make_shared<data::DramaData>(*Server().GetDramaData());
    // The table is removed from a copy, so the data held by the running facade stays as it was.
    copy->assets.reset();
    const auto bytes = drama::RecordSerializer::Serialize(*copy, {.compression = drama::Compression::Deflate});
    ASSERT_TRUE(player::FileStore::WriteBytes(GameServer::kDramaFile, *bytes));
    // The running facade already has its data in memory. Only a new one has to decide whether the
    // file just written can be used.
    server.reset();
    ASSERT_TRUE(LoginAs());
    EXPECT_EQ(CallsOf("PackageEndpoint").size(), 2u);
    // The second download must also bring the asset table back, not merely repeat the request.
    EXPECT_TRUE(Server().GetDramaData()->assets);
}

TEST_F(GameServerDramaTest, ResourceListAnswersFromWhatItKeeps) {
    ASSERT_TRUE(LoginAs());
    auto& gs = Server();
    // The login has already made the one package request, so this list has to come from what the
    // facade kept.
    auto first = Run<std::vector<api::ResourceEntry>>([&](auto ok, auto fail) { gs.DownloadResourcesList(ok, fail); });
    ASSERT_TRUE(first);
    const auto& list = std::get<0>(*first);
    const std::string md5 = platform::Md5::HashHex(std::string_view("picture-bytes"));
    int pictures = 0;
    for (const auto& r : list) {
        // The helper's manifest is not used here, but the served drama is expected to hold the
        // same picture bytes, so their hash picks out the two entries.
        if (r.hash == md5) ++pictures;
        EXPECT_NE(r.url.find("/package/"), std::string::npos);
    }
    EXPECT_EQ(pictures, 2); // two paths with one hash give two entries
    EXPECT_EQ(CallsOf("PackageEndpoint").size(), 1u);
    // A language change clears the list: the next request asks again.
    ASSERT_TRUE(Run<>([&](auto ok, auto fail) { gs.SetLanguage(std::string("Deutsch"), ok, fail); }));
    EXPECT_FALSE(gs.Resources());
    ASSERT_TRUE(Run<std::vector<api::ResourceEntry>>([&](auto ok, auto fail) { gs.DownloadResourcesList(ok, fail); }));
    // One request from the login and one after the language change.
    EXPECT_EQ(CallsOf("PackageEndpoint").size(), 2u);
}

TEST_F(GameServerDramaTest, ResourceListNeedsTheDrama) {
    auto& gs = Server();
    // Without a login there is no drama whose files could be listed, so the call goes to the
    // failure callback with a fixed text.
    EXPECT_FALSE(Run<std::vector<api::ResourceEntry>>([&](auto ok, auto fail) { gs.DownloadResourcesList(ok, fail); }));
    EXPECT_EQ(failure, "Unable to download resources list: drama data is not loaded");
}

TEST_F(GameServerDramaTest, DefaultPlayerNameFromTheTextTable) {
    auto& gs = Server();
    Run<std::vector<std::string>>([&](auto ok, auto fail) { gs.DownloadLanguageList(ok, fail); });
    ASSERT_TRUE(Run<>([&](auto ok, auto fail) { gs.SetLanguage(std::string("English"), ok, fail); }));
    // The text table has to be loaded before the login, because the login fills in the default
    // name from it.
    ASSERT_TRUE(Run<GameServer::TextMap>([&](auto ok, auto fail) { gs.DownloadI18N(ok, fail); }));
    ASSERT_TRUE(LoginAs());
    EXPECT_EQ(drama->defaultPlayerName, "Sam"); // a female-player drama
}

struct ManifestCase {
    std::string name;
    std::string manifest;
    std::string failure;
    // Shows how far the login got: 0 when the manifest alone is enough to refuse it, 1 when the
    // files were requested before the problem was found.
    size_t packageCalls;
};

class GameServerManifestTest : public GameServerFixture, public ::testing::WithParamInterface<ManifestCase> {
protected:
    GameServerManifestTest() : GameServerFixture(Scenario()) {}
    static GameServerSetup Scenario() {
        GameServerSetup s;
        s.manifestXml = GetParam().manifest;
        return s;
    }
};

TEST_P(GameServerManifestTest, FailsWithItsText) {
    EXPECT_FALSE(LoginAs());
    EXPECT_EQ(failure, GetParam().failure);
    EXPECT_EQ(failureKind, api::FailureKind::Message);
    EXPECT_EQ(CallsOf("PackageEndpoint").size(), GetParam().packageCalls);
    // A refused drama must not be written to disk, where the next start would find it.
    EXPECT_FALSE(player::FileStore::ReadBytes(GameServer::kDramaFile));
}

// An empty data attribute and text that is not XML both stop the login before the package request.
// The path "missing.dat" is not among the assets, yet this is noticed only after the request. The
// picture is found and downloaded, but its bytes are no record. The remap file is a readable
// record of a map, so it gets past the format and fails on its type.
INSTANTIATE_TEST_SUITE_P(
    Failures, GameServerManifestTest,
    ::testing::Values(ManifestCase{"NotConverted", Manifest("", ""), "Drama data must be converted first.", 0},
                      ManifestCase{"NoDramaFile", Manifest("missing.dat", ""), "Unable to find drama data asset.", 1},
                      ManifestCase{"NotXml", "not a manifest", "Unable to parse manifest", 0},
                      ManifestCase{"NotDrama", Manifest("pictures/bg.png", ""), "Unable to parse drama data", 1},
                      // A file of the record format holding something else than the drama record is refused.
                      ManifestCase{"OtherRecord",
                                   Manifest("chapters/C1.dat.remap", "",
                                            "<asset hash=\"" + Md5Of("chapters/C1.dat.remap") +
                                                "\" path=\"chapters/C1.dat.remap\"/>"),
                                   "Unable to parse drama data", 1}),
    [](const auto& p) { return p.param.name; });

class GameServerMetricsTest : public GameServerFixture {
protected:
    GameServerMetricsTest() : GameServerFixture(Scenario()) {}
    static GameServerSetup Scenario() {
        // Scenario runs as an argument of the base constructor, before any fixture code, so the
        // records must be registered here for Serialize to work.
        drama::RegisterDramaRecords();
        const auto bytes = drama::RecordSerializer::Serialize(*SampleDrama());
        // The manifest must give the hash of the served drama file. It is computed from the same
        // sample drama, so a change to that sample does not break the test.
        const std::string dramaMd5 = platform::Md5::HashHex(std::span<const uint8_t>(*bytes));
        GameServerSetup s;
        // Chapter c1 has the key q1 twice, c2 has no metrics at all and c3 has one pair. The
        // picture "missing.png" has a made-up hash, and the login must succeed without it.
        s.manifestXml = Manifest("drama.dat",
                                 "<chapter path=\"c1\"><metrics><m k=\"q1\" v=\"brave\"/><m k=\"q1\" v=\"bold\"/>"
                                 "<m k=\"q2\" v=\"kind\"/></metrics></chapter><chapter path=\"c2\"/>"
                                 "<chapter path=\"c3\"><metrics><m k=\"q3\" v=\"x\"/></metrics></chapter>",
                                 "<asset hash=\"" + dramaMd5 + "\" path=\"drama.dat\"/><asset hash=\"" +
                                     std::string(32, 'f') + "\" path=\"missing.png\"/>");
        return s;
    }
};

TEST_F(GameServerMetricsTest, ChoiceMetricsPerChapterAndUnlistedAssetsLeftOut) {
    ASSERT_TRUE(LoginAs()) << failure.value_or("");
    const auto& metrics = Server().GetDramaData()->choiceMetrics;
    // Two entries for three chapters: c2 has no metrics and gets no empty map. The manifest calls
    // a chapter "c1" while the result is keyed by "C1", so the keys are not the manifest's paths.
    ASSERT_EQ(metrics.size(), 2u);
    EXPECT_EQ(metrics.at("C1").at("q1"), "bold"); // a later pair replaces an earlier one
    EXPECT_EQ(metrics.at("C1").at("q2"), "kind");
    EXPECT_EQ(metrics.count("C2"), 0u);
    EXPECT_EQ(metrics.at("C3").at("q3"), "x");
    // The list must exist before the loop, or the check for the left-out picture would have
    // nothing to look through.
    ASSERT_TRUE(Server().Resources());
    for (const auto& r : *Server().Resources())
        EXPECT_NE(r.name, "missing.png");
    // The copy on disk carries them.
    const auto stored =
        drama::RecordSerializer::Deserialize<data::DramaData>(*player::FileStore::ReadBytes(GameServer::kDramaFile));
    ASSERT_TRUE(stored);
    // The metrics come from the manifest and not from the drama file, so they must be merged in
    // before the copy is stored. Otherwise a start that reuses the copy would lose them.
    EXPECT_EQ(stored->choiceMetrics.size(), 2u);
}

class GameServerMaleDramaTest : public GameServerFixture {
protected:
    GameServerMaleDramaTest() : GameServerFixture(Scenario()) {}
    static GameServerSetup Scenario() {
        GameServerSetup s;
        // The only setting that differs from the default scenario, so the change from "Sam" to
        // "Alex" comes from the drama's sex alone.
        s.catalogue.sex = api::DramaSex::Male;
        return s;
    }
};

TEST_F(GameServerMaleDramaTest, MaleDefaultNameUnlessTheDramaHasOne) {
    auto& gs = Server();
    Run<std::vector<std::string>>([&](auto ok, auto fail) { gs.DownloadLanguageList(ok, fail); });
    ASSERT_TRUE(Run<>([&](auto ok, auto fail) { gs.SetLanguage(std::string("English"), ok, fail); }));
    ASSERT_TRUE(Run<GameServer::TextMap>([&](auto ok, auto fail) { gs.DownloadI18N(ok, fail); }));
    ASSERT_TRUE(LoginAs());
    EXPECT_EQ(drama->defaultPlayerName, "Alex");
}

class GameServerNamedDramaTest : public GameServerFixture {
protected:
    GameServerNamedDramaTest() : GameServerFixture(Scenario()) {}
    static GameServerSetup Scenario() {
        GameServerSetup s;
        s.defaultName = "Robin";
        // Male is set as well, so that "Alex" would be the result if the drama's own name did not
        // come first.
        s.catalogue.sex = api::DramaSex::Male;
        return s;
    }
};

TEST_F(GameServerNamedDramaTest, KeepsItsOwnName) {
    auto& gs = Server();
    Run<std::vector<std::string>>([&](auto ok, auto fail) { gs.DownloadLanguageList(ok, fail); });
    ASSERT_TRUE(Run<>([&](auto ok, auto fail) { gs.SetLanguage(std::string("English"), ok, fail); }));
    // With the table loaded a replacement name is available, so the test shows that "Robin" is
    // kept by choice and not for lack of another name.
    ASSERT_TRUE(Run<GameServer::TextMap>([&](auto ok, auto fail) { gs.DownloadI18N(ok, fail); }));
    ASSERT_TRUE(LoginAs());
    EXPECT_EQ(drama->defaultPlayerName, "Robin");
}

// --- calls that send what the login brought

struct BeforeLoginCase {
    // Must be the exact method name: it becomes part of the expected death message as well as the
    // name of the test.
    const char* name;
    std::function<void(GameServer&, SavePtr)> call;
    // gtest finds this function through the argument's type and prints the name with it. Without
    // it a failure would show the raw bytes of the struct.
    friend void PrintTo(const BeforeLoginCase& c, std::ostream* os) { *os << c.name; }
};

// gtest runs suites whose names end in DeathTest before the others, so the suffix should stay.
class GameServerBeforeLoginDeathTest : public ::testing::TestWithParam<BeforeLoginCase> {};

// They would send the drama and episode of no login: a programmer error, not a failure to report.
TEST_P(GameServerBeforeLoginDeathTest, IsAProgrammerError) {
#if NARRAVEL_CHECKS_ENABLED
    // The facade is built directly and never logged in, which is the state the check has to catch.
    GameServer gs(kGsPackage, kGsUser, kGsPass, nullptr, api::GameServerSettings{});
    auto save = std::make_shared<GameServer::SaveData>();
    save->episodeId = "E1";
    save->chapterId = "C1";
    // The call runs in a child process that must end with this message on its error output, so the
    // test process itself goes on. The expected text is matched as a regular expression.
    EXPECT_DEATH(GetParam().call(gs, save), std::string("GameServer::") + GetParam().name + " before the login");
#else
    GTEST_SKIP() << "checks are compiled out in this build";
#endif
}

// The callbacks can be null because the check has to end the process before either one is needed.
// RequestAIChat takes no save, so its lambda ignores the one it is given.
INSTANTIATE_TEST_SUITE_P(
    Calls, GameServerBeforeLoginDeathTest,
    ::testing::Values(
        BeforeLoginCase{"EndChapter", [](GameServer& gs, SavePtr s) { gs.EndChapter(s, nullptr, nullptr); }},
        BeforeLoginCase{"RestartChapter", [](GameServer& gs, SavePtr s) { gs.RestartChapter(s, nullptr, nullptr); }},
        BeforeLoginCase{"RestartEpisode", [](GameServer& gs, SavePtr s) { gs.RestartEpisode(s, nullptr, nullptr); }},
        BeforeLoginCase{"ResetGameProgress",
                        [](GameServer& gs, SavePtr s) { gs.ResetGameProgress(s, nullptr, nullptr); }},
        BeforeLoginCase{"RequestAIChat",
                        [](GameServer& gs, SavePtr) { gs.RequestAIChat({.message = "hello"}, nullptr, nullptr); }}),
    [](const auto& p) { return std::string(p.param.name); });

} // namespace
} // namespace narravel::test
