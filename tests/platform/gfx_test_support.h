#pragma once
// Shared pieces of the renderer tests: one headless device per test process, a world with a camera,
// and pixel helpers. Every picture is checked on pixels read back from the device.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/core/world.h"
#include "platform/gfx/camera.h"
#include "platform/gfx/render_device.h"
#include "platform/gfx/renderer.h"

namespace narravel::test {

constexpr int kScreen = 64;

// The process's device: a kScreen x kScreen headless screen, made on first use.
inline platform::RenderDevice* SharedDevice() {
    static std::unique_ptr<platform::RenderDevice> device = [] {
        setenv("GALLIUM_DRIVER", "llvmpipe", 0);
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
        return platform::RenderDevice::CreateHeadless(kScreen, kScreen);
    }();
    if (device) {
        device->RestoreCaps();
        device->ResizeScreen(kScreen, kScreen);
    }
    return device.get();
}

// Pixel at (x, y) of a top-row-first picture.
inline platform::Color32 At(const std::vector<platform::Color32>& px, int width, int x, int y) {
    return px[size_t(y) * size_t(width) + size_t(x)];
}

inline ::testing::AssertionResult Near(platform::Color32 got, platform::Color32 want, int tolerance = 2) {
    auto d = [](int a, int b) { return a > b ? a - b : b - a; };
    if (d(got.r, want.r) <= tolerance && d(got.g, want.g) <= tolerance && d(got.b, want.b) <= tolerance &&
        d(got.a, want.a) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << ","
                                         << int(got.a) << ") want (" << int(want.r) << "," << int(want.g) << ","
                                         << int(want.b) << "," << int(want.a) << ")";
}

// A world whose camera sits at (0, 0, -10) with orthographic size 1: the 64-pixel screen spans world
// -1..1 on both axes, so one world unit is 32 pixels.
class GfxTest : public ::testing::Test {
protected:
    void SetUp() override {
        device = SharedDevice();
        ASSERT_NE(device, nullptr);
        camera = MakeCamera("camera", 0, {0, 0, 1, 1});
    }

    platform::Camera* MakeCamera(const char* name, float depth, platform::Color clear) {
        auto* e = world.CreateEntity(name);
        e->GetTransform().SetLocalPosition({0, 0, -10});
        auto* c = e->AddComponent<platform::Camera>();
        c->orthographicSize = 1;
        c->depth = depth;
        c->backgroundColor = clear;
        return c;
    }

    // A quad renderer of size w x h world units centred at (x, y, z).
    platform::QuadRenderer* MakeQuad(const char* name, float x, float y, float w, float h, platform::Color color,
                                     int layer = 0, float z = 0);

    platform::RenderDevice* device = nullptr;
    platform::World world;
    platform::Camera* camera = nullptr;
};

} // namespace narravel::test
