#pragma once
// CrashReporter: the platform's crash reporter, reduced to what the app writes into it: user metadata, a
// string per key that a crash report would show. The desktop reporter keeps the values in memory; a
// reporter may throw to refuse a value (callers drop that). Install one with Install; Current() is never
// null.
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace narravel::platform {

class CrashReporter {
public:
    virtual ~CrashReporter() = default;
    virtual void SetUserMetadata(const std::string& key, const std::string& value) = 0;

    static CrashReporter& Current();
    // Null restores the desktop reporter.
    static void Install(std::shared_ptr<CrashReporter> reporter);
};

// Keeps the latest value of each key; also the scriptable reporter of tests (`refuse` makes it throw).
class MemoryCrashReporter : public CrashReporter {
public:
    void SetUserMetadata(const std::string& key, const std::string& value) override;
    std::optional<std::string> Value(const std::string& key) const;
    bool refuse = false;

private:
    std::map<std::string, std::string> values_;
};

} // namespace narravel::platform
