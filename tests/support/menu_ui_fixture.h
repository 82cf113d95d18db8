/*
 * Sets up what a menu needs around it, then lets a test drive it by hand. SetUp installs the
 * reporter, the clock and the texts; the test then calls Build, which fills `camera` and `menu`,
 * both null until then. After that it advances the world with Frames or PressEscape and looks at
 * the result through Render or Screen.
 */
#pragma once
// The menu view built on a UI camera that draws into a w x h texture, with the English texts of the menus
// and dialogs, a memory crash reporter, a fixed countdown clock, frame ticking and back-key presses.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "platform/gfx/render_texture.h"
#include "platform/gfx_test_support.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input.h"
#include "platform/services/crash_reporter.h"
#include "platform/ui/ui_builder.h"
#include "support/pump.h"
#include "ui/ingame/countdown_label_ui.h"
#include "ui/localization.h"
#include "ui/menu/menu_ui.h"
#include "ui/modals/modal_scene.h"

namespace narravel::test {

class MenuUiTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here leaves SetUp at once, and the test body is not run; TearDown still
        // is.
        ASSERT_NE(SharedDevice(), nullptr);
        reporter = std::make_shared<platform::MemoryCrashReporter>();
        platform::CrashReporter::Install(reporter);
        // The clock reads `now` at each call, so time stands still until a test changes the field.
        player::ui::CountdownLabelUI::clock = [this] { return now; };
        std::map<std::string, std::string> texts = player::ui::ModalTexts::English();
        // Added second, so a menu text replaces a modal text of the same key.
        for (const auto& [k, v] : player::ui::MenuTexts::English())
            texts[k] = v;
        player::ui::Localization::SetI18N(texts);
    }
    void TearDown() override { player::ui::Localization::Reset(); }

    void Build(int w = 270, int h = 480) {
        camera = platform::UIBuilder::CreateUICamera(world, "UI Camera", 10);
        camera->targetTexture = platform::RenderTexture::Create({w, h});
        camera->clearFlags = platform::CameraClearFlags::SolidColor;
        camera->backgroundColor = {0, 0, 0, 1};
        menu = player::ui::MenuUI::Build(world, camera);
        menu->Modal()->_fadeSeconds = 0;
        Frames(1);
    }
    void Frames(int n, double dt = 1.0 / 30) { test::Pump(world).Frames(n, dt); }
    void PressEscape() {
        platform::ScriptedInput script;
        script.Press(0, platform::KeyCode::Escape, 0);
        // The frame begins before the script is applied, so the press belongs to the frame that
        // the tick below handles. The reset afterwards keeps the key out of later frames.
        platform::Input::Current().BeginFrame();
        script.Apply(platform::Input::Current(), 0);
        world.Tick(1.0 / 30);
        platform::Input::Reset();
    }
    std::vector<platform::Color32> Render() {
        // Brings the canvases up to date first, so changes made since the last tick are in the
        // picture.
        platform::Canvas::ForceUpdateCanvases();
        camera->Render();
        return camera->targetTexture->ReadPixels();
    }
    std::string Screen() const { return reporter->Value("ui").value_or("<unset>"); }
    // The active children of an entity (rows being destroyed are inactive until the frame ends).
    static std::vector<platform::Entity*> ActiveChildren(const platform::Entity* e) {
        std::vector<platform::Entity*> out;
        if (e)
            for (platform::Entity* c : e->Children())
                if (c->ActiveSelf() && !c->IsDestroying()) out.push_back(c);
        return out;
    }

    platform::World world;
    platform::Camera* camera = nullptr;
    player::ui::MenuUI* menu = nullptr;
    std::shared_ptr<platform::MemoryCrashReporter> reporter;
    int64_t now = 1'000'000;
};

} // namespace narravel::test
