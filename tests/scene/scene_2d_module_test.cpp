// The scene module itself: layers and scene size, draw order and depth bands, preparing a chapter's
// objects, colours, taps, state capture, and placement on read-back pixels.
#include <gtest/gtest.h>

#include "scene_2d_fixture.h"

namespace narravel::test {
namespace {

using platform::Color32;

// The scale is derived from the height, so a height of 0 must leave the layers alone instead of
// dividing by it.
TEST_F(Scene2DTest, SceneSizeLaysOutLayersOnlyOnceTheHeightIsKnown) {
    Scene2D::SetSceneSize(1080, 0);
    SetLayers({"a"});
    platform::Transform* root = scene->Layers()[0]->root();
    EXPECT_EQ(root->LocalScale().x, 1); // untouched
    Scene2D::SetSceneSize(1080, 1920);
    // The view is 2 * 2.56 = 5.12 units high, so s = 5.12 / 1920, about 0.00267. The layer root
    // then moves left by half the scene width, 540 * s = 1.44 units, which centres the scene on
    // the camera.
    float s = 2 * 2.56f / 1920;
    EXPECT_FLOAT_EQ(root->LocalScale().x, s);
    EXPECT_FLOAT_EQ(root->LocalPosition().x, -0.5f * s * 1080);
}

// The unnamed entry is dropped without leaving a gap, so "near" becomes layer 1.
TEST_F(Scene2DTest, LayerDescriptionsSkipEmptyNamesAndSetOnlyRealInfluences) {
    std::vector<SceneGraph::LayerDescription> layers(4);
    layers[0].name = "far";
    layers[0].influence = 0.5f;
    layers[1].name = "";
    layers[2].name = "near";
    layers[2].influence = 1.005f;
    layers[3].name = "ui";
    Scene2D::SetupLayers(layers);
    ASSERT_EQ(scene->Layers().size(), 3u);
    EXPECT_EQ(scene->Layers()[1]->Name(), "near");
    EXPECT_FLOAT_EQ(scene->CameraRig()->GetInfluence("far"), 0.5f);
    // 1.005 is close enough to the default of 1 to count as not set, so the rig stores no entry
    // and answers 1.
    EXPECT_FLOAT_EQ(scene->CameraRig()->GetInfluence("near"), 1);
    // Entries exist only for the layer whose influence was set.
    EXPECT_EQ(scene->CameraRig()->Entries().size(), 1u);
}

TEST_F(Scene2DTest, DrawOrderGivesLayerBandsAndRenumbersObjectsStably) {
    SetLayers({"l0", "l1", "l2"});
    // An empty list is still scene data: objects can be made from it even though no description is
    // called "x". Without this call there would be no objects to order.
    Scene2D::SetDescriptions(SceneGraph::NodeList{});
    Play({AddCmd("a", "x"), AddCmd("b", "x"), AddCmd("c", "x"), AddCmd("d", "x")});
    const int orders[] = {7, 2, 2, 9};
    const char* ids[] = {"a", "b", "c", "d"};
    for (int i = 0; i < 4; ++i)
        Object(ids[i])->order = orders[i];
    scene->UpdateDrawOrder();
    // With 3 layers and 4 objects the bands are 4 deep: 3 * 4 = 12, then 8, then 4. Object offsets
    // run from 0 to -3, so layer 0 reaches from 12 to 9 and does not meet layer 1, which starts at
    // 8.
    EXPECT_FLOAT_EQ(scene->Layers()[0]->depth(), 12);
    EXPECT_FLOAT_EQ(scene->Layers()[1]->depth(), 8);
    EXPECT_FLOAT_EQ(scene->Layers()[2]->depth(), 4);
    // Orders 7, 2, 2, 9 become ranks 2, 0, 1, 3; the tie between "b" and "c" keeps their table
    // order. Depth is minus the rank, as a smaller z is nearer to the camera.
    const int wantOrder[] = {2, 0, 1, 3};
    const float wantDepth[] = {-2, 0, -1, -3};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Object(ids[i])->order, wantOrder[i]) << ids[i];
        EXPECT_FLOAT_EQ(Object(ids[i])->root->GetPositionZ(), wantDepth[i]) << ids[i];
    }
}

// An object owns a depth span of 1, split evenly among its leaves. Four leaves give steps of 0.25,
// counted through nested groups and across layers, so "q3" comes last although it is on "front".
TEST_F(Scene2DTest, LeavesShareTheObjectsDepthSpanInTreeOrder) {
    Scene2D::SetDescriptions(SceneGraph::NodeList{
        Grp("g", {Tint("q0", "back", {1, 0, 0, 1}),
                  Grp("inner", {Tint("q1", "back", {1, 0, 0, 1}), Tint("q2", "back", {1, 0, 0, 1})}),
                  Tint("q3", "front", {1, 0, 0, 1})})});
    Play({AddCmd("o", "g")});
    auto* root = Object("o")->root;
    const char* names[] = {"q0", "q1", "q2", "q3"};
    for (int k = 0; k < 4; ++k) {
        auto* leaf = dynamic_cast<TintLeaf*>(root->FindNode(names[k]));
        ASSERT_NE(leaf, nullptr);
        EXPECT_FLOAT_EQ(leaf->depth, -0.25f * float(k)) << names[k];
    }
}

TEST_F(Scene2DTest, BeforeSceneDataNothingIsPreparedOrMade) {
    // SetupLayers ran but no descriptions arrived.
    auto prepared = scene->PrepareObjects({AddCmd("o", "g")}, nullptr);
    // No value means that scene data has not arrived, which differs from an empty table of
    // objects.
    EXPECT_FALSE(prepared.has_value());
    Play({AddCmd("o", "g")});
    EXPECT_FALSE(scene->Objects().has_value());
    EXPECT_FALSE(scene->Apply(*timeline, AddCmd("o", "g"), *batch));
}

TEST_F(Scene2DTest, ChapterSetUpResetsLayerColoursAndCameraAndKeepsReusedObjects) {
    Scene2D::SetDescriptions(SceneGraph::NodeList{Tint("q", "back", {1, 0, 0, 1})});
    Play({AddCmd("o", "q"), MoveCmd("o", 10, 10)});
    // These two changes are made behind the commands' back, so that the checks below can show that
    // ApplyAll puts them back to white and to the default placement.
    scene->Layers()[0]->colour = {0.5f, 0.5f, 0.5f, 1};
    scene->SetCamera({100, 100}, 2);
    SceneObject* first = Object("o");
    ASSERT_TRUE(first->active());
    EXPECT_EQ(tintKind.creates, 1);

    // The next list uses "o" again and adds "p": "o" is kept (hidden, nodes kept), "p" made hidden.
    Scene2D::SetDescriptions(SceneGraph::NodeList{Tint("q", "back", {1, 0, 0, 1})});
    // ApplyAll is called without advancing the timeline, so the add commands have not run yet and
    // both objects are still hidden.
    scene->ApplyAll(*timeline, {AddCmd("o", "q"), AddCmd("p", "q")}, *batch);
    EXPECT_EQ(Object("o"), first);
    EXPECT_FALSE(first->active());
    EXPECT_EQ(first->root->Children().size(), 1u);
    ASSERT_NE(Object("p"), nullptr);
    EXPECT_FALSE(Object("p")->active());
    EXPECT_EQ(scene->Layers()[0]->colour, platform::Color::White());
    EXPECT_EQ(scene->CameraPlacement(), Scene2D::Placement{});
    EXPECT_FLOAT_EQ(scene->CameraRig()->GetPosition().x, 0);

    // A list without objects drops them all.
    scene->ApplyAll(*timeline, {}, *batch);
    EXPECT_TRUE(scene->Objects()->empty());
}

// At size 80 red covers x 160 to 240 and green 200 to 280, both with y from 260 to 340. The
// sampled points 180, 220 and 270 fall into red alone, the overlap and green alone.
TEST_F(Scene2DTest, ObjectsLandWhereTheirPlacementSaysAndFrontLayersCoverBack) {
    Scene2D::SetDescriptions(
        SceneGraph::NodeList{Tint("red", "back", {1, 0, 0, 1}, 80), Tint("green", "front", {0, 1, 0, 1}, 80)});
    Play({AddCmd("r", "red"), MoveCmd("r", 200, 300), AddCmd("g", "green"), MoveCmd("g", 240, 300)});
    auto px = Render();
    EXPECT_TRUE(Near(AtScene(px, 180, 300), {255, 0, 0, 255})); // red alone
    EXPECT_TRUE(Near(AtScene(px, 220, 300), {0, 255, 0, 255})); // overlap: the front layer wins
    EXPECT_TRUE(Near(AtScene(px, 270, 300), {0, 255, 0, 255})); // green alone
    EXPECT_TRUE(Near(AtScene(px, 200, 200), {0, 0, 0, 255}));   // below both
}

TEST_F(Scene2DTest, WithinALayerTheHigherOrderIsInFront) {
    Scene2D::SetDescriptions(
        SceneGraph::NodeList{Tint("red", "back", {1, 0, 0, 1}, 80), Tint("blue", "back", {0, 0, 1, 1}, 80)});
    // The push starts at 1, so the first picture still shows the order of adding and the second,
    // at 1.5, shows the changed one.
    auto front = At<s2d::PushObjectFront>(1);
    front->objectID = "r";
    Play({AddCmd("r", "red"), MoveCmd("r", 200, 200), AddCmd("b", "blue"), MoveCmd("b", 240, 200), front});
    EXPECT_TRUE(Near(AtScene(Render(), 220, 200), {0, 0, 255, 255})); // added later: in front
    Advance(1.5f);
    EXPECT_TRUE(Near(AtScene(Render(), 220, 200), {255, 0, 0, 255})); // pushed to the front
}

TEST_F(Scene2DTest, TapsGoToTheFirstClickableObjectInTableOrderOnce) {
    Scene2D::SetDescriptions(SceneGraph::NodeList{Tint("q", "back", {1, 1, 1, 1}, 80)});
    auto clickA = At<s2d::SetObjectClickable>(0);
    clickA->objectID = "a";
    clickA->nextID = "after-a";
    auto clickB = At<s2d::SetObjectClickable>(0);
    clickB->objectID = "b";
    clickB->nextID = "after-b";
    // "b" is drawn in front of "a" where they overlap; the table order still decides.
    Play({AddCmd("a", "q"), MoveCmd("a", 200, 200), AddCmd("b", "q"), MoveCmd("b", 240, 200), clickA, clickB});
    // Pixel (55, 50) is scene (220, 200), inside "a" (160 to 240) and "b" (200 to 280). Taps count
    // y from the bottom, unlike the rows of a read-back picture.
    const int x = 220 / 4, y = 200 / 4; // screen pixels of the overlap
    // An answered tap clears the object's clickNextID, which is why the same spot passes on to "b"
    // and then to nobody.
    EXPECT_TRUE(scene->OnInput(x, y, kSize, kSize));
    EXPECT_FALSE(Object("a")->clickNextID.has_value());
    EXPECT_EQ(Object("b")->clickNextID, "after-b");
    EXPECT_TRUE(scene->OnInput(x, y, kSize, kSize));
    EXPECT_FALSE(Object("b")->clickNextID.has_value());
    EXPECT_FALSE(scene->OnInput(x, y, kSize, kSize)); // each answered once
    // Outside every object, and for hidden objects, nothing answers.
    Object("a")->clickNextID = "again";
    EXPECT_FALSE(scene->OnInput(2, 2, kSize, kSize));
    // With "a" clickable again the tap would hit; hiding it is the one thing that makes the answer
    // false.
    Object("a")->SetActive(false);
    EXPECT_FALSE(scene->OnInput(x, y, kSize, kSize));
    EXPECT_FALSE(scene->IsInputBlocked());
}

// The state refers to the table itself, as the pointer comparison at the end shows, so it keeps
// the table usable after the scene has let go of it.
TEST_F(Scene2DTest, CapturedStateIsTheTableAndRestoresIt) {
    Scene2D::SetDescriptions(SceneGraph::NodeList{Tint("q", "back", {1, 1, 1, 1})});
    auto state = scene->CaptureState();
    auto table = scene->Descriptions();
    Scene2D::SetDescriptions(std::nullopt);
    EXPECT_EQ(scene->Descriptions(), nullptr);
    scene->RestoreState(nullptr); // ignored
    EXPECT_EQ(scene->Descriptions(), nullptr);
    scene->RestoreState(state);
    EXPECT_EQ(scene->Descriptions(), table);
}

// Red is halved by the object and green by the layer, giving (0.5, 0.5, 1); saturation multiplies
// too, 0.5 * 0.5 = 0.25. The unknown layer "nowhere" is passed over without disturbing "back".
TEST_F(Scene2DTest, LayerAndObjectColoursMultiply) {
    Scene2D::SetDescriptions(SceneGraph::NodeList{Tint("q", "back", {1, 1, 1, 1})});
    auto colour = At<s2d::SetObjectColor>(0);
    colour->objectID = "o";
    colour->r = 0.5f;
    colour->saturation = 0.5f;
    auto layerColour = At<s2d::CameraColor>(0);
    layerColour->layers = {"back", "nowhere"};
    layerColour->g = 0.5f;
    layerColour->saturation = 0.5f;
    Play({AddCmd("o", "q"), colour, layerColour});
    auto* leaf = dynamic_cast<TintLeaf*>(Object("o")->root->FindNode("q"));
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->lastTint, (platform::Color{0.5f, 0.5f, 1, 1}));
    EXPECT_FLOAT_EQ(leaf->lastSaturation, 0.25f);
    EXPECT_EQ(scene->Layers()[1]->colour, platform::Color::White()); // "front" not named
}

TEST_F(Scene2DTest, RenderIntoDrawsTheSceneIntoATexture) {
    // A quad of 512 at the centre fills the scene, so the middle pixel of the target is red
    // whatever the row order is.
    Scene2D::SetDescriptions(SceneGraph::NodeList{Tint("red", "back", {1, 0, 0, 1}, 512)});
    Play({AddCmd("r", "red"), MoveCmd("r", 256, 256)});
    auto target = platform::RenderTexture::GetTemporary(32, 32);
    ASSERT_NE(target, nullptr);
    scene->RenderInto(*target);
    // The camera is borrowed for the drawing and must go back to the screen, or later Render calls
    // would draw into a released texture.
    EXPECT_EQ(camera->targetTexture, nullptr);
    auto px = target->ReadPixels();
    ASSERT_EQ(px.size(), 32u * 32u);
    EXPECT_TRUE(Near(px[16 * 32 + 16], {255, 0, 0, 255}));
    platform::RenderTexture::ReleaseTemporary(target);
}

} // namespace
} // namespace narravel::test

namespace narravel::test {
namespace {

// The clone gets its own root and layers, while Instance() still names the original. It starts
// without scene data, so it has no object table until a state is restored into it.
TEST_F(Scene2DTest, CloneCopiesTheLayersButNoObjects) {
    Scene2D::SetDescriptions(SceneGraph::NodeList{Tint("q", "back", {1, 0, 0, 1})});
    Play({AddCmd("o", "q")});
    platform::Entity* holder = world.CreateEntity("holder");
    auto* copy = dynamic_cast<Scene2D*>(scene->Clone(holder->GetTransform()));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Scene2D::Instance(), scene);
    ASSERT_EQ(copy->Layers().size(), 2u);
    EXPECT_EQ(copy->Layers()[1]->Name(), "front");
    EXPECT_FALSE(copy->Objects().has_value());
    EXPECT_NE(copy->layersRoot.Get(), scene->layersRoot.Get());
    EXPECT_EQ(copy->layersRoot->GetEntity().Name(), "root");
    // The original keeps its root, layers and object.
    EXPECT_EQ(scene->layersRoot->Parent(), &scene->GetTransform());
    EXPECT_EQ(scene->Layers()[0]->root()->Parent(), scene->layersRoot.Get());
    EXPECT_NE(Object("o"), nullptr);
    // The copy shows what is restored into it.
    copy->RestoreState(scene->CaptureState());
    EXPECT_EQ(copy->Descriptions(), scene->Descriptions());
    // The copy hangs under "holder", not under the scene entity, so TearDown would not remove it
    // with the scene.
    world.DestroyImmediate(holder);
}

} // namespace
} // namespace narravel::test

namespace narravel::test {
namespace {

// Without a time the animation is started and the leaf receives -1 in place of a progress. With
// time = 1 and a start at 1, the moment 1.5 gives progress (1.5 - 1) / 1 = 0.5.
TEST_F(Scene2DTest, AnimateStartsAtOnceOrPosesByProgress) {
    Scene2D::SetDescriptions(SceneGraph::NodeList{Tint("q", "back", {1, 1, 1, 1})});
    auto start = At<s2d::AnimateObject>(0);
    start->objectID = "o";
    start->animation = "wave";
    auto pose = At<s2d::AnimateObject>(1);
    pose->objectID = "o";
    pose->animation = "bow";
    pose->time = 1;
    Play({AddCmd("o", "q"), start, pose});
    auto* leaf = dynamic_cast<TintLeaf*>(Object("o")->root->FindNode("q"));
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(leaf->lastAnimation, "wave");
    EXPECT_FLOAT_EQ(leaf->lastAnimationT, -1);
    Advance(1.5f);
    EXPECT_EQ(leaf->lastAnimation, "bow");
    EXPECT_NEAR(leaf->lastAnimationT, 0.5f, 0.01f);
}

TEST_F(Scene2DTest, DraggingMovesTheFrontObjectUnderThePointer) {
    Scene2D::SetDescriptions(SceneGraph::NodeList{Tint("q", "back", {1, 1, 1, 1}, 80)});
    Play({AddCmd("under", "q"), MoveCmd("under", 200, 200), AddCmd("top", "q"), MoveCmd("top", 220, 200)});
    std::vector<std::pair<std::string, platform::Vector2>> dragged;
    Scene2D::EnableObjectDragging([&](const std::string& id, platform::Vector2 p) { dragged.emplace_back(id, p); });
    auto& input = platform::Input::Current();
    auto frame = [&] { scene->UpdateModule(*timeline, 0.1f); };
    input.BeginFrame();
    // Scene (210, 200) lies in both quads, "under" from 160 to 240 and "top" from 180 to 260. The
    // pointer is 10 left of the centre of "top".
    input.PointerButton(0, true, {210 / 4.0f, 200 / 4.0f}); // on both; "top" is in front
    frame();
    input.BeginFrame();
    input.PointerMove({250 / 4.0f, 240 / 4.0f});
    frame();
    ASSERT_FALSE(dragged.empty());
    EXPECT_EQ(dragged.back().first, "top");
    // The pointer went to (250, 240); adding the kept offset of 10 in x gives (260, 240).
    EXPECT_NEAR(dragged.back().second.x, 260, 0.5f); // kept its offset from the pointer
    EXPECT_NEAR(dragged.back().second.y, 240, 0.5f);
    EXPECT_FLOAT_EQ(Object("under")->root->GetPositionX(), 200);
    input.BeginFrame();
    input.PointerButton(0, false, {250 / 4.0f, 240 / 4.0f});
    frame();
    // The count is taken after the release frame, so a last call during the release itself would
    // not upset the comparison.
    size_t calls = dragged.size();
    input.BeginFrame();
    input.PointerMove({10, 10});
    frame();
    EXPECT_EQ(dragged.size(), calls); // released: no more dragging
    // Input state is shared by all tests and the base TearDown does not reset it, so the pointer
    // must be cleared here.
    platform::Input::Reset();
}

} // namespace
} // namespace narravel::test
