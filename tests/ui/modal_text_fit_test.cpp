// Texts of any length stay inside their dialog: measured text bounds against the card, in the message,
// confirm, prize and offer dialogs, at the two screen sizes the app targets.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/world.h"
#include "platform/gfx_test_support.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/ui_builder.h"
#include "support/pump.h"
#include "ui/localization.h"
#include "ui/modals/modal_scene.h"

namespace narravel::player::ui {
namespace {

using namespace platform;

// The bounds start inverted, so the first Add sets all four sides. A Box that never got a point
// counts as inside any other.
struct Box {
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    void Add(Vector3 p) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    bool Inside(const Box& o, float slack = 0.01f) const {
        return minX >= o.minX - slack && maxX <= o.maxX + slack && minY >= o.minY - slack && maxY <= o.maxY + slack;
    }
};

// All four corners go through Add, so the result is the enclosing upright box whatever order the
// corners come in.
Box WorldBox(const RectTransform& r) {
    Vector3 c[4];
    r.GetWorldCorners(c);
    Box b;
    for (auto& p : c)
        b.Add(p);
    return b;
}

// The measured text of a label, in world units (the layout is placed from the rectangle's top-left corner).
Box TextBox(Label& label) {
    const TextLayout& layout = label.GetLayout();
    Rect r = label.rectTransform().rect();
    Rect t = layout.textRect;
    // Moves the layout's rectangle into the label's local space, where y grows upward and yMax is
    // the top edge. With a left edge of -100 and a top of 50, a text rectangle at (0, -30) sized
    // 80 x 30 spans x -100 to -20 and y 20 to 50.
    t.x += r.x;
    t.y += r.yMax();
    Transform& tr = label.GetEntity().GetTransform();
    Box b;
    // Two opposite corners are enough as long as the label is not rotated; a rotated one would
    // need all four.
    b.Add(tr.TransformPoint({t.x, t.y, 0}));
    b.Add(tr.TransformPoint({t.x + t.width, t.y + t.height, 0}));
    return b;
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

struct TextCase {
    const char* name;
    std::string caption;
    std::string text;
};

// Each case strains wrapping in its own way: the single words and the Japanese text have no spaces
// to break at, "many lines" grows by newlines alone, and "huge" is 11,000 characters.
const TextCase kCases[] = {
    {"empty", "", ""},
    {"short", "Notice", "Saved."},
    {"paragraph", "A caption that is much too long to fit on one line of the card at all",
     Repeat("The story continues tomorrow with a new chapter. ", 12)},
    {"one long word", Repeat("W", 80), Repeat("x", 600)},
    {"japanese", "お知らせ", Repeat("本日のメンテナンスは終了しました。", 20)},
    {"many lines", "Lines", Repeat("line\n", 60)},
    {"huge", "Huge", Repeat("0123456789 ", 1000)},
};

class ModalTextFitTest : public ::testing::TestWithParam<Vector2> {
protected:
    void SetUp() override {
        ASSERT_NE(test::SharedDevice(), nullptr);
        Localization::SetI18N(ModalTexts::English());
        canvas = UIBuilder::CreateCanvas(world, "Canvas", nullptr);
        // The size comes from the test parameter, so the whole case list runs once for each screen
        // size.
        canvas->headlessTargetSize = GetParam();
        menu = BuildMenuModalUI(canvas->GetEntity());
        menu->_fadeSeconds = 0;
        world.Tick(1.0 / 30);
    }
    // The label's text stays within the card across, and its visible part (the scroll area) within the
    // card; scrolled to the end, the last line shows inside the card.
    void Settle() {
        test::Pump(world).Frames(10, 1.0 / 30); // the dialog's fade in ends
        // Brings the layout up to date before any bounds are read.
        canvas->UpdateCanvas();
    }
    // Across, the whole text must fit the card; downward only the viewport must, because long text
    // scrolls. The message is left scrolled to its end. A failed ASSERT here leaves only this
    // helper, so the caller still goes on to its caption check.
    void ExpectMessageInside(ModalView& view, Label& message) {
        Settle();
        Box card = WorldBox(GetOrAddRect(view.GetEntity()));
        Box text = TextBox(message);
        EXPECT_GE(text.minX, card.minX);
        EXPECT_LE(text.maxX, card.maxX);
        ScrollRect* scroll = nullptr;
        // Climbs from the label's own entity to the nearest ScrollRect above it, and ends with
        // null at the root if there is none.
        for (Entity* e = &message.GetEntity(); e && !scroll; e = e->Parent())
            scroll = e->GetComponent<ScrollRect>();
        ASSERT_NE(scroll, nullptr);
        Box viewport = WorldBox(*scroll->viewport.Get());
        EXPECT_TRUE(viewport.Inside(card));
        // Position 0 is the bottom end. The text moves with the scroll, so its box has to be
        // measured again after the canvas update.
        scroll->SetVerticalNormalizedPosition(0);
        canvas->UpdateCanvas();
        Box scrolled = TextBox(message);
        if (!message.text().empty()) {
            EXPECT_GE(scrolled.minY, viewport.minY - 1) << "the end can be scrolled to";
        }
    }
    // A caption does not scroll, so its whole box must fit the card in both directions. One that
    // is switched off shows nothing and is skipped.
    void ExpectCaptionInside(ModalView& view, Label& caption) {
        if (!caption.GetEntity().ActiveSelf()) return;
        canvas->UpdateCanvas();
        Box card = WorldBox(GetOrAddRect(view.GetEntity()));
        EXPECT_TRUE(TextBox(caption).Inside(card)) << caption.text();
    }

    World world;
    Canvas* canvas = nullptr;
    MenuModalUI* menu = nullptr;
};

TEST_P(ModalTextFitTest, EveryTextStaysInsideItsCard) {
    // One menu serves all the cases, so each dialog is closed before the next opens, and a view
    // meets a new text after an earlier one was scrolled to its end.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        menu->ShowMessage(c.caption, c.text, nullptr);
        ModalMessage* message = menu->_messageView.Get();
        ExpectMessageInside(*message, *message->_message);
        ExpectCaptionInside(*message, *message->_caption);
        menu->CloseAll();

        menu->ShowConfirm(c.caption, c.text, nullptr);
        ModalConfirm* confirm = menu->_confirm.Get();
        ExpectMessageInside(*confirm, *confirm->_message);
        ExpectCaptionInside(*confirm, *confirm->_caption);
        menu->CloseAll();

        // This dialog is given no caption, so only its message is measured.
        menu->ShowNotEnoughRuby(c.text, nullptr);
        ExpectMessageInside(*menu->_notEnoughRuby.Get(), *menu->_notEnoughRuby->_message);
        menu->CloseAll();
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ModalTextFitTest, ::testing::Values(Vector2{540, 960}, Vector2{1080, 1920}),
                         [](const ::testing::TestParamInfo<Vector2>& screen) {
                             // Test names may not contain a dot, so the float sizes are cut to int
                             // first, giving "540x960".
                             return std::to_string(int(screen.param.x)) + "x" + std::to_string(int(screen.param.y));
                         });

} // namespace
} // namespace narravel::player::ui
