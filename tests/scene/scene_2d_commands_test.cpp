// Scene commands on the timeline: move resolution, timed and instant moves, camera placement numbers,
// shakes, flips, object transitions, layer colours, particle and video placement through their contracts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/core/statics.h"
#include "scene/anchor_node.h"
#include "scene/object_imposter_capture.h"
#include "scene/particles_contract.h"
#include "scene/video_contract.h"
#include "scene_2d_fixture.h"

namespace narravel::test {
namespace {

using player::scene2dnodes::AnchorNode;
using Placement = Scene2D::Placement;

// Builds an anchor description; x, y and scale are relative to the group that holds the anchor.
std::shared_ptr<AnchorNode::Description> Anchor(const std::string& id, const std::string& layer, float x, float y,
                                                float scale = 1) {
    auto d = Desc<AnchorNode::Description>(id);
    d->layer = layer;
    d->x = x, d->y = y, d->scale = scale;
    return d;
}

// Offers two objects to the commands: "red", a 40-pixel tint, and "with anchor", a group whose
// anchor "hand" sits at (10, 20) with scale 0.5. The expected numbers in the tests rest on these
// values.
class Scene2DCommands : public Scene2DTest {
protected:
    void SetUp() override {
        Scene2DTest::SetUp();
        Scene2D::SetDescriptions(SceneGraph::NodeList{
            Tint("red", "back", {1, 0, 0, 1}, 40),
            Grp("with anchor", {Tint("body", "back", {0, 0, 1, 1}, 40), Anchor("hand", "back", 10, 20, 0.5f)}),
        });
    }
};

TEST_F(Scene2DCommands, ResolveMoveCases) {
    Play({AddCmd("target", "red"), MoveCmd("target", 300, 200, 2), AddCmd("anchored", "with anchor"),
          MoveCmd("anchored", 100, 50, 2)});
    struct Case {
        const char* name;
        std::string target, anchor;
        Placement want;
    };
    // An anchor is scaled by its object and then shifted by the object's position. With the object
    // at (100, 50) and scale 2, the hand at (10, 20) lands at (120, 90), and its scale of 0.5
    // becomes 1. An anchor that the target lacks falls back to the target's own placement.
    const Case cases[] = {
        {"no anchor: target placement", "target", "", {300, 200, 2}},
        {"unknown anchor: target placement", "target", "hand", {300, 200, 2}},
        {"missing target: origin", "nobody", "", {0, 0, 1}},
        {"anchor: its point in rig space", "anchored", "hand", {100 + 2 * 10, 50 + 2 * 20, 2 * 0.5f}},
    };
    for (const Case& c : cases) {
        s2d::MoveObjectID move;
        move.targetID = c.target;
        move.anchor = c.anchor;
        Placement p = scene->ResolveMove(move);
        EXPECT_NEAR(p.x, c.want.x, 1e-3) << c.name;
        EXPECT_NEAR(p.y, c.want.y, 1e-3) << c.name;
        EXPECT_NEAR(p.scale, c.want.scale, 1e-5) << c.name;
    }
    s2d::MoveObjectXY xy;
    xy.x = 5, xy.y = 6, xy.scale = 3;
    EXPECT_EQ(scene->ResolveMove(xy), (Placement{5, 6, 3}));
    // The camera centres the target: scene centre subtracted.
    s2d::MoveCameraID cam;
    // The scene is 512 by 512, so its centre is (256, 256) and the target at (300, 200) gives (44,
    // -56). The scale is passed on unchanged.
    cam.targetID = "target";
    EXPECT_EQ(scene->ResolveMove(cam), (Placement{300 - 256, 200 - 256, 2}));
    // With no target the centre is not subtracted either; the camera goes to the origin at scale
    // 1.
    cam.targetID = "nobody";
    EXPECT_EQ(scene->ResolveMove(cam), (Placement{0, 0, 1}));
}

TEST_F(Scene2DCommands, InstantAndTimedMoves) {
    // The two durations lie on either side of the limit below which a move is applied at once:
    // 0.001 s is instant, 0.002 s is not.
    Play({AddCmd("a", "red"), MoveCmd("a", 100, 0, 1, 0.001f), AddCmd("b", "red"), MoveCmd("b", 100, 0, 3, 0.002f)});
    auto* a = Object("a");
    auto* b = Object("b");
    EXPECT_FLOAT_EQ(a->root->GetPositionX(), 100);
    // An instant move updates the stored placement together with the node; the timed one below
    // changes the node first.
    EXPECT_FLOAT_EQ(a->move.x, 100);
    // 0.002 s is interpolated: the start placement stays in `move` until the end event.
    EXPECT_FLOAT_EQ(b->move.x, 0);
    EXPECT_LT(b->root->GetPositionX(), 100);
    // Part of the way through the 0.002 s: the node has left 0, but the stored start placement has
    // not changed.
    Advance(0.0015f);
    EXPECT_GT(b->root->GetPositionX(), 0);
    EXPECT_FLOAT_EQ(b->move.x, 0);
    Advance(0.01f);
    EXPECT_FLOAT_EQ(b->root->GetPositionX(), 100);
    EXPECT_FLOAT_EQ(b->root->GetScaleY(), 3);
    EXPECT_FLOAT_EQ(b->move.x, 100);
    EXPECT_FLOAT_EQ(b->move.scale, 3);
}

// Target and follower both take one second from the same start. Blending towards the target's
// current x would leave the follower behind: with a linear move it would stand at 100 when the
// target is at 200. Equal positions half-way therefore mean that it heads for where the target
// will end up.
TEST_F(Scene2DCommands, FollowingAMovingTargetCatchesIt) {
    auto follow = At<s2d::FollowObject>(0);
    follow->objectID = "f";
    follow->targetID = "t";
    follow->time = 1;
    Play({AddCmd("t", "red"), MoveCmd("t", 400, 100, 1, 1), AddCmd("f", "red"), follow});
    Advance(0.5f);
    EXPECT_NEAR(Object("f")->root->GetPositionX(), Object("t")->root->GetPositionX(), 1e-3);
    Advance(0.6f);
    // The tolerance is wide because a timeline resting just short of the end leaves a small gap:
    // 0.999 of 400 is 399.6.
    EXPECT_NEAR(Object("f")->root->GetPositionX(), 400, 1);
}

TEST_F(Scene2DCommands, CameraPlacementNumbers) {
    struct Case {
        float x, y, s, wantX, wantY;
    };
    // The rig moves against the camera and also makes up for zooming about the screen centre: -x *
    // s - (s - 1) * width / 2. For x = 100 and s = 2 on a width of 1080 that is -200 - 540 = -740;
    // for y it is -100 - 960 = -1060.
    for (const Case& c : {Case{100, 50, 1, -100, -50}, Case{100, 50, 2, -740, -1060}, Case{0, 0, 1, 0, 0}}) {
        platform::Vector2 p = Scene2D::CameraRigPosition({c.x, c.y}, c.s, 1080, 1920);
        EXPECT_FLOAT_EQ(p.x, c.wantX) << c.s;
        EXPECT_FLOAT_EQ(p.y, c.wantY) << c.s;
    }
    float s = 0, u = 0;
    // The scale blends geometrically, so half-way from 1 to 4 is 2. The second output is the share
    // for the position, measured in reciprocal scale: (1 - 1/2) / (1 - 1/4) = 2/3. For nearly
    // equal scales that quotient approaches 0/0, hence the linear case below.
    Scene2D::LerpScale(1, 4, 0.5f, s, u);
    EXPECT_NEAR(s, 2, 1e-5);
    EXPECT_NEAR(u, 2.0f / 3, 1e-5);
    Scene2D::LerpScale(1, 1.005f, 0.5f, s, u); // nearly equal: linear
    EXPECT_FLOAT_EQ(u, 0.5f);
    // A zero scale places nothing.
    scene->SetCamera({10, 10}, 1);
    scene->SetCamera({50, 50}, 0);
    // This is the result of the first call, x = 10 at scale 1; the 50 of the second call has left
    // no trace.
    EXPECT_FLOAT_EQ(scene->CameraRig()->GetPosition().x, -10);
}

TEST_F(Scene2DCommands, CameraMovesShowOnPixels) {
    auto cam = At<s2d::MoveCameraXY>(0);
    cam->x = 100;
    // Starts at 1 s, takes 1 s and keeps its default target, the origin. The 2.5 s advanced below
    // go past its end at 2 s.
    auto back = At<s2d::MoveCameraXY>(1);
    back->time = 1;
    Play({AddCmd("r", "red"), MoveCmd("r", 200, 256), cam, back});
    EXPECT_EQ(scene->CameraPlacement(), (Placement{100, 0, 1}));
    auto px = Render();
    EXPECT_TRUE(Near(AtScene(px, 100, 256), {255, 0, 0, 255})); // scene x 200 now shows at 100
    EXPECT_TRUE(Near(AtScene(px, 200, 256), {0, 0, 0, 255}));
    Advance(1.5f);
    Advance(1.0f);
    EXPECT_EQ(scene->CameraPlacement(), (Placement{0, 0, 1}));
    px = Render();
    EXPECT_TRUE(Near(AtScene(px, 200, 256), {255, 0, 0, 255}));
}

TEST_F(Scene2DCommands, CameraOnAnObjectCentresIt) {
    auto cam = At<s2d::MoveCameraID>(0);
    cam->targetID = "r";
    Play({AddCmd("r", "red"), MoveCmd("r", 100, 400), cam});
    auto px = Render();
    // The object stands at (100, 400) in the scene but is drawn at the centre, because the camera
    // has moved to it.
    EXPECT_TRUE(Near(AtScene(px, 256, 256), {255, 0, 0, 255}));
}

// Makes each draw the highest possible value, so a shake sits exactly on its upper bound and can
// be compared with a number.
class FixedRandom : public platform::RandomSource {
public:
    uint32_t NextUInt() override { return 0xFFFFFFFFu; }
};

TEST_F(Scene2DCommands, ShakeFadesOutLinearly) {
    auto shake = At<s2d::ShakeCamera>(0);
    shake->layers = {"back"};
    shake->amountX = 10;
    shake->time = 1;
    platform::Random::SetSource(std::make_shared<FixedRandom>()); // always the largest offset
    Play({AddCmd("r", "red"), shake});
    platform::Transform* back = scene->CameraRig()->TryGetLayerTransform("back");
    ASSERT_NE(back, nullptr);
    Advance(0.75f);
    // The bound shrinks with progress: 10 * (1 - 0.75) = 2.5.
    EXPECT_NEAR(back->LocalPosition().x, 2.5f, 0.05f);
    Advance(0.5f);
    EXPECT_NEAR(back->LocalPosition().x, 0, 0.02f); // the timeline rests at 999 ms: progress 0.999
    // With the process-wide source the offset stays within the fading bound.
    platform::Random::SetSource(nullptr);
    Play({AddCmd("r", "red"), shake});
    // Looked up again because the second Play has set the scene up anew; the earlier pointer is
    // not relied on.
    back = scene->CameraRig()->TryGetLayerTransform("back");
    ASSERT_NE(back, nullptr);
    Advance(0.75f);
    // Real random offsets can go either way, so only the distance is checked against the bound.
    EXPECT_LE(std::fabs(back->LocalPosition().x), 2.5f + 0.05f);
}

// A flip reverses the current state instead of setting a fixed one, so the second flip, at 1 s,
// brings the object back to unflipped.
TEST_F(Scene2DCommands, TwoFlipsCancel) {
    auto flip1 = At<s2d::FlipObject>(0);
    flip1->objectID = "r";
    auto flip2 = At<s2d::FlipObject>(1);
    flip2->objectID = "r";
    Play({AddCmd("r", "red"), flip1, flip2});
    EXPECT_TRUE(Object("r")->root->GetFlipX());
    Advance(1.5f);
    EXPECT_FALSE(Object("r")->root->GetFlipX());
}

TEST_F(Scene2DCommands, PopLeftSlidesInFromOffScreenAndOutAgain) {
    auto in = At<s2d::ObjectTransition>(0);
    in->objectID = "r";
    in->type = s2d::ObjectTransition::Type::PopLeft;
    in->time = 1;
    // Begins at 2 s, leaving a second after the first transition ends in which the object rests at
    // its place.
    auto out = At<s2d::ObjectTransition>(2);
    out->objectID = "r";
    out->type = s2d::ObjectTransition::Type::PopLeft;
    out->time = 1;
    out->outTransition = true;
    Play({AddCmd("r", "red"), MoveCmd("r", 100, 256), in, out});
    // The slide is read from the node's offset, which is added to its placement: 100 - 140 puts
    // the object at -40, left of the screen edge at 0.
    auto* root = Object("r")->root;
    // At the start the object is left of the screen by its x plus its width (40 scene pixels).
    EXPECT_NEAR(root->GetOffset().x, -(100 + 40), 0.01f);
    auto px = Render();
    EXPECT_TRUE(Near(AtScene(px, 100, 256), {0, 0, 0, 255}));
    Advance(1.5f);
    EXPECT_NEAR(root->GetOffset().x, 0, 0.01f);
    EXPECT_TRUE(Near(AtScene(Render(), 100, 256), {255, 0, 0, 255}));
    Advance(1.0f); // out, half-way
    EXPECT_LT(root->GetOffset().x, -1);
    // Now at 3.5 s, past the end at 3 s; an object that has left the screen is also switched off.
    Advance(1.0f);
    EXPECT_FALSE(Object("r")->active());
}

TEST_F(Scene2DCommands, InstantOutTransitionHidesAtOnceAndMaterialFallbackShowsAndHides) {
    auto hide = At<s2d::ObjectTransition>(0);
    hide->objectID = "a";
    hide->time = 0;
    hide->outTransition = true;
    auto fadeOut = At<s2d::ObjectTransition>(0);
    fadeOut->objectID = "b";
    fadeOut->time = 1; // Fade: a material transition; no imposter maker is installed
    fadeOut->outTransition = true;
    Play({AddCmd("a", "red"), AddCmd("b", "red"), hide, fadeOut});
    EXPECT_FALSE(Object("a")->active());
    // A timed exit keeps the object active while it runs, since it has to stay visible, and hides
    // it only at the end.
    EXPECT_TRUE(Object("b")->active());
    Advance(1.5f);
    EXPECT_FALSE(Object("b")->active());
}

// The first command names a layer that does not exist and so must leave the others white. The
// second takes the front layer's red from 1 to 0 between 1 s and 2 s, which gives 0.5 at 1.5 s.
TEST_F(Scene2DCommands, CameraColourOfAnUnknownLayerChangesNothingAndTimedOneBlends) {
    auto none = At<s2d::CameraColor>(0);
    none->layers = {"nowhere"};
    none->r = 0;
    auto timed = At<s2d::CameraColor>(1);
    timed->layers = {"front"};
    timed->r = 0;
    timed->time = 1;
    Play({AddCmd("o", "red"), none, timed});
    for (const auto& layer : scene->Layers())
        EXPECT_EQ(layer->colour, platform::Color::White());
    Advance(1.5f);
    EXPECT_NEAR(scene->Layers()[1]->colour.r, 0.5f, 0.01f);
    Advance(1.0f);
    EXPECT_FLOAT_EQ(scene->Layers()[1]->colour.r, 0);
    // The start colour has moved on to the end colour, so a later blend would begin from there.
    EXPECT_FLOAT_EQ(scene->Layers()[1]->fromColour.r, 0);
}

// Particle and video stand-ins.
struct FakeEffect : player::ParticlesContract::Effect {
    void SetX(float v) override { x = v; }
    void SetY(float v) override { y = v; }
    void SetScale(float v) override { scale = v; }
    void SetRotation(float v) override { rotation = v; }
    float x = 0, y = 0, scale = 0, rotation = 0;
};

struct FakeBundle : player::ParticlesContract::Bundle {
    // Knows one emitter and returns null for others, which is how a test gets a missing emitter.
    // The last effect is kept so that its values can be read.
    std::shared_ptr<player::ParticlesContract::Effect> Spawn(const std::string& emitter,
                                                             platform::Transform&) override {
        if (emitter != "sparks") return nullptr;
        effect = std::make_shared<FakeEffect>();
        return effect;
    }
    std::shared_ptr<FakeEffect> effect;
};

struct FakeParticles : player::ParticlesContract {
    void RequestBundle(player::AssetRequestSink& sink, const std::string& path, const std::string& atlas) override {
        sink.Request<FakeLoaderA>(path, {atlas});
    }
    std::shared_ptr<Bundle> GetBundle(player::AssetSource& assets, const std::string& path,
                                      const std::string& atlas) override {
        // Gives the bundle only if the requested asset is really there, so a command that skipped
        // the request would get none.
        return assets.Get<std::string>(path, {atlas}) ? bundle : nullptr;
    }
    // Counts the calls and creates nothing; the count shows how often an effect was placed.
    SceneGraph::Node* CreateNode(const std::string&, GroupNode&, std::shared_ptr<Effect>, const std::string&) override {
        ++nodes;
        return nullptr;
    }
    std::shared_ptr<FakeBundle> bundle = std::make_shared<FakeBundle>();
    int nodes = 0;
};

TEST_F(Scene2DCommands, ParticlesArePlacedOnceAndAMissingEmitterLeavesAnEmptyObject) {
    FakeParticles particles;
    Scene2D::SetParticlesContract(&particles);
    auto sparks = At<s2d::Particles>(0);
    sparks->path = "fx.json";
    sparks->atlasPath = "fx.atlas";
    sparks->emitter = "sparks";
    sparks->layer = "front";
    sparks->x = 10, sparks->y = 20, sparks->scale = 2, sparks->rotation = 90;
    auto missing = At<s2d::Particles>(0);
    missing->path = "fx.json";
    missing->atlasPath = "fx.atlas";
    missing->emitter = "smoke";
    missing->layer = "front";
    Play({sparks, missing});
    // Two commands share the path and atlas, yet the file is loaded once.
    EXPECT_EQ(FakeLoaderLog::Get().loaded, (std::vector<std::string>{"fx.json"}));
    ASSERT_NE(particles.bundle->effect, nullptr);
    EXPECT_FLOAT_EQ(particles.bundle->effect->x, 10);
    EXPECT_FLOAT_EQ(particles.bundle->effect->scale, 2);
    // Commands give degrees and the effect receives radians: 90 becomes pi / 2.
    EXPECT_NEAR(particles.bundle->effect->rotation, 3.1415927f / 2, 1e-6);
    // The unknown emitter gave no effect and so no node, but its object exists all the same, which
    // makes two objects below.
    EXPECT_EQ(particles.nodes, 1);
    ASSERT_EQ(scene->Objects()->size(), 2u);
    for (const auto& [id, object] : *scene->Objects())
        EXPECT_EQ(id.rfind("particle_", 0), 0u) << id;
    // A replay of the start finds the objects there and places nothing again.
    timeline->Jump(std::nullopt, true);
    EXPECT_EQ(particles.nodes, 1);
    // The next chapter set-up releases them.
    scene->ApplyAll(*timeline, {}, *batch);
    EXPECT_TRUE(scene->Objects()->empty());
    // The scene holds a pointer to a local variable, so it has to be cleared before the test
    // returns.
    Scene2D::ClearParticlesContract(&particles);
}

struct FakeVideo : player::VideoContract {
    void RequestVideo(player::AssetRequestSink& sink, const std::string& path) override {
        sink.Request<FakeLoaderA>(path, {});
    }
    // Records where the video should go and returns a green tint in its place, so the object is
    // built through the ordinary tint kind, whose counter is checked at the end.
    SceneGraph::NodeDescriptionPtr MakeDescription(const Placement& p) override {
        placements.push_back(p);
        return Tint("video frame", p.layer, {0, 1, 0, 1}, 512);
    }
    std::vector<Placement> placements;
};

TEST_F(Scene2DCommands, VideoIsBuiltFromTheDescriptionTheVideoKindGives) {
    FakeVideo video;
    Scene2D::SetVideoContract(&video);
    auto clip = At<s2d::Video>(0);
    clip->path = "intro.mp4";
    clip->layer = "back";
    // The width is odd on purpose: 513 / 2 is 256 in integers, where floating point would give
    // 256.5. It is set before Play, which asks for the placement.
    Scene2D::SetSceneSize(513, 512);
    Play({clip});
    EXPECT_EQ(FakeLoaderLog::Get().loaded, (std::vector<std::string>{"intro.mp4"}));
    ASSERT_EQ(video.placements.size(), 1u);
    EXPECT_FLOAT_EQ(video.placements[0].x, 256); // integer halving
    EXPECT_FLOAT_EQ(video.placements[0].h, 512);
    EXPECT_FALSE(video.placements[0].loop);
    ASSERT_EQ(scene->Objects()->size(), 1u);
    EXPECT_EQ(scene->Objects()->begin()->first.rfind("video_", 0), 0u);
    EXPECT_EQ(tintKind.creates, 1);
    Scene2D::ClearVideoContract(&video);
}

// Contracts installed through tokens: each asks for the command's file while its token lasts; a token that
// goes clears only its own contract, not one installed after it.
TEST_F(Scene2DCommands, ContractTokensInstallUntilTheyGoAndLeaveALaterInstallInPlace) {
    // Only counts the requests and passes nothing to the sink, so no asset is loaded and GetBundle
    // is not needed.
    struct CountingParticles : FakeParticles {
        void RequestBundle(player::AssetRequestSink&, const std::string&, const std::string&) override { ++requests; }
        int requests = 0;
    };
    struct CountingVideo : FakeVideo {
        void RequestVideo(player::AssetRequestSink&, const std::string&) override { ++requests; }
        int requests = 0;
    };
    // Lets one loop run the same steps for both contracts: the sink's name, how to install
    // instance 0 or 1, and how many requests that instance has seen.
    struct Kind {
        const char* sink;
        std::function<platform::SinkToken(int which)> install;
        std::function<int(int which)> requests;
    };
    CountingParticles particles[2];
    CountingVideo videos[2];
    const Kind contracts[] = {
        {"scene2d.particles", [&](int i) { return Scene2D::InstallParticlesContract(particles[i]); },
         [&](int i) { return particles[i].requests; }},
        {"scene2d.video", [&](int i) { return Scene2D::InstallVideoContract(videos[i]); },
         [&](int i) { return videos[i].requests; }},
    };
    auto sparks = At<s2d::Particles>(0);
    sparks->path = "fx.json";
    auto clip = At<s2d::Video>(0);
    clip->path = "intro.mp4";
    const player::CommandList commands = {sparks, clip};
    auto installed = [](const char* name) {
        const auto sinks = platform::Statics::InstalledSinks();
        return std::count(sinks.begin(), sinks.end(), name);
    };
    for (const Kind& kind : contracts) {
        // A new loader for each kind. Preload gets both commands each time, so it also has to cope
        // with the one whose contract is not installed.
        player::AssetBatchLoader requests;
        platform::SinkToken first = kind.install(0);
        EXPECT_EQ(installed(kind.sink), 1) << kind.sink;
        scene->Preload(commands, requests);
        EXPECT_EQ(kind.requests(0), 1) << kind.sink;
        {
            // Installed while the first token is still alive, so it replaces the first contract.
            platform::SinkToken second = kind.install(1);
            // Releasing the older token must compare contracts before clearing; clearing blindly
            // would remove the second, and its count would stay at 0.
            first.Release(); // the second stays
            scene->Preload(commands, requests);
            EXPECT_EQ(kind.requests(0), 1) << kind.sink;
            EXPECT_EQ(kind.requests(1), 1) << kind.sink;
        }
        // The second token went at the end of the block and took its contract with it.
        EXPECT_EQ(installed(kind.sink), 0) << kind.sink;
        scene->Preload(commands, requests);
        EXPECT_EQ(kind.requests(1), 1) << kind.sink << ": nothing installed, nothing requested";
    }
    {
        // Declared before the token, so it is destroyed after it and the installed contract never
        // outlives its object.
        player::ObjectImposterCapture capture;
        platform::SinkToken token = Scene2D::InstallObjectTransitionContract(capture);
        EXPECT_EQ(installed("scene2d.object-transitions"), 1);
    }
    EXPECT_EQ(installed("scene2d.object-transitions"), 0);
}

} // namespace
} // namespace narravel::test
