// The layout rules on concrete records: exact bytes, presets, absent, unknown and repeated keys, short
// and long arrays, nil, enumerations and the read errors that leave no record.
#include <functional>

#include <gtest/gtest.h>

#include "api/records/asset_records.h"
#include "api/records/content_records.h"
#include "api/records/drama_records.h"
#include "api/records/endpoint_catalogue.h"
#include "api/records/generated_record_resolver.h"
#include "api/records/language_records.h"
#include "api/records/login_records.h"
#include "api/records/msgpack_json.h"
#include "api/records/progress_records.h"
#include "api/records/progress_upload_records.h"
#include "api/records/report_records.h"
#include "api/records/shop_records.h"
#include "api/records/user_state_records.h"
#include "platform/core/log.h"
#include "record_test_util.h"

namespace narravel::api {
namespace {

using test::Bytes;
using test::Hex;
using test::Pack;

TEST(RecordBytes, ExactExamples) {
    EXPECT_EQ(Encode(AppUrl{.url = "x"}), Hex("81 A3 75 72 6C A1 78"));
    EXPECT_EQ(Encode(Api012001Call{}), Hex("91 81 A2 69 64 A6 30 31 32 30 30 31"));
    // Integers take the smallest form here too: 5 fits in one byte, while 200 is above 127 and
    // needs two.
    EXPECT_EQ(Encode(TicketRubyBalance{.ticket = 5, .ruby = 200}),
              Hex("82 A6 74 69 63 6B 65 74 05 A4 72 75 62 79 CC C8"));
    // With no analytics attached, the second position is still written, as nil, so the array keeps
    // its length of two.
    EXPECT_EQ(Encode(UserStateCall{}), Hex("92 82 A2 69 64 A6 30 35 30 30 30 31 A6 30 31 31 30 30 32 C0 C0"));
    // Empty layouts are one byte; a null record is nil.
    EXPECT_EQ(Encode(ErrorReportResult{}), Hex("80"));
    EXPECT_EQ(Encode(LoginEmptyRecord{}), Hex("90"));
    Bytes out;
    // The record type must be named, because nullopt alone does not tell which record is meant.
    EncodeTo<AppUrl>(out, std::nullopt);
    EXPECT_EQ(out, Hex("C0"));
}

// For most requests the code belongs to the type and not to the data: whatever the wire says under
// "id" is dropped, and a missing "id" changes nothing.
TEST(RecordReading, PresetIdSurvivesTheWireExceptWhereTakenFromIt) {
    const Bytes otherCode = Pack(R"({"id": "999999", "language_id": "3"})");
    const auto i18n = Decode<I18nRequest>(otherCode);
    ASSERT_TRUE(i18n);
    EXPECT_EQ(i18n->id, "070002");
    EXPECT_EQ(i18n->languageId, "3");
    EXPECT_EQ(Decode<Api050011Request>(Pack(R"({"id": 12})"))->id, "050011"); // any value is dropped
    EXPECT_EQ(Decode<ChapterBonusRequest>(Pack(R"({"drama_id": "12"})"))->id, "050017");

    // These three take "id" like any field: absent gives null.
    EXPECT_EQ(Decode<NicknameRequest>(Pack(R"({"nickname": "Ann"})"))->id, std::nullopt);
    EXPECT_EQ(Decode<ProgressSaveRequest>(Pack(R"({"id": "x"})"))->id, "x");
    EXPECT_EQ(Decode<ProfileSettingsRequest>(Pack(R"({})"))->id, std::nullopt);
}

// Decoding does not keep what the constructor set: a key missing from the map leaves null, zero or
// false. A new record and one decoded from an empty map can therefore differ.
TEST(RecordReading, AbsentKeysReplaceConstructorDefaults) {
    const auto banner = Decode<AdBanner>(Pack(R"({"url": "u", "weight": 3})"));
    ASSERT_TRUE(banner);
    EXPECT_FALSE(banner->at.has_value()); // the constructor's empty list is replaced by null
    EXPECT_EQ(banner->weight, 3);
    EXPECT_TRUE(AdBanner{}.at.has_value());

    const auto bonus = Decode<VideoBonusInfo>(Pack(R"({"bonus": 10})"));
    EXPECT_FALSE(bonus->deeplink.has_value());
    // A new record does carry this default, so the null above comes from reading, not from
    // construction.
    EXPECT_EQ(VideoBonusInfo{}.deeplink, std::string(kDefaultVideoAdNetwork));

    const auto login = Decode<LoginBonus>(Pack(R"({"isNewUser": true})"));
    EXPECT_FALSE(login->bonus.has_value());
    EXPECT_TRUE(login->isNewUser);
    EXPECT_FALSE(Decode<LoginBonus>(Pack("{}"))->isNewUser);

    // The same holds one level down: the nested user state has only its point, and its email is
    // null.
    const auto spin = Decode<MinigameSpinResponse>(Pack(R"({"050001": {"point": 4}})"));
    EXPECT_FALSE(spin->spin.has_value());
    EXPECT_EQ(spin->userState->point, 4);
    EXPECT_FALSE(spin->userState->email.has_value());
}

// The extra keys stand before, between and after the known ones and hold nested values. Skipping
// one byte too few or too many would make the next key unreadable.
TEST(RecordReading, UnknownKeysAreSkippedWhole) {
    const Bytes plain = Pack(R"({"point": 1, "ticket": 2, "identifier": "me"})");
    const Bytes extra = Pack(R"({"new": {"a": [1, {"b": "c"}], "d": null}, "point": 1, "list": [[1], 2],
                                 "ticket": 2, "identifier": "me", "tail": 1.5})");
    // Encoding both again compares all written fields at once, including those the input never
    // mentions.
    EXPECT_EQ(Encode(*Decode<UserState>(extra)), Encode(*Decode<UserState>(plain)));
}

TEST(RecordReading, RepeatedRecordKeyKeepsTheLaterValue) {
    const auto state = Decode<UserState>(Hex("82 A4 72 75 62 79 01 A4 72 75 62 79 CC C8")); // ruby 1, ruby 200
    // The second value overwrites the first without an error, unlike in a dictionary, where a
    // repeated key is refused.
    EXPECT_EQ(state->ruby, 200);
    const auto reply = Decode<LoginResponse>(Pack(R"({"050001": {"ruby": 1, "point": 7}})"));
    EXPECT_EQ(reply->userState->point, 7);
}

// A dictionary has no declared fields, and a repeated key makes the whole reply fail instead of
// picking one of the two values.
TEST(RecordReading, RepeatedDictionaryKeyIsAnError) {
    // {"010006": {"a": "1", "a": "2"}}
    const Bytes twice = Hex("81 A6 30 31 30 30 30 36 82 A1 61 A1 31 A1 61 A1 32");
    EXPECT_THROW(Decode<LoginResponse>(twice), ApiReadError);
    const auto once = Decode<LoginResponse>(Pack(R"({"010006": {"constants_version": "3", "x": null}})"));
    ASSERT_TRUE(once->constants);
    EXPECT_EQ(once->constants->at("constants_version"), "3");
    // A nil value keeps its entry: at would throw if the key had been dropped.
    EXPECT_EQ(once->constants->at("x"), std::nullopt);
}

// Array records go by position. Missing elements at the end take their empty value, and extra ones
// are skipped, so shorter and longer arrays than the declared one are both readable.
TEST(RecordReading, ShortAndLongArrays) {
    const auto seven = Decode<PurchasedItem>(Pack(R"([1, "P1", 0, 12, 340, 2, 5])"));
    // The seventh element is the ruby price; the ticket price and bought count that would follow
    // are absent and read as 0.
    EXPECT_EQ(seven->rubyPrice, 5);
    EXPECT_EQ(seven->ticketPrice, 0);
    EXPECT_EQ(seven->boughtCount, 0);
    const auto ten = Decode<PurchasedItem>(Pack(R"([1, "P1", 0, 12, 340, 2, 5, 6, 1, {"surplus": [1]}])"));
    // The eighth and ninth elements are now present, and the tenth, a map, is skipped whole.
    EXPECT_EQ(ten->ticketPrice, 6);
    EXPECT_EQ(ten->boughtCount, 1);

    // Four elements are given and the size would be the fifth.
    EXPECT_EQ(Decode<PackageFileEntry>(Pack(R"(["u", "x", "h", "k"])"))->size, 0);
    const auto one = Decode<I18nEntry>(Pack(R"(["key"])"));
    EXPECT_EQ(one->key, "key");
    EXPECT_FALSE(one->text.has_value());
    EXPECT_EQ(Decode<I18nEntry>(Pack(R"(["k", "t", "more"])"))->text, "t");
}

TEST(RecordReading, EmptyLayoutsSkipWhateverTheyRead) {
    size_t read = 0;
    const Bytes array = Pack(R"([1, [2, 3], {"a": 1}])");
    EXPECT_TRUE(Decode<LoginEmptyRecord>(array, &read));
    // The count of bytes read must cover the skipped content as well, or a caller reading on from
    // there would start inside it.
    EXPECT_EQ(read, array.size());
    const auto search = Decode<Api020005Result>(array);
    ASSERT_TRUE(search);
    // The record has a results member, but it is no part of the layout, so it stays null whatever
    // the array held.
    EXPECT_FALSE(search->results.has_value());
    EXPECT_EQ(Encode(*search), Hex("90"));

    const Bytes map = Pack(R"({"050001": {"point": 1}, "x": [1]})");
    // Even "050001", which other responses read, is skipped here because this record declares no
    // keys.
    EXPECT_TRUE(Decode<SaveSlotDeleteResult>(map, &read));
    EXPECT_EQ(read, map.size());
    EXPECT_EQ(Encode(*Decode<ProgressSaveResult>(map)), Hex("80"));
    // A map where the empty array layout is expected is still a type mismatch.
    EXPECT_THROW(Decode<Api020005Result>(map), ApiReadError);
}

// Null and empty are kept apart: a nil list is null, while an empty array is a list with no
// elements.
TEST(RecordReading, NilGivesNullAndNullWritesNil) {
    EXPECT_FALSE(Decode<UserState>(Hex("C0")).has_value());
    const auto result = Decode<Api050018Result>(Pack(R"({"050001": null})"));
    EXPECT_FALSE(result->userState.has_value());
    // The flag's key is absent, which is allowed and gives false; an explicit nil for a bool is an
    // error, as a case further down shows.
    EXPECT_FALSE(result->granted);
    const auto list = Decode<Api012004Result>(Pack(R"({"012004": null})"));
    EXPECT_FALSE(list->list.has_value());
    EXPECT_EQ(Decode<Api012004Result>(Pack(R"({"012004": []})"))->list->size(), 0u);
    const auto progress = Decode<GameProgressResponse>(Pack(R"({"050005": null, "050001": {}})"));
    EXPECT_FALSE(progress->saveSlots.has_value());
    // This key is absent while "050005" above is nil, and both end up null, so the two cannot be
    // told apart after reading.
    EXPECT_FALSE(progress->dailyRuby.has_value());

    // Null elements of a list stay null.
    const auto payload = Decode<PayloadListBase>(Pack(R"({"011002": ["a", null]})"));
    // An ASSERT, because the next check indexes the second element.
    ASSERT_EQ(payload->GetPayloadList()->size(), 2u);
    EXPECT_FALSE((*payload->GetPayloadList())[1].has_value());
    EXPECT_FALSE(Decode<PayloadListBase>(Pack("{}"))->GetPayloadList().has_value());

    CommunicationReport report;
    report.request = "{}";
    EXPECT_EQ(Encode(report).back(), 0xC0); // "response" null
}

// An unknown number is stored as it came rather than refused or mapped to a default, so writing
// the record again loses nothing.
TEST(RecordReading, EnumerationsKeepValuesOutsideTheirDefinition) {
    const auto drama = Decode<DramaInfo>(Pack(R"({"sex": 7, "drama_id": 12})"));
    EXPECT_EQ(static_cast<int32_t>(drama->sex), 7);
    EXPECT_EQ(Decode<DramaInfo>(Encode(*drama))->sex, drama->sex);
    const auto exchange = Decode<ExchangeItem>(Pack(R"({"asset_group_id": 1, "ex_asset_group_id": 9})"));
    // The value 1 has a name in this enumeration and the 9 below has none; both read the same way.
    EXPECT_EQ(exchange->assetGroupId, AssetGroup::Other);
    EXPECT_EQ(static_cast<int32_t>(exchange->exAssetGroupId), 9);
    EXPECT_EQ(Decode<InAppMessage>(Pack(R"({"id": -1})"))->id, -1);
}

// Each case pairs bytes with the record that reads them, some directly and some inside a reply, so
// that an error in a nested record is seen to reach the top.
TEST(RecordReading, ReadErrorsLeaveNoRecord) {
    const auto state = [](const Bytes& b) { (void)Decode<UserState>(b); };
    // The same bytes nested in a reply fail the whole reply.
    const auto nested = [](const Bytes& b) {
        // A map of one entry with the key "050001", still without a value; the bytes of the case
        // are appended as that value.
        Bytes reply = Hex("81 A6 30 35 30 30 30 31");
        reply.insert(reply.end(), b.begin(), b.end());
        (void)Decode<Api050011Result>(reply);
    };
    const auto login = [](const Bytes& b) { (void)Decode<LoginResponse>(b); };
    struct Case {
        const char* what;
        Bytes bytes;
        std::function<void(const Bytes&)> read;
    };
    // The reader is chosen with the bytes: the same input can be an error for one record and fine
    // for another.
    const Case cases[] = {
        {"string for int32", Pack(R"({"point": "5"})"), state},
        {"nil for int32", Pack(R"({"point": null})"), nested},
        {"nil for bool", Pack(R"({"050011": null})"), [](const Bytes& b) { (void)Decode<Api050011Result>(b); }},
        {"float for int32", Pack(R"({"point": 1.5})"), nested},
        {"int64 beyond 32 bits", Pack(R"({"point": 4294967296})"), state},
        {"uint32 above INT32_MAX", Hex("81 A5 70 6F 69 6E 74 CE 80 00 00 00"), nested},
        {"map for a list", Pack(R"({"011002": {"a": 1}})"), login},
        {"list for a record", Pack(R"({"050001": []})"), login},
        {"int for a string", Pack(R"({"identifier": 5})"), state},
        {"array for a map record", Pack("[1, 2]"), state},
        {"integer key", Hex("81 01 02"), state},
        {"truncated string", Hex("81 A5 70 6F 69 6E"), nested},
        {"truncated map", Hex("82 A5 70 6F 69 6E 74 01"), nested},
        {"empty body", Bytes{}, state},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(c.read(c.bytes), ApiReadError);
    }
    // The formatter gives nothing back on failure: the target keeps its value.
    std::optional<UserState> target = UserState{};
    target->point = 9;
    const ApiFormatter* formatter = GeneratedRecordResolver::GetFormatter<std::optional<UserState>>();
    ASSERT_NE(formatter, nullptr);
    // The map claims two entries and holds one. The point of 1 is read before the data runs out,
    // so the formatter must build a separate record and assign it only on success; otherwise the
    // target would now hold 1.
    EXPECT_THROW(formatter->Deserialize(Hex("82 A5 70 6F 69 6E 74 01"), 0, &target), ApiReadError);
    EXPECT_EQ(target->point, 9);
}

// A map of one key whose value is an array of count copies of element (array 32 header).
Bytes OneKeyArray(std::string_view key, uint32_t count, const Bytes& element) {
    Bytes bytes;
    {
        // The block ends the writer's use of the vector before raw bytes are appended to it below.
        MsgPackWriter w(bytes);
        w.MapHeader(1);
        w.Str(key);
    }
    // The header is written by hand to force the 32-bit form, highest byte first: 15,700,000
    // becomes 00 EF 90 20.
    bytes.insert(bytes.end(), {0xdd, uint8_t(count >> 24), uint8_t(count >> 16), uint8_t(count >> 8), uint8_t(count)});
    // Reserved in one step to avoid repeated growth; the cast makes the product a size_t instead
    // of a 32-bit number.
    bytes.reserve(bytes.size() + size_t(count) * element.size());
    for (uint32_t i = 0; i < count; ++i)
        bytes.insert(bytes.end(), element.begin(), element.end());
    return bytes;
}

// A one-byte nil or empty map can become a record of hundreds of bytes: what a reply decodes to is bounded,
// and nothing is reserved for elements that have not been read, whatever the headers claim.
TEST(RecordReading, DecodedSizeIsBoundedWhateverTheHeadersClaim) {
    // True only for the size error itself. Another read error gives false, and so does a read that
    // succeeds, so a malformed case cannot pass by failing for the wrong reason.
    const auto isBudgetError = [](const std::function<void()>& read) {
        try {
            read();
        } catch (const ApiReadError& e) {
            return std::string_view(e.what()).find("MiB once decoded") != std::string_view::npos;
        }
        return false;
    };
    // Each nil is one byte on the wire, so a body under the transfer limit can still ask for
    // millions of records.
    constexpr uint32_t kNils = 15'700'000; // 15.7 MB of nils, under the transport's 16 MiB
    struct Case {
        const char* what;
        Bytes bytes;
        std::function<void(const Bytes&)> read;
    };
    // All these bodies are well formed and complete, so only the decoded size can stop them. The
    // nested-list element is 15 bytes long, so its count is divided by 15 to keep the body about
    // the same size.
    const Case cases[] = {
        {"records from nils", OneKeyArray("dmd_list", kNils, Hex("C0")),
         [](const Bytes& b) { (void)Decode<DramaGroupList>(b); }},
        {"records from empty maps", OneKeyArray("dmd_list", kNils, Hex("80")),
         [](const Bytes& b) { (void)Decode<DramaGroupList>(b); }},
        {"empty strings", OneKeyArray("hash_list", kNils, Hex("A0")),
         [](const Bytes& b) { (void)Decode<PackageRequest>(b); }},
        {"nested lists", OneKeyArray("dmd_list", kNils / 15, Hex("81 AC 65 70 69 73 6F 64 65 5F 6C 69 73 74 90")),
         [](const Bytes& b) { (void)Decode<DramaGroupList>(b); }},
        {"as JSON without a record", OneKeyArray("k", kNils, Hex("C0")),
         [](const Bytes& b) { (void)MsgPackToJson(b); }},
        {"reply candidates by key",
         [] {
             Bytes b = {0xdf, 0x00, 0x40, 0x00, 0x00}; // map of 4 Mi entries "": nil
             // The count must match the header: 4 << 20 is 4,194,304, or 0x00400000. With fewer
             // entries the map would be refused as truncated, not as too large.
             for (int i = 0; i < (4 << 20); ++i)
                 b.insert(b.end(), {0xa0, 0xc0});
             return b;
         }(),
         [](const Bytes& b) { (void)CandidateResponses(b); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(isBudgetError([&] { c.read(c.bytes); }));
    }
    // A large reply of real entries still reads.
    DramaGroupList big;
    // The list starts as null and has to be created before anything can be added.
    big.dmdList.emplace();
    for (int i = 0; i < 20000; ++i) {
        // emplace_back adds a null element and emplace then builds the record in it. The reference
        // is good only until the next emplace_back, which may move the elements.
        DramaInfo& info = big.dmdList->emplace_back().emplace();
        info.dramaId = i;
        info.title = "Title " + std::to_string(i);
    }
    const auto read = Decode<DramaGroupList>(Encode(big));
    // Both the record and its list can be null, so both are checked before use.
    ASSERT_TRUE(read && read->dmdList);
    EXPECT_EQ(read->dmdList->size(), 20000u);
    EXPECT_EQ(read->dmdList->back()->title, "Title 19999");
}

TEST(RecordReading, TryDecodeLogsWhatFailed) {
    std::vector<std::string> logged;
    // The sink is global and captures a local vector by reference, so it is put back before the
    // first ASSERT, which could leave the test early.
    const auto previous =
        platform::Log::SetSink([&](platform::LogLevel, std::string_view message) { logged.emplace_back(message); });
    std::optional<UserState> state = UserState{};
    EXPECT_FALSE(TryDecode(Hex("81 A5 70 6F 69 6E 74 A1 35"), state)); // "point": "5"
    platform::Log::SetSink(previous);
    ASSERT_EQ(logged.size(), 1u);
    // The message names the record, both types and the place: one byte for the map header and six
    // for the key "point" put the value at offset 7.
    EXPECT_EQ(logged[0], "Unable to read UserState: expected integer, found string at offset 7");
    EXPECT_TRUE(state.has_value()); // left as it was
    // Nil is a successful read of a null record, so true does not mean that the record has a
    // value.
    EXPECT_TRUE(TryDecode(Hex("C0"), state));
    EXPECT_FALSE(state.has_value());
}

// Serialize returns the number of bytes written, not the new end of the buffer, and Deserialize
// likewise returns how many it consumed from its offset.
TEST(RecordFormatter, WritesAtAnOffsetAndReadsFromOne) {
    ApiRecordFormatter<TicketRubyBalance> formatter;
    Bytes buffer = {0xAA, 0xBB};
    const size_t written = formatter.Serialize(buffer, 1, TicketRubyBalance{.ticket = 5, .ruby = 200});
    // One byte for the map header, seven and one for "ticket" and 5, then five and two for "ruby"
    // and 200, make 16. Starting at offset 1 the buffer ends at 17, and the second original byte
    // is overwritten.
    EXPECT_EQ(written, 16u);
    EXPECT_EQ(buffer.size(), 17u);
    EXPECT_EQ(buffer[0], 0xAA);
    const auto [record, read] = formatter.Deserialize(buffer, 1);
    EXPECT_EQ(read, 16u);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->ruby, 200);
    EXPECT_EQ(formatter.Serialize(buffer, 0, std::nullopt), 1u);
    // Writing the shorter value at offset 0 also cuts off what followed, so no bytes of the
    // earlier record are left behind.
    EXPECT_EQ(buffer, Hex("C0"));
}

TEST(RecordResolver, AnswersForRecordsEnumsAndContainersOnly) {
    EXPECT_NE(GeneratedRecordResolver::GetFormatter<std::optional<LoginResponse>>(), nullptr);
    EXPECT_NE(GeneratedRecordResolver::GetFormatter<DramaSex>(), nullptr);
    EXPECT_NE(GeneratedRecordResolver::GetFormatter<NullableList<IntMap>>(), nullptr);
    // The name is put together from the container and its element, down to the innermost type.
    EXPECT_EQ(GeneratedRecordResolver::GetFormatter<NullableList<IntMap>>()->TypeName(),
              "list of dictionary of string to int32");
    // Plain scalars and strings get no formatter of their own here, so a caller has to be ready
    // for null.
    EXPECT_EQ(GeneratedRecordResolver::GetFormatter<int32_t>(), nullptr);
    EXPECT_EQ(GeneratedRecordResolver::GetFormatter<std::string>(), nullptr);

    EXPECT_EQ(GeneratedRecordResolver::GetFormatter<AssetGroup>()->Type(), typeid(AssetGroup));
    Bytes bytes;
    const AssetGroup group = AssetGroup::Tickets;
    // The value is passed by address, and the enumeration is written as its number, here 3.
    ApiValueFormatter<AssetGroup>().Serialize(bytes, 0, &group);
    EXPECT_EQ(bytes, Hex("03"));
}

} // namespace
} // namespace narravel::api
