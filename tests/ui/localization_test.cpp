// Localization: lookups, table installation, label bindings and literal "{0}" replacement.
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/ui/label.h"
#include "platform/ui/rect_transform.h"
#include "ui/localization.h"
#include "ui/text_util.h"

namespace narravel::player::ui {
namespace {

using platform::Entity;
using platform::Label;

// Tests the key-to-text lookup and the labels tied to it. Localization keeps its table and
// bindings in static state, so each test starts and ends with a reset. A label's text at the time
// of Register becomes its key, and each later SetI18N writes the new translation, or the key
// itself, into the bound labels. Unregistering or destroying a label ends this. The remaining
// tests cover replacing "{0}" in translated texts and the no-break space conversion.
class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override { Localization::Reset(); }
    // Runs before the fixture's world is destroyed, so no binding to one of its labels is left for
    // the next test.
    void TearDown() override { Localization::Reset(); }

    Label* MakeLabel(const char* text, Entity* parent = nullptr) {
        Entity* e = world.CreateEntity("label", parent);
        auto* l = e->AddComponent<Label>();
        l->SetText(text);
        return l;
    }
    platform::World world;
};

TEST_F(LocalizationTest, LookupRules) {
    EXPECT_EQ(Localization::GetText(nullptr), "");
    EXPECT_EQ(Localization().ToString(), "");
    EXPECT_EQ(std::string(Localization("BUTTON_OK")), "BUTTON_OK"); // no table yet
    EXPECT_FALSE(Localization::HasKey("BUTTON_OK"));
    // Three special entries: a key with no text counts as present but still shows the key, and the
    // empty string is a key like any other.
    Localization::SetI18N(Localization::TextTable{{"BUTTON_OK", "OK"}, {"NULL_TEXT", std::nullopt}, {"", "empty key"}});
    EXPECT_EQ(std::string(Localization("BUTTON_OK")), "OK");
    EXPECT_EQ(std::string(Localization("MISSING")), "MISSING");
    EXPECT_EQ(std::string(Localization("NULL_TEXT")), "NULL_TEXT");
    EXPECT_TRUE(Localization::HasKey("NULL_TEXT"));
    EXPECT_EQ(std::string(Localization("")), "empty key");
}

TEST_F(LocalizationTest, BackslashNBecomesALineFeedAndNothingElseChanges) {
    // "A" holds a backslash followed by n, "B" a real line feed. In "C" only the final backslash
    // and n are joined into a line feed, so the backslash before them stays, as does the \t pair.
    Localization::SetI18N(Localization::TextTable{{"A", "one\\ntwo"}, {"B", "one\ntwo"}, {"C", "a\\tb\\\\n"}});
    EXPECT_EQ(std::string(Localization("A")), "one\ntwo");
    EXPECT_EQ(std::string(Localization("B")), "one\ntwo");
    EXPECT_EQ(std::string(Localization("C")), "a\\tb\\\n");
}

TEST_F(LocalizationTest, RegisteredLabelsFollowEveryNewTable) {
    Label* title = MakeLabel("TXT_TITLE");
    // The label's current text is taken as the key, so Register must come before anything else
    // writes a translation there.
    Localization::Register(title);
    EXPECT_EQ(title->text(), "TXT_TITLE"); // no table: the key
    Localization::SetI18N(std::map<std::string, std::string>{{"TXT_TITLE", "Title"}});
    EXPECT_EQ(title->text(), "Title");
    Localization::SetI18N(std::map<std::string, std::string>{{"TXT_TITLE", "Titel"}});
    EXPECT_EQ(title->text(), "Titel");
    // A smaller table turns the label back into its key.
    Localization::SetI18N(std::map<std::string, std::string>{});
    EXPECT_EQ(title->text(), "TXT_TITLE");
}

TEST_F(LocalizationTest, RegisteringTwiceKeepsTheKeyNotTheTranslatedText) {
    Localization::SetI18N(std::map<std::string, std::string>{{"K", "first"}});
    Label* l = MakeLabel("K");
    Localization::Register(l);
    // The text found now is the one the binding itself wrote, so it is not taken for a new key;
    // otherwise "first" would be looked up in the next table.
    Localization::Register(l); // the label now shows "first"
    EXPECT_EQ(Localization::BindingCount(), 1u);
    Localization::SetI18N(std::map<std::string, std::string>{{"K", "second"}});
    EXPECT_EQ(l->text(), "second");
    // A view that puts a new key on the label and registers it again rebinds it.
    l->SetText("J");
    Localization::Register(l);
    // Both keys are in the table, so "jay" shows that the old binding to K was replaced and not
    // merely joined by a second one.
    Localization::SetI18N(std::map<std::string, std::string>{{"J", "jay"}, {"K", "kay"}});
    EXPECT_EQ(l->text(), "jay");
}

TEST_F(LocalizationTest, EmptyDesignedTextBindsTheEmptyKey) {
    Label* l = MakeLabel("");
    Localization::Register(l);
    Localization::SetI18N(std::map<std::string, std::string>{{"X", "x"}});
    // The empty key is missing from the table and falls back to itself, so the label stays empty.
    EXPECT_EQ(l->text(), "");
}

TEST_F(LocalizationTest, UnregisterWalksTheSubtreeAndDestroyedLabelsAreSkipped) {
    Entity* root = world.CreateEntity("view"); // no label of its own
    Label* a = MakeLabel("A", root);
    // Placed below another label, so Unregister has to go down more than one level from the root.
    Label* b = MakeLabel("B", &a->GetEntity());
    Label* other = MakeLabel("C");
    Localization::Register(a);
    Localization::Register(b);
    Localization::Register(other);
    Localization::Unregister(root);
    EXPECT_EQ(Localization::BindingCount(), 1u);
    Localization::SetI18N(std::map<std::string, std::string>{{"A", "a"}, {"B", "b"}, {"C", "c"}});
    // An unbound label keeps the text it had, here still its key because no table was installed
    // before.
    EXPECT_EQ(a->text(), "A");
    EXPECT_EQ(b->text(), "B");
    EXPECT_EQ(other->text(), "c");
    world.DestroyImmediate(&other->GetEntity());
    // Installing a table is also when the binding of a destroyed label is dropped, as the count
    // below shows.
    Localization::SetI18N(std::map<std::string, std::string>{{"C", "c2"}});
    EXPECT_EQ(Localization::BindingCount(), 0u);
    // Null is accepted by both calls and does nothing.
    Localization::Register(nullptr);
    Localization::Unregister(nullptr);
}

TEST_F(LocalizationTest, ServerTextsAreNeverFormatStrings) {
    Localization::SetI18N(Localization::TextTable{{"LOGIN_BONUS_RUBIES_MESSAGE", "You got {0} rubies! {1} {0} {} {0"}});
    // Each "{0}" is replaced; other numbers, empty braces and an unclosed brace remain as written.
    EXPECT_EQ(Localization::Format(Localization("LOGIN_BONUS_RUBIES_MESSAGE"), "5"), "You got 5 rubies! {1} 5 {} {0");
    // The inserted argument is not searched again; if it were, this one would be replaced by
    // itself without end.
    EXPECT_EQ(TextUtil::ReplaceArgument("%s %n {0}", "{0}"), "%s %n {0}");
}

TEST(TextUtilTest, NoBreakSpaces) {
    EXPECT_EQ(TextUtil::ToNoBreakSpaces("abc"), "abc");
    EXPECT_EQ(TextUtil::ToNoBreakSpaces("a b"), "a\u00A0b");
    // Two spaces in a row become two no-break spaces; they are not merged.
    EXPECT_EQ(TextUtil::ToNoBreakSpaces(u"a b  c"), u"a\u00A0b\u00A0\u00A0c");
    EXPECT_EQ(TextUtil::ToNoBreakSpaces(""), "");
    EXPECT_EQ(TextUtil::ToNoBreakSpaces(static_cast<const char*>(nullptr)), "");
    // The three bytes of the Japanese letter pass through whole, the space becomes the two bytes
    // C2 A0, and the tab is left alone.
    EXPECT_EQ(TextUtil::ToNoBreakSpaces("\xE3\x81\x82 \t"), "\xE3\x81\x82\xC2\xA0\t");
}

} // namespace
} // namespace narravel::player::ui
