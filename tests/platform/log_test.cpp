/*
 * Checks that nested captures hand the log back in order, and that Escaped makes control
 * characters and malformed UTF-8 visible while valid text passes unchanged.
 */
#include <gtest/gtest.h>

#include "support/log_capture.h"

using narravel::platform::Log;
using narravel::platform::LogLevel;

TEST(Log, CaptureCollectsLevelsAndRestoresPreviousSink) {
    narravel::test::LogCapture outer;
    {
        narravel::test::LogCapture inner;
        Log::Error("Unable to load save data x");
        Log::Info("hello");
        EXPECT_TRUE(inner.ContainsError("Unable to load save data"));
        EXPECT_EQ(inner.Count(LogLevel::Info), 1u);
    }
    // The inner capture has ended, so this reaches the outer one, which never saw the error logged
    // inside.
    Log::Warning("after");
    EXPECT_TRUE(outer.Contains(LogLevel::Warning, "after"));
    EXPECT_EQ(outer.Count(LogLevel::Error), 0u);
}

TEST(Log, EscapedKeepsTextAndWritesControlsAsEscapes) {
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"PlainAndUnicodeKept", "Mira: caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x98\x80",
         "Mira: caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x98\x80"},
        {"LineBreaksAndTab", "a\nb\rc\td", "a\\nb\\rc\\td"},
        {"EscapeSequence", "\x1b]0;title\x07\x1b[2J", "\\u001b]0;title\\u0007\\u001b[2J"},
        {"DelAndNul", std::string("x\x7f\0y", 4), "x\\u007f\\u0000y"},
        {"C1Controls",
         "\xc2\x9b"
         "31m\xc2\x85\xc2\xa0",
         "\\u009b31m\\u0085\xc2\xa0"},
        {"BytesThatAreNotUtf8", "\x9b\xff\xc3(\xe6\x97", "\\x9b\\xff\\xc3(\\xe6\\x97"},
        {"OverlongAndSurrogate", "\xc0\x80\xed\xa0\x80", "\\xc0\\x80\\xed\\xa0\\x80"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Log::Escaped(c.in), c.out) << c.name;
}
