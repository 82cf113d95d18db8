#pragma once
// Engine: plays one chapter at a time. It knows no command kind: the registered modules
// (engine_module.h) schedule every command on a StoryTimeline.
//
// Manual
// - One engine is placed in the story scene (a behaviour, so the world runs its frame step in Update).
//   Nearly every operation is static and acts on `Instance()`: the first engine constructed (a later one
//   becomes the instance only after the first is gone). Without an instance the static operations do
//   nothing and answer defaults: the app and the tools may run parts of the story (records, the scene)
//   without playing it. Registering a null module is a programmer error (NARRAVEL_CHECK). The module list is
//   process-wide and exists before any engine, so modules may register first.
// - Call order: SetChapter(chapter) (a chapter prepared once when it was read, drama/chapter_preparation.h;
//   resets), then Load(state or command id). Preparing a state is asynchronous: every module's Preload names
//   the assets, they load in one AssetBatchLoader batch (taking over what the previous batch
//   loaded while the resource provider is the same one), then every module's Apply schedules every command
//   on a fresh timeline, which replaces the current one. Its start event calls ApplyAll on every module.
// - Each frame (RunFrame): advance the timeline (dt 0 on the two frames after every jump), tell variable
//   listeners about a real change of the story variables, dispatch a tap, update every module.
// - Jump(id): a state id prepares that state; a command id moves on the prepared timeline.
//
// Where the engine is stricter than a plain player, each for safety:
// - Load at a saved command replays the commands before it with IsReplaying() true (engine_module.h says
//   what modules do then): statements are not run a second time and the jumps those replayed commands ask
//   for are not taken. A jump asked for from outside the timeline while it replays (a tap, the app) waits
//   and is taken on the first step after the replay ends. When a reset cancels its preparation, the
//   callback runs without the jump (the jump would land in whatever was loaded meanwhile).
// - A Load of a command id that no state holds logs an error, stops playback (IsReady false) and still
//   calls its callback. A state id that the chapter lacks is taken as a command jump on the prepared state.
// - Jumps never nest: a Jump asked for while a state is being entered (its time-0 entries firing) is taken
//   on the engine's next step. A chain of more than kMaxJumpsWithoutTime such jumps with no story time
//   passing (a state jumping to itself at time 0, a cycle of states) is stopped with one logged error and
//   the story is left waiting.
// - Module calls never throw out of the engine: an exception is logged with the module and operation and
//   the other modules are still called. The module list may change during any call (see engine_module.h).
// - The resource provider is compared by its process-unique id, never by address.
// - The frame counter of skipped frames stops at -1 instead of running down forever.
//
// Sources: engine.cpp (construction, the static facade), engine_module_list.cpp (registration and the
// module walks), engine_loading.cpp (loading and jumps), engine_frame.cpp (the frame step).
//
// Main thread only; no locking.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include "drama/chapter.h"
#include "engine/engine_module.h"
#include "engine/story_timeline.h"
#include "engine/variable_store.h"
#include "platform/core/behaviour.h"
#include "platform/core/lifetime.h"

namespace narravel::player {

class AssetBatchLoader;
struct PlaybackSettings;

class Engine : public platform::Behaviour {
public:
    using IVariableListener = player::IVariableListener;
    using IInputHandler = player::IInputHandler;
    using ISettingsReceiver = player::ISettingsReceiver;
    using IResettable = player::IResettable;
    using IModuleFactory = player::IModuleFactory;
    using IRenderLayer = player::IRenderLayer;
    using IModuleState = player::IModuleState;
    using Callback = std::function<void()>;
    using Id = std::optional<std::string>;

    // One preparation of a command list.
    struct LoadRequest {
        std::function<void(const std::shared_ptr<StoryTimeline>&)> onPrepared; // null: cancelled
        Callback onDone;                                                       // called even when cancelled
        std::shared_ptr<AssetBatchLoader> assets;
        bool advanceFirst = false;
        Id resumeCommandId; // set for a Load at a saved command: where the replay ends
    };

    Engine();
    ~Engine() override;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Instance();

    // Registration. Ignored while the engine is being disabled (modulesLocked). A module of the same exact
    // type T already registered is kept (replace false) or removed (replace true); the new one goes to the
    // front for a negative order, else to the end.
    template <class T> static void RegisterModule(T* module, bool replace, int order) {
        static_assert(std::is_base_of_v<EngineModule, T>, "modules implement EngineModule");
        RegisterModuleOfType(static_cast<EngineModule*>(module), typeid(T), replace, order);
    }
    template <class T> static void UnregisterModule(T* module) {
        UnregisterModuleImpl(static_cast<EngineModule*>(module));
    }
    // Commands of type T (and subclasses) get their own module: onPreload for each such command of a
    // list, onApply when its event fires (once per command id until the list starts again).
    template <class T>
    static void RegisterExtraCommand(std::function<void(const std::shared_ptr<T>&)> onPreload,
                                     std::function<void(const std::shared_ptr<T>&)> onApply);
    static std::vector<EngineModule*> Modules();
    static bool ModulesLocked();

    static void SetEnabled(bool enabled);
    // The chapter as DramaLoader prepared it (drama/chapter_preparation.h); nothing changes it during play.
    static void SetChapter(std::shared_ptr<const Chapter> chapter, Callback onDone = {});
    static void Load(const Id& stateId, const Id& commandId, Callback onReady = {});
    // A state id loads that state, anything else is taken for a command id.
    static void Load(const std::string& id, Callback onReady = {});
    static void Reset();
    static void Jump(const Id& targetId, bool run, Callback onDone = {});
    static bool SkipToBlockEnd();
    static bool IsReady();
    static bool IsLoading();
    static bool IsPaused();
    static void SetPaused(bool paused);
    // True while a Load at a saved command passes through the commands before it.
    static bool IsReplaying();
    static bool HasCommand(const std::string& id);

    static bool EvaluateCondition(const std::string& condition);
    static std::string EvaluateExpression(const std::string& expression);
    static void ExecuteOnce(const std::shared_ptr<const Command>& command, const std::string& statement);
    static std::string SubstituteVariables(const std::string& text);
    // The live story variables; marks them changed so that listeners are told in the next frame step.
    static VariableMap& GetVariablesForWrite();
    // The live story variables, read only (no change mark).
    static const VariableMap& GetVariables();
    static VariableMap& GetAccountVariables();

    static void SetContentMode(bool autoMode, bool stopAutoOnInput, bool keepAutoOffAfterInteraction);
    static void ApplySettings(const PlaybackSettings* settings);
    static void SetSpan(float start, float end, bool loop, Callback onReady);

    // "Is the pointer over an element of the user interface": taps there never reach the story. The UI
    // installs it; without one no tap is covered.
    static void SetPointerOverUiQuery(std::function<bool()> query);

    // The frame step, with the platform's frame time in seconds (Update calls it with the world's).
    // Runs only while the engine is enabled.
    void RunFrame(float frameTime);

    // State, for the app and tests.
    const std::shared_ptr<StoryTimeline>& CurrentTimeline() const { return timeline_; }
    const std::shared_ptr<StoryTimeline>& PreparedTimeline() const { return preparedTimeline_; }
    const std::shared_ptr<const Chapter>& GetChapter() const { return chapter_; }
    int SkipFrames() const { return skipFrames_; }
    const std::shared_ptr<AssetBatchLoader>& PreviousAssets() const { return previousAssets_; }

    // Test hook: forgets every registered module, the UI query and the lock.
    static void ResetStaticsForTesting();

protected:
    void Update() override;

private:
    struct ModuleEntry {
        EngineModule* module;
        std::type_index type;
    };
    template <class T> class ExtraCommandModule;

    static void RegisterModuleOfType(EngineModule* module, std::type_index type, bool replace, int order);
    static void UnregisterModuleImpl(EngineModule* module);
    static void AdoptModule(std::unique_ptr<EngineModule> module, std::type_index type);
    static void RemoveOwnedModuleOfType(std::type_index type);

    // Calls f on every registered module (or those implementing I), containing exceptions per call.
    template <class I = EngineModule, class F> static void ForEachModule(const char* operation, F&& f);
    // As ForEachModule, stopping at the first call that returns true; true when one did. A call that throws
    // is reported and counts as `onException`.
    template <class I, class F> static bool AnyModule(const char* operation, F&& f, bool onException = false);
    static bool StillRegistered(EngineModule* module, uint64_t version);
    static void ReportModuleException(const EngineModule* module, const char* operation, const char* message);

    void LoadImpl(const Id& stateId, const Id& commandId, Callback onReady);
    void JumpImpl(const Id& targetId, bool run, bool advanceFirst, Callback onDone, Id resumeCommandId = {});
    void JumpToCommand(const Id& targetId, bool run);
    void ResumeAt(const std::string& commandId, Callback onReady);
    void PrepareCommands(const CommandList& commands, std::shared_ptr<LoadRequest> request);
    void CompletePreparation(const std::shared_ptr<LoadRequest>& request, const std::shared_ptr<StoryTimeline>& t,
                             const std::shared_ptr<const CommandList>& commands,
                             const std::shared_ptr<AssetBatchLoader>& releaseAtEnd);
    void Install(const std::shared_ptr<StoryTimeline>& t);
    void ResetImpl();
    void NotifyVariableListeners();
    void ProcessInput();
    void EndReplay();
    const Chapter::CommandState* FindState(const Id& stateId, size_t* index) const;
    Id FindStateID(const std::string& commandId) const;
    bool IsLoadingImpl() const { return pendingLoad_ != nullptr; }

    std::shared_ptr<LoadRequest> pendingLoad_;
    std::shared_ptr<AssetBatchLoader> previousAssets_;
    std::optional<uint64_t> assetProviderId_; // id of the provider previousAssets_ was loaded through
    std::shared_ptr<StoryTimeline> timeline_;
    std::shared_ptr<StoryTimeline> preparedTimeline_;
    std::shared_ptr<const Chapter> chapter_;
    bool running_ = false;
    std::set<std::shared_ptr<const Command>, std::owner_less<>> executedCommands_;
    VariableStore store_;
    VariableMap variablesSnapshot_;
    bool variablesChanged_ = false;
    int skipFrames_ = 0;
    uint64_t preparationSerial_ = 0; // counts PrepareCommands calls

    // Replay of a Load at a saved command (see engine_module.h).
    bool replaying_ = false;
    uint64_t replayId_ = 0;     // tells the end marker of one replay from that of an older one
    int32_t replayUntilMs_ = 0; // for a saved command in the block playback starts in
    std::shared_ptr<StoryTimeline> replayTimeline_;

    // A jump asked for while a state is being entered (a time-0 jump of the state's own commands) or by
    // the reader during a replay waits here for the engine's next step, so jumps never nest.
    struct DeferredJump {
        Id target;
        bool run = true;
        Callback onDone;
    };
    std::optional<DeferredJump> deferredJump_;
    int enteringDepth_ = 0; // > 0 while a prepared state is installed and its time 0 plays
    int firingDepth_ = 0;   // > 0 while the timeline fires entries (replayed commands' own jumps)
    int jumpsWithoutTime_ = 0;
    static constexpr int kMaxJumpsWithoutTime = 64; // a longer chain with no story time passing is a loop
    void DeferJump(const Id& target, bool run, Callback onDone);
    // Runs f (which moves a timeline) with firingDepth_ raised.
    template <class F> void Fire(F&& f) {
        struct Depth {
            int& d;
            explicit Depth(int& depth) : d(depth) { ++d; }
            ~Depth() { --d; }
        } depth(firingDepth_);
        f();
    }
    void TakeDeferredJump();

    // Pending completions and timeline actions check it before touching the engine. Last, so it ends first.
    platform::Lifetime lifetime_;
};

// The module RegisterExtraCommand makes: claims commands of type T.
template <class T> class Engine::ExtraCommandModule final : public EngineModule {
public:
    using Handler = std::function<void(const std::shared_ptr<T>&)>;

    ExtraCommandModule(Handler onPreload, Handler onApply)
        : state_(std::make_shared<State>(State{std::move(onPreload), std::move(onApply), {}})) {}

    void SetEnabled(bool) override {}
    void Preload(const CommandList& commands, AssetRequestSink&) override {
        if (!state_->onPreload) return;
        for (const auto& command : commands)
            if (auto typed = std::dynamic_pointer_cast<T>(command)) state_->onPreload(typed);
    }
    bool Apply(StoryTimeline& timeline, const CommandPtr& command, AssetSource&) override {
        auto typed = std::dynamic_pointer_cast<T>(command);
        if (!typed) return false;
        if (state_->onApply) {
            // The event holds the state, not the module, which may be gone by the time it fires.
            timeline.AddEvent(typed->id, typed->startTime, [state = state_, typed](float) {
                if (state->ran.contains(typed->id)) return;
                state->onApply(typed);
                if (!typed->id.empty()) state->ran.insert(typed->id);
            });
        }
        return true;
    }
    void ApplyAll(StoryTimeline&, const CommandList&, AssetSource&) override { state_->ran.clear(); }
    void UpdateModule(StoryTimeline&, float) override {}

    const std::set<std::string>& Ran() const { return state_->ran; }

private:
    struct State {
        Handler onPreload;
        Handler onApply;
        std::set<std::string> ran;
    };
    std::shared_ptr<State> state_;
};

template <class T>
void Engine::RegisterExtraCommand(std::function<void(const std::shared_ptr<T>&)> onPreload,
                                  std::function<void(const std::shared_ptr<T>&)> onApply) {
    static_assert(std::is_base_of_v<Command, T>, "extra commands derive from Command");
    if (ModulesLocked()) return;
    RemoveOwnedModuleOfType(typeid(ExtraCommandModule<T>));
    AdoptModule(std::make_unique<ExtraCommandModule<T>>(std::move(onPreload), std::move(onApply)),
                typeid(ExtraCommandModule<T>));
}

} // namespace narravel::player
