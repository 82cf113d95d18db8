// The controller over the app's own objects (the wiring), with the real menu UI, in-game UI and loading
// screen in a headless world, against the operator server: the start sequence ends with the first line
// of the first chapter in the game's text box.
#include "app_controller_fixture.h"

#include "app/app_controller_wiring.h"
#include "platform/gfx/render_texture.h"
#include "platform/gfx_test_support.h"
#include "platform/services/url_opener.h"
#include "platform/ui/label.h"
#include "platform/ui/ui_builder.h"
#include "ui/game_modal_root.h"
#include "ui/ingame/game_text_ui.h"
#include "ui/ingame/game_ui_view.h"
#include "ui/menu/menu_ui.h"

namespace narravel::test {
namespace {

class AppControllerScreenTest : public AppControllerFixture {
protected:
    void SetUp() override {
        AppControllerFixture::SetUp();
        ASSERT_NE(SharedDevice(), nullptr);
        platform::UrlOpener::Install(std::make_shared<platform::RecordingUrlOpener>());
        auto* gameCamera = platform::UIBuilder::CreateUICamera(world, "Game Camera", 10);
        gameCamera->targetTexture = platform::RenderTexture::Create({270, 480});
        view = player::ui::GameUIView::Build(world, gameCamera);
        gameModals = player::ui::GameModalRoot::Attach(*view);
        auto* menuCamera = platform::UIBuilder::CreateUICamera(world, "Menu Camera", 20);
        menuCamera->targetTexture = platform::RenderTexture::Create({270, 480});
        menuUI = player::ui::MenuUI::Build(world, menuCamera);
    }
    void TearDown() override {
        app.reset();
        gameModals.reset();
        AppControllerFixture::TearDown();
        platform::UrlOpener::Install(nullptr);
    }

    player::ui::GameUIView* view = nullptr;
    std::unique_ptr<player::ui::GameModalRoot> gameModals;
    player::ui::MenuUI* menuUI = nullptr;
};

TEST_F(AppControllerScreenTest, StartSequenceEndsWithTheFirstLineInTheTextBox) {
    auto saved = player::orlenna::LocalUserSettings::Load(app::AppController::kSettingsFile);
    saved->language = "English";
    ASSERT_TRUE(saved->Save());
    auto settings = Settings();
    settings.fixedNamePackage = kAppPackage; // the default player name, no prompt
    int quits = 0;
    app = std::make_unique<app::AppController>(settings, app::AppControllerWiring::Make(view, [&] { ++quits; }));
    ASSERT_TRUE(PumpToPlay()) << (modal.Top() ? modal.Top()->text : std::string("no modal"));
    ASSERT_NE(view->_textBox.Get(), nullptr);
    platform::Label* text = view->_textBox->_text.Get();
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(Pump([&] { return text->text().find("The ferry leaves at nine") != std::string::npos; }, 200))
        << text->text();
    EXPECT_TRUE(view->_textBox->GetEntity().ActiveInHierarchy());
    EXPECT_EQ(player::Engine::GetVariables().at("player"), "Reader");
    EXPECT_EQ(quits, 0);
}

} // namespace
} // namespace narravel::test
