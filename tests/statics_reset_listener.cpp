// Linked into every test executable (narravel_add_test): after every test all registered statics are
// reset, so no test sees what an earlier one left behind; a test that ends with a sink still installed
// makes the next test fail, naming the sink and the test that left it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/statics.h"

namespace narravel::test {
namespace {

class StaticsResetListener final : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        if (leftover_.empty()) return;
        std::string names;
        for (const auto& name : leftover_)
            names += (names.empty() ? "" : ", ") + name;
        ADD_FAILURE() << "the previous test (" << previous_ << ") left these sinks installed: " << names;
        leftover_.clear();
    }
    void OnTestEnd(const ::testing::TestInfo& info) override {
        leftover_ = platform::Statics::InstalledSinks();
        previous_ = std::string(info.test_suite_name()) + "." + info.name();
        platform::Statics::ResetAll();
    }

private:
    std::vector<std::string> leftover_;
    std::string previous_;
};

const bool kInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new StaticsResetListener);
    return true;
}();

} // namespace
} // namespace narravel::test
