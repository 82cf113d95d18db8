/*
 * Keeps the installed text table and the list of bound labels in one shared state and translates
 * keys through it. SetI18N builds a complete new table before swapping it in, then Refresh
 * rewrites the bound labels. Bindings store the key and not the text shown, which is what lets a
 * label be translated again after each change of language.
 */
#include "ui/localization.h"

#include <memory>
#include <vector>

#include "platform/core/entity.h"
#include "platform/core/object.h"
#include "platform/core/statics.h"
#include "platform/ui/label.h"
#include "ui/text_util.h"

namespace narravel::player::ui {

namespace {
const bool kLocalizationStatics = platform::Statics::Join("ui.localization", [] { Localization::Reset(); });
} // namespace
namespace {

using platform::Label;
using platform::Ref;

struct LabelBinding {
    Ref<Label> label;
    Localization localization;
};

struct State {
    std::unique_ptr<Localization::TextTable> table;
    std::vector<LabelBinding> bindings;
};

// Created on first use, so it does not depend on the order in which static objects of different
// source files are initialised.
State& GetState() {
    static State state;
    return state;
}

std::string UnescapeNewlines(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // The length test keeps a lone backslash at the end as it is. An escaped backslash is not
        // recognised: two backslashes and an n give one backslash and a line feed.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            out.push_back('\n');
            ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// Drops the bindings of destroyed labels.
void Prune(State& s) {
    std::erase_if(s.bindings, [](const LabelBinding& b) { return !b.label.Get(); });
}

void Refresh() {
    State& s = GetState();
    Prune(s);
    // Work on a copy: a label's text setter must not invalidate the walk.
    auto bindings = s.bindings;
    // Each reference is read again here, since setting one label's text could have destroyed a
    // later label in the copy.
    for (const LabelBinding& b : bindings)
        if (Label* label = b.label.Get()) label->SetText(Localization::GetText(b.localization));
}

} // namespace

std::string Localization::GetText(const Localization* l) {
    if (!l || !l->key_) return {};
    const State& s = GetState();
    if (!s.table) return *l->key_;
    auto it = s.table->find(*l->key_);
    // A null text falls through to the key, but an empty string counts as a translation and is
    // returned.
    if (it != s.table->end() && it->second) return *it->second;
    return *l->key_;
}

std::string Localization::Format(const Localization& l, std::string_view argument) {
    return TextUtil::ReplaceArgument(GetText(l), argument);
}

void Localization::SetI18N(const TextTable& texts) {
    auto table = std::make_unique<TextTable>();
    table->reserve(texts.size());
    for (const auto& [key, text] : texts)
        table->emplace(key, text ? std::optional<std::string>(UnescapeNewlines(*text)) : std::nullopt);
    GetState().table = std::move(table);
    Refresh();
}

void Localization::SetI18N(const std::map<std::string, std::string>& texts) {
    TextTable table;
    for (const auto& [key, text] : texts)
        table.emplace(key, text);
    SetI18N(table);
}

// Also true for a key whose text is null, although GetText then answers with the key itself.
bool Localization::HasKey(std::string_view key) {
    const State& s = GetState();
    return s.table && s.table->count(std::string(key)) > 0;
}

bool Localization::HasTable() { return GetState().table != nullptr; }

void Localization::Register(Label* label) {
    if (!label || label->IsDestroying()) return;
    State& s = GetState();
    Prune(s); // views register and destroy labels all the time: keep the list to the living ones
    std::string shown = label->text();
    for (LabelBinding& b : s.bindings) {
        if (b.label.Get() != label) continue;
        // The comparison must come before SetText. A label bound to "ok" and showing its
        // translation "Fine" keeps the key "ok"; if its view has since written "cancel", the
        // binding's key becomes "cancel".
        if (shown != GetText(b.localization)) b.localization = Localization(shown);
        label->SetText(GetText(b.localization));
        return;
    }
    s.bindings.push_back({Ref<Label>(label), Localization(shown)});
    label->SetText(GetText(s.bindings.back().localization));
}

// Walks the whole subtree. The labels keep the text they show; later refreshes just pass them by.
void Localization::Unregister(platform::Entity* node) {
    if (!node) return;
    State& s = GetState();
    for (Label* label : node->GetComponents<Label>())
        std::erase_if(s.bindings, [label](const LabelBinding& b) { return b.label.Get() == label; });
    for (platform::Entity* child : node->Children())
        Unregister(child);
}

size_t Localization::BindingCount() { return GetState().bindings.size(); }

void Localization::Reset() {
    GetState().table.reset();
    GetState().bindings.clear();
}

} // namespace narravel::player::ui
