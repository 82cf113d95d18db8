// The loading root's announcements (picture through the announcements provider, message fallback), and
// the start of the offer views (a designed key is translated, a caller's sentence is left alone).
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

#include "platform/core/folders.h"
#include "platform/core/world.h"
#include "platform/gfx/png_writer.h"
#include "platform/gfx_test_support.h"
#include "platform/net/http_client.h"
#include "platform/ui/ui_builder.h"
#include "ui/localization.h"
#include "ui/modals/banner_picture.h"
#include "ui/modals/modal_scene.h"

#include "support/https_test_server.h"
#include "support/memory_provider.h"

namespace narravel::player::ui {
namespace {

using namespace platform;

using test::MemoryProvider;

// Follows a picture from its address through a resource provider and the decoder to the view that
// shows it, and checks what the user gets when a step fails. The fixture gives the loading root a
// factory that hands out one in-memory provider and counts its calls; one test removes it, so that
// the root's own provider downloads from a local HTTPS server. Pictures are plain colour PNGs of
// different sizes, so the width of the shown texture tells which one arrived. The last test stands
// apart from the fixture and checks when offer views bind their texts.
ResourceProvider::Bytes Png(int w, int h) {
    std::vector<Color32> px(size_t(w * h), Color32{200, 40, 40, 255});
    return EncodePng(w, h, px);
}

class ModalRootsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(test::SharedDevice(), nullptr);
        Localization::SetI18N(ModalTexts::English());
        canvas = UIBuilder::CreateCanvas(world, "Canvas", nullptr);
        canvas->headlessTargetSize = {1080, 1920};
        loading = BuildLoadingModalUI(canvas->GetEntity());
        loading->_fadeSeconds = 0;
        provider = std::make_shared<MemoryProvider>();
        provider->files["news.png"] = Png(40, 20);
        // The factory returns the same provider every time, so only the counter can show whether
        // the root asked for it once, more often or not at all.
        loading->_announcementProvider = [this] {
            ++providersMade;
            return provider;
        };
        world.Tick(1.0 / 30);
    }
    World world;
    Canvas* canvas = nullptr;
    LoadingModalUI* loading = nullptr;
    std::shared_ptr<MemoryProvider> provider;
    int providersMade = 0;
};

TEST_F(ModalRootsTest, AnnouncementWithoutAPictureIsAMessageAndMakesNoProvider) {
    int closed = 0;
    loading->ShowAnnouncement("News", "Hello", std::nullopt, [&] { ++closed; });
    // The factory is called on first need: an announcement with no address must not set up a
    // provider.
    EXPECT_EQ(providersMade, 0);
    EXPECT_EQ(loading->announcementsProvider(), nullptr);
    ASSERT_TRUE(loading->_messageView->IsVisible());
    EXPECT_EQ(loading->_messageView->_message->text(), "Hello");
    EXPECT_TRUE(loading->TryCloseTopmost());
    EXPECT_EQ(closed, 1);
}

TEST_F(ModalRootsTest, AnnouncementPicturesShareOneProviderAndFallBackToAMessage) {
    int closed = 0;
    loading->ShowAnnouncement("News", "With a picture", std::string("news.png"), [&] { ++closed; });
    ModalPrize* view = loading->_announcement.Get();
    // Checked without a tick in between: the in-memory provider delivers within the call, so the
    // view is already open.
    ASSERT_TRUE(view->IsVisible());
    EXPECT_TRUE(view->_customIcon->GetEntity().ActiveSelf());
    // The announcement shares its view type with the prizes, which carry a fixed icon; just one of
    // the two images may be active.
    EXPECT_FALSE(view->_icon->GetEntity().ActiveSelf());
    ASSERT_NE(view->_customIcon->texture(), nullptr);
    EXPECT_EQ(view->_customIcon->texture()->width(), 40);
    view->OnOK();
    // A second answer of the same announcement, which must not reach the callback.
    view->OnOK();
    EXPECT_EQ(closed, 1);

    // A picture that is missing, and one that is empty (an empty address is not "no address").
    loading->ShowAnnouncement("News", "Missing", std::string("gone.png"), [&] { ++closed; });
    loading->ShowAnnouncement("News", "Empty", std::string(""), [&] { ++closed; });
    // Three announcements asked for a picture by now, the two failed ones included, and all went
    // through the provider made for the first.
    EXPECT_EQ(providersMade, 1);
    // Both failures were pushed as messages and share one view. The later one, "Empty", lies on
    // top; closing it has to put the text "Missing" back into the view.
    EXPECT_EQ(loading->Count(), 2u);
    EXPECT_EQ(loading->_messageView->_message->text(), "Empty");
    EXPECT_TRUE(loading->TryCloseTopmost());
    EXPECT_EQ(loading->_messageView->_message->text(), "Missing");
    EXPECT_TRUE(loading->TryCloseTopmost());
    EXPECT_EQ(closed, 3);
}

TEST_F(ModalRootsTest, BannerPicturesFallBackToThePlaceholderOnce) {
    // Three bytes that are no PNG: the file is found but cannot be decoded, which must end in the
    // placeholder just like a missing file.
    provider->files["bad.png"] = {1, 2, 3};
    struct Case {
        const char* path;
        bool placeholder;
    };
    // One picture that loads, one that is absent and one that is broken, all through the same
    // provider.
    for (Case c : {Case{"news.png", false}, Case{"missing.png", true}, Case{"bad.png", true}}) {
        int calls = 0;
        BannerPicture::Load(
            c.path,
            [&](TextureRef t, bool placeholder) {
                ++calls;
                ASSERT_NE(t, nullptr);
                EXPECT_EQ(placeholder, c.placeholder) << c.path;
                // Compares identity, not looks: the placeholder is one shared texture, and the
                // flag passed along has to agree with it.
                EXPECT_EQ(t == PlaceholderPicture(), c.placeholder) << c.path;
            },
            provider.get());
        // Read right after Load, so the callback has run by then, and just once even when a
        // failure led to the placeholder.
        EXPECT_EQ(calls, 1) << c.path;
    }
}

// Without an injected provider the root makes its own: a picture at an https address is downloaded
// (and kept in the cache folder), not looked for in a local folder.
TEST_F(ModalRootsTest, TheDefaultProviderDownloadsAnnouncementPictures) {
    test::HttpsTestServer server;
    server.Serve("/news/banner.png", Png(48, 24));
    // The process id keeps test processes that run side by side out of each other's cache.
    const auto cache = std::filesystem::temp_directory_path() / ("narravel-ann-" + std::to_string(::getpid()));
    // A folder left from an earlier run could answer from the cache, and the server would then
    // count no request.
    std::filesystem::remove_all(cache);
    Folders::SetTemporaryCache(cache);
    // Has to be set before the request, or the client refuses the test server's certificate.
    HttpClient::Shared().SetCaFile(test::HttpsTestServer::CaFile());
    loading->_announcementProvider = nullptr;

    int closed = 0;
    loading->ShowAnnouncement("News", "With a picture", server.Url("/news/banner.png"), [&] { ++closed; });
    ModalPrize* view = loading->_announcement.Get();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5); // a guard against hangs
    // Ends on success, on the message fallback or at the deadline; the assertion below then tells
    // success from the other two.
    while (!view->IsVisible() && !loading->_messageView->IsVisible() && std::chrono::steady_clock::now() < until) {
        world.Tick(1.0 / 30);
        // The download needs both: the client to move the transfer on, and the tick to let the
        // world take up the result.
        HttpClient::Shared().Wait(5);
    }
    ASSERT_TRUE(view->IsVisible()) << "the announcement fell back to its message";
    ASSERT_NE(view->_customIcon->texture(), nullptr);
    EXPECT_EQ(view->_customIcon->texture()->width(), 48);
    EXPECT_EQ(server.RequestCount("/news/banner.png"), 1u);
    EXPECT_FALSE(std::filesystem::is_empty(cache / "announcements"));
    view->OnOK();
    EXPECT_EQ(closed, 1);

    // The client and the folders are shared by the process, so both are put back before the cache
    // folder is removed.
    HttpClient::Shared().SetCaFile({});
    Folders::Reset();
    std::filesystem::remove_all(cache);
}

// An offer view that starts at scene load translates its designed key; one that starts at its first show
// keeps the caller's sentence and does not bind it to the localisation.
TEST(ModalOfferStartTest, OnlyADesignedKeyIsBound) {
    // Opens the device first, as the fixture does; this test has no fixture to do it.
    ASSERT_NE(test::SharedDevice(), nullptr);
    World world;
    Localization::SetI18N(
        std::map<std::string, std::string>{{"MS_NOT_ENOUGH_RUBY", "Not enough"}, {"NOT_ENOUGH_RUBY_BUTTON", "Get"}});
    Canvas* canvas = UIBuilder::CreateCanvas(world, "Canvas", nullptr);
    MenuModalUI* menu = BuildMenuModalUI(canvas->GetEntity());
    ModalNotEnoughRuby* early = menu->_notEnoughRuby.Get();
    menu->GetEntity().SetActive(true);
    // Activating the view makes it start before any offer is shown, so it still holds its designed
    // key and translates it. Being active does not make it visible as a modal.
    early->GetEntity().SetActive(true); // as if active in the scene
    EXPECT_EQ(early->_message->text(), "Not enough");
    EXPECT_EQ(early->_buttonText->text(), "Get");
    EXPECT_FALSE(early->IsVisible());

    ModalNotEnoughTicket* late = menu->_notEnoughTicket.Get();
    menu->_fadeSeconds = 0;
    int answers = 0;
    // Here the first show also starts the view, so the caller's text is in place before the start
    // could look for a key.
    menu->ShowNotEnoughTicket(std::string("Buy tickets now?"), [&](bool) { ++answers; });
    EXPECT_EQ(late->_message->text(), "Buy tickets now?");
    // A bound label would follow the new texts; the caller's sentence must not change.
    Localization::SetI18N(std::map<std::string, std::string>{{"GET_TICKET_NOW", "changed"}});
    EXPECT_EQ(late->_message->text(), "Buy tickets now?");
    late->OnOK();
    EXPECT_EQ(answers, 1);
}

} // namespace
} // namespace narravel::player::ui
