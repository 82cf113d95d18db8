// Downloaded content is untrusted: banner links, replays of what the reader has seen, stale UI callbacks.
#include "drama/chapter_preparation.h"
#include "modules/content_fixture.h"

#include "platform/gfx/texture.h"
#include "support/chapter_builder.h"
#include "support/log_capture.h"

namespace narravel::test {
namespace {

using namespace cmd;
using player::Content;
using player::Engine;

// Has no picture data; the tests only need a texture pointer that is not null.
struct FakeTexture : platform::Texture {};

// Hands out one picture for one path, as a loaded batch would.
class OnePictureSource : public player::AssetSource {
public:
    struct Loader : player::AssetLoader<platform::Texture> {
        // Completes within the call, so no frames have to pass before the picture counts as
        // loaded.
        void Load(const std::vector<std::string>&, std::function<void()> onComplete) override { onComplete(); }
    };
    explicit OnePictureSource(std::string picturePath) : path(std::move(picturePath)) {
        loader.result = std::make_shared<FakeTexture>();
    }
    std::string path;
    Loader loader;

protected:
    // The key must be exactly the one path; for any other the source answers null, which means not
    // available. The loader stays a member of the source and lives no longer than it.
    player::AssetLoaderBase* FetchLoader(const player::AssetKey& key) override {
        return key.size() == 1 && key[0] == path ? &loader : nullptr;
    }
};

// The scheme is compared without regard to case and must match as a whole, so httpx fails. An
// address must follow the two slashes, and a space or line break anywhere, even at the ends,
// refuses the link.
TEST(ContentLinks, OnlyHttpAndHttpsAddressesAreOpenable) {
    struct Case {
        const char* url;
        bool openable;
    };
    for (const Case& c :
         {Case{"https://example.com/sale", true}, Case{"HTTP://EXAMPLE.COM", true}, Case{"http://", false},
          Case{"https:", false}, Case{"", false}, Case{"javascript:alert(1)", false}, Case{"file:///etc/passwd", false},
          Case{"intent://scan/#Intent;end", false}, Case{"market://details?id=x", false},
          Case{" https://example.com", false}, Case{"https://exa mple.com", false},
          Case{"https://example.com/\n", false}, Case{"httpx://example.com", false}}) {
        EXPECT_EQ(Content::IsOpenableUrl(c.url), c.openable) << c.url;
    }
}

class ContentBannerTest : public ContentTest {
protected:
    // Plays a banner on a timeline of its own, with the picture available.
    void ShowBanner(const std::string& url) {
        // The source ends with this call, so the banner's event has to fire before it returns.
        OnePictureSource source("sale.png");
        timeline = std::make_shared<player::StoryTimeline>();
        ASSERT_TRUE(content->Apply(*timeline, Banner("b", 0, "sale.png", url), source));
        // The banner sits at time 0, so advancing by nothing is enough to fire it.
        timeline->Advance(0);
    }
    // Kept in the fixture because the popup is answered, or replaced by a new command list, after
    // ShowBanner has returned.
    std::shared_ptr<player::StoryTimeline> timeline;
    std::vector<std::string> opened;
};

TEST_F(ContentBannerTest, ClickOpensAnHttpsLinkAndClosesTheBanner) {
    Content::SetUrlOpener([this](const std::string& url) { opened.push_back(url); });
    ShowBanner("https://example.com/sale");
    ASSERT_EQ(ui.popups.size(), 1u);
    EXPECT_NE(ui.popups[0].image, nullptr);
    EXPECT_TRUE(content->IsInputBlocked());
    ui.PressFirst();
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/sale"});
    EXPECT_EQ(content->OpenPopups(), 0);
    EXPECT_FALSE(content->IsInputBlocked());
}

// A refused link still closes the popup, so the reader is not left stuck with the input blocked.
TEST_F(ContentBannerTest, OtherLinksAreRefusedAndClosingOpensNothing) {
    Content::SetUrlOpener([this](const std::string& url) { opened.push_back(url); });
    LogCapture log;
    ShowBanner("file:///data/data/app/secret");
    ui.PressFirst();
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "Banner link refused"));
    EXPECT_EQ(content->OpenPopups(), 0);

    // This link could be opened, so an empty list shows that the second button never opens
    // anything.
    ShowBanner("https://example.com");
    ui.PressSecond(); // dismissed
    EXPECT_TRUE(opened.empty());
}

TEST_F(ContentBannerTest, CallbacksOfClosedPopupsDoNothing) {
    ShowBanner("https://example.com");
    // The callback is copied out, since closing the popup removes its entry from the UI.
    auto click = ui.popups.at(0).first;
    content->ApplyAll(*timeline, {}, *std::make_unique<OnePictureSource>("x")); // a new list closes it
    EXPECT_TRUE(ui.popups.empty());
    EXPECT_EQ(content->OpenPopups(), 0);
    // The count was already brought to 0 by the new list; a late click that counted again would
    // make it -1.
    click();
    EXPECT_EQ(content->OpenPopups(), 0);
}

TEST_F(ContentTest, APopupCallbackRunsOnce) {
    Play({{"s1", {Popup("p", 0, "T", "M"), Text("after", 0, "", "After"), Wait("w", 0, "")}}});
    // Copied for the same reason: the first call closes the popup and takes its entry away.
    auto ok = ui.popups.at(0).first;
    ok();
    ok();
    EXPECT_EQ(content->OpenPopups(), 0);
}

// Loading at "t" runs through what comes before it without showing it. The popup has the same time
// as the saved line but stands earlier in the list, so it counts as already seen.
TEST_F(ContentTest, ReplayBeforeASavedCommandOpensNoInteraction) {
    PlayChapter(BuildChapter({{"s1",
                               {Choice("c0", 0, "Old choice", "s1"), Wait("w0", 0, ""), Popup("p", 1, "Old", "Popup"),
                                Text("t", 1, "", "Saved line"), Wait("w1", 1, "")}}},
                             {.prepared = true}),
                Id("t"));
    Frames(3);
    EXPECT_FALSE(ui.Has("AddQuestion("));
    EXPECT_FALSE(ui.Has("ShowMessage("));
    EXPECT_EQ(ui.text, "Saved line");
    EXPECT_EQ(content->OpenPopups(), 0);
    EXPECT_FALSE(content->IsInputBlocked());
}

} // namespace
} // namespace narravel::test
