// Text nodes: what they set on their text mesh, colour rules, variables, bounds and hit tests.
#include <gtest/gtest.h>

#include "scene/text_node.h"
#include "scene_test_support.h"

namespace narravel::test {
namespace {

using namespace player;
using namespace player::scene2dnodes;

// Builds text node descriptions, turns them into live nodes and checks what reaches their text
// mesh. Text fills a description, Build puts it into a scene object of its own and finds the node
// again by its id, and the tests then call the node and read the mesh behind textMesh(). Objects,
// layers and the rig come from SceneTest, so the world coordinates expected here depend on that
// fixture's scene size and camera.
std::shared_ptr<TextNode::Description> Text(const std::string& id, const std::string& text,
                                            const std::string& layer = "front") {
    auto d = Named<TextNode::Description>(id);
    d->text = text;
    d->layer = layer;
    return d;
}

class TextNodes : public SceneTest {
protected:
    // Gives null when no node with the description's id hangs below the object's root, which is
    // how the tests see that a description was refused. The object's name takes the current object
    // count, so several builds in one test get different names.
    TextNode::Node* Build(std::shared_ptr<TextNode::Description> d, SceneGraph::Variables vars = {}) {
        SceneObject* o = AddObject("o" + std::to_string(objects.size()), d, std::move(vars));
        return dynamic_cast<TextNode::Node*>(o->root->FindChild(d->id));
    }
};

TEST_F(TextNodes, CreateSetsSizeColourAnchorAndLayerScale) {
    auto d = Text("hello", "Hello");
    d->r = 0.2f;
    d->g = 0.4f;
    d->b = 0.6f;
    d->a = 0.5f;
    TextNode::Node* node = Build(d);
    ASSERT_NE(node, nullptr);
    TextMesh* mesh = node->textMesh();
    EXPECT_EQ(mesh->text(), "Hello");
    // The description leaves the font size and alignment alone, so this and the anchor below pin
    // their defaults.
    EXPECT_EQ(mesh->fontSize(), 32);
    EXPECT_EQ(mesh->color(), (platform::Color{0.2f, 0.4f, 0.6f, 0.5f}));
    EXPECT_EQ(mesh->anchor(), platform::TextAnchor::MiddleCenter);
    EXPECT_EQ(mesh->GetEntity().Name(), "hello");
    platform::Vector3 s = mesh->GetTransform().LocalScale();
    // The local scale cancels the layer's own: 12.5 * 0.01 gives 0.125 in the world.
    EXPECT_NEAR(s.x, 12.5f, 1e-3f); // 0.125 over the layer's 0.01
    EXPECT_NEAR(s.y, 12.5f, 1e-3f);
}

TEST_F(TextNodes, AlignmentTable) {
    const std::pair<int32_t, platform::TextAnchor> cases[] = {
        {0, platform::TextAnchor::MiddleLeft},
        {1, platform::TextAnchor::MiddleCenter},
        {2, platform::TextAnchor::MiddleRight},
        {7, platform::TextAnchor::UpperLeft}, // not a known value: the text mesh's default
    };
    for (auto [value, anchor] : cases) {
        auto d = Text("t" + std::to_string(value), "x");
        // The cast lets a number through that has no named alignment, as 7 does in the last case.
        d->alignment = static_cast<TextNode::TextAlignment>(value);
        TextNode::Node* node = Build(d);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->textMesh()->anchor(), anchor) << value;
    }
}

TEST_F(TextNodes, NotBuiltWithoutSizeOrLayer) {
    auto zero = Text("zero", "x");
    zero->fontSize = 0;
    auto negative = Text("negative", "x");
    negative->fontSize = -4;
    EXPECT_EQ(Build(zero), nullptr);
    EXPECT_EQ(Build(negative), nullptr);
    EXPECT_EQ(Build(Text("lost", "x", "no such layer")), nullptr);
    auto huge = Text("huge", "x");
    huge->fontSize = 2147483647; // no overflow: the size saturates
    ASSERT_NE(Build(huge), nullptr);
}

struct ColourCase {
    const char* name;
    // The layer passed to SetLayerColor; the node itself sits on "front" in each case.
    std::string layer;
    platform::Color tint;
    float saturation;
    platform::Color want;
};

// The node starts as red 1, alpha 0.5. The tint multiplies the colour channels but replaces the
// alpha: a tint alpha of 0.25 gives 0.25, not 0.125. At saturation 0 each channel takes the grey
// value of the colour, here 1 * 0.299 for pure red.
TEST_F(TextNodes, LayerColourTable) {
    const ColourCase cases[] = {
        {"white_tint_makes_opaque", "front", {1, 1, 1, 1}, 1, {1, 0, 0, 1}},
        {"tint_multiplies", "front", {0.5f, 1, 1, 0.25f}, 1, {0.5f, 0, 0, 0.25f}},
        {"no_saturation_is_grey", "front", {1, 1, 1, 1}, 0, {0.299f, 0.299f, 0.299f, 1}},
        {"other_layer_unchanged", "back", {0, 0, 1, 1}, 1, {1, 0, 0, 0.5f}},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = Text(std::string("c_") + c.name, "x");
        d->r = 1;
        d->a = 0.5f;
        TextNode::Node* node = Build(d);
        ASSERT_NE(node, nullptr);
        node->SetLayerColor(c.layer, c.tint, c.saturation);
        platform::Color got = node->textMesh()->color();
        EXPECT_NEAR(got.r, c.want.r, 1e-5f);
        EXPECT_NEAR(got.g, c.want.g, 1e-5f);
        EXPECT_NEAR(got.b, c.want.b, 1e-5f);
        EXPECT_NEAR(got.a, c.want.a, 1e-5f);
    }
}

TEST_F(TextNodes, VariablesReplaceTheTextOnlyWhenBound) {
    auto bound = Text("bound", "fixed");
    bound->variable = "name";
    TextNode::Node* b = Build(bound);
    EXPECT_EQ(b->textMesh()->text(), ""); // the object lacks the variable
    b->SetVariables({{"name", "Aiko"}});
    EXPECT_EQ(b->textMesh()->text(), "Aiko");
    // Each call replaces the whole set of variables. "name" is missing from this one, so the text
    // goes empty instead of keeping "Aiko".
    b->SetVariables({{"other", "x"}});
    EXPECT_EQ(b->textMesh()->text(), "");
    // The same description builds a second node, and variables handed over at creation show
    // without a SetVariables call.
    TextNode::Node* built = Build(bound, {{"name", "Ren"}});
    EXPECT_EQ(built->textMesh()->text(), "Ren");

    TextNode::Node* fixed = Build(Text("fixed", "stays"));
    // Without a bound variable the node keeps its own text, whatever the set holds.
    fixed->SetVariables({{"name", "Aiko"}});
    EXPECT_EQ(fixed->textMesh()->text(), "stays");
}

TEST_F(TextNodes, BoundsHitTestsAndLayers) {
    auto d = Text("hit", "Hit me");
    d->fontSize = 24;
    TextNode::Node* node = Build(d);
    platform::Bounds box;
    ASSERT_TRUE(node->GetBounds(box));
    EXPECT_GT(box.size().x, 0.1f);
    EXPECT_GT(box.size().y, 0.05f);
    // Anchored at its middle-centre on the object's origin (scene pixel 0, 0 = world -2.56, -2.56).
    EXPECT_NEAR(box.center.x, -2.56f, 0.05f);
    platform::Vector2 centre{box.center.x, box.center.y};
    EXPECT_TRUE(node->HitTest(centre));
    // Just 0.01 world units past the right edge already misses, so the hit area ends at the
    // bounds.
    EXPECT_FALSE(node->HitTest({box.max().x + 0.01f, box.center.y}));
    // A hidden node has neither bounds nor hits, and as it is the only node of its object, the
    // root reports no layers either.
    node->SetActive(false);
    EXPECT_FALSE(node->GetBounds(box));
    EXPECT_FALSE(node->HitTest(centre));
    EXPECT_FALSE(objects.back()->root->GetLayers().has_value());
    // The node outlives its mesh: after Release the calls below must cope with a null mesh.
    node->Release();
    EXPECT_EQ(node->textMesh(), nullptr);
    EXPECT_FALSE(node->GetBounds(box));
}

TEST_F(TextNodes, HiddenGroupsStillPassOnVariablesAndColours) {
    auto label = Text("label", "x");
    label->variable = "v";
    label->r = 1;
    label->a = 0.5f;
    SceneObject* o = AddObject("o", Group("g", {label}), {{"v", "one"}});
    auto* g = dynamic_cast<GroupNode*>(o->root->FindChild("g"));
    auto* node = dynamic_cast<TextNode::Node*>(g->FindChild("label"));
    // Hidden nodes must keep receiving changes, or the label would come back with old text and
    // colour. The red of 1 becomes 0.5 and the alpha becomes the tint's 1.
    g->SetActive(false);
    o->root->SetVariables({{"v", "two"}});
    o->root->SetLayerColor("front", {0.5f, 1, 1, 1}, 1);
    EXPECT_EQ(node->textMesh()->text(), "two");
    EXPECT_EQ(node->textMesh()->color(), (platform::Color{0.5f, 0, 0, 1}));
}

TEST_F(TextNodes, DepthSetsOnlyTheLocalZ) {
    TextNode::Node* node = Build(Text("deep", "z"));
    node->SetDepth(-0.5f);
    EXPECT_EQ(node->textMesh()->GetTransform().LocalPosition(), (platform::Vector3{0, 0, -0.5f}));
}

TEST(TextMeshFonts, KanaComesFromTheCjkFaceAndLatinFromTheChain) {
    platform::TextLayoutSettings s;
    s.fontSize = 32;
    platform::TextLayout layout =
        platform::TextLayout::Build(TextMesh::Fonts(), platform::StyledText::FromUtf8("Aか"), s);
    // Stops the test before the indexing below if the two characters did not give exactly two
    // glyphs.
    ASSERT_EQ(layout.glyphs.size(), 2u);
    ASSERT_NE(layout.glyphs[1].slot.face, nullptr);
    EXPECT_EQ(layout.glyphs[1].slot.face->FamilyName(), "Noto Sans CJK JP");
    EXPECT_TRUE(layout.glyphs[1].slot.face->HasGlyph(U'か'));
    // Glyph 0 is a font's missing-glyph box, so any other id means that a face in the chain really
    // has the letter.
    EXPECT_NE(layout.glyphs[0].glyphId, 0u);
}

} // namespace
} // namespace narravel::test
