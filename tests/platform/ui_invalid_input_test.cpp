// Bad values reaching the UI toolkit (from content, the server or a careless caller) give defined results.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/input/input.h"
#include "support/log_capture.h"
#include "ui_test_support.h"

namespace narravel::test {
namespace {

using namespace platform;

// Feeds out-of-range, non-finite and ill-formed values to sprites, sliders, scrollbars, labels,
// dropdowns and list views, then reads the outcome back through their getters. The fixture adds a
// 200 x 200 canvas on top of the base set-up, and the widget tests hang their objects on it. The
// sprite and typed-text tests work without it.
class UiInvalidInputTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas(200, 200);
    }
    Canvas* canvas = nullptr;
};

TEST_F(UiInvalidInputTest, SpriteRectOutsideItsTextureFallsBackToTheWholeTexture) {
    std::vector<Color32> px(16, Color32{});
    auto texture = Texture::FromPixels32(4, 4, px);
    LogCapture log;
    // The rectangle starts inside the 4 x 4 texture but would end at 12, so a check of its origin
    // alone would let it through.
    auto sprite = Sprite::Create(texture, {2, 2, 10, 10});
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->rect, (Rect{0, 0, 4, 4}));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Sprite::Create"));
    // Without a texture there is no whole rectangle to fall back to, so the result is null.
    EXPECT_EQ(Sprite::Create(nullptr, {0, 0, 1, 1}), nullptr);
    // Comparisons with NaN are false, so a plain "greater than the width" test would miss this
    // one.
    EXPECT_EQ(Sprite::Create(texture, {0, 0, std::nanf(""), 1})->rect, (Rect{0, 0, 4, 4}));
}

TEST_F(UiInvalidInputTest, NonFiniteValuesClampIntoRange) {
    Slider* s = UIBuilder::CreateSlider(canvas->GetEntity(), "s", UIRect::At({}, {100, 20}));
    // NaN has no nearest bound, and the lower end of the range is the defined answer; infinity
    // goes to the upper end.
    s->SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(s->value(), 0);
    s->SetValue(std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(s->value(), 1);
    Scrollbar* b = UIBuilder::CreateScrollbar(canvas->GetEntity(), "b", UIRect::At({}, {20, 100}));
    b->SetValue(std::numeric_limits<float>::quiet_NaN());
    b->SetSize(-3);
    EXPECT_FLOAT_EQ(b->value(), 0);
    EXPECT_FLOAT_EQ(b->size(), 0);
}

TEST_F(UiInvalidInputTest, HostileLabelTextLaysOutWithinBounds) {
    Label* l = UIBuilder::CreateLabel(canvas->GetEntity(), "l", UIRect::At({}, {100, 100}), "", Mono());
    l->SetText("<size=999999>x</size><size=-5>y</size><color=#GGGGGG>z</color>");
    const TextLayout& layout = l->GetLayout();
    ASSERT_FALSE(layout.glyphs.empty());
    EXPECT_LE(layout.glyphs.front().pixelSize, kMaxPixelSize);
    l->SetText(std::string_view("\xFF\xFE broken \xC3")); // ill-formed UTF-8 reads as replacement characters
    EXPECT_FALSE(l->GetLayout().glyphs.empty());
    l->SetText(u"\xD800 lone surrogate");
    EXPECT_FALSE(l->GetLayout().glyphs.empty());
    l->fontSize = -100;
    l->resizeTextForBestFit = true;
    // The bounds are both out of range and reversed, yet the chosen size must stay between the two
    // constants.
    l->resizeTextMinSize = 500000;
    l->resizeTextMaxSize = -1;
    EXPECT_GE(l->cachedBestFitSize(), kMinPixelSize);
    EXPECT_LE(l->cachedBestFitSize(), kMaxPixelSize);
    // Nothing is compared here: the step passes if drawing the label with these settings
    // completes.
    canvas->BuildDrawList();
}

TEST_F(UiInvalidInputTest, DropdownWithAStaleIndexShowsNothingAndListsAreSafe) {
    Dropdown* d = UIBuilder::CreateDropdown(canvas->GetEntity(), "d", UIRect::At({}, {100, 20}), Mono());
    // The list has no options yet, so an index past the end and a negative one both leave the
    // caption empty.
    d->SetValueWithoutNotify(7);
    EXPECT_EQ(d->captionText->text(), "");
    d->SetValueWithoutNotify(-3);
    EXPECT_EQ(d->captionText->text(), "");
    d->Show(); // an empty list opens and closes without harm
    d->Hide();
    auto* list = canvas->GetEntity().AddComponent<RecyclingListView>();
    list->Rebuild(1000000); // no scroll rect or template: nothing is made
    EXPECT_EQ(list->ActiveItemCount(), 0u);
    list->Rebuild(-5);
    EXPECT_EQ(list->itemCount(), 0);
}

TEST_F(UiInvalidInputTest, TypedTextIsClearedEveryFrame) {
    InputState input;
    input.TextInput("abc");
    EXPECT_EQ(input.inputString(), "abc");
    input.BeginFrame();
    EXPECT_EQ(input.inputString(), "");
}

} // namespace
} // namespace narravel::test
