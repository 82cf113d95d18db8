/*
 * Drives the engine by hand through its static calls and checks what its modules, timeline and
 * variables see. Chapters are built from ScriptCommand objects; ScriptModule turns each of them
 * into a timeline event and logs what fires, and the tests compare those logs. Asset loads go
 * through the shared FakeLoaderLog, which can hold them back until CompleteAll, so a test can act
 * in the middle of a preparation. Engine, input, provider and loader log all keep static state,
 * which the fixture resets before and after each test. Time moves when a test runs a frame; the
 * last test lets a World do that instead.
 */
#include "engine/engine.h"

#include <gtest/gtest.h>

#include "drama/chapter_preparation.h"
#include "drama/commands/ui_commands.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "resources/asset_batch_loader.h"
#include "resources/resource_provider.h"
#include "support/chapter_builder.h"
#include "support/fake_asset_loader.h"
#include "support/fake_engine_module.h"
#include "support/log_capture.h"
#include "support/memory_provider.h"

namespace narravel::player {
namespace {

using test::FakeEngineModule;
using test::FakeLoaderLog;
using test::FakeModuleOf;
using Names = std::vector<std::string>;

// A tiny script vocabulary for the engine tests; ScriptModule below plays it.
struct ScriptCommand : Command {
    enum class Kind { Plain, Wait, Statement, Popup, JumpTo, Picture };
    Kind kind = Kind::Plain;
    // Read according to the kind: the statement text for Statement, the jump target for JumpTo,
    // the asset path for Picture. The other kinds ignore it.
    std::string arg;
};
using Kind = ScriptCommand::Kind;

// The time is in seconds from the start of the state, not from the command before it.
CommandPtr Cmd(Kind kind, std::string id, float time, std::string arg = {}) {
    auto c = std::make_shared<ScriptCommand>();
    c->kind = kind;
    c->id = std::move(id);
    c->startTime = time;
    c->arg = std::move(arg);
    return c;
}

std::shared_ptr<Chapter> MakeChapter(std::string id, const test::StateList& states) {
    return test::BuildChapter(states, {.id = std::move(id)});
}

// Plays ScriptCommand: events named by the command id; Wait, Popup and JumpTo close their block.
// `fired` records each event ("id", or "id~" while the engine replays); `popups` the popups opened.
class ScriptModule : public FakeEngineModule {
public:
    explicit ScriptModule(std::string name_ = "script") : FakeEngineModule(std::move(name_)) {
        // The cast gives null for other command types, so a choice, for example, is left
        // unclaimed.
        claims = [](const CommandPtr& c) { return dynamic_cast<const ScriptCommand*>(c.get()) != nullptr; };
        // Pictures alone ask for assets. A state without them has nothing to wait for, so its Load
        // is finished when the call returns.
        onPreload = [](const CommandList& commands, AssetRequestSink& requests) {
            for (const auto& c : commands)
                if (auto* s = dynamic_cast<const ScriptCommand*>(c.get()); s && s->kind == Kind::Picture)
                    requests.Request<test::FakeLoaderA>(s->arg, {});
        };
        // The lambda and the events it adds keep a pointer to this module, so the timeline must
        // not play them once the module is destroyed.
        onApply = [this](StoryTimeline& t, const CommandPtr& c, AssetSource& assets) {
            auto s = std::dynamic_pointer_cast<ScriptCommand>(c);
            if (!s) return;
            // Looked up while the timeline is built, not when the event fires: the entry tells
            // whether the preload had delivered the asset by then.
            if (s->kind == Kind::Picture) pictures.push_back(assets.Get<std::string>(s->arg, {}) != nullptr);
            t.AddEvent(s->id, s->startTime, [this, s](float) {
                // Recorded before the command acts, because a jump below may fire further events,
                // and these have to stand behind it in the list.
                fired.push_back(s->id + (Engine::IsReplaying() ? "~" : ""));
                switch (s->kind) {
                case Kind::Statement:
                    // Unlike Popup, neither Statement nor JumpTo asks whether the engine is
                    // replaying. It is up to the engine to hold them back during a replay, and the
                    // resume tests depend on this.
                    if (Engine::IsReady()) Engine::ExecuteOnce(s, s->arg);
                    break;
                case Kind::Popup:
                    if (!Engine::IsReplaying()) popups.push_back(s->id);
                    break;
                case Kind::JumpTo:
                    if (Engine::IsReady()) Engine::Jump(s->arg, true);
                    break;
                default:
                    break;
                }
            });
            // Comes after AddEvent so that the event belongs to the block it closes. With b at 0,
            // w2 at 0.5 and c at 1, b and w2 lie in block 0 and c in block 1.
            if (s->kind == Kind::Wait || s->kind == Kind::Popup || s->kind == Kind::JumpTo) t.PushBlock();
        };
    }
    Names fired;
    Names popups;
    std::vector<bool> pictures;
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before the engine is made: the first engine becomes the instance, and one
        // left over from elsewhere would keep that place.
        Engine::ResetStaticsForTesting();
        platform::Input::Reset();
        FakeLoaderLog::Get() = FakeLoaderLog{};
        engine = std::make_unique<Engine>();
    }
    void TearDown() override {
        // Destroyed before the loader log is cleared, so assets released along with the engine
        // leave no entries for the next test.
        engine.reset();
        Engine::ResetStaticsForTesting();
        ResourceProvider::SetProvider(nullptr);
        FakeLoaderLog::Get() = FakeLoaderLog{};
        platform::Input::Reset();
    }
    // BeginFrame comes first so that a button pressed in the frame before counts as held and not
    // as a new tap.
    void Frame(float dt = 0.1f) {
        platform::Input::Current().BeginFrame();
        engine->RunFrame(dt);
    }
    // The press falls between BeginFrame and RunFrame, so this frame sees it as new; the release
    // afterwards lets the next Tap be a press again. On the 800 by 600 screen, x = 800 and y = -1
    // are the first positions outside.
    void Tap(float x, float y) {
        auto& input = platform::Input::Current();
        input.BeginFrame();
        input.SetScreenSize(800, 600);
        input.PointerButton(0, true, {x, y});
        engine->RunFrame(0.1f);
        input.PointerButton(0, false, {x, y});
    }

    std::unique_ptr<Engine> engine;
};

TEST_F(EngineTest, LoadingAStateCallsEveryModuleTheExpectedNumberOfTimes) {
    ScriptModule a("a");
    FakeEngineModule b("b");
    Engine::RegisterModule(&a, false, 0);
    Engine::RegisterModule(&b, false, 0);
    Engine::SetChapter(
        MakeChapter("C", {{"S1", {Cmd(Kind::Plain, "x", 0), Cmd(Kind::Plain, "y", 0.5f), Cmd(Kind::Plain, "z", 1)}}}));
    // Cleared after SetChapter, so the numbers below belong to the load alone.
    a.ClearCounts();
    b.ClearCounts();

    // Stays at -1 if the callback is not called, which no real count can be.
    int applyAllAtReady = -1;
    Engine::Load(Engine::Id("S1"), Engine::Id(), [&] { applyAllAtReady = a.applyAllCalls; });

    for (FakeEngineModule* m : {static_cast<FakeEngineModule*>(&a), &b}) {
        EXPECT_EQ(m->resetCalls, 1) << m->name;
        EXPECT_EQ(m->preloadCalls, 1) << m->name;
        // Three commands give three Apply calls to each module, including b, which claims none of
        // them.
        EXPECT_EQ(m->applyCalls, 3) << m->name;
        EXPECT_EQ(m->applyAllCalls, 2) << m->name;
        EXPECT_EQ(m->applyAllListSizes, (std::vector<size_t>{3, 3})) << m->name;
    }
    // The first Advance(0) (with the second ApplyAll) comes before the callback.
    EXPECT_EQ(applyAllAtReady, 2);
    EXPECT_TRUE(Engine::IsReady());
    // y and z lie at 0.5 s and 1 s, and the load advances the story by zero, so they have not
    // fired yet.
    EXPECT_EQ(a.fired, (Names{"x"}));
}

TEST_F(EngineTest, LoadOfACommandPreparesItsStateThenJumpsToIt) {
    ScriptModule m;
    Engine::RegisterModule(&m, false, 0);
    Engine::SetChapter(MakeChapter("C", {{"S1", {Cmd(Kind::Plain, "a", 0), Cmd(Kind::Wait, "w1", 0)}},
                                         {"S2",
                                          {Cmd(Kind::Plain, "b", 0), Cmd(Kind::Wait, "w2", 0.5f),
                                           Cmd(Kind::Plain, "c", 1), Cmd(Kind::Plain, "d", 2)}}}));
    bool ready = false;
    // The state id is left empty: the engine has to find out by itself that c belongs to S2.
    Engine::Load(Engine::Id(), Engine::Id("c"), [&] { ready = true; });
    ASSERT_TRUE(ready);
    auto t = engine->CurrentTimeline();
    ASSERT_EQ(t, engine->PreparedTimeline());
    EXPECT_TRUE(t->HasEvent("b"));
    EXPECT_FALSE(t->HasEvent("a"));
    // w2 closes block 0, so c, the first command after it, opens block 1.
    EXPECT_EQ(t->CurrentBlock(), 1);
    // Earlier commands replay, the loaded one fires live.
    EXPECT_EQ(m.fired, (Names{"b~", "w2~", "c"}));
    EXPECT_FALSE(Engine::IsReplaying());

    // A command in the first block: playback simply starts at the beginning of that block.
    m.fired.clear();
    Engine::Load(Engine::Id(), Engine::Id("b"));
    EXPECT_EQ(engine->CurrentTimeline()->CurrentBlock(), 0);
    EXPECT_EQ(m.fired, (Names{"b"}));
    EXPECT_TRUE(Engine::IsReady());
}

TEST_F(EngineTest, TheTwoFramesAfterEveryJumpAdvanceByZero) {
    ScriptModule m;
    Engine::RegisterModule(&m, false, 0);
    Engine::SetChapter(MakeChapter("C", {{"S1", {Cmd(Kind::Plain, "a", 0), Cmd(Kind::Plain, "b", 5)}}}));
    Engine::Load(Engine::Id("S1"), Engine::Id());
    m.ClearCounts();
    for (int i = 0; i < 4; ++i)
        Frame(0.25f);
    // A load counts as a jump too, so the first two of the four frames pass zero to the modules as
    // well.
    EXPECT_EQ(m.updateDts, (std::vector<float>{0, 0, 0.25f, 0.25f}));
    // Two frames moved the story: 250 ms + 250 ms = 500 ms. The conversion is done per frame and
    // then doubled, so rounding cannot make the two sides differ.
    EXPECT_EQ(engine->CurrentTimeline()->Time(), 2 * StoryTimeline::ToMilliseconds(0.25f));

    m.updateDts.clear();
    Engine::Jump("b", true);
    for (int i = 0; i < 3; ++i)
        Frame(0.25f);
    EXPECT_EQ(m.updateDts, (std::vector<float>{0, 0, 0.25f}));

    // The counter rests at -1 however long the story plays.
    for (int i = 0; i < 100; ++i)
        Frame(0.01f);
    EXPECT_EQ(engine->SkipFrames(), -1);
}

TEST_F(EngineTest, ChoicesWithoutKeyGetNumberedKeys) {
    auto choice = [](std::string key = {}) {
        auto c = std::make_shared<commands::ui::Choice>();
        c->purchaseID = std::move(key);
        return c;
    };
    std::vector<std::shared_ptr<commands::ui::Choice>> s0 = {choice(), choice("own"), choice(), choice()};
    std::vector<std::shared_ptr<commands::ui::Choice>> s2 = {choice(), std::make_shared<commands::ui::PremiumChoice>(),
                                                             choice()};
    auto chapter = MakeChapter("C", {{"S0", {s0[0], s0[1], Cmd(Kind::Plain, "p", 0), s0[2], s0[3]}},
                                     {"S1", {Cmd(Kind::Plain, "q", 0), choice("kept")}},
                                     {"S2", {s2[0], s2[1], s2[2]}}});
    // Fills in the missing keys in the command objects themselves, which is why the pointers kept
    // in s0 and s2 show the result.
    PrepareChapter(*chapter);
    Engine::SetChapter(chapter);

    struct Case {
        std::shared_ptr<commands::ui::Choice> choice;
        std::string key;
    };
    // A key is made of the chapter id, a state number and a choice number. Choices with a key of
    // their own use up no number: the one after "own" gets 1, not 2. S2 gets state number 1
    // although it is the third state, since S1 has no choice in need of a key. Premium choices
    // count along with the plain ones.
    const Case cases[] = {{s0[0], "choice_C_0_0"}, {s0[1], "own"},          {s0[2], "choice_C_0_1"},
                          {s0[3], "choice_C_0_2"}, {s2[0], "choice_C_1_0"}, {s2[1], "choice_C_1_1"},
                          {s2[2], "choice_C_1_2"}};
    for (const auto& c : cases)
        EXPECT_EQ(c.choice->purchaseID, c.key);
    EXPECT_EQ(engine->GetChapter(), chapter);
}

TEST_F(EngineTest, VariableListenersHearOncePerRealChange) {
    FakeEngineModule m;
    Engine::RegisterModule(&m, false, 0);
    Frame();
    EXPECT_EQ(m.variableCalls, 0);

    Engine::GetVariablesForWrite()["gold"] = "5";
    EXPECT_EQ(m.variableCalls, 0); // told in the next frame step, not at the write
    Frame();
    EXPECT_EQ(m.variableCalls, 1);
    Frame();
    EXPECT_EQ(m.variableCalls, 1);

    Engine::GetVariablesForWrite()["gold"] = "5"; // written, but unchanged
    Frame();
    EXPECT_EQ(m.variableCalls, 1);

    // Two writes before one frame make one report, and the second frame has nothing new to tell,
    // so the count goes from 1 to 2.
    Engine::GetVariablesForWrite()["gold"] = "6";
    Engine::GetVariablesForWrite()["name"] = "Ann";
    Frame();
    Frame();
    EXPECT_EQ(m.variableCalls, 2);
    EXPECT_EQ(Engine::GetVariables().at("name"), "Ann");
}

TEST_F(EngineTest, TapsReachHandlersOnlyWhenNothingCoversOrBlocksThem) {
    struct Case {
        const char* name;
        float x, y;
        bool overUi, blocked, firstConsumes;
        int firstInputs, secondInputs;
    };
    const Case cases[] = {
        {"plain tap, first consumes", 10, 20, false, false, true, 1, 0},
        {"plain tap, passed on", 10, 20, false, false, false, 1, 1},
        {"blocked", 10, 20, false, true, true, 0, 0},
        {"over the user interface", 10, 20, true, false, true, 0, 0},
        {"right of the screen", 800, 20, false, false, true, 0, 0},
        {"below the screen", 10, -1, false, false, true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::ResetStaticsForTesting();
        // Two different types are needed here: with replace false, a second module of the same
        // exact type would not be registered.
        FakeModuleOf<1> first("first");
        FakeModuleOf<2> second("second");
        first.consumeInput = c.firstConsumes;
        // The second module does the blocking, yet the first gets no tap either. All modules must
        // therefore be asked before the first handler is called.
        second.blockInput = c.blocked;
        Engine::RegisterModule(&first, false, 0);
        Engine::RegisterModule(&second, false, 0);
        bool overUi = c.overUi;
        Engine::SetPointerOverUiQuery([&] { return overUi; });
        Tap(c.x, c.y);
        EXPECT_EQ(first.inputCalls, c.firstInputs);
        EXPECT_EQ(second.inputCalls, c.secondInputs);
        if (c.overUi) {
            // A tap on the user interface is dropped before any module is asked whether it blocks.
            EXPECT_EQ(first.blockedQueries + second.blockedQueries, 0);
        }
        // The query refers to the local overUi and the list to the two local modules. All three
        // end with this pass, so the engine has to let go of them first.
        Engine::ResetStaticsForTesting();
    }
    // A held button is no new tap.
    FakeEngineModule m;
    Engine::RegisterModule(&m, false, 0);
    auto& input = platform::Input::Current();
    input.BeginFrame();
    // The button stays down through both frames. The first one sees a new press and the second a
    // held button, so one input call is expected.
    input.PointerButton(0, true, {10, 10});
    engine->RunFrame(0.1f);
    Frame();
    EXPECT_EQ(m.inputCalls, 1);
}

TEST_F(EngineTest, ResetDuringPreparationCancelsIt) {
    ScriptModule m;
    Engine::RegisterModule(&m, false, 0);
    Engine::SetChapter(MakeChapter("C", {{"S1", {Cmd(Kind::Picture, "p", 0, "bg.png")}}}));
    // Requests now stay open until CompleteAll, so Load returns while the state is still being
    // prepared.
    FakeLoaderLog::Get().completeAtOnce = false;
    int done = 0;
    Engine::Load(Engine::Id("S1"), Engine::Id(), [&] { ++done; });
    ASSERT_TRUE(Engine::IsLoading());
    EXPECT_FALSE(Engine::IsReady());
    // Jump and Load only call back while preparing.
    int refused = 0;
    // A refused call still runs its callback, so whoever waits for it is not left hanging.
    Engine::Jump("p", true, [&] { ++refused; });
    Engine::Load("S1", [&] { ++refused; });
    EXPECT_EQ(refused, 2);

    m.ClearCounts();
    Engine::Reset();
    // The reset's own empty preparation requests nothing, so it is over at once.
    EXPECT_FALSE(Engine::IsLoading());
    EXPECT_EQ(m.preloadCalls, 1);
    // The reset prepares an empty command list of its own, which gives one ApplyAll of size 0 and
    // no event for p.
    EXPECT_EQ(m.applyAllListSizes, (std::vector<size_t>{0}));
    // Reset does not call back for the load it cancels; that happens when the outstanding assets
    // arrive.
    EXPECT_EQ(done, 0);

    FakeLoaderLog::Get().CompleteAll();
    EXPECT_EQ(done, 1); // the cancelled preparation still calls back
    // The late batch must not bring the old state back: nothing is prepared, the current timeline
    // stays without p, and the chapter stays unset.
    EXPECT_EQ(engine->PreparedTimeline(), nullptr);
    EXPECT_FALSE(engine->CurrentTimeline()->HasEvent("p"));
    EXPECT_EQ(engine->GetChapter(), nullptr);
    EXPECT_TRUE(Engine::IsPaused());
    EXPECT_EQ(FakeLoaderLog::Get().destroyed, (Names{"bg.png"})); // its assets are released
}

TEST_F(EngineTest, ACancelledResumeDoesNotJumpIntoWhatCameAfter) {
    ScriptModule m;
    Engine::RegisterModule(&m, false, 0);
    auto chapter = MakeChapter(
        "C", {{"S1", {Cmd(Kind::Picture, "p", 0, "bg.png"), Cmd(Kind::Wait, "w", 0), Cmd(Kind::Plain, "saved", 1)}}});
    Engine::SetChapter(chapter);
    FakeLoaderLog::Get().completeAtOnce = false;
    int done = 0;
    // This load is held up by bg.png and still carries the wish to jump to "saved" once it is
    // ready.
    Engine::Load(Engine::Id(), Engine::Id("saved"), [&] { ++done; });
    // A new chapter arrives and plays before the old batch finishes.
    FakeLoaderLog::Get().completeAtOnce = true;
    // Chapter D has a command called "saved" as well, behind a wait and so in block 1. If the old
    // resume went by the id alone, it would find this one and move the new story there.
    Engine::SetChapter(
        MakeChapter("D", {{"T1", {Cmd(Kind::Plain, "a", 0), Cmd(Kind::Wait, "w2", 0), Cmd(Kind::Plain, "saved", 1)}}}));
    Engine::Load("T1");
    // Loading T1 has already fired the commands at time 0. Clearing the list means that any entry
    // found later comes from the old batch.
    m.fired.clear();
    FakeLoaderLog::Get().CompleteAll();
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(m.fired.empty());
    // Block 1 here would mean that the old jump had reached the new chapter.
    EXPECT_EQ(engine->CurrentTimeline()->CurrentBlock(), 0);
    EXPECT_TRUE(Engine::IsReady());
}

TEST_F(EngineTest, AssetsAreTakenOverOnlyWhileTheProviderStaysTheSame) {
    ScriptModule m;
    Engine::RegisterModule(&m, false, 0);
    Engine::SetChapter(
        MakeChapter("C", {{"S1", {Cmd(Kind::Picture, "p1", 0, "bg.png")}},
                          {"S2", {Cmd(Kind::Picture, "p2", 0, "bg.png"), Cmd(Kind::Picture, "p3", 0, "hero.png")}}}));
    auto& log = FakeLoaderLog::Get();
    ResourceProvider::SetProvider(std::make_shared<test::MemoryProvider>());
    Engine::Load("S1");
    Engine::Load("S2");
    EXPECT_EQ(log.loaded, (Names{"bg.png", "hero.png"})); // bg.png taken over, not loaded again
    EXPECT_TRUE(log.destroyed.empty());
    // One entry for each of p1, p2 and p3. The picture taken over from S1 is there for p2 just
    // like the freshly loaded one for p3.
    EXPECT_EQ(m.pictures, (std::vector<bool>{true, true, true}));

    // A new provider: nothing is reused, the old batch is released at once.
    ResourceProvider::SetProvider(std::make_shared<test::MemoryProvider>());
    Engine::Load("S2");
    EXPECT_EQ(log.loaded, (Names{"bg.png", "hero.png", "bg.png", "hero.png"}));
    // bg.png was used by both earlier batches but is released once: taking an asset over hands it
    // on and does not make a second one.
    EXPECT_EQ(log.destroyed, (Names{"bg.png", "hero.png"}));
}

TEST_F(EngineTest, AFailingModuleStopsNeitherTheOthersNorTheFrame) {
    test::LogCapture capture;
    FakeModuleOf<1> bad("bad");
    ScriptModule good("good");
    bad.throwIn = {"Preload",        "Apply",   "ApplyAll", "UpdateModule", "SetEnabled", "OnVariablesChanged",
                   "IsInputBlocked", "OnInput", "Reset"};
    // The failing module is registered first, so each of its exceptions comes before the turn of
    // the good one and would cut it off if it were not caught.
    Engine::RegisterModule(&bad, false, 0);
    Engine::RegisterModule(&good, false, 0);
    Engine::SetChapter(MakeChapter("C", {{"S1", {Cmd(Kind::Plain, "a", 0), Cmd(Kind::Plain, "b", 0)}}}));
    good.ClearCounts();
    bool ready = false;
    Engine::Load("S1", [&] { ready = true; });
    EXPECT_TRUE(ready);
    EXPECT_EQ(good.applyCalls, 2);
    EXPECT_EQ(good.applyAllCalls, 2);
    EXPECT_EQ(good.fired, (Names{"a", "b"}));
    Engine::GetVariablesForWrite()["v"] = "1";
    Frame();
    EXPECT_EQ(good.updateCalls, 1);
    EXPECT_EQ(good.variableCalls, 1);
    Engine::SetEnabled(false);
    Engine::SetEnabled(true);
    // One call for switching off and one for switching on, although the other module throws in
    // both.
    EXPECT_EQ(good.setEnabledCalls, 2);
    EXPECT_TRUE(capture.ContainsError("bad fails in Apply"));
    EXPECT_TRUE(capture.ContainsError("UpdateModule"));

    // A handler that throws instead of answering counts as blocking.
    Tap(5, 5);
    EXPECT_EQ(good.inputCalls, 0);
}

TEST_F(EngineTest, ResumingDoesNotRunStatementsOrOpenPopupsTwice) {
    ScriptModule m;
    Engine::RegisterModule(&m, false, 0);
    // Block 0: a statement and a wait; block 1: a popup; block 2: a jump elsewhere; block 3: the saved
    // command; block 4: where the jump of block 2 leads.
    auto chapter = MakeChapter(
        "C", {{"S1",
               {Cmd(Kind::Statement, "e1", 0, "gold++"), Cmd(Kind::Wait, "w", 0.5f), Cmd(Kind::Popup, "pop", 1),
                Cmd(Kind::JumpTo, "j", 2, "x"), Cmd(Kind::Statement, "saved", 3, "visits++"),
                Cmd(Kind::Wait, "w2", 3.5f), Cmd(Kind::Plain, "x", 4)}}});
    Engine::SetChapter(chapter);
    // What the save store does: put back the saved variables, then load at the saved command.
    Engine::GetVariablesForWrite()["gold"] = "1";
    Engine::Load(Engine::Id(), Engine::Id("saved"));

    EXPECT_EQ(Engine::GetVariables().at("gold"), "1");   // not 2
    // visits was not set before. The increment starts from nothing, so the result is 1, and this
    // shows that the statement ran exactly once.
    EXPECT_EQ(Engine::GetVariables().at("visits"), "1"); // the saved command itself runs
    EXPECT_TRUE(m.popups.empty());
    EXPECT_EQ(m.fired, (Names{"e1~", "w~", "pop~", "j~", "saved"}));
    EXPECT_EQ(engine->CurrentTimeline()->CurrentBlock(), 3); // the replayed jump did not move it
    EXPECT_FALSE(Engine::IsReplaying());
    // The first two frames after a load advance by zero, so the third is the first that moves the
    // story. A replayed jump that had merely been put off would show up by then as another block.
    Frame();
    Frame();
    Frame();
    EXPECT_EQ(engine->CurrentTimeline()->CurrentBlock(), 3);

    // A jump back inside the state is ordinary play again: the executed statement stays executed, the
    // popup opens.
    Engine::Jump("pop", true);
    // The same command was skipped as "pop~" while resuming. The list holds one entry, from this
    // jump.
    EXPECT_EQ(m.popups, (Names{"pop"}));
    EXPECT_EQ(Engine::GetVariables().at("gold"), "1");
}

TEST_F(EngineTest, ResumingInTheFirstBlockReplaysUntilPlaybackReachesTheSavedCommand) {
    ScriptModule m;
    Engine::RegisterModule(&m, false, 0);
    Engine::SetChapter(MakeChapter("C", {{"S1",
                                          {Cmd(Kind::Statement, "e1", 0, "gold++"), Cmd(Kind::Popup, "saved", 0.5f),
                                           Cmd(Kind::Plain, "after", 1)}}}));
    Engine::GetVariablesForWrite()["gold"] = "1";
    Engine::Load(Engine::Id(), Engine::Id("saved"));
    // "saved" lies in block 0, so there is no later block to jump to. Playback starts at 0 s, and
    // the replay has to last until the story itself reaches 0.5 s.
    EXPECT_TRUE(Engine::IsReplaying());
    // Two frames advance by zero and the other four by 0.2 s, so the story gets to 0.8 s at most:
    // past "saved" at 0.5 s and short of "after" at 1 s.
    for (int i = 0; i < 6; ++i)
        Frame(0.2f);
    EXPECT_FALSE(Engine::IsReplaying());
    EXPECT_EQ(m.fired, (Names{"e1~", "saved"}));
    EXPECT_EQ(m.popups, (Names{"saved"}));
    EXPECT_EQ(Engine::GetVariables().at("gold"), "1");
}

TEST_F(EngineTest, FailedLoadsAreLoggedAndNotReady) {
    test::LogCapture capture;
    ScriptModule m;
    Engine::RegisterModule(&m, false, 0);
    int calls = 0;
    // Without a chapter the load fails, but its callback still runs. That is the first of the two
    // calls counted at the end.
    Engine::Load("S1", [&] { ++calls; });
    EXPECT_TRUE(capture.ContainsError("no chapter is set"));

    Engine::SetChapter(MakeChapter("C", {{"S1", {Cmd(Kind::Plain, "a", 0)}}}));
    Engine::Load("S1");
    ASSERT_TRUE(Engine::IsReady());
    // The engine was ready a moment ago, so the failed load itself must take that away. A state
    // that goes on playing would look like a success to the caller.
    Engine::Load("nowhere", [&] { ++calls; });
    EXPECT_TRUE(capture.ContainsError("Unable to load command \"nowhere\""));
    EXPECT_FALSE(Engine::IsReady());
    EXPECT_EQ(calls, 2);
}

TEST_F(EngineTest, ALoadOfAnUnknownStateIdGoesOnAsACommandJump) {
    test::LogCapture capture;
    ScriptModule m;
    Engine::RegisterModule(&m, false, 0);
    Engine::SetChapter(MakeChapter("C", {{"S1", {Cmd(Kind::Wait, "w", 0), Cmd(Kind::Plain, "b", 1)}}}));
    Engine::Load("S1");
    ASSERT_TRUE(Engine::IsReady());
    m.fired.clear();
    int calls = 0;
    // "b" is the id of a command but is passed as a state id. S1 is already loaded, so this
    // becomes a plain jump to block 1: b fires live and w is not replayed before it, as it would
    // be when resuming.
    Engine::Load(Engine::Id("b"), Engine::Id(), [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(Engine::IsReady());
    EXPECT_EQ(m.fired, (Names{"b"}));
    EXPECT_EQ(capture.Count(platform::LogLevel::Error), 0u);
    // An id that is neither leaves the timeline where it is, still playing.
    Engine::Load(Engine::Id("S9"), Engine::Id(), [&] { ++calls; });
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(Engine::IsReady());
}

TEST_F(EngineTest, AStatementOfExecuteOnceDoesNotTellTheVariableListeners) {
    FakeEngineModule m;
    Engine::RegisterModule(&m, false, 0);
    Frame();
    const auto command = Cmd(Kind::Statement, "e", 0, "gold = 5");
    // Called directly and not from a timeline event, so no chapter or load is needed.
    Engine::ExecuteOnce(command, "gold = 5");
    Frame();
    Frame();
    EXPECT_EQ(Engine::GetVariables().at("gold"), "5");
    EXPECT_EQ(m.variableCalls, 0);
    // The next write through GetVariablesForWrite reports it.
    Engine::GetVariablesForWrite();
    Frame();
    EXPECT_EQ(m.variableCalls, 1);
}

TEST_F(EngineTest, AReaderJumpDuringAFirstBlockReplayIsTakenWhenTheReplayEnds) {
    ScriptModule m;
    Engine::RegisterModule(&m, false, 0);
    Engine::SetChapter(MakeChapter("C", {{"S1",
                                          {Cmd(Kind::Statement, "e", 0, "gold++"), Cmd(Kind::Plain, "saved", 0.5f),
                                           Cmd(Kind::Wait, "w", 0.6f), Cmd(Kind::Plain, "later", 2)}}}));
    Engine::Load(Engine::Id(), Engine::Id("saved"));
    ASSERT_TRUE(Engine::IsReplaying());
    Engine::Jump("later", true); // the reader's, from outside the timeline
    // The jump has not been carried out: nothing but the replayed statement has fired, and "later"
    // has to wait.
    EXPECT_EQ(m.fired, (Names{"e~"}));
    // After two frames of zero, the fifth frame brings the story to 0.6 s, where "saved" has ended
    // the replay and w fires too. The remaining frames leave room for the held jump to reach
    // "later" in the next block, which w would otherwise keep closed.
    for (int i = 0; i < 8; ++i)
        Frame(0.2f);
    EXPECT_FALSE(Engine::IsReplaying());
    // The reader's jump was taken once, after the saved command.
    EXPECT_EQ(m.fired, (Names{"e~", "saved", "w", "later"}));
}

// A state whose time-0 commands jump back into it (itself, or a cycle of states) is stopped after a bound
// instead of recursing; a single time-0 jump to another state still goes through.
TEST_F(EngineTest, JumpLoopsWithNoStoryTimePassingAreStopped) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, CommandList>> states;
    };
    const std::vector<Case> cases = {
        {"self", {{"S1", {Cmd(Kind::JumpTo, "j1", 0, "S1")}}}},
        {"cycle of three",
         {{"S1", {Cmd(Kind::JumpTo, "j1", 0, "S2")}},
          {"S2", {Cmd(Kind::JumpTo, "j2", 0, "S3")}},
          {"S3", {Cmd(Kind::JumpTo, "j3", 0, "S1")}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture capture;
        ScriptModule m;
        Engine::RegisterModule(&m, false, 0);
        Engine::SetChapter(MakeChapter("C", c.states));
        // With both ids empty the load starts at the first state of the chapter.
        Engine::Load(Engine::Id(), Engine::Id());
        for (int i = 0; i < 300; ++i)
            Frame(0.1f);
        // One error in 300 frames: the loop is stopped for good and does not start again with the
        // next frame.
        EXPECT_EQ(capture.Count(platform::LogLevel::Error), 1u);
        EXPECT_TRUE(capture.ContainsError("Stopped a loop of jumps"));
        EXPECT_LE(m.fired.size(), 70u);
        // Whichever way the loop was stopped, the engine must not be left playing.
        EXPECT_FALSE(Engine::IsReady() && !Engine::IsPaused());
        Engine::UnregisterModule(&m);
    }

    ScriptModule m;
    Engine::RegisterModule(&m, false, 0);
    Engine::SetChapter(MakeChapter("C", {{"S1", {Cmd(Kind::JumpTo, "j", 0, "S2")}},
                                         {"S2", {Cmd(Kind::Plain, "b", 0), Cmd(Kind::Plain, "c", 1)}}}));
    Engine::Load(Engine::Id(), Engine::Id());
    for (int i = 0; i < 20; ++i)
        Frame(0.1f);
    // The jump at time 0 leads to S2 once and is not taken for a loop. The 20 frames are enough to
    // pass c at 1 s.
    EXPECT_EQ(m.fired, (Names{"j", "b", "c"}));
}

TEST_F(EngineTest, RegistrationHonoursTypeReplaceOrderAndTheLock) {
    // Both are of the same exact type, and the type, not the name, decides whether a module counts
    // as already registered.
    FakeModuleOf<1> a1("a1"), a2("a2");
    FakeModuleOf<2> b("b");
    FakeModuleOf<3> front("front");
    Engine::RegisterModule(&a1, false, 0);
    Engine::RegisterModule(&b, false, 0);
    Engine::RegisterModule(&a2, false, 0); // same exact type, replace false: the first stays
    EXPECT_EQ(Engine::Modules(), (std::vector<EngineModule*>{&a1, &b}));
    Engine::RegisterModule(&a2, true, 0);
    // The replacement does not take over the old place: a1 leaves, and a2 joins behind b.
    EXPECT_EQ(Engine::Modules(), (std::vector<EngineModule*>{&b, &a2}));
    Engine::RegisterModule(&front, false, -100);
    // Lower order values come first, so -100 goes before the modules at 0. Those with equal values
    // stay in the order they joined.
    EXPECT_EQ(Engine::Modules(), (std::vector<EngineModule*>{&front, &b, &a2}));

    // Modules that leave while being disabled stay registered.
    Engine::SetEnabled(false);
    EXPECT_TRUE(Engine::ModulesLocked());
    // Neither this call nor the next changes the list while it is locked, not even one with
    // replace set.
    Engine::UnregisterModule(&b);
    Engine::RegisterModule(&a1, true, 0);
    EXPECT_EQ(Engine::Modules(), (std::vector<EngineModule*>{&front, &b, &a2}));
    // Staying in the list does not spare b the switch itself: it was told that it is disabled.
    EXPECT_FALSE(b.lastEnabled);
    Frame();
    EXPECT_EQ(b.updateCalls, 0); // no frame step while disabled
    Engine::SetEnabled(true);
    EXPECT_FALSE(Engine::ModulesLocked());
    Engine::UnregisterModule(&b);
    EXPECT_EQ(Engine::Modules(), (std::vector<EngineModule*>{&front, &a2}));

    // A module destroyed while the list is locked leaves it anyway: the list never holds a dead module.
    Engine::SetEnabled(false);
    {
        FakeModuleOf<4> shortLived("short");
        Engine::RegisterModule(&shortLived, false, 0); // ignored while locked
        EXPECT_EQ(Engine::Modules().size(), 2u);
    }
    // Made while the list is locked, but registered after the unlock, so unlike shortLived it
    // really is in the list when it dies.
    auto doomed = std::make_unique<FakeModuleOf<4>>("doomed");
    Engine::SetEnabled(true);
    Engine::RegisterModule(doomed.get(), false, 0);
    Engine::SetEnabled(false);
    doomed.reset();
    Engine::SetEnabled(true);
    EXPECT_EQ(Engine::Modules(), (std::vector<EngineModule*>{&front, &a2}));
    // Walks the list once more, which would call into the destroyed module if its pointer were
    // still there.
    Frame();
}

TEST_F(EngineTest, TheModuleListMayChangeWhileItIsWalked) {
    FakeModuleOf<1> a("a");
    FakeModuleOf<2> b("b");
    FakeModuleOf<3> c("c");
    Engine::RegisterModule(&a, false, 0);
    Engine::RegisterModule(&b, false, 0);
    // While the walk is at a, the module after it leaves, a new one joins at the end, and a takes
    // itself out.
    a.onUpdate = [&](StoryTimeline&, float) {
        Engine::UnregisterModule(&b);
        Engine::RegisterModule(&c, false, 0);
        Engine::UnregisterModule(&a);
    };
    Frame();
    EXPECT_EQ(b.updateCalls, 0); // left before its turn
    EXPECT_EQ(c.updateCalls, 0); // joined during the walk: first called in the next one
    Frame();
    // Still 1 after the second frame: a finished its own call and was not visited again.
    EXPECT_EQ(a.updateCalls, 1);
    EXPECT_EQ(c.updateCalls, 1);

    // An extra-command module replaced from inside its own call is kept alive until the walk ends.
    int preloaded = 0;
    // The function refers to itself by name, so it needs a declared type; a lambda held in auto
    // could not do that.
    std::function<void(const std::shared_ptr<ScriptCommand>&)> onPreload = [&](const std::shared_ptr<ScriptCommand>&) {
        ++preloaded;
        Engine::RegisterExtraCommand<ScriptCommand>(onPreload, nullptr);
    };
    Engine::RegisterExtraCommand<ScriptCommand>(onPreload, nullptr);
    Engine::SetChapter(MakeChapter("C", {{"S1", {Cmd(Kind::Plain, "a", 0), Cmd(Kind::Plain, "b", 0)}}}));
    Engine::Load("S1");
    // One call for each of the two commands. The module registered by the first call does not get
    // the same commands again in this walk.
    EXPECT_EQ(preloaded, 2);
    EXPECT_EQ(Engine::Modules().size(), 2u); // c and one extra-command module
}

TEST_F(EngineTest, UnclaimedCommandsStillGetAJumpTarget) {
    FakeEngineModule m; // claims nothing
    Engine::RegisterModule(&m, false, 0);
    auto noId = Cmd(Kind::Plain, "", 0);
    Engine::SetChapter(MakeChapter("C", {{"S1", {Cmd(Kind::Plain, "a", 0), noId, Cmd(Kind::Plain, "b", 2)}}}));
    // Works before anything is loaded, and state ids count as jump targets as well.
    EXPECT_TRUE(Engine::HasCommand("S1"));
    EXPECT_TRUE(Engine::HasCommand("b"));
    EXPECT_FALSE(Engine::HasCommand("c"));
    Engine::Load("S1");
    auto t = engine->CurrentTimeline();
    EXPECT_TRUE(t->HasEvent("a"));
    EXPECT_TRUE(t->HasEvent("b"));
    // The command without an id gets no marker, since nothing could jump to it. That leaves the
    // start event, a and b.
    EXPECT_EQ(t->GetBlock(0).events.size(), 3u); // start event and two markers
    Engine::Jump("b", false);                    // not playing: moves even inside the block
    EXPECT_EQ(t->Time(), StoryTimeline::ToMilliseconds(2));
}

// A command listed before a wait point but timed after it stretches the wait's block, so the commands after
// the wait that start earlier are dropped by the timeline: the reader's tap then leads nowhere. The engine
// names them; a list in time order is prepared without a word.
TEST_F(EngineTest, CommandsStartingBeforeTheirBlockOpensAreNamed) {
    struct Case {
        const char* name;
        CommandList commands;
        const char* warning; // nullptr: none
    };
    // In the second case late stretches block 0 to 4.5 s before w closes it, so block 1 opens at
    // 4.50 s. b at 1 s starts earlier and is dropped, while c at 5 s is in time and does not
    // appear in the warning. In the first case w closes block 0 at 0.5 s, before b, so late does
    // no harm.
    const Case cases[] = {
        {"in order",
         {Cmd(Kind::Plain, "a", 0), Cmd(Kind::Wait, "w", 0.5f), Cmd(Kind::Plain, "b", 1), Cmd(Kind::Plain, "late", 4)},
         nullptr},
        {"timed after the wait it is listed before",
         {Cmd(Kind::Plain, "a", 0), Cmd(Kind::Plain, "late", 4.5f), Cmd(Kind::Wait, "w", 0.5f),
          Cmd(Kind::Plain, "b", 1), Cmd(Kind::Plain, "c", 5)},
         "the first starts at 1.00 s, before its timeline block opens at 4.50 s: \"b\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::ResetStaticsForTesting();
        // A new engine for each pass, so the timeline checked below is the one just loaded.
        engine = std::make_unique<Engine>();
        ScriptModule m;
        Engine::RegisterModule(&m, false, 0);
        // Starts before SetChapter, so a warning is caught whether the chapter or the load brings
        // it up.
        test::LogCapture capture;
        Engine::SetChapter(MakeChapter("C", {{"S1", c.commands}}));
        Engine::Load("S1");
        if (c.warning) {
            EXPECT_EQ(capture.Count(platform::LogLevel::Warning), 1u);
            EXPECT_TRUE(capture.Contains(platform::LogLevel::Warning, c.warning));
            EXPECT_FALSE(engine->CurrentTimeline()->HasEvent("b")) << "the timeline dropped it";
        } else {
            EXPECT_EQ(capture.Count(platform::LogLevel::Warning), 0u);
        }
        Engine::UnregisterModule(&m);
    }
}

TEST_F(EngineTest, SettingsAndContentModeReachTheirModules) {
    FakeEngineModule m;
    Engine::RegisterModule(&m, false, 0);
    PlaybackSettings settings;
    Engine::ApplySettings(&settings);
    Engine::ApplySettings(nullptr);
    // Two calls but one report: null settings are not passed on to the modules.
    EXPECT_EQ(m.settingsCalls, 1);
    Engine::SetContentMode(true, true, false);
    EXPECT_EQ(m.modeCalls, 1);
    EXPECT_TRUE(m.lastAutoMode);
}

TEST_F(EngineTest, PausingStopsTheTimelineButNotTheModules) {
    ScriptModule m;
    Engine::RegisterModule(&m, false, 0);
    Engine::SetChapter(MakeChapter("C", {{"S1", {Cmd(Kind::Plain, "a", 0), Cmd(Kind::Plain, "b", 1)}}}));
    Engine::Load("S1");
    // Two frames advance by zero and the third by 0.1 s, so a has fired and b at 1 s is still
    // ahead when the pause begins.
    for (int i = 0; i < 3; ++i)
        Frame(0.1f);
    Engine::SetPaused(true);
    EXPECT_TRUE(Engine::IsPaused());
    // Being paused counts as not ready, although the state is loaded and keeps its place.
    EXPECT_FALSE(Engine::IsReady());
    const int32_t time = engine->CurrentTimeline()->Time();
    m.ClearCounts();
    for (int i = 0; i < 3; ++i)
        Frame(0.1f);
    EXPECT_EQ(engine->CurrentTimeline()->Time(), time);
    EXPECT_EQ(m.updateCalls, 3);
    Engine::SetPaused(false);
    // From 0.1 s this goes to 1.1 s, which passes b. Ending a pause is no jump, so no frames of
    // zero come first; otherwise b would not fire here.
    Frame(1);
    EXPECT_EQ(m.fired, (Names{"a", "b"}));
}

TEST_F(EngineTest, OnlyTheFirstEngineIsTheInstance) {
    // Made while the engine of the fixture is alive, so it does not become the instance.
    Engine second;
    EXPECT_EQ(Engine::Instance(), engine.get());
    engine.reset();
    // The second engine still exists but does not move up when the first one goes.
    EXPECT_EQ(Engine::Instance(), nullptr);
    EXPECT_FALSE(Engine::IsReady());
    // Without an instance the call still gives a map to work with, and an empty one.
    EXPECT_TRUE(Engine::GetVariablesForWrite().empty());
}

} // namespace
} // namespace narravel::player

namespace narravel::player {
namespace {

TEST(EngineInWorld, TheWorldRunsTheFrameStepWithItsFrameTime) {
    // This test does without the fixture, so it resets the statics itself, before and after.
    Engine::ResetStaticsForTesting();
    platform::World world(std::make_unique<platform::ManualClock>(0.5));
    auto* entity = world.CreateEntity("Engine");
    // The world holds the engine as a component; the test has a plain pointer and must not delete
    // it.
    auto* engine = entity->AddComponent<Engine>();
    ASSERT_EQ(Engine::Instance(), engine);
    test::FakeEngineModule m;
    Engine::RegisterModule(&m, false, 0);
    for (int i = 0; i < 3; ++i)
        world.Tick();
    // Nothing was loaded and no jump was made, so even the first two frames carry the full 0.5 s
    // of the clock.
    EXPECT_EQ(m.updateDts, (std::vector<float>{0.5f, 0.5f, 0.5f}));
    Engine::SetEnabled(false);
    world.Tick();
    // Still 3: the world keeps ticking, but a disabled engine takes no frame step.
    EXPECT_EQ(m.updateCalls, 3);
    Engine::SetEnabled(true);
    world.Tick();
    EXPECT_EQ(m.updateCalls, 4);
    // m was declared after world and is therefore destroyed first, so the engine should have let
    // go of it by then.
    Engine::ResetStaticsForTesting();
}

} // namespace
} // namespace narravel::player
