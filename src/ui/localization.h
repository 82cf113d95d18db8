#pragma once
// Localization: the key-to-text table of the reader's current language and the labels bound to it.
//
// - A `Localization` stands for one key (or none); converting it to a string looks the key up in the
//   table installed at that moment: no key -> "", no table -> the key, a missing key or a null text -> the
//   key itself (so a missing translation shows as its key).
// - `SetI18N` installs a copy of the given table (the two characters "\n" in a text become a line feed;
//   nothing else is interpreted) and re-translates every registered label in registration order.
// - `Register(label)` binds a label to the key it currently shows and translates it at once;
//   `Unregister(node)` drops the bindings of the node's label and of all labels below it.
//   Bindings hold weak references: a destroyed label is skipped and forgotten at the next refresh.
//   Registering a label that is already bound does not stack a second binding: when the label still shows
//   its bound text the registration only translates it again; when it shows something else (its view set a
//   new key) that text becomes the binding's key. So a label never ends up bound to translated text.
// - Texts from the tables are never used as format strings: `Format` replaces "{0}" literally.
// Main thread only.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace narravel::platform {
class Entity;
class Label;
} // namespace narravel::platform

namespace narravel::player::ui {

class Localization {
public:
    using TextTable = std::unordered_map<std::string, std::optional<std::string>>;

    Localization() = default; // no key: shows ""
    explicit Localization(std::string key) : key_(std::move(key)) {}
    explicit Localization(const char* key) : key_(key ? std::optional<std::string>(key) : std::nullopt) {}
    explicit Localization(std::optional<std::string> key) : key_(std::move(key)) {}

    std::string ToString() const { return GetText(this); }
    operator std::string() const { return GetText(this); }

    // The text of a key object (null allowed).
    static std::string GetText(const Localization* localization);
    static std::string GetText(const Localization& localization) { return GetText(&localization); }
    // The text with every "{0}" replaced by `argument` (no other placeholder is read).
    static std::string Format(const Localization& localization, std::string_view argument);

    static void SetI18N(const TextTable& texts);
    static void SetI18N(const std::map<std::string, std::string>& texts);
    static bool HasKey(std::string_view key);
    static bool HasTable();

    static void Register(platform::Label* label);
    static void Unregister(platform::Entity* node);
    // Number of bindings (tests).
    static size_t BindingCount();
    // Drops the table and every binding (tests).
    static void Reset();

private:
    std::optional<std::string> key_;
};

} // namespace narravel::player::ui
