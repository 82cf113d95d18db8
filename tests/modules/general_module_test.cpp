/*
 * Plays small chapters through the real engine and a GeneralModule, with no UI, and judges
 * expressions, conditions and jumps by the variables they leave behind. Each path through a
 * chapter writes a variable or value of its own, so reading it back tells which way the story
 * went. A test calls Start to set the chapter and the variables, then Engine::Load, then runs
 * frames and reads the results with Var. One test skips the playing and hands commands straight to
 * Apply.
 */
#include "modules/general_module.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "drama/chapter_preparation.h"
#include "drama/commands/root_commands.h"
#include "drama/commands/ui_commands.h"
#include "engine/engine.h"
#include "platform/core/entity.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "resources/asset_batch_loader.h"
#include "support/chapter_builder.h"
#include "support/pump.h"

namespace narravel::player {
namespace {

// Returns the concrete type so that the builders below can fill in fields before the command
// becomes a CommandPtr.
template <class T> std::shared_ptr<T> Make(std::string id, float time) {
    auto command = std::make_shared<T>();
    command->id = std::move(id);
    command->startTime = time;
    return command;
}

CommandPtr Expr(std::string id, float time, std::string statement) {
    auto c = Make<commands::Expression>(std::move(id), time);
    c->expression = std::move(statement);
    return c;
}

// next is taken when the condition holds, otherwise when it does not. Both may name a state or a
// single command.
CommandPtr Cond(std::string id, float time, std::string condition, std::string next, std::string otherwise) {
    auto c = Make<commands::Condition>(std::move(id), time);
    c->condition = std::move(condition);
    c->nextID = std::move(next);
    c->elseID = std::move(otherwise);
    return c;
}

CommandPtr JumpTo(std::string id, float time, std::string next) {
    auto c = Make<commands::Jump>(std::move(id), time);
    c->nextID = std::move(next);
    return c;
}

// A command no module claims: the engine makes it a jump target.
CommandPtr Marker(std::string id, float time) { return Make<commands::UnknownCommand>(std::move(id), time); }

// Pauses the engine when its event fires (handled by an extra-command module of the test).
struct PauseHere : Command {};

using test::StateList;

// Engine keeps static state, so it is reset around each test, before the components are made and
// after they are gone.
class GeneralModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::ResetStaticsForTesting();
        world_ = std::make_unique<platform::World>(std::make_unique<platform::ManualClock>(0.1));
        world_->CreateEntity("Engine")->AddComponent<Engine>();
        general_ = world_->CreateEntity("General")->AddComponent<GeneralModule>();
    }
    void TearDown() override {
        // The world goes first, so the module leaves the engine before the engine's statics are
        // cleared.
        world_.reset();
        Engine::ResetStaticsForTesting();
    }

    // Sets the chapter, then the variables a restored save would bring.
    void Start(const StateList& states, std::vector<std::pair<std::string, std::string>> preset = {}) {
        // Nothing plays yet. The test calls Engine::Load itself, which lets it begin at a state or
        // at a saved command.
        Engine::SetChapter(test::BuildChapter(states, {.prepared = true}));
        for (auto& [name, value] : preset)
            Engine::GetVariablesForWrite()[name] = value;
    }
    void Frames(int count) {
        // The pump's own step is ignored; time comes from the manual clock, 0.1 s a frame, so 10
        // frames are one second.
        test::Pump([this](double) { world_->Tick(); }).Frames(count);
    }
    static std::string Var(const std::string& name) {
        const auto& variables = Engine::GetVariables();
        auto it = variables.find(name);
        return it == variables.end() ? "<none>" : it->second;
    }

    std::unique_ptr<platform::World> world_;
    GeneralModule* general_ = nullptr;
};

TEST_F(GeneralModuleTest, RegistersWhileEnabled) {
    auto modules = Engine::Modules();
    EXPECT_NE(std::find(modules.begin(), modules.end(), general_), modules.end());
    // Disabling the module also switches its entity off, and the engine no longer lists it.
    general_->SetEnabled(false);
    EXPECT_FALSE(general_->GetEntity().ActiveSelf());
    // Modules() is asked again because the earlier list was stored before the change.
    modules = Engine::Modules();
    EXPECT_EQ(std::find(modules.begin(), modules.end(), general_), modules.end());
}

// Apply is called directly, without the engine around it. A claimed command leaves an event under
// its id; a refused one must leave the timeline untouched, because the engine then adds the jump
// target itself.
TEST_F(GeneralModuleTest, ApplyClaimsOnlyItsThreeKinds) {
    struct Case {
        const char* name;
        CommandPtr command;
        bool claimed;
        size_t blocks; // Jump and Condition close the block
    };
    const Case cases[] = {
        {"Jump", JumpTo("j", 1, "x"), true, 2},
        {"Expression", Expr("e", 1, "a = 1"), true, 1},
        {"Condition", Cond("c", 1, "a == 1", "x", "y"), true, 2},
        {"Content", Make<commands::Content>("l", 1), false, 1},
        {"Text", Make<commands::ui::Text>("t", 1), false, 1},
        {"WaitInput", Make<commands::ui::WaitInput>("w", 1), false, 1},
        {"Unknown", Marker("u", 1), false, 1},
        {"PlainCommand", Make<Command>("p", 1), false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh timeline starts with one block, so a count of 2 means that the command closed
        // it.
        StoryTimeline timeline;
        AssetBatchLoader assets;
        EXPECT_EQ(general_->Apply(timeline, c.command, assets), c.claimed);
        EXPECT_EQ(timeline.BlockCount(), c.blocks);
        EXPECT_EQ(timeline.HasEvent(c.command->id), c.claimed);
    }
}

// The branch a condition takes is decided when its event fires: an expression earlier on the timeline
// that changes a variable changes the branch.
struct BranchCase {
    const char* name;
    const char* preset;    // flag before the chapter plays
    const char* statement; // runs before the condition
    const char* condition;
    const char* branch; // the state reached
};

class GeneralModuleBranchTest : public GeneralModuleTest, public ::testing::WithParamInterface<BranchCase> {};

TEST_P(GeneralModuleBranchTest, ConditionJumpsByTheVariablesAtFireTime) {
    const BranchCase& c = GetParam();
    Start({{"start",
            {Expr("set", 0.2f, c.statement), Cond("if", 0.5f, c.condition, "yes", "no"),
             Expr("fall-through", 0.6f, "reached = 1")}},
           {"yes", {Expr("in-yes", 0, "branch = 1")}},
           {"no", {Expr("in-no", 0, "branch = 2")}}},
          {{"flag", c.preset}});
    Engine::Load("start");
    // 1.2 s reach past the condition at 0.5 s and leave time for the jump and the first command of
    // the new state.
    Frames(12);
    EXPECT_EQ(Var("branch"), c.branch);
    EXPECT_EQ(Var("reached"), "<none>"); // what follows a condition is reached only by a jump
}

// The name of each case becomes part of the test's name, so it may hold only letters, digits and
// underscores and must not occur twice. The empty condition goes to "no" whatever the flag is. In
// the arithmetic case 0 + 3 gives 3, and 3 >= 3 leads to "yes".
INSTANTIATE_TEST_SUITE_P(
    Cases, GeneralModuleBranchTest,
    ::testing::Values(BranchCase{"EarlierExpressionTurnsItTrue", "0", "flag = 1", "flag == 1", "1"},
                      BranchCase{"EarlierExpressionTurnsItFalse", "1", "flag = 0", "flag == 1", "2"},
                      BranchCase{"EmptyConditionIsFalse", "1", "flag = 1", "", "2"},
                      BranchCase{"Arithmetic", "0", "flag = flag + 3", "flag >= 3", "1"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(GeneralModuleTest, ConditionWithOneTargetAlwaysGoesThere) {
    for (const char* flag : {"0", "1"}) {
        SCOPED_TRACE(flag);
        // Both answers name the same command, which stands behind the condition in the same state.
        // It lies in the next block, so it is reached by the jump and not by time running on.
        Start({{"start", {Cond("if", 0.2f, "flag == 1", "landing", "landing"), Expr("landing", 0.4f, "landed = 1")}}},
              {{"flag", flag}});
        Engine::Load("start");
        Frames(10);
        EXPECT_EQ(Var("landed"), "1");
    }
}

TEST_F(GeneralModuleTest, JumpEndsTheBlockAndGoesToItsTarget) {
    Start({{"start",
            {Expr("before", 0.1f, "before = 1"), JumpTo("go", 0.2f, "target"), Expr("skipped", 0.3f, "skipped = 1")}},
           {"target", {Expr("arrived", 0, "arrived = 1")}}});
    Engine::Load("start");
    // One second is well past the skipped command at 0.3 s, so its missing variable is due to the
    // jump and not to the test ending early.
    Frames(10);
    EXPECT_EQ(Var("before"), "1");
    EXPECT_EQ(Var("skipped"), "<none>");
    EXPECT_EQ(Var("arrived"), "1");
}

TEST_F(GeneralModuleTest, ExpressionRunsOncePerEntryIntoItsState) {
    // gold has no preset; an unset variable counts as 0 in the sum, so the first pass gives 10.
    // The jump to "after" carries the story over the block's end within the same state.
    Start({{"loop",
            {Marker("top", 0), Expr("add", 0.1f, "gold = gold + 10"), JumpTo("on", 0.2f, "after"),
             Marker("after", 0.3f)}}});
    Engine::Load("loop");
    Frames(10);
    ASSERT_EQ(Var("gold"), "10");

    Engine::Jump(std::string("top"), true); // back to an earlier command of the same state
    Frames(10);
    // The expression lies behind "top" and is passed a second time, but it has already run since
    // the state was entered, so gold stays at 10 and does not become 20.
    EXPECT_EQ(Var("gold"), "10");

    Engine::Jump(std::string("loop"), true); // entering the state again runs it again
    Frames(10);
    EXPECT_EQ(Var("gold"), "20");
}

// Pause, expression and condition share the time 0.3 s, and the order in the list decides: the
// pause fires first, so the other two fire while the engine is not ready. Their empty condition
// would otherwise have led to "elsewhere".
TEST_F(GeneralModuleTest, ActionsWhileNotReadyAreDroppedNotRetried) {
    Engine::RegisterExtraCommand<PauseHere>(nullptr,
                                            [](const std::shared_ptr<PauseHere>&) { Engine::SetPaused(true); });
    Start({{"start",
            {Make<PauseHere>("pause", 0.3f), Expr("lost", 0.3f, "lost = 1"),
             Cond("lost-jump", 0.3f, "", "x", "elsewhere"), Expr("later", 0.4f, "later = 1")}},
           {"elsewhere", {Expr("moved", 0, "moved = 1")}}});
    Engine::Load("start");
    // 0.6 s reach past the shared time, so both actions have had their turn while paused.
    Frames(6);
    EXPECT_TRUE(Engine::IsPaused());
    Engine::SetPaused(false);
    // The same time again after resuming would be enough for a retry to show up in the variables.
    Frames(6);
    EXPECT_EQ(Var("lost"), "<none>");
    EXPECT_EQ(Var("moved"), "<none>");
    EXPECT_EQ(Var("later"), "<none>"); // the condition closed the block
}

// On the way to the saved command the replay passes an expression and a jump. Acting on the first
// would make gold 20, and acting on the second would leave for "elsewhere" and set wrong. Only
// what stands behind "saved" plays as usual and sets seen.
TEST_F(GeneralModuleTest, ResumingAtASavedCommandAppliesNothingTwice) {
    // The save holds the variables as they were at "saved": gold already has its 10.
    Start({{"start",
            {Expr("earn", 0.1f, "gold = gold + 10"), JumpTo("skip", 0.2f, "elsewhere"), Marker("saved", 0.3f),
             Expr("after", 0.4f, "seen = 1")}},
           {"elsewhere", {Expr("wrong", 0, "wrong = 1")}}},
          {{"gold", "10"}});
    // "saved" sits behind the jump, in the second block: reached only through the replay.
    bool ready = false;
    // No state is given; the command id alone is enough to find the place.
    Engine::Load(std::nullopt, std::string("saved"), [&] { ready = true; });
    Frames(10);
    EXPECT_TRUE(ready);
    EXPECT_EQ(Var("gold"), "10");
    EXPECT_EQ(Var("wrong"), "<none>");
    EXPECT_EQ(Var("seen"), "1");
}

} // namespace
} // namespace narravel::player
