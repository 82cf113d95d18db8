/*
 * Puts together small box files and checks that HeicImageProbe recognises them by brand and reads
 * the picture size, while Load gives no picture for any of them. What Load logs depends on the
 * size: a file whose size can be read gets one error, and the malformed ones are refused silently.
 * The last test uses IsoBoxReader directly to pin down the range it returns.
 */
#include <gtest/gtest.h>

#include "resources/heic_image_probe.h"
#include "support/log_capture.h"
#include "support/picture_fixtures.h"

namespace narravel::player {
namespace {

using test::Bytes;
using test::IsoBox;
using test::MakeHeic;
using test::operator+;

TEST(HeicProbeTest, BrandDecides) {
    Bytes heic = MakeHeic("heic", 10, 20);
    EXPECT_TRUE(HeicImageProbe::IsHeic(heic));
    EXPECT_TRUE(HeicImageProbe::IsHeic(MakeHeic("mif1", 10, 20)));
    EXPECT_FALSE(HeicImageProbe::IsHeic(MakeHeic("avif", 10, 20)));
    heic[4] = 'Q'; // byte 4 is not tested
    EXPECT_TRUE(HeicImageProbe::IsHeic(heic));
    // The box size, the type and the brand take 4 bytes each, so 11 bytes cut the brand short.
    EXPECT_FALSE(HeicImageProbe::IsHeic(Bytes(heic.begin(), heic.begin() + 11)));
}

TEST(HeicProbeTest, SizeFromIspeLow16Bits) {
    int w = 0, h = 0;
    EXPECT_TRUE(HeicImageProbe::TryGetSize(MakeHeic("heic", 640, 480), w, h));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    EXPECT_TRUE(HeicImageProbe::TryGetSize(MakeHeic("heic", 70000, 3), w, h));
    // 70000 - 65536 = 4464: the upper half of the stored width is ignored.
    EXPECT_EQ(w, 4464);
    EXPECT_FALSE(HeicImageProbe::TryGetSize(MakeHeic("heic", 0, 3), w, h));
    // The 4464 from the call before is overwritten, so a failed call leaves no old size behind.
    EXPECT_EQ(w, 0);
}

TEST(HeicProbeTest, WellFormedFileLogsAndGivesNothing) {
    test::LogCapture logs;
    EXPECT_FALSE(HeicImageProbe::Load(MakeHeic("heic", 64, 64)));
    EXPECT_TRUE(logs.ContainsError("HEIC is not supported on this platform"));
    EXPECT_EQ(logs.Count(platform::LogLevel::Error), 1u);
}

struct HeicMalformedCase {
    const char* name;
    Bytes file;
};

void PrintTo(const HeicMalformedCase& c, std::ostream* os) { *os << c.name; }

std::vector<HeicMalformedCase> MalformedCases() {
    std::vector<HeicMalformedCase> c;
    // The 4 bytes are the version and flags that open a meta box; no child boxes follow.
    c.push_back({"MetaOnlyVersion", IsoBox("ftyp", Bytes(8, 0)) + IsoBox("meta", Bytes(4, 0))});
    c.push_back({"NoMeta", IsoBox("ftyp", Bytes(8, 0))});
    // An ispe payload needs 12 bytes: version and flags, width, height. Here it has 6.
    c.push_back(
        {"ShortIspe", IsoBox("meta", Bytes(4, 0) + IsoBox("iprp", IsoBox("ipco", IsoBox("ispe", Bytes(6, 1)))))});
    Bytes pastEnd = MakeHeic("heic", 5, 5);
    pastEnd[pastEnd.size() - 20 + 1] = 0x7F; // the ispe box size now points past its range
    c.push_back({"BoxPastRange", pastEnd});
    Bytes negative = IsoBox("ftyp", Bytes(8, 0)) + IsoBox("meta", Bytes(8, 0));
    // The ftyp box takes 8 + 8 bytes, so byte 16 is the top byte of the meta box's size.
    negative[16] = 0x80; // box size 2^31 and more reads as negative
    c.push_back({"NegativeBoxSize", negative});
    // Box sizes 1 to 7 move the walk on by that much; it still ends inside the range.
    Bytes tiny = {0, 0, 0, 3, 'a', 'b', 'c', 'd', 0, 0, 0, 1, 0, 0, 0, 2, 'x', 'y', 'z', 'w'};
    c.push_back({"TinyBoxSizes", tiny});
    c.push_back({"TinyMetaBox", Bytes{0, 0, 0, 4, 'm', 'e', 't', 'a', 0, 0, 0, 0}});
    Bytes cut = MakeHeic("heic", 5, 5);
    cut.resize(cut.size() - 3);
    c.push_back({"Truncated", cut});
    return c;
}

class HeicMalformedTest : public ::testing::TestWithParam<HeicMalformedCase> {};

TEST_P(HeicMalformedTest, NoSizeNoLog) {
    // Starting from 1 proves that the zeros below are written by the failing call.
    int w = 1, h = 1;
    EXPECT_FALSE(HeicImageProbe::TryGetSize(GetParam().file, w, h));
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    test::LogCapture logs;
    EXPECT_FALSE(HeicImageProbe::Load(GetParam().file));
    EXPECT_EQ(logs.Count(platform::LogLevel::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(Malformed, HeicMalformedTest, ::testing::ValuesIn(MalformedCases()),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(IsoBoxReaderTest, FindsChildInRange) {
    Bytes file = IsoBox("free", Bytes(3, 0)) + IsoBox("meta", Bytes{1, 2, 3, 4});
    auto r = IsoBoxReader(file).Find("meta");
    ASSERT_TRUE(r);
    // The free box takes 8 + 3 = 11 bytes and the meta header 8 more. The range covers the payload
    // alone, without the header.
    EXPECT_EQ(r->offset(), 19);
    EXPECT_EQ(r->length(), 4);
    EXPECT_FALSE(IsoBoxReader(file).Find("moov"));
}

} // namespace
} // namespace narravel::player
