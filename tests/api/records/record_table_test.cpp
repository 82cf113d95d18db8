// Every record layout against a table of its own: each declared record must have a case here (and each
// case a declared record), with its layout and field count; and every record round-trips through its
// table with a value in every field, bytes for bytes, also through msgpack-cxx and through JSON.
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <msgpack.hpp>

#include "api/records/generated_record_resolver.h"

namespace narravel::api {
namespace {

// One row serves both kinds of check: the table test compares its layout and field count with the
// declared record, while the parameterised round trip takes only its name and looks the record up
// again. A new record therefore needs a row here before the suite passes, and that row alone also
// brings it into the round trip.
struct RecordCase {
    // Also becomes the last part of a generated test name, so it must be unique and hold nothing
    // but letters, digits and underscores, or GoogleTest rejects the suite.
    const char* name;
    Layout layout;
    // Zero is a valid count: CommunicationReportResult is an empty map and LoginEmptyRecord an
    // empty array.
    size_t fields;
    // GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it
    // the struct would appear as a dump of raw bytes.
    friend void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }
};

// The records of the resolver, in its order.
const RecordCase kRecordCases[] = {
    {"UserStateRequest", Layout::Map, 2},
    {"JsonPayloadRequest", Layout::Map, 2},
    {"UserStateCall", Layout::Array, 2},
    {"UserState", Layout::Map, 8},
    {"UserStateResult", Layout::Map, 1},
    {"ProductPurchaseRequest", Layout::Map, 6},
    {"PurchaseListRequest", Layout::Map, 3},
    {"PurchaseCall", Layout::Array, 3},
    {"PurchasedItem", Layout::Array, 9},
    {"PurchaseResult", Layout::Map, 2},
    {"Api050011Request", Layout::Map, 1},
    {"Api050011Call", Layout::Array, 2},
    {"Api050011Result", Layout::Map, 2},
    {"DramaInfoRequest", Layout::Map, 2},
    {"DramaInfoCall", Layout::Array, 1},
    {"EpisodeInfo", Layout::Map, 8},
    {"ManifestEntry", Layout::Map, 6},
    {"DramaInfo", Layout::Map, 11},
    {"DramaInfoResult", Layout::Map, 1},
    {"Api050018Request", Layout::Map, 1},
    {"Api050018Call", Layout::Array, 2},
    {"Api050018Result", Layout::Map, 2},
    {"ChapterBonusRequest", Layout::Map, 4},
    {"ProgressSaveRequest", Layout::Map, 9},
    {"ChapterBonusCall", Layout::Array, 3},
    {"ChapterBonusSlotRequest", Layout::Map, 3},
    {"ChapterBonusResult", Layout::Map, 2},
    {"ChapterBonus", Layout::Map, 1},
    {"ChapterBonusResult2", Layout::Map, 2},
    {"SaveListRequest", Layout::Map, 5},
    {"SaveSlotListRequest", Layout::Map, 2},
    {"Api050014Request", Layout::Map, 2},
    {"SaveListCall", Layout::Array, 4},
    {"SaveSlotRecord", Layout::Map, 12},
    {"SaveListResult", Layout::Map, 2},
    {"LanguageListRequest", Layout::Map, 2},
    {"LanguageListCall", Layout::Array, 1},
    {"LanguageEntry", Layout::Map, 4},
    {"LanguageListResponse", Layout::Map, 1},
    {"ShopProductRequest", Layout::Map, 2},
    {"ShopProductCall", Layout::Array, 2},
    {"ShopProductResponse", Layout::Map, 1},
    {"SaveSlotLoadRequest", Layout::Map, 5},
    {"SaveSlotLoadCall", Layout::Array, 4},
    {"SaveSlotLoadResult", Layout::Map, 2},
    {"CommunicationReport", Layout::Map, 3},
    {"CommunicationReportCall", Layout::Array, 1},
    {"CommunicationReportResult", Layout::Map, 0},
    {"SaveSlotDeleteRequest", Layout::Map, 4},
    {"SaveSlotDeleteCall", Layout::Array, 1},
    {"SaveSlotDeleteResult", Layout::Map, 0},
    {"NicknameRequest", Layout::Map, 3},
    {"ProfileSettingsRequest", Layout::Map, 6},
    {"ProgressSaveCall", Layout::Array, 3},
    {"ProgressSaveResult", Layout::Map, 0},
    {"PointBalanceRequest", Layout::Map, 1},
    {"PointBalanceCall", Layout::Array, 2},
    {"PointBalance", Layout::Map, 1},
    {"PointBalanceResponse", Layout::Map, 2},
    {"Api011003Request", Layout::Array, 1},
    {"Api011003Result", Layout::Map, 0},
    {"ManifestRequest", Layout::Map, 3},
    {"ManifestCall", Layout::Array, 1},
    {"ManifestResult", Layout::Map, 1},
    {"Api012001Request", Layout::Map, 1},
    {"Api012001Call", Layout::Array, 1},
    {"Api012001Result", Layout::Map, 0},
    {"AiChatRequest", Layout::Map, 8},
    {"AiChatCall", Layout::Array, 1},
    {"AiChatReply", Layout::Map, 4},
    {"AiChatResponse", Layout::Map, 1},
    {"AssetRequest", Layout::Map, 3},
    {"AssetCall", Layout::Array, 2},
    {"AssetResponse", Layout::Map, 1},
    {"Api012004Request", Layout::Map, 1},
    {"Api012004Call", Layout::Array, 1},
    {"Api012004Result", Layout::Map, 1},
    {"PackageRequest", Layout::Map, 4},
    {"PackageCall", Layout::Array, 1},
    {"PackageFileEntry", Layout::Array, 5},
    {"PackageResponse", Layout::Map, 1},
    {"LanguageRequest", Layout::Map, 2},
    {"LanguageCall", Layout::Array, 2},
    {"LanguageResponse", Layout::Map, 1},
    {"ErrorReport", Layout::Map, 4},
    {"ErrorReportCall", Layout::Array, 1},
    {"ErrorReportResult", Layout::Map, 0},
    {"I18nRequest", Layout::Map, 2},
    {"I18nCall", Layout::Array, 1},
    {"I18nEntry", Layout::Array, 2},
    {"I18nTable", Layout::Map, 3},
    {"I18nResult", Layout::Map, 1},
    {"MinigameSpinRequest", Layout::Map, 1},
    {"MinigameSpinCall", Layout::Array, 2},
    {"MinigameSpinState", Layout::Map, 6},
    {"MinigameSpinResponse", Layout::Map, 2},
    {"PayloadListBase", Layout::Map, 1},
    {"Api012002Request", Layout::Map, 1},
    {"Api012002Call", Layout::Array, 2},
    {"Api012002Response", Layout::Map, 1},
    {"AppUrlRequest", Layout::Map, 2},
    {"AppUrlCall", Layout::Array, 1},
    {"AppUrl", Layout::Map, 1},
    {"AppUrlResponse", Layout::Map, 1},
    {"GameProgressCall", Layout::Array, 5},
    {"ProfileInfo", Layout::Map, 3},
    {"DailyRubyState", Layout::Map, 4},
    {"GameProgressResponse", Layout::Map, 5},
    {"ShopItemListRequest", Layout::Map, 1},
    {"ExchangeItemListRequest", Layout::Map, 1},
    {"ShopListCall", Layout::Array, 2},
    {"ShopItem", Layout::Array, 9},
    {"ExchangeItem", Layout::Map, 7},
    {"ShopListResponse", Layout::Map, 2},
    {"SaveSlotCopyRequest", Layout::Map, 5},
    {"SaveSlotCopyCall", Layout::Array, 4},
    {"SaveSlotCopyResponse", Layout::Map, 2},
    {"LoginRequest", Layout::Map, 2},
    {"Api020001Request", Layout::Map, 2},
    {"Api010004Request", Layout::Map, 1},
    {"Api010006Request", Layout::Map, 2},
    {"Api013003Request", Layout::Map, 1},
    {"Api010005Request", Layout::Map, 2},
    {"Api010007Request", Layout::Map, 1},
    {"Api010008Request", Layout::Map, 1},
    {"LoginCall", Layout::Array, 13},
    {"Api020004Request", Layout::Map, 1},
    {"TicketRubyBalance", Layout::Map, 2},
    {"LoginBonus", Layout::Map, 2},
    {"AdBanner", Layout::Map, 5},
    {"BannerList", Layout::Map, 1},
    {"DramaGroup", Layout::Map, 3},
    {"DramaGroupList", Layout::Map, 2},
    {"Notice", Layout::Map, 5},
    {"MinigameState", Layout::Map, 4},
    {"VideoBonusInfo", Layout::Map, 2},
    {"InAppMessage", Layout::Map, 8},
    {"LoginResponse", Layout::Map, 14},
    {"LoginEmptyRecord", Layout::Array, 0},
    {"Api020005Request", Layout::Map, 2},
    {"Api020005Call", Layout::Array, 1},
    {"Api020005Result", Layout::Array, 0},
    {"Api020005Result2", Layout::Map, 5},
    {"Api060004Request", Layout::Map, 5},
    {"Api060004Call", Layout::Array, 2},
    {"Api060004Result", Layout::Map, 1},
};

TEST(RecordTable, EveryDeclaredRecordHasACaseAndEveryCaseARecord) {
    std::set<std::string> cases;
    for (const RecordCase& c : kRecordCases) {
        EXPECT_TRUE(cases.insert(c.name).second) << c.name << " twice in the cases";
        // A missing record must end the test here, because the checks below dereference the
        // pointer. Cases after the first unknown name are not looked at in that run.
        const RecordType* type = GeneratedRecordResolver::FindRecord(c.name);
        ASSERT_NE(type, nullptr) << c.name << " is not declared";
        EXPECT_EQ(type->GetLayout(), c.layout) << c.name;
        EXPECT_EQ(type->Fields().size(), c.fields) << c.name;
    }
    // The other direction: the loop above cannot notice a record that nobody gave a row.
    for (const RecordType* type : GeneratedRecordResolver::Records())
        EXPECT_TRUE(cases.count(std::string(type->Name()))) << type->Name() << " is declared without a case";
    // Catches a record listed twice in the resolver: both loops would pass, since the name is
    // found each time, but Records() would be one longer than the table.
    EXPECT_EQ(GeneratedRecordResolver::Records().size(), std::size(kRecordCases));
}

// Fifteen is the most a one-byte MessagePack header can count, for maps (0x80 to 0x8f) as for
// arrays (0x90 to 0x9f); a sixteenth field would need a three-byte header. The largest record in
// the table, LoginResponse, has 14.
TEST(RecordTable, KeysAreDistinctAndShortHeadersSuffice) {
    for (const RecordType* type : GeneratedRecordResolver::Records()) {
        // Made anew for each record, since a key has to be unique only within its own map.
        std::set<std::string_view> keys;
        EXPECT_LE(type->Fields().size(), 15u) << type->Name();
        for (const FieldInfo& f : type->Fields()) {
            // Comparing two booleans states both rules at once: an array field goes by position
            // and must have no key, a map field must have one. A key on an array field gives false
            // against true and fails.
            EXPECT_EQ(f.key.empty(), type->GetLayout() == Layout::Array) << type->Name() << "." << f.name;
            if (!f.key.empty()) {
                EXPECT_TRUE(keys.insert(f.key).second) << type->Name() << " key " << f.key;
            }
        }
    }
}

class RecordRoundTrip : public ::testing::TestWithParam<RecordCase> {};

// The record pointer is untyped, so it must point to an object made by New() of this same type;
// nothing here can check that.
std::vector<uint8_t> Write(const RecordType& type, const void* record) {
    std::vector<uint8_t> out;
    {
        // The inner block ends the writer's life before the buffer is returned, so whatever it
        // might still do on destruction is already in the bytes.
        MsgPackWriter writer(out);
        type.WriteBody(writer, record);
    }
    return out;
}

// The bytes of the first write are the yardstick: every copy is written again and compared with
// them, so the records need no equality operator of their own.
TEST_P(RecordRoundTrip, SampleSurvivesBytesMsgpackCxxAndJson) {
    const RecordType* type = GeneratedRecordResolver::FindRecord(GetParam().name);
    ASSERT_NE(type, nullptr);
    const auto sample = type->New();
    // A field left at its default would survive even a ReadBody that skipped it, because the fresh
    // object holds the same default.
    type->FillSample(sample.get(), 1);
    const std::vector<uint8_t> bytes = Write(*type, sample.get());

    const auto read = type->New();
    MsgPackReader reader(bytes);
    type->ReadBody(reader, read.get());
    // Bytes left over mean that the body was written longer than it was read, for example by a
    // field that ReadBody leaves out at the end.
    EXPECT_EQ(reader.Remaining(), 0u);
    EXPECT_EQ(Write(*type, read.get()), bytes);
    // A field missing from both WriteBody and ReadBody leaves the bytes equal; it shows up here if
    // ToJson carries it, since the copy then has the default and the sample does not.
    EXPECT_EQ(type->ToJson(read.get()), type->ToJson(sample.get()));

    // An independent codec reads the same value and writes the same smallest forms back.
    const msgpack::object_handle handle = msgpack::unpack(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    msgpack::sbuffer repacked;
    // The handle owns the memory behind the unpacked object, so it has to live until packing is
    // done.
    msgpack::pack(repacked, handle.get());
    // A number written wider than needed, say 1 as cd 00 01 instead of the single byte 01, would
    // unpack to the same value but come back shorter and fail here.
    EXPECT_EQ(std::vector<uint8_t>(repacked.data(), repacked.data() + repacked.size()), bytes);

    const auto fromJson = type->New();
    // The text comes from the sample and not from the copy read above, so this leg tests the JSON
    // path independently of ReadBody.
    type->FromJson(type->ToJson(sample.get()), fromJson.get());
    EXPECT_EQ(Write(*type, fromJson.get()), bytes);
}

INSTANTIATE_TEST_SUITE_P(EveryRecord, RecordRoundTrip, ::testing::ValuesIn(kRecordCases),
                         [](const auto& p) { return std::string(p.param.name); });

} // namespace
} // namespace narravel::api
