/*
 * Runs the in-game view once it is built: it relays backlog events, draws the UI into a texture on
 * request and reads two keys in Update. Opening the backlog is a round trip, from the button to
 * the OnBacklogVisible handler and back into ShowBacklog with the text; closing reports false
 * through the same handler. Drawing points the camera at the texture, fits the canvas to its size,
 * renders and puts the old target back.
 */
#include "ui/ingame/game_ui_view.h"

#include <algorithm>
#include <cctype>

#include "modules/content_module.h"
#include "platform/core/entity.h"
#include "platform/core/log.h"
#include "platform/core/statics.h"
#include "platform/gfx/camera.h"
#include "platform/gfx/render_texture.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "ui/ingame/backlog_ui.h"
#include "ui/ingame/game_modal_port.h"
#include "ui/ingame/game_text_ui.h"
#include "ui/ingame/question_ui.h"

namespace narravel::player::ui {

using platform::CanvasScaler;
using platform::Vector2;

GameUIView* GameUIView::Instance = nullptr;

namespace {
// kJoined exists so that this registration runs during static initialisation; the function puts
// the shared statics back to no view and a zero plate width.
const bool kJoined = platform::Statics::Join("ui.ingame", [] {
    GameUIView::Instance = nullptr;
    GameTextUI::speakerMinWidth = 0;
});
} // namespace

GameUIView::GameUIView() { Instance = this; }

GameUIView::~GameUIView() {
    // If a newer view B has replaced A, destroying A must leave Instance pointing at B.
    if (Instance == this) Instance = nullptr;
}

void GameUIView::OnBacklogBtn() {
    if (OnBacklogVisible) OnBacklogVisible(true);
}

void GameUIView::ShowBacklog(const std::string& text) {
    BacklogUI* backlog = _backlog.Get();
    if (!backlog) return;
    backlog->SetVisible(true);
    backlog->UpdateContent(text);
    backlog->onClose = [this] {
        if (OnBacklogVisible) OnBacklogVisible(false);
    };
}

void GameUIView::HideBacklog() {
    if (BacklogUI* backlog = _backlog.Get()) backlog->SetVisible(false);
    if (OnBacklogVisible) OnBacklogVisible(false);
}

void GameUIView::SetJpTextMode(bool on) {
    if (GameTextUI* box = _textBox.Get()) box->SetJpTextMode(on);
    if (QuestionUI* questions = _questions.Get()) questions->japaneseMode = on;
}

bool GameUIView::IsJpTextShown() const { return _textBox.Get() && _textBox->IsJpTextShown(); }

int GameUIView::GetDrawOrder() const { return _camera.Get() ? static_cast<int>(_camera->depth) : 0; }

void GameUIView::RenderTo(platform::RenderTexture& target) {
    // A texture gets a single frame, so a line still being typed is completed first; otherwise the
    // picture would hold only part of it.
    if (GameTextUI* box = _textBox.Get()) box->CompleteText();
    platform::Camera* camera = _camera.Get();
    if (!camera) return;
    // The camera holds its target shared; the caller keeps the texture alive for the call.
    std::shared_ptr<platform::RenderTexture> borrowed(&target, [](platform::RenderTexture*) {});
    auto previous = camera->targetTexture;
    // Switched before FitCanvas, whose UpdateCanvas call depends on the camera's target; the fit
    // in turn must precede Render to show in the picture.
    camera->targetTexture = borrowed;
    FitCanvas(target.width(), target.height());
    camera->Render();
    camera->targetTexture = previous;
}

void GameUIView::SetVisible(bool visible) { GetEntity().SetActive(visible); }

CanvasFit GameUIView::ComputeFit(const CanvasScaler* scaler, Vector2 rectSize, Vector2 pivot, float orthographicSize,
                                 int width, int height) {
    CanvasFit fit;
    // ok stays false, so FitCanvas changes nothing; a zero height would otherwise be divided by
    // below.
    if (width <= 0 || height <= 0) return fit;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    if (scaler && scaler->uiScaleMode == CanvasScaler::ScaleMode::ScaleWithScreenSize) {
        const float refH = scaler->referenceResolution.y;
        if (refH <= 0) return fit;
        // The offsets are changes to the present rectangle, not absolute values. For a 1200 x 1600
        // target and reference height 1920 the width must be 0.75 * 1920 = 1440, so a 1080 x 1920
        // rectangle with its pivot at 0.5 gets dx = 360, split into -180 and +180, and dy = 0.
        const float dx = w / h * refH - rectSize.x, dy = refH - rectSize.y;
        fit.offsetMin = {-dx * pivot.x, -dy * pivot.y};
        fit.offsetMax = {dx * (1 - pivot.x), dy * (1 - pivot.y)};
        // Makes refH canvas units as tall as the camera's view, which is twice orthographicSize:
        // size 5 and height 1920 give 10 / 1920.
        const float s = 2 * orthographicSize / refH;
        fit.scale = {s, s, s};
        fit.ok = true;
        return fit;
    }
    if (!scaler || scaler->uiScaleMode == CanvasScaler::ScaleMode::ConstantPixelSize) {
        // A missing scaler or a factor of 0 or less counts as 1, which avoids dividing by zero; a
        // factor of 2 gives b = 0.5.
        const float b = scaler && scaler->scaleFactor > 0 ? 1 / scaler->scaleFactor : 1;
        fit.offsetMin = {-w * 0.5f * b, -h * 0.5f * b};
        fit.offsetMax = {w * 0.5f * b, h * 0.5f * b};
        const float s = 10 / (b * h);
        fit.scale = {s, s, s};
        fit.ok = true;
        return fit;
    }
    platform::Log::Error("Canvas Scaler mode not supported.");
    return fit;
}

void GameUIView::FitCanvas(int width, int height) {
    platform::Canvas* canvas = _canvas.Get();
    if (!canvas) return;
    platform::RectTransform& rect = canvas->rectTransform();
    const platform::Camera* camera = _camera.Get();
    const CanvasFit fit = ComputeFit(canvas->GetComponent<CanvasScaler>(), rect.size(), rect.pivot(),
                                     camera ? camera->orthographicSize : 5, width, height);
    if (!fit.ok) return;
    rect.SetOffsetMin(rect.offsetMin() + fit.offsetMin);
    rect.SetOffsetMax(rect.offsetMax() + fit.offsetMax);
    rect.GetTransform().SetLocalScale(fit.scale);
    // A camera-mode canvas also fits itself to the camera's target before it draws.
    canvas->UpdateCanvas();
}

void GameUIView::Update() {
    BacklogUI* backlog = _backlog.Get();
    const bool backlogOpen = backlog && backlog->IsVisible();
    // The visibility test comes first, so Escape is not taken while the backlog is closed.
    if (backlogOpen && platform::Input::TakeKeyDown(platform::KeyCode::Escape) > 0) {
        HideBacklog();
        // Returning here keeps a Space pressed in the same frame from also moving the story on.
        return;
    }
    // Space continues the story only when nothing covers it: a dialog answers to its own buttons.
    const bool modalOpen = _modal && _modal->HasModals();
    if (!backlogOpen && !modalOpen && platform::Input::GetKeyDown(platform::KeyCode::Space))
        if (Content* content = Content::Current()) content->Continue();
}

} // namespace narravel::player::ui
