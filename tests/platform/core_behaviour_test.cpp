// Behaviour callbacks: order, and what happens when behaviours are enabled, disabled, added, destroyed or
// cloned while a frame runs.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "support/log_capture.h"

namespace narravel::platform {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Writes "<label>.<Callback>" into a shared journal; hooks let a test act from inside a callback.
class Recorder : public Behaviour {
public:
    Recorder(std::vector<std::string>& journal, std::string label) : journal_(&journal), label_(std::move(label)) {}
    std::unique_ptr<Component> Clone() const override { return CloneByCopy(*this); }
    // Runs on the copy only. The copy still writes to the original's journal, so the added mark is
    // what tells their entries apart: "r" becomes "r'".
    void RemapReferences(const CloneMap& map) override {
        map.Remap(target);
        map.Remap(targetRef);
        label_ += "'";
    }

    // Keyed by callback name without the label, for example "Update". Many hooks capture locals of
    // the test by reference, so one set for OnDisable or OnDestroy must have run before the test
    // body returns: the fixture's world is destroyed later and sends those callbacks to whatever
    // is left.
    std::map<std::string, std::function<void()>> hooks;
    Entity* target = nullptr;
    Ref<Transform> targetRef;

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnPause(bool paused) override { Note(paused ? "OnPause(true)" : "OnPause(false)"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const std::string& callback) {
        // The entry is written before the hook runs, so whatever the hook causes appears after it
        // in the journal, and an exception from a hook does not lose the entry.
        journal_->push_back(label_ + "." + callback);
        auto it = hooks.find(callback);
        if (it != hooks.end() && it->second) it->second();
    }
    std::vector<std::string>* journal_;
    std::string label_;
};

// Provides no Clone of its own, which makes it the component that cloning has to leave out.
class NotClonable : public Component {};

class BehaviourTest : public ::testing::Test {
protected:
    BehaviourTest() : world(std::make_unique<ManualClock>(0.1)) {
        world.SetRenderHook([this] { journal.push_back("render"); });
    }
    // On an active entity Awake and OnEnable run inside AddComponent, so hooks set on the returned
    // recorder are too late for those two callbacks.
    Recorder* Add(Entity* e, const std::string& label) { return e->AddComponent<Recorder>(journal, label); }
    // Runs one frame and returns what it recorded.
    std::vector<std::string> Frame() {
        // Drops what was recorded since the last frame. Callbacks caused between frames must
        // therefore be checked before this is called.
        journal.clear();
        world.Tick();
        return journal;
    }

    // Must stay declared before the world: members are destroyed in reverse order, and the world's
    // destruction still makes recorders write their OnDisable and OnDestroy entries here.
    std::vector<std::string> journal;
    World world;
};

TEST_F(BehaviourTest, AddOnActiveEntityAwakesAndEnablesAtOnceThenStartsBeforeFirstUpdate) {
    Entity* e = world.CreateEntity("e");
    Add(e, "a");
    EXPECT_THAT(journal, ElementsAre("a.Awake", "a.OnEnable"));
    EXPECT_THAT(Frame(), ElementsAre("a.Start", "a.Update", "a.LateUpdate", "render"));
    EXPECT_THAT(Frame(), ElementsAre("a.Update", "a.LateUpdate", "render"));
}

// The order is that in which the behaviours were added. Entity "first" is older, yet its "a" comes
// between "b" and "c" of the second entity, and every behaviour finishes one step before the next
// step begins.
TEST_F(BehaviourTest, EachStepRunsInCreationOrderAcrossEntities) {
    Entity* first = world.CreateEntity("first");
    Entity* second = world.CreateEntity("second");
    Add(second, "b");
    Add(first, "a");
    Add(second, "c");
    journal.clear();
    EXPECT_THAT(Frame(), ElementsAre("b.Start", "a.Start", "c.Start", "b.Update", "a.Update", "c.Update",
                                     "b.LateUpdate", "a.LateUpdate", "c.LateUpdate", "render"));
}

TEST_F(BehaviourTest, InactiveEntityDefersAwakeUntilActivatedAndDisabledBehaviourOnlyAwakes) {
    Entity* e = world.CreateEntity("e");
    e->SetActive(false);
    Recorder* a = Add(e, "a");
    Recorder* b = Add(e, "b");
    b->SetEnabled(false);
    EXPECT_THAT(journal, IsEmpty());
    EXPECT_THAT(Frame(), ElementsAre("render"));
    journal.clear();
    e->SetActive(true);
    // Each behaviour is completed before the next is touched: "a" gets both callbacks, then "b"
    // gets Awake alone because it is disabled. Awake thus depends on the entity being active, and
    // OnEnable on both switches.
    EXPECT_THAT(journal, ElementsAre("a.Awake", "a.OnEnable", "b.Awake"));
    EXPECT_TRUE(a->IsActiveAndEnabled());
    EXPECT_FALSE(b->IsActiveAndEnabled());
    EXPECT_THAT(Frame(), ElementsAre("a.Start", "a.Update", "a.LateUpdate", "render"));
    journal.clear();
    b->SetEnabled(true);
    EXPECT_THAT(journal, ElementsAre("b.OnEnable"));
    EXPECT_THAT(Frame(), ElementsAre("b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "render"));
}

TEST_F(BehaviourTest, ParentDeactivationDisablesTheSubtreeParentFirstAndReactivationDoesNotAwakeAgain) {
    Entity* parent = world.CreateEntity("p");
    Entity* child = world.CreateEntity("c", parent);
    Add(parent, "p");
    Add(child, "c");
    // Uses up the Start callbacks, so the last expectation can show that reactivation brings
    // neither Awake nor Start again.
    Frame();
    journal.clear();
    parent->SetActive(false);
    EXPECT_FALSE(child->ActiveInHierarchy());
    // The child's own switch is untouched. Only the combined state changes, which is why
    // reactivating the parent is enough to bring the child back.
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_THAT(journal, ElementsAre("p.OnDisable", "c.OnDisable"));
    EXPECT_THAT(Frame(), ElementsAre("render"));
    journal.clear();
    parent->SetActive(true);
    EXPECT_THAT(journal, ElementsAre("p.OnEnable", "c.OnEnable"));
    EXPECT_THAT(Frame(), ElementsAre("p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate", "render"));
}

TEST_F(BehaviourTest, ReparentingUnderAnInactiveParentDisables) {
    Entity* hidden = world.CreateEntity("hidden");
    hidden->SetActive(false);
    Entity* e = world.CreateEntity("e");
    Add(e, "a");
    journal.clear();
    // The callback comes from SetParent itself, with no frame run in between.
    e->SetParent(hidden);
    EXPECT_THAT(journal, ElementsAre("a.OnDisable"));
}

TEST_F(BehaviourTest, DisablingALaterBehaviourDuringUpdateSkipsItsTurnAtOnce) {
    Entity* e = world.CreateEntity("e");
    Recorder* a = Add(e, "a");
    Recorder* b = Add(e, "b");
    Frame();
    // "b" has already started and is waiting for its turn when "a" disables it. It loses both
    // Update and LateUpdate of this frame, so the enabled state is looked at when each turn comes
    // and not once per frame.
    a->hooks["Update"] = [&] { b->SetEnabled(false); };
    EXPECT_THAT(Frame(), ElementsAre("a.Update", "b.OnDisable", "a.LateUpdate", "render"));
}

TEST_F(BehaviourTest, EnablingDuringUpdateGivesALaterStartedBehaviourItsTurnAndAnEarlierOneNextFrame) {
    Entity* e = world.CreateEntity("e");
    Recorder* early = Add(e, "early");
    Recorder* mid = Add(e, "mid");
    Recorder* late = Add(e, "late");
    // Without this frame "early" and "late" would still be waiting for Start, and a behaviour that
    // has not started gets no turn in the frame that enables it.
    Frame(); // all started
    early->SetEnabled(false);
    late->SetEnabled(false);
    journal.clear();
    mid->hooks["Update"] = [&] {
        early->SetEnabled(true);
        late->SetEnabled(true);
    };
    // The Update step has already passed "early", so its next Update is a frame away, while "late"
    // is still ahead and gets one now. LateUpdate has not begun yet, so it reaches all three.
    EXPECT_THAT(Frame(), ElementsAre("mid.Update", "early.OnEnable", "late.OnEnable", "late.Update", "early.LateUpdate",
                                     "mid.LateUpdate", "late.LateUpdate", "render"));
}

TEST_F(BehaviourTest, EnablingANeverStartedBehaviourDuringUpdateStartsItNextFrame) {
    Entity* e = world.CreateEntity("e");
    Recorder* a = Add(e, "a");
    Recorder* b = Add(e, "b");
    b->SetEnabled(false);
    Frame();
    // "b" has awoken but never started, and this frame's Start step is over. It gets OnEnable at
    // once, but neither Update nor LateUpdate until the next frame has started it.
    a->hooks["Update"] = [&] { b->SetEnabled(true); };
    EXPECT_THAT(Frame(), ElementsAre("a.Update", "b.OnEnable", "a.LateUpdate", "render"));
    a->hooks.clear();
    EXPECT_THAT(Frame(), ElementsAre("b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "render"));
}

TEST_F(BehaviourTest, BehaviourAddedDuringUpdateAwakesAtOnceAndFirstUpdatesNextFrame) {
    Entity* e = world.CreateEntity("e");
    Recorder* a = Add(e, "a");
    Frame();
    a->hooks["Update"] = [&] {
        Add(e, "new");
        // Removes the hook after one use. Otherwise the second frame would add another behaviour
        // and change the expected order.
        a->hooks.clear();
    };
    EXPECT_THAT(Frame(), ElementsAre("a.Update", "new.Awake", "new.OnEnable", "a.LateUpdate", "render"));
    EXPECT_THAT(Frame(),
                ElementsAre("new.Start", "a.Update", "new.Update", "a.LateUpdate", "new.LateUpdate", "render"));
}

TEST_F(BehaviourTest, DisablingBeforeTheStartStepPostponesStart) {
    Entity* e = world.CreateEntity("e");
    Recorder* a = Add(e, "a");
    // Awake and OnEnable have run by now, but Start is still due. A frame passes without it, and
    // it comes once the behaviour is enabled again.
    a->SetEnabled(false);
    EXPECT_THAT(Frame(), ElementsAre("render"));
    a->SetEnabled(true);
    EXPECT_THAT(Frame(), ElementsAre("a.Start", "a.Update", "a.LateUpdate", "render"));
}

TEST_F(BehaviourTest, DestroyDuringUpdateSkipsTheRestOfTheFrameAndTearsDownAfterRender) {
    Entity* e = world.CreateEntity("e");
    Entity* victim = world.CreateEntity("victim");
    Entity* child = world.CreateEntity("child", victim);
    Recorder* a = Add(e, "a");
    Recorder* v1 = Add(victim, "v1");
    Add(victim, "v2");
    Add(child, "c");
    Frame();
    Ref<Recorder> ref(v1);
    Ref<Entity> childRef(child);
    // Destroy only marks the victim here: handles still resolve and the pointer remains usable,
    // while GetComponent already passes over its components. The actual removal waits until the
    // frame has rendered.
    a->hooks["Update"] = [&] {
        victim->Destroy();
        EXPECT_TRUE(ref) << "still there until the end of the frame";
        EXPECT_TRUE(victim->IsDestroying());
        EXPECT_EQ(victim->GetComponent<Recorder>(), nullptr) << "pending components are not found";
    };
    // Nothing below the victim gets Update or LateUpdate, since "a" runs first. In the teardown
    // each component gets OnDisable and OnDestroy together, and the parent's components go before
    // the child's.
    EXPECT_THAT(Frame(), ElementsAre("a.Update", "a.LateUpdate", "render", "v1.OnDisable", "v1.OnDestroy",
                                     "v2.OnDisable", "v2.OnDestroy", "c.OnDisable", "c.OnDestroy"));
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(world.Find("victim"), nullptr);
    EXPECT_EQ(world.EntityCount(), 1u);
}

TEST_F(BehaviourTest, DestroyingAComponentLeavesTheEntityAndDestroyCallbacksMayDestroyMore) {
    Entity* e = world.CreateEntity("e");
    Entity* other = world.CreateEntity("other");
    Recorder* a = Add(e, "a");
    Add(e, "b");
    Add(other, "o");
    // Asks for another destruction while the teardown is already running. It must be carried out
    // in that same pass, so "o" still has its full frame and its callbacks follow those of "a".
    // `other` is captured by reference, and the hook runs within the frame below.
    a->hooks["OnDestroy"] = [&] { other->Destroy(); };
    Frame();
    a->Destroy();
    a->Destroy(); // repeated calls are ignored
    EXPECT_THAT(Frame(), ElementsAre("b.Update", "o.Update", "b.LateUpdate", "o.LateUpdate", "render", "a.OnDisable",
                                     "a.OnDestroy", "o.OnDisable", "o.OnDestroy"));
    ASSERT_EQ(world.Find("e"), e);
    EXPECT_EQ(e->GetComponents<Recorder>().size(), 1u);
    EXPECT_EQ(world.Find("other"), nullptr);
}

// The destroy callbacks answer Awake: a behaviour whose entity was never active has had no Awake,
// so it is removed without OnDisable or OnDestroy.
TEST_F(BehaviourTest, NeverAwokenBehaviourGetsNoDestroyCallbacks) {
    Entity* e = world.CreateEntity("e");
    e->SetActive(false);
    Add(e, "a");
    world.Destroy(e);
    EXPECT_THAT(Frame(), ElementsAre("render"));
}

TEST_F(BehaviourTest, TransformCannotBeDestroyedAlone) {
    test::LogCapture logs;
    Entity* e = world.CreateEntity("e");
    world.Destroy(&e->GetTransform());
    // The tick gives a wrongly accepted request the chance to take effect before the entity is
    // looked up.
    world.Tick();
    EXPECT_TRUE(logs.ContainsError("cannot be destroyed apart from its entity"));
    EXPECT_EQ(world.Find("e"), e);
}

TEST_F(BehaviourTest, PauseReachesOnlyActiveAndEnabledBehavioursOncePerChange) {
    Entity* e = world.CreateEntity("e");
    Add(e, "a");
    Add(e, "b")->SetEnabled(false);
    journal.clear();
    world.SetPaused(true);
    // Asks for the state that already holds, so it must add no second entry. "b" is awake but
    // disabled and hears of neither change.
    world.SetPaused(true);
    world.SetPaused(false);
    EXPECT_THAT(journal, ElementsAre("a.OnPause(true)", "a.OnPause(false)"));
}

TEST_F(BehaviourTest, ExceptionInUpdateIsLoggedAndTheFrameGoesOn) {
    test::LogCapture logs;
    Entity* e = world.CreateEntity("thrower");
    Recorder* a = Add(e, "a");
    Add(e, "b");
    Frame();
    // The throw costs "a" only the rest of its own Update: "b" still has its turn, and "a" stays
    // enabled and gets LateUpdate in the same frame. The log names the callback and the entity.
    a->hooks["Update"] = [] { throw std::runtime_error("boom"); };
    EXPECT_THAT(Frame(), ElementsAre("a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate", "render"));
    EXPECT_TRUE(logs.ContainsError("Exception in Update (thrower): boom"));
}

TEST_F(BehaviourTest, CloneCopiesTheTreeRemapsInnerReferencesAndAwakesParentFirst) {
    test::LogCapture logs;
    Entity* outside = world.CreateEntity("outside");
    Entity* root = world.CreateEntity("root");
    root->SetLayer(5);
    root->GetTransform().SetLocalPosition({1, 2, 3});
    Entity* child = world.CreateEntity("child", root);
    Entity* hidden = world.CreateEntity("hidden", root);
    hidden->SetActive(false);
    Recorder* r = Add(root, "r");
    // The references point in different directions: from the root down to a child, from the child
    // up to the root, to the child's own transform, and out of the tree. Remapping a downward one
    // needs the child's copy to exist, so it can only be done once the tree has been copied.
    r->target = child;
    r->targetRef = &outside->GetTransform();
    Recorder* c = Add(child, "c");
    c->target = root;
    c->targetRef = &child->GetTransform();
    Add(child, "off")->SetEnabled(false);
    root->AddComponent<NotClonable>();
    // Starts the originals. The copies nevertheless get a Start of their own in the last
    // expectation, so having started is not carried over.
    Frame();
    journal.clear();

    Entity* copy = world.Clone(*root);
    ASSERT_NE(copy, nullptr);
    // The marked labels show that references are remapped before the first Awake, so a copy can
    // use them there. The disabled "off" is copied as disabled and only awakes, and the inactive
    // "hidden" is copied as inactive.
    EXPECT_THAT(journal, ElementsAre("r'.Awake", "r'.OnEnable", "c'.Awake", "c'.OnEnable", "off'.Awake"));
    EXPECT_TRUE(logs.Contains(LogLevel::Warning, "cannot be cloned"));
    EXPECT_EQ(copy->GetComponent<NotClonable>(), nullptr);
    EXPECT_EQ(copy->Name(), "root");
    EXPECT_EQ(copy->Layer(), 5);
    EXPECT_EQ(copy->GetTransform().LocalPosition(), (Vector3{1, 2, 3}));
    ASSERT_EQ(copy->ChildCount(), 2u);
    Entity* childCopy = copy->Find("child");
    ASSERT_NE(childCopy, nullptr);
    EXPECT_NE(childCopy, child);
    EXPECT_FALSE(copy->Find("hidden")->ActiveSelf());

    Recorder* rCopy = copy->GetComponent<Recorder>();
    EXPECT_EQ(rCopy->target, childCopy) << "inside the subtree: the copy";
    EXPECT_EQ(rCopy->targetRef.Get(), &outside->GetTransform()) << "outside the subtree: kept";
    Recorder* cCopy = childCopy->GetComponent<Recorder>();
    EXPECT_EQ(cCopy->target, copy);
    EXPECT_EQ(cCopy->targetRef.Get(), &childCopy->GetTransform());
    // Components keep the order in which they were added, so index 1 is the copy of "off".
    EXPECT_FALSE(childCopy->GetComponents<Recorder>()[1]->IsEnabled());

    // The copies come after every existing behaviour in creation order.
    EXPECT_THAT(Frame(), ElementsAre("r'.Start", "c'.Start", "r.Update", "c.Update", "r'.Update", "c'.Update",
                                     "r.LateUpdate", "c.LateUpdate", "r'.LateUpdate", "c'.LateUpdate", "render"));
}

TEST_F(BehaviourTest, CloneIntoTheSourceItselfCopiesOnlyWhatExistedBefore) {
    Entity* root = world.CreateEntity("root");
    world.CreateEntity("a", root);
    // The copy becomes a child of the entity being copied. The children to copy must be settled
    // before it is attached, or it would contain itself. Two entities become four: root, "a", the
    // copy and its own "a".
    Entity* copy = world.Clone(*root, root);
    EXPECT_EQ(copy->Parent(), root);
    EXPECT_EQ(root->ChildCount(), 2u);
    EXPECT_EQ(copy->ChildCount(), 1u);
    EXPECT_EQ(world.EntityCount(), 4u);
}

TEST_F(BehaviourTest, CloneOfAnInactiveRootStaysAsleep) {
    Entity* root = world.CreateEntity("root");
    root->SetActive(false);
    Add(root, "r");
    Entity* copy = world.Clone(*root);
    // The copy takes over the inactive state, so its Awake waits for activation just as it does
    // for a newly created entity.
    EXPECT_THAT(journal, IsEmpty());
    copy->SetActive(true);
    EXPECT_THAT(journal, ElementsAre("r'.Awake", "r'.OnEnable"));
}

TEST_F(BehaviourTest, WorldDestructionTearsEverythingDown) {
    // Lives outside the inner scope because the last two entries are written while the world is
    // being destroyed.
    std::vector<std::string> log;
    {
        World w(std::make_unique<ManualClock>());
        Entity* e = w.CreateEntity("e");
        e->AddComponent<Recorder>(log, "a");
        w.Tick();
    }
    EXPECT_THAT(
        log, ElementsAre("a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"));
}

// --- handles ---

TEST(ObjectHandle, StaleHandlesResolveToNothingEvenWhenTheSlotIsReused) {
    World world(std::make_unique<ManualClock>());
    Entity* e = world.CreateEntity("e");
    ObjectHandle old = e->GetHandle();
    Ref<Entity> ref(e);
    EXPECT_EQ(Object::Resolve(old), e);
    world.DestroyImmediate(e);
    EXPECT_EQ(Object::Resolve(old), nullptr);
    EXPECT_FALSE(ref);
    // New objects reuse freed slots; the old handle must not find them.
    std::vector<Entity*> made;
    for (int i = 0; i < 8; ++i)
        made.push_back(world.CreateEntity("n"));
    // The test means something only if a new entity really took the freed slot, so that is checked
    // as well. With equal indexes the old handle still finds nothing, so a handle must be matched
    // by more than its index.
    bool reused = false;
    for (Entity* m : made)
        reused |= m->GetHandle().index == old.index;
    EXPECT_TRUE(reused);
    EXPECT_EQ(Object::Resolve(old), nullptr);
    // An empty handle and one with an index far beyond the slots in use both resolve to null.
    EXPECT_EQ(Object::Resolve({}), nullptr);
    EXPECT_EQ(Object::Resolve({0xFFFFFFF0u, 1}), nullptr);
}

TEST(ObjectHandle, ComponentHandlesDieWithTheirEntityAndNothingLeaks) {
    // Compared with the count at the end instead of zero, so objects alive before the test do not
    // matter.
    size_t before = Object::LiveCount();
    {
        World world(std::make_unique<ManualClock>());
        Entity* e = world.CreateEntity("e");
        Entity* c = world.CreateEntity("c", e);
        Ref<Transform> t(&c->GetTransform());
        world.Destroy(e);
        // Carries out the pending destruction without running a frame. The child's transform goes
        // with its grandparent object "e", while "kept" is left for the world's destructor.
        world.FlushDestroyed();
        EXPECT_FALSE(t);
        world.CreateEntity("kept");
    }
    EXPECT_EQ(Object::LiveCount(), before);
}

// --- hierarchy queries ---

TEST(EntityHierarchy, FindPathsComponentsInChildrenAndCycles) {
    test::LogCapture logs;
    World world(std::make_unique<ManualClock>());
    Entity* a = world.CreateEntity("a");
    Entity* b = world.CreateEntity("b", a);
    Entity* c = world.CreateEntity("c", b);
    Entity* d = world.CreateEntity("d", a);
    std::vector<std::string> j;
    Recorder* rc = c->AddComponent<Recorder>(j, "rc");
    Recorder* rd = d->AddComponent<Recorder>(j, "rd");
    EXPECT_EQ(world.Find("a/b/c"), c);
    EXPECT_EQ(world.Find("/a/d"), d);
    // An empty part between two slashes matches no child, although a leading slash, as in the line
    // above, is accepted.
    EXPECT_EQ(world.Find("a//c"), nullptr);
    EXPECT_EQ(world.Find("a/x"), nullptr);
    EXPECT_EQ(a->Find("b/c"), c);
    EXPECT_EQ(c->Path(), "a/b/c");
    EXPECT_EQ(world.FindByName("d"), d);
    // The search goes depth first: "rc" lies two levels down under "b", but is found before "rd"
    // on the direct child "d". Once "b" is inactive its whole branch is skipped, unless inactive
    // entities are asked for.
    EXPECT_EQ(a->GetComponentInChildren<Recorder>(), rc);
    b->SetActive(false);
    EXPECT_EQ(a->GetComponentInChildren<Recorder>(), rd);
    EXPECT_EQ(a->GetComponentInChildren<Recorder>(true), rc);
    EXPECT_EQ(a->GetComponentsInChildren<Recorder>(true).size(), 2u);
    // The search upwards begins at the entity itself, so "c" finds its own transform and not that
    // of "b".
    EXPECT_EQ(c->GetComponentInParent<Transform>(), &c->GetTransform());
    EXPECT_EQ(world.FindByName("c"), nullptr);
    EXPECT_EQ(world.FindByName("c", true), c);

    // "c" lies below "a", so accepting this would close a loop. The call is refused with a logged
    // error and "a" remains a root.
    EXPECT_FALSE(a->SetParent(c));
    EXPECT_TRUE(logs.ContainsError("cannot become a child of itself"));
    EXPECT_EQ(a->Parent(), nullptr);
    // Moving "d" to the front shifts "b" from 0 to 1.
    d->SetSiblingIndex(0);
    EXPECT_EQ(a->Child(0), d);
    EXPECT_EQ(b->SiblingIndex(), 1u);
    // An entity has exactly one transform from its creation, so asking for a second gives null.
    EXPECT_EQ(a->AddComponent<Transform>(), nullptr);
    world.DestroyImmediate(a); // the recorders write to `j`, which dies before the fixture's world
}

} // namespace
} // namespace narravel::platform
