#pragma once
// Shared pieces of the UI toolkit tests: a UI camera drawing into a render texture of a chosen size (so
// screen points are that texture's pixels), canvases on it, and monospaced fonts whose advances are the
// same for every Latin character (deterministic metrics for wrapping tables).
#include <gtest/gtest.h>

#include <memory>

#include "platform/font/font_library.h"
#include "platform/gfx/render_texture.h"
#include "platform/gfx_test_support.h"
#include "platform/ui/ui_builder.h"

namespace narravel::test {

// DejaVu Sans Mono, then Noto Sans Mono CJK JP for kana and kanji.
inline platform::FontLibrary& MonoFonts() {
    static platform::FontLibrary library(
        {platform::FontSource::Family("DejaVu Sans Mono"), platform::FontSource::Family("Noto Sans Mono CJK JP")});
    return library;
}

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        device = SharedDevice();
        ASSERT_NE(device, nullptr);
    }

    static platform::CanvasSetup ConstantPixels(float scale = 1) {
        platform::CanvasSetup s;
        s.scaleMode = platform::CanvasScaler::ScaleMode::ConstantPixelSize;
        s.scaleFactor = scale;
        return s;
    }

    // A camera rendering into a w x h texture, cleared to `clear`, and a constant-pixel canvas on it.
    platform::Canvas* MakeCanvas(int w, int h, platform::CanvasSetup setup = ConstantPixels(1),
                                 platform::Color clear = {0, 0, 0, 1}) {
        if (!camera) {
            camera = platform::UIBuilder::CreateUICamera(world, "UI Camera", 10);
            camera->targetTexture = platform::RenderTexture::Create({w, h});
            camera->clearFlags = platform::CameraClearFlags::SolidColor;
            camera->backgroundColor = clear;
        }
        return platform::UIBuilder::CreateCanvas(world, "Canvas", camera, setup);
    }

    platform::LabelSetup Mono(int size = 20) {
        platform::LabelSetup s;
        s.fontSize = size;
        s.font = &MonoFonts();
        s.alignment = platform::TextAnchor::UpperLeft;
        return s;
    }

    // Renders the camera once and reads its texture back (row 0 = top).
    std::vector<platform::Color32> Render() {
        camera->Render();
        return camera->targetTexture->ReadPixels();
    }
    platform::Color32 Pixel(const std::vector<platform::Color32>& px, int x, int yFromTop) const {
        return At(px, camera->targetTexture->width(), x, yFromTop);
    }

    platform::RenderDevice* device = nullptr;
    platform::World world;
    platform::Camera* camera = nullptr;
};

} // namespace narravel::test
