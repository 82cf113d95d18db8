/*
 * Renders a fixed table of named dialog scenarios, one picture each. For each entry a new world
 * gets a sample screen and the three modal roots, the scenario opens its dialog on one of them,
 * some ticks let it fade in, and the camera's picture is written under the scenario's name. The
 * table also supplies the list of names, so names and pictures share one order. The dialog texts
 * come from a global localization set before the first picture, and a render device must be
 * current by then.
 */
#include "ui_gallery_dialogs.h"

#include <functional>
#include <memory>
#include <ostream>

#include "platform/core/world.h"
#include "platform/gfx/png_writer.h"
#include "platform/gfx/render_texture.h"
#include "platform/ui/ui_builder.h"
#include "resources/local_directory_provider.h"
#include "ui/localization.h"
#include "ui/modals/banner_picture.h"
#include "ui/modals/dialog_entry.h"
#include "ui/modals/modal_scene.h"

namespace narravel::tools {
namespace {

using namespace platform;
using namespace player::ui;

// What a scenario may work with. The pointers own nothing: the modal roots live in the world of
// one picture and the provider in RenderDialogGallery, so a scenario must not keep them beyond its
// picture.
struct Roots {
    GameModalUI* game = nullptr;
    MenuModalUI* menu = nullptr;
    LoadingModalUI* loading = nullptr;
    player::ResourceProvider* banners = nullptr;
};

using Scenario = std::function<void(Roots&)>;

const char* kLongText =
    "This message is far longer than a dialog would usually carry, so it shows how the card keeps its text "
    "inside: the lines wrap at the card's width and whatever does not fit scrolls within the message area "
    "instead of running past the panel. Supercalifragilisticexpialidociousandevenlongerwordswithoutanyspaces "
    "break too. The rest of this paragraph repeats to make sure the text is long enough to need scrolling. "
    "The rest of this paragraph repeats to make sure the text is long enough to need scrolling. The rest of "
    "this paragraph repeats to make sure the text is long enough to need scrolling.";

// A stand-alone picture, so the dialogs that use it need no file from the banner folder.
std::shared_ptr<Texture> SampleBanner() {
    constexpr int w = 600, h = 300;
    std::vector<Color32> px(size_t(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The sum changes stripe every 40 pixels along a row or a column: 0 to 39 gives green
            // 90, 40 to 79 gives green 120. Red runs from 60 to 209 across the width and blue from
            // 200 to 121 over the height.
            bool stripe = ((x + y) / 40) % 2 == 0;
            px[size_t(y * w + x)] = {uint8_t(60 + 150 * x / w), uint8_t(stripe ? 90 : 120), uint8_t(200 - 80 * y / h),
                                     255};
        }
    return Texture::FromPixels32(w, h, px);
}

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// A name becomes part of a file name: it must suit one and be unique, or a later picture
// overwrites an earlier one. A new entry here is enough to have it rendered and counted.
const std::vector<std::pair<std::string, Scenario>>& Scenarios() {
    static const std::vector<std::pair<std::string, Scenario>> list = {
        {"message", [](Roots& r) { r.game->ShowMessage("Notice", "Your progress was saved.", nullptr); }},
        {"message-long",
         [](Roots& r) { r.game->ShowMessage("A very long notice title that needs to shrink", kLongText, nullptr); }},
        {"message-japanese",
         [](Roots& r) {
             r.game->ShowMessage(
                 "お知らせ",
                 "<b>本日</b>のメンテナンスは終了しました。ご協力ありがとうございました。引き続きお楽しみください。",
                 nullptr);
         }},
        {"yes-no",
         [](Roots& r) {
             r.game->ShowYesNoModal("Open the door?", "Someone is knocking. Will you open the door?", nullptr, nullptr);
         }},
        {"banner", [](Roots& r) { r.game->ShowBannerModal(SampleBanner(), nullptr, nullptr); }},
        {"chapter-end",
         [](Roots& r) {
             r.game->ShowChapterEnd(
                 true, [] {}, [] {}, [] {});
         }},
        {"chapter-end-ticket",
         [](Roots& r) {
             r.game->ShowChapterEnd(
                 false, [] {}, [] {}, nullptr);
         }},
        {"game-end", [](Roots& r) { r.game->ShowGameEnd([] {}, [] {}, [] {}, [] {}); }},
        {"confirm",
         [](Roots& r) { r.menu->ShowConfirm("", "Do you want to quit the story and go back to the menu?", nullptr); }},
        {"name-input",
         [](Roots& r) { r.menu->ShowNameInput("Choose the name of your character.", "Reader42", 12, true, nullptr); }},
        {"list",
         [](Roots& r) {
             r.menu->ShowList("Choose your language", {"English", "日本語", "Deutsch"}, nullptr);
         }},
        {"login-bonus", [](Roots& r) { r.menu->ShowLoginBonus(5, nullptr); }},
        {"episode-bonus", [](Roots& r) { r.menu->ShowEpisodeBonus(1, nullptr); }},
        {"not-enough-ruby", [](Roots& r) { r.menu->ShowNotEnoughRuby(std::nullopt, nullptr); }},
        {"not-enough-ticket", [](Roots& r) { r.menu->ShowNotEnoughTicket(std::nullopt, nullptr); }},
        {"review",
         [](Roots& r) {
             r.menu->ShowReview(nullptr);
             // Index 2 is the third star, which shows the dialog with a rating chosen. The step is
             // skipped when the dialog or that star does not exist.
             if (r.menu->_review && r.menu->_review->_stars.size() > 2) r.menu->_review->_stars[2]->SetIsOn(true);
         }},
        {"ad",
         [](Roots& r) {
             // The callback holds r by reference, which works because RenderOne keeps its roots
             // alive through the ticks that follow. The ad has to be shown within those ticks to
             // appear in the picture.
             BannerPicture::Load(
                 "banner.png", [&r](TextureRef t, bool) { r.menu->ShowAd(std::move(t), [](bool) {}); }, r.banners);
         }},
        {"loading-list",
         [](Roots& r) {
             r.loading->ShowList("Choose a server", {"Europe", "Asia", "America"}, nullptr);
         }},
        {"announcement",
         [](Roots& r) {
             // What an announcement with a downloaded picture shows (the picture here is the sample banner).
             r.loading->Push(
                 MakeDialogEntry(r.loading->_announcement,
                                 PrizeDialog{.title = "New season",
                                             .text = "Season two starts this week. Read the first chapter for free!",
                                             .onOK = [] {},
                                             .picture = SampleBanner()}));
         }},
    };
    return list;
}

// A sample screen behind the dialogs, so the dimming shows.
void SampleScreen(Entity& root) {
    UIBuilder::CreateImage(root, "Screen", UIRect::Stretch(), {0.35f, 0.55f, 0.75f, 1});
    // Anchored from 0 to 0.35 of the height with no size of its own, so it fills the lowest 35
    // percent at any picture size.
    UIBuilder::CreateImage(root, "Ground", {{0, 0}, {1, 0.35f}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, {0.3f, 0.6f, 0.35f, 1});
    LabelSetup s;
    s.fontSize = 64;
    s.color = Color::White();
    // Spans the full width and hangs 120 units below the top edge.
    UIBuilder::CreateLabel(root, "Title", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -120}, {0, 120}}, "Sample screen", s);
}

// Each call has its own world, so no dialog or half-finished fade carries over into the next
// picture. Returns false when the target texture cannot be made or the file cannot be written.
bool RenderOne(const Scenario& scenario, int w, int h, player::ResourceProvider* banners, const std::string& path) {
    World world;
    Camera* camera = UIBuilder::CreateUICamera(world);
    camera->targetTexture = RenderTexture::Create({w, h});
    if (!camera->targetTexture) return false;
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = {0, 0, 0, 1};
    Canvas* canvas = UIBuilder::CreateCanvas(world, "Dialogs", camera);
    Entity& root = canvas->GetEntity();
    // Created before the modal roots so that it lies behind them.
    SampleScreen(root);
    // The braces are evaluated from left to right, so the game root is built first and the loading
    // root last, which also fixes their order as siblings.
    Roots roots{BuildGameModalUI(root), BuildMenuModalUI(root), BuildLoadingModalUI(root), banners};
    // Lets the behaviours of the new roots start before a scenario calls them.
    world.Tick(1.0 / 30);
    scenario(roots);
    // Twelve ticks of 1/30 second give the fade 0.4 seconds of world time, without waiting for
    // real time. A longer fade needs more ticks, or the picture shows it half done.
    for (int i = 0; i < 12; ++i) // the dialogs fade in
        world.Tick(1.0 / 30);
    camera->Render();
    return WritePng(path, w, h, camera->targetTexture->ReadPixels());
}

} // namespace

// Taken from the table and not from the results, so a caller can compare its size with the number
// of shots to detect a failure.
std::vector<std::string> DialogGalleryNames() {
    std::vector<std::string> names;
    for (const auto& [name, scenario] : Scenarios())
        names.push_back(name);
    return names;
}

std::vector<DialogShot> RenderDialogGallery(const std::string& stem, int w, int h, const std::string& bannerFolder,
                                            std::ostream& err) {
    // Set before any root is built, so that the dialogs find their English texts.
    Localization::SetI18N(ModalTexts::English());
    // Lives for the whole loop, because the scenarios receive it as a plain pointer.
    player::LocalDirectoryProvider banners(bannerFolder);
    std::vector<DialogShot> shots;
    for (const auto& [name, scenario] : Scenarios()) {
        std::string path = stem + "-" + name + ".png";
        // One failure does not stop the rest: it is reported and missing from the result, and the
        // loop goes on. With the stem "ui", the banner dialog is written to "ui-banner.png".
        if (!RenderOne(scenario, w, h, &banners, path)) {
            err << "cannot render the " << name << " dialog into " << path << "\n";
            continue;
        }
        shots.push_back({name, path});
    }
    return shots;
}

} // namespace narravel::tools
