#pragma once
// The story-flow controller against the real game server facade and the test operator server, with the
// real in-game UI (and its modal root), the real menu UI and main-menu controller, a save store and a
// transcript. The content module is played by calling the installed flow handler directly, the way the
// content module calls it. The drama is the operator's sample (E1: C1, C2, C3; E2: C4, C5) unless a test
// hands Init another layout of the same chapters.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/client/game_server_fixture.h"
#include "app/main_menu_controller.h"
#include "app/story_flow_controller.h"
#include "engine/engine.h"
#include "menu_fixture.h"
#include "modules/content_module.h"
#include "modules/transcript_recorder.h"
#include "platform/core/preferences.h"
#include "platform/services/attribution.h"
#include "support/pump.h"
#include "ui/game_modal_root.h"
#include "ui/ingame/game_ui_view.h"
#include "ui/ingame/loading_ui.h"

namespace narravel::test {

inline std::shared_ptr<player::DramaData>
DramaOf(const std::vector<std::pair<std::string, std::vector<std::string>>>& layout) {
    auto drama = std::make_shared<player::DramaData>();
    drama->package = "sample";
    for (const auto& [id, chapters] : layout) {
        auto e = std::make_shared<player::DramaData::Episode>();
        e->id = id;
        for (const auto& c : chapters) {
            auto ch = std::make_shared<player::DramaData::Chapter>();
            ch->id = c;
            e->chapters.push_back(ch);
        }
        drama->episodes.push_back(e);
    }
    return drama;
}

class StoryFlowFixture : public GameServerFixture {
protected:
    void SetUp() override {
        ASSERT_NE(SharedDevice(), nullptr);
        player::ui::Localization::SetI18N(AppTexts());
        platform::WallClock::Set(std::chrono::system_clock::time_point(std::chrono::seconds(2000000000)));
        opener = std::make_shared<platform::RecordingUrlOpener>();
        platform::UrlOpener::Install(opener);
        attribution = std::make_shared<platform::RecordingAttribution>();
        platform::Attribution::Install(attribution);
        engine = world.CreateEntity("Engine")->AddComponent<player::Engine>();

        auto* gameCamera = platform::UIBuilder::CreateUICamera(world, "Game Camera", 10);
        gameCamera->targetTexture = platform::RenderTexture::Create({270, 480});
        view = player::ui::GameUIView::Build(world, gameCamera);
        gameModals = player::ui::GameModalRoot::Attach(*view);
        gameModals->Root()->_fadeSeconds = 0;
        gameModals->answerOnce = false; // the story flow leaves an end menu up for another press
        auto* menuCamera = platform::UIBuilder::CreateUICamera(world, "Menu Camera", 20);
        menuCamera->targetTexture = platform::RenderTexture::Create({270, 480});
        menu = player::ui::MenuUI::Build(world, menuCamera);
        menu->Modal()->_fadeSeconds = 0;

        ASSERT_TRUE(LoginAs());
        analytics = std::make_shared<api::AnalyticsService>();
        mainMenu = std::make_unique<app::MainMenuController>(analytics.get());
        mainMenu->settings = std::make_shared<app::MainMenuController::Settings>();
        mainMenu->OnSettingsChanged = [](auto) {};
        mainMenu->UpdateStatus(status, nullptr);
        flow = std::make_unique<app::StoryFlowController>(analytics.get(), view);

        saves.SetVariableSource([this] { return &variables; });
        saves.Load("player-1", "English");
        world.Tick(1.0 / 30);
    }

    void TearDown() override {
        flow.reset();
        mainMenu.reset();
        gameModals.reset();
    }

    // Puts the reader at a chapter and starts the story flow on it.
    void PlayAt(const std::string& episodeId, const std::string& chapterId,
                std::shared_ptr<const player::DramaData> layout = nullptr) {
        auto save = std::make_shared<player::orlenna::SaveData>();
        save->nickName = "Reader";
        save->episodeId = episodeId;
        save->chapterId = chapterId;
        save->commandId = "cmd1";
        save->variables.emplace();
        saves.SetData(save);
        Init(layout ? layout : std::shared_ptr<const player::DramaData>(drama));
    }

    // As in the app, playing from the save starts the story flow again.
    void Init(std::shared_ptr<const player::DramaData> layout) {
        flow->Init(
            layout, [this] { ++uploads; },
            [this, layout] {
                ++plays;
                Init(layout);
            },
            &Server(), mainMenu.get(), &saves, &transcript,
            [this](api::UserStatus s) {
                statuses.push_back(s);
                mainMenu->UpdateStatus(s, nullptr);
            },
            [this](std::string error, std::function<void()> onClosed) {
                errors.push_back(error);
                errorClosed = std::move(onClosed);
            });
    }

    // The episode's progress from the server, as the app loads it before play (it brings the premium items).
    SavePtr LoadProgress(const std::string& episodeId) {
        auto r = Run<SavePtr>([&](auto ok, auto fail) { Server().LoadGameProgress(episodeId, ok, fail); });
        return r ? std::get<0>(*r) : nullptr;
    }

    player::ContentFlowHandler& Content() { return *player::Content::GetFlowHandler(); }
    player::ui::GameUIListener& GameUI() { return *flow->Listener(); }

    // Ends the chapter and waits for the end menu (closing a bonus modal on the way).
    bool EndChapter() {
        Content().OnChapterEnd("end");
        return Pump([&] {
            if (Shown(menu->Modal()->_prizeRuby)) menu->Modal()->_prizeRuby->OnOK();
            return ChapterEndShown() || GameEndShown() || !errors.empty();
        });
    }
    bool ChapterEndShown() { return gameModals->ChapterEndShown(); }
    bool GameEndShown() { return gameModals->GameEndShown(); }
    player::ui::ModalChapterEnd& ChapterEndView() { return *gameModals->Root()->_chapterEnd.Get(); }
    player::ui::ModalGameEnd& GameEndView() { return *gameModals->Root()->_gameEnd.Get(); }
    static bool Shown(const platform::Ref<platform::Entity>& e) { return e.Get() && e->ActiveSelf(); }
    template <class V> static bool Shown(const platform::Ref<V>& v) {
        return v.Get() && v->GetEntity().ActiveInHierarchy();
    }
    // Closes the menu's modals and lets their views finish fading out.
    void CloseMenuModals() {
        menu->Modal()->CloseAll();
        test::Pump(world).Frames(30, 1.0 / 30);
    }
    void SetBalance(int rubies, int tickets) {
        api::UserStatus s = status;
        s.rubies = rubies;
        s.tickets = tickets;
        mainMenu->UpdateStatus(s, nullptr);
    }
    size_t CallCount(const std::string& endpoint) const { return CallsOf(endpoint).size(); }
    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const auto& e : attribution->events)
            names.push_back(e.name);
        return names;
    }
    bool WaitForPlay(int count) {
        return Pump([&] { return plays >= count || !errors.empty(); }) && plays >= count;
    }

    std::shared_ptr<platform::RecordingUrlOpener> opener;
    std::shared_ptr<platform::RecordingAttribution> attribution;
    player::Engine* engine = nullptr;
    player::ui::GameUIView* view = nullptr;
    std::unique_ptr<player::ui::GameModalRoot> gameModals;
    player::ui::MenuUI* menu = nullptr;
    std::shared_ptr<api::AnalyticsService> analytics;
    std::unique_ptr<app::MainMenuController> mainMenu;
    std::unique_ptr<app::StoryFlowController> flow;
    player::orlenna::SaveDataStore saves;
    player::orlenna::SaveData::VariableMap variables;
    player::TranscriptRecorder transcript;
    int uploads = 0;
    int plays = 0;
    std::vector<api::UserStatus> statuses;
    std::vector<std::string> errors;
    std::function<void()> errorClosed;
};

} // namespace narravel::test
