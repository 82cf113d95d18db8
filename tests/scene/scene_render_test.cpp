// A scene built from descriptions renders headless: groups place quads, a variants node switches on a
// variable, a sequence flips frames, and text nodes draw Latin and Japanese glyphs where their bounds say.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/variable_store.h"
#include "platform/gfx/graphics.h"
#include "platform/gfx/png_writer.h"
#include "platform/gfx_test_support.h"
#include "scene/sequence_node.h"
#include "scene/text_node.h"
#include "scene/variants_node.h"
#include "scene_test_support.h"

namespace narravel::test {
namespace {

using namespace player;
using namespace player::scene2dnodes;
using platform::Color32;

constexpr int kSize = 256; // 512 scene pixels on 256 screen pixels

class SceneRender : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        device->ResizeScreen(kSize, kSize);
    }

    std::vector<Color32> Render(const char* name) {
        camera->Render();
        auto px = platform::Graphics::ReadScreenPixels();
        if (const char* dir = std::getenv("NARRAVEL_SCENE_PNG_DIR"))
            platform::WritePng(std::string(dir) + "/" + name + ".png", kSize, kSize, px);
        return px;
    }

    // Screen pixel (top row first) of scene pixel (x, y).
    static Color32 AtScene(const std::vector<Color32>& px, float x, float y) {
        return px[size_t(kSize - 1 - int(y / 2)) * kSize + size_t(int(x / 2))];
    }

    struct Ink {
        int inside = 0, outside = 0;
    };
    // Bright pixels inside and outside the node's bounds (projected, with a pixel of margin), counting only
    // pixels in the given screen-row band.
    Ink CountInk(const std::vector<Color32>& px, const platform::Bounds& b, int rowMin, int rowMax,
                 float xFromFraction = 0) {
        platform::Vector3 lo = camera->WorldToScreenPoint(b.min()), hi = camera->WorldToScreenPoint(b.max());
        float xFrom = lo.x + (hi.x - lo.x) * xFromFraction;
        Ink ink;
        for (int row = rowMin; row < rowMax; ++row)
            for (int col = 0; col < kSize; ++col) {
                Color32 p = px[size_t(row) * kSize + col];
                if (p.r < 128 || p.g < 128 || p.b < 128) continue; // the text is white
                float x = col + 0.5f, y = kSize - row - 0.5f;
                bool in = x >= xFrom - 1 && x <= hi.x + 1 && y >= lo.y - 1 && y <= hi.y + 1;
                (in ? ink.inside : ink.outside)++;
            }
        return ink;
    }
};

TEST_F(SceneRender, TextSwitchAndSequenceShowOnPixels) {
    auto latin = Named<TextNode::Description>("latin");
    latin->text = "Hello";
    latin->fontSize = 24;
    latin->r = latin->g = latin->b = 1;
    latin->layer = "front";
    auto japanese = Named<TextNode::Description>("japanese");
    japanese->text = "こんにちは";
    japanese->fontSize = 24;
    japanese->r = japanese->g = japanese->b = 1;
    japanese->layer = "front";
    auto texts =
        Group("texts", {Group("latin line", {latin}, 0, 80), Group("japanese line", {japanese}, 0, -20)}, 256, 360);

    auto light = Named<VariantsNode::Description>("light");
    light->name = "light";
    light->values = {{"red", Quad("red quad", "back", {1, 0, 0, 1}, 100, 100)},
                     {"green", Quad("green quad", "back", {0, 1, 0, 1}, 100, 100)}};
    auto seq = Named<SequenceNode::Description>("blinker");
    seq->AddFrame(Quad("blue frame", "back", {0, 0, 1, 1}, 100, 100), 0.5f);
    seq->AddFrame(Quad("yellow frame", "back", {1, 1, 0, 1}, 100, 100), 0.5f);
    auto scene = Group("scene", {texts, Group("left", {light}, 128, 128), Group("right", {seq}, 384, 128)});

    // The switch follows a story variable: the object's variables are the store's map.
    VariableStore story;
    ASSERT_TRUE(story.Execute("light = \"red\""));
    SceneObject* o = AddObject("stage", scene, story.variables);
    o->Update(0.1f);

    auto px = Render("scene_red_blue");
    EXPECT_TRUE(Near(AtScene(px, 128, 128), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(AtScene(px, 384, 128), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(AtScene(px, 256, 128), {0, 0, 0, 255})); // between the quads

    // Text: ink within each node's bounds, in its own band of rows, none elsewhere in that band.
    auto* latinNode = dynamic_cast<TextNode::Node*>(o->root->FindNode("latin"));
    auto* japaneseNode = dynamic_cast<TextNode::Node*>(o->root->FindNode("japanese"));
    ASSERT_TRUE(latinNode && japaneseNode);
    platform::Bounds lb, jb;
    ASSERT_TRUE(latinNode->GetBounds(lb));
    ASSERT_TRUE(japaneseNode->GetBounds(jb));
    EXPECT_GT(lb.min().y, jb.max().y); // the Latin line is above the Japanese one
    auto rows = [&](const platform::Bounds& b, int& top, int& bottom) {
        top = kSize - int(camera->WorldToScreenPoint(b.max()).y) - 2;
        bottom = kSize - int(camera->WorldToScreenPoint(b.min()).y) + 2;
    };
    int lt, lbt, jt, jbt;
    rows(lb, lt, lbt);
    rows(jb, jt, jbt);
    Ink latinInk = CountInk(px, lb, lt, lbt);
    Ink japaneseInk = CountInk(px, jb, jt, jbt);
    EXPECT_GT(latinInk.inside, 60);
    EXPECT_EQ(latinInk.outside, 0);
    EXPECT_GT(japaneseInk.inside, 120);
    EXPECT_EQ(japaneseInk.outside, 0);
    // The last kana (the right fifth of the line) has ink of its own, drawn from the CJK face.
    EXPECT_GT(CountInk(px, jb, jt, jbt, 0.8f).inside, 15);
    const platform::TextLayout& layout = japaneseNode->textMesh()->Layout();
    ASSERT_EQ(layout.glyphs.size(), 5u);
    for (const auto& g : layout.glyphs)
        EXPECT_EQ(g.slot.face->FamilyName(), "Noto Sans CJK JP");
    // The text is centred on its group: the Latin line's box straddles scene x 256.
    EXPECT_LT(camera->WorldToScreenPoint(lb.min()).x, 128);
    EXPECT_GT(camera->WorldToScreenPoint(lb.max()).x, 128);

    // The switch and the next frame.
    ASSERT_TRUE(story.Execute("light = \"green\""));
    o->variables = story.variables;
    Rebuild(*o);
    o->Update(0.5f);
    px = Render("scene_green_yellow");
    EXPECT_TRUE(Near(AtScene(px, 128, 128), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(AtScene(px, 384, 128), {255, 255, 0, 255}));
    EXPECT_EQ(quadKind.creates, 4); // red, green, blue, yellow: nothing rebuilt

    // Back to red: the first quad shows again.
    ASSERT_TRUE(story.Execute("light = \"red\""));
    o->variables = story.variables;
    Rebuild(*o);
    px = Render("scene_red_again");
    EXPECT_TRUE(Near(AtScene(px, 128, 128), {255, 0, 0, 255}));
    EXPECT_EQ(quadKind.creates, 4);
}

TEST_F(SceneRender, BoundTextFollowsItsVariableAndLayerColour) {
    auto label = Named<TextNode::Description>("name label");
    label->text = "unused";
    label->variable = "name";
    label->fontSize = 30;
    label->r = 1;
    label->g = label->b = 1;
    label->a = 0.5f;
    label->layer = "front";
    SceneObject* o = AddObject("o", Group("g", {label}, 256, 256), {{"name", "Mika"}});
    auto* node = dynamic_cast<TextNode::Node*>(o->root->FindNode("name label"));
    EXPECT_EQ(node->textMesh()->text(), "Mika");
    node->SetLayerColor("front", {1, 0, 0, 1}, 1); // red tint, alpha from the tint
    auto px = Render("bound_text");
    int red = 0, other = 0, brightest = 0;
    for (const Color32& p : px) {
        if (p.r > 0 && p.g == 0 && p.b == 0)
            ++red, brightest = std::max<int>(brightest, p.r);
        else if (p.r || p.g || p.b)
            ++other;
    }
    EXPECT_GT(red, 60);
    EXPECT_EQ(other, 0);
    EXPECT_GT(brightest, 250); // fully opaque glyph cores, not half-transparent
}

} // namespace
} // namespace narravel::test
