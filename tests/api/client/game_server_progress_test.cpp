// The facade's progress: loading the server's slot as a local save, uploads, the chapter end and the four
// chapter moves, the conversion of older slots, and the chapter context the analytics service gets.
#include <gtest/gtest.h>

#include "api/client/analytics_service.h"
#include "api/client/server_conversions.h"
#include "game_server_fixture.h"

namespace narravel::test {
namespace {

using api::GameServer;
using Vars = player::orlenna::SaveData::VariableMap;

class GameServerProgressTest : public GameServerFixture {
protected:
    // A null result means either a failure or a success without a save; the failure member tells
    // which.
    SavePtr Load(const std::string& episode) {
        auto& gs = Server();
        auto r = Run<SavePtr>([&](auto ok, auto fail) { gs.LoadGameProgress(episode, ok, fail); });
        return r ? std::get<0>(*r) : nullptr;
    }
    SavePtr Upload(SavePtr save) {
        auto& gs = Server();
        auto r = Run<SavePtr>([&](auto ok, auto fail) { gs.SaveGameProgress(save, ok, fail); });
        return r ? std::get<0>(*r) : nullptr;
    }
    std::optional<std::tuple<SavePtr, std::optional<api::UserStatus>>> Move(const GameServer::SaveRequest& request,
                                                                            SavePtr save) {
        // Fits the moves that take only a save. JumpToChapter also needs a chapter id, so the
        // tests call Run for it directly.
        return Run<SavePtr, std::optional<api::UserStatus>>([&](auto ok, auto fail) { request(save, ok, fail); });
    }
    static SavePtr Save(std::string chapter, std::string episode, std::optional<Vars> vars = {},
                        std::optional<Vars> init = {}) {
        // The nickname and command are fixed, so a test can see what an operation kept and what it
        // cleared. Variables left out stay missing, which is not the same as an empty map.
        auto s = std::make_shared<player::orlenna::SaveData>();
        s->nickName = "Kim";
        s->episodeId = std::move(episode);
        s->chapterId = std::move(chapter);
        s->commandId = "cmd-9";
        s->variables = std::move(vars);
        s->variablesInit = std::move(init);
        return s;
    }
    // The key starts with the drama and episode numbers, 1 and 101, as the server knows them. The
    // lookup throws when nothing was stored there, and the slot is returned as a copy, so it has
    // to be fetched again after each upload.
    api::SaveSlotRecord StoredSlot(int32_t episode = 101) { return op.User(kGsUser).slots.at({1, episode, 1}); }
};

// Without a login the missing drama is reported for loading and uploading alike. The null save is
// tried after the login, where the drama no longer stands in the way.
TEST_F(GameServerProgressTest, LoadNeedsTheDrama) {
    EXPECT_FALSE(Load("E1"));
    EXPECT_EQ(failure, "Unable to load game progress: drama data is not loaded");
    EXPECT_FALSE(Upload(Save("C1", "E1")));
    EXPECT_EQ(failure, "Unable to save game progress: drama data is not loaded");
    ASSERT_TRUE(LoginAs());
    EXPECT_FALSE(Upload(nullptr));
    EXPECT_EQ(failure, "data is null");
}

// An unknown episode is not an error: the first chapter of the first episode is used. With nothing
// stored there, the save has no command or variables and the counter stands at 0.
TEST_F(GameServerProgressTest, UnknownEpisodeLoadsTheFirstAsAFreshSave) {
    ASSERT_TRUE(LoginAs());
    auto save = Load("nope");
    ASSERT_TRUE(save);
    EXPECT_EQ(save->episodeId, "E1");
    EXPECT_EQ(save->chapterId, "C1");
    EXPECT_FALSE(save->commandId);
    EXPECT_FALSE(save->variables);
    EXPECT_EQ(Server().SaveCounter(), 0);
    // The premium items came with it.
    ASSERT_TRUE(Server().LocalProducts());
    EXPECT_EQ(Server().LocalProducts()->size(), 3u);
}

TEST_F(GameServerProgressTest, UploadedSaveComesBackInItsLanguageOnly) {
    ASSERT_TRUE(LoginAs());
    ASSERT_TRUE(Load("E1"));
    // The two maps hold different values for the same key, so an exchange of the two would show.
    auto save = Save("C2", "E1", Vars{{"a", "1"}}, Vars{{"a", "0"}});
    ASSERT_TRUE(Upload(save));
    ASSERT_TRUE(Upload(save));
    // Two uploads in a row: command ids 1 and 2; the server keeps the positions and the JSON.
    const auto slot = StoredSlot();
    EXPECT_EQ(slot.commandId, 2);
    EXPECT_EQ(slot.storyId, 1);
    EXPECT_EQ(slot.chapterId, 2);
    EXPECT_EQ(slot.data, api::SaveToJson(*save));
    // The check above uses SaveToJson on both sides and would pass after a change of format. This
    // literal pins the field names and their order, which stored saves depend on.
    EXPECT_EQ(*slot.data, R"({"nickName":"Kim","episodeId":"E1","chapterId":"C2","commandId":"cmd-9",)"
                          R"("variables":{"a":"1"},"variablesInit":{"a":"0"}})");

    auto back = Load("E1");
    ASSERT_TRUE(back);
    EXPECT_EQ(api::SaveToJson(*back), api::SaveToJson(*save)); // unchanged, variables included
    EXPECT_EQ(back->nickName, "Kim");
    // The counter is taken over from the slot's command id, 2, so the next upload continues with
    // 3.
    EXPECT_EQ(Server().SaveCounter(), 2);
    ASSERT_TRUE(Upload(back));
    EXPECT_EQ(StoredSlot().commandId, 3);

    // In another language the slot is ignored.
    auto& gs = Server();
    // The stored slot itself is untouched by this; only the client's language changes before the
    // same episode is loaded again.
    ASSERT_TRUE(Run<>([&](auto ok, auto fail) { gs.SetLanguage(std::string("Deutsch"), ok, fail); }));
    auto fresh = Load("E1");
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->chapterId, "C1");
    EXPECT_FALSE(fresh->variables);
    // The counter does not carry over from the ignored slot either.
    EXPECT_EQ(Server().SaveCounter(), 0);
}

TEST_F(GameServerProgressTest, EndChapterEarnsTheBonusOnce) {
    ASSERT_TRUE(LoginAs());
    ASSERT_TRUE(Load("E1"));
    auto& gs = Server();
    // The bonus of 2 rubies is already part of the returned status: 10 become 12.
    auto first = Run<api::ChapterEndBonus, api::UserStatus>(
        [&](auto ok, auto fail) { gs.EndChapter(Save("C1", "E1"), ok, fail); });
    ASSERT_TRUE(first);
    EXPECT_EQ(std::get<0>(*first).tickets, 1);
    EXPECT_EQ(std::get<0>(*first).rubies, 2);
    EXPECT_EQ(std::get<1>(*first).rubies, 12);
    // Ending the same chapter again still succeeds, with a bonus of zero. The save is a new object
    // with the same positions, so the repeat is recognised by chapter and not by object.
    auto again = Run<api::ChapterEndBonus, api::UserStatus>(
        [&](auto ok, auto fail) { gs.EndChapter(Save("C1", "E1"), ok, fail); });
    ASSERT_TRUE(again);
    EXPECT_EQ(std::get<0>(*again).rubies, 0);
}

TEST_F(GameServerProgressTest, ChapterMovesCarryOrRestoreTheVariables) {
    ASSERT_TRUE(LoginAs());
    ASSERT_TRUE(Load("E1"));
    auto& gs = Server();
    // Current and starting values differ on purpose, since each move is told apart by which of the
    // two it takes along.
    const auto save = Save("C1", "E1", Vars{{"v", "now"}}, Vars{{"v", "start"}});

    auto next = Move([&](auto s, auto ok, auto fail) { gs.NextChapter(s, ok, fail); }, save);
    ASSERT_TRUE(next);
    const SavePtr n = std::get<0>(*next);
    EXPECT_EQ(n->chapterId, "C2");
    EXPECT_EQ(n->episodeId, "E1");
    EXPECT_FALSE(n->commandId);
    // Going on carries the current values over, and they also become the starting values of the
    // new chapter. A later restart of C2 would thus begin from "now" and not from "start".
    EXPECT_EQ(n->variables, (Vars{{"v", "now"}}));
    EXPECT_EQ(n->variablesInit, (Vars{{"v", "now"}}));
    ASSERT_TRUE(std::get<1>(*next));
    EXPECT_EQ(StoredSlot().chapterId, 2); // uploaded

    // A jump goes back to the starting values for both maps. It uses the same save as the move
    // above, so finding "start" here also proves that NextChapter did not write into the save it
    // was given.
    auto jump = Run<SavePtr, std::optional<api::UserStatus>>(
        [&](auto ok, auto fail) { gs.JumpToChapter("C3", save, ok, fail); });
    ASSERT_TRUE(jump);
    EXPECT_EQ(std::get<0>(*jump)->chapterId, "C3");
    EXPECT_EQ(std::get<0>(*jump)->variables, (Vars{{"v", "start"}}));
    EXPECT_EQ(std::get<0>(*jump)->variablesInit, (Vars{{"v", "start"}}));

    // With no starting values to go back to, the current ones are dropped and not kept.
    auto restart = Move([&](auto s, auto ok, auto fail) { gs.RestartChapter(s, ok, fail); },
                        Save("C2", "E1", Vars{{"v", "x"}}, std::nullopt));
    ASSERT_TRUE(restart);
    EXPECT_EQ(std::get<0>(*restart)->chapterId, "C2");
    EXPECT_FALSE(std::get<0>(*restart)->variables);
    EXPECT_FALSE(std::get<0>(*restart)->variablesInit);
    EXPECT_TRUE(std::get<1>(*restart));

    // From C5 in E2 this leads to C1 in E1, the very first chapter. ResetGameProgress below gets
    // the same positions but stays in E2 and goes to its first chapter, C4.
    auto episode = Move([&](auto s, auto ok, auto fail) { gs.RestartEpisode(s, ok, fail); }, Save("C5", "E2"));
    ASSERT_TRUE(episode);
    EXPECT_EQ(std::get<0>(*episode)->episodeId, "E1");
    EXPECT_EQ(std::get<0>(*episode)->chapterId, "C1");

    // A reset clears the command and keeps the player's name. Its success callback brings only the
    // save, without a user status.
    auto reset = Run<SavePtr>([&](auto ok, auto fail) { gs.ResetGameProgress(Save("C5", "E2"), ok, fail); });
    ASSERT_TRUE(reset);
    EXPECT_EQ(std::get<0>(*reset)->episodeId, "E2");
    EXPECT_EQ(std::get<0>(*reset)->chapterId, "C4");
    EXPECT_FALSE(std::get<0>(*reset)->commandId);
    EXPECT_EQ(std::get<0>(*reset)->nickName, "Kim");
}

TEST_F(GameServerProgressTest, JumpToAnUnknownChapterSendsNothing) {
    ASSERT_TRUE(LoginAs());
    auto& gs = Server();
    // Chapters are looked up in the loaded drama before anything is sent, so neither of the two
    // refusals may add a call.
    const size_t before = op.Calls().size();
    EXPECT_FALSE((Run<SavePtr, std::optional<api::UserStatus>>(
        [&](auto ok, auto fail) { gs.JumpToChapter("C99", Save("C1", "E1"), ok, fail); })));
    EXPECT_EQ(failure, "Chapter C99 not found");
    // The last chapter of an episode has no next one in it.
    EXPECT_FALSE((Run<SavePtr, std::optional<api::UserStatus>>(
        [&](auto ok, auto fail) { gs.NextChapter(Save("C3", "E1"), ok, fail); })));
    // C4 follows in the drama but belongs to E2; the move does not cross into another episode.
    EXPECT_EQ(failure, "Chapter C3 has no next chapter");
    EXPECT_EQ(op.Calls().size(), before);
}

TEST_F(GameServerProgressTest, RefusedRestartFallsBackToResetOnlyOnTheFirstChapter) {
    ASSERT_TRUE(LoginAs());
    auto& gs = Server();
    OperatorFault refused;
    refused.xStatus = "2";
    // One injection covers both restarts below: the fault stays in place after its first use.
    op.Inject("SaveSlotCopyEndpoint", refused);
    // On the first chapter the refused copy is answered by deleting the slot and starting afresh,
    // so the caller sees a success.
    auto first = Move([&](auto s, auto ok, auto fail) { gs.RestartChapter(s, ok, fail); }, Save("C1", "E1"));
    ASSERT_TRUE(first) << failure.value_or("");
    EXPECT_EQ(std::get<0>(*first)->chapterId, "C1");
    EXPECT_FALSE(std::get<1>(*first)); // no status after the fallback
    EXPECT_EQ(CallsOf("SaveSlotDeleteEndpoint").size(), 1u);

    // On a later chapter the refusal reaches the caller, and the delete count staying at one shows
    // that no reset was tried.
    EXPECT_FALSE(Move([&](auto s, auto ok, auto fail) { gs.RestartChapter(s, ok, fail); }, Save("C2", "E1")));
    EXPECT_EQ(failure, "X_RESPONSE_STATUS: Error");
    EXPECT_EQ(CallsOf("SaveSlotDeleteEndpoint").size(), 1u);
    // Each refusal is reported back; let the second report finish before the server stops.
    EXPECT_TRUE(
        Pump([&] { return CallsOf("CommunicationReportEndpoint").size() == 2 && api::RequestSender::Active() == 0; }));
}

TEST_F(GameServerProgressTest, OlderSlotsConvertWithLegacyVariables) {
    ASSERT_TRUE(LoginAs());
    auto& gs = Server();
    api::SaveSlotRecord slot;
    slot.storyId = 1;
    slot.chapterId = 2;
    // The older form keeps numbers and texts in separate maps. Both end up in one map of texts, so
    // 1.5 becomes "1.5", and the same map serves as the starting values.
    slot.data = R"({"fvar":{"f":1.5},"svar":{"s":"text"}})";
    // The conversion takes only a success callback, so a slot it cannot use shows as a null save
    // inside a successful result.
    auto r = Run<SavePtr>([&](auto ok, auto) { gs.ConvertSaveData(slot, std::string("Kim"), ok); });
    ASSERT_TRUE(r);
    const SavePtr save = std::get<0>(*r);
    ASSERT_TRUE(save);
    EXPECT_EQ(save->chapterId, "C2");
    EXPECT_EQ(save->episodeId, "E1");
    // The older form has no name in it; the one passed to the call is used.
    EXPECT_EQ(save->nickName, "Kim");
    EXPECT_FALSE(save->commandId);
    EXPECT_EQ(save->variables, (Vars{{"s", "text"}, {"f", "1.5"}}));
    EXPECT_EQ(save->variablesInit, save->variables);

    // A current-form save whose positions are stale is moved to the slot's chapter without its command.
    slot.data = api::SaveToJson(*Save("C1", "E1", Vars{{"k", "v"}}));
    slot.storyId = 2;
    slot.chapterId = 1;
    r = Run<SavePtr>([&](auto ok, auto) { gs.ConvertSaveData(slot, std::nullopt, ok); });
    ASSERT_TRUE(r && std::get<0>(*r));
    EXPECT_EQ(std::get<0>(*r)->chapterId, "C4");
    EXPECT_EQ(std::get<0>(*r)->episodeId, "E2");
    EXPECT_FALSE(std::get<0>(*r)->commandId);
    EXPECT_EQ(std::get<0>(*r)->variables, (Vars{{"k", "v"}}));

    // Positions outside the drama give none.
    slot.data = "not json";
    // The drama has two episodes, so story 9 has no chapter to start from.
    slot.storyId = 9;
    r = Run<SavePtr>([&](auto ok, auto) { gs.ConvertSaveData(slot, std::nullopt, ok); });
    ASSERT_TRUE(r);
    EXPECT_FALSE(std::get<0>(*r));
}

// An empty expectation means that the save has no command to resume at.
struct RemapCase {
    int32_t commandId;
    std::optional<std::string> expected;
};

// The parameter comes through the interface class because the fixture is already a test class;
// TestWithParam would bring in that base a second time.
class GameServerRemapTest : public GameServerProgressTest, public ::testing::WithParamInterface<RemapCase> {};

TEST_P(GameServerRemapTest, FirstKeyNotBelowTheCommand) {
    ASSERT_TRUE(LoginAs());
    auto& gs = Server();
    api::SaveSlotRecord slot;
    // Story 1, chapter 1 is C1, the chapter that has a remap file. The slot gets no data, so its
    // command number is all there is to find the place from.
    slot.storyId = 1;
    slot.chapterId = 1;
    slot.commandId = GetParam().commandId;
    auto r = Run<SavePtr>([&](auto ok, auto) { gs.ConvertSaveData(slot, std::nullopt, ok); });
    ASSERT_TRUE(r && std::get<0>(*r));
    EXPECT_EQ(std::get<0>(*r)->commandId, GetParam().expected);
}

// The file's keys are 3, 8 and 12. Command 3 is a key itself, 7 moves up to 8, and 13 lies beyond
// the last key. Command 1 gives none as well, although key 3 is not below it, so it does not
// follow the rule of the others.
INSTANTIATE_TEST_SUITE_P(Keys, GameServerRemapTest,
                         ::testing::Values(RemapCase{7, "cmd8"}, RemapCase{3, "cmd3"}, RemapCase{13, std::nullopt},
                                           RemapCase{1, std::nullopt}));

TEST_F(GameServerProgressTest, ChapterContextReachesTheAnalyticsService) {
    auto analytics = std::make_shared<api::AnalyticsService>();
    // Must come before LoginAs, which would otherwise create the facade without a service.
    Server(analytics);
    ASSERT_TRUE(LoginAs());
    auto& gs = Server();
    ASSERT_TRUE(Load("E2"));
    // Both numbers are positions from 1: E2 is the second episode, and C4 is the first chapter
    // within it. The move to C5 then changes only the chapter.
    EXPECT_EQ(analytics->EpisodeId(), 2);
    EXPECT_EQ(analytics->ChapterId(), 1);
    auto next = Move([&](auto s, auto ok, auto fail) { gs.NextChapter(s, ok, fail); }, Save("C4", "E2"));
    ASSERT_TRUE(next);
    EXPECT_EQ(analytics->EpisodeId(), 2);
    EXPECT_EQ(analytics->ChapterId(), 2);

    // Queued events ride on the login and are removed once the server lists them as delivered.
    analytics->ReportReview(5);
    EXPECT_TRUE(analytics->HasPending());
    // The test keeps the service alive and hands it to a new facade, so the queued event outlives
    // the first one and goes out with the second login.
    server.reset();
    Server(analytics);
    ASSERT_TRUE(LoginAs());
    const auto logins = CallsOf("LoginEndpoint");
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_NE(logins[1].json.find("review"), std::string::npos);
    EXPECT_FALSE(analytics->HasPending());
}

} // namespace
} // namespace narravel::test

namespace narravel::test {
namespace {

// Records what the bridge passes on. The removed ids start as missing and not as an empty set, so
// a Remove call with no ids would still be noticed.
class RecordingQueue : public api::IAnalyticsQueue {
public:
    bool HasPending() override { return pending; }
    std::string GetPayload() override { return "{\"list\":[]}"; }
    void Remove(const std::optional<std::set<std::string>>& ids) override { removed = ids; }
    void Disable() override { disabled = true; }
    bool pending = true;
    std::optional<std::set<std::string>> removed;
    bool disabled = false;
};

TEST(GameServerAnalyticsBridge, PassesEachOperationOn) {
    auto queue = std::make_shared<RecordingQueue>();
    // The test keeps its own pointer to the queue to read the records after the bridge has used
    // it.
    api::GameServer::AnalyticsBridge bridge(queue);
    EXPECT_TRUE(bridge.HasPending());
    EXPECT_EQ(bridge.GetPayload(), "{\"list\":[]}");
    // The repeated "a" collapses, because the queue takes a set.
    bridge.RemoveDelivered({"a", "b", "a"});
    EXPECT_EQ(queue->removed, (std::set<std::string>{"a", "b"}));
    // Checked before DisableUpload, so that removing ids is shown not to disable the queue as a
    // side effect.
    EXPECT_FALSE(queue->disabled);
    bridge.DisableUpload();
    EXPECT_TRUE(queue->disabled);
}

} // namespace
} // namespace narravel::test
