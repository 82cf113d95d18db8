/*
 * Lets a UI test build the view, drive it by frames and read back the pixels. Build must come
 * first, since the camera, view and controller are null until then; after that a test changes the
 * UI through the accessors, steps time with Frames and checks the recorded calls or the result of
 * Render.
 */
#pragma once
// The in-game UI built on a UI camera that draws into a w x h texture (screen points are its pixels), a
// recording listener, and frame ticking.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/render_texture.h"
#include "platform/gfx_test_support.h"
#include "platform/ui/ui_builder.h"
#include "support/pump.h"
#include "ui/ingame/game_ui_controller.h"
#include "ui/ingame/game_ui_listener.h"
#include "ui/ingame/game_ui_view.h"

namespace narravel::test {

// Records calls as short texts in the order they arrive, such as "choices on". Build does not
// attach the listener.
struct RecordingListener : player::ui::GameUIListener {
    std::vector<std::string> calls;
    std::function<int(const std::string&)> price = [](const std::string&) { return 0; };
    // Held and not run, so the test decides when the purchase succeeds; a second purchase replaces
    // it.
    std::function<void()> pendingPurchase; // the success callback of the last purchase asked
    std::string backlog;

    int GetChoicePrice(const std::string& id) override {
        calls.push_back("price " + id);
        return price(id);
    }
    void PurchaseChoice(const std::string& id, std::function<void()> onSuccess) override {
        calls.push_back("purchase " + id);
        pendingPurchase = std::move(onSuccess);
    }
    // Leaves no entry in calls, unlike the other callbacks.
    std::string GetBacklogText() override { return backlog; }
    void OnTextBoxVisible(bool v) override { calls.push_back(std::string("textbox ") + (v ? "on" : "off")); }
    void OnChoicesVisible(bool v) override { calls.push_back(std::string("choices ") + (v ? "on" : "off")); }
    void OnBacklogVisible(bool v) override { calls.push_back(std::string("backlog ") + (v ? "on" : "off")); }
    size_t Count(const std::string& call) const { return size_t(std::count(calls.begin(), calls.end(), call)); }
};

class InGameUiTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so nothing runs without a device.
    void SetUp() override { ASSERT_NE(SharedDevice(), nullptr); }
    // The listener is declared after the controller and so is destroyed before it; resetting here
    // ends the controller while the listener, view and world still exist.
    void TearDown() override { controller.reset(); }

    // The camera gets its target before the view is built on it, and the controller needs the
    // finished view. The one frame at the end lets the new objects update before the test looks at
    // them.
    void Build(int w = 540, int h = 960) {
        camera = platform::UIBuilder::CreateUICamera(world, "UI Camera", 10);
        camera->targetTexture = platform::RenderTexture::Create({w, h});
        camera->clearFlags = platform::CameraClearFlags::SolidColor;
        camera->backgroundColor = {0, 0, 0, 1};
        view = player::ui::GameUIView::Build(world, camera);
        controller = std::make_unique<player::ui::GameUIController>(view);
        Frames(1);
    }
    void Frames(int n, double dt = 1.0 / 30) { test::Pump(world).Frames(n, dt); }
    std::vector<platform::Color32> Render() {
        // Brings the canvases up to date first, so changes made since the last frame are in the
        // picture.
        platform::Canvas::ForceUpdateCanvases();
        camera->Render();
        return camera->targetTexture->ReadPixels();
    }
    player::ui::GameTextUI& Box() { return *view->_textBox.Get(); }
    player::ui::QuestionUI& Questions() { return *view->_questions.Get(); }
    player::ui::BacklogUI& Backlog() { return *view->_backlog.Get(); }

    platform::World world;
    platform::Camera* camera = nullptr;
    player::ui::GameUIView* view = nullptr;
    std::unique_ptr<player::ui::GameUIController> controller;
    RecordingListener listener;
};

} // namespace narravel::test
