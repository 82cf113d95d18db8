// The view: canvas fitting at two screen sizes (and the constant-pixel matrix), drawing into a texture,
// and the look of the text box on read-back pixels.
#include <cmath>

#include "platform/core/entity.h"
#include "support/ingame_ui_fixture.h"
#include "support/log_capture.h"

namespace narravel::test {
namespace {

using player::ui::GameUIView;

// Checks how the canvas is sized to its target, first as plain arithmetic in ComputeFit and then
// on real pixels. ComputeFit takes the scaler, the canvas's present size and pivot, the camera's
// half height and the target's size, and returns offsets and a scale, or ok = false when it cannot
// fit. The rendered tests build the whole view, complete the text, draw and sample the picture at
// fractions of its size. The last tests cover drawing into another texture and modals with no root
// to show them.
TEST(CanvasFit, ScaleWithScreenSizeTakesTheReferenceHeightAndTheTargetsAspect) {
    platform::CanvasScaler scaler;
    scaler.uiScaleMode = platform::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {1080, 1920};
    // The height stays 1920 while the width follows the target: 1080 for the first two sizes and
    // about 3413 for the wide one.
    for (auto [w, h] : {std::pair{1080, 1920}, {540, 960}, {1920, 1080}}) {
        const auto fit = GameUIView::ComputeFit(&scaler, {800, 600}, {0.5f, 0.5f}, 9.6f, w, h);
        ASSERT_TRUE(fit.ok);
        // The offsets are relative to the present size of 800 by 600, so that size must be added
        // back: a width of 1080 needs them to differ by 280.
        const float width = 800 + fit.offsetMax.x - fit.offsetMin.x;
        const float height = 600 + fit.offsetMax.y - fit.offsetMin.y;
        EXPECT_NEAR(width, 1920.0f * float(w) / float(h), 0.01f) << w << "x" << h;
        EXPECT_NEAR(height, 1920.0f, 0.01f);
        // A half height of 9.6 makes 19.2 world units, spread over 1920 canvas units: a scale of
        // 0.01.
        EXPECT_NEAR(fit.scale.x, 2 * 9.6f / 1920, 1e-6f);
    }
}

TEST(CanvasFit, ConstantPixelSizeKeepsAnInvertibleScaleAndOtherModesAreRefused) {
    platform::CanvasScaler scaler;
    scaler.uiScaleMode = platform::CanvasScaler::ScaleMode::ConstantPixelSize;
    scaler.scaleFactor = 2;
    const auto fit = GameUIView::ComputeFit(&scaler, {}, {0.5f, 0.5f}, 5, 1000, 500);
    ASSERT_TRUE(fit.ok);
    // Factor 2 turns 1000 by 500 pixels into a canvas of 500 by 250. With no size to start from
    // and a centred pivot, half the width lies on each side.
    EXPECT_FLOAT_EQ(fit.offsetMax.x, 250);
    // 10 world units of height over 250 canvas units give 0.04.
    EXPECT_FLOAT_EQ(fit.scale.x, 10.0f / (0.5f * 500));
    EXPECT_FLOAT_EQ(fit.scale.z, fit.scale.x) << "a zero z scale would make the canvas matrix singular";
    EXPECT_FALSE(GameUIView::ComputeFit(&scaler, {}, {}, 5, 0, 500).ok) << "no size, no fit";
    scaler.uiScaleMode = platform::CanvasScaler::ScaleMode::ConstantPhysicalSize;
    LogCapture log;
    EXPECT_FALSE(GameUIView::ComputeFit(&scaler, {}, {}, 5, 100, 100).ok);
    EXPECT_TRUE(log.ContainsError("Canvas Scaler mode not supported."));
}

class ViewTest : public InGameUiTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(ViewTest, TheTextBoxSitsAtTheSamePlaceOnEveryScreenSize) {
    const auto [w, h] = GetParam();
    Build(w, h);
    controller->SetTextBoxVisible(true);
    controller->SetText("Mira", "The ferry leaves at nine.");
    controller->CompleteText();
    Frames(2);
    // Called with the test's own size just before measuring, so the checks below depend on these
    // numbers alone.
    view->FitCanvas(w, h);
    EXPECT_NEAR(view->_canvas->rectTransform().size().y, 1920, 0.5f);
    EXPECT_NEAR(view->_canvas->rectTransform().size().x, 1080, 0.5f);
    const auto px = Render();
    // Turns fractions of the picture, measured from the top left, into a pixel index. At 540 by
    // 960 the point (0.5, 0.93) is column 270 of row 892.
    const auto at = [&](float fx, float fyFromTop) {
        return px[size_t(int(fyFromTop * float(h))) * size_t(w) + size_t(int(fx * float(w)))];
    };
    const platform::Color32 box = at(0.5f, 0.93f), plate = at(0.1f, 0.745f), sky = at(0.5f, 0.3f);
    EXPECT_LT(sky.b, 10) << "nothing drawn above";
    EXPECT_GT(box.b, 35) << "the box at the bottom";
    EXPECT_GT(plate.r, 150) << "the name plate on the box's top edge";
    // Light letters in the box's text area.
    int light = 0;
    for (int y = int(0.79f * float(h)); y < int(0.86f * float(h)); ++y)
        for (int x = w / 20; x < w - w / 20; ++x)
            if (px[size_t(y) * size_t(w) + size_t(x)].g > 180) ++light;
    // More than a tenth of the width in light pixels: over 54 at width 540, so a few stray ones do
    // not pass for letters.
    EXPECT_GT(light, w / 10) << "no letters in the text box";
}

// Both sizes have the same shape, one twice the other, so the same fractions must land on the same
// parts of the view.
INSTANTIATE_TEST_SUITE_P(Screens, ViewTest, ::testing::Values(std::pair{540, 960}, std::pair{1080, 1920}));

TEST_F(InGameUiTest, RenderToDrawsTheWholeTextIntoATextureAndLeavesTheCameraOnItsTarget) {
    Build(270, 480);
    controller->SetTextBoxVisible(true);
    controller->SetText("", "A line that is still typing");
    auto previous = camera->targetTexture;
    // Twice the size of the camera's own target, so the view has to be fitted anew for this
    // drawing.
    auto texture = platform::RenderTexture::Create({540, 960});
    controller->RenderInto(*texture);
    // The line was still typing when it was drawn; RenderInto completes it first or the picture
    // would lack its end.
    EXPECT_TRUE(controller->IsTextComplete());
    EXPECT_EQ(camera->targetTexture, previous);
    const auto px = texture->ReadPixels();
    EXPECT_GT(px[size_t(int(0.93f * 960)) * 540 + 270].b, 35) << "the box is in the texture";
    EXPECT_EQ(controller->GetRenderDepth(), 10);
    controller->SetVisible(false);
    EXPECT_FALSE(view->GetEntity().ActiveSelf());
}

TEST_F(InGameUiTest, ModalsWithoutARootAreAnsweredAndTheBackKeyFindsNothing) {
    Build();
    LogCapture log;
    int answered = 0;
    // No frame runs in this test, so each answer has to arrive during the call itself; otherwise a
    // caller waiting for it would never continue.
    controller->ShowMessage("T", "M", [&] { ++answered; });
    controller->ShowYesNo(
        "T", "M", [] {}, [&] { ++answered; });
    // Like the yes/no question, the banner is answered through its last callback. The other
    // callbacks do not count, so a total of 3 proves which one ran.
    controller->ShowBanner(
        nullptr, [] {}, [&] { ++answered; });
    EXPECT_EQ(answered, 3);
    EXPECT_FALSE(controller->TryCloseTopModal());
}

} // namespace
} // namespace narravel::test
