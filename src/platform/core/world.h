#pragma once
// World: owns the entities of one running program and runs its frames. The host calls Tick() once per
// frame; a frame is, in this order:
//
//  1. time: the clock's delta goes into `GetTime()` (frame count + 1);
//  2. the input hook (the host's input source polls here);
//  3. the main-thread queue is drained (work posted from other threads, in posting order);
//  4. start step: Start for every behaviour due to start, in creation order;
//  5. update step: Update for every started, active and enabled behaviour, in creation order;
//  6. routine step: routines waiting for NextFrame, Seconds, Until or an operation resume, in start order;
//  7. late-update step: LateUpdate, as 5;
//  8. the render hook (the host draws the cameras here);
//  9. end-of-frame step: routines waiting for EndOfFrame resume;
// 10. deferred destruction: objects passed to Destroy during this frame (or before it) are torn down in the
//     order of the Destroy calls: routines stopped, OnDisable, OnDestroy (per entity parent first, per
//     entity in component order), then freed. Destroy calls made by these callbacks join the same pass.
//
// Exceptions escaping a callback or a posted task are logged ("Exception in <what>: <message>") and the
// frame goes on. `World::Current()` is the world the host runs (the first one made, or the last one made
// current); process-wide helpers that create entities on demand use it.
// Destroying the world destroys every entity (OnDisable / OnDestroy as above) in creation order of roots.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/entity.h"
#include "platform/core/main_thread_queue.h"
#include "platform/core/routine.h"
#include "platform/core/time.h"

namespace narravel::platform {

class World {
public:
    // A world with a SteadyClock, or the given clock.
    World();
    explicit World(std::unique_ptr<Clock> clock);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current();
    void MakeCurrent();

    // Entities. A new entity is active, on layer 0, at the identity pose, last among its siblings.
    Entity* CreateEntity(std::string name = {}, Entity* parent = nullptr);
    // Copies `source` and its subtree (names, flags, layers, local poses, clonable components) under
    // `parent` (null: a root); references into the subtree are remapped (see component.h). The copy's
    // behaviours awake and enable once the whole copy exists, parent first.
    Entity* Clone(const Entity& source, Entity* parent = nullptr);
    // First root with that path ("a/b/c"), or null.
    Entity* Find(std::string_view path) const;
    // First entity anywhere with that name, roots first then depth first; inactive ones only when asked.
    Entity* FindByName(std::string_view name, bool includeInactive = false) const;
    const std::vector<Entity*>& Roots() const { return roots_; }
    size_t EntityCount() const { return entityCount_; }

    // Deferred destruction at the end of the frame (step 10); repeated calls are ignored. Destroying an
    // entity destroys its subtree; a transform cannot be destroyed apart from its entity.
    void Destroy(Entity* entity);
    void Destroy(Component* component);
    // Tears down at once (tests, tools). Not from inside the object's own callbacks.
    void DestroyImmediate(Entity* entity);
    void DestroyImmediate(Component* component);
    // Runs step 10 now (between frames, e.g. before a test inspects the result).
    void FlushDestroyed();

    // Frames.
    void Tick();
    // One frame lasting `seconds` of real time, whatever the clock says.
    void Tick(double seconds);
    int64_t FrameCount() const { return time_.FrameCount(); }
    Time& GetTime() { return time_; }
    const Time& GetTime() const { return time_; }
    Clock& GetClock() { return *clock_; }
    void SetClock(std::unique_ptr<Clock> clock);

    void SetInputHook(std::function<void()> hook) { inputHook_ = std::move(hook); }
    void SetRenderHook(std::function<void()> hook) { renderHook_ = std::move(hook); }

    // Broadcasts OnPause(paused) to every active and enabled behaviour, in creation order (only on change).
    void SetPaused(bool paused);
    bool IsPaused() const { return paused_; }

    // Routines not owned by a behaviour ("plain host"): they run until they end, are stopped, or the world
    // goes away.
    RoutineHandle StartRoutine(Routine routine) { return routines_.Start(std::move(routine)); }
    void StopRoutine(RoutineHandle handle) { routines_.Stop(handle); }
    RoutineScheduler& Routines() { return routines_; }

    MainThreadQueue& MainThread() { return mainThread_; }

    // Where in the frame the world is (None between frames).
    enum class Step { None, Input, Queue, Start, Update, Routines, LateUpdate, Render, EndOfFrame, Destroy };
    Step CurrentStep() const { return step_; }

private:
    friend class Entity;
    friend class Behaviour;

    void RunFrame(double seconds);
    void RunStartStep();
    void RegisterBehaviour(Behaviour& b);
    void MarkSubtreeDestroying(Entity& e);
    void RemoveComponent(Component& c);
    void DeleteTree(Entity* e);
    void Activate(Entity& e);            // Awake / OnEnable for behaviours of a newly active entity
    void Deactivate(Entity& e);          // OnDisable, routines stopped
    void EnableBehaviour(Behaviour& b);  // OnEnable when due
    void DisableBehaviour(Behaviour& b); // OnDisable when due
    void AwakeAndEnable(Behaviour& b);
    void TearDown(Entity& e);
    void TearDown(Component& c);
    void FreeEntity(Entity* e);
    void ProcessDestroyQueue();
    void CompactBehaviours();
    // Runs f, logging what escapes it as "Exception in <what> (<entity>): <message>".
    template <class F> static void Guard(const char* what, const Entity* entity, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            LogException(what, entity, e.what());
        } catch (...) {
            LogException(what, entity, "unknown exception");
        }
    }
    static void LogException(const char* what, const Entity* entity, const char* message);
    void RunBehaviours(Step step);

    std::unique_ptr<Clock> clock_;
    Time time_;
    RoutineScheduler routines_;
    MainThreadQueue mainThread_;
    std::function<void()> inputHook_, renderHook_;
    std::vector<Entity*> roots_;
    size_t entityCount_ = 0;
    std::vector<Behaviour*> behaviours_; // creation order; null where destroyed
    size_t behaviourHoles_ = 0;
    std::vector<ObjectHandle> pendingStart_;
    std::vector<ObjectHandle> destroyQueue_;
    bool paused_ = false;
    bool tearingDown_ = false;
    Step step_ = Step::None;
};

} // namespace narravel::platform
