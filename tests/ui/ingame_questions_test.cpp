// The question panel through the controller: free and premium choices, purchases, bad input, and a click
// on a rendered choice button.
#include <string>

#include "platform/core/entity.h"
#include "platform/ui/event_system.h"
#include "support/ingame_ui_fixture.h"
#include "support/log_capture.h"
#include "ui/ingame/question_ui.h"

namespace narravel::test {
namespace {

// Drives the choice list as the story flow does: AddQuestion on the controller creates an item,
// and pressing its button either runs the callback or starts a purchase through the listener. The
// listener's price function decides which of the two applies, and its call log and stored purchase
// callback let a test play the shop. Items are read by index in the order they were added. The
// later tests render the panel to check its bounds and to aim a click at what was drawn.
class QuestionsTest : public InGameUiTest {
protected:
    void SetUp() override {
        InGameUiTest::SetUp();
        Build();
        controller->SetListener(&listener);
    }
    // The button sits on the item's own entity. An index that does not exist throws from at()
    // rather than reading past the list.
    platform::Button* ButtonOf(size_t i) { return Questions().Items().at(i)->GetComponent<platform::Button>(); }
    std::string TextOf(size_t i) { return Questions().Items().at(i)->_choiceText->text(); }
};

TEST_F(QuestionsTest, FreeChoicesAreTakenAtOnceAPremiumOneOnlyAfterItsPurchase) {
    // The price is looked up by id: "gem" costs 30 and everything else, including the empty id,
    // costs 0.
    listener.price = [](const std::string& id) { return id == "gem" ? 30 : 0; };
    std::vector<std::string> taken;
    for (std::string text : {"A", "B", "C"})
        controller->AddQuestion(text, "", [&taken, text] { taken.push_back(text); });
    controller->AddQuestion("Premium", "gem", [&taken] { taken.push_back("Premium"); });
    ASSERT_EQ(Questions().Items().size(), 4u);
    // The report is sent for each question added, not just when the panel first appears.
    EXPECT_EQ(listener.Count("choices on"), 4u);
    EXPECT_TRUE(Questions().GetEntity().ActiveSelf());
    EXPECT_EQ(TextOf(0) + TextOf(1) + TextOf(2), "ABC") << "in the order added";
    EXPECT_EQ(Questions().Items()[3]->_priceText->text(), "30");
    // Code that writes a price has to allow for this null reference on free items.
    EXPECT_EQ(Questions().Items()[0]->_priceText.Get(), nullptr) << "the free template has no price";

    // A press neither removes the choices nor disables the button, so a callback must cope with
    // being run again until the questions are cleared.
    ButtonOf(1)->Press();
    ButtonOf(1)->Press();
    EXPECT_EQ(taken, (std::vector<std::string>{"B", "B"})) << "each press runs the callback";

    ButtonOf(3)->Press();
    EXPECT_EQ(listener.calls.back(), "purchase gem");
    EXPECT_EQ(taken.size(), 2u) << "not taken before the purchase succeeds";
    // The price drops to 0 before the completion runs, so a lookup made during the completion
    // already sees the item as bought.
    listener.price = [](const std::string&) { return 0; }; // bought
    // Calling an empty std::function would throw, so the test stops here if no purchase was
    // started.
    ASSERT_TRUE(listener.pendingPurchase);
    listener.pendingPurchase();
    EXPECT_EQ(taken.back(), "Premium");

    controller->ClearQuestions();
    Frames(1);
    EXPECT_TRUE(Questions().Items().empty());
    EXPECT_FALSE(Questions().GetEntity().ActiveSelf());
    EXPECT_EQ(listener.calls.back(), "choices off");
}

TEST_F(QuestionsTest, AQuestionBeforeTheListenerIsShownFreeAndLogged) {
    controller->SetListener(nullptr);
    // Capturing has to begin before AddQuestion, which writes the warning.
    LogCapture log;
    bool taken = false;
    // The id "gem" has no effect here: with no listener there is nobody to ask for a price, so the
    // choice is taken at the first press.
    controller->AddQuestion("Go", "gem", [&] { taken = true; });
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "before the story-flow listener"));
    ButtonOf(0)->Press();
    EXPECT_TRUE(taken);
}

TEST_F(QuestionsTest, ManyLongEmptyAndMixedScriptChoicesStayInsideThePanel) {
    controller->AddQuestion("", "", [] {});
    controller->AddQuestion(std::string(600, 'x') + " " + std::string(300, 'y'), "", [] {});
    controller->AddQuestion("مرحبا بالعالم — שלום", "", [] {});
    controller->AddQuestion("今日はどこへ行こうか？", "", [] {});
    for (int i = 0; i < 46; ++i)
        controller->AddQuestion("Choice " + std::to_string(i), "", [] {});
    // Four special texts and 46 numbered ones; none is dropped, not even the empty one.
    ASSERT_EQ(Questions().Items().size(), 50u);
    // The best-fit size read at the end is a cached result, so the captions must have been laid
    // out first.
    Frames(2);
    Render();
    // The list is masked to the panel, which lies inside the screen.
    platform::Vector3 corners[4];
    Questions().GetComponent<platform::RectTransform>()->GetWorldCorners(corners);
    platform::Vector3 screen[4];
    view->_canvas->rectTransform().GetWorldCorners(screen);
    // Corner 0 is the lower left and corner 2 the upper right, so these two are enough to compare
    // the rectangles. The 0.01 allows for rounding.
    EXPECT_GE(corners[0].x, screen[0].x - 0.01f);
    EXPECT_GE(corners[0].y, screen[0].y - 0.01f);
    EXPECT_LE(corners[2].x, screen[2].x + 0.01f);
    EXPECT_LE(corners[2].y, screen[2].y + 0.01f);
    auto* caption = Questions().Items()[1]->_choiceText.Get();
    EXPECT_LT(caption->cachedBestFitSize(), 44) << "a long choice shrinks";
}

TEST_F(QuestionsTest, AClickOnARenderedChoiceButtonTakesThatChoice) {
    // Starts at -1 so that a click that hits nothing differs from one that takes choice 0.
    int taken = -1;
    controller->AddQuestion("Stay on deck", "", [&] { taken = 0; });
    controller->AddQuestion("Go down to the cabin", "", [&] { taken = 1; });
    Frames(2);
    const auto px = Render();
    // Find the second button's centre on screen from its rectangle, and check it is drawn there.
    platform::Vector3 c[4];
    Questions().Items()[1]->GetComponent<platform::RectTransform>()->GetWorldCorners(c);
    // The average of two opposite corners is the centre, whatever the pivot of the rectangle.
    const platform::Vector3 mid{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2, c[0].z};
    const platform::Vector3 screen = camera->WorldToScreenPoint(mid);
    const int w = camera->targetTexture->width(), h = camera->targetTexture->height();
    // Screen y counts from the bottom and pixel rows from the top, so the row is mirrored: y 0
    // reads row h - 1. The sample is taken 60 pixels to the left of the centre.
    const platform::Color32 drawn = px[size_t(h - 1 - int(screen.y)) * size_t(w) + size_t(screen.x) - 60];
    EXPECT_GT(drawn.r, 200) << "a light choice button is drawn there";
    auto* events = platform::EventSystem::Current();
    ASSERT_NE(events, nullptr);
    // The press and the release are at the same point, which makes them a click on one button.
    events->Press({screen.x, screen.y});
    events->Release({screen.x, screen.y});
    EXPECT_EQ(taken, 1);
}

TEST_F(QuestionsTest, JapaneseChoicesLoseMarkupUnlessTheLineLengthIsZero) {
    controller->SetJpTextMode(true);
    controller->AddQuestion("<b>はい</b> そうです", "", [] {});
    // Besides losing the tags, the text has its space turned into a no-break space, so the line
    // cannot be broken there.
    EXPECT_EQ(TextOf(0), "はい\u00A0そうです");
    // The value is read when a question is added: zero turns the conversion off for the next one,
    // which keeps its tags and its plain space.
    Questions()._jpCharsPerLine = 0;
    controller->AddQuestion("<b>はい</b> そうです", "", [] {});
    EXPECT_EQ(TextOf(1), "<b>はい</b> そうです");
}

} // namespace
} // namespace narravel::test
