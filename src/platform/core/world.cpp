/*
 * Runs one world: its entity trees, the life cycle of its behaviours and the fixed order of steps
 * in a frame. Activation goes down an entity tree and takes behaviours through Awake and then
 * OnEnable, which queues a Start. RunFrame empties that queue before Update, so Update and
 * LateUpdate reach only started behaviours. step_ names the step in progress and keeps frames from
 * nesting. Behaviours sit in one array in registration order; an entry may be null, and RunFrame
 * closes such holes at both its ends.
 */
#include "platform/core/world.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/core/log.h"

namespace narravel::platform {
namespace {

World* gCurrent = nullptr;

} // namespace

void World::LogException(const char* what, const Entity* entity, const char* message) {
    Log::Error(std::string("Exception in ") + what + (entity ? " (" + entity->Path() + ")" : std::string()) + ": " +
               message);
}

World::World() : World(std::make_unique<SteadyClock>()) {}

World::World(std::unique_ptr<Clock> clock) : clock_(std::move(clock)) {
    if (!clock_) clock_ = std::make_unique<SteadyClock>();
    // The first world becomes current by itself; a later one has to call MakeCurrent while that
    // one is current.
    if (!gCurrent) gCurrent = this;
}

World::~World() {
    tearingDown_ = true;
    routines_.StopAll();
    // Callbacks may create entities while the world goes away; after a few passes they are freed silently.
    for (int pass = 0; pass < 3 && !roots_.empty(); ++pass) {
        std::vector<Entity*> roots = roots_;
        for (Entity* e : roots) {
            MarkSubtreeDestroying(*e);
            TearDown(*e);
        }
        // A separate loop, so every root of this pass is torn down before the first one is freed.
        for (Entity* e : roots)
            FreeEntity(e);
    }
    while (!roots_.empty())
        FreeEntity(roots_.back());
    // Stops routines that were started during the teardown above.
    routines_.StopAll();
    if (gCurrent == this) gCurrent = nullptr;
}

World* World::Current() { return gCurrent; }
void World::MakeCurrent() { gCurrent = this; }

void World::SetClock(std::unique_ptr<Clock> clock) {
    // Null is ignored, which keeps clock_ non-null for Tick.
    if (clock) clock_ = std::move(clock);
}

// --- entities ---

Entity* World::CreateEntity(std::string name, Entity* parent) {
    if (parent && parent->world_ != this) {
        Log::Error("World::CreateEntity: the parent of \"" + name + "\" belongs to another world");
        parent = nullptr;
    }
    Entity* e = new Entity(*this, std::move(name));
    ++entityCount_;
    e->parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(e);
    e->activeInHierarchy_ = !parent || parent->activeInHierarchy_;
    if (parent && parent->IsDestroying()) MarkSubtreeDestroying(*e);
    return e;
}

Entity* World::Find(std::string_view path) const {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    // For "/a/b" the first name is "a" and the rest is "b"; an empty path or "/" ends here. If two
    // roots share a name, only the first is searched.
    if (first.empty()) return nullptr;
    for (Entity* root : roots_)
        if (root->name_ == first) return slash == std::string_view::npos ? root : root->Find(path.substr(slash + 1));
    return nullptr;
}

Entity* World::FindByName(std::string_view name, bool includeInactive) const {
    for (Entity* root : roots_) {
        const Entity* found = nullptr;
        root->VisitSubtree(includeInactive, [&](const Entity& e) {
            if (e.name_ == name) found = &e;
            return found == nullptr;
        });
        if (found) return const_cast<Entity*>(found);
    }
    return nullptr;
}

// --- behaviours' life cycle ---

void World::RegisterBehaviour(Behaviour& b) {
    // order_ is the behaviour's index in behaviours_; RunStartStep sorts by it and
    // CompactBehaviours renumbers it.
    b.order_ = behaviours_.size();
    behaviours_.push_back(&b);
}

void World::AwakeAndEnable(Behaviour& b) {
    if (!b.awake_ && !b.IsDestroying()) {
        // Set before the call, so a re-entry from Awake cannot run it twice. EnableBehaviour tests
        // everything again, as Awake may have changed it.
        b.awake_ = true;
        Guard("Awake", &b.GetEntity(), [&] { b.Awake(); });
    }
    EnableBehaviour(b);
}

void World::EnableBehaviour(Behaviour& b) {
    if (b.enabledCalled_ || !b.enabled_ || !b.awake_ || b.IsDestroying() || !b.GetEntity().ActiveInHierarchy()) return;
    // Set before OnEnable, so a behaviour that disables itself there still gets its OnDisable.
    b.enabledCalled_ = true;
    // A handle, because the behaviour may be gone by the Start step. Enabling, disabling and
    // enabling again queues it twice; started_ makes the second entry harmless.
    if (!b.started_) pendingStart_.push_back(b.GetHandle());
    Guard("OnEnable", &b.GetEntity(), [&] { b.OnEnable(); });
}

void World::DisableBehaviour(Behaviour& b) {
    if (!b.enabledCalled_) return;
    b.enabledCalled_ = false;
    Guard("OnDisable", &b.GetEntity(), [&] { b.OnDisable(); });
}

void World::Activate(Entity& e) {
    // Index loops: callbacks may add components or children; those added look after themselves.
    const size_t count = e.components_.size();
    // Both conditions are tested again on each round: a callback may deactivate the entity or
    // shorten the component list.
    for (size_t i = 0; i < count && e.activeInHierarchy_ && i < e.components_.size(); ++i)
        if (auto* b = dynamic_cast<Behaviour*>(e.components_[i].get())) AwakeAndEnable(*b);
    // A copy, since callbacks may change the list; the parent test skips children moved elsewhere
    // meanwhile.
    std::vector<Entity*> children = e.children_;
    for (Entity* c : children)
        if (c->parent_ == &e) c->UpdateActiveInHierarchy();
}

void World::Deactivate(Entity& e) {
    const size_t count = e.components_.size();
    for (size_t i = 0; i < count && !e.activeInHierarchy_ && i < e.components_.size(); ++i)
        if (auto* b = dynamic_cast<Behaviour*>(e.components_[i].get())) {
            // Called apart from DisableBehaviour, which returns early when the behaviour is not
            // enabled; routines stop in that case too, and otherwise before OnDisable.
            b->StopAllRoutines();
            DisableBehaviour(*b);
        }
    std::vector<Entity*> children = e.children_;
    for (Entity* c : children)
        if (c->parent_ == &e) c->UpdateActiveInHierarchy();
}

void World::SetPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    const size_t count = behaviours_.size();
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->enabledCalled_ && !b->IsDestroying())
            Guard("OnPause", &b->GetEntity(), [&] { b->OnPause(paused); });
    }
}

// --- the frame ---

void World::Tick() {
    // Tested before the clock is asked, so a refused call does not use up a delta.
    if (step_ != Step::None) {
        Log::Error("World::Tick: called from inside a frame; ignored");
        return;
    }
    RunFrame(clock_->NextFrameDelta());
}

void World::Tick(double seconds) {
    if (step_ != Step::None) {
        Log::Error("World::Tick: called from inside a frame; ignored");
        return;
    }
    RunFrame(seconds);
}

void World::RunFrame(double seconds) {
    CompactBehaviours();
    time_.BeginFrame(seconds);
    // Must follow time_.BeginFrame, as the routines' waits need this frame's count and game time.
    routines_.BeginFrame(time_.FrameCount(), time_.GameTime());

    step_ = Step::Input;
    if (inputHook_) Guard("input hook", nullptr, inputHook_);
    step_ = Step::Queue;
    mainThread_.Drain();
    step_ = Step::Start;
    RunStartStep();
    step_ = Step::Update;
    RunBehaviours(Step::Update);
    step_ = Step::Routines;
    routines_.RunFrameStep();
    step_ = Step::LateUpdate;
    RunBehaviours(Step::LateUpdate);
    step_ = Step::Render;
    if (renderHook_) Guard("render hook", nullptr, renderHook_);
    step_ = Step::EndOfFrame;
    routines_.RunEndOfFrameStep();
    step_ = Step::Destroy;
    ProcessDestroyQueue();
    step_ = Step::None;
    CompactBehaviours();
}

void World::RunStartStep() {
    std::vector<ObjectHandle> due;
    // Swapped out, so behaviours enabled during a Start are queued for the next frame's Start
    // step.
    due.swap(pendingStart_);
    std::vector<std::pair<size_t, ObjectHandle>> ordered;
    ordered.reserve(due.size());
    for (ObjectHandle h : due)
        if (auto* b = static_cast<Behaviour*>(Object::Resolve(h))) ordered.emplace_back(b->order_, h);
    // Handles are queued in enabling order; sorting restores registration order, so one with
    // order_ 2 starts before one with order_ 5 even if enabled later.
    std::sort(ordered.begin(), ordered.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [order, h] : ordered) {
        // Resolved again, since an earlier Start in this loop may have destroyed it.
        auto* b = static_cast<Behaviour*>(Object::Resolve(h));
        // Not due any more (disabled or destroyed since): OnEnable queues it again.
        if (!b || b->started_ || !b->enabledCalled_ || b->IsDestroying()) continue;
        b->started_ = true;
        Guard("Start", &b->GetEntity(), [&] { b->Start(); });
    }
}

void World::RunBehaviours(Step step) {
    // The count is taken once and entries are read by index: a callback may register behaviours,
    // which can reallocate the array, and those wait for a later step.
    const size_t count = behaviours_.size();
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = behaviours_[i];
        if (!b || !b->started_ || !b->enabledCalled_ || b->IsDestroying()) continue;
        if (step == Step::Update)
            Guard("Update", &b->GetEntity(), [&] { b->Update(); });
        else
            Guard("LateUpdate", &b->GetEntity(), [&] { b->LateUpdate(); });
    }
}

void World::CompactBehaviours() {
    if (behaviourHoles_ == 0) return;
    std::erase(behaviours_, nullptr);
    // For entries A, null, C, the erase moves C from index 2 to 1 and this loop updates its
    // order_. Running this inside a loop over behaviours_ would make that loop skip entries.
    for (size_t i = 0; i < behaviours_.size(); ++i)
        behaviours_[i]->order_ = i;
    behaviourHoles_ = 0;
}

} // namespace narravel::platform
