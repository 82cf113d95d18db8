/*
 * Keeps a process-wide table of texts by name, which AddText fills and LoadText reads.
 */
#include "platform/services/built_in_resources.h"

#include <map>

#include "platform/core/statics.h"

namespace narravel::platform {
namespace {

// Built on first use, so the table exists even when another file's static initialiser adds a text.
std::map<std::string, std::string>& Texts() {
    static std::map<std::string, std::string> texts;
    return texts;
}

const bool kJoined = Statics::Join("platform.built_in_resources", [] { Texts().clear(); });

} // namespace

void BuiltInResources::AddText(const std::string& name, std::string text) { Texts()[name] = std::move(text); }

void BuiltInResources::Remove(const std::string& name) { Texts().erase(name); }

std::optional<std::string> BuiltInResources::LoadText(const std::string& name) {
    auto it = Texts().find(name);
    if (it == Texts().end()) return std::nullopt;
    // Returns a copy, which stays valid after Remove or a replacement.
    return it->second;
}

} // namespace narravel::platform
