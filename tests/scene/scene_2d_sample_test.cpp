// The sample drama's scene chapter: its scene data and commands read from their JSON sources, set up the
// scene as the app does and play: the title, waves, ferry and Mira appear, Mira rides the ferry's deck,
// the camera pans and the mood variable switches Mira's face.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/built_node_kinds.h"
#include "drama/chapter.h"
#include "drama/record_json.h"
#include "drama/registered_types.h"
#include "nodes/image/image_node.h"
#include "scene/anchor_node.h"
#include "scene/scene_2d_data.h"
#include "scene_2d_fixture.h"

namespace narravel::test {
namespace {

drama::RecordJson::Json ReadJson(const std::string& relative) {
    std::ifstream in(std::string(NARRAVEL_SOURCE_DIR) + "/samples/sample-drama/" + relative);
    std::stringstream text;
    text << in.rdbuf();
    return drama::RecordJson::Json::parse(text.str());
}

TEST_F(Scene2DTest, SampleSceneChapterPlays) {
    drama::RegisterDramaRecords();
    app::RegisterBuiltNodeRecords(); // the scene names a picture; this fixture has only the core kinds
    auto data = drama::RecordJson::FromJson<player::Scene2DData>(ReadJson("scenes/scene2.json"));
    auto chapter = drama::RecordJson::FromJson<player::Chapter>(ReadJson("chapter2.json"));
    ASSERT_TRUE(data && chapter);
    ASSERT_EQ(chapter->states.size(), 1u);
    player::ShowScene2DData(*data);
    ASSERT_EQ(scene->Layers().size(), 3u);
    EXPECT_FLOAT_EQ(scene->CameraRig()->GetInfluence("background"), 0.5f);

    Play(chapter->states[0]->commands);
    for (const char* id : {"title", "waves", "ferry", "mira"}) {
        ASSERT_NE(Object(id), nullptr) << id;
        EXPECT_TRUE(Object(id)->active()) << id;
    }
    auto* deck = dynamic_cast<player::scene2dnodes::AnchorNode::Node*>(Object("ferry")->root->FindNode("deck"));
    ASSERT_NE(deck, nullptr);
    EXPECT_NEAR(Object("mira")->root->GetPositionX(), 300, 0.01f); // on the deck, above the hull
    EXPECT_NEAR(Object("mira")->root->GetPosition().y, 820, 0.01f);
    EXPECT_NE(Object("mira")->root->FindNode("mira-calm"), nullptr);

    for (int i = 0; i < 60; ++i)
        Advance(0.1f);
    EXPECT_NEAR(Object("ferry")->root->GetPositionX(), 780, 1);
    EXPECT_NEAR(Object("mira")->root->GetPositionX(), Object("ferry")->root->GetPositionX(), 1);
    EXPECT_EQ(scene->CameraPlacement(), (Scene2D::Placement{120, 0, 1.2f}));
    EXPECT_NE(Object("mira")->root->FindNode("mira-worried"), nullptr);
    EXPECT_LT(scene->Layers()[0]->colour.r, 0.7f);

    // Something is drawn in the top band (the title) and nothing crashes when rendered.
    auto px = Render();
    int lit = 0;
    for (int row = 0; row < kSize / 4; ++row)
        for (int col = 0; col < kSize; ++col)
            if (px[size_t(row) * kSize + col].r > 128) ++lit;
    EXPECT_GT(lit, 0);
}

} // namespace
} // namespace narravel::test
