/*
 * Checks how a module's handler table picks a handler by command type, and how the engine uses
 * that table. The two recording modules append to a list from inside their handlers, so a test can
 * tell which handler ran and in what order. The first covers Apply, the second Preload, and the
 * table keeps the two sets of handlers apart. The engine test then plays a small chapter and
 * checks both the calls that reach the module and the warnings for kinds nobody handles.
 */
#include "engine/command_handlers.h"

#include <gtest/gtest.h>

#include "drama/commands/ui_commands.h"
#include "engine/engine.h"
#include "resources/asset_batch_loader.h"
#include "support/chapter_builder.h"
#include "support/log_capture.h"

namespace narravel::player {
namespace {

namespace ui = commands::ui;

// A choice kind only this test knows (not a declared record): it falls back to its nearest handled base.
struct LocalChoice : ui::Choice {};
// Derives straight from Command, so there is no handled base to fall back to.
struct Unplayed : Command {};

// Records which handler ran.
class Recorder : public EngineModule {
public:
    Recorder() {
        // Base first: the look-up order must not depend on the order of registration.
        handlers_.On<ui::Choice>(&Recorder::OnChoice);
        handlers_.On<ui::PremiumChoice>(&Recorder::OnPremium);
        handlers_.On<ui::Text>(&Recorder::OnText);
    }

    void SetEnabled(bool) override {}
    void Preload(const CommandList&, AssetRequestSink&) override {}
    bool Apply(StoryTimeline& timeline, const CommandPtr& command, AssetSource& assets) override {
        // Counted before the look-up, so it tells how often the module was asked, whether or not a
        // handler took the command.
        ++applyCalls;
        return handlers_.Apply(*this, timeline, command, assets);
    }
    void ApplyAll(StoryTimeline&, const CommandList&, AssetSource&) override {}
    void UpdateModule(StoryTimeline&, float) override {}
    // Through this the engine can learn which kinds the module plays and need not offer it the
    // others.
    const CommandHandlers* Handlers() const override { return &handlers_; }

    std::vector<std::string> ran;
    int applyCalls = 0;
    // Makes the Text handler run but return false, which is different from having no handler at
    // all.
    bool declineText = false;

private:
    bool OnChoice(StoryTimeline&, const std::shared_ptr<const ui::Choice>& c, AssetSource&) {
        ran.push_back("choice:" + c->id);
        return true;
    }
    bool OnPremium(StoryTimeline&, const std::shared_ptr<const ui::PremiumChoice>& c, AssetSource&) {
        ran.push_back("premium:" + c->id);
        return true;
    }
    bool OnText(StoryTimeline&, const std::shared_ptr<const ui::Text>& c, AssetSource&) {
        ran.push_back("text:" + c->id);
        return !declineText;
    }

    CommandHandlerTable<Recorder> handlers_;
};

// The id is set through the concrete type, before the pointer is returned as a plain CommandPtr.
template <class T> CommandPtr Make(std::string id) {
    auto c = std::make_shared<T>();
    c->id = std::move(id);
    return c;
}

TEST(CommandHandlersTest, EachCommandReachesTheHandlerOfItsNearestHandledType) {
    Recorder recorder;
    StoryTimeline timeline;
    AssetBatchLoader assets;
    struct Case {
        CommandPtr command;
        bool handled;
        const char* ran; // null: no handler ran
    } cases[] = {
        {Make<ui::Choice>("c"), true, "choice:c"},
        {Make<ui::PremiumChoice>("p"), true, "premium:p"}, // derived before base
        {Make<LocalChoice>("l"), true, "choice:l"},        // undeclared type: nearest handled base
        {Make<ui::WaitInput>("w"), false, nullptr},        // a sibling of Choice: no handler
        {Make<Unplayed>("u"), false, nullptr},
        {nullptr, false, nullptr},
    };
    for (const auto& c : cases) {
        // One recorder serves all cases, so the list is cleared to hold only what the current
        // command caused.
        recorder.ran.clear();
        const std::string name = c.command ? c.command->id : "null";
        EXPECT_EQ(recorder.Apply(timeline, c.command, assets), c.handled) << name;
        // Handles takes a reference, so only Apply can be asked about a null command, and it must
        // return false.
        if (c.command) {
            EXPECT_EQ(recorder.Handlers()->Handles(*c.command), c.handled) << name;
        }
        if (c.ran)
            EXPECT_EQ(recorder.ran, std::vector<std::string>{c.ran}) << name;
        else
            EXPECT_TRUE(recorder.ran.empty()) << name;
    }
}

TEST(CommandHandlersDeathTest, ASecondHandlerForOneTypeIsAProgrammerError) {
#if NARRAVEL_CHECKS_ENABLED
    struct Twice : EngineModule {
        void SetEnabled(bool) override {}
        void Preload(const CommandList&, AssetRequestSink&) override {}
        bool Apply(StoryTimeline&, const CommandPtr&, AssetSource&) override { return false; }
        void ApplyAll(StoryTimeline&, const CommandList&, AssetSource&) override {}
        void UpdateModule(StoryTimeline&, float) override {}
        bool On(StoryTimeline&, const std::shared_ptr<const ui::Text>&, AssetSource&) { return true; }
        // Registers in a method that only the death check calls, so the failure happens inside the
        // checked statement.
        void RegisterTwice() {
            table.On<ui::Text>(&Twice::On);
            table.On<ui::Text>(&Twice::On);
        }
        CommandHandlerTable<Twice> table;
    };
    // The statement runs in a child process, so its abort does not end the test program. The text
    // must appear in the child's error output, which rules out a death for another reason.
    EXPECT_DEATH(Twice().RegisterTwice(), "second handler");
#else
    // Without the checks nothing stops the second registration, so there is no death to expect.
    GTEST_SKIP() << "checks are compiled out in this build";
#endif
}

// Modules and the chapter are set through static engine functions and would outlive a test.
// Resetting on both sides keeps this test free of earlier state and leaves none to later ones.
class UnhandledKindTest : public ::testing::Test {
protected:
    void SetUp() override { Engine::ResetStaticsForTesting(); }
    void TearDown() override { Engine::ResetStaticsForTesting(); }
};

TEST_F(UnhandledKindTest, AKindNoModuleHandlesIsLoggedOncePerKindAndTablesAreOfferedOnlyTheirKinds) {
    Engine engine;
    Recorder recorder;
    recorder.declineText = true;
    Engine::RegisterModule(&recorder, false, 0);
    // Two commands of the same unhandled kind sit in one state, so a warning per command would
    // show up as a count above 1.
    auto chapter = test::BuildChapter(
        {{"S", {Make<Unplayed>("u1"), Make<Unplayed>("u2"), Make<ui::Text>("t"), Make<ui::Choice>("c")}}}, {.id = "C"});

    test::LogCapture log;
    Engine::SetChapter(chapter);
    // Starts counting after SetChapter, so only calls made by the two loads below are included.
    recorder.applyCalls = 0;
    // Loading the same state twice offers each command again. Text and Choice reach the module
    // once per load, which gives 2 x 2 = 4 calls, and the Unplayed commands never reach it.
    Engine::Load(Engine::Id("S"), Engine::Id());
    Engine::Load(Engine::Id("S"), Engine::Id());

    // The table's module is asked only about its own kinds (Text, Choice), twice.
    EXPECT_EQ(recorder.applyCalls, 4);
    const auto warnings = log.Entries();
    auto count = [&](std::string_view kind) {
        return std::count_if(warnings.begin(), warnings.end(), [&](const test::LogCapture::Entry& e) {
            // A find result of 0 means that the message starts with this text, not merely that it
            // contains it.
            return e.level == platform::LogLevel::Warning && e.message.find("No engine module handles") == 0 &&
                   e.message.find(kind) != std::string::npos;
        });
    };
    // Two commands in two loads make four chances to warn, but the kind is reported once.
    EXPECT_EQ(count("Unplayed"), 1);
    // A kind in a table is known, also when its handler declines (a module whose UI is not there).
    EXPECT_EQ(count("Narravel.Player.Commands.UI.Text"), 0);
    EXPECT_EQ(count("Choice"), 0);
}

// Preload handlers: one walk over the list in its order, each command to the handler of its nearest
// handled type, looked up apart from the Apply handlers.
class PreloadRecorder : public EngineModule {
public:
    // Choice is again registered before the type derived from it. Text gets only an Apply handler,
    // so the test can see that the two sets do not mix.
    PreloadRecorder() {
        handlers_.OnPreload<ui::Choice>(&PreloadRecorder::PreloadChoice);
        handlers_.OnPreload<ui::PremiumChoice>(&PreloadRecorder::PreloadPremium);
        // One handler for two kinds, through their common base.
        handlers_.OnPreload<ui::Popup>(&PreloadRecorder::PreloadAny);
        handlers_.OnPreload<ui::Banner>(&PreloadRecorder::PreloadAny);
        handlers_.On<ui::Text>(&PreloadRecorder::ApplyText);
    }

    void SetEnabled(bool) override {}
    void Preload(const CommandList& commands, AssetRequestSink& requests) override {
        handlers_.Preload(*this, commands, requests);
    }
    bool Apply(StoryTimeline& timeline, const CommandPtr& command, AssetSource& assets) override {
        return handlers_.Apply(*this, timeline, command, assets);
    }
    void ApplyAll(StoryTimeline&, const CommandList&, AssetSource&) override {}
    void UpdateModule(StoryTimeline&, float) override {}
    const CommandHandlers* Handlers() const override { return &handlers_; }

    std::vector<std::string> ran;

private:
    void PreloadChoice(const std::shared_ptr<const ui::Choice>& c, AssetRequestSink&) {
        ran.push_back("choice:" + c->id);
    }
    void PreloadPremium(const std::shared_ptr<const ui::PremiumChoice>& c, AssetRequestSink&) {
        ran.push_back("premium:" + c->id);
    }
    // Takes the common base, so the same method can be registered for Popup and Banner, and only
    // what Command itself offers can be used here.
    void PreloadAny(const std::shared_ptr<const Command>& c, AssetRequestSink&) { ran.push_back("any:" + c->id); }
    bool ApplyText(StoryTimeline&, const std::shared_ptr<const ui::Text>&, AssetSource&) { return true; }

    CommandHandlerTable<PreloadRecorder> handlers_;
};

TEST(CommandHandlersTest, PreloadHandlersRunInListOrderApartFromTheApplyHandlers) {
    PreloadRecorder recorder;
    AssetBatchLoader assets;
    // Covers the ways to be passed over as well: Text has only an Apply handler, the null entry
    // has no type, and Unplayed has no handled base. LocalChoice falls back to the Choice handler.
    // Banner stands before Popup although it was registered after it, so the result shows list
    // order and not order of registration.
    const CommandList commands = {
        Make<ui::PremiumChoice>("p"), Make<ui::Text>("t"),  Make<LocalChoice>("l"), nullptr,
        Make<ui::Banner>("b"),        Make<ui::Popup>("o"), Make<ui::Choice>("c"),  Make<Unplayed>("u")};
    recorder.Preload(commands, assets);
    EXPECT_EQ(recorder.ran, (std::vector<std::string>{"premium:p", "choice:l", "any:b", "any:o", "choice:c"}));
    // Only the Apply handlers say which kinds the module plays.
    EXPECT_TRUE(recorder.Handlers()->Handles(*Make<ui::Text>("t")));
    // Choice has a preload handler, yet it is not a kind this module plays. The size is 1 for the
    // same reason: the four preload registrations are not counted.
    EXPECT_FALSE(recorder.Handlers()->Handles(*Make<ui::Choice>("c")));
    EXPECT_EQ(recorder.Handlers()->Size(), 1u);
}

} // namespace
} // namespace narravel::player
