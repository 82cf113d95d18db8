// The three renderers, checked on pixels read back from the device and on what they prepare.
#include <gtest/gtest.h>

#include <cmath>

#include "particle_test_support.h"
#include "particles/debug_point_renderer.h"
#include "particles/mesh_update_renderer.h"
#include "particles/shader_uniform_renderer.h"
#include "platform/gfx/graphics.h"
#include "platform/gfx_test_support.h"

namespace narravel::test {
namespace {

using namespace player::particles;
using namespace platform;

// A 16 x 16 page: a solid white 8 x 8 frame "dot" at the top-left, a solid white 4 x 8 frame "bar"
// stored turned at (8, 0); the rest transparent.
std::shared_ptr<const AtlasData> PageAtlas() {
    AtlasData a;
    AtlasData::Frame dot;
    dot.frame = {0, 0, 8, 8};
    dot.spriteSourceSize = {0, 0, 8, 8};
    dot.pivot = {0.5f, 0.5f};
    a.frames["dot"] = dot;
    AtlasData::Frame bar;
    // The frame rectangle has the size as stored on the page, 4 wide and 8 high, while
    // spriteSourceSize gives the upright sprite, 8 wide and 4 high. The renderers must undo that
    // quarter turn.
    bar.frame = {8, 0, 4, 8};
    bar.rotated = true;
    bar.spriteSourceSize = {0, 0, 8, 4};
    bar.pivot = {0.5f, 0.5f};
    a.frames["bar"] = bar;
    a.meta.emplace().image = "page.png";
    return std::make_shared<AtlasData>(std::move(a));
}

std::shared_ptr<Texture> Page() {
    // The empty texels are white with zero alpha rather than black, so a sample mixed across a
    // frame's edge changes in alpha and not in colour.
    std::vector<Color32> px(16 * 16, Color32{255, 255, 255, 0});
    for (int y = 0; y < 8; ++y) // texture rows count from the bottom: page row r is texture row 15 - r
        for (int x = 0; x < 12; ++x)
            px[size_t(15 - y) * 16 + size_t(x)] = {255, 255, 255, 255};
    return Texture::FromPixels32(16, 16, px);
}

// Particles at fixed places: a turned, scaled, tinted square, a half-transparent one, an additive one and
// a turned frame.
constexpr const char* kScene = R"({"emitters": [
  {"id": 1, "name": "fixed", "duration": 0, "core": {"type": "box", "params": {"width": 40, "height": 30}},
   "spawnCountMin": 4, "spawnCountMax": 4, "rotation": 0.4,
   "particleSettings": {"componentID": "dot", "durationMin": 10, "durationMax": 10, "useTint": true,
     "tintStart": 16744512, "tintEnd": 16744512, "useScale": true, "uniformScale": true,
     "scaleStartMin": 1, "scaleStartMax": 2, "scaleEndMin": 1, "scaleEndMax": 2,
     "useAlpha": true, "alphaStartMin": 0.6, "alphaStartMax": 1, "alphaEndMin": 0.6, "alphaEndMax": 1}},
  {"id": 2, "name": "bars", "duration": 0, "core": {"type": "box", "params": {"width": 40, "height": 30}},
   "spawnCountMin": 3, "spawnCountMax": 3, "rotation": 0.2,
   "particleSettings": {"componentID": "bar", "durationMin": 10, "durationMax": 10, "blendMode": 1}},
  {"id": 3, "name": "many", "duration": 0, "core": {"type": "box"}, "spawnCountMin": 1, "spawnCountMax": 1,
   "particleSettings": {"componentID": "dot", "durationMin": 10, "durationMax": 10}}]})";

// Each test gets a screen that shows one effect unit per pixel, with the atlas, page and bundle
// shared by the systems it makes. Comparing renderers relies on Make seeding the random source the
// same way each time.
class ParticleRendererTest : public GfxTest {
protected:
    void SetUp() override {
        // The base set-up has to run first, since the camera is used right after it.
        GfxTest::SetUp();
        // The clear colour has blue but no red or green, which lets CountLit tell drawn pixels
        // from the background.
        camera->backgroundColor = {0, 0, 0.2f, 1};
        parent = world.CreateEntity("layer");
        parent->GetTransform().SetLocalScale({1 / 32.0f, 1 / 32.0f, 1}); // one effect unit per pixel
        bundle = Bundle(kScene);
        atlas = PageAtlas();
        page = Page();
    }

    std::unique_ptr<ParticleEffectSystem> Make(int emitter, ParticleRendererKind kind, uint32_t seed = 3) {
        // Seeding comes before the system is built and updated, so two systems of different
        // renderer kinds hold the same particles and their images can be compared.
        platform::Random::Seed(seed);
        auto system =
            std::make_unique<ParticleEffectSystem>(emitter, bundle, atlas, page, &parent->GetTransform(), kind);
        // As the owners do: the entity keeps its world pose when attached, then gets its local one.
        system->SetX(0);
        system->SetY(0);
        system->SetScale(1);
        system->SetRotation(0);
        return system;
    }

    std::vector<Color32> Draw(int emitter, ParticleRendererKind kind) {
        auto system = Make(emitter, kind);
        system->Update(0.1f);
        camera->Render();
        auto px = Graphics::ReadScreenPixels();
        // Destroying and flushing before the return keeps this effect out of the next Draw, which
        // renders with the same world and camera.
        system->Destroy();
        world.FlushDestroyed();
        return px;
    }

    Entity* parent = nullptr;
    std::shared_ptr<const BundleData> bundle;
    std::shared_ptr<const AtlasData> atlas;
    std::shared_ptr<Texture> page;
};

// Counts pixels that differ by more than the tolerance. The loop runs over the size of `a`, so `b`
// must be at least as long.
int CountDifferent(const std::vector<Color32>& a, const std::vector<Color32>& b, int tolerance) {
    int n = 0;
    for (size_t i = 0; i < a.size(); ++i)
        n += !Near(a[i], b[i], tolerance);
    return n;
}

int CountLit(const std::vector<Color32>& a) {
    int n = 0;
    // Blue is left out on purpose: the background's 0.2 is 51 of 255, above the threshold of 40,
    // and would make the whole screen count as lit.
    for (const Color32& c : a)
        n += c.r > 40 || c.g > 40;
    return n;
}

TEST_F(ParticleRendererTest, MeshUpdateAndShaderUniformDrawTheSamePixels) {
    for (int emitter : {1, 2}) {
        auto uniform = Draw(emitter, ParticleRendererKind::ShaderUniform);
        auto mesh = Draw(emitter, ParticleRendererKind::MeshUpdate);
        // Without this lower bound, two blank images would agree and the comparison below would
        // pass.
        EXPECT_GT(CountLit(uniform), 60) << emitter;
        EXPECT_LE(CountDifferent(uniform, mesh, 3), 6) << emitter; // at most a few edge pixels
    }
}

TEST_F(ParticleRendererTest, DebugPointsSitAtTheParticlesInTheirColours) {
    auto system = Make(1, ParticleRendererKind::DebugPoint);
    // A tint of black would turn the points black if it were applied, so the colour check below
    // also proves that it is not.
    system->SetColor({0, 0, 0, 1}, 0); // points ignore the effect's tint
    system->Update(0.1f);
    camera->Render();
    auto px = Graphics::ReadScreenPixels();
    for (const Particle& p : system->particles()) {
        // The origin is at the centre of the screen, pixel 32, and rows count downwards while y
        // counts upwards. A particle at (5.5, 3.5) is in column 37 and row 28.
        int x = int(std::floor(32 + p.position.x)), row = int(std::floor(32 - p.position.y));
        Color32 want = ToColor32(p.color);
        Color32 got = At(px, kScreen, x, row);
        // The colour blended over the clear colour by its alpha (the target's alpha is not checked).
        float a = p.color.a;
        // For a blue of 64 at alpha 0.8, the sum is 51.2 from the particle and 10.2 from the
        // background, so 61 is expected. Passing the read alpha back as the expected one takes it
        // out of the comparison.
        EXPECT_TRUE(Near(got,
                         {uint8_t(std::lround(want.r * a)), uint8_t(std::lround(want.g * a)),
                          uint8_t(std::lround(want.b * a + 0.2f * 255 * (1 - a))), got.a},
                         4));
    }
}

TEST_F(ParticleRendererTest, ShaderUniformBatchesOf170) {
    struct Case {
        int particles;
        std::vector<int> quads;
    };
    // The counts sit on the edges of the batch size: none, exactly one full batch, one particle
    // too many and two full batches. A full batch must not be followed by an empty one.
    const Case cases[] = {{0, {}}, {170, {170}}, {171, {170, 1}}, {340, {170, 170}}};
    for (const Case& c : cases) {
        auto system = Make(3, ParticleRendererKind::ShaderUniform);
        auto& list = system->particles();
        // This update emits the single particle of emitter 3, which the lines below copy to reach
        // the wanted count.
        system->Update(0.01f);
        while (int(list.size()) < c.particles)
            list.push_back(list.front());
        // The loop above can add particles but not remove them; this call trims the list for the
        // case with none.
        list.resize(size_t(c.particles), list.front());
        auto* r = dynamic_cast<ShaderUniformRenderer*>(system->renderer());
        ASSERT_NE(r, nullptr);
        // Called directly, so the batches come from the edited list and replace what the system's
        // own update prepared.
        r->UpdateParticles(list);
        ASSERT_EQ(r->batches().size(), c.quads.size()) << c.particles;
        for (size_t b = 0; b < c.quads.size(); ++b) {
            EXPECT_EQ(r->batches()[b].quads, c.quads[b]);
            // Batches are set apart in depth by 0.001 each: the first is at z 0, the second at
            // -0.001.
            EXPECT_FLOAT_EQ(r->batches()[b].z, -0.001f * float(b));
        }
        Graphics::ResetDrawCallCount();
        camera->Render();
        // Each batch costs one draw call, and an empty list costs none.
        EXPECT_EQ(Graphics::DrawCallCount(), int(c.quads.size())) << c.particles;
        system->Destroy();
        world.FlushDestroyed();
    }
}

TEST_F(ParticleRendererTest, ShaderUniformShowsOnlyInTheFrameItWasGiven) {
    auto system = Make(1, ParticleRendererKind::ShaderUniform);
    system->Update(0.1f);
    Graphics::ResetDrawCallCount();
    camera->Render();
    EXPECT_EQ(Graphics::DrawCallCount(), 1);
    // The world moves on one frame without an update of the system. What was prepared is good for
    // a single frame, so an owner has to call Update in every frame in which the effect should
    // show.
    world.Tick(1 / 30.0);
    Graphics::ResetDrawCallCount();
    camera->Render();
    EXPECT_EQ(Graphics::DrawCallCount(), 0);
    system->Destroy();
}

TEST_F(ParticleRendererTest, PackedColoursAndTurnedFrames) {
    // Channels are clamped and rounded to bytes, with red lowest: 1.2 becomes 255, 0.5 becomes 128
    // and -0.1 becomes 0, so the sum is 255 + 128 * 256 = 33023. Alpha has no part in it.
    EXPECT_FLOAT_EQ(ShaderUniformRenderer::PackColor({1.2f, 0.5f, -0.1f, 1.7f}), 33023);
    // A NaN channel counts as 0, which leaves full green, 255 * 256 = 65280, and full blue, 255 *
    // 65536 = 16711680.
    EXPECT_FLOAT_EQ(ShaderUniformRenderer::PackColor({std::nanf(""), 1, 1, 1}), 65280 + 16711680);
    BundleData::Emitter data;
    Particle p(data, std::make_shared<SpriteFrame>(*atlas->FindFrame("bar"), 0.5f, 0.5f));
    p.rotation = 0.3f;
    p.color = {1.2f, 0.5f, -0.1f, 1.7f};
    Vector4 a, b, c;
    ShaderUniformRenderer::WriteParticle(p, a, b, c);
    EXPECT_FLOAT_EQ(a.x, 2); // half height and half width swapped for the turned frame
    EXPECT_FLOAT_EQ(a.y, 4);
    // The stored frame is turned on the page, so a quarter turn is added to the particle's own
    // 0.3.
    EXPECT_FLOAT_EQ(c.x, 0.3f + 1.5707964f);
    EXPECT_FLOAT_EQ(c.y, 1);
    EXPECT_FLOAT_EQ(c.z, 33023);
    // Alpha travels beside the packed colour and is not clamped, so an easing that overshoots
    // keeps its value.
    EXPECT_FLOAT_EQ(c.w, 1.7f);
    // The rectangle on the page in pixels, size first: 4 by 8 at (8, 0).
    EXPECT_EQ(b, (Vector4{4, 8, 8, 0}));
}

TEST_F(ParticleRendererTest, SaturationKeywordGoesOnOnceAndStays) {
    for (auto kind : {ParticleRendererKind::ShaderUniform, ParticleRendererKind::MeshUpdate}) {
        auto system = Make(1, kind);
        const Material* material = nullptr;
        // The two renderers expose their material differently. For either kind just one of these
        // casts succeeds, and the assertion below catches the case where neither does.
        if (auto* u = dynamic_cast<ShaderUniformRenderer*>(system->renderer())) material = u->material();
        if (auto* m = dynamic_cast<MeshUpdateRenderer*>(system->renderer()))
            material = m->drawComponent()->sharedMaterial().get();
        ASSERT_NE(material, nullptr);
        // A saturation this close to 1 counts as unchanged, so the shader variant is not switched
        // on for it.
        system->SetColor({1, 0.5f, 0.5f, 1}, 1.0005f);
        EXPECT_FALSE(material->IsKeywordEnabled("SATURATION"));
        system->SetColor({1, 1, 1, 1}, 1.5f);
        EXPECT_TRUE(material->IsKeywordEnabled("SATURATION"));
        // Going back to 1 leaves the keyword on and writes the neutral value to the material
        // instead, so the value must still be sent when it equals 1.
        system->SetColor({1, 1, 1, 1}, 1);
        EXPECT_TRUE(material->IsKeywordEnabled("SATURATION"));
        EXPECT_FLOAT_EQ(material->GetFloat("_Saturation"), 1);
        system->Destroy();
        world.FlushDestroyed();
    }
}

TEST_F(ParticleRendererTest, MeshAndPointArraysGrowToTheLargestCountAndEmptyListsHide) {
    auto mesh = Make(3, ParticleRendererKind::MeshUpdate);
    auto points = Make(3, ParticleRendererKind::DebugPoint);
    mesh->Update(0.01f);
    auto* m = dynamic_cast<MeshUpdateRenderer*>(mesh->renderer());
    auto* d = dynamic_cast<DebugPointRenderer*>(points->renderer());
    ASSERT_TRUE(m && d);
    // The copied particle comes from the mesh system, the one that was updated; the point system
    // has emitted nothing yet.
    ParticleList list(1, mesh->particles().front());
    // Growing to 20 and then shrinking to 5 shows that the arrays keep their largest size while
    // the drawn part follows the count.
    for (size_t n : {10, 20, 5}) {
        list.resize(n, list.front());
        m->UpdateParticles(list);
        d->UpdateParticles(list);
    }
    EXPECT_EQ(m->capacity(), 20u);
    // Four vertices for each of the 20 places in the capacity, but six indices for each of the 5
    // live particles, so unused vertices remain without being drawn.
    EXPECT_EQ(m->mesh()->vertices().size(), 80u);
    EXPECT_EQ(m->mesh()->GetTriangles(0).size(), 30u);
    EXPECT_FLOAT_EQ(m->mesh()->vertices()[0].z, 1); // blend mode 0: weight 1
    EXPECT_EQ(d->capacity(), 20u);
    EXPECT_TRUE(m->drawComponent()->IsEnabled());
    // An empty list switches the draw component off rather than clearing the mesh; the next list
    // with particles must switch it on again, as the last update here checks.
    m->UpdateParticles({});
    d->UpdateParticles({});
    EXPECT_FALSE(m->drawComponent()->IsEnabled());
    EXPECT_FALSE(d->drawComponent()->IsEnabled());
    EXPECT_EQ(m->mesh()->GetTriangles(0).size(), 30u); // the mesh keeps its last content
    m->UpdateParticles(list);
    EXPECT_TRUE(m->drawComponent()->IsEnabled());
    mesh->Destroy();
    points->Destroy();
}

} // namespace
} // namespace narravel::test
