// The particles node kind: its bundle loader over a real content folder, and the node in a scene layer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include <unistd.h>

#include "nodes/particles/particle_bundle_loader.h"
#include "nodes/particles/particles_node.h"
#include "particles/shader_uniform_renderer.h"
#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "platform/gfx/camera.h"
#include "platform/gfx/graphics.h"
#include "platform/gfx_test_support.h"
#include "resources/local_directory_provider.h"
#include "resources/resource_provider.h"
#include "scene/parallax_camera_rig.h"
#include "scene/scene_2d.h"
#include "scene/scene_layer.h"
#include "scene/scene_object.h"
#include "support/log_capture.h"
#include "support/scene_node_fixture.h"

namespace narravel::test {
namespace {

namespace fs = std::filesystem;
using namespace player;
using namespace player::scene2dnodes;

// A content folder holding the test bundles under fx/ plus the damaged cases the loader must refuse.
class ContentFolder {
public:
    // Files are written first and the provider is installed last, so whatever asks for content
    // afterwards finds the folder complete. The copies overwrite, so leftovers of an earlier run
    // under the same name do no harm.
    ContentFolder() {
        // The process id in the name keeps test programs that run at the same time out of each
        // other's folder.
        root = fs::temp_directory_path() / ("narravel_particles_node_" + std::to_string(::getpid()));
        fs::create_directories(root / "fx");
        fs::path data = fs::path(NARRAVEL_SOURCE_DIR) / "tests/particles/data";
        for (const char* f : {"snow.json", "burst.json", "particles_atlas.json", "particles.png"})
            fs::copy_file(data / f, root / "fx" / f, fs::copy_options::overwrite_existing);
        // The array is opened and never closed, so parsing fails. The failure test uses this text
        // both as a bundle and as an atlas.
        Write("fx/bad.json", "{\"emitters\": [");
        // Taken from fx/, the first step up reaches the content root and the second leaves it, so
        // the picture path ends outside the folder.
        Write("fx/escape_atlas.json", R"({"frames": {}, "meta": {"image": "../../outside.png"}})");
        Write("fx/nopicture_atlas.json", R"({"frames": {}, "meta": {"image": ""}})");
        Write("fx/missing_atlas.json", R"({"frames": {}, "meta": {"image": "gone.png"}})");
        // The folder is part of the image name here. Read beside the atlas it would mean
        // fx/fx/particles.png, which does not exist, so a load succeeds only if the name is taken
        // from the root.
        Write("fx/shared_atlas.json", R"({"frames": {}, "meta": {"image": "fx/particles.png"}})");
        ResourceProvider::SetProvider(std::make_shared<LocalDirectoryProvider>(root.string()));
    }
    // The provider is dropped before its folder goes. Removal takes an error code because the
    // throwing form could end the program from inside a destructor.
    ~ContentFolder() {
        ResourceProvider::SetProvider(nullptr);
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // The temporary stream is closed at the end of the statement, so the text is on disk on
    // return. The constructor creates fx/ and no other subfolder, and a stream that cannot open
    // its file reports nothing here.
    void Write(const std::string& name, const std::string& text) { std::ofstream(root / name) << text; }
    fs::path root;
};

// Runs one load to its end and returns its result, null when the load failed. The count is checked
// directly after Load, so the callback has to run exactly once before Load returns. The loader is
// a local, so the returned pointer is what keeps the bundle alive.
std::shared_ptr<particles::ParticleBundle> LoadBundle(const std::string& bundle, const std::string& atlas,
                                                      int* completions = nullptr) {
    ParticleBundleLoader loader;
    int calls = 0;
    loader.Load({bundle, atlas}, [&] { ++calls; });
    EXPECT_EQ(calls, 1) << bundle << " + " << atlas;
    if (completions) *completions = calls;
    return loader.result;
}

class ParticlesNodeTest : public SceneNodeTest {
protected:
    // Effects go to "front" by default. "back" is there so that a call meant for another layer has
    // a real name to carry.
    void SetUp() override {
        SetUpScene({"back", "front"});
        kind = AddParticlesNodeKind(*world.CreateEntity("particles kind"));
    }
    // The atlas is part of the key, so a node that names the same bundle with another atlas does
    // not find this entry.
    void Put(const std::string& path, const std::string& atlas, std::shared_ptr<particles::ParticleBundle> b) {
        assets.Put<ParticleBundleLoader>(path, {atlas}, std::move(b));
    }

    // Gives a new description on each call, so a test can change one without touching others. The
    // rotation is a quarter turn in radians, which the transform later reports as 90 degrees.
    std::shared_ptr<ParticlesNode::Description> Effect(const std::string& id, const std::string& emitter,
                                                       const std::string& layer = "front") {
        auto d = std::make_shared<ParticlesNode::Description>();
        d->id = id;
        d->path = "fx/burst.json";
        d->atlasPath = "fx/particles_atlas.json";
        d->emitter = emitter;
        d->layer = layer;
        d->x = 32;
        d->y = 32;
        d->scale = 0.25f;
        d->rotation = 1.5708f;
        return d;
    }

    // This name hides the fixture's template of the same name, hence the qualified call. Null
    // means that no node was built.
    ParticlesNode::Node* Build(std::shared_ptr<ParticlesNode::Description> d) {
        return SceneNodeTest::Build<ParticlesNode::Node>(d);
    }

    // Constructed before SetUp and destroyed after TearDown, so the files and the provider last
    // for the whole test.
    ContentFolder content;
    ParticlesNode* kind = nullptr;
};

TEST_F(ParticlesNodeTest, LoaderReadsBundleAtlasAndPictureBesideTheAtlas) {
    auto bundle = LoadBundle("fx/burst.json", "fx/particles_atlas.json");
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->bundle->emitters.size(), 3u);
    EXPECT_EQ(bundle->atlas->frames.count("glow"), 1u);
    ASSERT_NE(bundle->texture, nullptr);
    EXPECT_EQ(bundle->texture->width(), 64);
    EXPECT_NE(LoadBundle("fx/burst.json", "fx/shared_atlas.json"), nullptr); // a "/" path is from the root
}

// Each pair leaves at least one input unusable: absent, malformed, or naming a picture that cannot
// be had. LoadBundle also checks that the callback still came once, so whoever waits for a load is
// released after a failure too.
TEST_F(ParticlesNodeTest, LoaderFinishesWithoutABundleOnEveryFailure) {
    LogCapture log;
    const std::pair<const char*, const char*> cases[] = {
        {"fx/none.json", "fx/particles_atlas.json"},
        {"fx/bad.json", "fx/particles_atlas.json"},
        {"fx/burst.json", "fx/none.json"},
        {"fx/burst.json", "fx/bad.json"},
        {"fx/burst.json", "fx/nopicture_atlas.json"},
        {"fx/burst.json", "fx/escape_atlas.json"},
        {"fx/burst.json", "fx/missing_atlas.json"},
        {"fx/burst.json", ""},
        {"", "fx/particles_atlas.json"},
    };
    for (auto [bundle, atlas] : cases)
        EXPECT_EQ(LoadBundle(bundle, atlas), nullptr) << bundle << " + " << atlas;
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "outside the content"));
    // A key with the bundle alone has no second entry to read an atlas from. The load must still
    // report completion.
    ParticleBundleLoader empty;
    int calls = 0;
    empty.Load({"fx/burst.json"}, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    empty.Destroy(); // holds nothing: harmless
}

// The key joins bundle and atlas with "@", and the recorded type tells which loader serves it. The
// description whose path was cleared adds no request, so one key remains from two Preload calls.
TEST_F(ParticlesNodeTest, PreloadRequestsOneKeyPerBundleAndAtlas) {
    RecordingRequestSink sink;
    kind->Preload(sink, Effect("a", "burst"));
    auto none = Effect("b", "burst");
    none->path.clear();
    kind->Preload(sink, none);
    EXPECT_EQ(sink.Keys(), (std::vector<std::string>{"fx/burst.json@fx/particles_atlas.json"}));
    EXPECT_EQ(sink.requests[0].second, std::type_index(typeid(ParticleBundleLoader)));
}

TEST_F(ParticlesNodeTest, NodePlaysTheEmitterAtItsPlaceAndForwardsTheSceneCalls) {
    auto bundle = LoadBundle("fx/burst.json", "fx/particles_atlas.json");
    Put("fx/burst.json", "fx/particles_atlas.json", bundle);
    ParticlesNode::Node* node = Build(Effect("spark", "burst"));
    ASSERT_NE(node, nullptr);
    particles::ParticleEffectSystem* system = node->system();
    ASSERT_NE(system, nullptr);
    platform::Entity* container = system->container();
    EXPECT_EQ(container->Name(), "spark");
    EXPECT_EQ(container->GetTransform().LocalPosition(), (platform::Vector3{32, 32, 0}));
    EXPECT_EQ(container->GetTransform().LocalScale(), (platform::Vector3{0.25f, 0.25f, 1}));
    EXPECT_NEAR(container->GetTransform().LocalEulerAngles().z, 90, 0.01f); // radians as given
    node->SetDepth(3);
    EXPECT_FLOAT_EQ(container->GetTransform().LocalPosition().z, 3);

    // Stepping the node by hand is what emits the particles; the frame rendered next has something
    // to show only after it.
    node->Update(0.1f);
    EXPECT_EQ(system->particles().size(), 40u); // 8 sparks and the first dots of their trails
    camera->Render();
    auto px = platform::Graphics::ReadScreenPixels();
    int lit = 0;
    for (const auto& c : px)
        lit += c.r > 40;
    EXPECT_GT(lit, 4);

    // A particle's age serves as the clock. It is read before the half-second step, so any
    // progress made while the node is inactive would show as a difference.
    node->SetActive(false);
    float age = system->particles()[0].age;
    node->Update(0.5f);
    EXPECT_FLOAT_EQ(system->particles()[0].age, age);
    node->SetActive(true);

    auto* renderer = dynamic_cast<particles::ShaderUniformRenderer*>(system->renderer());
    ASSERT_NE(renderer, nullptr);
    // The node reacts only to the name of its own layer: "back" leaves the material white, and
    // "front" gives it the colour passed in.
    node->SetLayerColor("back", {1, 0, 0, 1}, 0.5f);
    EXPECT_EQ(renderer->material()->color(), platform::Color::White());
    node->SetLayerColor("front", {1, 0, 0, 1}, 0.5f);
    EXPECT_EQ(renderer->material()->color(), (platform::Color{1, 0, 0, 1}));

    // The node object outlives Release and can still be asked for its system. Destruction is
    // deferred, so the flush comes before the check.
    node->Release();
    world.FlushDestroyed();
    EXPECT_EQ(node->system(), nullptr);
    EXPECT_NE(bundle->texture, nullptr); // the bundle's picture stays for later nodes
    // Building once more from the same stored entry shows that the release did not use up the
    // bundle.
    EXPECT_NE(Build(Effect("again", "trail")), nullptr);
}

TEST_F(ParticlesNodeTest, MissingBundleEmitterOrLayerGiveNoNodeAndNoMessage) {
    LogCapture log;
    Put("fx/burst.json", "fx/particles_atlas.json", LoadBundle("fx/burst.json", "fx/particles_atlas.json"));
    // Drops whatever the load above logged, so the count at the end covers the three Build calls
    // alone.
    log.Clear();
    // In turn: an emitter that the bundle lacks, a layer that the scene lacks, and an atlas path
    // that changes the key so that the lookup misses.
    EXPECT_EQ(Build(Effect("a", "rain")), nullptr);
    EXPECT_EQ(Build(Effect("b", "burst", "sky")), nullptr);
    auto other = Effect("c", "burst");
    other->atlasPath = "fx/other.json";
    EXPECT_EQ(Build(other), nullptr);
    EXPECT_EQ(log.Count(platform::LogLevel::Warning) + log.Count(platform::LogLevel::Error), 0u);
}

TEST_F(ParticlesNodeTest, TwoNodesOfOneBundleHaveTheirOwnSystemsOverOneTexture) {
    auto bundle = LoadBundle("fx/burst.json", "fx/particles_atlas.json");
    Put("fx/burst.json", "fx/particles_atlas.json", bundle);
    auto* a = Build(Effect("a", "burst"));
    auto* b = Build(Effect("b", "pop"));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->system(), b->system());
    // Only the first node is stepped. If the two shared a system, the second would report 40
    // particles as well.
    a->Update(0.1f);
    EXPECT_EQ(a->system()->particles().size(), 40u);
    EXPECT_EQ(b->system()->particles().size(), 0u);
}

TEST_F(ParticlesNodeTest, TheKindIsTheScenesParticlesContractWhileEnabled) {
    EXPECT_NE(dynamic_cast<ParticlesNode*>(kind), nullptr);
    // Switching the kind off and on again must leave it able to serve, since everything below goes
    // through it afterwards.
    kind->SetEnabled(false);
    kind->SetEnabled(true);
    auto bundle = LoadBundle("fx/snow.json", "fx/particles_atlas.json");
    Put("fx/snow.json", "fx/particles_atlas.json", bundle);
    auto contractBundle = kind->GetBundle(assets, "fx/snow.json", "fx/particles_atlas.json");
    ASSERT_NE(contractBundle, nullptr);
    platform::Transform& layerRoot = sceneRoot->GetTransform();
    auto effect = contractBundle->Spawn("snow", layerRoot);
    ASSERT_NE(effect, nullptr);
    // An unknown emitter name gives null and leaves the bundle usable.
    EXPECT_EQ(contractBundle->Spawn("rain", layerRoot), nullptr);
    effect->SetX(5);
    auto object = std::make_unique<SceneObject>("o", rig.get());
    // The spawned effect is handed to a node under the object's root, where it can be found by the
    // id given here.
    SceneGraph::Node* node = kind->CreateNode("snowfall", *object->root, effect, "front");
    EXPECT_EQ(object->root->FindChild("snowfall"), node);
    object->Release();
}

} // namespace
} // namespace narravel::test
