// narravel-operator-server's command line: the faults a user can set from it, and its English table,
// which must hold every text key the app's views and controllers show.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "operator_program.h"

namespace narravel::test {
namespace {

// Fixes the client secret, so a row lists only the flags under test. The arguments begin at the
// first flag, with no program name before it.
bool Parse(std::vector<const char*> args, app::OperatorProgramArguments& out, std::string& error) {
    return app::ParseOperatorProgramArguments(args, "secret", out, error);
}

TEST(OperatorProgramArgs, FaultsFromTheCommandLineAreTheLibrarysFaults) {
    app::OperatorProgramArguments a;
    std::string error;
    ASSERT_TRUE(Parse({"--port", "0", "--fail-logins", "2:503", "--fault", "LoginEndpoint:status=500,times=2",
                       "--fault", "070001:x-status=100,header=X-MaintenanceTill=1767225600,header=X-MaintenanceFb=",
                       "--fault", "UserStateEndpoint:no-answer=250,malformed,wrong-types,extra-keys"},
                      a, error))
        << error;
    EXPECT_EQ(a.failLogins, 2);
    EXPECT_EQ(a.failLoginStatus, 503);
    ASSERT_EQ(a.faults.size(), 3u);
    EXPECT_EQ(a.faults[0].first, "LoginEndpoint");
    EXPECT_EQ(a.faults[0].second.httpStatus, 500);
    // The count given as times=2 lands in remaining; the next fault names no times and reads -1
    // there, so a missing count stays distinct from a real one.
    EXPECT_EQ(a.faults[0].second.remaining, 2);
    EXPECT_EQ(a.faults[1].first, "070001");
    EXPECT_EQ(a.faults[1].second.xStatus, "100");
    EXPECT_EQ(a.faults[1].second.remaining, -1);
    // The header option may be repeated. Its value is what follows the second equals sign and may
    // be empty, while header=novalue among the rejected rows has no second sign and fails.
    EXPECT_EQ(a.faults[1].second.headers, (TestHeaders{{"X-MaintenanceTill", "1767225600"}, {"X-MaintenanceFb", ""}}));
    const OperatorFault& f = a.faults[2].second;
    EXPECT_TRUE(f.noAnswer && f.malformed && f.wrongTypes && f.extraKeys);
    // The single option no-answer=250 sets both the flag and this delay.
    EXPECT_EQ(f.noAnswerMs, 250);
    EXPECT_EQ(a.options.clientSecret, "secret");

    const std::vector<std::vector<const char*>> bad = {
        {"--fault", "NoSuchEndpoint:malformed"},
        {"--fault", "LoginEndpoint"},
        {"--fault", "LoginEndpoint:status=42"},
        {"--fault", "LoginEndpoint:times=0"},
        {"--fault", "LoginEndpoint:bogus"},
        {"--fault", "LoginEndpoint:header=novalue"},
        {"--fail-logins", "0"},
        {"--fail-logins", "2:9"},
        {"--fault"},
    };
    for (const auto& args : bad) {
        app::OperatorProgramArguments b;
        // The rows share error; without clearing it, a message left by an earlier row would
        // satisfy the non-empty check for a row that reported nothing.
        error.clear();
        EXPECT_FALSE(Parse(args, b, error)) << args.back();
        EXPECT_FALSE(error.empty());
    }
    app::OperatorProgramArguments c;
    EXPECT_FALSE(app::ParseOperatorProgramArguments({}, "", c, error)); // no client secret
}

// Every text key written in the app's views and controllers (a quoted run of capitals and underscores)
// has English text in the program's table, so a client run against it shows no key.
TEST(OperatorProgramTexts, EveryKeyTheAppShowsIsInTheEnglishTable) {
    test::OperatorCatalogue catalogue = test::OperatorCatalogue::Default();
    app::AddAppTexts(catalogue);
    std::set<std::string> table;
    for (const auto& entry : catalogue.texts[1])
        if (entry.key) table.insert(*entry.key);
    // At least one underscore is needed: "LOGIN_OK" matches, "LOGIN" does not. Group 1 is the key
    // without its quotes. The raw string has its own delimiter because the pattern contains a
    // parenthesis followed by a quote, which would end a plain one.
    const std::regex key(R"re("([A-Z][A-Z0-9]*(_[A-Z0-9]+)+)")re");
    std::set<std::string> missing;
    size_t seen = 0;
    for (const char* area : {"src/app", "src/ui"})
        for (const auto& file :
             std::filesystem::recursive_directory_iterator(std::filesystem::path(NARRAVEL_SOURCE_DIR) / area)) {
            const auto ext = file.path().extension();
            if (ext != ".cpp" && ext != ".h") continue;
            std::ifstream in(file.path());
            std::stringstream text;
            text << in.rdbuf();
            // The regex iterators point into this string, so it has to be a named object that
            // outlives the loop.
            const std::string s = text.str();
            for (std::sregex_iterator it(s.begin(), s.end(), key), end; it != end; ++it) {
                ++seen;
                if (!table.count((*it)[1]))
                    missing.insert((*it)[1].str() + " (" + file.path().filename().string() + ")");
            }
        }
    // A pattern that matched nothing would leave missing empty and pass; this floor makes that
    // fail.
    EXPECT_GT(seen, 50u);
    for (const auto& m : missing)
        ADD_FAILURE() << "no English text for " << m;
}

} // namespace
} // namespace narravel::test
