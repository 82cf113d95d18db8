// Linked into every test executable (narravel_add_test): after every test all registered statics are
// reset, so no test sees what an earlier one left behind; a test that ends with a sink still installed
// fails, naming the sink.
//
// The check runs as the test ends (its fixture is gone by then, so whatever is still installed is its
// own), not when the next one starts: under ctest every test runs in a process of its own, where there is
// no next test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/statics.h"

namespace narravel::test {
namespace {

class StaticsResetListener final : public ::testing::EmptyTestEventListener {
public:
    // Listeners hear a test's end in reverse order: this one before the printer, so the failure counts
    // for the test that just ended and shows in its verdict.
    void OnTestEnd(const ::testing::TestInfo&) override {
        const std::vector<std::string> leftover = platform::Statics::InstalledSinks();
        if (!leftover.empty()) {
            std::string names;
            for (const auto& name : leftover)
                names += (names.empty() ? "" : ", ") + name;
            ADD_FAILURE() << "the test ended with these sinks still installed: " << names;
        }
        platform::Statics::ResetAll();
    }
};

const bool kInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new StaticsResetListener);
    return true;
}();

} // namespace
} // namespace narravel::test
