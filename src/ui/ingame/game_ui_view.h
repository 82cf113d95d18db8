#pragma once
// GameUIView: the root behaviour of the in-game UI (on its canvas): the text box, the question panel, the
// backlog and the game modal root, the UI camera, and the view-level operations (backlog, Japanese mode,
// drawing into a texture, fitting the canvas). GameUIView::Build makes the whole view (the builder
// function, game_ui_view_builder.cpp). The reader's keys: Space reads on (as a tap does), Escape closes
// an open backlog. Main thread only.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/entity.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/gfx/camera.h"
#include "platform/gfx/render_texture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/selectable.h"
#include "ui/ingame/backlog_ui.h"
#include "ui/ingame/game_text_ui.h"
#include "ui/ingame/question_ui.h"

namespace narravel::player::ui {

class GameModalPort;

// What FitCanvas does to a canvas rectangle for a render target of w x h pixels.
struct CanvasFit {
    bool ok = false; // false: the scaler mode is not supported (nothing changes)
    platform::Vector2 offsetMin, offsetMax;
    platform::Vector3 scale{1, 1, 1};
};

class GameUIView : public platform::Behaviour {
public:
    GameUIView();
    ~GameUIView() override;
    std::unique_ptr<platform::Component> Clone() const override { return nullptr; }

    // Builds the in-game UI on a new canvas (reference 1080 x 1920) drawn by `camera`.
    static GameUIView* Build(platform::World& world, platform::Camera* camera);
    // The view constructed last (a later one replaces an earlier one), or null.
    static GameUIView* Instance;

    platform::Ref<platform::Camera> _camera;
    platform::Ref<GameTextUI> _textBox;
    platform::Ref<QuestionUI> _questions;
    GameModalPort* _modal = nullptr; // not owned; the modal root outlives the view
    platform::Ref<BacklogUI> _backlog;
    platform::Ref<platform::Canvas> _canvas;
    platform::Ref<platform::Button> _backlogButton;

    std::function<void(bool)> OnBacklogVisible;

    void OnBacklogBtn();
    void ShowBacklog(const std::string& text);
    void HideBacklog();
    void SetJpTextMode(bool on);
    bool IsJpTextShown() const;
    int GetDrawOrder() const;
    void RenderTo(platform::RenderTexture& target);
    void SetVisible(bool visible);
    void FitCanvas(int width, int height);

    // The fit for a target of w x h. The constant-pixel fit keeps z at the x and y scale, so the canvas
    // matrix stays invertible (pointer raycasts go through its inverse).
    static CanvasFit ComputeFit(const platform::CanvasScaler* scaler, platform::Vector2 rectSize,
                                platform::Vector2 pivot, float orthographicSize, int width, int height);

protected:
    void Update() override;
};

} // namespace narravel::player::ui
