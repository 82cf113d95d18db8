/*
 * Keeps two process-wide tables in one function-local registry, built on first use: resets in
 * joining order and a count per sink name. Join fills the first, and ResetAll walks a copy of it
 * backwards. A SinkToken raises its name's count when it receives an uninstaller and lowers it in
 * Release.
 */
#include "platform/core/statics.h"

#include <algorithm>
#include <map>
#include <utility>

#include "platform/core/check.h"

namespace narravel::platform {
namespace {

struct Registry {
    std::vector<std::pair<std::string, Statics::Reset>> statics;
    std::map<std::string, int> installedSinks;
};

Registry& R() {
    static Registry registry;
    return registry;
}

} // namespace

bool Statics::Join(std::string name, Reset reset) {
    auto& statics = R().statics;
    const bool known =
        std::any_of(statics.begin(), statics.end(), [&](const auto& entry) { return entry.first == name; });
    NARRAVEL_CHECK(!known, "a static joined the registry twice");
    if (!known) statics.emplace_back(std::move(name), std::move(reset));
    return true;
}

void Statics::ResetAll() {
    // Copied: a reset may join nothing, but must not see the list change under it either.
    const auto statics = R().statics;
    for (auto it = statics.rbegin(); it != statics.rend(); ++it)
        if (it->second) it->second();
}

std::vector<std::string> Statics::Names() {
    std::vector<std::string> names;
    for (const auto& entry : R().statics)
        names.push_back(entry.first);
    return names;
}

std::vector<std::string> Statics::InstalledSinks() {
    std::vector<std::string> names;
    for (const auto& [name, count] : R().installedSinks)
        if (count > 0) names.push_back(name);
    return names;
}

// A count rather than a flag: with two tokens of one name alive, releasing one leaves 1 and the
// name stays listed.
void Statics::NoteInstalled(const std::string& name, int delta) {
    auto& count = R().installedSinks[name];
    count = std::max(0, count + delta);
}

SinkToken::SinkToken(std::string name, std::function<void()> uninstall)
    : name_(std::move(name)), uninstall_(std::move(uninstall)) {
    if (uninstall_) Statics::NoteInstalled(name_, 1);
}

// A moved-from std::function has an unspecified value, so the source is set to null explicitly;
// otherwise both tokens could uninstall.
SinkToken::SinkToken(SinkToken&& other) noexcept
    : name_(std::move(other.name_)), uninstall_(std::exchange(other.uninstall_, nullptr)) {}

SinkToken& SinkToken::operator=(SinkToken&& other) noexcept {
    if (this != &other) {
        // Uninstalls the sink held so far; overwriting uninstall_ would leave that sink installed
        // and its count raised.
        Release();
        name_ = std::move(other.name_);
        uninstall_ = std::exchange(other.uninstall_, nullptr);
    }
    return *this;
}

void SinkToken::Release() {
    // Emptied before the call, so a re-entry or a later Release finds nothing to do.
    auto uninstall = std::exchange(uninstall_, nullptr);
    if (!uninstall) return;
    Statics::NoteInstalled(name_, -1);
    uninstall();
}

} // namespace narravel::platform
