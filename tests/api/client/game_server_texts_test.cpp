// The facade's language list, text table and its cache, banners, social links and the AI chat.
#include <gtest/gtest.h>

#include "api/client/server_conversions.h"
#include "game_server_fixture.h"

namespace narravel::test {
namespace {

using api::AdPlacement;
using api::GameServer;

class GameServerTextsTest : public GameServerFixture {
protected:
    GameServerTextsTest() : GameServerFixture(Scenario()) {}
    static GameServerSetup Scenario() {
        GameServerSetup s;
        // The key is added twice on purpose, and the order matters: the test expects the second
        // text, "Hi", to win.
        s.catalogue.texts[1].push_back({"GREETING", "Hello"});
        s.catalogue.texts[1].push_back({"GREETING", "Hi"});
        s.catalogue.texts[1].push_back({"APP_LIST_FEMALE_URL", "https://apps.example/list?from=app"});
        s.catalogue.texts[1].push_back({"APP_LIST_MALE_URL", "https://apps.example/male?"});
        s.catalogue.languages.push_back({6, "Russian", "1", "ru"});
        // The address has a scheme other than a web one, so the links must leave it out even
        // though the key is present.
        s.catalogue.texts[6] = {{"APP_LIST_FEMALE_URL", "javascript:alert(1)"}};
        api::AdBanner own;
        // The app's own package name, which is what must keep this banner out of the result.
        own.packageName = kGsPackage;
        own.url = "https://own.example";
        api::AdBanner other;
        other.url = "https://other.example";
        other.image = "https://other.example/b.png";
        other.packageName = "com.example.other";
        other.weight = 3;
        // A placement name that is not known stands between two known ones, so the test sees both
        // that it is dropped and that the order of the rest is kept.
        other.at = std::vector<std::optional<std::string>>{"menu", "nowhere", "slot"};
        api::AdBanner anywhere;
        anywhere.packageName = "com.example.third";
        // No placement list at all, which must stay different from an empty one.
        anywhere.at = std::nullopt;
        s.catalogue.banners = {own, other, anywhere};
        return s;
    }
    // Gives the table, or nothing when the download fails.
    std::optional<GameServer::TextMap> Download() {
        auto& gs = Server();
        auto r = Run<GameServer::TextMap>([&](auto ok, auto fail) { gs.DownloadI18N(ok, fail); });
        return r ? std::optional(std::get<0>(*r)) : std::nullopt;
    }
    // A failed call gives an empty SocialLinks here, so an absent link alone does not show that
    // the request succeeded. The tests also check links that must be present.
    api::SocialLinks Links() {
        auto& gs = Server();
        auto r = Run<api::SocialLinks>([&](auto ok, auto fail) { gs.GetSocialUrls(ok, fail); });
        return r ? std::get<0>(*r) : api::SocialLinks{};
    }
};

TEST_F(GameServerTextsTest, TableIsCachedPerLanguageAndVersion) {
    auto& gs = Server();
    EXPECT_FALSE(gs.GetI18nTable());
    ASSERT_TRUE(Run<std::vector<std::string>>([&](auto ok, auto fail) { gs.DownloadLanguageList(ok, fail); }));
    ASSERT_TRUE(Run<>([&](auto ok, auto fail) { gs.SetLanguage(std::string("English"), ok, fail); }));
    auto table = Download();
    ASSERT_TRUE(table);
    EXPECT_EQ(table->at("GREETING"), "Hi"); // a later pair for a key replaces the earlier one
    EXPECT_EQ(CallsOf("I18nEndpoint").size(), 1u);
    ASSERT_TRUE(Download());
    EXPECT_EQ(CallsOf("I18nEndpoint").size(), 1u); // same language and version: from the cache

    // A later start whose cache holds an older version downloads again and rewrites "lang.dat".
    data::I18NData old;
    // The same language id as English, so that only the version "0" makes this cached table out of
    // date.
    old.languageId = 1;
    old.version = "0";
    old.data = {{"GREETING", "Old"}};
    const auto bytes = drama::RecordSerializer::Serialize(old, {.compression = drama::Compression::Deflate});
    ASSERT_TRUE(player::FileStore::WriteBytes(GameServer::kTextTableFile, *bytes));
    server.reset();
    auto& again = Server();
    // The new facade offers the stored table before a language is chosen or a request is made,
    // even though it is old.
    EXPECT_EQ(again.GetI18nTable()->at("GREETING"), "Old");
    ASSERT_TRUE(Run<std::vector<std::string>>([&](auto ok, auto fail) { again.DownloadLanguageList(ok, fail); }));
    ASSERT_TRUE(Run<>([&](auto ok, auto fail) { again.SetLanguage(std::string("English"), ok, fail); }));
    ASSERT_TRUE(Download());
    // One request from the first start and one from this one, since version "0" does not match the
    // server's "1".
    EXPECT_EQ(CallsOf("I18nEndpoint").size(), 2u);
    const auto stored =
        drama::RecordSerializer::Deserialize<data::I18NData>(*player::FileStore::ReadBytes(GameServer::kTextTableFile));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->version, "1");
    EXPECT_EQ(stored->data.at("GREETING"), "Hi");
}

TEST_F(GameServerTextsTest, WithoutALanguageTheServerIsSetToTheFirst) {
    const size_t before = op.Calls().size();
    ASSERT_TRUE(Download());
    std::vector<std::string> order;
    const auto calls = op.Calls();
    for (size_t i = before; i < calls.size(); ++i)
        order.push_back(calls[i].endpoint);
    // The text request needs a language on the server side, so the facade sets one first. It does
    // this without asking for the language list.
    EXPECT_EQ(order, (std::vector<std::string>{"LanguageEndpoint", "I18nEndpoint"}));
    EXPECT_NE(calls[before].json.find(R"("language_id":"1")"), std::string::npos) << calls[before].json;
    // The text request must name the same language as the call before it.
    EXPECT_NE(calls[before + 1].json.find(R"("language_id":"1")"), std::string::npos);
}

TEST_F(GameServerTextsTest, LanguageListAfterTheLoginNeedsNoCall) {
    ASSERT_TRUE(LoginAs());
    auto& gs = Server();
    const size_t before = op.Calls().size();
    auto r = Run<std::vector<std::string>>([&](auto ok, auto fail) { gs.DownloadLanguageList(ok, fail); });
    ASSERT_TRUE(r);
    // The fixture's three languages come first, then the one this suite appends, in the order of
    // the catalogue.
    EXPECT_EQ(std::get<0>(*r), (std::vector<std::string>{"English", "Deutsch", "Русский", "Russian"}));
    EXPECT_EQ(op.Calls().size(), before);
}

TEST_F(GameServerTextsTest, BannersLeaveOutTheAppItselfAndUnknownPlacements) {
    auto& gs = Server();
    auto none =
        Run<std::optional<std::vector<api::AdBannerInfo>>>([&](auto ok, auto fail) { gs.GetAdBanners(ok, fail); });
    ASSERT_TRUE(none);
    // Before the login the call succeeds with no list, so a caller must expect an empty optional
    // as well as a failure.
    EXPECT_FALSE(std::get<0>(*none));
    ASSERT_TRUE(LoginAs());
    auto r = Run<std::optional<std::vector<api::AdBannerInfo>>>([&](auto ok, auto fail) { gs.GetAdBanners(ok, fail); });
    // Two levels are checked: that the call succeeded, and that this time it brought a list.
    ASSERT_TRUE(r && std::get<0>(*r));
    const auto& list = *std::get<0>(*r);
    // Three banners are in the catalogue, and the one for the app's own package is left out.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].packageName, "com.example.other");
    EXPECT_EQ(list[0].imageUrl, "https://other.example/b.png");
    EXPECT_EQ(list[0].weight, 3);
    EXPECT_EQ(list[0].placements, (std::vector<AdPlacement>{AdPlacement::Menu, AdPlacement::Slot}));
    // A banner without a placement list passes on none, not an empty list.
    EXPECT_FALSE(list[1].placements);
    EXPECT_EQ(api::ConvertPlacement(std::string("launch")), AdPlacement::Launch);
    EXPECT_EQ(api::ConvertPlacement(std::string("start")), AdPlacement::PlayStart);
    EXPECT_EQ(api::ConvertPlacement(std::string("back")), AdPlacement::Back);
    EXPECT_EQ(api::ConvertPlacement(std::nullopt), AdPlacement::Unknown);
}

TEST(GameServerUrlBuilder, AppendsEscapedPartsWithoutEquals) {
    GameServer::UrlBuilder b("https://x.example/p?");
    b.Add(std::string("userid"), std::string("a b/c"))
        .Add(std::string("skip"), std::nullopt)
        .Add(std::nullopt, std::string("v"))
        .Add(std::string("n"), std::string("é"));
    // An "&" goes before each pair, even the first one after the "?". Key and value follow each
    // other directly, so "userid" and "a b/c" give "userid%20b%2Fc" preceded by the plain "a". A
    // pair missing its key or its value adds nothing, and "é" is escaped as its two UTF-8 bytes,
    // C3 and A9.
    EXPECT_EQ(b.ToString(), "https://x.example/p?&userida%20b%2Fc&n%C3%A9");
}

TEST_F(GameServerTextsTest, SocialLinksOfAFemalePlayerDrama) {
    ASSERT_TRUE(LoginAs());
    // No text table loaded: no more-stories page, the rest is there.
    auto links = Links();
    EXPECT_FALSE(links.moreStoriesUrl);
    EXPECT_EQ(links.facebookUrl, "https://fb.example/f");
    EXPECT_EQ(links.facebookAppUrl, "fb://page/1001");
    EXPECT_FALSE(links.instagramAppUrl);
    EXPECT_FALSE(links.twitterAppUrl);
    EXPECT_FALSE(links.vkUrl);
    // Without a VK group the news link falls back to the Facebook page.
    EXPECT_EQ(links.newsUrl, links.facebookUrl);
    EXPECT_EQ(links.storeUrl, std::string("https://play.google.com/store/apps/details?id=") + kGsPackage);

    ASSERT_TRUE(Download());
    links = Links();
    // The address from the text table already has a query, so the package name, user id and
    // language id are appended to it by the builder's rules, each joined to its key without an
    // equals sign.
    EXPECT_EQ(links.moreStoriesUrl, "https://apps.example/list?from=app&appnamecom.example.story&userid" +
                                        Server().UserId().value_or("") + "&lang1");
}

TEST_F(GameServerTextsTest, LanguageSixGetsTheVkGroupAndOnlyWebAddressesAreKept) {
    ASSERT_TRUE(LoginAs("Russian"));
    // The table is loaded here, so the missing more-stories link further down is due to its
    // address and not to a missing table.
    ASSERT_TRUE(Download());
    const auto links = Links();
    EXPECT_EQ(links.vkUrl, "https://vk.example/group");
    // Where there is a VK group it takes the place of Facebook as the source of news.
    EXPECT_EQ(links.newsUrl, links.vkUrl);
    EXPECT_FALSE(links.moreStoriesUrl); // the table's address is not a web address
}

TEST_F(GameServerTextsTest, AiChatTurns) {
    ASSERT_TRUE(LoginAs());
    auto& gs = Server();
    std::string conversation;
    // All three turns use the same conversation id, and only the third reply may report the end of
    // the conversation.
    for (int turn = 1; turn <= 3; ++turn) {
        auto r = Run<api::AiChatResult>([&](auto ok, auto fail) {
            gs.RequestAIChat({.conversationId = "c-1",
                              .commandId = "cmd",
                              .profileId = "profile",
                              .type = 1,
                              .affection = 80,
                              .message = "hello " + std::to_string(turn)},
                             ok, fail);
        });
        ASSERT_TRUE(r);
        EXPECT_EQ(std::get<0>(*r).message, "You said: hello " + std::to_string(turn));
        EXPECT_EQ(std::get<0>(*r).emotion, "happy");
        EXPECT_EQ(std::get<0>(*r).finished, turn == 3);
    }
    const auto calls = CallsOf("AiChatEndpoint");
    ASSERT_EQ(calls.size(), 3u);
    // The caller does not pass a drama id. The facade adds the one it got from the login, as a
    // number without quotes.
    EXPECT_NE(calls[0].json.find(R"("drama_id":1)"), std::string::npos) << calls[0].json;
    // Each part of the turn goes under its own name.
    for (const char* part : {R"("conversation_id":"c-1")", R"("command_id":"cmd")", R"("profile_id":"profile")",
                             R"("type":1)", R"("affection":80)", R"("message":"hello 1")"})
        EXPECT_NE(calls[0].json.find(part), std::string::npos) << part << " in " << calls[0].json;
}

class GameServerMaleLinksTest : public GameServerFixture {
protected:
    GameServerMaleLinksTest() : GameServerFixture(Scenario()) {}
    static GameServerSetup Scenario() {
        GameServerSetup s;
        s.catalogue.sex = api::DramaSex::Male;
        return s;
    }
};

TEST_F(GameServerMaleLinksTest, MaleAndEditionLineSets) {
    ASSERT_TRUE(LoginAs());
    auto& gs = Server();
    auto r = Run<api::SocialLinks>([&](auto ok, auto fail) { gs.GetSocialUrls(ok, fail); });
    ASSERT_TRUE(r);
    // This is a reference into r, which is assigned again below, so the checks on the male links
    // have to stay ahead of that assignment.
    const auto& male = std::get<0>(*r);
    EXPECT_EQ(male.facebookUrl, "https://fb.example/m");
    EXPECT_EQ(male.facebookAppUrl, "fb://page/1002");
    // The app links are built from user names, and only the sets that have such a name get one.
    EXPECT_EQ(male.instagramAppUrl, "instagram://user?username=ig_m");
    EXPECT_EQ(male.twitterAppUrl, "twitter://user?screen_name=tw_m");

    // The catalogue still says Male, so the different links after this login come from the package
    // name alone.
    ASSERT_TRUE((Run<std::shared_ptr<player::DramaData>, api::GameConstants, api::LoginData, api::UserStatus>(
        [&](auto ok, auto fail) { gs.Login("player-1", "com.example.bl.story", std::nullopt, ok, fail); })));
    r = Run<api::SocialLinks>([&](auto ok, auto fail) { gs.GetSocialUrls(ok, fail); });
    ASSERT_TRUE(r);
    const auto& bl = std::get<0>(*r);
    EXPECT_EQ(bl.facebookUrl, "https://fb.example/b");
    // This set has a web page but no app links, so values from the earlier login must not remain.
    EXPECT_FALSE(bl.facebookAppUrl);
    EXPECT_FALSE(bl.instagramAppUrl);
}

} // namespace
} // namespace narravel::test
