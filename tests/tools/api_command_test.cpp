// The tool's "api" subcommand, run in-process over string streams.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "api/records/endpoint_catalogue.h"
#include "limited_child.h"
#include "tool_command.h"
#include "tool_test_fixture.h"

namespace narravel::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using Bytes = std::vector<uint8_t>;

// Adds nothing to ToolTestBase; the separate type gives these tests their own suite name.
class ApiToolTest : public ToolTestBase {};

TEST_F(ApiToolTest, PacksAFreshCallAndDumpsItWithNames) {
    const std::string call = (dir / "call.bin").string();
    // An empty JSON object sets no member, so the packed bytes must equal those of a
    // default-constructed call. The same file then feeds the dump below.
    ASSERT_EQ(Run({"api", "pack", "050008", File("empty.json", "{}"), call}), 0) << err.str();
    api::GameProgressCall expected;
    EXPECT_EQ(Read(call), api::Encode(expected));

    ASSERT_EQ(Run({"api", "dump", call}), 0) << err.str();
    const auto json = api::Json::parse(out.str());
    EXPECT_EQ(json["$endpoint"], "GameProgressEndpoint");
    EXPECT_EQ(json["$type"], "GameProgressCall");
    EXPECT_EQ(json["saveList"]["$type"], "SaveListRequest");
    EXPECT_EQ(json["saveList"]["id"], "050008");
    EXPECT_TRUE(json["userState"]["011002"].is_null());
}

// Takes a reply from bytes to JSON and back, and compares with the first encoding. A member lost
// or changed in either direction shows as a byte difference.
TEST_F(ApiToolTest, DumpThenPackGivesTheSameBytes) {
    api::LoginResponse reply;
    reply.userState = api::UserState{};
    reply.userState->ruby = 200;
    reply.userState->identifier = "me";
    // emplace() creates the list inside its optional and returns it, so these lists are present
    // with one entry and not merely unset.
    reply.languages.emplace().push_back(api::LanguageEntry{3, "English", "7", "en"});
    reply.shopItems.emplace().push_back(api::ShopItem{1, api::AssetGroup::Rubies, "t", "d", "p", "$1", 10, 2, true});
    reply.payloadList.emplace().push_back("a1");
    const std::string body = File("reply.bin", api::Encode(reply));
    ASSERT_EQ(Run({"api", "dump", body}), 0) << err.str();
    EXPECT_THAT(out.str(), HasSubstr("\"$type\": \"LoginResponse\""));
    EXPECT_THAT(out.str(), HasSubstr("\"priceText\": \"$1\""));
    const std::string json = File("reply.json", out.str());
    const std::string packed = (dir / "packed.bin").string();
    // The JSON still carries the "$type" that the dump wrote, and the expected result is the
    // reply. The \"{}\" packed in the first test named no type and gave the endpoint's call.
    ASSERT_EQ(Run({"api", "pack", "010001", json, packed}), 0) << err.str();
    EXPECT_EQ(Read(packed), api::Encode(reply));
}

TEST_F(ApiToolTest, DumpAsANamedRecord) {
    const std::string body = File("state.bin", api::Encode(api::UserState{}));
    // With --as the record type is given by name, so the dump does not have to work out what the
    // bytes hold. An unknown name is an error with exit code 1.
    ASSERT_EQ(Run({"api", "dump", "--as", "UserState", body}), 0) << err.str();
    EXPECT_EQ(api::Json::parse(out.str())["$type"], "UserState");
    EXPECT_EQ(Run({"api", "dump", "--as", "NoSuchRecord", body}), 1);
    EXPECT_THAT(err.str(), HasSubstr("unknown record"));
}

TEST_F(ApiToolTest, BadInputIsReportedNotCrashedOn) {
    // A call whose user state claims a string longer than the file.
    EXPECT_EQ(Run({"api", "dump", File("cut.bin", Bytes{0x92, 0x81, 0xa2, 'i', 'd', 0xa6, '0', '5', '0', '0',  '0',
                                                        '1',  0x81, 0xa6, '0', '5', '0',  '0', '0', '1', 0xdb, 0x7f})}),
              1);
    EXPECT_THAT(err.str(), HasSubstr("narravel-tool: "));
    // Valid MessagePack of no known record is shown as it is.
    EXPECT_EQ(Run({"api", "dump", File("other.bin", Bytes{0x81, 0xa1, 'k', 0x05})}), 0);
    // Bytes that match no known record still count as success, exit code 0; the notice about
    // missing names goes to the error stream so that the output stays plain JSON.
    EXPECT_EQ(out.str(), "{\n  \"k\": 5\n}\n");
    EXPECT_THAT(err.str(), HasSubstr("without names"));

    // Pack fails with 1 for an endpoint it does not know, for a member it cannot accept and for a
    // name the record lacks. For the member, the message has to contain its name so that a user
    // can find it in the JSON.
    EXPECT_EQ(Run({"api", "pack", "999999", File("a.json", "{}"), (dir / "x").string()}), 1);
    EXPECT_EQ(Run({"api", "pack", "050008", File("b.json", R"({"saveList": {"drama_id": 5}})"), (dir / "x").string()}),
              1);
    EXPECT_THAT(err.str(), HasSubstr("drama_id"));
    EXPECT_EQ(Run({"api", "pack", "050008", File("c.json", R"({"nope": 1})"), (dir / "x").string()}), 1);
    // A missing action gives 2, which keeps a wrong command line apart from the 1 used for bad
    // input.
    EXPECT_EQ(Run({"api"}), 2);
}

// An 8 MiB reply of nil entries, each a record of some 300 bytes once read: under a 2 GiB address-space
// limit (`ulimit -v`) the dump reports the reply as too large instead of aborting.
TEST_F(ApiToolTest, AReplyTooLargeOnceDecodedIsAnErrorUnderAMemoryLimit) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit an address-space limit";
#endif
    // 8388608 entries, the same number as the array length in the header bytes below. Change both
    // together, or the header no longer describes the body.
    constexpr size_t kEntries = size_t{8} << 20;
    Bytes reply = {0x81, 0xa8, 'd',  'm',  'd',  '_',  'l', 'i',
                   's',  't',  0xdd, 0x00, 0x80, 0x00, 0x00}; // array 32 of 2^23
    // Each entry is a single nil byte, so the file stays near 8 MiB while about 300 bytes per
    // decoded record would come to some 2.5 GB, more than the 2 GiB limit.
    reply.resize(reply.size() + kEntries, 0xc0);
    const std::string body = File("reply.bin", reply);
    // Both ways into the decoder are covered: the record named by the caller, and the record
    // worked out from the content.
    const std::vector<std::vector<std::string>> commands = {
        {NARRAVEL_TOOL_BIN, "api", "dump", "--as", "DramaGroupList", body},
        {NARRAVEL_TOOL_BIN, "api", "dump", body},
    };
    for (const auto& command : commands) {
        // The tool runs as a child process because the limit applies to a whole process, and an
        // abort in-process would end the test program too. rlim_t{2} keeps the shift out of int,
        // where 2 << 30 does not fit.
        const ChildResult r = RunLimited(command, (dir / "dump.err").string(), RLIMIT_AS, rlim_t{2} << 30);
        // An abort would show as a signal, while a reported error is a normal exit with code 1.
        // The message checked below names the tool's own 64 MiB bound, so the refusal has to come
        // from that check and not from a failed allocation.
        EXPECT_EQ(r.signal, 0) << command[3] << ": ended by signal " << r.signal << "\n" << r.errors;
        EXPECT_EQ(r.code, 1) << command[3] << "\n" << r.errors;
        EXPECT_THAT(r.errors, HasSubstr("narravel-tool: " + body + ": values that take more than 64 MiB once decoded"))
            << command[3];
    }
}

TEST_F(ApiToolTest, PackAReplyNamedByItsType) {
    const std::string outPath = (dir / "r.bin").string();
    // The "$type" member picks the reply record. The JSON key "050011" is the member's external
    // name; in C++ the same member is called refilled.
    ASSERT_EQ(
        Run({"api", "pack", "050011", File("r.json", R"({"$type": "Api050011Result", "050011": true})"), outPath}), 0)
        << err.str();
    api::Api050011Result expected;
    expected.refilled = true;
    EXPECT_EQ(Read(outPath), api::Encode(expected));
}

} // namespace
} // namespace narravel::test
