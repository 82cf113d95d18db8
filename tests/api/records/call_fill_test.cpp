// The fill operations of the call records: which request positions each setter writes, as what text.
#include <clocale>
#include <locale>

#include <gtest/gtest.h>

#include "api/records/ai_chat_records.h"
#include "api/records/content_records.h"
#include "api/records/language_records.h"
#include "api/records/login_records.h"
#include "api/records/msgpack_json.h"
#include "api/records/progress_records.h"
#include "api/records/progress_upload_records.h"
#include "api/records/record_fill.h"
#include "api/records/shop_records.h"
#include "record_test_util.h"

namespace narravel::api {
namespace {

using test::Hex;

// The call as generic JSON: positions and keys exactly as written.
template <class Call> Json Wire(const Call& call) { return MsgPackToJson(Encode(call)); }

// What the "050001" request looks like while no analytics payload is attached: the "011002" key is
// present and nil. Several calls below carry this request at different positions, so a change to
// its fields shows up in all of them.
const Json kUserStateRequest = {{"id", "050001"}, {"011002", nullptr}};

// One setter can reach several requests of the batch: the drama id lands in four of the five
// positions, while the save slot is checked in position 0 alone.
TEST(CallFill, GameProgressCallFillsItsPositions) {
    GameProgressCall call;
    call.SetDramaId(12);
    call.SetEpisodeId(340);
    call.SetChapterId(2);
    call.SetSaveSlot(1);
    const Json wire = Wire(call);
    ASSERT_EQ(wire.size(), 5u);
    // Compared as dumped text, so the order of the keys counts and the numbers must be quoted
    // strings.
    EXPECT_EQ(wire[0].dump(), R"({"id":"050008","drama_id":"12","episode_id":"340","chapter_id":"2","save_slot":"1"})");
    EXPECT_EQ(wire[1], kUserStateRequest);
    // The episode was set to 340, yet this request carries "0": in this call only the drama id
    // reaches position 2. The purchase call further down fills the same kind of request with the
    // real episode.
    EXPECT_EQ(wire[2], (Json{{"id", "080001"}, {"drama_id", "12"}, {"episode_id", "0"}}));
    EXPECT_EQ(wire[3], (Json{{"id", "050005"}, {"drama_id", "12"}}));
    EXPECT_EQ(wire[4], (Json{{"id", "050014"}, {"drama_id", "12"}}));
}

TEST(CallFill, UnfilledRequestsWriteNilForEveryFieldButId) {
    const Json wire = Wire(SaveSlotLoadCall{});
    // Fields nobody has set keep their keys and are written as nil; none is left out of the map.
    // Only "id" has a value from construction.
    EXPECT_EQ(wire[0], (Json{{"id", "050019"},
                             {"drama_id", nullptr},
                             {"episode_id", nullptr},
                             {"chapter_id", nullptr},
                             {"save_slot", nullptr}}));
    EXPECT_EQ(Wire(SaveSlotDeleteCall{}).size(), 1u);

    // Some setters are left uncalled on purpose, so each request ends up part filled and part nil.
    ProgressSaveCall upload;
    upload.SetDramaId(12);
    upload.SetEpisodeId(340);
    upload.SetChapterId(2);
    const Json partial = Wire(upload);
    ASSERT_EQ(partial.size(), 3u);
    // The point follows from the chapter alone: SetChapterId(2) gives 2 - 1 = 1.
    EXPECT_EQ(partial[0]["point"], "1");
    EXPECT_TRUE(partial[0]["story_id"].is_null() && partial[0]["data"].is_null());
    EXPECT_TRUE(partial[1]["nickname"].is_null());
    EXPECT_TRUE(partial[2]["systemvol"].is_null() && partial[2]["appvol"].is_null());
    // The settings request takes the chapter number itself, not the point derived from it.
    EXPECT_EQ(partial[2]["chapter_id"], "2");
}

// The point is computed by the setter and has no lower limit: chapter 1 gives "0" and chapter 0
// gives "-1". Only the progress request has a point; the bonus request takes the plain chapter.
TEST(CallFill, ChapterPointIsThePositionMinusOne) {
    ChapterBonusCall call;
    call.SetChapterId(1);
    EXPECT_EQ(call.bonus->chapterId, "1");
    EXPECT_EQ(call.progress->chapterId, "1");
    EXPECT_EQ(call.progress->point, "0");
    call.SetChapterId(0);
    EXPECT_EQ(call.progress->point, "-1");
    // INT32_MIN - 1 is -2147483649, which an int32_t cannot hold, so the subtraction has to be
    // done in a wider type before it becomes text.
    call.SetChapterId(INT32_MIN); // no overflow
    EXPECT_EQ(call.progress->point, "-2147483649");
    EXPECT_EQ(Wire(call)[2], kUserStateRequest);
}

// Both the C++ and the C locale are process-wide, so they are put back at the end. The checks are
// EXPECT, which carry on after a failure, so the restoring lines are still reached.
TEST(CallFill, VolumesAreInvariantTextWhateverTheLocale) {
    const std::locale previous = std::locale::global(std::locale::classic());
    // A locale with a decimal comma, where one is installed; the text must not follow it.
    for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8"}) {
        // setlocale returns null and changes nothing when the name is not installed. With neither
        // name present the test still runs, but under the locale set just before.
        if (std::setlocale(LC_ALL, name)) break;
    }
    ProgressSaveCall call;
    call.SetSystemVolume(1.0f);
    call.SetAppVolume(0.5f);
    // A whole number is written without a decimal point or trailing zeros.
    EXPECT_EQ(call.settings->systemvol, "1");
    EXPECT_EQ(call.settings->appvol, "0.5");
    // 0.1f is not exactly 0.1; widened to double and printed in full it would read 0.10000000149.
    // The text has to be the shortest one that stands for the float.
    EXPECT_EQ(InvariantText(0.1f), "0.1");
    std::setlocale(LC_ALL, "C");
    std::locale::global(previous);
}

// The analytics payload has its own slot, the last of the thirteen, and it is nil until something
// is attached.
TEST(CallFill, LoginBatch) {
    LoginCall call;
    call.SetPackageName("com.example.story");
    call.SetAppTypeId(3);
    Json wire = Wire(call);
    ASSERT_EQ(wire.size(), 13u);
    EXPECT_TRUE(wire[12].is_null());
    // One setter fills the package name in two separate requests, here and at position 9.
    EXPECT_EQ(wire[1]["package_name"], "com.example.story");
    EXPECT_EQ(wire[9]["package_name"], "com.example.story");
    EXPECT_EQ(wire[6], (Json{{"id", "070001"}, {"app_type_id", "3"}}));
    EXPECT_EQ(wire[4], kUserStateRequest);

    call.AttachAnalytics("first");
    // The second attachment replaces the first. The payload goes out as a string holding JSON
    // text, not as a nested map.
    call.AttachAnalytics(R"({"list":[]})");
    wire = Wire(call);
    EXPECT_EQ(wire[12], (Json{{"id", "011002"}, {"json", R"({"list":[]})"}}));
}

// Byte for byte, the payload is a second request after the user state. It does not go under the
// "011002" key inside the user state, which stays nil.
TEST(CallFill, UserStateCallCarriesThePayloadInPositionOne) {
    UserStateCall call;
    call.AttachAnalytics("abc");
    EXPECT_EQ(Encode(call), Hex("92 82 A2 69 64 A6 30 35 30 30 30 31 A6 30 31 31 30 30 32 C0"
                                "   82 A2 69 64 A6 30 31 31 30 30 32 A4 6A 73 6F 6E A3 61 62 63"));
}

TEST(CallFill, PurchaseWritesKeysInOrder) {
    PurchaseCall call;
    call.SetProductKey("P1");
    call.SetProductNum(1);
    call.SetDramaId(12);
    call.SetEpisodeId(340);
    call.SetChapterId(2);
    const Json wire = Wire(call);
    // Comparing encoded bytes makes the key order count. The product number is set second but
    // written last, so the order comes from the record and not from the order of the setter calls.
    EXPECT_EQ(Encode(*call.purchase), Encode(ProductPurchaseRequest{"080002", "P1", "12", "340", "2", "1"}));
    EXPECT_EQ(wire[1], (Json{{"id", "080001"}, {"drama_id", "12"}, {"episode_id", "340"}}));
    EXPECT_EQ(wire[2], kUserStateRequest);
}

// Whether an id goes out as text or as a number depends on the record's field type, although the
// setters take integers in both cases.
TEST(CallFill, NumbersAsTextExceptWhereTheFieldIsAnInteger) {
    LanguageCall language;
    language.SetLanguageId(3);
    EXPECT_EQ(Encode(language), Hex("92 82 A2 69 64 A6 30 35 30 30 30 37 AB 6C 61 6E 67 75 61 67 65 5F 69 64 A1 33"
                                    "   82 A2 69 64 A6 30 35 30 30 30 31 A6 30 31 31 30 30 32 C0"));
    Api060004Call exchange;
    exchange.SetAssetId(12);
    exchange.SetAssetNum(1);
    exchange.SetExchangeAssetGroupId(3);
    exchange.SetExchangeAssetNum(50);
    EXPECT_EQ(
        Wire(exchange)[0].dump(),
        R"({"id":"060004","asset_id":"12","asset_num":"1","exchange_asset_group_id":"3","exchange_asset_num":"50"})");

    AiChatCall chat;
    chat.SetDramaId(12);
    chat.SetType(2);
    // The element is copied out of the temporary that Wire returns; a reference to it would dangle
    // after this statement.
    const Json request = Wire(chat)[0];
    EXPECT_EQ(request["drama_id"], 12);
    EXPECT_EQ(request["type"], 2);
    // An integer field has no null state, so unset it is written as 0, while the unset strings
    // beside it are nil.
    EXPECT_EQ(request["affection"], 0);
    EXPECT_TRUE(request["message"].is_null() && request["conversation_id"].is_null());

    PackageCall package;
    package.SetDramaId(12);
    package.SetHashList({"a", "b"});
    EXPECT_EQ(Wire(package)[0]["drama_id"], 12);
    EXPECT_EQ(Wire(package)[0]["hash_list"], (Json{"a", "b"}));
}

// This call is backed by a dictionary instead of fixed fields, so only the keys that were set
// appear, and the whole is wrapped in an array of one map.
TEST(CallFill, FreeParameterReport) {
    Api011003Request call;
    call.SetDramaId(1);
    call.SetDramaId(12); // replaces
    call.SetDescription("end");
    // AddCounts does not overwrite: "desc" already holds "end", so the 5 is dropped, while the new
    // key "choices" gets its count as the text "3".
    call.AddCounts({{"desc", 5}, {"choices", 3}}); // "desc" is kept
    EXPECT_EQ(Wire(call).dump(), R"([{"id":"011003","drama_id":"12","desc":"end","choices":"3"}])");

    // Read back, the dictionary is exactly the one on the wire (null for an empty array).
    const auto read = Decode<Api011003Request>(test::Pack(R"([{"x": "1"}])"));
    // Reading adds no preset "id": one key on the wire gives one entry.
    EXPECT_EQ(read->parameters->size(), 1u);
    EXPECT_FALSE(Decode<Api011003Request>(test::Pack("[]"))->parameters.has_value());
}

// A call decoded from nils has no request records to write into, so the setter must create the one
// it needs.
TEST(CallFill, SettersOnACallReadBackWithNullPositionsDoNotFail) {
    auto call = Decode<ShopProductCall>(test::Pack("[null, null]"));
    ASSERT_TRUE(call);
    call->SetShopProductId(7);
    EXPECT_EQ(call->request->shopProductId, "7");
    // The record made by the setter starts with its preset code, so the call can still be
    // identified once written.
    EXPECT_EQ(call->request->id, "060003");
}

} // namespace
} // namespace narravel::api
