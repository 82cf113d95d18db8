/*
 * Builds the loading view and drives it through static calls that act on the one registered
 * instance. SetBusy and SetScreenVisible store a wish and call UpdateVisible, which applies both
 * wishes once Start has run. Progress, amount and version go straight to the screen component, and
 * modal requests go to the instance's port. Show the screen before setting progress or amount,
 * because showing a hidden screen hides both again.
 */
#include "ui/ingame/loading_ui.h"

#include <cmath>
#include <cstdio>

#include "platform/core/log.h"
#include "platform/core/statics.h"
#include "platform/ui/ui_builder.h"
#include "ui/rounded_corners.h"
#include "ui/ui_theme.h"

namespace narravel::player::ui {

using namespace platform;

LoadingUI* LoadingUI::Instance = nullptr;

namespace {

// Joined during static initialisation, so the instance pointer and both wishes are cleared
// together whenever the "ui.loading" reset runs.
const bool kJoined = Statics::Join("ui.loading", [] { LoadingUI::ResetStatics(); });

// An amount in kilobytes as megabytes to two places (a tie to the even neighbour), without trailing zeros.
std::string Megabytes(int kilobytes) {
    // Rounding to whole hundredths first leaves "%.2f" nothing to round. 1536 gives 150 and prints
    // "1.50"; 128 gives exactly 12.5, which goes to 12 and prints "0.12" under the default
    // rounding mode.
    const double hundredths = std::nearbyint(static_cast<double>(kilobytes) / 1024.0 * 100.0);
    char text[48];
    std::snprintf(text, sizeof text, "%.2f", hundredths / 100.0);
    std::string s = text;
    if (s.find('.') != std::string::npos) {
        // The point ends this loop, so zeros of the whole part survive: "10.00" becomes "10." here
        // and "10" after the next step.
        while (s.back() == '0')
            s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    // A small negative amount rounds to negative zero: -1 kilobyte prints "-0.00", which is
    // trimmed to "-0".
    return s == "-0" ? "0" : s;
}

bool Ready(const char* operation) {
    if (LoadingUI::Instance) return true;
    Log::Error(std::string("LoadingUI::") + operation + " before the loading UI exists: ignored");
    return false;
}

} // namespace

// --- LoadingScreenUI ---------------------------------------------------------------------------------------

void LoadingScreenUI::SetVisible(bool visible) {
    // UpdateVisible calls this on each change of either wish. Without the early return, toggling
    // busy during a download would hide the bar and the amount.
    if (visible && GetEntity().ActiveSelf()) return;
    GetEntity().SetActive(visible);
    if (_dataSize.Get()) _dataSize->GetEntity().SetActive(false);
    if (_progressBar.Get()) _progressBar->GetEntity().SetActive(false);
}

void LoadingScreenUI::SetProgress(float progress) {
    Slider* bar = _progressBar.Get();
    if (!bar) return;
    bar->GetEntity().SetActive(true);
    // A NaN or an infinity, such as from a division by a zero total, is shown as 0.
    bar->SetValue(std::isfinite(progress) ? progress : 0);
}

std::string LoadingScreenUI::FormatDataSize(int done, int total) {
    return Megabytes(done) + "MB / " + Megabytes(total) + "MB";
}

void LoadingScreenUI::SetDataSize(int done, int total) {
    Label* label = _dataSize.Get();
    if (!label) return;
    label->GetEntity().SetActive(true);
    label->SetText(FormatDataSize(done, total));
}

void LoadingScreenUI::SetVersion(const std::string& version) {
    Label* label = _version.Get();
    if (!label) return;
    // An empty version hides the label and leaves its old text in place.
    label->GetEntity().SetActive(!version.empty());
    if (!version.empty()) label->SetText(version);
}

// --- LoadingUI ---------------------------------------------------------------------------------------------

LoadingUI::LoadingUI() {
    if (!Instance) Instance = this;
}

LoadingUI::~LoadingUI() {
    // A later instance that was never registered must not clear the pointer to the first one when
    // it dies.
    if (Instance == this) Instance = nullptr;
}

// A LoadingUI that still lives is out of reach of the static operations afterwards, since Instance
// is set in the constructor and not again in Start.
void LoadingUI::ResetStatics() {
    Instance = nullptr;
    screenVisible = false;
    busy = false;
}

void LoadingUI::Start() {
    // Must come before SetScreenVisible, because UpdateVisible does nothing while this is false.
    // The call below overrides an earlier wish to hide the screen; an earlier busy wish is kept.
    started_ = true;
    SetVersion(appVersion);
    SetScreenVisible(true);
}

// Null when there is no instance and also when the screen has been destroyed, so callers test the
// result.
LoadingScreenUI* LoadingUI::Screen() { return Instance ? Instance->_loadingScreen.Get() : nullptr; }

void LoadingUI::SetBusy(bool value) {
    busy = value;
    UpdateVisible();
}

void LoadingUI::SetScreenVisible(bool visible) {
    screenVisible = visible;
    UpdateVisible();
}

void LoadingUI::UpdateVisible() {
    // Until then the wishes just wait in the statics, and no call is lost or logged.
    if (!Instance || !Instance->started_) return;
    if (LoadingScreenUI* screen = Screen()) screen->SetVisible(screenVisible);
    // Derived from both wishes each time: with busy still true, hiding the screen brings the badge
    // back without another SetBusy call.
    if (Entity* hud = Instance->_loadingHUD.Get()) hud->SetActive(busy && !screenVisible);
}

void LoadingUI::SetProgress(float progress) {
    if (!Ready("SetProgress")) return;
    if (LoadingScreenUI* screen = Screen()) screen->SetProgress(progress);
}

void LoadingUI::SetDataSize(int done, int total) {
    if (!Ready("SetDataSize")) return;
    if (LoadingScreenUI* screen = Screen()) screen->SetDataSize(done, total);
}

void LoadingUI::SetVersion(const std::string& version) {
    if (!Ready("SetVersion")) return;
    if (LoadingScreenUI* screen = Screen()) screen->SetVersion(version);
}

void LoadingUI::ShowMessage(const std::string& title, const std::string& text, std::function<void()> onClose) {
    // The callback is moved only on the path that returns, so it is still intact for the fallback.
    // Without a port the message counts as closed at once, and a start-up step waiting for the
    // close can go on.
    if (Ready("ShowMessage") && Instance->_modal) return Instance->_modal->ShowMessage(title, text, std::move(onClose));
    Log::Warning("No loading modal root for the message \"" + title + "\": closed");
    if (onClose) onClose();
}

void LoadingUI::ShowAnnouncement(const std::string& title, const std::string& text, const std::string& imageUrl,
                                 std::function<void()> onClose) {
    if (Ready("ShowAnnouncement") && Instance->_modal)
        return Instance->_modal->ShowAnnouncement(title, text, imageUrl, std::move(onClose));
    Log::Warning("No loading modal root for the announcement \"" + title + "\": closed");
    if (onClose) onClose();
}

void LoadingUI::ShowList(const std::string& title, const std::vector<std::string>& options,
                         std::function<void(const std::string&)> onChoose) {
    if (Ready("ShowList") && Instance->_modal) return Instance->_modal->ShowList(title, options, std::move(onChoose));
    // Unlike the two fallbacks above, this one does not run the callback, because there is no
    // choice to report.
    Log::Warning("No loading modal root for the list \"" + title + "\": nothing chosen");
}

// --- the view ----------------------------------------------------------------------------------------------

LoadingUI* LoadingUI::Build(World& world, Camera* camera, std::string version) {
    Canvas* canvas = UIBuilder::CreateCanvas(world, "Loading UI", camera, {.sortingOrder = 30});
    Entity& root = canvas->GetEntity();
    auto* loading = root.AddComponent<LoadingUI>();
    loading->appVersion = std::move(version);

    Image* screenBg = UIBuilder::CreateImage(root, "LoadingScreen", UIRect::Stretch(), {0.06f, 0.06f, 0.11f, 1});
    Entity& screen = screenBg->GetEntity();
    auto* screenUI = screen.AddComponent<LoadingScreenUI>();
    LabelSetup title;
    title.fontSize = 64;
    title.color = theme::kGameAccent;
    UIBuilder::CreateLabel(screen, "Title", UIRect::At({0, 200}, {900, 120}), "Narravel", title);
    Slider* bar = UIBuilder::CreateSlider(screen, "SliderProgress", UIRect::At({0, -500}, {800, 36}));
    // The bar only displays progress; the reader cannot drag it.
    bar->SetInteractable(false);
    LabelSetup small;
    small.fontSize = 36;
    small.color = {0.8f, 0.8f, 0.88f, 1};
    Label* size = UIBuilder::CreateLabel(screen, "DataSize", UIRect::At({0, -570}, {800, 60}), "", small);
    Label* versionLabel =
        UIBuilder::CreateLabel(screen, "Version", {{1, 0}, {1, 0}, {1, 0}, {-40, 40}, {500, 50}}, "", small);
    versionLabel->alignment = TextAnchor::LowerRight;
    screenUI->_progressBar = Ref<Slider>(bar);
    screenUI->_dataSize = Ref<Label>(size);
    screenUI->_version = Ref<Label>(versionLabel);
    loading->_loadingScreen = Ref<LoadingScreenUI>(screenUI);
    // The screen stays hidden until Start asks for it, and the badge below until busy is set while
    // the screen is not wanted.
    screen.SetActive(false);

    // The busy indicator: a small rounded badge at the top right that takes no taps.
    Image* hud = UIBuilder::CreateImage(root, "LoadingHUD", {{1, 1}, {1, 1}, {1, 1}, {-40, -40}, {220, 80}},
                                        {0.1f, 0.1f, 0.18f, 0.85f});
    hud->raycastTarget = false;
    hud->GetEntity().AddComponent<RoundedCorners>(40);
    small.fontSize = 32;
    UIBuilder::CreateLabel(hud->GetEntity(), "Text", UIRect::Stretch(), "…", small)->raycastTarget = false;
    loading->_loadingHUD = Ref<Entity>(&hud->GetEntity());
    hud->GetEntity().SetActive(false);
    return loading;
}

} // namespace narravel::player::ui
