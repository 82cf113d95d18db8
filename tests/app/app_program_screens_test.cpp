// The whole app as narravel-app assembles it, headless against the test operator server, for what only the
// assembly shows: the start-up dialogs' words before the server's texts arrive, the slot machine behind the
// menu, the tap effect on the app's canvases, and one back-key press doing one thing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/graphic_raycaster_fx.h"
#include "app/minigame/jackpot.h"
#include "app/minigame/minigame_registry.h"
#include "app_controller_fixture.h"
#include "app_program.h"
#include "modules/content_module.h"
#include "platform/gfx/camera.h"
#include "platform/gfx/graphics.h"
#include "platform/gfx_test_support.h"
#include "platform/ui/canvas.h"
#include "platform/ui/selectable.h"
#include "support/app_run.h"
#include "ui/ingame/backlog_ui.h"
#include "ui/ingame/game_modal_port.h"
#include "ui/ingame/game_ui_view.h"
#include "ui/menu/main_menu_ui.h"
#include "ui/menu/menu_ui.h"
#include "ui/modals/modal_roots.h"

namespace narravel::test {
namespace {

class AppProgramScreensTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(SharedDevice(), nullptr); }
    void TearDown() override { op.Stop(); }

    app::AppProgramOptions Options(long long frames = 3000) {
        return run.Options(op.TokenUrl(), op.ApiUrl(), OperatorServer::CaFile(), frames);
    }
    static bool Playing(app::AppProgram& p) { return p.Controller() && p.Controller()->IsPlaying(); }
    static std::vector<std::string> Dialogs(const std::vector<LogCapture::Entry>& log) {
        std::vector<std::string> out;
        for (const auto& e : log)
            if (e.message.find("dialog: ") != std::string::npos) out.push_back(e.message);
        return out;
    }

    OperatorServer op{AppServerOptions()};
    AppRun run;
};

// Before the server's table is in, the start-up's dialogs (the language list, an error) show words on
// their buttons, not the keys the dialogs are built with.
TEST_F(AppProgramScreensTest, StartUpDialogsShowWordsBeforeTheServersTexts) {
    struct Case {
        const char* name;
        bool failLanguages;
        const char* message;
    };
    for (const Case& c :
         {Case{"language list", false, "Choose your language."}, Case{"error message", true, "Something went wrong"}}) {
        SCOPED_TRACE(c.name);
        op.ClearFaults();
        if (c.failLanguages) {
            OperatorFault fault;
            fault.httpStatus = 500;
            op.Inject("LanguageListEndpoint", fault);
        }
        int shownFrames = 0;
        const auto log = run.Run(Options(900), kAppSecret, [&](app::AppProgram& p, platform::Host&) {
            auto* modal = p.LoadingModal();
            shownFrames = modal && modal->HasModals() ? shownFrames + 1 : 0;
            return shownFrames > 5;
        });
        const auto dialogs = Dialogs(log);
        ASSERT_FALSE(dialogs.empty());
        EXPECT_NE(dialogs.front().find(c.message), std::string::npos) << dialogs.front();
        EXPECT_NE(dialogs.front().find("[OK]"), std::string::npos) << dialogs.front();
        for (const auto& d : dialogs)
            EXPECT_TRUE(AppRun::BareKeys(d).empty()) << d;
    }
}

// The slot machine exists, hidden, from the start; the login names it, so the menu offers it and its
// button opens it.
TEST_F(AppProgramScreensTest, TheMenuOpensTheSlotMachineMadeHiddenAtStart) {
    bool hiddenAtStart = false, offered = false, opened = false;
    bool first = true;
    run.Run(Options(), kAppSecret, [&](app::AppProgram& p, platform::Host&) {
        app::Jackpot* slot = p.SlotMachine();
        if (first) {
            first = false;
            const auto names = app::MinigameRegistry::GetGameNames();
            hiddenAtStart = slot && !slot->GetEntity().ActiveSelf() &&
                            std::find(names.begin(), names.end(), app::Jackpot::kName) != names.end();
        }
        if (!Playing(p) || !p.Menu() || !slot) return false;
        if (slot->GetEntity().ActiveSelf()) return opened = true;
        if (offered) return false;
        p.Menu()->OnHomeBtn();
        platform::Entity* content = p.Menu()->_mainMenu->_content.Get();
        platform::Entity* button = content ? content->Find("BtnMinigame") : nullptr;
        if (!button || !button->ActiveInHierarchy()) return false;
        offered = true;
        button->GetComponent<platform::Button>()->Press();
        return false;
    });
    EXPECT_TRUE(hiddenAtStart);
    EXPECT_TRUE(offered) << "the menu never showed the mini-game button";
    EXPECT_TRUE(opened);
}

// Every canvas of the app carries the tap-effect raycaster, and a tap on the story plays the effect where
// the reader tapped.
TEST_F(AppProgramScreensTest, ATapOnTheAppPlaysTheTapEffectWhereItLands) {
    size_t canvases = 0, withEffect = 0;
    double tapAt = -1;
    bool played = false;
    double playedAt = 0;
    std::vector<platform::Color32> before, after;
    platform::Vector3 landed{};
    const platform::Vector2 spot{135, 300}; // pointer coordinates: y from the bottom of the 270 x 480 screen
    run.Run(Options(), kAppSecret, [&](app::AppProgram& p, platform::Host& host) {
        if (!Playing(p)) return false;
        platform::World& world = p.GameView()->GetWorld();
        const double now = world.GetTime().UnscaledTime();
        if (tapAt < 0) {
            for (platform::Entity* root : world.Roots())
                for (platform::Canvas* canvas : root->GetComponentsInChildren<platform::Canvas>(true)) {
                    ++canvases;
                    auto* fx = canvas->GetComponent<app::GraphicRaycasterFX>();
                    withEffect += fx && fx->tapEffectEnabled && fx->tapEffect ? 1 : 0;
                }
            tapAt = now + 0.2;
            host.Script().Tap(tapAt, spot, 0.05);
            return false;
        }
        if (now < tapAt && before.empty()) before = platform::Graphics::ReadScreenPixels();
        for (platform::Entity* root : world.Roots())
            for (app::TapEffect* effect : root->GetComponentsInChildren<app::TapEffect>(false))
                if (effect->IsPlaying() && effect->GetEntity().ActiveInHierarchy() && !played) {
                    played = true;
                    playedAt = now;
                    // Where the camera that draws the effect's canvas shows it.
                    const auto* canvas = effect->GetEntity().GetComponentInParent<platform::Canvas>();
                    if (platform::Camera* camera = canvas ? canvas->worldCamera.Get() : nullptr)
                        landed = camera->WorldToScreenPoint(effect->GetEntity().GetTransform().Position());
                }
        if (played && now >= playedAt + 0.1 && after.empty()) after = platform::Graphics::ReadScreenPixels();
        return !after.empty() || now > tapAt + 1;
    });
    EXPECT_GE(canvases, 4u); // the story, the menu, the loading screen, the slot machine
    EXPECT_EQ(withEffect, canvases);
    ASSERT_TRUE(played);
    EXPECT_NEAR(landed.x, spot.x, 1.0f);
    EXPECT_NEAR(landed.y, spot.y, 1.0f);
    // The sparks are seen where the tap landed: spark-coloured pixels that were not there before it.
    ASSERT_EQ(before.size(), size_t{270 * 480});
    ASSERT_EQ(after.size(), before.size());
    const auto spark = [](const platform::Color32& c) { return c.r > 235 && c.g > 185 && c.r - c.b > 40; };
    int sparks = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 270; ++x) {
            const size_t i = size_t(y) * 270 + size_t(x);
            const bool near = std::hypot(x - spot.x, (479 - y) - spot.y) < 60; // rows from the top
            sparks += near && spark(after[i]) && !spark(before[i]) ? 1 : 0;
        }
    EXPECT_GT(sparks, 40);
}

// One Escape while reading does one thing: it closes the backlog, or answers the story's popup, and
// neither asks whether to quit nor stops auto play.
TEST_F(AppProgramScreensTest, OneEscapeClosesTheBacklogOrThePopupAndNothingElse) {
    struct Case {
        const char* name;
        std::function<void(player::ui::GameUIView&)> open;
        std::function<bool(app::AppProgram&)> isOpen;
    };
    const Case cases[] = {
        {"backlog", [](player::ui::GameUIView& v) { v.OnBacklogBtn(); },
         [](app::AppProgram& p) { return p.GameView()->_backlog->IsVisible(); }},
        {"story popup", [](player::ui::GameUIView& v) { v._modal->ShowMessage("", "A popup", [] {}); },
         [](app::AppProgram& p) { return p.GameView()->_modal->HasModals(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double pressAt = -1;
        bool wasOpen = false, closed = false, quitAsked = false, autoKept = false;
        run.Run(Options(), kAppSecret, [&](app::AppProgram& p, platform::Host& host) {
            if (!Playing(p)) return false;
            const double now = p.GameView()->GetWorld().GetTime().UnscaledTime();
            if (pressAt < 0) {
                c.open(*p.GameView());
                pressAt = now + 0.1;
                host.Script().Press(pressAt, platform::KeyCode::Escape, 0.03);
                return false;
            }
            if (now < pressAt) {
                wasOpen = c.isOpen(p);
                return false;
            }
            if (now < pressAt + 0.3) return false;
            closed = !c.isOpen(p);
            quitAsked = p.Menu()->Modal()->HasModals();
            autoKept = player::Content::Current() && player::Content::Current()->GetAutoMode();
            return true;
        });
        EXPECT_TRUE(wasOpen);
        EXPECT_TRUE(closed);
        EXPECT_FALSE(quitAsked) << "the same press asked whether to quit";
        EXPECT_TRUE(autoKept) << "the same press stopped auto play";
    }
}

} // namespace
} // namespace narravel::test
