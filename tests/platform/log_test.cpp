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
    Log::Warning("after");
    EXPECT_TRUE(outer.Contains(LogLevel::Warning, "after"));
    EXPECT_EQ(outer.Count(LogLevel::Error), 0u);
}
