// AppController: the UI step (the main menu's data and hooks, the login bonus, the announcements) and the
// shop step (the exchange tab), with the offerwall, video-bonus and mini-game flows the menu starts.
#include "api/client/crash_report_metadata.h"
#include "api/client/pending_call.h"
#include "api/client/routine_host.h"
#include "app/app_controller.h"
#include "app/busy_indicator.h"
#include "engine/engine.h"
#include "platform/core/log.h"
#include "platform/core/preferences.h"
#include "ui/ingame/loading_ui.h"
#include "ui/localization.h"
#include "ui/text_util.h"

namespace narravel::app {

using platform::Log;
using platform::Preferences;
using player::Engine;
using player::ui::LoadingUI;
using player::ui::Localization;

// The mini-game set-up of one run of InitUI.
struct AppController::MinigameState {
    // The balance after the latest spin, held back until the spin has ended on screen. It stays
    // empty as long as no spin request has succeeded.
    std::optional<api::UserStatus> newStatus;
    // The server's ad factor plus one: a factor of 0 gives 1 and no offer, a factor of 1 gives 2,
    // the smallest value for which an ad is offered.
    int32_t adBonusMultiplier = 0;
    bool setUnavailable = false;
    // Unix seconds, compared with UnixNow when the timer is started.
    int32_t nextTimeAvailable = 0;
    // Set only while a wait for the next availability is running, so that a new wait can stop the
    // old one.
    std::optional<platform::RoutineHandle> waitForAvailable;
};

namespace {

std::string Text(const char* key) { return Localization::GetText(Localization(key)); }

// An announcement with id 7 gets the key "ann_7".
std::string AnnouncementKey(int32_t id) {
    return player::ui::TextUtil::ReplaceArgument(AppController::kAnnouncementPreference, std::to_string(id));
}

platform::Routine WriteSettingsAfter1s(platform::Lifetime::Watch alive,
                                       std::shared_ptr<AppController::Settings> settings,
                                       std::function<void()> onWritten) {
    // Each further change stops this routine during the wait and starts another, which gathers
    // quick changes into one write.
    co_await platform::Seconds{1.0};
    // The host runs this routine outside the controller's lifetime, and onWritten touches the
    // controller. Once that is gone, neither the write nor the callback may run.
    if (!alive) co_return;
    if (settings) settings->Save();
    onWritten();
}

// The reader's answer to a confirmation, to wait for in a routine.
platform::Pending<bool> Answered(AppControllerServices::Menu& menu, std::string question) {
    // The callback holds a copy that shares its state with the returned object. Yes and no are
    // both successes, so callers can take the value without a check.
    platform::Pending<bool> answer;
    menu.ShowConfirm(std::nullopt, std::move(question), [answer](bool yes) mutable { answer.Succeed(yes); });
    return answer;
}

// Succeeds when the ad was watched to its end.
platform::Pending<> AdWatched(AppControllerServices::Ads& ads, AppControllerServices::AdKind kind) {
    platform::Pending<> watched;
    ads.ShowAd(
        kind, [watched]() mutable { watched.Succeed(); }, [watched]() mutable { watched.Fail({}); });
    return watched;
}

// Succeeds when the reader closed the offerwall, fails when it could not be shown.
platform::Pending<> OfferwallClosed(AppControllerServices::Ads& ads) {
    platform::Pending<> closed;
    ads.ShowOfferwall([closed]() mutable { closed.Succeed(); }, [closed]() mutable { closed.Fail({}); });
    return closed;
}

platform::Routine WaitFor(platform::Lifetime::Watch alive, int32_t seconds, std::function<void()> onDone) {
    co_await platform::Seconds{static_cast<double>(seconds)};
    // The callback reaches into the controller, so it is dropped when the controller went away
    // during the wait.
    if (alive) onDone();
}

} // namespace

std::string AppController::ConvertCurrency(int32_t currencyIndex) {
    switch (currencyIndex) {
    case 0:
        return "ruby";
    case 1:
        return "ticket";
    case 2:
        return "pt";
    // An unknown index gives an empty name rather than an error.
    default:
        return {};
    }
}

void AppController::InitUI(api::LoginData loginData, api::UserStatus status, api::GameConstants constants,
                           std::shared_ptr<Settings> settings, std::vector<std::string> languages, Action onDone) {
    // The menu is made once and kept. When the sequence starts again after a language change, the
    // calls below give the same menu its new data and hooks.
    if (!mainMenu_ && services_.makeMenu) mainMenu_ = services_.makeMenu(analytics_);
    if (!mainMenu_) { // a build without a menu goes straight on
        UpdateStatus(status, nullptr);
        Engine::ApplySettings(settings.get());
        ShowAnnouncements(loginData, std::move(onDone));
        return;
    }
    AppControllerServices::Menu& menu = *mainMenu_;
    if (!config_.fixedNamePackage.empty() && config_.packageIdentifier == config_.fixedNamePackage) menu.LockName();
    UpdateStatus(status, nullptr);
    menu.SetLanguages(languages);
    menu.SetSettings(settings);

    // The empty segment has to be ruled out first, because searching for an empty string succeeds
    // in every identifier.
    if (!config_.makerSegment.empty() && config_.packageIdentifier.find(config_.makerSegment) != std::string::npos) {
        // Neither request is waited for: the links and banners reach the menu whenever they
        // arrive, and a failure is only logged and does not hold up the start.
        gameServer_->GetSocialUrls(lifetime_.Guard([this](api::SocialLinks links) {
            if (mainMenu_) mainMenu_->SetLinks(std::move(links));
        }),
                                   [](std::string error) { Log::Error(error); });
        gameServer_->GetAdBanners(lifetime_.Guard([this](std::optional<std::vector<api::AdBannerInfo>> banners) {
            if (mainMenu_ && banners) mainMenu_->SetAdBanners(std::move(*banners));
        }),
                                  [](std::string error) { Log::Error(error); });
    }
    menu.ShowLoginBonus(loginData.bonusTickets, loginData.bonusRubies, nullptr);
    menu.SetAppOpenTimeout(constants.app_open_timeout);
    Engine::ApplySettings(settings.get());
    // Each run keeps its own pending write; an earlier run's write is stopped so that it cannot write an
    // older settings object over this run's.
    if (writeSettingsRoutine_) api::RoutineHost::Stop(*writeSettingsRoutine_);
    writeSettingsRoutine_.reset();

    // A change reaches the engine at once, but the file only after a second of quiet: changes at
    // 0.0 and 0.6 seconds lead to a single write at 1.6 seconds.
    menu.SetOnSettingsChanged(lifetime_.Guard([this, settings](std::shared_ptr<Settings> changed) {
        if (writeSettingsRoutine_) api::RoutineHost::Stop(*writeSettingsRoutine_);
        writeSettingsRoutine_ = api::RoutineHost::Run(
            WriteSettingsAfter1s(lifetime_.Watcher(), settings, [this] { writeSettingsRoutine_.reset(); }));
        Engine::ApplySettings(changed ? changed.get() : settings.get());
    }));
    menu.SetOnLanguageSelected(lifetime_.Guard([this, settings](std::optional<std::string> title) {
        // Closing the choice without an answer, or picking the current language, must not restart
        // anything.
        if (!title || settings->language == *title) return;
        settings->language = *title;
        // Written at once and not through the delayed write, because the restarted sequence begins
        // by reading the settings file and has to find the new language there.
        settings->Save();
        if (mainMenu_) mainMenu_->CloseAll();
        Engine::Reset();
        LoadingUI::SetScreenVisible(true); // the chain starts over behind the loading screen
        StartSequence();
    }));
    menu.SetMenuOpenedAction([] { Engine::SetPaused(true); });
    menu.SetOnMenuClosed(lifetime_.Guard([this](bool byUser) {
        // A close that is not the reader's own resumes the story straight away. After the reader's
        // own close it stays paused until the menu ad reports back, whatever the result.
        if (!byUser || !mainMenu_) {
            Engine::SetPaused(false);
            return;
        }
        mainMenu_->ShowAd(api::AdPlacement::Menu, [](bool) { Engine::SetPaused(false); });
    }));
    menu.SetExitAction(lifetime_.Guard([this] {
        if (services_.platform) services_.platform->Quit();
    }));

    // The offerwall, the video bonus and the mini-games are all hooked up only when there is an
    // ads service.
    if (ads_) {
        menu.SetOnEarnPoints(lifetime_.Guard([this] { OfferwallFlow(); }));
        if (loginData.videoBonus >= 1) {
            // The hook outlives the login data, so it takes its own copy of the amount.
            const int32_t videoBonus = loginData.videoBonus;
            menu.SetVideoButton(lifetime_.Guard([this, videoBonus] { VideoBonusFlow(videoBonus); }));
        }
        if (services_.minigames && loginData.minigame) {
            const std::vector<std::string> names = services_.minigames->GetGameNames();
            // The server may name a game this build does not have; the menu then gets no mini-game
            // entry.
            if (std::find(names.begin(), names.end(), *loginData.minigame) != names.end()) {
                auto state = std::make_shared<MinigameState>();
                services_.minigames->SetAvailable(loginData.minigameAvailable);
                if (!loginData.minigameAvailable) StartAvailableTimer(state, loginData.minigameAvailableAt);
                const std::string game = *loginData.minigame;
                menu.SetMinigames(loginData.minigameBadge,
                                  lifetime_.Guard([this, state, game] { MinigameFlow(state, game); }));
            }
        }
    }
    // This comes last because onDone moves the start sequence on, and by then the hooks above have
    // to be in place.
    ShowAnnouncements(loginData, std::move(onDone));
}

void AppController::ShowAnnouncements(const api::LoginData& loginData, Action onDone) {
    if (!loginData.announcements || loginData.announcements->empty()) {
        if (onDone) onDone();
        return;
    }
    // The guard makes the callback do nothing once the controller is gone, since a modal may be
    // closed much later. The wrapper is never empty, so the caller's own callback is tested inside
    // it.
    onDone = lifetime_.Guard([onDone = std::move(onDone)] {
        if (onDone) onDone();
    });
    const auto& list = *loginData.announcements;
    // onDone hangs on the last entry of the list, which may be skipped. If the third of three is a
    // "once" entry already seen, the first two are shown without an action and the call after the
    // loop runs onDone instead.
    bool lastShown = false;
    for (size_t i = 0; i < list.size(); ++i) {
        const api::Announcement& announcement = list[i];
        const bool last = i + 1 == list.size();
        if (announcement.triggerType == "once") {
            const std::string key = AnnouncementKey(announcement.id);
            // The default of -1 stands for not yet seen. The mark is stored before the modal
            // opens, so an app closed while it is up does not show it again.
            if (Preferences::GetInt(key, -1) > 0) continue;
            Preferences::SetInt(key, 1);
            Preferences::Save();
        }
        LoadingUI::ShowAnnouncement(Localization::GetText(Localization(announcement.titleKey)),
                                    Localization::GetText(Localization(announcement.textKey)), announcement.imageUrl,
                                    last ? onDone : Action());
        if (last) lastShown = true;
    }
    if (!lastShown && onDone) onDone();
}

// --- the flows the menu starts ------------------------------------------------------------------------------
// Each is a routine started through the controller's lifetime: it stops when the controller goes.

void AppController::OfferwallFlow() { lifetime_.Start(Offerwall()); }

platform::Routine AppController::Offerwall() {
    // The early exits below rely on the indicator ending with its scope; End is called by hand
    // only where the display must stop sooner.
    BusyIndicator busy;
    Engine::SetEnabled(false);
    const bool closed = (co_await OfferwallClosed(*ads_)).Ok();
    // Switched on again before the result is looked at, so that no way out leaves the engine
    // disabled.
    Engine::SetEnabled(true);
    if (!closed) co_return;
    // The offerwall's callback carries no amount, so the new balance is fetched from the server.
    auto status = co_await api::PendingCall(*gameServer_, &api::GameServer::GetUserStatus);
    if (!status) {
        Log::Error(status.Error().message);
        co_return;
    }
    busy.End();
    UpdateStatus(status.Value(), nullptr);
}

void AppController::VideoBonusFlow(int32_t videoBonus) { lifetime_.Start(VideoBonus(videoBonus)); }

platform::Routine AppController::VideoBonus(int32_t videoBonus) {
    // This flow pauses the engine itself, so a second tap while it is under way ends here.
    if (Engine::IsPaused() || !ads_ || !mainMenu_) co_return;
    const AdKind kind = ads_->GetAvailableAdKind();
    if (kind == AdKind::None) {
        mainMenu_->ShowMessage(std::nullopt, Text("NO_AD_ERROR"), nullptr);
        co_return;
    }
    // From here on each way out has to release the pause: after a refusal, when the error message
    // is closed, or at the end once the server has answered.
    Engine::SetPaused(true);
    const std::string offer = Localization::Format(Localization("GET_ADBONUS_POINT"), std::to_string(videoBonus));
    if (!(co_await Answered(*mainMenu_, offer)).Value()) {
        Engine::SetPaused(false);
        co_return;
    }
    BusyIndicator busy;
    Engine::SetEnabled(false);
    const bool watched = (co_await AdWatched(*ads_, kind)).Ok();
    Engine::SetEnabled(true);
    if (!watched) {
        busy.End();
        ShowError("Unable to request video reward", [] { Engine::SetPaused(false); });
        co_return;
    }
    auto granted = co_await api::PendingCall(*gameServer_, &api::GameServer::RequestVideoBonus);
    if (granted) {
        busy.End();
        // The second part of the answer is the user's new status, and that is what the menu shows.
        UpdateStatus(std::get<1>(granted.Value()), nullptr);
    } else {
        // A refused bonus is only logged. The story goes on with the old balance.
        Log::Error(granted.Error().message);
        busy.End();
    }
    Engine::SetPaused(false);
}

void AppController::MinigameFlow(std::shared_ptr<MinigameState> state, std::string game) {
    if (!services_.minigames) return;
    if (mainMenu_) mainMenu_->HideMenuNotUser();
    api::CrashReportMetadata::SetUi("mg");
    // The engine stays disabled for as long as the game is up; only the exit callback switches it
    // on again.
    Engine::SetEnabled(false);
    // The game asks for each spin's result, then tells when the spin has ended, any number of times before
    // it exits; the spins and their ends are routines of their own, as the reader may exit at any time.
    services_.minigames->StartGame(
        game,
        [this, state](AppControllerServices::Minigames::ResultCallback onResult) {
            lifetime_.Start(MinigameSpin(state, std::move(onResult)));
        },
        [this, state] { lifetime_.Start(MinigameSpinEnd(state)); }, lifetime_.Guard([this] {
            api::CrashReportMetadata::SetUi("");
            Engine::SetEnabled(true);
            // Enabled but paused, so that the story does not run on beneath the ad. The ad's
            // callback releases the pause whatever the result.
            Engine::SetPaused(true);
            if (mainMenu_)
                mainMenu_->ShowAd(api::AdPlacement::Slot, [](bool) { Engine::SetPaused(false); });
            else
                Engine::SetPaused(false);
        }));
}

platform::Routine AppController::MinigameSpin(std::shared_ptr<MinigameState> state,
                                              AppControllerServices::Minigames::ResultCallback onResult) {
    auto spin = co_await api::PendingCall(*gameServer_, &api::GameServer::RequestMinigameStart);
    if (!spin) {
        // The game is given no result; how it copes is the game's own affair.
        ShowError(spin.Error(), nullptr);
        co_return;
    }
    const auto& [result, status] = spin.Value();
    // Only kept here. Showing the balance now would give away the result before the game has
    // played the spin out.
    state->newStatus = status;
    state->adBonusMultiplier = result.adFactor + 1;
    if (!result.isAvailable) {
        // Noted for the end of the spin, so that the game is not marked unavailable while the reel
        // still has to stop.
        state->setUnavailable = true;
        state->nextTimeAvailable = result.availableAt;
    }
    if (onResult) onResult(result.points, result.symbol);
}

platform::Routine AppController::MinigameSpinEnd(std::shared_ptr<MinigameState> state) {
    // Each way out goes through this helper, so the balance held back by MinigameSpin is shown at
    // the end whether or not an ad was watched. Without a status it does nothing.
    const auto finish = [this](const std::optional<api::UserStatus>& status) {
        if (status) UpdateStatus(status, [] {});
    };
    if (state->setUnavailable) {
        services_.minigames->SetAvailable(false);
        StartAvailableTimer(state, state->nextTimeAvailable);
    }
    const AdKind kind = ads_ ? ads_->GetAvailableAdKind() : AdKind::None;
    // No ad ready, a multiplier below 2 or no menu to ask with: the spin's own result stands and
    // nothing is offered.
    if (kind == AdKind::None || state->adBonusMultiplier < 2 || !mainMenu_) {
        finish(state->newStatus);
        co_return;
    }
    const std::string offer =
        Localization::Format(Localization("GET_ADBONUS_MULTIPLE_POINT"), std::to_string(state->adBonusMultiplier));
    if (!(co_await Answered(*mainMenu_, offer)).Value()) {
        finish(state->newStatus);
        co_return;
    }
    BusyIndicator busy;
    if (!(co_await AdWatched(*ads_, kind)).Ok()) {
        busy.End();
        if (mainMenu_)
            co_await platform::Completion(
                [&](Action onOk) { mainMenu_->ShowMessage(std::nullopt, Text("NO_AD_ERROR"), onOk); });
        finish(state->newStatus);
        co_return;
    }
    auto bonus = co_await api::PendingCall(*gameServer_, &api::GameServer::RequestMinigameAdBonus);
    busy.End();
    // The spin itself was already granted, so when only the ad bonus fails its status is still
    // shown after the message.
    if (!bonus) {
        co_await platform::Completion([&](Action onClose) { ShowError(bonus.Error(), onClose); });
        finish(state->newStatus);
        co_return;
    }
    // This status is newer than the one kept from the spin and takes its place.
    finish(bonus.Value());
}

void AppController::StartAvailableTimer(std::shared_ptr<MinigameState> state, int32_t nextTime) {
    // One state has at most one wait running, so an earlier one stops before the new time is
    // looked at.
    if (state->waitForAvailable) api::RoutineHost::Stop(*state->waitForAvailable);
    state->waitForAvailable.reset();
    // A time of 0 means that no next time is known, and then no wait is started.
    if (nextTime == 0 || !services_.minigames) return;
    // With a next time of 1000 and the clock at 940 the wait is 60 seconds. At 1000 or later the
    // difference is below 1 and the game is available at once.
    const int32_t timeUntil = nextTime - UnixNow();
    if (timeUntil < 1) {
        services_.minigames->SetAvailable(true);
        return;
    }
    state->waitForAvailable = api::RoutineHost::Run(WaitFor(lifetime_.Watcher(), timeUntil, [this, state] {
        services_.minigames->SetAvailable(true);
        // The finished routine's handle is dropped, so that a later call does not try to stop it.
        state->waitForAvailable.reset();
    }));
}

// --- shop ---------------------------------------------------------------------------------------------------

void AppController::SetupShop(Action onDone) {
    // Only the exchange offers are used; the products are ignored here. Missing offers count as an
    // empty list, and onDone runs after success and failure alike, so the start sequence goes on
    // without a shop.
    gameServer_->GetShopProducts(lifetime_.Guard([this, onDone](std::optional<std::vector<api::ShopProduct>>,
                                                                std::optional<std::vector<api::ExchangeOffer>> offers) {
        std::vector<AppControllerServices::ShopEntry> entries;
        for (const api::ExchangeOffer& offer : offers.value_or(std::vector<api::ExchangeOffer>{})) {
            AppControllerServices::ShopEntry entry;
            entry.tab = 2;
            entry.icon = offer.currency == 0 ? 0 : 1;
            // A price of 50 in currency 1 reads "50 ticket".
            entry.price = std::to_string(offer.price) + " " + ConvertCurrency(offer.priceCurrency);
            entry.amount = offer.amount;
            // The button outlives this loop, so it takes a copy of the offer.
            entry.onBuy = lifetime_.Guard([this, offer] { Exchange(offer); });
            entries.push_back(std::move(entry));
        }
        if (mainMenu_) mainMenu_->SetShopItems(std::move(entries), nullptr);
        if (onDone) onDone();
    }),
                                 lifetime_.Guard([this, onDone](std::string error) {
                                     Log::Error(error);
                                     if (mainMenu_)
                                         mainMenu_->SetShopItems(std::nullopt, lifetime_.Guard([this](Action open) {
                                             // After a failed load the menu gets this action in
                                             // place of the items. It loads the shop again and
                                             // calls open when that load has ended, also after
                                             // another failure, which by then has installed a
                                             // fresh action of this kind.
                                             LoadingUI::SetBusy(true);
                                             SetupShop([open] {
                                                 LoadingUI::SetBusy(false);
                                                 if (open) open();
                                             });
                                         }));
                                     if (onDone) onDone();
                                 }));
}

void AppController::Exchange(api::ExchangeOffer offer) {
    // Only a price in currency 2 is checked against the menu's own balance before asking; for the
    // other currencies the server's answer decides.
    if (offer.priceCurrency == 2 && mainMenu_ && !mainMenu_->CheckRequiredAssets(0, 0, offer.price)) return;
    LoadingUI::SetBusy(true);
    gameServer_->RequestExchange(offer.id, lifetime_.Guard([this](api::UserStatus status) {
        // The busy display was switched on before the request, so both callbacks have to switch it
        // off.
        LoadingUI::SetBusy(false);
        // The server's answer already contains the balance after the exchange, so nothing is
        // subtracted locally.
        UpdateStatus(status, nullptr);
        if (mainMenu_) mainMenu_->ShowMessage(std::nullopt, Text("EXCHANGE_COMPLETE"), nullptr);
    }),
                                 lifetime_.Guard([this](std::string error) {
                                     Log::Error(error);
                                     LoadingUI::SetBusy(false);
                                     if (mainMenu_)
                                         mainMenu_->ShowMessage(std::nullopt, Text("EXCHANGE_FAILED"), nullptr);
                                 }));
}

} // namespace narravel::app
