#pragma once
// Engine modules: everything a command does is done by a module. The engine (engine.h) knows no command
// kind; it offers each command of a prepared list to the registered modules (to a module with a handler
// table, command_handlers.h, only the kinds in its table), and each module schedules what it understands on
// the StoryTimeline it is given. The asset source passed to Apply and ApplyAll is the list's batch handle
// (resources/asset_request.h): a module tells batches apart by Serial() and may keep one with Share().
//
// Call order for one command list (every call goes to every registered module, in module-list order):
//   1. Preload(commands, requests)      once, with the whole (expanded) list; request assets, schedule nothing
//      (a module with a handler table requests through its preload handlers, command_handlers.h).
//   2. -- the asset batch loads --
//   3. Apply(timeline, command, assets) once per command, in list order; every module is asked even after
//      one answered true (a module with a handler table, see Handlers, only for the kinds it handles). A
//      command kind no module answers true for is logged once per process. Add entries to `timeline` (the one being
//      prepared, never the playing one) and answer true for your own kinds. Assets may be read synchronously from
//      `assets`.
//   4. ApplyAll(timeline, commands, assets) from the timeline's start event: on the jump to the start of a
//      newly prepared list and again on its first advance, so at least twice. It must be safe to repeat:
//      reset what belongs to the previous list, set up the whole list.
//   5. UpdateModule(timeline, dt) every frame, after the engine advanced the timeline, told variable
//      listeners and dispatched input; dt is 0 on the two frames after every jump.
// An exception thrown by Preload, Apply or ApplyAll is logged and dropped for that module and call; the
// other modules are still asked. The engine also contains an exception escaping SetEnabled, UpdateModule,
// OnVariablesChanged, IsInputBlocked or OnInput: it is logged and the remaining modules still get theirs,
// so one faulty module cannot stall the frame.
//
// Registration (Engine::RegisterModule / UnregisterModule) may happen at any time, also from inside these
// calls: the engine walks a snapshot of its list and skips modules that left it meanwhile; a module that
// joins during a walk is first called in the next one. The engine holds modules by plain pointer: a module
// must unregister before it is destroyed (behaviours do so in OnDisable).
//
// Replay (Engine::IsReplaying): resuming at a saved command (Engine::Load with a command id) prepares the
// command's state and then passes through every command before it, so that the screen shows what it
// showed at the save. While Engine::IsReplaying() is true, the actions firing belong to commands the
// reader has already been through; their effects on the story variables are already in the saved
// variables. Modules therefore, while it is true:
//   - set visible state (text shown, pictures, music) as usual;
//   - open no interaction: no choice buttons, popups, banners, AI chats, chapter or episode ends, and call
//     no flow handler;
//   - need not guard jumps or statements: the engine itself ignores Engine::Jump (only the callback runs)
//     and lets Engine::ExecuteOnce record the command as executed without running its statement.
// The replay ends just before the entries of the saved command fire, so the saved command itself acts
// normally (a choice at the saved command is offered).
//
// Optional interfaces are found with dynamic_cast on the registered module; implement any number. Within
// the engine they are also reachable as Engine::IVariableListener and so on.
#include <memory>
#include <vector>

#include "drama/command.h"
#include "engine/variable_store.h"
#include "resources/asset_request.h"

namespace narravel::platform {
class Transform;
class RenderTexture;
} // namespace narravel::platform

namespace narravel::player {

class StoryTimeline;
class CommandHandlers;
struct PlaybackSettings;

class EngineModule {
public:
    // A destroyed module leaves the engine's list at once, even while the list is locked (a disabling
    // engine keeps modules registered so they come back when it is enabled again; a destroyed one must not).
    virtual ~EngineModule();

    // From Engine::SetEnabled; switch your own scene object on or off.
    virtual void SetEnabled(bool enabled) = 0;
    // Request every asset the list will need; schedule nothing yet.
    virtual void Preload(const CommandList& commands, AssetRequestSink& requests) = 0;
    // Schedule the command on `timeline`; true when it is one of this module's kinds.
    virtual bool Apply(StoryTimeline& timeline, const CommandPtr& command, AssetSource& assets) = 0;
    // The list starts (again); may be called several times for one list.
    virtual void ApplyAll(StoryTimeline& timeline, const CommandList& commands, AssetSource& assets) = 0;
    // Every frame, with the current timeline.
    virtual void UpdateModule(StoryTimeline& timeline, float dt) = 0;
    // The module's handler table (command_handlers.h), when it keeps one: the engine then offers Apply only
    // the commands the table handles. Null: every command is offered.
    virtual const CommandHandlers* Handlers() const { return nullptr; }
};

// The story variables changed since the last notification (told once per real change, in the frame
// step after the write). `variables` is the live dictionary, not a copy.
class IVariableListener {
public:
    virtual ~IVariableListener() = default;
    virtual void OnVariablesChanged(VariableMap& variables) = 0;
};

// Taps on the story. A tap is dropped while any handler answers IsInputBlocked; otherwise it is offered
// in list order until one answers true. x, y: pointer position in whole screen pixels, origin at the
// bottom-left; screenWidth, screenHeight: screen size in pixels.
class IInputHandler {
public:
    virtual ~IInputHandler() = default;
    virtual bool IsInputBlocked() = 0;
    virtual bool OnInput(int x, int y, int screenWidth, int screenHeight) = 0;
};

// Playback settings (volumes, reading speed) changed; from Engine::ApplySettings.
class ISettingsReceiver {
public:
    virtual ~ISettingsReceiver() = default;
    virtual void ApplySettings(const PlaybackSettings& settings) = 0;
};

// Drop all state of the current chapter; called before every load and reset.
class IResettable {
public:
    virtual ~IResettable() = default;
    virtual void Reset() = 0;
};

// Makes a working copy of the module under `parent` and returns the copy's module (owned by the world,
// like the original), or null when no copy could be made.
class IModuleFactory {
public:
    virtual ~IModuleFactory() = default;
    virtual EngineModule* Clone(platform::Transform& parent) = 0;
};

// The module's drawing. Never called by the engine itself.
class IRenderLayer {
public:
    virtual ~IRenderLayer() = default;
    virtual int GetRenderDepth() = 0;
    virtual void RenderInto(platform::RenderTexture& target) = 0;
    virtual void SetVisible(bool visible) = 0;
    // While set, everything the module draws on the screen is hidden under an opaque full-screen overlay,
    // so it may skip that drawing (RenderInto still draws).
    virtual void SetCovered(bool /*covered*/) {}
};

// Opaque base of the state objects IModuleState hands out.
class EngineHook {
public:
    virtual ~EngineHook() = default;

protected:
    EngineHook() = default;
};

// Takes out and puts back a module's loaded data as an opaque object. Never called by the engine itself.
class IModuleState {
public:
    virtual ~IModuleState() = default;
    virtual std::shared_ptr<EngineHook> CaptureState() = 0;
    virtual void RestoreState(std::shared_ptr<EngineHook> state) = 0;
};

// What Engine::SetContentMode needs of the content module: switch auto mode (as its SetAutoMode does) and
// store the two flags. Every registered module implementing it gets the call, in list order. The content
// module's "input blocked" state reaches the engine through IInputHandler::IsInputBlocked.
class ContentModeTarget {
public:
    virtual ~ContentModeTarget() = default;
    virtual void SetContentMode(bool autoMode, bool stopAutoOnInput, bool keepAutoOffAfterInteraction) = 0;
};

} // namespace narravel::player
