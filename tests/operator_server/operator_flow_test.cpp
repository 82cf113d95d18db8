// A client of the API against the operator server: sign-in, progress saved and read back, the shop, the
// mini-game, the AI chat and the sample drama downloaded as a package.
#include <fstream>
#include <iterator>
#include <set>

#include <gtest/gtest.h>

#include "api/client/drama_manifest.h"
#include "operator_fixture.h"
#include "platform/crypto/md5.h"

namespace narravel::test {
namespace {

using api::ApiClient;

// Adds two progress helpers to the shared operator fixture. Both go through Run, which sends one
// call, waits for its callback and gives an empty optional when the call fails, so the tests read
// as straight steps although the client is asynchronous.
class OperatorFlowTest : public OperatorFixture {
protected:
    // Gives an empty string on success and the failure text otherwise, so comparing the result
    // with "" prints the reason when a save is refused. Drama, story and slot are fixed at 1: two
    // saves through this helper aim at the same slot whatever chapter they name.
    std::string SaveProgress(ApiClient& c, int32_t episode, int32_t chapter, int32_t command, const std::string& data,
                             std::optional<std::string> nickname = std::nullopt) {
        api::ProgressSaveCall call;
        call.SetDramaId(1);
        call.SetEpisodeId(episode);
        call.SetStoryId(1);
        call.SetChapterId(chapter);
        call.SetCommandId(command);
        call.SetSaveSlot(1);
        call.SetData(data);
        // The nickname is left unset rather than sent empty, which lets a later save be checked
        // for leaving an earlier nickname alone.
        if (nickname) call.SetNickname(*nickname);
        std::string failure;
        auto saved = Run<api::ProgressSaveResult>(
            [&](auto ok, auto fail) {
                c.Send<api::ProgressSaveEndpoint>(c.FillHeaders(api::ProgressSaveEndpoint::HeaderNames()), call, ok,
                                                  fail);
            },
            &failure);
        return saved ? "" : failure;
    }
    // Reads with fixed arguments that match what SaveProgress writes for episode 101.
    std::optional<api::GameProgressResponse> LoadProgress(ApiClient& c) {
        return Run<api::GameProgressResponse>([&](auto ok, auto fail) { c.LoadProgress(1, 101, 2, 1, ok, fail); });
    }
};

// Walks one slot through its life: saved, replaced, read back, moved by a chapter jump and
// deleted. Each step depends on the state left by the one before, so the order matters.
TEST_F(OperatorFlowTest, ProgressIsSavedPerUserAndReadBack) {
    ASSERT_TRUE(Login(*client));
    ASSERT_EQ(SaveProgress(*client, 101, 2, 7, R"({"scene":"harbour"})", "Mira"), "");
    ASSERT_EQ(SaveProgress(*client, 101, 3, 9, R"({"scene":"lighthouse"})"), ""); // same slot: replaced
    auto progress = LoadProgress(*client);
    ASSERT_TRUE(progress && progress->saveSlots && progress->userState);
    ASSERT_EQ(progress->saveSlots->size(), 1u);
    const api::SaveSlotRecord& slot = *progress->saveSlots->front();
    // These are the values of the second save, chapter 3 and command 9; chapter 2 and command 7 of
    // the first one must be gone.
    EXPECT_EQ(slot.episodeId, 101);
    EXPECT_EQ(slot.chapterId, 3);
    EXPECT_EQ(slot.point, 2);
    EXPECT_EQ(slot.commandId, 9);
    EXPECT_EQ(slot.data, R"({"scene":"lighthouse"})");
    ASSERT_TRUE(progress->profiles && progress->profiles->size() == 1u);
    // The second save sent no nickname, and the one from the first save is still there.
    EXPECT_EQ(progress->profiles->front()->nickname, "Mira");
    ASSERT_TRUE(progress->purchasedItems);
    // Nothing is bought in this test, yet the list has three entries. An entry is therefore no
    // proof of a purchase; boughtCount is what tells.
    EXPECT_EQ(progress->purchasedItems->size(), 3u);

    // Another device's user has no slots of its own.
    auto other = MakeClient("aaaabbbbccccddddaaaabbbbccccdddd", "11112222333344441111222233334444");
    auto empty = LoadProgress(*other);
    // A user without progress gets a list that is present and empty, not a missing one.
    ASSERT_TRUE(empty && empty->saveSlots);
    EXPECT_TRUE(empty->saveSlots->empty());

    // A chapter jump moves the slot to the start of that chapter; deleting it empties the list.
    auto jumped =
        Run<api::SaveSlotLoadResult>([&](auto ok, auto fail) { client->LoadSaveSlot(1, 101, 1, 1, ok, fail); });
    ASSERT_TRUE(jumped && jumped->saveSlots && jumped->saveSlots->size() == 1u);
    EXPECT_EQ(jumped->saveSlots->front()->chapterId, 1);
    // The jump from chapter 3 back to 1 also drops the saved data: the field is absent, since the
    // lighthouse scene belongs to a place the user has left.
    EXPECT_FALSE(jumped->saveSlots->front()->data);
    ASSERT_TRUE(
        Run<api::SaveSlotDeleteResult>([&](auto ok, auto fail) { client->DeleteSaveSlot(1, 101, 1, ok, fail); }));
    auto after = LoadProgress(*client);
    ASSERT_TRUE(after && after->saveSlots);
    EXPECT_TRUE(after->saveSlots->empty());
    // Runs last so that it covers the log lines of all the calls above: neither the progress data
    // nor the password may be written there.
    for (const auto& e : log.Entries()) {
        EXPECT_EQ(e.message.find("lighthouse"), std::string::npos) << e.message;
        EXPECT_EQ(e.message.find(kOpPass), std::string::npos) << e.message;
    }
}

// Two purchases succeed with different means of payment, then a third is refused. The refusal has
// to come last, as the untouched balance and the call report are both checked against what the
// first two left behind.
TEST_F(OperatorFlowTest, PurchasesPayFromTheBalanceAndARefusedOneChangesNothing) {
    ASSERT_TRUE(Login(*client));
    auto bought =
        Run<api::PurchaseResult>([&](auto ok, auto fail) { client->PurchaseProduct("P1", 1, 1, 101, 2, ok, fail); });
    ASSERT_TRUE(bought && bought->userState && bought->purchasedItems);
    EXPECT_EQ(bought->userState->ruby, 7);
    int owned = 0;
    // Entries may be null, and each product has its own count. If P1 were not listed, owned would
    // stay 0 and the check below would fail.
    for (const auto& item : *bought->purchasedItems)
        if (item && item->productKey == "P1") owned = item->boughtCount;
    EXPECT_EQ(owned, 1);

    auto ticketItem =
        Run<api::PurchaseResult>([&](auto ok, auto fail) { client->PurchaseProduct("P2", 2, 1, 101, 3, ok, fail); });
    ASSERT_TRUE(ticketItem && ticketItem->userState);
    // This purchase passes 2 where the first passed 1, and tickets pay for it. The rubies stay at
    // 7, as the check after the refusal shows.
    EXPECT_EQ(ticketItem->userState->ticket, 3);

    std::string failure;
    auto tooDear = Run<api::PurchaseResult>(
        [&](auto ok, auto fail) { client->PurchaseProduct("P3", 1, 1, 102, 1, ok, fail); }, &failure);
    EXPECT_FALSE(tooDear);
    // The refusal arrives through the failure callback, with the response's status in the text.
    EXPECT_EQ(failure, "X_RESPONSE_STATUS: Error");
    // A refused call gives no response to look at, so the server's own record of the user is
    // checked: still 7 rubies and no entry for P3.
    EXPECT_EQ(op.User(kOpUser).ruby, 7);
    EXPECT_EQ(op.User(kOpUser).bought.count("P3"), 0u);
    // The client sends the report by itself once the purchase has failed, so it may still be under
    // way here. Pumping until the last logged call is the report and no request is active keeps
    // the check below from seeing the purchase instead, and leaves nothing running at the end of
    // the test.
    ASSERT_TRUE(Pump([&] { return op.Calls().back().code == "011004" && api::RequestSender::Active() == 0; }));
    EXPECT_EQ(op.Calls().back().endpoint, "CommunicationReportEndpoint"); // the refusal is reported back
}

// Follows one user's rubies through the steps 10, 8, 10 and 11. Each expected number builds on the
// previous step, so adding or moving a call changes the ones after it.
TEST_F(OperatorFlowTest, ExchangeChapterBonusAndRefillsMoveTheBalances) {
    // Asks for one unit of asset 1, which the result shows to be a ticket, and pays `pay` units
    // from the given asset group.
    auto exchange = [&](int32_t payGroup, int32_t pay) {
        api::Api060004Call call;
        call.SetAssetId(1);
        call.SetAssetNum(1);
        call.SetExchangeAssetGroupId(payGroup);
        call.SetExchangeAssetNum(pay);
        return Run<api::Api060004Result>([&](auto ok, auto fail) {
            client->Send<api::Api060004Endpoint>(client->FillHeaders(api::Api060004Endpoint::HeaderNames()), call, ok,
                                                 fail);
        });
    };
    // Only the chapter varies between calls. The rest is a complete progress record for slot 1,
    // because this endpoint saves progress as well as paying the bonus.
    auto bonus = [&](int32_t chapter) {
        api::ChapterBonusCall call;
        call.SetDramaId(1);
        call.SetEpisodeId(101);
        call.SetStoryId(1);
        call.SetChapterId(chapter);
        call.SetCommandId(3);
        call.SetSaveSlot(1);
        call.SetData("{}");
        return Run<api::ChapterBonusResult2>([&](auto ok, auto fail) {
            client->Send<api::ChapterBonusEndpoint>(client->FillHeaders(api::ChapterBonusEndpoint::HeaderNames()), call,
                                                    ok, fail);
        });
    };
    auto traded = exchange(2, 2); // 2 rubies for a ticket
    ASSERT_TRUE(traded && traded->userState);
    // Paying 2 leaves 8 of 10 rubies, and the one ticket received brings 5 to 6.
    EXPECT_EQ(traded->userState->ruby, 8);
    EXPECT_EQ(traded->userState->ticket, 6);
    EXPECT_FALSE(exchange(2, 50)); // more rubies than the user has: refused

    auto first = bonus(2);
    ASSERT_TRUE(first && first->chapterBonus && first->chapterBonus->bonus && first->userState);
    EXPECT_EQ(first->chapterBonus->bonus->ruby, 2);
    // 8 + 2 = 10, which also shows that the refused exchange of 50 took nothing.
    EXPECT_EQ(first->userState->ruby, 10);
    auto again = bonus(2); // a chapter pays its bonus once
    // The repeated call succeeds and still carries a bonus object; only its amount is 0. A client
    // can thus resend the same chapter without having to handle an error.
    ASSERT_TRUE(again && again->chapterBonus && again->chapterBonus->bonus);
    EXPECT_EQ(again->chapterBonus->bonus->ruby, 0);
    // Both bonus calls name slot 1, so the second replaces the first and the count stays at 1.
    EXPECT_EQ(op.User(kOpUser).slots.size(), 1u); // the bonus call carried the progress upload

    auto refill = Run<api::Api050011Result>([&](auto ok, auto fail) { client->RefillTickets(ok, fail); });
    ASSERT_TRUE(refill);
    EXPECT_FALSE(refill->refilled); // 7 tickets: nothing to refill
    auto video = Run<api::Api050018Result>([&](auto ok, auto fail) { client->ClaimVideoBonus(ok, fail); });
    ASSERT_TRUE(video && video->userState);
    EXPECT_TRUE(video->granted);
    // 10 + 1 = 11: neither the repeated chapter bonus nor the refill moved the rubies in between.
    EXPECT_EQ(video->userState->ruby, 11);
}

// The results come from a fixed script and not from chance, so they can be compared spin by spin,
// in order.
TEST_F(OperatorFlowTest, SpinsFollowTheScriptAndAddTheirPoints) {
    struct Expected {
        int32_t point, prize;
        bool available;
        // The balance is a running sum from 100: +10 gives 110, +0 stays at 110, +25 gives 135 and
        // +25 gives 160. The fourth spin repeats the third result, and its points still count
        // although isAvailable was already false.
        int32_t balance;
    } expected[] = {{10, 1, true, 110}, {0, 3, true, 110}, {25, 5, false, 135}, {25, 5, false, 160}};
    for (const Expected& e : expected) {
        auto spin = Run<api::MinigameSpinResponse>([&](auto ok, auto fail) { client->RequestMinigameSpin(ok, fail); });
        ASSERT_TRUE(spin && spin->spin && spin->userState);
        EXPECT_EQ(spin->spin->point, e.point);
        EXPECT_EQ(spin->spin->prize, e.prize);
        EXPECT_EQ(spin->spin->isAvailable, e.available);
        EXPECT_EQ(spin->userState->point, e.balance);
    }
    // Reads the balance through its own endpoint to see that the spins changed the stored value,
    // not just the numbers in their replies.
    auto balance = Run<api::PointBalanceResponse>([&](auto ok, auto fail) { client->GetPointBalance(ok, fail); });
    ASSERT_TRUE(balance && balance->pointBalance);
    EXPECT_EQ(balance->pointBalance->point, 160);
}

// The first turn sends an empty conversation id and takes the one the server gives; turns 2 and 3
// send it back and must get the same one. The third reply is the one marked finished.
TEST_F(OperatorFlowTest, AiChatKeepsOneConversationUntilItFinishes) {
    std::string conversation;
    for (int turn = 1; turn <= 3; ++turn) {
        auto reply = Run<api::AiChatResponse>([&](auto ok, auto fail) {
            client->SendAiChat(1, conversation, "cmd-4", "profile-1", 1, 70, "hello " + std::to_string(turn), ok, fail);
        });
        ASSERT_TRUE(reply && reply->reply);
        if (turn == 1) conversation = reply->reply->conversationId.value_or("");
        EXPECT_EQ(reply->reply->conversationId, conversation);
        EXPECT_EQ(reply->reply->message, "You said: hello " + std::to_string(turn));
        EXPECT_EQ(reply->reply->emotion, "happy");
        EXPECT_EQ(reply->reply->finished, turn == 3);
    }
    // Needed because the loop compares ids only with each other: an empty id in every reply would
    // pass there.
    EXPECT_FALSE(conversation.empty());
}

// Follows the chain a client takes: the login names the manifest, the manifest lists the assets
// with their hashes, the hashes are traded for file addresses, and the fetched bytes are compared
// with the sample folder on disk.
TEST_F(OperatorFlowTest, TheSampleDramaDownloadsAsAPackageWithMatchingBytes) {
    auto login = Login(*client);
    ASSERT_TRUE(login && login->dramaInfo && login->dramaInfo->manifestList);
    ASSERT_EQ(login->dramaInfo->manifestList->size(), 1u);
    const api::ManifestEntry entry = *login->dramaInfo->manifestList->front();
    auto text = Fetch(*entry.url);
    ASSERT_TRUE(text);
    // The hash covers the manifest text exactly as served, so it is taken before parsing; text
    // written out again from the parsed form could differ in spacing or order.
    EXPECT_EQ(platform::Md5::HashHex(*text), entry.hash);
    auto manifest = api::DramaManifest::Parse(*text);
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->data, "drama.json");
    std::vector<std::string> hashes;
    // The package reply identifies its files by hash, and this map leads back to the path. Assets
    // with equal bytes share a hash, and either path then serves for the comparison.
    std::map<std::string, std::string> pathOf;
    for (const auto& asset : api::DramaManifest::ListAssets(*manifest)) {
        hashes.push_back(asset.hash);
        pathOf[asset.hash] = asset.path;
    }
    // Ties the two sides together: the manifest has to list as many assets as the server holds
    // files in its package.
    ASSERT_EQ(hashes.size(), op.Package()->Files().size());

    auto package = Run<api::PackageResponse>(
        [&](auto ok, auto fail) { client->GetPackage(entry.dramaId, kOpPackage, hashes, ok, fail); });
    ASSERT_TRUE(package && package->files);
    ASSERT_EQ(package->files->size(), hashes.size());
    const std::string folder = std::string(NARRAVEL_SOURCE_DIR) + "/samples/sample-drama/";
    for (const auto& file : *package->files) {
        ASSERT_TRUE(file && file->url && file->hash);
        const std::string path = pathOf[*file->hash];
        auto bytes = Fetch(*file->url);
        ASSERT_TRUE(bytes) << path;
        std::ifstream in(folder + path, std::ios::binary);
        const std::string expected((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(*bytes, expected) << path;
        EXPECT_EQ(platform::Md5::HashHex(*bytes), *file->hash) << path;
        // Sizes are in units of 1024 bytes, rounded up: 1 byte gives 1, 1024 bytes give 1 and 1025
        // bytes give 2, while an empty file gives 0.
        EXPECT_EQ(file->size, static_cast<int32_t>((expected.size() + 1023) / 1024)) << path;
    }

    // Asking for one hash gives that file alone; a file outside the package is never served.
    auto one = Run<api::PackageResponse>(
        [&](auto ok, auto fail) { client->GetPackage(entry.dramaId, kOpPackage, {hashes[0]}, ok, fail); });
    ASSERT_TRUE(one && one->files);
    EXPECT_EQ(one->files->size(), 1u);
    EXPECT_FALSE(Fetch(op.BaseUrl() + "/package/../CMakeLists.txt"));
    // %2e%2e is the percent-encoded form of "..", so this covers a path that turns into a step
    // upwards only once it is decoded.
    EXPECT_FALSE(Fetch(op.BaseUrl() + "/package/%2e%2e/CMakeLists.txt"));
}

// Makes exactly two calls and checks how the server recorded them, in order of arrival.
TEST_F(OperatorFlowTest, TheCallLogHoldsCodeUserBodyAndTime) {
    ASSERT_TRUE(Login(*client));
    ASSERT_TRUE(Run<api::UserStateResult>([&](auto ok, auto fail) { client->GetUserState(ok, fail); }));
    auto calls = op.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].code, "010001");
    EXPECT_EQ(calls[1].code, "050001");
    EXPECT_EQ(calls[1].user, kOpUser);
    // The body is compared as text, so the member order and the explicit nulls are part of the
    // check; a client that left null members out would fail here.
    EXPECT_EQ(calls[1].json, R"([{"id":"050001","011002":null},null])");
    // Not strictly less, since both calls can fall within one tick of the clock.
    EXPECT_LE(calls[0].time, calls[1].time);
    EXPECT_EQ(calls[1].xStatus, "");
}

} // namespace
} // namespace narravel::test
