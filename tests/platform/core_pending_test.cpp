// Pending results awaited by routines: the routine resumes inside the completing call, at once when the
// result is already there, never once stopped or without its owner; nested routines and void results.
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/lifetime.h"
#include "platform/core/pending.h"
#include "platform/core/world.h"

namespace narravel::platform {
namespace {

using ::testing::ElementsAre;

// Adds nothing to Behaviour: the tests need something on an entity that can own routines.
class Host : public Behaviour {};

class PendingTest : public ::testing::Test {
protected:
    PendingTest() : world(std::make_unique<ManualClock>(0.1)) {
        host = world.CreateEntity("host")->AddComponent<Host>();
    }
    void Note(const std::string& s) { journal.push_back(s); }

    World world;
    Host* host = nullptr;
    std::vector<std::string> journal;
};

// `pending` is taken by value, yet completing the caller's object reaches the routine: copies
// share one state. `journal` is a reference kept in the coroutine frame, so the vector has to
// outlive the routine.
Routine AwaitNumber(Pending<int, std::string> pending, std::vector<std::string>& journal) {
    journal.push_back("waits");
    const Result<int, std::string> result = co_await pending;
    // The result tests true on success, and the side that was not set is left unread: Value is
    // called for a success, Error for a failure.
    journal.push_back(result ? "got " + std::to_string(result.Value()) : "failed: " + result.Error());
    // A second wait of another kind. It shows that a completion carries the routine just as far as
    // its next wait; the last entry needs a Tick.
    co_await NextFrame{};
    journal.push_back("next frame");
}

TEST_F(PendingTest, TheRoutineResumesInsideTheCompletionBeforeTheCallerGoesOn) {
    Pending<int, std::string> pending;
    RoutineHandle h = host->StartRoutine(AwaitNumber(pending, journal));
    world.Tick();
    world.Tick();
    EXPECT_THAT(journal, ElementsAre("waits")) << "frame steps pass a routine waiting for a result by";
    Note("before completion");
    pending.Succeed(7);
    Note("after completion");
    EXPECT_THAT(journal, ElementsAre("waits", "before completion", "got 7", "after completion"));
    // The routine has its number but now sits in NextFrame, so it still counts as running until
    // the next Tick lets it reach its end.
    EXPECT_TRUE(world.Routines().IsRunning(h));
    world.Tick();
    EXPECT_EQ(journal.back(), "next frame");
    EXPECT_FALSE(world.Routines().IsRunning(h));
}

TEST_F(PendingTest, AnErrorIsTheResultTooAndAnAlreadyCompletedResultGoesOnAtOnce) {
    Pending<int, std::string> failed;
    // Completed before any routine awaits it, so the co_await below finds the result and does not
    // suspend. Both journal entries are written before StartRoutine returns.
    failed.Fail("no reply");
    host->StartRoutine(AwaitNumber(failed, journal));
    EXPECT_THAT(journal, ElementsAre("waits", "failed: no reply")) << "all inside the start call";
}

TEST_F(PendingTest, AStoppedRoutineIsNeverResumedAndTheCompletionIsOnlyStored) {
    Pending<int, std::string> pending;
    RoutineHandle h = host->StartRoutine(AwaitNumber(pending, journal));
    // Another routine takes the stopped one's slot: the old wake must not reach it.
    world.Routines().Stop(h);
    Pending<int, std::string> other;
    std::vector<std::string> otherJournal;
    host->StartRoutine(AwaitNumber(other, otherJournal));
    // The stopped routine's wait was registered with `pending`. If the wake went by slot alone it
    // would resume the new occupant, which waits on `other`, and otherJournal would gain an entry
    // too early.
    pending.Succeed(1);
    EXPECT_THAT(journal, ElementsAre("waits"));
    EXPECT_THAT(otherJournal, ElementsAre("waits"));
    // With no routine left to wake, the completion still keeps its value for a later Get.
    EXPECT_TRUE(pending.IsDone());
    EXPECT_EQ(pending.Get().Value(), 1);
    other.Succeed(2);
    EXPECT_THAT(otherJournal, ElementsAre("waits", "got 2"));
}

TEST_F(PendingTest, ARoutineWhoseOwnerIsGoneIsNeverResumed) {
    Pending<int, std::string> pending;
    Host* owner = world.CreateEntity("owner")->AddComponent<Host>();
    owner->StartRoutine(AwaitNumber(pending, journal));
    world.Destroy(&owner->GetEntity());
    // Destroy is deferred, so a Tick is run to carry it out before the completion arrives.
    world.Tick();
    pending.Succeed(1);
    EXPECT_THAT(journal, ElementsAre("waits"));
    EXPECT_EQ(world.Routines().RunningCount(), 0u);
}

TEST_F(PendingTest, ACompletionAfterTheWorldIsGoneTouchesNothing) {
    Pending<int, std::string> pending;
    {
        World other(std::make_unique<ManualClock>(0.1));
        // Started on the world itself, with no behaviour as owner. The block's end then destroys
        // the world while the routine is still waiting.
        other.StartRoutine(AwaitNumber(pending, journal));
    }
    // `pending` outlives the world that ran its waiter. Completing it must notice that the waiter
    // is gone and not reach into the destroyed scheduler.
    pending.Succeed(1);
    EXPECT_THAT(journal, ElementsAre("waits"));
}

TEST_F(PendingTest, ANestedRoutineAwaitsAResultAndItsParentGoesOnInTheSameCall) {
    Pending<void> closed;
    // The lambdas capture by reference and their captures live in the closures, so `child` and
    // `parent` are named locals that outlast the routines, not temporaries.
    auto child = [&]() -> Routine {
        Note("child waits");
        co_await closed;
        Note("child resumed");
    };
    auto parent = [&]() -> Routine {
        co_await child();
        Note("parent resumed");
    };
    host->StartRoutine(parent());
    world.Tick();
    // Three things happen inside this call: the child resumes, it ends, and the parent goes on
    // past its co_await. That is why "completed" comes last, with no Tick in between.
    closed.Succeed();
    Note("completed");
    EXPECT_THAT(journal, ElementsAre("child waits", "child resumed", "parent resumed", "completed"));
}

TEST_F(PendingTest, EveryRoutineAwaitingOneResultResumesInTheOrderItBeganToWait) {
    Pending<int, std::string> pending;
    std::vector<std::string> second;
    host->StartRoutine(AwaitNumber(pending, journal));
    host->StartRoutine(AwaitNumber(pending, second));
    // One completion serves both waiters, and each of them reads the same value: the first to
    // resume does not use the result up.
    pending.Succeed(4);
    EXPECT_THAT(journal, ElementsAre("waits", "got 4"));
    EXPECT_THAT(second, ElementsAre("waits", "got 4"));
}

TEST_F(PendingTest, AResultCompletedFromAnotherRoutinesStepResumesItsWaiterThere) {
    Pending<int, std::string> pending;
    auto producer = [&]() -> Routine {
        co_await NextFrame{};
        Note("producer completes");
        // Called while the scheduler is in the middle of stepping the producer. The waiter runs
        // nested in that step up to its own next wait, then control comes back here, so "got 5"
        // falls between the producer's two notes.
        pending.Succeed(5);
        Note("producer goes on");
    };
    host->StartRoutine(AwaitNumber(pending, journal));
    host->StartRoutine(producer());
    world.Tick();
    EXPECT_THAT(journal, ElementsAre("waits", "producer completes", "got 5", "producer goes on"));
}

TEST(PendingResult, CompletingTwiceIsAProgrammerError) {
#if NARRAVEL_CHECKS_ENABLED
    Pending<int, std::string> pending;
    pending.Succeed(1);
    // The failed check ends the process, hence a death test. Fail after Succeed counts as a second
    // completion although the two set different sides.
    EXPECT_DEATH(pending.Fail("again"), "completed twice");
#else
    GTEST_SKIP() << "checks are compiled away";
#endif
}

TEST(PendingResult, ResultsHoldEitherSideEvenOfOneType) {
    using Text = Result<std::string, std::string>;
    // With one type on both sides the argument alone could not tell a value from an error, so the
    // named factories pick the side.
    const Text ok = Text::Success("value");
    const Text failed = Text::Failure("error");
    EXPECT_TRUE(ok);
    EXPECT_EQ(ok.Value(), "value");
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.Error(), "error");
}

// --- routines that last as long as a lifetime ---

TEST_F(PendingTest, ALifetimeStopsItsRoutinesWhenItEndsIsRenewedOrIsDestroyed) {
    // Every way a lifetime can stop its routines; each pass of the loop builds its own lifetime,
    // pending result and journal.
    enum class How { End, Renew, Destroy };
    for (How how : {How::End, How::Renew, How::Destroy}) {
        auto lifetime = std::make_unique<Lifetime>();
        Pending<int, std::string> pending;
        std::vector<std::string> j;
        RoutineHandle h = lifetime->Start(AwaitNumber(pending, j));
        EXPECT_TRUE(world.Routines().IsRunning(h));
        if (how == How::End) lifetime->End();
        if (how == How::Renew) lifetime->Renew();
        // Leaves `lifetime` null. The code further down uses it again in the Renew case alone.
        if (how == How::Destroy) lifetime.reset();
        EXPECT_FALSE(world.Routines().IsRunning(h));
        // Had the routine merely been forgotten and not stopped, this would add "got 1" to the
        // journal.
        pending.Succeed(1);
        EXPECT_THAT(j, ElementsAre("waits"));
        if (how == How::Renew) {
            std::vector<std::string> fresh;
            Pending<int, std::string> next;
            lifetime->Start(AwaitNumber(next, fresh));
            next.Succeed(2);
            EXPECT_THAT(fresh, ElementsAre("waits", "got 2")) << "a renewed lifetime runs new routines";
        }
    }
}

TEST_F(PendingTest, ALifetimeThatOutlivesItsWorldStopsNothingThere) {
    Lifetime lifetime;
    Pending<int, std::string> pending;
    {
        World other(std::make_unique<ManualClock>(0.1));
        // Two worlds exist here, the fixture's and `other`. Passing the scheduler puts the routine
        // into the one that is about to be destroyed.
        lifetime.Start(other.Routines(), AwaitNumber(pending, journal));
    }
    // The lifetime still remembers a routine whose scheduler no longer exists, so ending it has to
    // skip that routine and not call into the dead world.
    lifetime.End();
    pending.Succeed(1);
    EXPECT_THAT(journal, ElementsAre("waits"));
}

TEST_F(PendingTest, ARoutineThatEndsItsLifetimeInItsFirstStepIsStopped) {
    Lifetime lifetime;
    Pending<void> never;
    auto body = [&]() -> Routine {
        // Runs inside Start, before Start has returned a handle. The routine must still be stopped
        // once it reaches its wait, or it would go on running under a lifetime that has ended.
        lifetime.End();
        co_await never;
        Note("resumed");
    };
    RoutineHandle h = lifetime.Start(body());
    EXPECT_FALSE(world.Routines().IsRunning(h));
    EXPECT_FALSE(lifetime.Start(body())) << "an ended lifetime starts nothing";
}

} // namespace
} // namespace narravel::platform
