// The backlog: tag stripping, line cutting, opening and closing through the controller, recycling of a
// long transcript and wheel scrolling.
#include <string>

#include "platform/core/entity.h"
#include "platform/input/input.h"
#include "platform/text/text_encoding.h"
#include "support/ingame_ui_fixture.h"
#include "ui/ingame/backlog_ui.h"

namespace narravel::test {
namespace {

using player::ui::BacklogUI;
using player::ui::DynamicVScrollText;

// Exercises the transcript list at two levels: the static text functions on plain strings, then a
// built view whose listener supplies the transcript. In the fixture tests the text goes into
// listener.backlog, OnBacklogBtn opens the panel, and a few frames pass before the lines and
// scroll position are read through Lines(). The listener's call log shows what was reported on
// opening and closing. Input is fed through the platform's current Input and takes effect when a
// frame runs.
TEST(BacklogText, StripTagsRemovesOnlyStyleTags) {
    // Spaces inside a tag are tolerated, but an upper-case tag name, an unlisted tag such as link,
    // and a tag without its closing bracket all stay as text.
    const std::pair<std::string, std::string> cases[] = {
        {"<i>a</i> <b>b</b> <size=40>c</size> <color=#FF0000>d</color>", "a b c d"},
        {"<B>keep</B> <link=x>also</link>", "<B>keep</B> <link=x>also</link>"},
        {"< b >spaced</ b >", "spaced"},
        {"open <b never closed", "open <b never closed"},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(BacklogUI::StripTags(in), out) << in;
}

TEST(BacklogText, LinesEndBeforeWhiteSpaceAndEntriesNeverShareALine) {
    using Lines = std::vector<std::u16string>;
    // The first line takes nine characters; the space at index 9 ends it and is dropped, so the
    // next line starts at "ijkl".
    EXPECT_EQ(DynamicVScrollText::CutLines(u"abcd efgh ijkl", 10), (Lines{u"abcd efgh", u"ijkl"}));
    EXPECT_EQ(DynamicVScrollText::CutLines(u"ab\ncd", 10), (Lines{u"ab", u"cd"}));
    // The 24 characters have no break, so they fall into runs of 10, 10 and 4.
    EXPECT_EQ(DynamicVScrollText::CutLines(u"https://example.com/long", 10),
              (Lines{u"https://ex", u"ample.com/", u"long"}))
        << "a run without white space is cut at the limit";
    EXPECT_TRUE(DynamicVScrollText::CutLines(u"  \n\n ", 10).empty());
    EXPECT_EQ(DynamicVScrollText::CutLines(u"ab cd", 0), (Lines{u"a", u"b", u"c", u"d"})) << "never below one";
}

class BacklogTest : public InGameUiTest {
protected:
    void SetUp() override {
        InGameUiTest::SetUp();
        Build();
        controller->SetListener(&listener);
    }
    DynamicVScrollText& Lines() { return *Backlog()._scrollView.Get(); }
    // Content shorter than the viewport would give a negative difference; it is held at 0, the
    // top.
    float EndPosition() { return std::max(0.0f, Lines().ContentSize() - Lines().ViewportSize()); }
};

TEST_F(BacklogTest, AnEmptyTranscriptDoesNotOpenTheBacklog) {
    for (std::string text : {"", "  \n\t "}) {
        // Cleared in each round so that the exact comparison below covers a single button press.
        listener.calls.clear();
        listener.backlog = text;
        view->OnBacklogBtn();
        EXPECT_FALSE(Backlog().IsVisible());
        EXPECT_EQ(listener.calls, (std::vector<std::string>{"backlog off"}));
    }
}

TEST_F(BacklogTest, ShowThenHideReportsClosingTwiceAndAHideAloneOnce) {
    view->HideBacklog();
    EXPECT_EQ(listener.Count("backlog off"), 1u);
    listener.calls.clear();
    listener.backlog = "Mira: Hello\nTheo: Hi\n";
    view->OnBacklogBtn();
    Frames(2);
    EXPECT_TRUE(Backlog().IsVisible());
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"backlog on"}));
    // The line feed after the last entry does not add an empty third line.
    ASSERT_EQ(Lines().Lines().size(), 2u);
    EXPECT_EQ(Lines().Lines()[1], u"Theo: Hi");
    controller->HideBacklog();
    EXPECT_EQ(listener.Count("backlog off"), 2u);
}

TEST_F(BacklogTest, AFiveThousandLineTranscriptRecyclesAFewRowsAndScrollsByTheWheel) {
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "<b>Mira</b>: line " + std::to_string(i) + "\n";
    listener.backlog = text;
    // The second opening gets the same text again: still 5000 lines means the old content was
    // replaced, not appended to, and the position must return to the end.
    for (int open = 0; open < 2; ++open) {
        view->OnBacklogBtn();
        Frames(3);
        ASSERT_EQ(Lines().Lines().size(), 5000u);
        EXPECT_EQ(Lines().Lines()[0], u"Mira: line 0") << "style tags gone";
        EXPECT_NEAR(Lines().ContentPosition(), EndPosition(), 1.0f) << "opens at the end, open " << open;
        // Item objects are reused for whatever part of the list is in view, so their number must
        // not grow with the transcript or with a second opening.
        EXPECT_LT(Lines().CreatedItemCount(), 40u);
        view->HideBacklog();
    }
    view->OnBacklogBtn();
    Frames(3);
    const float end = Lines().ContentPosition();
    platform::Input::Current().Scroll({0, 3}); // three steps up
    Frames(1);
    // Scrolling up lowers the position. The exact difference holds because 5000 lines leave far
    // more than three steps above the end.
    EXPECT_NEAR(Lines().ContentPosition(), end - 3 * Backlog().wheelStep, 1.0f);
    ASSERT_NE(Lines().ItemAt(4990), nullptr) << "the rows near the end are shown";
    Render(); // draws without trouble
    platform::Input::Current().Key(platform::KeyCode::Escape, true);
    Frames(1);
    platform::Input::Current().Key(platform::KeyCode::Escape, false);
    EXPECT_FALSE(Backlog().IsVisible()) << "Escape closes it";
}

TEST_F(BacklogTest, TextGivenBeforeTheStartIsShownAtTheStart) {
    // No frame has run yet, so the text is held in PendingText; the frames below start the UI,
    // which moves it into the list and empties the optional.
    Backlog().UpdateContent("early");
    Backlog().SetVisible(true);
    EXPECT_TRUE(Backlog().PendingText().has_value());
    Frames(2);
    EXPECT_FALSE(Backlog().PendingText().has_value());
    ASSERT_EQ(Lines().Lines().size(), 1u);
    EXPECT_EQ(Lines().Lines()[0], u"early");
}

} // namespace
} // namespace narravel::test
