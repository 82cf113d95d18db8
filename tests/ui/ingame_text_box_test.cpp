// The game text box: typewriter reveal, completion, background alpha, the name plate and Japanese mode.
#include <string>

#include "platform/core/entity.h"
#include "platform/text/text_encoding.h"
#include "support/ingame_ui_fixture.h"
#include "ui/ingame/game_text_ui.h"

namespace narravel::test {
namespace {

using player::ui::GameTextUI;

// Follows a line of dialogue from SetText on the controller to the label the player sees. A reveal
// advances only with the frames the test runs, so the text can be inspected at exact times, and
// CompleteText or hiding the box ends it early. Some tests read label text and sizes, others the
// computed layout or the rendered pixels. Japanese mode switches to a second label with its own
// wrapping and font fitting.
class TextBoxTest : public InGameUiTest {
protected:
    void SetUp() override {
        InGameUiTest::SetUp();
        Build();
        // A newly registered controller leaves the box hidden, so it is shown here for the tests
        // that type text.
        controller->SetTextBoxVisible(true);
    }
    // Reads whichever label is in use, so the same helper serves normal and Japanese mode.
    std::u16string Shown() { return Box().ActiveLabel()->text16(); }
};

TEST_F(TextBoxTest, RegisteringLeavesTheBoxHiddenAndTheReadyIconOff) {
    // Turned on first, so that finding it off below proves the new controller switched it off.
    controller->ShowReadyIcon(true);
    // The old controller must be gone before the new one is built. Assigning directly would
    // construct the new one first and destroy the old one after it had installed itself.
    controller.reset();
    controller = std::make_unique<player::ui::GameUIController>(view); // installs itself
    EXPECT_FALSE(Box().GetEntity().ActiveSelf());
    EXPECT_FALSE(Box()._readyIcon->ActiveSelf());
}

TEST_F(TextBoxTest, RevealTypesAHundredCharactersPerSecondAndEndsWithTheWholeText) {
    // At 100 characters a second these take 1.5 s. The tags around them do not count towards the
    // time.
    const std::string text(150, 'a');
    controller->SetText("Mira", "<b>" + text + "</b>");
    EXPECT_EQ(Shown(), u"");
    EXPECT_FALSE(controller->IsTextComplete());
    Frames(5, 0.1); // 0.5 s
    // The first 50 shown, the rest kept in place but transparent.
    EXPECT_TRUE(Shown().starts_with(u"<b>" + std::u16string(50, u'a') + u"</b><color=#00000000>")) << "0.5 s";
    // 14 steps make 1.4 s, or 140 characters, so the line is still one step short of complete.
    Frames(9, 0.1);
    EXPECT_FALSE(controller->IsTextComplete());
    Frames(1, 0.1); // 1.5 s: all 150 shown
    EXPECT_TRUE(controller->IsTextComplete());
    // The finished label holds the source text again, without the transparent colour tag used
    // while typing.
    EXPECT_EQ(Shown(), platform::Utf8ToUtf16("<b>" + text + "</b>"));
}

TEST_F(TextBoxTest, CompleteAndHideEndARevealAndOnlyThen) {
    EXPECT_FALSE(Box().CompleteText()) << "no reveal running";
    controller->SetText("", "Hello there");
    // After 0.05 s about 5 of the 11 characters are out, so the reveal is certainly still running
    // when the box is hidden.
    Frames(1, 0.05);
    controller->SetTextBoxVisible(false); // hiding completes the line
    controller->SetTextBoxVisible(true);
    EXPECT_TRUE(controller->IsTextComplete());
    EXPECT_EQ(Shown(), u"Hello there");
    // The return value tells whether a reveal was ended by this call; a second completion is
    // harmless and leaves the text as it is.
    EXPECT_FALSE(Box().CompleteText());
    EXPECT_EQ(Shown(), u"Hello there");
    // A line of markup only has nothing to type: complete at once, no hang.
    controller->SetText("", "<b></b><unknown>");
    EXPECT_TRUE(controller->IsTextComplete());
}

TEST_F(TextBoxTest, BackgroundAlphaIsClampedAndKeepsTheColours) {
    // Taken before any change, because the setter must replace the alpha alone.
    const platform::Color before = Box()._textBg->color();
    for (auto [in, out] : {std::pair{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.6f, 0.6f}}) {
        controller->SetTextBoxAlpha(in);
        EXPECT_FLOAT_EQ(Box()._textBg->color().a, out) << in;
        EXPECT_FLOAT_EQ(Box()._speakerBg->color().a, out) << in;
        EXPECT_FLOAT_EQ(Box()._textBg->color().r, before.r);
    }
}

TEST_F(TextBoxTest, TheNamePlateGrowsWithTheNameBetweenItsFirstWidthAndItsRoom) {
    // This minimum is static and outlives a single test. With zero stored, the next SetText
    // records the plate's width again, which is read back below.
    GameTextUI::speakerMinWidth = 0;
    controller->SetText("Al", "Hi");
    auto& plate = Box()._speakerBg->rectTransform();
    const float first = GameTextUI::speakerMinWidth;
    EXPECT_GT(first, 0);
    EXPECT_FLOAT_EQ(plate.sizeDelta().x, first) << "a short name keeps the first width";
    controller->SetText("Captain Alexandra", "Hi");
    EXPECT_GT(plate.sizeDelta().x, first);
    // The container's width is the upper limit for the plate, however long the name is.
    const float room = Box()._speakerBox->rect().width;
    controller->SetText(std::string(200, 'W'), "Hi");
    EXPECT_FLOAT_EQ(plate.sizeDelta().x, room) << "a very long name is held to the room";
    EXPECT_TRUE(Box()._speaker->resizeTextForBestFit);
    // ... and drawn inside the plate: shrunk, then shortened where shrinking is not enough.
    Frames(1);
    for (const std::string& name : {std::string(200, 'W'), std::string("Captain Alexandra of the Northern Harbour")}) {
        controller->SetText(name, "Hi");
        platform::Label& speaker = *Box()._speaker.Get();
        // SetText has just resized the plate and no frame runs in between, so the rectangles must
        // be brought up to date before the layout is measured against them.
        speaker.rectTransform().ForceUpdateRectTransforms();
        const platform::TextLayout& layout = speaker.GetLayout();
        EXPECT_LE(layout.size.x, speaker.rectTransform().rect().width + 0.01f) << name;
        // Shortening must leave part of the name readable; an empty layout would pass the width
        // check alone.
        EXPECT_GT(layout.glyphs.size(), 1u) << name;
    }
    controller->SetText("", "Narration");
    EXPECT_FALSE(Box()._speakerBox->GetEntity().ActiveSelf());
}

TEST_F(TextBoxTest, JapaneseModeDropsTheMarkupWrapsAndFitsTheFont) {
    controller->SetJpTextMode(true);
    EXPECT_TRUE(controller->IsJpTextShown());
    const std::string text = "<b>今日は</b>とても良い天気ですね。散歩に行きましょうか、それとも家で本を読みますか。";
    controller->SetText("ミラ", text);
    // Without this the label would still hold the transparent part of the reveal and its tag,
    // which would upset the line lengths measured below.
    controller->CompleteText();
    const std::u16string shown = Shown();
    EXPECT_EQ(shown.find(u"<b>"), std::u16string::npos);
    size_t start = 0;
    // Each line runs from the character after the previous line feed to the next one: a break at
    // index 18 gives a length of 18 and a new start at 19. The last line has no line feed and is
    // not measured.
    for (size_t nl = shown.find(u'\n'); nl != std::u16string::npos; nl = shown.find(u'\n', start)) {
        EXPECT_LE(nl - start, 18u);
        start = nl + 1;
    }
    EXPECT_NE(shown.find(u'\n'), std::u16string::npos) << "wrapped";
    // 18 hiragana at the fitted size fill the label's width (within a character).
    platform::Label& jp = *Box()._textJp.Get();
    const float width = jp.rectTransform().rect().width;
    const float perChar = jp.GetCharacterAdvance(U'\u3042', jp.fontSize, jp.fontStyle);
    // The fitted size is a whole number, so the 18 characters seldom fill the width exactly; one
    // character's advance plus one unit is allowed.
    EXPECT_NEAR(perChar * 18, width, perChar + 1);
    controller->SetJpTextMode(false);
    EXPECT_FALSE(controller->IsJpTextShown());
}

// An 82-character line is five lines of 18: the font shrinks so the fifth shows in the box too, and it
// keeps that size while the line is typed.
TEST_F(TextBoxTest, JapaneseModeShrinksALongLineIntoTheBox) {
    controller->SetJpTextMode(true);
    std::string text;
    // Every tenth character is a full stop, so line breaks also have to deal with punctuation.
    for (int i = 0; i < 82; ++i)
        text += i % 10 == 9 ? "。" : "あ";
    controller->SetText("ミラ", text);
    platform::Label& jp = *Box()._textJp.Get();
    // Read while the reveal is still running, to be compared with the size after completion. A
    // difference would make the text jump as it ends.
    const int typingSize = jp.fontSize;
    controller->CompleteText();
    Frames(1);
    EXPECT_EQ(jp.fontSize, typingSize);
    const platform::TextLayout& layout = jp.GetLayout();
    const platform::Rect rect = jp.rectTransform().rect();
    EXPECT_EQ(layout.lines.size(), 5u);
    EXPECT_LE(layout.size.y, rect.height + 0.01f) << "every line inside the box";
    EXPECT_LE(layout.size.x, rect.width + 0.01f);
    // Equal to the number of characters put in, so the text fitted by shrinking and not by being
    // cut off.
    EXPECT_EQ(layout.glyphs.size(), 82u) << "every character laid out";
}

TEST_F(TextBoxTest, AVeryLongLineShrinksAndIsClippedToTheBox) {
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "word" + std::to_string(i) + " ";
    controller->SetText(std::string(500, 'N'), text);
    controller->CompleteText();
    Frames(2);
    const auto px = Render();
    // Best fit has reached its lower limit, so what still does not fit can only be clipped, which
    // the pixel checks below confirm.
    EXPECT_EQ(Box()._text->cachedBestFitSize(), Box()._text->resizeTextMinSize);
    // The rows above the box stay clear of letters (only the plate and the buttons are there).
    const int w = camera->targetTexture->width(), h = camera->targetTexture->height();
    int light = 0;
    // Row 0 is the top of the picture, so this band runs from 30 to 55 percent of the height
    // downwards; at a height of 960 that is rows 288 to 527.
    for (int y = h * 30 / 100; y < h * 55 / 100; ++y)
        for (int x = 0; x < w; ++x)
            if (px[size_t(y) * size_t(w) + size_t(x)].g > 150) ++light;
    EXPECT_EQ(light, 0);
    // Below the box, nothing either.
    for (int x = 0; x < w; ++x)
        EXPECT_LT(px[size_t(h - 3) * size_t(w) + size_t(x)].g, 60) << x;
}

TEST_F(TextBoxTest, AutoButtonsAndReadyIconFollowTheContentModule) {
    controller->ShowAutoMode(true);
    EXPECT_TRUE(Box()._autoOnBtn->ActiveSelf());
    EXPECT_FALSE(Box()._autoOffBtn->ActiveSelf());
    controller->ShowAutoMode(false);
    EXPECT_FALSE(Box()._autoOnBtn->ActiveSelf());
    controller->ShowReadyIcon(true);
    EXPECT_TRUE(Box()._readyIcon->ActiveSelf());
}

} // namespace
} // namespace narravel::test
