/*
 * Checks the static front of ResourceProvider: how requests reach a provider, how answers come
 * back and how text is decoded. Calls go to the provider installed with SetProvider or to one
 * passed explicitly, and the answer arrives through a callback in full, bytes-only or text form.
 * Test providers lend buffers, hold answers back, throw or answer twice, to show that the front
 * answers once and returns lent buffers. The installed provider is shared by the whole process, so
 * the fixture removes it after each test.
 */
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "resources/resource_provider.h"
#include "support/log_capture.h"
#include "support/memory_provider.h"

namespace narravel::player {
namespace {

using Bytes = ResourceProvider::Bytes;

// Turns text into bytes without a terminating zero, so sizes match the visible characters.
Bytes B(std::string_view s) { return Bytes(s.begin(), s.end()); }

// Lends one shared buffer, longer than any file, whose tail holds an earlier file's bytes.
class LendingProvider : public test::MemoryProvider {
public:
    // The 20-byte buffer stands in for a pooled one: its size says nothing about the file, and
    // code that ignores the length would return the stale tail.
    LendingProvider() {
        lend = true;
        lendBuffer = B("0123456789STALE-TAIL");
    }
};

// Breaks the provider contract in one of three ways, chosen by `mode`, to show how the front
// shields its callers.
class MisbehavingProvider : public ResourceProvider {
public:
    enum class Mode { ThrowBefore, ThrowAfter, AnswerTwice } mode = Mode::ThrowBefore;

protected:
    using ResourceProvider::LoadDataImplementation;
    // ThrowBefore fails without answering. The other two modes answer "x" first, then either throw
    // or answer again with "y".
    void LoadDataImplementation(const std::string&, BytesCallback onLoaded) override {
        if (mode == Mode::ThrowBefore) throw std::runtime_error("disk on fire");
        onLoaded(B("x"));
        if (mode == Mode::ThrowAfter) throw std::runtime_error("late failure");
        onLoaded(B("y"));
    }
};

class ResourceProviderTest : public ::testing::Test {
protected:
    // The installed provider outlives a test, and one left behind would serve the next test in
    // this process.
    void TearDown() override { ResourceProvider::SetProvider(nullptr); }
};

// The provider even holds a file under the empty name, so zero reads proves that the front answers
// by itself. The flags are read right after the calls, which requires the callbacks to have run by
// then.
TEST_F(ResourceProviderTest, EmptyPathAnswersNothingBeforeReturningWhateverIsInstalled) {
    auto provider = std::make_shared<test::MemoryProvider>();
    provider->files[""] = B("never");
    ResourceProvider::SetProvider(provider);
    bool full = false, bytesOnly = false, text = false;
    // The explicit callback type selects the full form. For no data it must give a null pointer,
    // length 0 and an empty release, so a receiver has to test `release` before calling it.
    ResourceProvider::LoadData("", ResourceProvider::FullBytesCallback(
                                       [&](Bytes* data, std::int32_t length, ResourceProvider::Release release) {
                                           full = data == nullptr && length == 0 && !release;
                                       }));
    ResourceProvider::LoadData("", [&](std::optional<Bytes> data) { bytesOnly = !data.has_value(); });
    ResourceProvider::LoadText("", [&](std::optional<std::string> t) { text = !t.has_value(); });
    EXPECT_TRUE(full);
    EXPECT_TRUE(bytesOnly);
    EXPECT_TRUE(text);
    EXPECT_EQ(provider->reads, 0);
}

// List returns false and still calls its callback, so a caller waiting for the answer is not left
// hanging. The stale file path must be cleared too.
TEST_F(ResourceProviderTest, WithoutProviderEverythingAnswersNone) {
    test::LogCapture logs;
    bool loaded = false, listed = false;
    ResourceProvider::LoadData("a.png", [&](std::optional<Bytes> data) { loaded = !data.has_value(); });
    EXPECT_FALSE(ResourceProvider::List(
        "img", [&](auto names) { listed = !names.has_value(); }, true));
    std::string filePath = "stale";
    EXPECT_FALSE(ResourceProvider::TryGetFilePath("a.png", filePath));
    EXPECT_TRUE(filePath.empty());
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(listed);
    EXPECT_TRUE(logs.Entries().empty()); // a missing provider is not an error
}

// The generation changes with each installation, even of the same object, so code that caches
// results can compare it to notice a switch. The id belongs to the provider object instead.
TEST_F(ResourceProviderTest, InstallAndReplaceChangeTheIdentity) {
    auto first = std::make_shared<test::MemoryProvider>();
    auto second = std::make_shared<test::MemoryProvider>();
    EXPECT_NE(first->Id(), second->Id());
    const auto g0 = ResourceProvider::ProviderGeneration();
    ResourceProvider::SetProvider(first);
    const auto g1 = ResourceProvider::ProviderGeneration();
    EXPECT_NE(g1, g0);
    EXPECT_EQ(ResourceProvider::GetProvider(), first);
    ResourceProvider::SetProvider(second);
    const auto g2 = ResourceProvider::ProviderGeneration();
    EXPECT_NE(g2, g1);
    // Installing the same provider again is still a new installation.
    ResourceProvider::SetProvider(second);
    EXPECT_NE(ResourceProvider::ProviderGeneration(), g2);
}

// An id taken from the object's address could repeat once the memory is reused, and a stale cache
// entry would then seem to match.
TEST_F(ResourceProviderTest, IdsAreNotReusedAfterAProviderDies) {
    std::uint64_t oldId = 0;
    {
        test::MemoryProvider gone;
        oldId = gone.Id();
    }
    test::MemoryProvider fresh; // may well live at the same address
    EXPECT_NE(fresh.Id(), oldId);
}

// `hold` makes the provider keep the callback until AnswerHeld. Replacing the installed provider
// in between must neither drop the request nor repeat it on the new one, hence one answer and no
// reads on `table`.
TEST_F(ResourceProviderTest, RequestInFlightFinishesOnTheProviderThatTookIt) {
    auto deferred = std::make_shared<test::MemoryProvider>();
    deferred->hold = true;
    ResourceProvider::SetProvider(deferred);
    std::optional<Bytes> got;
    int answers = 0;
    ResourceProvider::LoadData("chapter.bin", [&](std::optional<Bytes> data) {
        got = std::move(data);
        ++answers;
    });
    EXPECT_EQ(answers, 0);
    auto table = std::make_shared<test::MemoryProvider>();
    ResourceProvider::SetProvider(table);
    deferred->AnswerHeld(B("late bytes"));
    EXPECT_EQ(answers, 1);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, B("late bytes"));
    EXPECT_EQ(table->reads, 0);
}

// Both providers have a file named "a" with different content, so the bytes show which one was
// asked.
TEST_F(ResourceProviderTest, ExplicitProviderIsUsedInsteadOfTheAppWideOne) {
    auto installed = std::make_shared<test::MemoryProvider>();
    installed->files["a"] = B("installed");
    ResourceProvider::SetProvider(installed);
    test::MemoryProvider explicitOne;
    explicitOne.files["a"] = B("explicit");
    std::optional<Bytes> got;
    ResourceProvider::LoadData(&explicitOne, "a", [&](std::optional<Bytes> data) { got = std::move(data); });
    EXPECT_EQ(got, B("explicit"));
    EXPECT_EQ(installed->reads, 0);
}

// The full form hands over the lent buffer itself: the receiver must respect the length and call
// release once when done. FileBytes cuts the buffer down to the three bytes of the file.
TEST_F(ResourceProviderTest, FullFormFromLendingProviderGivesLengthAndRelease) {
    LendingProvider provider;
    provider.files["a.txt"] = B("abc");
    std::int32_t length = -1;
    std::size_t bufferSize = 0;
    ResourceProvider::LoadData(
        &provider, "a.txt",
        ResourceProvider::FullBytesCallback([&](Bytes* data, std::int32_t n, ResourceProvider::Release release) {
            // An ASSERT inside a lambda leaves only the lambda. If it fails, `length` keeps its -1
            // and the checks after the call fail as well.
            ASSERT_NE(data, nullptr);
            length = n;
            bufferSize = data->size();
            EXPECT_EQ(
                std::string(ResourceProvider::FileBytes(data, n).begin(), ResourceProvider::FileBytes(data, n).end()),
                "abc");
            ASSERT_TRUE(release);
            release();
        }));
    EXPECT_EQ(length, 3);
    EXPECT_GT(bufferSize, 3u);
    EXPECT_EQ(provider.releases, 1);
}

// Here the front copies the bytes that belong to the file and releases the buffer itself, so the
// receiver owns its data and has nothing to give back.
TEST_F(ResourceProviderTest, BytesOnlyFormGetsExactlyTheFileNeverTheStaleTail) {
    LendingProvider provider;
    provider.files["a.txt"] = B("abc");
    std::optional<Bytes> got;
    ResourceProvider::LoadData(&provider, "a.txt", [&](std::optional<Bytes> data) { got = std::move(data); });
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, B("abc"));
    EXPECT_EQ(provider.releases, 1); // the buffer went back before the receiver ran
    EXPECT_FALSE(provider.lent);
}

// The three-byte UTF-8 mark is dropped and "hi" remains. Decoding must finish before the release,
// because another load may then overwrite the buffer.
TEST_F(ResourceProviderTest, TextIsDecodedFromTheLentBytesThenReleased) {
    LendingProvider provider;
    provider.files["t.txt"] = B("\xEF\xBB\xBFhi");
    std::optional<std::string> text;
    bool releasedBeforeCallback = false;
    ResourceProvider::LoadText(&provider, "t.txt", [&](std::optional<std::string> t) {
        // Looks at the provider from inside the callback, since after the call the order of
        // release and callback could no longer be told.
        releasedBeforeCallback = !provider.lent;
        text = std::move(t);
    });
    EXPECT_EQ(text, "hi");
    EXPECT_TRUE(releasedBeforeCallback);
    EXPECT_EQ(provider.releases, 1);
}

TEST_F(ResourceProviderTest, MissingFileGivesNoTextAndEmptyFileGivesEmptyText) {
    test::MemoryProvider provider;
    provider.files["empty.txt"] = {};
    // Each variable starts with the opposite of its expected state, so a callback that never ran
    // fails the test.
    std::optional<std::string> missing = "x", empty;
    ResourceProvider::LoadText(&provider, "nope.txt", [&](auto t) { missing = std::move(t); });
    ResourceProvider::LoadText(&provider, "empty.txt", [&](auto t) { empty = std::move(t); });
    EXPECT_FALSE(missing.has_value());
    EXPECT_EQ(empty, "");
}

// The exception is caught and turned into a logged none, so the receiver gets its one answer even
// from a broken provider.
TEST_F(ResourceProviderTest, ProviderThatThrowsIsAnsweredOnceWithNothing) {
    test::LogCapture logs;
    MisbehavingProvider provider;
    int answers = 0;
    bool none = false;
    ResourceProvider::LoadData(&provider, "a", [&](std::optional<Bytes> data) {
        ++answers;
        none = !data.has_value();
    });
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(none);
    EXPECT_TRUE(logs.ContainsError("Unable to load a: disk on fire"));
}

// The receiver already has its data, so a late exception may only be logged; answering none as
// well would run the callback twice.
TEST_F(ResourceProviderTest, FailureAfterAnsweringIsLoggedNotAnsweredAgain) {
    test::LogCapture logs;
    MisbehavingProvider provider;
    provider.mode = MisbehavingProvider::Mode::ThrowAfter;
    int answers = 0;
    ResourceProvider::LoadData(&provider, "a", [&](std::optional<Bytes>) { ++answers; });
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(logs.ContainsError("late failure"));
}

// The first answer, "x", stands. The second is dropped and logged, because receivers may have
// moved their state away by then.
TEST_F(ResourceProviderTest, SecondAnswerIsDropped) {
    test::LogCapture logs;
    MisbehavingProvider provider;
    provider.mode = MisbehavingProvider::Mode::AnswerTwice;
    std::vector<Bytes> answers;
    ResourceProvider::LoadData(&provider, "a", [&](std::optional<Bytes> data) { answers.push_back(*data); });
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], B("x"));
    EXPECT_TRUE(logs.ContainsError("answered twice"));
}

// An exception from the receiver is not the provider's failure. It must pass through to the caller
// of LoadData and must not set off a second answer with none, which would run the failing receiver
// again.
TEST_F(ResourceProviderTest, ErrorsOfTheReceiverReachTheCaller) {
    test::MemoryProvider provider;
    provider.files["a"] = B("x");
    int answers = 0;
    EXPECT_THROW(ResourceProvider::LoadData(&provider, "a",
                                            [&](std::optional<Bytes>) {
                                                ++answers;
                                                throw std::runtime_error("receiver");
                                            }),
                 std::runtime_error);
    EXPECT_EQ(answers, 1);
}

// This MemoryProvider has no names set, so listing returns false and answers none, the same as
// with no provider installed.
TEST_F(ResourceProviderTest, DefaultSlotsCannotListAndHaveNoFilePath) {
    auto provider = std::make_shared<test::MemoryProvider>();
    ResourceProvider::SetProvider(provider);
    bool none = false;
    EXPECT_FALSE(ResourceProvider::List(
        "img", [&](auto names) { none = !names.has_value(); }, false));
    EXPECT_TRUE(none);
    std::string filePath = "stale";
    EXPECT_FALSE(ResourceProvider::TryGetFilePath("a.png", filePath));
    EXPECT_TRUE(filePath.empty());
}

struct ListCase {
    const char* name;
    std::string subPath;
    bool fullPaths;
    // The name as the provider reports it; `expected` is what the receiver gets after any joining.
    std::string listed;
    std::string expected;
};

class ResourceProviderList : public ::testing::TestWithParam<ListCase> {};

// The provider must see the sub path unchanged in both modes, since joining happens on the way
// back to the receiver.
TEST_P(ResourceProviderList, JoinsNamesToTheSubPathOnlyWhenAsked) {
    const auto& c = GetParam();
    auto provider = std::make_shared<test::MemoryProvider>();
    provider->names = std::vector<std::string>{c.listed};
    ResourceProvider::SetProvider(provider);
    std::optional<std::vector<std::string>> names;
    EXPECT_TRUE(ResourceProvider::List(
        c.subPath, [&](auto n) { names = std::move(n); }, c.fullPaths));
    // Removes the provider before the checks; the local pointer keeps it alive for the last one.
    ResourceProvider::SetProvider(nullptr);
    ASSERT_TRUE(names.has_value());
    ASSERT_EQ(names->size(), 1u);
    EXPECT_EQ((*names)[0], c.expected);
    EXPECT_EQ(provider->listed, c.subPath);
}

// Joining adds a slash only where one is missing, and a name with a leading slash stays as it is.
// An empty sub path adds nothing, so "a.png" does not become "/a.png".
INSTANTIATE_TEST_SUITE_P(ResourceProvider, ResourceProviderList,
                         ::testing::Values(ListCase{"FolderWithSlash", "images/", true, "a.png", "images/a.png"},
                                           ListCase{"LeadingSlashStays", "images", true, "/a.png", "/a.png"},
                                           ListCase{"RelativeWhenNotAsked", "images/", false, "a.png", "a.png"},
                                           ListCase{"EmptySubPathUnchanged", "", true, "a.png", "a.png"},
                                           ListCase{"FolderWithoutSlash", "images", true, "a.png", "images/a.png"}),
                         [](const auto& p) { return std::string(p.param.name); });

struct DecodeCase {
    const char* name;
    Bytes bytes;
    // Number of valid bytes, which may differ from the size of the array, as with a lent buffer.
    std::int32_t length;
    std::string expected;
};

class ResourceProviderDecodeText : public ::testing::TestWithParam<DecodeCase> {};

// Trailing zeros are cut first, then the mark at the start selects the encoding, with UTF-8 when
// there is none. The length is limited to the array, so 100 for two bytes reads two, and a
// negative length counts as empty.
TEST_P(ResourceProviderDecodeText, DecodesByMarkAfterDroppingTrailingZeros) {
    const auto& c = GetParam();
    EXPECT_EQ(ResourceProvider::DecodeText(&c.bytes, c.length), c.expected);
}

// U+FFFD, the replacement character, in UTF-8; it stands wherever the input cannot be decoded.
const std::string kFffd = "\xEF\xBF\xBD";

// Trimming can cut into the last unit, so it is filled up again: FE FF 4E 00 shrinks to FE FF 4E,
// and the restored zero gives 0x4E00, or E4 B8 80 in UTF-8. The UTF-32 mark FF FE 00 00 begins
// with the UTF-16 one and must be tested first, or its zeros would be read as characters. In 41 C3
// 28 the C3 lacks its second byte, so it alone is replaced and the "(" survives. Zeros between
// characters are kept.
INSTANTIATE_TEST_SUITE_P(
    ResourceProvider, ResourceProviderDecodeText,
    ::testing::Values(DecodeCase{"Utf8MarkAndZeros", {0xEF, 0xBB, 0xBF, 0x41, 0x42, 0, 0}, 7, "AB"},
                      DecodeCase{"BigEndianUtf16", {0xFE, 0xFF, 0x00, 0x41}, 4, "A"},
                      DecodeCase{"LengthShorterThanArray", {0x41, 0x42}, 1, "A"},
                      DecodeCase{"LengthLongerThanArray", {0x41, 0x42}, 100, "AB"},
                      DecodeCase{"OnlyZeros", {0, 0, 0, 0, 0}, 5, ""}, DecodeCase{"ZeroLength", {0x41}, 0, ""},
                      DecodeCase{"NegativeLength", {0x41}, -3, ""},
                      DecodeCase{"LittleEndianUtf16", {0xFF, 0xFE, 0x41, 0x00, 0x42, 0x00}, 6, "AB"},
                      // The trim leaves FF FE 41; the dangling byte gets its zero back.
                      DecodeCase{"LittleEndianTrailingZeroDropped", {0xFF, 0xFE, 0x41, 0x00}, 4, "A"},
                      DecodeCase{"BigEndianLastUnitEndsInZero", {0xFE, 0xFF, 0x4E, 0x00}, 4, "\xE4\xB8\x80"},
                      DecodeCase{"LittleEndianUtf32", {0xFF, 0xFE, 0x00, 0x00, 0x41, 0x00, 0x00, 0x00, 0x42}, 9, "AB"},
                      DecodeCase{"LittleEndianLoneSurrogate", {0xFF, 0xFE, 0x3D, 0xD8}, 4, kFffd},
                      DecodeCase{"BrokenUtf8MarkReadAsUtf8", {0xEF, 0xBB, 0x41}, 3, kFffd + "A"},
                      DecodeCase{"LoneFeReadAsUtf8", {0xFE, 0x41}, 2, kFffd + "A"},
                      DecodeCase{"FfWithoutMark", {0xFF, 0x41}, 2, kFffd + "A"},
                      DecodeCase{"InvalidUtf8Replaced", {0x41, 0xC3, 0x28}, 3, "A" + kFffd + "("},
                      DecodeCase{"InnerZerosKept", {0x41, 0x00, 0x42}, 3, std::string("A\0B", 3)}),
    [](const auto& p) { return std::string(p.param.name); });

// A null array means there was no file and gives none; an existing array of length 0 gives empty
// text instead.
TEST(ResourceProviderDecode, NoDataGivesNone) { EXPECT_FALSE(ResourceProvider::DecodeText(nullptr, 10).has_value()); }

} // namespace
} // namespace narravel::player
