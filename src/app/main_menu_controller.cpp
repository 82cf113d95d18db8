/*
 * Connects the menu UI to the app: it feeds balances, seasons, links and settings into the menu
 * and turns button presses into calls on handlers that the owner sets. State is kept here, and the
 * menu's buttons are bound again from it whenever something that decides them changes. Dialogs go
 * through the menu's modal, and most paths tolerate a missing menu or modal, often by calling the
 * continuation at once so that the caller's flow goes on. Answers that may arrive late are wrapped
 * in a lifetime guard that the destructor ends.
 */
#include "app/main_menu_controller.h"

#include "api/client/routine_host.h"
#include "platform/core/log.h"
#include "platform/core/wall_clock.h"
#include "platform/services/screen_orientation.h"
#include "platform/services/url_opener.h"
#include "ui/localization.h"

namespace narravel::app {
namespace {

using player::ui::GameSettingsUI;
using player::ui::Localization;
using player::ui::MainMenuUI;
using player::ui::UserSettingsUI;

std::string Text(const char* key) { return Localization(key).ToString(); }

bool NotEmpty(const std::optional<std::string>& text) { return text && !text->empty(); }

} // namespace

MainMenuController::MainMenuController(api::AnalyticsService* analytics) : analytics_(analytics) {
    OnLanguageSelected = [](std::optional<std::string>) { LogNotImplemented(); };
    OnNameChanged = [](std::optional<std::string>) { LogNotImplemented(); };
    OnSettingsChanged = [](std::shared_ptr<Settings>) { LogNotImplemented(); };
    OnEarnPoints = [] { LogNotImplemented(); };
    OnRestartGame = [] { LogNotImplemented(); };
    menu_ = platform::Ref<player::ui::MenuUI>(player::ui::MenuUI::Instance);
    if (!Menu()) platform::Log::Error("MainMenuController: no menu UI; the menu shows nothing");
    UpdateMainMenu();
}

MainMenuController::~MainMenuController() {
    lifetime_.End();
    if (openAppRunning_) api::RoutineHost::Stop(openAppTask_);
    // The installed close handler captures this controller, so it must not outlive it. Without a
    // stored handler there is nothing of ours in that slot to clear.
    if (auto* m = menu_.Get(); m && onMenuClosed_) m->OnMenuClosed = nullptr;
}

void MainMenuController::LogNotImplemented() { platform::Log::Error("Not implemented"); }

void MainMenuController::ReportMetric(const std::string& key, std::vector<std::string> values) {
    if (analytics_) analytics_->ReportMetric(key, std::move(values));
}

// Null when there is no menu, so callers test the result before they use it.
player::ui::MenuModalUI* MainMenuController::Modal() const { return Menu() ? Menu()->Modal() : nullptr; }

// --- data ------------------------------------------------------------------------------------------------

void MainMenuController::SetOnMenuClosed(std::function<void(bool)> onMenuClosed) {
    onMenuClosed_ = std::move(onMenuClosed);
    InstallMenuClosed();
}

// The normal close handler reports true, meaning that the reader closed the menu. HideMenuNotUser
// swaps it for a while and calls this to put it back.
void MainMenuController::InstallMenuClosed() {
    if (!Menu()) return;
    if (!onMenuClosed_) {
        Menu()->OnMenuClosed = nullptr;
        return;
    }
    Menu()->OnMenuClosed = [this] {
        if (onMenuClosed_) onMenuClosed_(true);
    };
}

void MainMenuController::SetLinks(std::optional<api::SocialLinks> links) {
    links_ = std::move(links);
    UpdateMainMenu();
}

void MainMenuController::SetSeasons(std::optional<std::vector<player::ui::SeasonInfo>> seasons) {
    const bool had = hasSeasons_;
    // One season offers no choice, so the flag needs at least two. Going from 1 to 2 rebinds the
    // buttons; going from 2 to 3 passes on the new list but leaves the bindings alone.
    hasSeasons_ = seasons && seasons->size() > 1;
    if (Menu()) Menu()->SetSeasons(seasons);
    if (had != hasSeasons_) UpdateMainMenu();
}

void MainMenuController::SelectSeason(const std::string& episodeId) {
    if (Menu()) Menu()->SelectSeason(episodeId);
}

void MainMenuController::SetMinigames(int32_t badge, Action onMinigames) {
    minigameBadge_ = badge;
    // The first press clears the badge and rebinds the button without its mark before the caller's
    // action runs. With a badge of 3, that press sets it to 0, and later presses go straight to
    // the action.
    onMinigame_ = [this, onMinigames = std::move(onMinigames)] {
        if (minigameBadge_ > 0) {
            minigameBadge_ = 0;
            UpdateMainMenu();
        }
        if (onMinigames) onMinigames();
    };
    UpdateMainMenu();
}

void MainMenuController::SetShopItems(std::optional<std::vector<player::ui::ShopItemInfo>> items,
                                      std::function<void(Action)> shopGate) {
    if (Menu())
        Menu()->SetShopItems(std::move(items), [this] {
            // Looked up at the press, so a handler the owner sets after this call is still the one
            // used.
            if (OnEarnPoints) OnEarnPoints();
        });
    shopGate_ = std::move(shopGate);
}

void MainMenuController::SetVideoButton(Action onPressed) {
    if (Menu()) Menu()->SetVideoButton(std::move(onPressed));
}

void MainMenuController::LockName() {
    nameLocked_ = true;
    // Binds the profile buttons again, which takes the action off the name button at once if the
    // menu is already set up.
    SetupProfile();
}

void MainMenuController::UpdateStatus(const std::optional<api::UserStatus>& status, Action onDone) {
    // Needs the previous status, so it is worked out before that is overwritten. Going from 120 to
    // 150 points gives 30; the first status gives 0, as does the first one after a null status.
    const int32_t gained = status && userStatus_ ? status->points - userStatus_->points : 0;
    userStatus_ = status;
    if (!Menu() || !status) {
        // Nothing to show; the caller still goes on.
        if (onDone) onDone();
        return;
    }
    const int32_t now = GetUnixTime();
    Menu()->SetRubies(status->rubies);
    Menu()->SetTickets(status->tickets);
    // The status holds moments in Unix seconds while the menu is given seconds left: a refill at
    // now + 90 is passed as 90, and one already past as a negative number.
    Menu()->SetTicketRefillTime(status->ticketRefillTime - now);
    Menu()->SetEarnPoints(status->points);
    Menu()->SetVideoAvailableTime(status->videoBonusTime - now);
    // The message about gained points belongs to the continuation: without onDone the counters
    // change silently, even when points were gained.
    if (!onDone) return;
    if (gained < 1) {
        onDone();
        return;
    }
    ShowMessage(std::nullopt, Localization::Format(Localization("POINT_GET_COMPLETE"), std::to_string(gained)),
                std::move(onDone));
}

// --- main menu -------------------------------------------------------------------------------------------

void MainMenuController::UpdateMainMenu() {
    if (!Menu()) return;
    using B = MainMenuUI::ButtonID;
    Menu()->BindMainMenuButton(B::Restart, [this] {
        ShowConfirm(Text("BUTTON_RESTART_GAME"), Text("EPISODE_DATA_RESET"), [this](bool yes) {
            // Without a modal ShowConfirm answers false, so the game is not restarted unconfirmed.
            if (yes && OnRestartGame) OnRestartGame();
        });
    });
    Menu()->BindMainMenuButton(B::Seasons,
                               hasSeasons_ ? Action([this] { Menu()->OpenSeasonSelection(true); }) : nullptr);
    // Settings are bound at each press, so the sliders start from the present values. With several
    // seasons the profile is reached through the general settings, which is why it is prepared
    // here and the separate Profile button below gets no action.
    Menu()->BindMainMenuButton(B::Settings, [this] {
        SetupSettings();
        if (hasSeasons_) {
            SetupProfile();
            Menu()->OpenGeneralSettings();
        } else {
            Menu()->OpenGameSettings();
        }
    });
    Menu()->BindMainMenuButton(B::Profile, hasSeasons_ ? nullptr : Action([this] {
                                   SetupProfile();
                                   Menu()->OpenUserSettings();
                               }));
    Menu()->BindMainMenuButton(B::Shop, [this] { ShowShop(static_cast<int>(player::ui::ShopTab::Rubies)); });
    Menu()->BindMainMenuButton(B::Minigame, onMinigame_, minigameBadge_ > 0);

    const api::SocialLinks none;
    // Without links an empty set is used, so each link button below gets a null action.
    const api::SocialLinks& l = links_ ? *links_ : none;
    // The web address alone decides whether a button gets its action; an app address without one
    // is not enough.
    auto link = [this](const std::optional<std::string>& url, Action action) {
        return NotEmpty(url) ? std::move(action) : nullptr;
    };
    Menu()->BindMainMenuButton(B::MoreStories, link(l.moreStoriesUrl, [this] {
                                   ReportMetric(MenuMetrics::click, {MenuMetrics::gl_url});
                                   OpenMoreStories();
                               }));
    Menu()->BindMainMenuButton(B::Facebook, link(l.facebookUrl, [this] {
                                   ReportMetric(MenuMetrics::click, {MenuMetrics::fb});
                                   // Reads the links at the press, not at binding. The dereference
                                   // holds because this action is bound only when links exist, and
                                   // SetLinks rebinds the buttons whenever it replaces them.
                                   OpenApp(links_->facebookAppUrl, links_->facebookUrl);
                               }));
    Menu()->BindMainMenuButton(B::VKGroup, link(l.vkUrl, [this] {
                                   ReportMetric(MenuMetrics::click, {MenuMetrics::vk});
                                   OpenApp(std::nullopt, links_->vkUrl);
                               }));
    Menu()->BindMainMenuButton(B::Twitter, link(l.twitterUrl, [this] {
                                   ReportMetric(MenuMetrics::click, {MenuMetrics::twitter});
                                   OpenApp(links_->twitterAppUrl, links_->twitterUrl);
                               }));
    Menu()->BindMainMenuButton(B::Instagram, link(l.instagramUrl, [this] {
                                   ReportMetric(MenuMetrics::click, {MenuMetrics::instagram});
                                   OpenApp(links_->instagramAppUrl, links_->instagramUrl);
                               }));
}

void MainMenuController::SetupSettings() {
    if (!Menu()) return;
    // Created on demand, so the callbacks below have an object to write to even if the owner
    // supplied none.
    if (!settings) settings = std::make_shared<Settings>();
    // Goes through the member, so if the owner swaps the settings object, later changes are
    // written to and reported with the new one. The controls show its values only after the next
    // binding.
    auto changed = [this] {
        if (OnSettingsChanged) OnSettingsChanged(settings);
    };
    Menu()->BindSlider(GameSettingsUI::SliderID::MainVolume, settings->mainVolume, [this, changed](float v) {
        settings->mainVolume = v;
        changed();
    });
    Menu()->BindSlider(GameSettingsUI::SliderID::TextBackgroundAlpha, settings->textBackgroundAlpha,
                       [this, changed](float v) {
                           settings->textBackgroundAlpha = v;
                           changed();
                       });
    Menu()->BindSlider(GameSettingsUI::SliderID::AutoModeSpeed, settings->autoModeSpeed, [this, changed](float v) {
        settings->autoModeSpeed = v;
        changed();
    });
    Menu()->BindTextAnimationToggle(settings->typeAnimation, [this, changed](bool on) {
        settings->typeAnimation = on;
        changed();
    });
}

void MainMenuController::SetupProfile() {
    if (!Menu()) return;
    // An unknown or empty identifier leaves whatever the menu already shows.
    if (userStatus_ && !userStatus_->identifier.empty()) Menu()->SetUserId(userStatus_->identifier);
    Menu()->BindUserSettingsButton(UserSettingsUI::ButtonID::ChangeName,
                                   nameLocked_ ? nullptr : Action([this] { ChangeName(true); }));
    Menu()->BindUserSettingsButton(UserSettingsUI::ButtonID::Language, [this] {
        if (auto* modal = Modal())
            modal->ShowList(Text("CHOOSE_LANGUAGE"), languages, [this](std::optional<std::string> language) {
                if (OnLanguageSelected) OnLanguageSelected(std::move(language));
            });
    });
}

void MainMenuController::ChangeName(bool closable) {
    if (nameLocked_) {
        // A locked name is reported straight away as if it had been entered, so a flow waiting for
        // the name goes on without a dialog.
        if (OnNameChanged) OnNameChanged(nickname);
        return;
    }
    auto* modal = Modal();
    if (!modal) {
        platform::Log::Error("MainMenuController: no menu modal for the name input");
        return;
    }
    // The input starts from the current nickname. The answer goes to the handler as it comes,
    // possibly without a value, and is not stored in nickname here.
    modal->ShowNameInput(Text("SETTING_NAME"), nickname, kNameLimit, closable, [this](std::optional<std::string> name) {
        if (OnNameChanged) OnNameChanged(std::move(name));
    });
}

// --- menu state ------------------------------------------------------------------------------------------

void MainMenuController::SetButtonsVisible(bool visible) {
    if (Menu()) Menu()->SetButtonsVisible(visible);
}

void MainMenuController::SetMenuVisible(bool visible) {
    if (Menu()) Menu()->SetVisible(visible);
}

void MainMenuController::ShowRubyCounter(bool shown) {
    // Remembered even without a menu; the ticket counter below works the same way.
    rubyCounterShown_ = shown;
    if (Menu()) Menu()->SetHeaderFlagA(shown);
}

void MainMenuController::ShowTicketCounter(bool shown) {
    ticketCounterShown_ = shown;
    if (Menu()) Menu()->SetHeaderFlagB(shown);
}

void MainMenuController::SetMenuOpenedAction(Action action) {
    if (Menu()) Menu()->OnMenuOpened = std::move(action);
}

void MainMenuController::SetExitAction(Action action) {
    if (Menu()) Menu()->OnExit = std::move(action);
}

void MainMenuController::SetBackHandler(std::function<bool()> handler) {
    if (Menu()) Menu()->BackHandler = std::move(handler);
}

void MainMenuController::OpenSeasonSelection(bool closable) {
    if (Menu()) Menu()->OpenSeasonSelection(closable);
}

void MainMenuController::ShowShop(int tab) {
    // No gate means that the shop can open directly. A gate is a function that gets the shop ready
    // and then calls back.
    if (!shopGate_) {
        if (Menu()) Menu()->ShowShop(tab);
        return;
    }
    shopGate_(lifetime_.Guard([this, tab] {
        // The gate still being set is read as failure. Whoever supplies it must therefore call
        // SetShopItems with an empty gate before calling back, or the reader gets the network
        // error instead of the shop.
        if (!shopGate_) {
            if (Menu()) Menu()->ShowShop(tab);
        } else {
            ShowMessage(std::nullopt, Text("NETWORK_DEFAULT_ERROR"), nullptr);
        }
    }));
}

void MainMenuController::HideMenuNotUser() {
    if (!Menu()) return;
    if (!onMenuClosed_) {
        Menu()->CloseOverlay();
        return;
    }
    // Swapped in for this one close, so the owner hears false: the app closed the menu, not the
    // reader. This relies on the close being reported during CloseOverlay, since the normal
    // handler is put back right after it.
    Menu()->OnMenuClosed = [this] {
        if (onMenuClosed_) onMenuClosed_(false);
    };
    Menu()->CloseOverlay();
    InstallMenuClosed();
}

void MainMenuController::CloseAll() {
    if (auto* modal = Modal()) modal->CloseAll();
    HideMenuNotUser();
}

bool MainMenuController::HasMoreStories() const { return links_ && NotEmpty(links_->moreStoriesUrl); }

void MainMenuController::OpenMoreStories() {
    if (HasMoreStories()) Open(links_->moreStoriesUrl, false);
}

// --- modals and checks -----------------------------------------------------------------------------------

void MainMenuController::ShowConfirm(const std::optional<std::string>& title, const std::string& text,
                                     std::function<void(bool)> onAnswer) {
    if (auto* modal = Modal()) return modal->ShowConfirm(title.value_or(""), text, std::move(onAnswer));
    platform::Log::Error("MainMenuController: no menu modal for the confirmation \"" + text + "\"");
    // Nobody could agree, so the answer is no; the caller still gets one and is not left waiting.
    if (onAnswer) onAnswer(false);
}

void MainMenuController::ShowMessage(const std::optional<std::string>& title, const std::string& text, Action onOK) {
    if (auto* modal = Modal()) return modal->ShowMessage(title.value_or(""), text, std::move(onOK));
    platform::Log::Error("MainMenuController: no menu modal for the message \"" + text + "\"");
    // A message asks nothing, so without a modal its continuation simply runs.
    if (onOK) onOK();
}

void MainMenuController::ShowLoginBonus(int32_t tickets, int32_t rubies, Action onDone) {
    if (tickets > 0) platform::Log::Error("Login bonus: tickets bonus not implemented");
    auto* modal = Modal();
    // The modal takes over the continuation when there are rubies to show; otherwise it runs below
    // at once. The episode bonus follows the same pattern.
    if (rubies > 0 && modal) return modal->ShowLoginBonus(rubies, std::move(onDone));
    if (onDone) onDone();
}

void MainMenuController::ShowEpisodeBonus(int32_t tickets, int32_t rubies, Action onDone) {
    if (tickets > 0) platform::Log::Error("Episode bonus: tickets bonus not implemented");
    auto* modal = Modal();
    if (rubies > 0 && modal) return modal->ShowEpisodeBonus(rubies, std::move(onDone));
    if (onDone) onDone();
}

// Only checks and deducts nothing. Rubies, tickets and points are tested in that order and the
// first shortage decides the dialog: with 5 of 10 rubies and 0 of 1 tickets, just the ruby dialog
// appears. A balance equal to the price is enough.
bool MainMenuController::CheckRequiredAssets(int32_t rubies, int32_t tickets, int32_t points,
                                             const std::optional<std::string>& messageKey) {
    if (!userStatus_) {
        // Nothing is known of the balances yet: refuse rather than let the step through unchecked.
        platform::Log::Error("CheckRequiredAssets: no user status yet");
        return false;
    }
    std::optional<std::string> text;
    // Used for the ruby and ticket dialogs; a shortage of points has its own fixed text.
    if (messageKey) text = Localization(*messageKey).ToString();
    auto* modal = Modal();
    if (userStatus_->rubies < rubies) {
        if (modal)
            modal->ShowNotEnoughRuby(text, lifetime_.Guard([this](bool yes) {
                if (yes) ShowShop(static_cast<int>(player::ui::ShopTab::Rubies));
            }));
        return false;
    }
    if (userStatus_->tickets < tickets) {
        if (modal)
            modal->ShowNotEnoughTicket(text, lifetime_.Guard([this](bool yes) {
                if (yes) ShowShop(static_cast<int>(player::ui::ShopTab::Tickets));
            }));
        return false;
    }
    if (userStatus_->points >= points) return true;
    ShowMessage(std::nullopt, Text("MS_NOT_ENOUGH_POINT"), nullptr);
    return false;
}

void MainMenuController::ShowReview(std::function<void(int)> onReview) {
    if (!settings) settings = std::make_shared<Settings>();
    const int32_t now = GetUnixTime();
    // Taken before the stored time is overwritten, and in 64 bits so that the subtraction cannot
    // overflow.
    const int64_t elapsed = int64_t(now) - settings->lastAskedForReviewTime;
    settings->lastAskedForReviewTime = now;
    // Comes before the test below, so a reader whose perfect score has expired can be asked again
    // in this same call.
    if (elapsed > kPerfectReviewReset) settings->userReviewedAsPerfect = false;
    if (OnSettingsChanged) OnSettingsChanged(settings);
    auto* modal = Modal();
    if (elapsed >= kReviewInterval && !settings->userReviewedAsPerfect && modal) {
        modal->ShowReview(
            lifetime_.Guard([this, onReview = std::move(onReview)](int score) { OnReviewScore(score, onReview); }));
        return;
    }
    // Zero stands for "no score", so the caller's flow goes on when the dialog is not shown.
    if (onReview) onReview(0);
}

// A 5 is remembered, opens the store page if there is a link and reports back at once. A 3 reports
// back once the thank-you message is confirmed. A 0 is not sent to analytics and is passed on as
// 0. Relies on ShowReview having created the settings.
void MainMenuController::OnReviewScore(int score, const std::function<void(int)>& onReview) {
    if (score > 0 && analytics_) analytics_->ReportReview(score);
    if (score == 5) {
        settings->userReviewedAsPerfect = true;
        if (OnSettingsChanged) OnSettingsChanged(settings);
        if (links_ && NotEmpty(links_->storeUrl)) Open(links_->storeUrl, false);
        if (onReview) onReview(5);
    } else if (score >= 1 && score <= 4) {
        ShowMessage(std::nullopt, Text("REVIEW_THANK_YOU_MESSAGE"), [onReview, score] {
            if (onReview) onReview(score);
        });
    } else if (onReview) {
        onReview(0);
    }
}

// --- time and screen -------------------------------------------------------------------------------------

int32_t MainMenuController::GetUnixTime() { return static_cast<int32_t>(platform::WallClock::UnixSeconds()); }

// Also true when autorotation merely allows a landscape side, even while the screen is upright.
bool MainMenuController::IsLandscape() {
    using O = platform::ScreenOrientation::Orientation;
    const auto& screen = platform::ScreenOrientation::Current();
    return screen.orientation == O::LandscapeLeft || screen.orientation == O::LandscapeRight ||
           screen.autorotateToLandscapeLeft || screen.autorotateToLandscapeRight;
}

} // namespace narravel::app
