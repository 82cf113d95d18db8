// Damaged record files, as a downloaded chapter may be: a file cut at every length, bad envelopes, counts,
// lengths and indices that point past the data, bodies that decompress past the cap, nesting and memory
// past the limits. Each read fails with its message and a null result; none reads out of bounds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "drama/chapter.h"
#include "drama/commands/ui_commands.h"
#include "drama/drama_loader.h"
#include "drama/record_serializer.h"
#include "drama/registered_types.h"
#include "platform/data/zlib_codec.h"
#include "support/log_capture.h"
#include "support/test_records.h"

namespace narravel::test {
namespace {

using drama::Compression;
using drama::ReadOptions;
using drama::RecordSerializer;
using ::testing::HasSubstr;
using Bytes = std::vector<uint8_t>;

// Options for one read, together with the messages it reports. The handler holds `this`, so a
// copied or moved Reading would still write into the old object; keep it as a local variable.
struct Reading {
    std::vector<std::string> messages;
    ReadOptions options;
    Reading() {
        // Runs again for every Reading, so registering has to bear being repeated within one
        // process.
        drama::RegisterDramaRecords();
        options.typeFactory = &player::DramaLoader::ChapterTypeFactory;
        options.messageHandler = [this](const std::string& m) { messages.push_back(m); };
    }
    std::string All() const {
        std::string all;
        for (const auto& m : messages)
            all += m + "|";
        return all;
    }
};

// Builds a chapter with one state and two commands, so that a cut can fall in the type table, in
// nested objects or in list data.
Bytes SmallChapter(Compression compression) {
    drama::RegisterDramaRecords();
    auto text = std::make_shared<player::commands::ui::Text>();
    text->id = "t";
    text->text = "Hi";
    auto wait = std::make_shared<player::commands::ui::WaitInput>();
    wait->id = "w";
    wait->nextID = "t";
    auto state = std::make_shared<player::Chapter::CommandState>();
    state->id = "s";
    state->commands = {text, wait};
    player::Chapter chapter;
    chapter.id = "c";
    chapter.states = {state};
    return *RecordSerializer::Serialize(chapter, {.compression = compression});
}

TEST(RecordCorruptInput, FileCutAtEveryLengthFails) {
    LogCapture quiet;
    for (Compression compression : {Compression::None, Compression::Zlib, Compression::Deflate}) {
        const Bytes file = SmallChapter(compression);
        // The whole file must load first. Otherwise the failures below could come from a bad
        // chapter and not from the cut.
        ASSERT_NE(player::DramaLoader::LoadChapter(file), nullptr);
        for (size_t n = 0; n < file.size(); ++n) {
            SCOPED_TRACE("compression " + std::to_string(static_cast<int>(compression)) + ", length " +
                         std::to_string(n));
            // An exact copy of n bytes, so that reading past the end leaves the buffer, where a
            // memory checker sees it, instead of finding the rest of the file.
            const Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
            Reading r;
            // A span that has data even at length 0: the read is refused, not skipped as absent.
            const std::span<const uint8_t> bytes(n ? cut.data() : file.data(), n);
            EXPECT_EQ(RecordSerializer::Deserialize<player::Chapter>(bytes, r.options), nullptr);
            ASSERT_FALSE(r.messages.empty());
            // The header takes 14 bytes: four of magic, one of version, one of compression, four
            // of length and four of CRC. Anything shorter is refused before the body is looked at.
            if (n < 14) {
                EXPECT_EQ(r.messages.back(), "unsupported format");
            } else if (compression == Compression::None) {
                EXPECT_THAT(r.messages.back(), HasSubstr("damaged record data: "));
            } else {
                // Holds up to the last byte: a zlib file that lacks only part of its closing
                // checksum is still an unfinished stream.
                EXPECT_EQ(r.messages.back(), "unable to decompress data");
            }
            EXPECT_EQ(RecordSerializer::Deserialize(bytes, r.options), std::nullopt);
        }
    }
}

// ---------------------------------------------------------------------------------------- table of cases

struct CorruptCase {
    const char* name;
    Bytes file;
    std::string message; // the last message, or a part of it when partial
    bool partial = false;
    // False where the bytes are well formed and only the wanted type makes them wrong, such as an
    // enumeration name or the root's class.
    bool untypedFails = true; // the untyped read fails too
    size_t maxBodyLength = 0; // 0: the default
    size_t maxValueBytes = 0; // 0: the default
};

// GoogleTest finds this through the namespace of CorruptCase. Without it a failure would print the
// raw bytes of the struct.
void PrintTo(const CorruptCase& c, std::ostream* os) { *os << c.name; }

// A body with no types and no pool, then the given root value bytes.
Bytes RootOnly(std::initializer_list<uint8_t> root, std::initializer_list<int32_t> ints = {}) {
    // `ints` follow the root bytes as 32-bit numbers, so {0xFC} with {-1} is a list code and a
    // count of -1.
    TestBytes b;
    b.Int(0).Int(0).Raw(root);
    for (int32_t v : ints)
        b.Int(v);
    return b.AsFile();
}

// Joins the bytes as given and computes no length or CRC, so a case can state any header it wants.
Bytes Envelope(std::initializer_list<uint8_t> head, const Bytes& rest = {}) {
    Bytes file(head);
    file.insert(file.end(), rest.begin(), rest.end());
    return file;
}

Bytes Compressed(uint8_t compression, const Bytes& body) {
    // 1 selects a zlib stream and any other value a bare deflate stream; the cases pass 1 and 2.
    const auto format = compression == 1 ? platform::ZlibCodec::Format::Zlib : platform::ZlibCodec::Format::Raw;
    Bytes file =
        TestBytes().Raw({0x54, 0x42, 0x53, 0x44, 2, compression}).Int(static_cast<int32_t>(body.size())).Int(0).Data();
    // The header before it states the uncompressed size and a CRC of 0. The reader does not
    // compare either one, so the case can fail only in the decompression.
    const auto packed = *platform::ZlibCodec::Compress(body, format, 6);
    file.insert(file.end(), packed.begin(), packed.end());
    return file;
}

// Each level is a list code and a count of 1, five bytes in all, with a null at the centre. A
// depth of 300 takes about 1,500 bytes and goes past the limit of 256 levels, which guards the
// reader's recursion.
Bytes DeepLists(int depth) {
    TestBytes b;
    b.Int(0).Int(0);
    for (int i = 0; i < depth; ++i)
        b.Raw({0xFC}).Int(1);
    b.Raw({0xFF});
    return b.AsFile();
}

// Makes a pool of distinct strings and then a root that may point past it. From 256 entries on an
// index takes two bytes, so {0xFB, 0x00, 0x01} is index 256, the first one that does not exist.
Bytes PoolOf(int entries, std::initializer_list<uint8_t> root) {
    TestBytes b;
    b.Int(0).Int(entries);
    for (int i = 0; i < entries; ++i)
        b.Str("s" + std::to_string(i));
    b.Raw(root);
    return b.AsFile();
}

// A chapter of n Text commands that all name one 1,000-byte pooled string: a small file that asks for a
// lot of memory.
Bytes ManyReferences(int n) {
    // A command costs three bytes in the file but 1,000 characters once read. With n = 300 that is
    // over 300,000 bytes against a budget of 262,144; with n = 100 it stays well below.
    TestBytes b;
    b.Int(3);
    b.Str("Narravel.Player.Chapter").Raw({1}).Str("states");
    b.Str("Narravel.Player.Chapter+CommandState").Raw({1}).Str("commands");
    b.Str("Narravel.Player.Commands.UI.Text").Raw({1}).Str("text");
    b.Int(1).Str(std::string(1000, 'x'));
    // Root of type 0 with a list of one state, then that state of type 1 with its list of n
    // commands.
    b.Raw({0, 0xFC}).Int(1).Raw({1, 0xFC}).Int(n);
    for (int i = 0; i < n; ++i)
        b.Raw({2, 0xFB, 0});
    return b.AsFile();
}

// The enumeration member "type" is stored as text. The bytes are sound, so a name that does not
// exist shows up only when a typed read converts it.
Bytes TransitionNamed(const std::string& typeName) {
    TestBytes b;
    b.Int(1).Str("Narravel.Player.Commands.Scene2D.ObjectTransition").Raw({1}).Str("type").Int(0);
    b.Raw({0, 0xFA}).Str(typeName);
    return b.AsFile();
}

// A sound record of a known type, so that the only thing wrong is that the caller asks for a
// Chapter.
Bytes TextAsRoot() {
    TestBytes b;
    b.Int(1).Str("Narravel.Player.Commands.UI.Text").Raw({1}).Str("text").Int(0).Raw({0, 0xFA}).Str("x");
    return b.AsFile();
}

std::vector<CorruptCase> Cases() {
    const Bytes zeros(2 << 20, 0);
    const Bytes bombBody = [&] {
        // The body opens with no types, no pool and a null root, which is a complete record. It is
        // 2 MiB and 9 bytes long and packs very small, so only the 1 MiB cap of these two cases
        // refuses it.
        TestBytes b;
        b.Int(0).Int(0).Raw({0xFF});
        Bytes body = b.Data();
        body.insert(body.end(), zeros.begin(), zeros.end());
        return body;
    }();
    // Some counts are picked for their arithmetic. The length bytes FF FF FF FF 07 carry seven
    // bits each and give 0x7FFFFFFF. Six length bytes are more than a 32-bit number can need.
    // 0x40000000 entries times four would be 0 in 32 bits, so a check that multiplies carelessly
    // would let them pass.
    return {
        // Envelope
        {"Empty", {}, "unsupported format"},
        {"SevenBytesWithTheMagic", Envelope({0x54, 0x42, 0x53, 0x44, 2, 0, 0}), "unsupported format"},
        {"WrongMagic", Envelope({0x54, 0x42, 0x53, 0x45, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF}), "unsupported format"},
        {"VersionZero", Envelope({0x54, 0x42, 0x53, 0x44, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), "unsupported version 0"},
        {"VersionThree", Envelope({0x54, 0x42, 0x53, 0x44, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}), "unsupported version 3"},
        {"CompressionThree", Envelope({0x54, 0x42, 0x53, 0x44, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0}),
         "unsupported compression 3"},
        {"CorruptZlibBody",
         Envelope({0x54, 0x42, 0x53, 0x44, 2, 1, 9, 0, 0, 0, 0, 0, 0, 0}, {0x78, 0xDA, 0xFF, 0xFF, 0x01}),
         "unable to decompress data"},
        {"ZlibBodyPastTheCap", Compressed(1, bombBody), "unable to decompress data", false, true, size_t{1} << 20},
        {"DeflateBodyPastTheCap", Compressed(2, bombBody), "unable to decompress data", false, true, size_t{1} << 20},
        // Type table and pool
        {"NegativeTypeCount", TestBytes().Int(-1).AsFile(), "negative count -1", true},
        {"TypeCountPastTheData", TestBytes().Int(100).Int(0).AsFile(), "count 100 runs past the end", true},
        {"HugeTypeCount", TestBytes().Int(INT32_MAX).AsFile(), "unimplemented extended types 2147483647 > 127\n", false,
         /*untypedFails=*/true},
        {"MemberNamesPastTheData", TestBytes().Int(1).Str("T").Raw({200}).Str("a").AsFile(), "data ends early", true},
        {"StringLengthPastTheData", TestBytes().Int(1).Raw({0xFF, 0xFF, 0xFF, 0xFF, 0x07, 'T'}).AsFile(),
         "damaged record data", true},
        {"StringLengthOfSixBytes", TestBytes().Int(1).Raw({0x80, 0x80, 0x80, 0x80, 0x80, 0x01}).AsFile(),
         "bad string length", true},
        {"NegativePoolCount", TestBytes().Int(0).Int(-5).AsFile(), "negative count -5", true},
        {"HugePoolCount", TestBytes().Int(0).Int(INT32_MAX).AsFile(), "runs past the end", true},
        {"PoolIndexPastThePool", PoolOf(1, {0xFB, 5}), "pool index 5 past the pool of 1", true},
        {"WideIndexPastThePool", PoolOf(256, {0xFB, 0x00, 0x01}), "pool index 256 past the pool of 256", true},
        // Values
        {"NegativeListCount", RootOnly({0xFC}, {-1}), "negative count -1", true},
        {"HugeListCount", RootOnly({0xFC}, {INT32_MAX}), "runs past the end", true},
        {"HugeDictionaryCount", RootOnly({0xFD}, {0x40000000}), "runs past the end", true},
        {"NestedPastTheLimit", DeepLists(300), "nested deeper than 256 levels", true},
        {"ValuesPastTheMemoryBudget", ManyReferences(300), "the values take more memory than allowed", true, true, 0,
         size_t{256} << 10},
        {"EnumerationNameThatDoesNotExist", TransitionNamed("Sideways"), "no value named \"Sideways\"", true, false},
        {"RootOfAnotherType", TextAsRoot(), "Invalid cast: Text to Chapter", false, false},
    };
}

class RecordCorruptCaseTest : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(RecordCorruptCaseTest, ReadFailsWithItsMessage) {
    const CorruptCase& c = GetParam();
    LogCapture quiet;
    Reading r;
    // Zero leaves the default of ReadOptions in place, so a case names a limit only when it is the
    // thing being tested.
    if (c.maxBodyLength) r.options.maxBodyLength = c.maxBodyLength;
    if (c.maxValueBytes) r.options.maxValueBytes = c.maxValueBytes;
    // An empty vector may return a null pointer. This byte gives the span a real address with
    // length 0, so the read counts as an empty file and not as an absent one.
    static const uint8_t kNothing = 0;
    const std::span<const uint8_t> bytes(c.file.empty() ? &kNothing : c.file.data(), c.file.size());

    EXPECT_EQ(RecordSerializer::Deserialize<player::Chapter>(bytes, r.options), nullptr);
    // Must stop the test here, since back() on an empty vector is undefined.
    ASSERT_FALSE(r.messages.empty());
    if (c.partial) {
        EXPECT_THAT(r.messages.back(), HasSubstr(c.message)) << r.All();
    } else {
        EXPECT_EQ(r.messages.back(), c.message) << r.All();
    }
    if (c.untypedFails) {
        EXPECT_EQ(RecordSerializer::Deserialize(bytes, r.options), std::nullopt);
    }
}

// Cases() runs when the suite is registered, before the first test, so it must not rely on
// anything a test sets up.
INSTANTIATE_TEST_SUITE_P(Files, RecordCorruptCaseTest, ::testing::ValuesIn(Cases()),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(RecordCorruptInput, ItemsWithinTheBudgetStillRead) {
    // The same shape as the budget case, small enough: the limit refuses only what is past it.
    Reading r;
    // The same 256 KiB as in the budget case, so the number of commands is the only difference
    // between passing and failing.
    r.options.maxValueBytes = size_t{256} << 10;
    const auto chapter = RecordSerializer::Deserialize<player::Chapter>(ManyReferences(100), r.options);
    // Checked with ASSERT because the next line goes through the pointer and indexes the first
    // state.
    ASSERT_TRUE(chapter && chapter->states.size() == 1);
    EXPECT_EQ(chapter->states[0]->commands.size(), 100u);
    EXPECT_TRUE(RecordSerializer::Deserialize(ManyReferences(100), r.options));
}

} // namespace
} // namespace narravel::test
