// "narravel-tool play --choose": lines wait for the reader and choice lists are answered from the list.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "drama/record_json.h"
#include "drama/registered_types.h"
#include "engine/engine.h"
#include "modules/content_module.h"
#include "play_tool_test.h"
#include "tool_command.h"

namespace narravel::test {
namespace {

namespace fs = std::filesystem;
using drama::RecordJson;
using ::testing::HasSubstr;
using Json = RecordJson::Json;

// Builds small chapters as JSON, packs them over the sample's chapter1.dat and plays them, to see
// how lines, choice lists and dialogs are answered and how text from content is printed. The
// helpers make the text, choice and state records from which the chapters are put together. The
// tests then vary the --choose and --answer options and look for the expected trace in out. The
// last test leaves the handmade chapter aside and plays the sample's island chapter instead.
Json Text(const std::string& id, const std::string& text) {
    return {{"$type", "Narravel.Player.Commands.UI.Text"},
            {"id", id},
            {"startTime", 0},
            {"speaker", ""},
            {"text", text},
            {"disableTyping", false}};
}
// The next argument is the id of the state that the story goes to when this button is taken.
Json Choice(const std::string& id, const std::string& text, const std::string& next) {
    return {{"$type", "Narravel.Player.Commands.UI.Choice"},
            {"id", id},
            {"startTime", 0},
            {"condition", ""},
            {"nextID", next},
            {"text", text},
            {"purchaseID", ""}};
}
Json State(const std::string& id, Json commands) {
    return {{"$type", "Narravel.Player.Chapter+CommandState"}, {"id", id}, {"commands", std::move(commands)}};
}

class PlayContentTest : public PlayToolTest {
protected:
    void SetUp() override {
        PlayToolTest::SetUp();
        PackSample(dir);
        // Two choice lists in a row: "door" leads to "red" or "blue", and "red" leads on to "stay"
        // or "leave". Every command starts at 0, so a run of 20 frames is long enough to reach an
        // end.
        const Json chapter = {
            {"$type", "Narravel.Player.Chapter"},
            {"id", "ch1"},
            {"states",
             Json::array(
                 {State("door", {Text("t1", "Pick a door"), Choice("c1", "Red", "red"), Choice("c2", "Blue", "blue")}),
                  State("red", {Text("t2", "Red room"), Choice("c3", "Stay", "stay"), Choice("c4", "Leave", "leave")}),
                  State("blue", {Text("t3", "Blue room")}), State("stay", {Text("t4", "Stayed")}),
                  State("leave", {Text("t5", "Left")})})}};
        // The id stays "ch1" and the file name stays the same, so the sample's drama.dat finds
        // this chapter without being changed.
        WriteBytes(dir / "chapter1.dat", RecordJson::Pack(chapter));
    }
};

TEST_F(PlayContentTest, AnswersEachListInTurnAndTracesWhatWasShown) {
    // The answers are used up in order: 0 takes "Red" at the door, then 1 takes "Leave" in the red
    // room.
    ASSERT_EQ(Run({dir.string(), "--frames", "20", "--log", "--choose", "0,1"}), 0) << err.str();
    const std::string text = out.str();
    const std::vector<std::string> expected = {
        "text \"Pick a door\"",      "choice 0 offered \"Red\" key \"choice_ch1_0_0\"",
        "choice 1 offered \"Blue\"", "chose 0 \"Red\"",
        "state \"red\" starts",      "text \"Red room\"",
        "chose 1 \"Leave\"",         "text \"Left\"",
    };
    size_t at = 0;
    for (const std::string& line : expected) {
        const size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing, in order: " << line << "\n" << text;
        at = found + line.size();
    }
    EXPECT_EQ(err.str(), "");
}

TEST_F(PlayContentTest, TheStoryWaitsWhenTheAnswersRunOutOrMissTheList) {
    // One answer for two lists: the door is answered, then the story stops in the red room.
    // Waiting is no failure, so the result is still 0.
    ASSERT_EQ(Run({dir.string(), "--frames", "20", "--log", "--choose", "0"}), 0) << err.str();
    EXPECT_THAT(out.str(), HasSubstr("no answer left in --choose: the story waits"));
    EXPECT_THAT(out.str(), ::testing::Not(HasSubstr("text \"Left\"")));

    // An answer beyond the list is not moved to the nearest button; the story waits at the first
    // list.
    ASSERT_EQ(Run({dir.string(), "--frames", "20", "--log", "--choose", "5"}), 0) << err.str();
    EXPECT_THAT(out.str(), HasSubstr("--choose answer 5 is not offered (2 choices): the story waits"));
}

TEST_F(PlayContentTest, WithoutChooseLinesAdvanceAndEachListTakesTheFirstButton) {
    ASSERT_EQ(Run({dir.string(), "--frames", "20", "--log"}), 0) << err.str();
    const std::string text = out.str();
    const std::vector<std::string> expected = {
        "text \"Pick a door\"", "chose 0 \"Red\"", "text \"Red room\"", "chose 0 \"Stay\"", "text \"Stayed\"",
    };
    size_t at = 0;
    for (const std::string& line : expected) {
        const size_t found = text.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing, in order: " << line << "\n" << text;
        at = found + line.size();
    }
    EXPECT_EQ(err.str(), "");
    std::ostringstream help, helpErr;
    // Help is asked for through RunTool directly, with streams of its own, because the fixture's
    // Run is for the play command.
    EXPECT_EQ(tools::RunTool(std::vector<std::string>{"help"}, help, helpErr), 0);
    EXPECT_THAT(help.str(), HasSubstr("lines advance by themselves"));
}

// Bytes that a terminal would act on: C0 controls, DEL and the C1 control CSI in UTF-8.
bool HasTerminalControls(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        // Plain char may be signed, and then a byte such as 0xC2 would be negative and count as
        // below 0x20.
        const auto c = static_cast<unsigned char>(text[i]);
        // Only the newline is let through, as it ends the tool's own lines; a tab or a carriage
        // return counts as a control.
        if ((c < 0x20 && c != '\n') || c == 0x7F) return true;
        // This finds the whole range C2 80 to C2 9F: 0x9B & 0xE0 is 0x80 and matches, while 0xA0 &
        // 0xE0 is 0xA0 and does not. The size check keeps a final 0xC2 from reading past the end.
        if (c == 0xC2 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80) return true;
    }
    return false;
}

TEST_F(PlayContentTest, ControlCharactersFromContentAreEscapedInEveryLine) {
    // The literal is split before "1m" because a hex escape takes in every hex digit that follows:
    // \x9b1 would be read as one value too large for a char.
    const std::string hostile = "\x1b]0;owned\x07\x1b[2J\xc2\x9b"
                                "1m\r\x7f";
    // The controls are in the state's id as well as in the text, so the lines about states are
    // covered too.
    const Json chapter = {{"$type", "Narravel.Player.Chapter"},
                          {"id", "ch1"},
                          {"states", Json::array({State("door" + hostile, {Text("t1", "Hi " + hostile)})})}};
    WriteBytes(dir / "chapter1.dat", RecordJson::Pack(chapter));
    ASSERT_EQ(Run({dir.string(), "--frames", "5", "--log"}), 0) << err.str();
    EXPECT_THAT(out.str(), HasSubstr("text \"Hi \\u001b]0;owned\\u0007\\u001b[2J\\u009b1m\\r\\u007f\""));
    EXPECT_FALSE(HasTerminalControls(out.str())) << out.str();

    // Here the text comes from the command line and is repeated in an error message, which must be
    // escaped just the same.
    EXPECT_EQ(Run({dir.string(), "--chapter", "ch" + hostile}), 1);
    EXPECT_THAT(err.str(), HasSubstr("no chapter 'ch\\u001b]0;owned\\u0007\\u001b[2J\\u009b1m\\r\\u007f'"));
    EXPECT_FALSE(HasTerminalControls(err.str())) << err.str();

    // The player's view logs the lines it shows.
    Run({dir.string(), "--frames", "3", "--capture", (dir / "frames").string(), "--at", "0.05"});
    EXPECT_THAT(err.str(), HasSubstr("log info: "));
    EXPECT_THAT(err.str(), HasSubstr("Hi \\u001b]0;owned"));
    EXPECT_FALSE(HasTerminalControls(err.str())) << err.str();
    EXPECT_FALSE(HasTerminalControls(out.str())) << out.str();
}

TEST_F(PlayContentTest, BadAnswerListsAreUsageErrors) {
    // Both options refuse the same lists: a word, a negative number, an empty entry at the end or
    // in the middle, and a number that is too large.
    for (const char* option : {"--choose", "--answer"})
        for (const char* value : {"1,x", "-1", "1,", "1,,2", "1000"}) {
            EXPECT_EQ(Run({dir.string(), option, value}), 2) << option << " " << value;
            EXPECT_THAT(err.str(), HasSubstr(std::string("narravel-tool: ") + option)) << value;
        }
}

// The sample's island chapter: a message, then a yes/no question. Each is logged with its numbered buttons;
// without --answer each takes its first (agreeing) button, with it the listed ones.
TEST_F(PlayContentTest, DialogsAreLoggedWithTheirButtonsAndAnsweredFromTheAnswerList) {
    struct Case {
        std::vector<std::string> answer;
        std::vector<std::string> expected;
    };
    // Unlike --choose, an --answer that is not offered does not make the story wait: 7 on a
    // question with two buttons is reported, and the first button is taken.
    const Case cases[] = {
        {{},
         {"popup \"A note in a bottle\" \"Meet us at the lighthouse at dusk.\" [0] \"OK\"", "answered 0 \"OK\"",
          "yes/no popup \"The lighthouse\" \"Follow the note?\" [0] \"Yes\" [1] \"No\"", "answered 0 \"Yes\"",
          "state \"lighthouse\" starts"}},
        {{"--answer", "0,1"}, {"answered 0 \"OK\"", "answered 1 \"No\"", "state \"stay\" starts"}},
        {{"--answer", "0,7"},
         {"answered 0 \"OK\"", "--answer 7 is not offered (2 buttons): taking the first", "answered 0 \"Yes\"",
          "state \"lighthouse\" starts"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {dir.string(), "--chapter", "island", "--frames", "1200", "--log"};
        // An empty answer list adds nothing, so the first case runs without the option.
        args.insert(args.end(), c.answer.begin(), c.answer.end());
        ASSERT_EQ(Run(args), 0) << err.str();
        const std::string text = out.str();
        size_t at = 0;
        for (const std::string& line : c.expected) {
            const size_t found = text.find(line, at);
            ASSERT_NE(found, std::string::npos) << "missing, in order: " << line << "\n" << text;
            at = found + line.size();
        }
    }
}

} // namespace
} // namespace narravel::test
