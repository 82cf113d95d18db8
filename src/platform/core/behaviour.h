#pragma once
// Behaviour: a component with per-frame callbacks. Override the ones you need; each is called by the world
// on the main thread, in this order and under these rules:
//
// - Awake: once, when the behaviour first finds its entity active in the hierarchy (inside AddComponent
//   or Clone when it already is, else inside the SetActive / SetParent that activates it). Called even
//   when the behaviour is disabled.
// - OnEnable / OnDisable: whenever "active and enabled" (enabled flag set, entity active in the hierarchy,
//   awake) turns on / off, inside the call that caused it (SetEnabled, SetActive, SetParent, AddComponent,
//   Clone, Destroy's end-of-frame step). OnEnable directly follows Awake.
// - Start: once, before the first Update, in the start step at the beginning of the first frame in which
//   the behaviour is active and enabled. A behaviour added during a frame starts in the next frame.
// - Update / LateUpdate: every frame, only for started behaviours that are active and enabled when their
//   turn comes.
// - OnPause(paused): World::SetPaused broadcasts to every active and enabled behaviour.
// - OnDestroy: at destruction, after OnDisable, only when Awake ran.
//
// Order within a step: creation order (AddComponent, or the order of copies made by Clone, parent first).
// Each step walks the behaviours that existed when it began: behaviours added during a step are left for the
// next frame; disabling or destroying a behaviour that has not had its turn yet skips it; enabling one that
// comes later in creation order lets it have its turn in the same step (when started). No callback sees an
// invalidated iterator: the world's lists are compacted only between steps.
//
// Destroy (deferred): after Destroy() the behaviour gets no further Start / Update / LateUpdate and its
// routines do not resume; OnDisable / OnDestroy run and the object is freed at the end of the frame.
//
// Routines (routine.h): StartRoutine runs the first step at once and then resumes in the routine step of the
// frame (see world.h). Routines stop when the entity becomes inactive in the hierarchy or the behaviour is
// destroyed; clearing only the enabled flag does not stop them. Starting one on an inactive entity logs an
// error and returns a null handle.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/routine.h"

namespace narravel::platform {

class Behaviour : public Component {
public:
    ~Behaviour() override;

    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, awake and on an entity active in the hierarchy (and not being destroyed).
    bool IsActiveAndEnabled() const;

    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    bool CanRunRoutines() const override;

protected:
    Behaviour() = default;
    // A copy keeps the enabled flag; it has not awoken or started and runs no routines.
    Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {}

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnPause(bool /*paused*/) {}
    virtual void OnDestroy() {}

private:
    bool enabled_ = true;
    bool awake_ = false;
    bool started_ = false;
    bool enabledCalled_ = false; // OnEnable ran and OnDisable has not yet
    size_t order_ = 0;           // index in the world's behaviour list
    std::vector<RoutineHandle> routines_;
    friend class World;
    friend class Entity;
};

} // namespace narravel::platform
