// Node descriptions are stored records: a tree of every core kind survives a write and a read, and the
// quad mesh builder's vertex layout.
#include <gtest/gtest.h>

#include "drama/record_serializer.h"
#include "scene/anchor_node.h"
#include "scene/quad_mesh_builder.h"
#include "scene/scene_registered_types.h"
#include "scene/sequence_node.h"
#include "scene/text_node.h"
#include "scene/transform_node.h"
#include "scene/variants_node.h"

namespace narravel::test {
namespace {

using namespace player;
using namespace player::scene2dnodes;

// Writes a tree in which the root holds a variants node and a text, the variants hold an anchor
// and a sequence, and the sequence holds a text frame. The record types are registered first,
// because the serializer has to find each concrete type behind a base pointer.
TEST(SceneRecords, DescriptionTreeRoundTrips) {
    RegisterSceneRecords();
    auto text = std::make_shared<TextNode::Description>();
    text->id = "label";
    text->text = "こんにちは";
    text->fontSize = 20;
    text->alignment = TextNode::TextAlignment::Right;
    text->layer = "front";
    text->variable = "who";
    auto anchor = std::make_shared<AnchorNode::Description>();
    anchor->id = "hand";
    anchor->layer = "front";
    anchor->x = 3;
    auto seq = std::make_shared<SequenceNode::Description>();
    seq->id = "blink";
    seq->loop = false;
    // The same text object is also added to the root below, so the tree reaches it by two paths.
    // The label checks read the copy under the root.
    seq->AddFrame(text, 0.25f);
    auto variants = std::make_shared<VariantsNode::Description>();
    variants->id = "mood";
    variants->name = "m";
    variants->values = {{"a", anchor}, {"b", seq}};
    auto root = std::make_shared<TransformNode::Description>();
    root->id = "root";
    root->scale = 2;
    root->AddChild(variants);
    root->AddChild(text);

    // Serialized through the base type on purpose: the concrete type must come from the stored
    // data, which the casts below confirm at each level.
    std::shared_ptr<SceneGraph::NodeDescription> asBase = root;
    auto bytes = drama::RecordSerializer::Serialize(asBase);
    ASSERT_TRUE(bytes.has_value());
    auto back = drama::RecordSerializer::Deserialize<SceneGraph::NodeDescription>(*bytes);
    // A cast of a null pointer gives null, so the assert also catches a failed read.
    auto* t = dynamic_cast<TransformNode::Description*>(back.get());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->id, "root");
    EXPECT_FLOAT_EQ(t->scale, 2);
    ASSERT_EQ(t->children.size(), 2u);
    auto* v = dynamic_cast<VariantsNode::Description*>(t->children[0].get());
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->values.size(), 2u);
    EXPECT_NE(dynamic_cast<AnchorNode::Description*>(v->values.at("a").get()), nullptr);
    auto* s = dynamic_cast<SequenceNode::Description*>(v->values.at("b").get());
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->loop);
    ASSERT_EQ(s->frames.size(), 1u);
    EXPECT_FLOAT_EQ(s->frames[0].delay, 0.25f);
    auto* label = dynamic_cast<TextNode::Description*>(t->children[1].get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "こんにちは");
    EXPECT_EQ(label->fontSize, 20);
    EXPECT_EQ(label->alignment, TextNode::TextAlignment::Right);
    EXPECT_EQ(label->variable, "who");
    // Alpha was not set above, so this shows that a field left at its default also comes back as
    // 1.
    EXPECT_FLOAT_EQ(label->a, 1);

    const drama::RecordInfo* info = drama::RecordRegistry::Global().Find<TextNode::Description>();
    ASSERT_NE(info, nullptr);
    // The stored name has its own spelling, with dots between namespaces and a plus before the
    // nested type, and does not simply mirror the C++ scope.
    EXPECT_EQ(info->FullName(), "Narravel.Player.Scene2DNodes.TextNode+Description");
    ASSERT_NE(drama::RecordRegistry::Global().Find<SceneGraph::LayerDescription>(), nullptr);
}

// Corners are listed as lower left, lower right, upper left, upper right, and uvs follow the same
// order.
struct QuadCase {
    const char* name;
    float w, h;
    platform::Vector2 pivot, uvMin, uvMax;
    std::vector<platform::Vector3> vertices;
    std::vector<platform::Vector2> uvs;
};

// The pivot is a fraction of the size and lands on the origin. For a 4 by 2 quad with pivot 0.5,
// 0.25 the shift is 2 and 0.5, so x runs from -2 to 2 and y from -0.5 to 1.5. A uvMin.x above
// uvMax.x mirrors the picture, and a zero size still yields four vertices.
TEST(QuadMeshBuilderTable, VerticesUvsAndTriangles) {
    const QuadCase cases[] = {
        {"corner_pivot",
         4,
         2,
         {0, 0},
         {0, 0},
         {1, 1},
         {{0, 0, 0}, {4, 0, 0}, {0, 2, 0}, {4, 2, 0}},
         {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {"offset_pivot",
         4,
         2,
         {0.5f, 0.25f},
         {0, 0},
         {1, 1},
         {{-2, -0.5f, 0}, {2, -0.5f, 0}, {-2, 1.5f, 0}, {2, 1.5f, 0}},
         {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {"mirrored_window",
         1,
         1,
         {0, 0},
         {1, 0},
         {0, 1},
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}},
         {{1, 0}, {0, 0}, {1, 1}, {0, 1}}},
        {"degenerate",
         0,
         0,
         {0.5f, 0.5f},
         {0, 0},
         {1, 1},
         {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
         {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
    };
    for (const QuadCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = QuadMeshBuilder::CreateQuad(c.w, c.h, c.pivot, c.uvMin, c.uvMax);
        EXPECT_EQ(mesh->vertices(), c.vertices);
        EXPECT_EQ(mesh->uv(), c.uvs);
        // The triangles share the edge between vertices 1 and 2 and both run clockwise with x
        // right and y up. If one were reversed, back-face culling would drop half of the quad.
        EXPECT_EQ(mesh->GetTriangles(0), (std::vector<uint32_t>{0, 2, 1, 2, 3, 1}));
    }
    // Without a pivot argument the last vertex sits at the full size, so the default pivot is the
    // lower left corner.
    EXPECT_EQ(QuadMeshBuilder::CreateQuad(4, 2)->vertices()[3], (platform::Vector3{4, 2, 0}));
}

} // namespace
} // namespace narravel::test
