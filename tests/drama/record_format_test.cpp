// The bytes of the record format: the worked save example both ways, the writer's choices (types, pool,
// index widths, compression) and the reader's conversions.
#include <cmath>
#include <cstring>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "drama/record_serializer.h"
#include "platform/data/crc32.h"
#include "platform/data/zlib_codec.h"
#include "support/test_records.h"

namespace narravel::test {
namespace {

using drama::Compression;
using drama::ReadOptions;
using drama::RecordSerializer;
using drama::RecordTree;
using drama::WriteOptions;
using ::testing::ElementsAre;

// Reads and writes against the test registry. Messages from all reads of one test gather in
// `messages`, so an empty list at the end says that none of them complained.
class RecordFormatTest : public ::testing::Test {
protected:
    // No compression by default, so the bytes of the body can be compared directly.
    WriteOptions Writing(Compression compression = Compression::None) const {
        WriteOptions options;
        options.compression = compression;
        options.registry = &TestRecords();
        return options;
    }
    ReadOptions Reading() {
        ReadOptions options;
        options.registry = &TestRecords();
        // The handler writes into the fixture, which outlives the options a test keeps as local
        // variables.
        options.messageHandler = [this](const std::string& m) { messages.push_back(m); };
        return options;
    }
    // Cuts off the 14-byte header. ASSERT cannot be used in a function that returns a value, so a
    // failed write is recorded with EXPECT and gives an empty vector instead of a dereferenced
    // empty optional.
    template <class T> std::vector<uint8_t> Body(const T& value) const {
        auto file = RecordSerializer::Serialize(value, Writing());
        EXPECT_TRUE(file.has_value());
        return file ? std::vector<uint8_t>(file->begin() + 14, file->end()) : std::vector<uint8_t>{};
    }

    std::vector<std::string> messages;
};

// Chosen to reach the main cases of the format: "1" occurs three times and so is pooled, the other
// values occur once and stay inline, and commandId and variablesInit remain null.
TestLocalSaveData WorkedExample() {
    TestLocalSaveData save;
    save.userId = "u1";
    save.data = std::make_shared<TestSaveData>();
    save.data->nickName = "abc";
    save.data->episodeId = "1";
    save.data->chapterId = "1";
    save.data->variables = StringMap{{"x", "1"}};
    return save;
}

// The 180 bytes of the worked example, row by row.
std::vector<uint8_t> WorkedExampleFile() {
    // After the type table and the one-entry pool come the values. 00 opens the root and 01 its
    // "data" object. Then chapterId is pool entry 0, commandId null, episodeId pool entry 0 and
    // nickName inline "abc". 0xFD starts the dictionary with one entry, "x" to pool entry 0. Last
    // are a null variablesInit and the root's userId "u1". Values carry no names, so they must
    // keep the member order of the table.
    TestBytes body;
    body.Int(2)
        .Str("Data.LocalSaveData")
        .Raw({2})
        .Str("data")
        .Str("userId")
        .Str("Narravel.Player.Orlenna.SaveData")
        .Raw({6})
        .Str("chapterId")
        .Str("commandId")
        .Str("episodeId")
        .Str("nickName")
        .Str("variables")
        .Str("variablesInit")
        .Int(1)
        .Str("1")
        .Raw({0x00, 0x01, 0xFB, 0x00, 0xFF, 0xFB, 0x00, 0xFA, 0x03, 'a', 'b', 'c'})
        .Raw({0xFD})
        .Int(1)
        .Raw({0xFA, 0x01, 'x', 0xFB, 0x00, 0xFF, 0xFA, 0x02, 'u', '1'});
    // The checksum is written out as a number here and compared with a computed one in the first
    // test, so a changed body cannot slip through with a matching change of the CRC.
    return body.AsFile(0x3E3FA206);
}

TEST_F(RecordFormatTest, WorkedExampleIsWrittenByteForByte) {
    const std::vector<uint8_t> expected = WorkedExampleFile();
    ASSERT_EQ(expected.size(), 180u);
    const auto file = RecordSerializer::Serialize(WorkedExample(), Writing());
    ASSERT_TRUE(file);
    EXPECT_EQ(*file, expected);
    // The CRC covers the 166 bytes after the header and not the header itself.
    EXPECT_EQ(platform::Crc32::Compute(std::span(expected).subspan(14)), 0x3E3FA206u);
}

// Reads the handwritten bytes, not the writer's output, so a mistake made alike by writer and
// reader would still be found.
TEST_F(RecordFormatTest, WorkedExampleReadsBack) {
    const auto file = WorkedExampleFile();
    const auto save = RecordSerializer::Deserialize<TestLocalSaveData>(file, Reading());
    ASSERT_TRUE(save);
    EXPECT_EQ(save->userId, "u1");
    ASSERT_TRUE(save->data);
    EXPECT_EQ(save->data->nickName, "abc");
    EXPECT_EQ(save->data->episodeId, "1");
    EXPECT_EQ(save->data->chapterId, "1");
    EXPECT_FALSE(save->data->commandId.has_value());
    ASSERT_TRUE(save->data->variables);
    EXPECT_EQ(save->data->variables->at("x"), "1");
    EXPECT_FALSE(save->data->variablesInit.has_value());
    EXPECT_THAT(messages, ElementsAre());
}

TEST_F(RecordFormatTest, WorkedExampleWithZlibKeepsLengthAndChecksumOfTheBody) {
    const auto plain = WorkedExampleFile();
    const auto file = RecordSerializer::Serialize(WorkedExample(), Writing(Compression::Zlib));
    ASSERT_TRUE(file);
    // Guards the indexing of bytes 14 and 15 below.
    ASSERT_GT(file->size(), 16u);
    // Only byte 5 differs from the plain file. The length A6 00 00 00 is 166, the size before
    // compression, and the CRC is also that of the plain body.
    EXPECT_EQ(
        std::vector<uint8_t>(file->begin(), file->begin() + 14),
        (std::vector<uint8_t>{0x54, 0x42, 0x53, 0x44, 0x02, 0x01, 0xA6, 0x00, 0x00, 0x00, 0x06, 0xA2, 0x3F, 0x3E}));
    // 0x78 0xDA is the start of a zlib stream made at the highest compression setting.
    EXPECT_EQ((*file)[14], 0x78);
    EXPECT_EQ((*file)[15], 0xDA);
    std::vector<uint8_t> body;
    ASSERT_EQ(
        platform::ZlibCodec::Decompress(std::span(*file).subspan(14), platform::ZlibCodec::Format::Zlib, 1 << 20, body),
        platform::ZlibCodec::Status::Ok);
    EXPECT_EQ(body, std::vector<uint8_t>(plain.begin() + 14, plain.end()));
    const auto save = RecordSerializer::Deserialize<TestLocalSaveData>(*file, Reading());
    ASSERT_TRUE(save && save->data);
    EXPECT_EQ(save->data->nickName, "abc");
}

TEST_F(RecordFormatTest, DeflateBodyIsABareStream) {
    const auto file = RecordSerializer::Serialize(WorkedExample(), Writing(Compression::Deflate));
    ASSERT_TRUE(file);
    // Code 2 stands for deflate without the zlib header and checksum, which is why the body is
    // unpacked as Raw.
    EXPECT_EQ((*file)[5], 2);
    std::vector<uint8_t> body;
    ASSERT_EQ(
        platform::ZlibCodec::Decompress(std::span(*file).subspan(14), platform::ZlibCodec::Format::Raw, 1 << 20, body),
        platform::ZlibCodec::Status::Ok);
    // The 180 bytes of the plain file less the 14 of its header.
    EXPECT_EQ(body.size(), 166u);
    const auto save = RecordSerializer::Deserialize<TestLocalSaveData>(*file, Reading());
    ASSERT_TRUE(save);
    EXPECT_EQ(save->userId, "u1");
}

TEST_F(RecordFormatTest, UntypedReadOfTheWorkedExample) {
    // No registry is passed: the names come from the type table in the file, and the type name
    // appears as an extra field called "$type".
    const auto tree = RecordSerializer::Deserialize(WorkedExampleFile());
    ASSERT_TRUE(tree);
    ASSERT_EQ(tree->kind, RecordTree::Kind::Object);
    EXPECT_EQ(tree->Find("$type")->text, "Data.LocalSaveData");
    EXPECT_EQ(tree->Find("userId")->text, "u1");
    const RecordTree* data = tree->Find("data");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->Find("$type")->text, "Narravel.Player.Orlenna.SaveData");
    // A stored null is a node of its own. Find gives nullptr only for a name the file does not
    // have, so the two cases stay apart.
    EXPECT_TRUE(data->Find("commandId")->IsNull());
    const RecordTree* variables = data->Find("variables");
    ASSERT_EQ(variables->kind, RecordTree::Kind::Dictionary);
    ASSERT_EQ(variables->entries.size(), 1u);
    EXPECT_EQ(variables->entries[0].first.text, "x");
    EXPECT_EQ(variables->entries[0].second.text, "1");
}

TEST_F(RecordFormatTest, NullRootIsAnEmptyTableAndNull) {
    // Four bytes for zero types, four for zero pooled strings and the null code.
    EXPECT_THAT(Body(platform::RecordPtr()), ElementsAre(0, 0, 0, 0, 0, 0, 0, 0, 0xFF));
}

TEST_F(RecordFormatTest, DefaultOptionsWriteZlib) {
    // A list of integers involves no record type, so the default options do without the test
    // registry.
    const auto file = RecordSerializer::Serialize(std::vector<int32_t>{1, 2});
    ASSERT_TRUE(file);
    EXPECT_EQ((*file)[5], 1);
}

TEST_F(RecordFormatTest, UnknownCompressionWritesNothing) {
    WriteOptions options = Writing();
    // A value outside the enumeration must give an empty result, not a file with a code that
    // readers refuse.
    options.compression = static_cast<Compression>(3);
    EXPECT_FALSE(RecordSerializer::Serialize(std::vector<int32_t>{1}, options));
}

// ------------------------------------------------------------------------------------------- string pool

TEST_F(RecordFormatTest, StringMetOnceIsInlineTwiceIsPooled) {
    TestBytes once;
    // 0xFA is followed by the length and the characters; the pool stays empty.
    once.Int(0).Int(0).Raw({0xFC}).Int(2).Raw({0xFA, 1, 'a', 0xFA, 1, 'b'});
    EXPECT_EQ(Body(std::vector<std::string>{"a", "b"}), once.Data());

    TestBytes twice;
    // The first "a" is already written as 0xFB with index 0. The writer therefore has to know how
    // often a string occurs before it writes the first value.
    twice.Int(0).Int(1).Str("a").Raw({0xFC}).Int(3).Raw({0xFB, 0, 0xFA, 1, 'b', 0xFB, 0});
    EXPECT_EQ(Body(std::vector<std::string>{"a", "b", "a"}), twice.Data());
}

TEST_F(RecordFormatTest, EmptyStringFollowsTheSameRule) {
    TestBytes once;
    once.Int(0).Int(0).Raw({0xFC}).Int(1).Raw({0xFA, 0});
    EXPECT_EQ(Body(std::vector<std::string>{""}), once.Data());
    TestBytes twice;
    // The pool entry of an empty string is a lone zero length byte. Using the pool saves nothing
    // here, but the rule makes no exception.
    twice.Int(0).Int(1).Raw({0}).Raw({0xFC}).Int(2).Raw({0xFB, 0, 0xFB, 0});
    EXPECT_EQ(Body(std::vector<std::string>{"", ""}), twice.Data());
}

// Pairs a pool size with the bytes an index should take. The width goes by the size and not by the
// largest index: 256 entries use two bytes although index 255 would fit in one.
struct PoolWidthCase {
    const char* name;
    int poolSize;
    int indexBytes;
};

class PoolWidthTest : public RecordFormatTest, public ::testing::WithParamInterface<PoolWidthCase> {};

TEST_P(PoolWidthTest, IndexWidthFollowsThePoolSize) {
    const PoolWidthCase& c = GetParam();
    std::vector<std::string> values;
    for (int i = 0; i < c.poolSize; ++i) {
        values.push_back(std::to_string(i));
    }
    const std::vector<std::string> unique = values;
    // The second round repeats the first in order, so the round trip also checks that high indices
    // lead to the right strings.
    values.insert(values.end(), unique.begin(), unique.end()); // every string twice: all pooled
    const auto file = RecordSerializer::Serialize(values, Writing());
    ASSERT_TRUE(file);
    size_t poolBytes = 0;
    for (const auto& s : unique) {
        // One length byte is enough, because the longest string, "65535", has five characters.
        poolBytes += 1 + s.size();
    }
    // In order: header, type count, pool count, pool, list code, list count, and for each value a
    // code and an index. For P255 the pool has 910 bytes, so the sum is 14 + 4 + 4 + 910 + 1 + 4 +
    // 510 * 2 = 1957.
    const size_t expected = 14 + 4 + 4 + poolBytes + 1 + 4 + values.size() * (1 + c.indexBytes);
    EXPECT_EQ(file->size(), expected);
    const auto back = RecordSerializer::Deserialize<std::vector<std::string>>(*file, Reading());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, values);
}

INSTANTIATE_TEST_SUITE_P(Pool, PoolWidthTest,
                         ::testing::Values(PoolWidthCase{"P255", 255, 1}, PoolWidthCase{"P256", 256, 2},
                                           PoolWidthCase{"P65535", 65535, 2}, PoolWidthCase{"P65536", 65536, 4}),
                         [](const auto& param) { return std::string(param.param.name); });

// ------------------------------------------------------------------------------------------- type table

TEST_F(RecordFormatTest, TypesAreNumberedInTheOrderFirstMetDepthFirst) {
    TestChapter chapter;
    chapter.states.emplace();
    TestState state;
    state.commands.push_back(std::make_shared<TestMove>());
    state.commands.push_back(std::make_shared<TestSay>());
    chapter.states->push_back(state);
    // The untyped read makes sure the file holds together before its bytes are searched for names.
    const auto tree = RecordSerializer::Deserialize(*RecordSerializer::Serialize(chapter, Writing()));
    ASSERT_TRUE(tree);
    const auto body = Body(chapter);
    // Type names in table order: the chapter, its state, then the commands in list order.
    std::string text(body.begin(), body.end());
    // This name is also the beginning of "Test.Chapter+State". If the state came first, both
    // searches would give the same position and the comparison would fail.
    const size_t chapterAt = text.find("Test.Chapter");
    const size_t stateAt = text.find("Test.Chapter+State");
    const size_t moveAt = text.find("Test.Commands.Move");
    const size_t sayAt = text.find("Test.Commands.Say");
    EXPECT_LT(chapterAt, stateAt);
    EXPECT_LT(stateAt, moveAt);
    EXPECT_LT(moveAt, sayAt);
    // The lowest byte of the 32-bit type count.
    EXPECT_EQ(body[0], 4); // T = 4
}

TEST_F(RecordFormatTest, InheritedMembersAreSortedWithTheOwnOnes) {
    TestMove move;
    const auto tree = RecordSerializer::Deserialize(*RecordSerializer::Serialize(move, Writing()));
    ASSERT_TRUE(tree);
    std::vector<std::string> names;
    // The fields follow the order in the file, so this shows the writer's sorting and not one made
    // by the reader.
    for (const auto& [name, value] : tree->fields) {
        names.push_back(name);
    }
    EXPECT_THAT(names, ElementsAre("$type", "easing", "id", "scale", "startTime", "x", "y"));
}

TEST_F(RecordFormatTest, At127TypesTheWriteSucceedsAt128ItGivesNull) {
    TestBag bag;
    // Each record has a type of its own. 127 types use the indices 0 to 126; one record more makes
    // 128 and the whole write is refused.
    bag.items = MakeDistinctRecords(126); // with the bag itself: 127 types
    EXPECT_TRUE(RecordSerializer::Serialize(bag, Writing()));
    bag.items = MakeDistinctRecords(127);
    EXPECT_FALSE(RecordSerializer::Serialize(bag, Writing()));
}

TEST_F(RecordFormatTest, FileDeclaring128TypesIsRefused) {
    TestBytes body;
    body.Int(128);
    for (int i = 0; i < 128; ++i) {
        // A type without members costs only its name and a zero, which keeps this otherwise sound
        // file small.
        body.Str("T" + std::to_string(i)).Raw({0});
    }
    body.Int(0).Raw({0});
    EXPECT_FALSE(RecordSerializer::Deserialize<TestBag>(body.AsFile(), Reading()));
    // The line break at the end belongs to the message.
    EXPECT_THAT(messages, ElementsAre("unimplemented extended types 128 > 127\n"));
    // The untyped form has no such limit.
    const auto tree = RecordSerializer::Deserialize(body.AsFile());
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->kind, RecordTree::Kind::Object);
    EXPECT_EQ(tree->Find("$type")->text, "T0");
}

// ------------------------------------------------------------------------------------------- reading

// A Test.Scalars object whose "count" member has the given value bytes, followed by "name".
std::vector<uint8_t> ScalarsFile(std::initializer_list<uint8_t> countValue) {
    // "name" comes second on purpose: if reading "count" took one byte too many or too few, "ok"
    // would not come out.
    TestBytes body;
    body.Int(1).Str("Test.Scalars").Raw({2}).Str("count").Str("name").Int(0);
    body.Raw({0}).Raw(countValue).Raw({0xFA, 2, 'o', 'k'});
    return body.AsFile();
}

TEST_F(RecordFormatTest, NullCodesReadAsNullAndConsumeNothingMore) {
    // 0xFF and 0xFE are null codes. The other three look like type indices, but the file has one
    // type, so only index 0 exists. 247 is the last value before 0xF8, the code for an integer.
    for (uint8_t code : {uint8_t{0xFE}, uint8_t{0xFF}, uint8_t{1}, uint8_t{100}, uint8_t{247}}) {
        SCOPED_TRACE(int(code));
        const auto scalars = RecordSerializer::Deserialize<TestScalars>(ScalarsFile({code}), Reading());
        ASSERT_TRUE(scalars);
        EXPECT_EQ(scalars->count, 0); // a stored null overwrites the default
        EXPECT_EQ(scalars->name, "ok");
    }
}

TEST_F(RecordFormatTest, UnknownMemberIsSkippedHoweverDeepMissingMemberKeepsDefault) {
    TestBytes body;
    // "gone" is listed first, so the reader has to step over its whole value to reach "name".
    body.Int(2).Str("Test.Scalars").Raw({2}).Str("gone").Str("name");
    body.Str("Old.Thing").Raw({1}).Str("deep").Int(0);
    body.Raw({0});
    // "gone": a list holding a dictionary holding an object with a list.
    body.Raw({0xFC})
        .Int(2)
        .Raw({0xFD})
        .Int(1)
        .Raw({0xFA, 1, 'k', 0x01, 0xFC})
        .Int(2)
        .Raw({0xF8})
        .Int(5)
        .Raw({0xF9})
        .Int(0);
    // The second element of the outer list. It is a null, so the skip has to go by the count and
    // not stop after the dictionary.
    body.Raw({0xFF});
    body.Raw({0xFA, 3, 'y', 'e', 's'});
    const auto scalars = RecordSerializer::Deserialize<TestScalars>(body.AsFile(), Reading());
    ASSERT_TRUE(scalars);
    // Comes out right only if the skip ended on the exact byte; count and ratio are absent from
    // the file and keep 7 and 0.5.
    EXPECT_EQ(scalars->name, "yes");
    EXPECT_EQ(scalars->count, 7);
    EXPECT_FLOAT_EQ(scalars->ratio, 0.5f);
}

// `value` holds the complete stored value with its leading code, and `check` looks at the object
// that was read from it.
struct ConversionCase {
    const char* name;
    const char* member;
    std::vector<uint8_t> value;
    std::function<void(const TestScalars&)> check;
};

class ConversionTest : public RecordFormatTest, public ::testing::WithParamInterface<ConversionCase> {};

// Float members take stored floats only: an Int is an invalid cast and the member keeps its default.
TEST_F(RecordFormatTest, AnIntIsNotStoredInAFloatMember) {
    TestBytes body;
    body.Int(1).Str("Test.Scalars").Raw({1}).Str("ratio").Int(0).Raw({0, 0xF8}).Int(3);
    const auto scalars = RecordSerializer::Deserialize<TestScalars>(body.AsFile(), Reading());
    ASSERT_TRUE(scalars);
    // Compared with a fresh object, so the default is not spelled out a second time here.
    EXPECT_EQ(scalars->ratio, TestScalars().ratio);
    // The failed cast is reported with both type names and the member, and the rest of the object
    // is still delivered.
    EXPECT_THAT(messages, ElementsAre("Invalid cast: Int32 to Single in ratio"));
}

TEST_P(ConversionTest, StoredKindIsConvertedToTheMemberType) {
    const ConversionCase& c = GetParam();
    TestBytes body;
    // The member under test is the only one in the file, so the other members keep their defaults.
    body.Int(1).Str("Test.Scalars").Raw({1}).Str(c.member).Int(0).Raw({0}).Append(c.value);
    const auto scalars = RecordSerializer::Deserialize<TestScalars>(body.AsFile(), Reading());
    ASSERT_TRUE(scalars);
    c.check(*scalars);
    // A supported conversion must be silent; a message would mean that the member was refused and
    // kept its default.
    EXPECT_THAT(messages, ElementsAre());
}

std::vector<uint8_t> IntValue(int32_t v) { return TestBytes().Raw({0xF8}).Int(v).Data(); }
// Stores the bit pattern, not a converted number: 0.25f is 0x3E800000 and becomes F9 00 00 80 3E.
// memcpy is the defined way to get at the bits.
std::vector<uint8_t> FloatValue(float f) {
    uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    return TestBytes().Raw({0xF9}).Int(static_cast<int32_t>(bits)).Data();
}
std::vector<uint8_t> TextValue(const std::string& s) { return TestBytes().Raw({0xFA}).Str(s).Data(); }

// An integer is true only above zero, so -1 gives false while 2 and 5 give true. Floats are cut
// toward zero, so -2.9 becomes -2 and not -3. A huge float and NaN have set results, 2,147,483,647
// and 0, because a plain C++ cast of them is undefined.
INSTANTIATE_TEST_SUITE_P(
    Reading, ConversionTest,
    ::testing::Values(
        ConversionCase{"BoolFromMinusOne", "flag", IntValue(-1), [](const TestScalars& s) { EXPECT_FALSE(s.flag); }},
        ConversionCase{"BoolFromTwo", "flag", IntValue(2), [](const TestScalars& s) { EXPECT_TRUE(s.flag); }},
        ConversionCase{"BoolFromZero", "flag", IntValue(0), [](const TestScalars& s) { EXPECT_FALSE(s.flag); }},
        ConversionCase{"IntFromFloat", "count", FloatValue(2.9f), [](const TestScalars& s) { EXPECT_EQ(s.count, 2); }},
        ConversionCase{"IntFromNegativeFloat", "count", FloatValue(-2.9f),
                       [](const TestScalars& s) { EXPECT_EQ(s.count, -2); }},
        ConversionCase{"IntFromHugeFloatSaturates", "count", FloatValue(1e20f),
                       [](const TestScalars& s) { EXPECT_EQ(s.count, INT32_MAX); }},
        ConversionCase{"IntFromNaN", "count", FloatValue(NAN), [](const TestScalars& s) { EXPECT_EQ(s.count, 0); }},
        ConversionCase{"EnumFromNumber", "kind", IntValue(2),
                       [](const TestScalars& s) { EXPECT_EQ(s.kind, TestKind::Italic); }},
        ConversionCase{"EnumFromNameIgnoringCase", "kind", TextValue("iTaLiC"),
                       [](const TestScalars& s) { EXPECT_EQ(s.kind, TestKind::Italic); }},
        ConversionCase{
            "ListOfBoolFromInts", "flags",
            TestBytes().Raw({0xFC}).Int(3).Append(IntValue(1)).Append(IntValue(0)).Append(IntValue(5)).Data(),
            [](const TestScalars& s) {
                EXPECT_EQ(s.flags, (std::vector<bool>{true, false, true}));
            }},
        ConversionCase{"ListOfEnumsByName", "kinds",
                       TestBytes().Raw({0xFC}).Int(2).Append(TextValue("bold")).Append(IntValue(0)).Data(),
                       [](const TestScalars& s) {
                           // Elements are converted one by one, so a list may mix names and
                           // numbers.
                           EXPECT_EQ(s.kinds, (std::vector<TestKind>{TestKind::Bold, TestKind::Plain}));
                       }},
        ConversionCase{"NullStringBecomesEmpty", "name", {0xFF}, [](const TestScalars& s) { EXPECT_EQ(s.name, ""); }},
        ConversionCase{
            "NullOptionalStaysNull", "maybe", {0xFF}, [](const TestScalars& s) { EXPECT_FALSE(s.maybe.has_value()); }},
        ConversionCase{"AnyTakesAnInt", "any", IntValue(4),
                       [](const TestScalars& s) { EXPECT_EQ(std::get<int32_t>(s.any), 4); }},
        ConversionCase{"AnyTakesAString", "any", TextValue("t"),
                       [](const TestScalars& s) { EXPECT_EQ(std::get<std::string>(s.any), "t"); }}),
    [](const auto& param) { return std::string(param.param.name); });

// 64-bit and double members cannot be written, but they read the stored 32-bit kinds.
TEST_F(RecordFormatTest, WideMembersReadNarrowStoredKinds) {
    TestBytes wideBody;
    wideBody.Int(1).Str("Test.Wide").Raw({1}).Str("value").Int(0).Raw({0}).Append(IntValue(-5));
    const auto wide = RecordSerializer::Deserialize<TestWide>(wideBody.AsFile(), Reading());
    ASSERT_TRUE(wide);
    // The sign must survive the widening: filling up with zero bits would give 4294967291.
    EXPECT_EQ(wide->value, -5);

    TestBytes doubleBody;
    doubleBody.Int(1).Str("Test.Double").Raw({1}).Str("value").Int(0).Raw({0}).Append(FloatValue(0.25f));
    const auto precise = RecordSerializer::Deserialize<TestDouble>(doubleBody.AsFile(), Reading());
    ASSERT_TRUE(precise);
    // 0.25 is exact in both widths, so plain equality holds.
    EXPECT_EQ(precise->value, 0.25);
    EXPECT_THAT(messages, ElementsAre());
}

TEST_F(RecordFormatTest, VersionOneFileReadsLikeUncompressedVersionTwo) {
    const auto v2 = WorkedExampleFile();
    // Version 1 has five header bytes, the magic and the version. The body follows directly, with
    // no compression code, length or checksum.
    std::vector<uint8_t> v1 = {0x54, 0x42, 0x53, 0x44, 0x01};
    v1.insert(v1.end(), v2.begin() + 14, v2.end());
    const auto save = RecordSerializer::Deserialize<TestLocalSaveData>(v1, Reading());
    ASSERT_TRUE(save && save->data);
    EXPECT_EQ(save->data->nickName, "abc");
}

TEST_F(RecordFormatTest, LengthAndChecksumFieldsAreNotChecked) {
    auto file = WorkedExampleFile();
    // Byte 6 is the low byte of the length, so the stated 166 becomes 1. Byte 10 is the low byte
    // of the CRC, which goes from 0x06 to 0xF9. The reader takes the end of the body from the data
    // it is given.
    file[6] = 0x01;   // wrong length
    file[10] ^= 0xFF; // wrong CRC
    const auto save = RecordSerializer::Deserialize<TestLocalSaveData>(file, Reading());
    ASSERT_TRUE(save);
    EXPECT_EQ(save->userId, "u1");
}

TEST_F(RecordFormatTest, RoundTripKeepsEveryKind) {
    TestScalars s;
    s.flag = true;
    s.count = -12;
    s.ratio = 1.25f;
    s.name = "";
    s.kind = TestKind::Italic;
    s.numbers = {1, 2, 3};
    s.flags = {true, false};
    s.kinds = {TestKind::Plain, TestKind::Italic};
    // "b" goes in before "a", so a map that sorts its keys, on either side, would be noticed
    // below.
    s.labels = {{"b", "2"}, {"a", "1"}};
    s.nested["outer"] = {{"inner", "v"}};
    s.color = {0.1f, 0.2f, 0.3f};
    s.any = std::string("any");
    auto say = std::make_shared<TestSay>();
    say->text = "hello";
    s.command = say;
    s.maybe = "";
    // Three compressions and two ways of storing enumerations make six files, and each has to give
    // back the same object.
    for (Compression c : {Compression::None, Compression::Zlib, Compression::Deflate}) {
        for (bool names : {false, true}) {
            WriteOptions options = Writing(c);
            options.enumsAsStrings = names;
            const auto file = RecordSerializer::Serialize(s, options);
            ASSERT_TRUE(file);
            const auto back = RecordSerializer::Deserialize<TestScalars>(*file, Reading());
            ASSERT_TRUE(back);
            EXPECT_EQ(back->flag, true);
            EXPECT_EQ(back->count, -12);
            EXPECT_EQ(back->ratio, 1.25f);
            EXPECT_EQ(back->name, "");
            EXPECT_EQ(back->kind, TestKind::Italic);
            EXPECT_EQ(back->numbers, s.numbers);
            EXPECT_EQ(back->flags, s.flags);
            EXPECT_EQ(back->kinds, s.kinds);
            EXPECT_EQ(back->labels, s.labels);
            EXPECT_EQ(back->labels.begin()->first, "b"); // iteration order kept
            EXPECT_EQ(back->nested, s.nested);
            // 0.2 has no exact binary form, yet equality holds because the 32 bits are stored
            // unchanged.
            EXPECT_EQ(back->color.g, 0.2f);
            EXPECT_EQ(std::get<std::string>(back->any), "any");
            // The member is read through a pointer that is cast here, so this shows that the type
            // index in the file brought back the concrete class.
            auto backSay = std::dynamic_pointer_cast<TestSay>(back->command);
            ASSERT_TRUE(backSay);
            EXPECT_EQ(backSay->text, "hello");
            // An optional holding an empty string must not turn into a null one.
            EXPECT_EQ(back->maybe, std::optional<std::string>(""));
        }
    }
    EXPECT_THAT(messages, ElementsAre());
}

TEST_F(RecordFormatTest, EnumsAsStringsWritesNames) {
    TestSay say;
    say.kind = TestKind::Bold;
    WriteOptions options = Writing();
    options.enumsAsStrings = true;
    // Read without a type, since a typed read accepts a name as well as a number and would hide
    // which one was written.
    const auto tree = RecordSerializer::Deserialize(*RecordSerializer::Serialize(say, options));
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->Find("kind")->kind, RecordTree::Kind::String);
    EXPECT_EQ(tree->Find("kind")->text, "Bold");
}

} // namespace
} // namespace narravel::test
