// The main-menu controller's ways out of the app: links to social pages and apps, the store, more stories,
// and the house banners that open an address when clicked.
#include <algorithm>
#include <cctype>
#include <exception>
#include <filesystem>
#include <limits>

#include "api/client/routine_host.h"
#include "app/main_menu_controller.h"
#include "platform/core/folders.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/services/url_opener.h"
#include "resources/texture_loader.h"
#include "resources/web_resource_provider.h"
#include "ui/ingame/loading_ui.h"

namespace narravel::app {
namespace {

// The scheme of an address ("https" of "https://..."), lower case; empty when it has none.
std::string SchemeOf(const std::string& url) {
    const size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return {};
    std::string scheme;
    for (size_t i = 0; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(url[i]);
        const bool ok = std::isalpha(c) || (i > 0 && (std::isdigit(c) || c == '+' || c == '-' || c == '.'));
        if (!ok) return {};
        scheme.push_back(static_cast<char>(std::tolower(c)));
    }
    return scheme;
}

bool HasControlOrSpace(const std::string& url) {
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return true;
    return false;
}

} // namespace

std::string MainMenuController::PlacementText(api::AdPlacement at) {
    switch (at) {
    case api::AdPlacement::Launch:
        return "launch";
    case api::AdPlacement::PlayStart:
        return "start";
    case api::AdPlacement::Menu:
        return "menu";
    case api::AdPlacement::Back:
        return "back";
    case api::AdPlacement::Slot:
        return "slot";
    default:
        return "";
    }
}

void MainMenuController::Open(const std::optional<std::string>& url, bool appLink) {
    if (!url || url->empty()) return;
    // Addresses come from the server: only web addresses, and app links of the configured schemes, leave
    // the app; nothing else (files, scripts, other apps' schemes) is handed to the platform.
    const std::string scheme = SchemeOf(*url);
    const bool web = scheme == "http" || scheme == "https";
    const bool app = appLink && appLinkSchemes.count(scheme) > 0;
    if ((!web && !app) || HasControlOrSpace(*url)) {
        platform::Log::Error("Not opening the address \"" + *url + "\": not an allowed link");
        return;
    }
    platform::UrlOpener::Current().Open(*url);
}

bool MainMenuController::IsOpenAppRunning() const { return openAppRunning_; }

void MainMenuController::OpenApp(const std::optional<std::string>& appUrl,
                                 const std::optional<std::string>& fallbackUrl) {
    if (!appUrl || appUrl->empty()) {
        Open(fallbackUrl, false);
        return;
    }
    if (openAppRunning_) return;
    openAppRunning_ = true;
    openAppTask_ = api::RoutineHost::Run(AsyncOpenApp(*appUrl, fallbackUrl));
}

platform::Routine MainMenuController::AsyncOpenApp(std::string appUrl, std::optional<std::string> fallbackUrl) {
    // The task is over however the routine ends (an opener that throws included), so the link buttons
    // never stay dead for the rest of the run.
    struct Running {
        MainMenuController* self;
        platform::Lifetime::Watch alive;
        ~Running() {
            if (alive) self->openAppRunning_ = false;
        }
    } running{this, lifetime_.Watcher()};
    try {
        Open(appUrl, true);
    } catch (const std::exception& e) {
        platform::Log::Error(std::string("Opening the app link failed: ") + e.what());
    }
    // Whole milliseconds, as the platform's wait takes them.
    const double wait = static_cast<double>(static_cast<int64_t>(appOpenTimeout * 1000)) / 1000.0;
    co_await platform::Seconds{wait};
    if (!running.alive) co_return;
    if (!appPaused) {
        try {
            Open(fallbackUrl, false);
        } catch (const std::exception& e) {
            platform::Log::Error(std::string("Opening the link failed: ") + e.what());
        }
    }
}

bool MainMenuController::CanShowAd() const { return !IsLandscape() && !rubyCounterShown_ && !ticketCounterShown_; }

void MainMenuController::ShowAd(api::AdPlacement at, std::function<void(bool)> onOk) {
    auto answer = [onOk](bool value) {
        if (onOk) onOk(value);
    };
    if (!CanShowAd() || !adBanners) return answer(false);
    auto carries = [at](const api::AdBannerInfo& banner) {
        if (!banner.placements) return false;
        for (api::AdPlacement p : *banner.placements)
            if (p == at) return true;
        return false;
    };
    int64_t total = 0;
    for (const auto& banner : *adBanners)
        if (carries(banner)) total += std::max<int32_t>(banner.weight, 0);
    if (total <= 0) return answer(false);
    total = std::min<int64_t>(total, std::numeric_limits<int>::max() - 1);
    const int64_t r = platform::Random::Range(1, static_cast<int>(total) + 1);
    const api::AdBannerInfo* picked = nullptr;
    int64_t sum = 0;
    for (const auto& banner : *adBanners) {
        if (!carries(banner)) continue;
        sum += std::max<int32_t>(banner.weight, 0);
        if (r <= sum) {
            picked = &banner;
            break;
        }
    }
    if (!picked) return answer(false);
    if (!bannerCache_) {
        const auto folder = platform::Folders::TemporaryCache() / "adbanners";
        bannerCache_ = std::make_shared<player::CachedWebResourceProvider>(folder.string());
    }
    const api::AdBannerInfo banner = *picked;
    const std::string placement = PlacementText(at);
    player::ui::LoadingUI::SetBusy(true);
    player::TextureLoader::Load(
        banner.imageUrl,
        // The busy indicator goes off even when the controller is gone by then.
        [this, alive = lifetime_.Watcher(), banner, placement, answer](player::TextureLoader::TextureRef texture) {
            player::ui::LoadingUI::SetBusy(false);
            if (!alive) return;
            auto* modal = Modal();
            if (!texture || !modal) return answer(false);
            modal->ShowAd(std::move(texture), lifetime_.Guard([this, banner, placement, answer](bool clicked) {
                ReportMetric(MenuMetrics::ad, {banner.packageName, MenuMetrics::disp, placement});
                if (clicked) {
                    ReportMetric(MenuMetrics::ad, {banner.packageName, MenuMetrics::jump, placement});
                    Open(banner.url, false);
                }
                answer(clicked);
            }));
        },
        bannerCache_.get());
}

} // namespace narravel::app
