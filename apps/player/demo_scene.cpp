/*
 * Fills a world with a small test scene: a camera, a still backdrop and a half-transparent picture
 * drifting over it. The picture is computed in memory, and a behaviour on its entity places it
 * anew on each update from the world's clock.
 */
#include "demo_scene.h"

#include <cmath>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/gfx/camera.h"
#include "platform/gfx/renderer.h"
#include "platform/gfx/shader.h"

namespace narravel::player {
namespace {

using namespace platform;

// Moves its entity along a Lissajous path and turns it slowly.
class DemoMover : public Behaviour {
public:
    std::unique_ptr<Component> Clone() const override { return CloneByCopy(*this); }

protected:
    // Position and angle are computed from the time itself, not added up frame by frame, so a
    // given time gives the same pose at any frame rate. At t = 1 the quad is at about (2.41,
    // 2.74); it stays within 2.5 across and 3.5 up or down.
    void Update() override {
        double t = GetWorld().GetTime().GameTime();
        GetTransform().SetLocalPosition({float(2.5 * std::sin(t * 1.3)), float(3.5 * std::sin(t * 0.9)), 0});
        GetTransform().SetLocalEulerAngles({0, 0, float(t * 40.0)});
    }
};

// A 64x64 picture: a checker of two warm colours inside a disc whose edge fades out.
std::shared_ptr<Texture> MakeDemoTexture() {
    const int n = 64;
    std::vector<Color32> px(size_t(n) * n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // The half pixel samples pixel centres, which keeps the disc symmetric: the range runs
            // from -0.984 to 0.984.
            float dx = (float(x) + 0.5f) / n * 2 - 1, dy = (float(y) + 0.5f) / n * 2 - 1;
            float r = std::sqrt(dx * dx + dy * dy);
            // Opaque up to r = 0.75, half at 0.875 and clear from 1 on. The clamp matters in the
            // corners, where the value is negative and could not be converted to uint8_t.
            float alpha = Clamp01((1.0f - r) * 4.0f);
            bool light = ((x / 8) + (y / 8)) % 2 == 0;
            px[size_t(y) * n + size_t(x)] =
                light ? Color32{255, 196, 64, uint8_t(alpha * 255)} : Color32{224, 64, 96, uint8_t(alpha * 255)};
        }
    return Texture::FromPixels32(n, n, px);
}

} // namespace

bool BuildDemoScene(World& world) {
    auto shader = Shader::Find("Sprites/Default");
    auto texture = MakeDemoTexture();
    // Tested before any entity is created, so a failure leaves the world unchanged.
    if (!shader || !texture) {
        Log::Error("Unable to build the demo scene");
        return false;
    }
    Entity* cameraEntity = world.CreateEntity("Main Camera");
    cameraEntity->GetTransform().SetLocalPosition({0, 0, -10});
    auto* camera = cameraEntity->AddComponent<Camera>();
    camera->orthographicSize = 5;
    camera->backgroundColor = {0.08f, 0.10f, 0.16f, 1};

    // A static backdrop quad so the blending over something other than the clear colour shows.
    Entity* backdrop = world.CreateEntity("Backdrop");
    backdrop->GetTransform().SetLocalPosition({0, 0, 1});
    auto* back = backdrop->AddComponent<QuadRenderer>();
    back->SetTexture(Texture::White());
    // Dividing the width by 3 makes the backdrop 3 units wide whatever size the white texture has.
    back->SetPixelsPerUnit(float(Texture::White()->width()) / 3.0f);
    back->SetColor({0.2f, 0.45f, 0.7f, 1});
    back->SetSharedMaterial(std::make_shared<Material>(shader));

    Entity* quad = world.CreateEntity("Demo Quad");
    auto* renderer = quad->AddComponent<QuadRenderer>();
    renderer->SetTexture(texture);
    renderer->SetPixelsPerUnit(24);
    renderer->SetColor({1, 1, 1, 0.85f});
    renderer->SetSharedMaterial(std::make_shared<Material>(shader));
    // A blended quad has to be drawn after whatever should show through it, here the backdrop.
    renderer->sortingOrder = 1;
    quad->AddComponent<DemoMover>();
    return true;
}

} // namespace narravel::player
