// Dynamic images: the picture is loaded from the built-in resources on enable and freed on disable, a
// missing one shows black, and the aspect setting decides between stretching and letterboxing (pixels).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "platform/gfx/png_writer.h"
#include "platform/gfx/render_texture.h"
#include "platform/gfx_test_support.h"
#include "platform/ui/ui_builder.h"
#include "support/log_capture.h"
#include "ui/menu/dynamic_image.h"

namespace narravel::test {
namespace {

using namespace player::ui;
using platform::Color32;

// Checks a picture component from loading to pixels. The fixture registers a solid red 40 by 20
// PNG as a built-in resource and sets up a UI camera with a 100 by 100 target and a blue
// background. Make puts the component on a hidden entity, and activating that entity is what
// starts the load. The tests then inspect the texture and sprite directly, or call Render and
// judge single pixels by colour.
class DynamicImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(SharedDevice(), nullptr);
        std::vector<Color32> px(size_t(40 * 20), Color32{220, 30, 30, 255});
        BuiltInResources::Register("art/wide.png", platform::EncodePng(40, 20, px));
        camera = platform::UIBuilder::CreateUICamera(world);
        camera->targetTexture = platform::RenderTexture::Create({100, 100});
        camera->clearFlags = platform::CameraClearFlags::SolidColor;
        camera->backgroundColor = {0, 0, 1, 1};
        canvas = platform::UIBuilder::CreateCanvas(world, "Canvas", camera,
                                                   {.scaleMode = platform::CanvasScaler::ScaleMode::ConstantPixelSize});
    }
    DynamicImage* Make(std::string path, bool keepAspect) {
        platform::Entity* e =
            platform::UIBuilder::CreateObject(canvas->GetEntity(), "Picture", platform::UIRect::Stretch());
        // Hidden before the component is added, so nothing is enabled until a test activates the
        // entity. By then the path and the aspect flag are set.
        e->SetActive(false);
        auto* image = e->AddComponent<DynamicImage>();
        image->_path = std::move(path);
        image->_keepAspect = keepAspect;
        return image;
    }
    std::vector<Color32> Render() {
        // The order matters: the frame runs component updates, the forced canvas update settles
        // the layout, and only then does the camera draw what ReadPixels returns.
        world.Tick(1.0 / 30);
        platform::Canvas::ForceUpdateCanvases();
        camera->Render();
        return camera->targetTexture->ReadPixels();
    }
    platform::World world;
    platform::Camera* camera = nullptr;
    platform::Canvas* canvas = nullptr;
};

TEST_F(DynamicImageTest, EachEnableLoadsThePictureAndEachDisableFreesIt) {
    DynamicImage* view = Make("art/wide.png", false);
    EXPECT_EQ(view->texture(), nullptr);
    view->GetEntity().SetActive(true);
    ASSERT_NE(view->texture(), nullptr);
    // A weak pointer watches the texture without owning it. A shared pointer here would keep the
    // texture alive and the expiry check below could not pass.
    std::weak_ptr<platform::Texture> first = view->texture();
    auto* image = view->GetComponent<platform::Image>();
    ASSERT_NE(image, nullptr) << "the picture view was added";
    EXPECT_EQ(image->sprite()->texture, view->texture());

    view->GetEntity().SetActive(false);
    EXPECT_EQ(view->texture(), nullptr);
    EXPECT_TRUE(first.expired()) << "nothing keeps the picture while hidden";
    // The image component outlives the disable and is switched to the shared black texture, so its
    // sprite does not hold on to the freed picture.
    EXPECT_EQ(image->sprite()->texture, platform::Texture::Black());

    view->GetEntity().SetActive(true);
    ASSERT_NE(view->texture(), nullptr);
    EXPECT_EQ(view->GetEntity().GetComponents<platform::Image>().size(), 1u) << "the same picture view again";
}

TEST_F(DynamicImageTest, AMissingOrEscapingPictureShowsBlackQuietly) {
    BuiltInResources::SetFolder(NARRAVEL_SOURCE_DIR "/tests");
    // Three ways to have no picture: an unregistered name, an empty path, and a path that climbs
    // out of the folder set above.
    for (const char* path : {"art/none.png", "", "../CMakeLists.txt"}) {
        DynamicImage* view = Make(path, true);
        // Started after Make, so only what the activation logs is counted, separately for each
        // path.
        LogCapture log;
        view->GetEntity().SetActive(true);
        EXPECT_EQ(view->texture(), nullptr) << path;
        EXPECT_EQ(view->GetComponent<platform::Image>()->sprite()->texture, platform::Texture::Black()) << path;
        EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u) << path;
        view->GetEntity().Destroy();
    }
}

TEST_F(DynamicImageTest, WithoutTheAspectSettingThePictureFillsTheViewAndWithItItIsLetterboxed) {
    DynamicImage* view = Make("art/wide.png", false);
    view->GetEntity().SetActive(true);
    auto px = Render();
    // Rows start at the top and are 100 pixels long, so at(50, 5) reads index 550. The buffer is
    // captured by reference, so the second Render below is seen through the same helper.
    const auto at = [&](int x, int yFromTop) { return px[size_t(yFromTop) * 100 + size_t(x)]; };
    EXPECT_GT(at(50, 5).r, 180) << "stretched to the top";
    EXPECT_GT(at(50, 50).r, 180);

    // The flag is changed while the view is hidden, and the next enable picks it up.
    view->GetEntity().SetActive(false);
    view->_keepAspect = true;
    view->GetEntity().SetActive(true);
    px = Render();
    // Fitted to a width of 100, the 40 by 20 picture is 50 high and, centred, covers about rows 25
    // to 74. Row 5 is therefore background and row 50 is picture.
    EXPECT_LT(at(50, 5).r, 40) << "above the letterboxed picture";
    EXPECT_GT(at(50, 5).b, 200) << "the background shows there";
    EXPECT_GT(at(50, 50).r, 180) << "the picture in the middle";
    EXPECT_GT(at(2, 50).r, 180) << "the picture's full width";
}

} // namespace
} // namespace narravel::test
