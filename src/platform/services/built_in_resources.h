#pragma once
// BuiltInResources: text resources built into the app, found by name ("build-info"). The app adds its
// own at start-up (AddText); the statics reset empties the table.
#include <optional>
#include <string>

namespace narravel::platform {

class BuiltInResources {
public:
    // Replaces a text of the same name.
    static void AddText(const std::string& name, std::string text);
    static void Remove(const std::string& name);
    static std::optional<std::string> LoadText(const std::string& name);
};

} // namespace narravel::platform
