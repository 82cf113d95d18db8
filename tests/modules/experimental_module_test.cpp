/*
 * Plays margin commands through the real engine and reads the result from the transform of a text
 * box entity. The module reaches the box through textBoxRect, which has to be set before the
 * chapter plays.
 */
#include "modules/content_fixture.h"

#include "drama/commands/experimental_commands.h"
#include "modules/experimental_module.h"
#include "platform/core/transform.h"

namespace narravel::test {
namespace {

using player::Engine;
namespace experimental = player::commands::experimental;

std::shared_ptr<experimental::TextBoxLeftMargin> Margin(const std::string& id, float time, float value) {
    auto c = cmd::Make<experimental::TextBoxLeftMargin>(id, time);
    c->value = value;
    return c;
}

TEST_F(ContentTest, TextBoxLeftMarginMovesOnlyTheX) {
    auto* box = world.CreateEntity("TextBox");
    box->GetTransform().SetLocalPosition({7, 3, 2});
    auto* module = world.CreateEntity("Experimental")->AddComponent<player::Experimental>();
    module->textBoxRect = &box->GetTransform();

    Play({{"s1", {Margin("m1", 0, 40), Margin("m2", 1, 0), cmd::Wait("w", 2, "")}}});
    EXPECT_EQ(box->GetTransform().LocalPosition().x, 40);
    // Twelve frames pass the second margin at 1 s but stay short of the wait point at 2 s.
    Frames(12);
    const auto at = box->GetTransform().LocalPosition();
    EXPECT_EQ(at.x, 0);
    EXPECT_EQ(at.y, 3);
    EXPECT_EQ(at.z, 2);

    // Playing the events again gives the same result.
    Engine::Jump(Id("m1"), false);
    // No frame runs between jump and check: the jump itself applies the margins up to its target.
    EXPECT_EQ(box->GetTransform().LocalPosition().x, 40);
    Engine::Jump(Id("w"), false);
    EXPECT_EQ(box->GetTransform().LocalPosition().x, 0);

    // Gone text box: the event does nothing.
    world.DestroyImmediate(box);
    Engine::Jump(Id("m1"), false);
}

} // namespace
} // namespace narravel::test
