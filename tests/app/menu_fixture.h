#pragma once
// The menu UI built headless on a UI camera, with the English dialog texts plus the keys the app's
// controllers show, a recording address opener, a fixed wall clock and frame ticking. Modals open and close
// without fading, so what a frame shows is what was asked.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "platform/core/wall_clock.h"
#include "platform/core/world.h"
#include "platform/gfx/render_texture.h"
#include "platform/gfx_test_support.h"
#include "platform/services/url_opener.h"
#include "platform/ui/label.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_builder.h"
#include "support/log_capture.h"
#include "support/pump.h"
#include "ui/localization.h"
#include "ui/menu/menu_ui.h"
#include "ui/modals/modal_scene.h"

namespace narravel::test {

// Keys the controllers use that the dialogs' table lacks, with texts that show which key was used.
inline std::map<std::string, std::string> AppTexts() {
    auto texts = player::ui::ModalTexts::English();
    for (const char* key :
         {"BUTTON_RESTART_GAME", "EPISODE_DATA_RESET", "CHOOSE_LANGUAGE", "SETTING_NAME", "NETWORK_DEFAULT_ERROR",
          "MS_NOT_ENOUGH_POINT", "REVIEW_THANK_YOU_MESSAGE", "NOT_ENOUGH_RUBY_TO_CHOICE", "RESTART_EPISODE",
          "RESTART_CONFIRM_MESSAGE", "RESTART_FINAL_CHAPTER", "RESTART_CHAPTER", "RESTART_FROM_FIRST"})
        texts[key] = std::string("text of ") + key;
    texts["POINT_GET_COMPLETE"] = "You earned {0} points";
    texts["GET_TICKET_NOW"] = "Get tickets now?";
    texts["MS_NOT_ENOUGH_RUBY"] = "Not enough rubies";
    return texts;
}

class MenuFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(SharedDevice(), nullptr);
        world.MakeCurrent();
        player::ui::Localization::SetI18N(AppTexts());
        platform::WallClock::Set(std::chrono::system_clock::time_point(std::chrono::seconds(2000000000)));
        opener = std::make_shared<platform::RecordingUrlOpener>();
        platform::UrlOpener::Install(opener);
        camera = platform::UIBuilder::CreateUICamera(world, "Menu Camera", 20);
        camera->targetTexture = platform::RenderTexture::Create({270, 480});
        menu = player::ui::MenuUI::Build(world, camera);
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(menu->Modal(), nullptr);
        menu->Modal()->_fadeSeconds = 0;
        Frames(1);
    }

    void Frames(int n, double dt = 1.0 / 30) { test::Pump(world).Frames(n, dt); }

    player::ui::MenuModalUI& Modal() { return *menu->Modal(); }
    size_t ModalCount() { return Modal().Count(); }
    static bool Shown(const platform::Entity* e) { return e && e->ActiveInHierarchy(); }
    template <class V> static bool Shown(const platform::Ref<V>& view) {
        return view.Get() && view->GetEntity().ActiveInHierarchy();
    }
    template <class V> static std::string MessageOf(const platform::Ref<V>& view) {
        return view.Get() && view->_message.Get() ? view->_message->text() : std::string();
    }
    // The main menu's button entity "Btn" + name.
    platform::Entity* MainButton(player::ui::MainMenuUI::ButtonID id) {
        auto* content = menu->_mainMenu->_content.Get();
        return content ? content->Find("Btn" + std::string(player::ui::MainMenuUI::Name(id))) : nullptr;
    }
    bool ButtonShown(player::ui::MainMenuUI::ButtonID id) {
        auto* b = MainButton(id);
        return b && b->ActiveSelf();
    }
    void Press(player::ui::MainMenuUI::ButtonID id) {
        // A button takes presses only while the main menu is up.
        if (!menu->_mainMenu->IsVisible()) {
            menu->ShowMainMenu();
            Frames(1);
        }
        auto* b = MainButton(id);
        ASSERT_NE(b, nullptr);
        auto* button = b->GetComponent<platform::Button>();
        ASSERT_NE(button, nullptr);
        button->Press();
    }

    LogCapture log;
    platform::World world;
    platform::Camera* camera = nullptr;
    player::ui::MenuUI* menu = nullptr;
    std::shared_ptr<platform::RecordingUrlOpener> opener;
};

} // namespace narravel::test
