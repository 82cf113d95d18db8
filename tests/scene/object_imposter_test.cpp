// Object imposters: an object is captured into one budget texture per scene layer it draws into and shown
// as quads whose "_k" the transition drives; objects that draw nothing give empty imposters.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/entity.h"
#include "platform/gfx/renderer.h"
#include "platform/gfx/shader.h"
#include "scene/object_imposter_capture.h"
#include "scene/transform_node.h"
#include "scene_test_support.h"

namespace narravel::test {
namespace {

using namespace player;

// Gives the tests a material and a capture camera to make imposters with, on top of the scene set
// up by SceneTest.
class Imposters : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        // Textures left in the pool by earlier tests would be counted by PooledCount, so each test
        // starts with the unused ones released.
        platform::RenderTexture::ReleaseUnusedTemporaries();
        material = std::make_shared<platform::Material>(platform::Shader::Find("Unlit/Texture"));
        ASSERT_NE(material->shader(), nullptr);
        // The capture camera sees only its own render layer, like the scene's imposter camera.
        auto* e = world.CreateEntity("imposter camera");
        e->SetLayer(kCaptureLayer);
        e->GetTransform().SetLocalPosition({0, 0, -10});
        captureCamera = e->AddComponent<platform::Camera>();
        captureCamera->orthographicSize = ortho;
        captureCamera->backgroundColor = {0, 0, 0, 0};
        // The mask holds one bit per layer, here bit 7, so the camera draws only what is on that
        // layer.
        captureCamera->cullingMask = 1u << kCaptureLayer;
        // The qualified name calls the Behaviour version directly, without virtual dispatch.
        captureCamera->platform::Behaviour::SetEnabled(false);
    }
    void TearDown() override {
        SceneTest::TearDown();
        // Runs after the base has torn the scene down, so textures given back during that step are
        // released too.
        platform::RenderTexture::ReleaseUnusedTemporaries();
    }
    std::unique_ptr<ObjectImposter> Capture(const std::string& id, SceneObject& object) {
        return capture.CreateImposter(id, object, material, captureCamera);
    }

    static constexpr int kCaptureLayer = 7;
    platform::Camera* captureCamera = nullptr;
    ObjectImposterCapture capture;
    std::shared_ptr<platform::Material> material;
};

TEST_F(Imposters, ObjectDrawingNothingGivesAnEmptyImposter) {
    SceneObject* empty = AddObject("empty", Group("g", {}));
    // A quad of 0.001 by 0.001 is too small to count as drawn and has to give the same result as a
    // group with no children.
    SceneObject* tiny = AddObject("tiny", Group("g", {Quad("q", "back", {1, 1, 1, 1}, 0.001f, 0.001f)}));
    for (SceneObject* object : {empty, tiny}) {
        auto imposter = Capture("o", *object);
        ASSERT_NE(imposter, nullptr);
        EXPECT_EQ(imposter->node, nullptr);
        EXPECT_FALSE(imposter->materials.has_value());
        EXPECT_TRUE(imposter->textures.empty());
        // The imposter is never null, so callers may drive and release it without asking whether
        // anything was captured.
        imposter->SetProgress(0.5f);
        imposter->Release();
    }
    EXPECT_EQ(platform::RenderTexture::PooledCount(), 0u);
}

TEST_F(Imposters, TwoLayersGiveTwoQuadsAndTexturesAndReleaseBoth) {
    SceneObject* object = AddObject(
        "two", Group("g", {Quad("a", "back", {1, 1, 1, 1}, 200, 200), Quad("b", "front", {1, 0, 0, 1}, 100, 100)}));
    auto imposter = Capture("two", *object);
    ASSERT_NE(imposter->node, nullptr);
    EXPECT_EQ(imposter->node->nameId, SceneGraph::Node::GetNameId("Imposter<two>", false));
    ASSERT_TRUE(imposter->materials.has_value());
    EXPECT_EQ(imposter->materials->size(), 2u);
    ASSERT_EQ(imposter->textures.size(), 2u);
    for (const char* layer : {"back", "front"}) {
        platform::Transform* t = imposter->node->TryGetLayerTransform(layer);
        ASSERT_NE(t, nullptr) << layer;
        EXPECT_NE(t->GetEntity().GetComponent<platform::MeshRenderer>(), nullptr) << layer;
    }
    // The back layer's texture holds the white quad and nothing of the red one.
    auto px = imposter->textures[0]->ReadPixels();
    // Green tells the quads apart: white has high red and high green, red has high red and almost
    // no green. Index 0 is the back layer.
    EXPECT_TRUE(std::any_of(px.begin(), px.end(), [](platform::Color32 c) { return c.r > 200 && c.g > 200; }));
    EXPECT_FALSE(std::any_of(px.begin(), px.end(), [](platform::Color32 c) { return c.r > 200 && c.g < 50; }));

    // Progress beyond the end is clamped, so 1.5 reaches the materials as 1.
    imposter->SetProgress(1.5f);
    for (const auto& m : *imposter->materials)
        EXPECT_EQ(m->GetFloat("_k"), 1.0f);
    imposter->Release();
    EXPECT_TRUE(imposter->textures.empty());
    EXPECT_EQ(imposter->node, nullptr);
    // Release gives the textures back to the pool; only then can this call free them, which the
    // count of zero confirms.
    platform::RenderTexture::ReleaseUnusedTemporaries();
    EXPECT_EQ(platform::RenderTexture::PooledCount(), 0u);
}

TEST_F(Imposters, InactiveObjectIsCapturedAndStaysInactive) {
    SceneObject* object = AddObject("hidden", Group("g", {Quad("a", "back", {1, 1, 1, 1}, 200, 200)}));
    // The object is switched off before the capture. The capture still has to yield its one
    // texture and must leave the object switched off.
    object->root->SetActive(false);
    auto imposter = Capture("hidden", *object);
    EXPECT_EQ(imposter->textures.size(), 1u);
    EXPECT_FALSE(object->root->IsActive());
    imposter->Release();
}

} // namespace
} // namespace narravel::test
