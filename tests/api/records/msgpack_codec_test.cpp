// The low-level codec: integer forms, refused types and the bounds on untrusted headers.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "api/records/msgpack_json.h"
#include "api/records/msgpack_reader.h"
#include "api/records/msgpack_writer.h"

namespace narravel::api {
namespace {

using Bytes = std::vector<uint8_t>;

// Takes 64 bits although the table holds 32-bit values; the width of the argument must not
// influence the form that is written.
Bytes IntBytes(int64_t value) {
    Bytes out;
    MsgPackWriter(out).Int(value);
    return out;
}

struct IntCase {
    // Also the suffix of the generated test name, so it has to be unique and use only letters,
    // digits and underscores.
    const char* name;
    int32_t value;
    Bytes bytes;
    // Found by GoogleTest through the argument type; failures then show the case's name instead of
    // a dump of the struct.
    friend void PrintTo(const IntCase& c, std::ostream* os) { *os << c.name; }
};

// The smallest form that holds each value, at the edges of every form.
const IntCase kIntCases[] = {
    {"zero", 0, {0x00}},
    {"fixint_max", 127, {0x7f}},
    {"uint8_min", 128, {0xcc, 0x80}},
    {"uint8_max", 255, {0xcc, 0xff}},
    {"uint16_min", 256, {0xcd, 0x01, 0x00}},
    {"uint16_max", 65535, {0xcd, 0xff, 0xff}},
    {"uint32_min", 65536, {0xce, 0x00, 0x01, 0x00, 0x00}},
    {"int32_max", INT32_MAX, {0xce, 0x7f, 0xff, 0xff, 0xff}},
    {"minus_one", -1, {0xff}},
    {"negative_fixint_min", -32, {0xe0}},
    {"int8_max", -33, {0xd0, 0xdf}},
    {"int8_min", -128, {0xd0, 0x80}},
    {"int16_max", -129, {0xd1, 0xff, 0x7f}},
    {"int16_min", -32768, {0xd1, 0x80, 0x00}},
    {"int32_from", -32769, {0xd2, 0xff, 0xff, 0x7f, 0xff}},
    {"int32_min", INT32_MIN, {0xd2, 0x80, 0x00, 0x00, 0x00}},
};

class IntegerWidth : public ::testing::TestWithParam<IntCase> {};

// Each row is used both ways: the value must give exactly these bytes, and these bytes must give
// the value back.
TEST_P(IntegerWidth, WritesSmallestFormAndReadsBack) {
    const IntCase& c = GetParam();
    EXPECT_EQ(IntBytes(c.value), c.bytes);
    MsgPackReader reader(c.bytes);
    EXPECT_EQ(reader.ReadInt32(), c.value);
    // Nothing may be left over; a reader that took too few bytes could otherwise go unnoticed for
    // some values.
    EXPECT_EQ(reader.Remaining(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, IntegerWidth, ::testing::ValuesIn(kIntCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Reading is more lenient than writing. The width and sign of the encoded form do not matter as
// long as the value fits an int32_t, but another type is never converted, not even a float holding
// a whole number.
TEST(MsgPackReader, AcceptsWideFormsThatFitAndRefusesTheRest) {
    struct Case {
        Bytes bytes;
        // When false, the read must throw and the value beside it is not looked at.
        bool fits;
        int32_t value;
    };
    const Case cases[] = {
        {{0xcf, 0, 0, 0, 0, 0, 0, 0, 5}, true, 5},                          // uint64 holding 5
        {{0xd3, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xfe}, true, -2}, // int64 holding -2
        {{0xd1, 0x00, 0x05}, true, 5},                                      // int16 holding 5
        {{0xce, 0x80, 0x00, 0x00, 0x00}, false, 0},                         // uint32 above INT32_MAX
        {{0xd3, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00}, false, 0}, // int64 beyond 32 bits
        {{0xcf, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}, false, 0}, // uint64 max
        {{0xc0}, false, 0},                                                 // nil
        {{0xa1, 0x35}, false, 0},                                           // "5"
        {{0xca, 0x40, 0xa0, 0x00, 0x00}, false, 0},                         // float 5.0
        {{0xc3}, false, 0},                                                 // true
        {{0xcd, 0x01}, false, 0},                                           // truncated uint16
        {{}, false, 0},                                                     // nothing
    };
    for (const Case& c : cases) {
        // Each case gets a new reader, so a failed read cannot affect the next one.
        MsgPackReader reader(c.bytes);
        if (c.fits) {
            EXPECT_EQ(reader.ReadInt32(), c.value);
        } else {
            EXPECT_THROW(reader.ReadInt32(), ApiReadError) << ::testing::PrintToString(c.bytes);
        }
    }
}

// Nil does not count as false and the integer 1 does not count as true.
TEST(MsgPackReader, BoolAcceptsOnlyTrueAndFalse) {
    // The bytes are named variables so that they outlive the readers made from them.
    const Bytes nil{0xc0}, one{0x01};
    EXPECT_THROW(MsgPackReader(nil).ReadBool(), ApiReadError);
    EXPECT_THROW(MsgPackReader(one).ReadBool(), ApiReadError);
    const Bytes t{0xc3};
    EXPECT_TRUE(MsgPackReader(t).ReadBool());
}

// A declared length is checked against the bytes that remain. An array element takes at least one
// byte and a map entry at least two, so a larger claim cannot be true.
TEST(MsgPackReader, RefusesHeadersClaimingMoreThanTheData) {
    const Bytes cases[] = {
        {0xdb, 0xff, 0xff, 0xff, 0xff, 'a'},        // str32 of 4 GB
        {0xdd, 0xff, 0xff, 0xff, 0xff, 0xc0},       // array32 of 4 billion
        {0xdf, 0x00, 0x00, 0x00, 0x02, 0xa0, 0xc0}, // map32 of 2 entries, one present
        {0xdc, 0x00, 0x03, 0xc0, 0xc0},             // array16 of 3, two present
        {0xc6, 0x7f, 0xff, 0xff, 0xff},             // bin32 while skipping
        {0xc9, 0x00, 0x00, 0x10, 0x00, 0x01},       // ext32 while skipping
    };
    for (const Bytes& bytes : cases) {
        MsgPackReader reader(bytes);
        EXPECT_THROW(reader.Skip(), ApiReadError) << ::testing::PrintToString(bytes);
    }
    // This header claims 0x10000000 elements, about 268 million, with no bytes behind it.
    // ReadArrayHeader itself must refuse, before a caller can loop or reserve memory by that
    // count.
    const Bytes bigArray{0xdd, 0x10, 0x00, 0x00, 0x00};
    EXPECT_THROW(MsgPackReader(bigArray).ReadArrayHeader(), ApiReadError);
}

TEST(MsgPackReader, SkipIsBoundedInDepth) {
    // Parentheses matter here: they give a count and a fill value, where braces would make a
    // vector of just two bytes.
    Bytes deep(MsgPackReader::kMaxDepth + 10, 0x91); // arrays of one array of one ...
    deep.push_back(0xc0);
    // Without a limit, each level of nesting could cost a stack frame, and a small input could
    // exhaust the stack.
    EXPECT_THROW(MsgPackReader(deep).Skip(), ApiReadError);
    // Ten levels stay within the limit, so ordinary nesting is still skipped to its end.
    Bytes shallow(10, 0x91);
    shallow.push_back(0xc0);
    MsgPackReader reader(shallow);
    reader.Skip();
    EXPECT_EQ(reader.Remaining(), 0u);
    // Conversion to JSON walks the same nesting and needs the same bound.
    EXPECT_THROW(MsgPackToJson(deep), ApiReadError);
}

TEST(MsgPackReader, SkipsEveryKindWhole) {
    // [1.5, bin "ab", ext 1 "x", {"k": [nil, true]}, "s"] then 7
    const Bytes bytes{0x95, 0xcb, 0x3f, 0xf8, 0,    0,    0,   0,    0,    0,    0xc4, 0x02, 'a',
                      'b',  0xd4, 0x01, 'x',  0x81, 0xa1, 'k', 0x92, 0xc0, 0xc3, 0xa1, 's',  0x07};
    MsgPackReader reader(bytes);
    reader.Skip();
    // Getting the 7 proves that Skip stopped exactly at the end of the array, neither short of it
    // nor beyond.
    EXPECT_EQ(reader.ReadInt32(), 7);
    // Only the first value is converted; the trailing 7 is ignored. JSON has no binary type, so
    // bytes become a list of numbers and an extension becomes an object with its type and data.
    EXPECT_EQ(MsgPackToJson(bytes).dump(), R"([1.5,[97,98],{"ext":1,"data":[120]},{"k":[null,true]},"s"])");
}

TEST(MsgPackJson, KeysThatAreNotStringsStayShortAtAnyDepth) {
    // {{{...{"\"": 1}: 1 ...}: 1}: 1}: nested map keys would double their escapes at every level.
    Bytes bytes;
    // Forty map headers in a row make each map the first key of the one around it.
    for (int i = 0; i < 40; ++i)
        bytes.push_back(0x81);
    // The innermost map gets a string key made of one quotation mark, the character that needs
    // escaping, and its value 1.
    bytes.insert(bytes.end(), {0xa1, '"', 0x01});
    // The other 39 maps already have their key, the map inside them, and still need a value each.
    for (int i = 0; i < 39; ++i)
        bytes.push_back(0x01);
    const auto json = MsgPackToJson(bytes);
    // If each level quoted the text of the level below, the escapes would double about forty
    // times, on the order of 2 to the power 40 characters. The limit shows that the growth is not
    // of that kind.
    EXPECT_LT(json.dump().size(), 400u);
    // A simple key that is not a string becomes its own text.
    EXPECT_EQ(MsgPackToJson(Bytes{0x81, 0x05, 0xa1, 'x'}).dump(), R"({"5":"x"})");
}

TEST(MsgPackWriter, StringHeadersTakeTheSmallestForm) {
    // Writes a string of the given length and cuts that many bytes off the end, which leaves just
    // the header.
    const auto header = [](size_t length) {
        Bytes out;
        MsgPackWriter(out).Str(std::string(length, 'x'));
        return Bytes(out.begin(), out.begin() + static_cast<long>(out.size() - length));
    };
    EXPECT_EQ(header(0), (Bytes{0xa0}));
    EXPECT_EQ(header(31), (Bytes{0xbf}));
    // 31 is the last length that fits in the single header byte; from 32 on, the length needs a
    // byte of its own, then two from 256 and four from 65536.
    EXPECT_EQ(header(32), (Bytes{0xd9, 32}));
    EXPECT_EQ(header(256), (Bytes{0xda, 0x01, 0x00}));
    EXPECT_EQ(header(65536), (Bytes{0xdb, 0x00, 0x01, 0x00, 0x00}));
}

} // namespace
} // namespace narravel::api
