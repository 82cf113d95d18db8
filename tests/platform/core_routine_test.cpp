// Routines against the manual clock: when each wait resumes, stopping, owners going away, nesting.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "support/log_capture.h"

namespace narravel::platform {
namespace {

using ::testing::ElementsAre;

// Sets a flag when destroyed: shows that a stopped routine's frame (and its locals) is gone.
struct Sentinel {
    // Points to a flag outside the coroutine frame, since the flag is read after the frame is
    // gone. It must outlive the routine, because the destructor writes through it.
    bool* destroyed;
    ~Sentinel() { *destroyed = true; }
};

class Host : public Behaviour {};

class RoutineTest : public ::testing::Test {
protected:
    RoutineTest() : world(std::make_unique<ManualClock>(0.1)) {
        host = world.CreateEntity("host")->AddComponent<Host>();
        // Puts "render" in the journal on each tick, so the order of entries shows whether a step
        // ran before or after rendering.
        world.SetRenderHook([this] { Note("render"); });
    }
    void Note(const std::string& s) { journal.push_back(s); }
    // Frame count at which `Note(label)` was called, per label.
    int64_t Frame() const { return world.FrameCount(); }

    World world;
    Host* host = nullptr;
    std::vector<std::string> journal;
};

TEST_F(RoutineTest, FirstStepRunsInsideStartThenOncePerFrameAfterUpdate) {
    class Updater : public Behaviour {
    public:
        explicit Updater(std::vector<std::string>& j) : j_(j) {}
        void Update() override { j_.push_back("Update"); }
        void LateUpdate() override { j_.push_back("LateUpdate"); }
        std::vector<std::string>& j_;
    };
    // Writes to the same journal as the routine, which makes the order between Update, the routine
    // step and LateUpdate visible in one list.
    host->GetEntity().AddComponent<Updater>(journal);
    auto body = [this]() -> Routine {
        Note("step 0");
        co_await NextFrame{};
        Note("step 1");
        co_await NextFrame{};
        Note("step 2");
    };
    RoutineHandle h = host->StartRoutine(body());
    EXPECT_THAT(journal, ElementsAre("step 0"));
    EXPECT_TRUE(world.Routines().IsRunning(h));
    journal.clear();
    world.Tick();
    // The routine step lies between Update and LateUpdate, so a routine sees what Update did in
    // the frame and LateUpdate sees what the routine did.
    EXPECT_THAT(journal, ElementsAre("Update", "step 1", "LateUpdate", "render"));
    journal.clear();
    world.Tick();
    EXPECT_THAT(journal, ElementsAre("Update", "step 2", "LateUpdate", "render"));
    EXPECT_FALSE(world.Routines().IsRunning(h));
}

TEST_F(RoutineTest, RoutineEndingInItsFirstStepReturnsAStaleHandle) {
    auto body = [this]() -> Routine {
        Note("only");
        co_return;
    };
    RoutineHandle h = host->StartRoutine(body());
    // A true handle says that the routine was started, not that it is still running; IsRunning
    // answers the second question.
    EXPECT_TRUE(h);
    EXPECT_FALSE(world.Routines().IsRunning(h));
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

struct SecondsCase {
    const char* name;
    // Seconds the clock advances per tick, before the time scale is applied.
    double step;
    float timeScale;
    // Measured in game time, so a smaller time scale makes the wait take more frames.
    double wait;
    int64_t expectedFrame; // frame in which the wait ends when started during frame 1
};

class SecondsTest : public ::testing::TestWithParam<SecondsCase> {};

TEST_P(SecondsTest, WaitEndsWhenGameTimeHasAdvancedByTheWait) {
    const SecondsCase& c = GetParam();
    World world(std::make_unique<ManualClock>(c.step));
    world.GetTime().SetTimeScale(c.timeScale);
    Host* host = world.CreateEntity("h")->AddComponent<Host>();
    int64_t resumedAt = -1;
    // Starts the wait in a frame that has already advanced game time, so it must count from that
    // moment and not from zero.
    world.Tick(); // frame 1
    auto body = [&]() -> Routine {
        co_await Seconds{c.wait};
        resumedAt = world.FrameCount();
    };
    host->StartRoutine(body());
    // The limit lets the frozen-time case finish: its routine is not resumed, and resumedAt keeps
    // the -1 that the case expects.
    for (int i = 0; i < 40 && resumedAt < 0; ++i)
        world.Tick();
    EXPECT_EQ(resumedAt, c.expectedFrame);
}

// The expected frame is 1 plus the ticks needed to cover the wait. OffGrid needs 0.25 at 0.1 a
// tick, so three ticks and frame 4. HalfSpeed gains 0.05 a tick, so 0.3 takes six ticks and ends
// in frame 7. DoubleSpeed gains 0.2, so 0.4 ends in frame 3. A zero or negative wait still gives
// up one frame.
INSTANTIATE_TEST_SUITE_P(Waits, SecondsTest,
                         ::testing::Values(SecondsCase{"TenthSteps", 0.1, 1, 0.3, 4}, // 0.1+0.1+0.1 sums just under 0.3
                                           SecondsCase{"OffGrid", 0.1, 1, 0.25, 4},
                                           SecondsCase{"HalfSpeed", 0.1, 0.5f, 0.3, 7},
                                           SecondsCase{"DoubleSpeed", 0.1, 2, 0.4, 3},
                                           SecondsCase{"ZeroWaitsOneFrame", 0.1, 1, 0, 2},
                                           SecondsCase{"NegativeWaitsOneFrame", 0.1, 1, -1, 2},
                                           SecondsCase{"FrozenTimeNeverEnds", 0.1, 0, 0.1, -1},
                                           SecondsCase{"LongFrameEndsAtOnce", 5, 1, 2, 2}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(RoutineTest, EndOfFrameResumesAfterRenderAndAWaitBegunThereMeansTheNextFrame) {
    auto body = [this]() -> Routine {
        co_await EndOfFrame{};
        Note("eof " + std::to_string(Frame()));
        // Begun after this frame's render, within the end-of-frame step itself. If that step
        // picked up new waits as well, "eof 1" would appear twice.
        co_await EndOfFrame{};
        Note("eof " + std::to_string(Frame()));
    };
    host->StartRoutine(body());
    world.Tick();
    world.Tick();
    EXPECT_THAT(journal, ElementsAre("render", "eof 1", "render", "eof 2"));
}

TEST_F(RoutineTest, EndOfFrameWaitStartedDuringAFrameEndsTheSameFrame) {
    class Starter : public Behaviour {
    public:
        std::function<void()> onUpdate;
        void Update() override { onUpdate(); }
    };
    auto body = [this]() -> Routine {
        co_await EndOfFrame{};
        Note("eof " + std::to_string(Frame()));
    };
    Starter* s = host->GetEntity().AddComponent<Starter>();
    s->onUpdate = [&] {
        // The frame test starts the routine once, during the Update of frame 2. The render of that
        // frame is still to come, so the wait ends after it and not a frame later.
        if (Frame() == 2) s->StartRoutine(body());
    };
    world.Tick();
    world.Tick();
    EXPECT_THAT(journal, ElementsAre("render", "render", "eof 2"));
}

TEST_F(RoutineTest, UntilGoesOnAtOnceWhenTrueElseChecksOncePerFrame) {
    int checks = 0;
    bool open = false;
    auto body = [&]() -> Routine {
        co_await Until{[] { return true; }};
        Note("passed at once");
        // The condition is tried at the co_await itself, which accounts for the first check inside
        // StartRoutine. Two ticks bring the count to 3, and the tick after `open` is set finds it
        // true in frame 3, before the render.
        co_await Until{[&] {
            ++checks;
            return open;
        }};
        Note("opened in " + std::to_string(Frame()));
    };
    host->StartRoutine(body());
    EXPECT_THAT(journal, ElementsAre("passed at once"));
    EXPECT_EQ(checks, 1);
    world.Tick();
    world.Tick();
    EXPECT_EQ(checks, 3);
    open = true;
    world.Tick();
    EXPECT_THAT(journal, ElementsAre("passed at once", "render", "render", "opened in 3", "render"));
}

TEST_F(RoutineTest, AwaitingAnOperationResumesInTheFirstRoutineStepAfterItCompletes) {
    auto op = std::make_shared<AsyncOperation>();
    int64_t resumed = -1;
    auto body = [&]() -> Routine {
        // Awaits through the shared_ptr; the second body below awaits the operation object
        // directly.
        co_await op;
        resumed = Frame();
    };
    host->StartRoutine(body());
    world.Tick();
    world.Tick();
    bool callback = false;
    op->OnCompleted([&] { callback = true; });
    // Callbacks run inside Complete, but the waiting routine is left for the routine step of the
    // next tick. A Pending differs here: it resumes its waiter within the completing call.
    op->Complete();
    EXPECT_TRUE(callback);
    EXPECT_EQ(resumed, -1) << "completion does not resume the routine inside Complete";
    world.Tick();
    EXPECT_EQ(resumed, 3);
    auto done = std::make_shared<AsyncOperation>();
    done->Complete();
    bool passed = false;
    auto body2 = [&]() -> Routine {
        // Already complete, so there is no suspension and `passed` is set before StartRoutine
        // returns.
        co_await *done;
        passed = true;
    };
    host->StartRoutine(body2());
    EXPECT_TRUE(passed);
}

TEST_F(RoutineTest, StopWhileWaitingDestroysTheFrameAtOnceAndNeverResumes) {
    bool destroyed = false, resumed = false;
    auto body = [&]() -> Routine {
        // A local of the coroutine lives in its frame, so the flag turns true when the frame is
        // destroyed, whether the body reached its end or not.
        Sentinel s{&destroyed};
        co_await Seconds{1};
        resumed = true;
    };
    RoutineHandle h = host->StartRoutine(body());
    world.Tick();
    host->StopRoutine(h);
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(world.Routines().IsRunning(h));
    // Twenty ticks of 0.1 add up to two seconds, well past the one-second wait, so a routine that
    // had survived the stop would have resumed by now.
    for (int i = 0; i < 20; ++i)
        world.Tick();
    EXPECT_FALSE(resumed);
    host->StopRoutine(h); // stale: ignored
    // An empty handle is accepted as well and does nothing.
    world.StopRoutine({});
}

TEST_F(RoutineTest, StoppingAnotherBehavioursRoutineThroughTheWrongBehaviourIsIgnored) {
    Host* other = world.CreateEntity("other")->AddComponent<Host>();
    auto body = []() -> Routine { co_await NextFrame{}; };
    RoutineHandle h = host->StartRoutine(body());
    // The handle is valid, but a behaviour stops just the routines it owns, so the call has no
    // effect on the host's routine.
    other->StopRoutine(h);
    EXPECT_TRUE(world.Routines().IsRunning(h));
}

TEST_F(RoutineTest, OwnerDestroyedWhileWaitingStopsWithoutResumingFromTheDestroyCallOn) {
    bool destroyed = false, resumed = false;
    auto body = [&]() -> Routine {
        Sentinel s{&destroyed};
        co_await NextFrame{};
        resumed = true;
    };
    host->StartRoutine(body());
    // The entity and the routine's frame stay until the tick. Even so, that tick must not resume
    // the routine first, although its NextFrame wait would be over.
    host->GetEntity().Destroy();
    EXPECT_FALSE(destroyed) << "destruction is deferred";
    world.Tick();
    EXPECT_FALSE(resumed);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, DeactivatingTheEntityStopsRoutinesButDisablingTheBehaviourDoesNot) {
    bool destroyedA = false;
    int steps = 0;
    auto counting = [&]() -> Routine {
        for (;;) {
            // Counted before the wait, so the start gives 1 and the tick after disabling gives 2.
            // Disabling the behaviour therefore leaves its routines running.
            ++steps;
            co_await NextFrame{};
        }
    };
    auto guarded = [&]() -> Routine {
        Sentinel s{&destroyedA};
        co_await Seconds{100};
    };
    host->StartRoutine(counting());
    host->StartRoutine(guarded());
    host->SetEnabled(false);
    world.Tick();
    EXPECT_EQ(steps, 2);
    host->GetEntity().SetActive(false);
    // Deactivation destroys the waiting frames inside SetActive, without waiting for a tick as
    // entity destruction does.
    EXPECT_TRUE(destroyedA);
    world.Tick();
    EXPECT_EQ(steps, 2);
    test::LogCapture logs;
    // On an inactive entity the start is refused: the handle tests false and an error is logged.
    EXPECT_FALSE(host->StartRoutine(counting()));
    EXPECT_TRUE(logs.ContainsError("Routine could not be started"));
}

TEST_F(RoutineTest, NestedRoutineRunsInlineAndTheOuterGoesOnWhenItEnds) {
    auto inner = [this](int n) -> Routine {
        Note("inner start");
        // With n of 0 the loop does not wait at all, so the nested routine ends within the step
        // that started it and the outer one goes on in the same frame.
        for (int i = 0; i < n; ++i)
            co_await NextFrame{};
        Note("inner end " + std::to_string(Frame()));
    };
    auto outer = [&]() -> Routine {
        Note("outer start");
        co_await inner(2);
        Note("outer after " + std::to_string(Frame()));
        co_await inner(0);
        Note("outer end " + std::to_string(Frame()));
    };
    host->StartRoutine(outer());
    EXPECT_THAT(journal, ElementsAre("outer start", "inner start"));
    world.Tick();
    world.Tick();
    // Everything from "inner end 2" to "outer end 2" happens in one routine step of frame 2: the
    // first nested routine ends, the outer goes on, and the second nested routine runs through
    // without a wait.
    EXPECT_THAT(journal, ElementsAre("outer start", "inner start", "render", "inner end 2", "outer after 2",
                                     "inner start", "inner end 2", "outer end 2", "render"));
}

TEST_F(RoutineTest, StoppingTheOuterRoutineDestroysTheNestedOne) {
    bool innerGone = false, outerGone = false;
    auto inner = [&]() -> Routine {
        Sentinel s{&innerGone};
        co_await Seconds{10};
    };
    auto outer = [&]() -> Routine {
        Sentinel s{&outerGone};
        co_await inner();
    };
    RoutineHandle h = host->StartRoutine(outer());
    world.Tick();
    // The nested routine has no handle of its own. Stopping the outer one has to take the nested
    // frame with it, or its locals would be left behind.
    world.StopRoutine(h);
    EXPECT_TRUE(innerGone);
    EXPECT_TRUE(outerGone);
}

TEST_F(RoutineTest, AwaitingAHandleWaitsForThatRoutine) {
    auto worker = []() -> Routine {
        co_await NextFrame{};
        co_await NextFrame{};
    };
    RoutineHandle w = world.StartRoutine(worker());
    int64_t joined = -1;
    auto waiter = [&]() -> Routine {
        co_await w;
        joined = Frame();
        // The worker has ended by now, so its handle is stale and the wait is over before it
        // begins. Adding 100 marks that this line was passed in the same step: 2 becomes 102.
        co_await w; // no longer running: goes on at once
        joined += 100;
    };
    host->StartRoutine(waiter());
    world.Tick();
    EXPECT_EQ(joined, -1);
    world.Tick();
    EXPECT_EQ(joined, 102);
}

TEST_F(RoutineTest, ExceptionsEndTheRoutineAndPropagateFromNestedOnes) {
    test::LogCapture logs;
    auto failing = []() -> Routine {
        co_await NextFrame{};
        throw std::runtime_error("nested failure");
    };
    std::string caught;
    auto outer = [&]() -> Routine {
        try {
            // An exception that leaves the nested body comes out of this co_await, so the outer
            // routine can catch it like one from a plain call.
            co_await failing();
        } catch (const std::exception& e) {
            caught = e.what();
        }
        // No routine is above this one to catch it. The scheduler logs the message and ends the
        // routine, and the exception does not come out of Tick.
        throw std::logic_error("outer failure");
    };
    RoutineHandle h = host->StartRoutine(outer());
    world.Tick();
    EXPECT_EQ(caught, "nested failure");
    EXPECT_TRUE(logs.ContainsError("Exception in routine: outer failure"));
    EXPECT_FALSE(world.Routines().IsRunning(h));
}

TEST_F(RoutineTest, RoutineStoppingItselfEndsAtItsNextWait) {
    RoutineHandle self;
    bool gone = false, after = false;
    auto body = [&]() -> Routine {
        Sentinel s{&gone};
        co_await NextFrame{};
        // The routine's frame is executing at this point, so it cannot be destroyed yet. The stop
        // takes effect at the next co_await, and what follows that wait does not run.
        world.StopRoutine(self);
        EXPECT_FALSE(gone) << "the running frame is not destroyed under itself";
        co_await NextFrame{};
        after = true;
    };
    // `self` is assigned after the first step has already run inside StartRoutine. The body uses
    // it past its first wait, when the handle is in place.
    self = world.StartRoutine(body());
    world.Tick();
    EXPECT_TRUE(gone);
    world.Tick();
    EXPECT_FALSE(after);
}

TEST_F(RoutineTest, OwnerDestroyedImmediatelyByItsOwnRoutineIsSafe) {
    Host* victim = world.CreateEntity("victim")->AddComponent<Host>();
    bool gone = false;
    auto body = [&]() -> Routine {
        Sentinel s{&gone};
        co_await NextFrame{};
        // Destroys the entity whose routine is making this very call. The frame has to last until
        // the co_await below; by the end of the tick both the frame and the entity are gone.
        world.Destroy(&victim->GetEntity());
        co_await NextFrame{};
    };
    victim->StartRoutine(body());
    world.Tick();
    EXPECT_TRUE(gone);
    EXPECT_EQ(world.Find("victim"), nullptr);
}

TEST_F(RoutineTest, RoutinesResumeInStartOrderAndOnesStartedDuringTheStepWaitTheirTurn) {
    // A coroutine lambda's captures live in the closure, so `late` must outlive the routine it starts.
    auto late = [&]() -> Routine {
        Note("late first step");
        co_await NextFrame{};
        Note("late");
    };
    auto a = [&]() -> Routine {
        co_await NextFrame{};
        Note("a");
        // The new routine's first step runs here, nested in the step of `a`, and so ahead of `b`.
        // Its NextFrame wait must not be met by the pass in progress, or "late" would show up
        // before the first render.
        world.StartRoutine(late());
    };
    auto b = [&]() -> Routine {
        co_await NextFrame{};
        Note("b");
    };
    world.StartRoutine(a());
    world.StartRoutine(b());
    world.Tick();
    world.Tick();
    EXPECT_THAT(journal, ElementsAre("a", "late first step", "b", "render", "late", "render"));
}

TEST_F(RoutineTest, MainThreadQueueRunsPostedWorkOncePerFrameBeforeBehaviours) {
    // Posts from another thread. The join below makes sure that all three tasks are queued before
    // the tick and ahead of the work posted afterwards.
    std::thread poster([&] {
        for (int i = 0; i < 3; ++i)
            world.MainThread().Post([&, i] { Note("task " + std::to_string(i)); });
    });
    poster.join();
    // Work posted while the queue is being drained is kept for the next tick. If it ran in the
    // same drain, a task that posts itself again would keep the tick from ending.
    world.MainThread().Post([&] { world.MainThread().Post([&] { Note("posted while draining"); }); });
    world.Tick();
    EXPECT_THAT(journal, ElementsAre("task 0", "task 1", "task 2", "render"));
    world.Tick();
    EXPECT_THAT(journal, ElementsAre("task 0", "task 1", "task 2", "render", "posted while draining", "render"));
}

} // namespace
} // namespace narravel::platform
