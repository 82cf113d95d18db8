#include "engine/engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <typeinfo>

#include "drama/record_registry.h"
#include "engine/command_handlers.h"
#include "platform/core/check.h"
#include "platform/core/log.h"
#include "platform/core/statics.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "resources/asset_batch_loader.h"
#include "resources/resource_provider.h"

namespace narravel::player {

namespace {
// The module list, the UI query and the kinds already reported; the instance goes with its engine.
const bool kEngineStatics = platform::Statics::Join("engine", [] { Engine::ResetStaticsForTesting(); });
// The condition evaluator the first engine installs; set again by the next one.
const bool kConditionStatics =
    platform::Statics::Join("engine.conditions", [] { StoryTimeline::SetConditionEvaluator({}); });
} // namespace
namespace {

struct ModuleRecord {
    EngineModule* module;
    std::type_index type;
};

bool gStaticsDestroyed = false;

// Process-wide: the module list exists before any engine and outlives it.
struct Statics {
    // The body runs before the members go: modules owned here then skip leaving a list being destroyed.
    ~Statics() { gStaticsDestroyed = true; }

    Engine* instance = nullptr;
    std::vector<ModuleRecord> modules;
    // Bumped on every change of `modules`, so a walk over a snapshot knows when to check membership.
    uint64_t version = 0;
    bool modulesLocked = false;
    std::function<bool()> pointerOverUi;
    // Modules the engine made itself (extra commands). A removed one is kept until no walk runs, since the
    // walk may be inside one of its calls.
    std::vector<std::unique_ptr<EngineModule>> owned;
    std::vector<std::unique_ptr<EngineModule>> retired;
    int walkDepth = 0;
    // Command kinds already reported as handled by no module.
    std::set<std::type_index> unhandledReported;
};

Statics& S() {
    static Statics statics;
    return statics;
}

VariableMap& FallbackVariables() {
    static VariableMap empty;
    empty.clear();
    return empty;
}

uint64_t CurrentProviderId() {
    auto provider = ResourceProvider::GetProvider();
    return provider ? provider->Id() : 0;
}

std::string DescribeModule(const EngineModule* module) { return module ? typeid(*module).name() : "null"; }

// Once per kind and process: a command no registered module schedules (it still gets its jump entry).
void ReportUnhandledKind(const Command& command) {
    if (!S().unhandledReported.insert(std::type_index(typeid(command))).second) return;
    const drama::RecordInfo* info = drama::RecordRegistry::Global().FindFor(command);
    platform::Log::Warning("No engine module handles command kind " +
                           (info ? info->FullName() : std::string(typeid(command).name())));
}

// A command that starts before the timeline block it falls into opens never fires at its start (the
// timeline drops such entries): a command listed before a wait point but timed after it stretches that
// block past the commands that follow the wait. Silent, this strands the reader at the wait, so it is
// named once per prepared list.
class LateCommandReport {
public:
    void Check(const StoryTimeline& timeline, const Command& command) {
        const int32_t opens = timeline.GetBlock(timeline.BlockCount() - 1).start;
        const int32_t start = StoryTimeline::ToMilliseconds(command.startTime);
        if (start >= opens) return;
        if (count_++ == 0) {
            startMs_ = start;
            opensMs_ = opens;
        }
        if (count_ <= kNamed) {
            const drama::RecordInfo* info = drama::RecordRegistry::Global().FindFor(command);
            names_ += (names_.empty() ? "" : ", ") + ("\"" + command.id + "\"") +
                      (info ? " (" + info->FullName() + ")" : std::string());
        }
    }
    void Report() const {
        if (count_ == 0) return;
        char times[96];
        std::snprintf(times, sizeof times, "starts at %.2f s, before its timeline block opens at %.2f s",
                      startMs_ * 0.001, opensMs_ * 0.001);
        platform::Log::Warning(std::to_string(count_) + " command(s) start before the timeline block they fall into " +
                               "(a command listed before a wait point is timed after it), so what they do at their " +
                               "start is dropped and jumps to them go nowhere; the first " + times + ": " + names_ +
                               (count_ > kNamed ? ", ..." : ""));
    }

private:
    static constexpr size_t kNamed = 4;
    size_t count_ = 0;
    std::string names_;
    int32_t startMs_ = 0, opensMs_ = 0;
};

bool Offered(const EngineModule& module, const Command& command) {
    const CommandHandlers* handlers = module.Handlers();
    return !handlers || handlers->Handles(command);
}

bool InSomeTable(const Command& command, const std::vector<ModuleRecord>& modules) {
    return std::any_of(modules.begin(), modules.end(), [&](const ModuleRecord& r) {
        const CommandHandlers* handlers = r.module->Handlers();
        return handlers && handlers->Handles(command);
    });
}

// Keeps retired modules alive until the outermost walk ends.
struct WalkScope {
    WalkScope() { ++S().walkDepth; }
    ~WalkScope() {
        if (--S().walkDepth == 0) S().retired.clear();
    }
    WalkScope(const WalkScope&) = delete;
    WalkScope& operator=(const WalkScope&) = delete;
};

} // namespace

// --- registration -----------------------------------------------------------------------------------

void Engine::RegisterModuleOfType(EngineModule* module, std::type_index type, bool replace, int order) {
    NARRAVEL_CHECK(module != nullptr, "a null engine module registered");
    auto& s = S();
    if (s.modulesLocked || !module) return;
    auto same = std::find_if(s.modules.begin(), s.modules.end(), [&](const ModuleRecord& r) { return r.type == type; });
    if (same != s.modules.end()) {
        if (!replace) return;
        s.modules.erase(same);
    }
    if (order < 0)
        s.modules.insert(s.modules.begin(), ModuleRecord{module, type});
    else
        s.modules.push_back(ModuleRecord{module, type});
    ++s.version;
}

void Engine::UnregisterModuleImpl(EngineModule* module) {
    auto& s = S();
    if (s.modulesLocked) return;
    auto it =
        std::find_if(s.modules.begin(), s.modules.end(), [&](const ModuleRecord& r) { return r.module == module; });
    if (it == s.modules.end()) return;
    s.modules.erase(it);
    ++s.version;
}

EngineModule::~EngineModule() {
    if (gStaticsDestroyed) return;
    auto& s = S();
    auto it = std::find_if(s.modules.begin(), s.modules.end(), [&](const ModuleRecord& r) { return r.module == this; });
    if (it == s.modules.end()) return;
    s.modules.erase(it);
    ++s.version;
}

void Engine::AdoptModule(std::unique_ptr<EngineModule> module, std::type_index type) {
    EngineModule* raw = module.get();
    S().owned.push_back(std::move(module));
    RegisterModuleOfType(raw, type, false, 0);
}

void Engine::RemoveOwnedModuleOfType(std::type_index type) {
    auto& s = S();
    for (auto it = s.owned.begin(); it != s.owned.end();) {
        if (std::type_index(typeid(**it)) == type) {
            UnregisterModuleImpl(it->get());
            if (s.walkDepth > 0) s.retired.push_back(std::move(*it));
            it = s.owned.erase(it);
        } else {
            ++it;
        }
    }
}

std::vector<EngineModule*> Engine::Modules() {
    std::vector<EngineModule*> out;
    for (const auto& r : S().modules)
        out.push_back(r.module);
    return out;
}

bool Engine::ModulesLocked() { return S().modulesLocked; }

void Engine::ResetStaticsForTesting() {
    auto& s = S();
    s.modules.clear();
    ++s.version;
    s.modulesLocked = false;
    s.pointerOverUi = nullptr;
    if (s.walkDepth > 0)
        for (auto& m : s.owned)
            s.retired.push_back(std::move(m));
    s.owned.clear();
    s.unhandledReported.clear();
}

void Engine::SetPointerOverUiQuery(std::function<bool()> query) { S().pointerOverUi = std::move(query); }

bool Engine::StillRegistered(EngineModule* module, uint64_t version) {
    const auto& s = S();
    if (s.version == version) return true;
    return std::any_of(s.modules.begin(), s.modules.end(), [&](const ModuleRecord& r) { return r.module == module; });
}

void Engine::ReportModuleException(const EngineModule* module, const char* operation, const char* message) {
    platform::Log::Error(std::string("Exception in engine module ") + DescribeModule(module) + " " + operation + ": " +
                         message);
}

template <class I, class F> void Engine::ForEachModule(const char* operation, F&& f) {
    AnyModule<I>(operation, [&f](I& target) {
        f(target);
        return false;
    });
}

template <class I, class F> bool Engine::AnyModule(const char* operation, F&& f, bool onException) {
    WalkScope scope;
    const auto snapshot = S().modules;
    const uint64_t version = S().version;
    for (const auto& record : snapshot) {
        if (!StillRegistered(record.module, version)) continue;
        I* target = dynamic_cast<I*>(record.module);
        if (!target) continue;
        try {
            if (f(*target)) return true;
        } catch (const std::exception& e) {
            ReportModuleException(record.module, operation, e.what());
            if (onException) return true;
        } catch (...) {
            ReportModuleException(record.module, operation, "unknown exception");
            if (onException) return true;
        }
    }
    return false;
}

// --- construction -----------------------------------------------------------------------------------

Engine::Engine() : timeline_(std::make_shared<StoryTimeline>()), preparedTimeline_(std::make_shared<StoryTimeline>()) {
    if (!S().instance) {
        S().instance = this;
        StoryTimeline::SetConditionEvaluator([](const std::string& condition) { return EvaluateCondition(condition); });
    }
}

Engine::~Engine() {
    *alive_ = false;
    if (S().instance == this) {
        S().instance = nullptr;
        StoryTimeline::SetConditionEvaluator({});
    }
    // A preparation still loading completes into nothing; its batch goes with the request.
    if (pendingLoad_ && pendingLoad_->assets) pendingLoad_->assets->Destroy();
    if (previousAssets_) previousAssets_->Destroy();
}

Engine* Engine::Instance() { return S().instance; }

void Engine::Update() {
    if (EntityOrNull()) RunFrame(GetWorld().GetTime().DeltaTime());
}

// --- static facade ----------------------------------------------------------------------------------

void Engine::SetEnabled(bool enabled) {
    auto& s = S();
    if (!enabled) s.modulesLocked = true;
    if (auto* e = s.instance) e->Behaviour::SetEnabled(enabled);
    ForEachModule("SetEnabled", [&](EngineModule& m) { m.SetEnabled(enabled); });
    if (enabled) s.modulesLocked = false;
}

void Engine::SetChapter(std::shared_ptr<const Chapter> chapter, Callback onDone) {
    auto* e = Instance();
    if (e) {
        e->ResetImpl();
        e->chapter_ = std::move(chapter);
    }
    if (onDone) onDone();
}

void Engine::Load(const Id& stateId, const Id& commandId, Callback onReady) {
    if (auto* e = Instance())
        e->LoadImpl(stateId, commandId, std::move(onReady));
    else if (onReady)
        onReady();
}

void Engine::Load(const std::string& id, Callback onReady) {
    auto* e = Instance();
    if (e && e->FindState(id, nullptr))
        Load(Id(id), Id(), std::move(onReady));
    else
        Load(Id(), Id(id), std::move(onReady));
}

void Engine::Reset() {
    if (auto* e = Instance()) e->ResetImpl();
}

void Engine::Jump(const Id& targetId, bool run, Callback onDone) {
    auto* e = Instance();
    // While replaying, the jumps the timeline fires are those of commands the reader has passed already.
    if (!e || e->IsLoadingImpl() || (e->replaying_ && e->firingDepth_ > 0)) {
        if (onDone) onDone();
        return;
    }
    // One asked for by the reader or the app during a replay, or while a state is being entered, waits
    // for the next step: a state jumping to itself at time 0 would otherwise recurse without end.
    if (e->replaying_ || e->enteringDepth_ > 0) {
        e->DeferJump(targetId, run, std::move(onDone));
        return;
    }
    e->JumpImpl(targetId, run, false, std::move(onDone));
}

void Engine::DeferJump(const Id& target, bool run, Callback onDone) {
    // The latest request wins; an earlier caller is still answered.
    if (deferredJump_ && deferredJump_->onDone) deferredJump_->onDone();
    deferredJump_ = DeferredJump{target, run, std::move(onDone)};
}

void Engine::TakeDeferredJump() {
    if (!deferredJump_ || replaying_ || IsLoadingImpl()) return;
    DeferredJump jump = std::move(*deferredJump_);
    deferredJump_.reset();
    if (++jumpsWithoutTime_ > kMaxJumpsWithoutTime) {
        // A loop of jumps that lets no story time pass: stop it, once, and leave the story waiting.
        if (jumpsWithoutTime_ == kMaxJumpsWithoutTime + 1)
            platform::Log::Error("Stopped a loop of jumps: " + std::to_string(kMaxJumpsWithoutTime) +
                                 " jumps in a row with no story time passing (last to \"" +
                                 jump.target.value_or("the first state") + "\")");
        running_ = false;
        if (jump.onDone) jump.onDone();
        return;
    }
    JumpImpl(jump.target, jump.run, false, std::move(jump.onDone));
}

bool Engine::SkipToBlockEnd() {
    auto* e = Instance();
    if (!e || !e->running_) return false;
    auto t = e->timeline_;
    bool skipped = false;
    e->Fire([&] { skipped = t->SkipToBlockEnd(); });
    return skipped;
}

bool Engine::IsReady() {
    auto* e = Instance();
    return e && e->running_ && !e->IsLoadingImpl();
}

bool Engine::IsLoading() {
    auto* e = Instance();
    return e && e->IsLoadingImpl();
}

bool Engine::IsPaused() {
    auto* e = Instance();
    return !e || !e->running_;
}

void Engine::SetPaused(bool paused) {
    if (auto* e = Instance()) e->running_ = !paused;
}

bool Engine::IsReplaying() {
    auto* e = Instance();
    return e && e->replaying_;
}

bool Engine::HasCommand(const std::string& id) {
    auto* e = Instance();
    if (!e) return false;
    if (!e->chapter_) return e->timeline_->HasEvent(id);
    for (const auto& state : e->chapter_->states) {
        if (!state) continue;
        if (state->id == id) return true;
        for (const auto& command : state->commands)
            if (command && command->id == id) return true;
    }
    return false;
}

bool Engine::EvaluateCondition(const std::string& condition) {
    auto* e = Instance();
    return e ? e->store_.Compare(condition) : VariableStore().Compare(condition);
}

std::string Engine::EvaluateExpression(const std::string& expression) {
    auto* e = Instance();
    return e ? e->store_.Eval(expression) : VariableStore().Eval(expression);
}

void Engine::ExecuteOnce(const std::shared_ptr<const Command>& command, const std::string& statement) {
    auto* e = Instance();
    if (!e) return;
    // Commands are held by pointer identity (and kept alive) until the next state is installed.
    if (!e->executedCommands_.insert(command).second) return;
    // A replayed statement already shaped the saved variables; running it again would apply it twice.
    if (e->replaying_) return;
    // Like the store's own Execute this does not mark the variables changed: listeners hear of a
    // statement's change with the next write through GetVariablesForWrite.
    e->store_.Execute(statement);
}

std::string Engine::SubstituteVariables(const std::string& text) {
    auto* e = Instance();
    return e ? e->store_.SubstituteVariables(text) : text;
}

VariableMap& Engine::GetVariablesForWrite() {
    auto* e = Instance();
    if (!e) return FallbackVariables();
    e->variablesChanged_ = true;
    return e->store_.variables;
}

const VariableMap& Engine::GetVariables() {
    auto* e = Instance();
    return e ? e->store_.variables : FallbackVariables();
}

VariableMap& Engine::GetAccountVariables() {
    auto* e = Instance();
    return e ? e->store_.accountVariables : FallbackVariables();
}

void Engine::SetContentMode(bool autoMode, bool stopAutoOnInput, bool keepAutoOffAfterInteraction) {
    ForEachModule<ContentModeTarget>("SetContentMode", [&](ContentModeTarget& m) {
        m.SetContentMode(autoMode, stopAutoOnInput, keepAutoOffAfterInteraction);
    });
}

void Engine::ApplySettings(const PlaybackSettings* settings) {
    if (!settings) return;
    ForEachModule<ISettingsReceiver>("ApplySettings", [&](ISettingsReceiver& m) { m.ApplySettings(*settings); });
}

void Engine::SetSpan(float start, float end, bool loop, Callback onReady) {
    auto* e = Instance();
    if (!e || e->IsLoadingImpl()) {
        if (onReady) onReady();
        return;
    }
    Jump(Id(), true, [start, end, loop, onReady = std::move(onReady)] {
        if (auto* now = Instance()) {
            auto t = now->timeline_;
            t->SetSpan(start, end, loop);
        }
        if (onReady) onReady();
    });
}

// --- loading and jumps ------------------------------------------------------------------------------

const Chapter::CommandState* Engine::FindState(const Id& stateId, size_t* index) const {
    if (!chapter_) return nullptr;
    const auto& states = chapter_->states;
    for (size_t i = 0; i < states.size(); ++i) {
        if (!states[i]) continue;
        if (!stateId || states[i]->id == *stateId) {
            if (index) *index = i;
            return states[i].get();
        }
    }
    return nullptr;
}

Engine::Id Engine::FindStateID(const std::string& commandId) const {
    if (!chapter_) return {};
    for (const auto& state : chapter_->states) {
        if (!state) continue;
        for (const auto& command : state->commands)
            if (command && command->id == commandId) return state->id;
    }
    return {};
}

void Engine::LoadImpl(const Id& stateId, const Id& commandId, Callback onReady) {
    if (IsLoadingImpl()) {
        if (onReady) onReady();
        return;
    }
    EndReplay();
    deferredJump_.reset();
    jumpsWithoutTime_ = 0;
    ForEachModule<IResettable>("Reset", [](IResettable& m) { m.Reset(); });
    auto fail = [&](const std::string& message) {
        platform::Log::Error(message);
        running_ = false; // the reader must not be told the story is ready
        if (onReady) onReady();
    };
    if (!chapter_) return fail("Unable to load: no chapter is set");
    if (!stateId && !commandId) return JumpImpl(Id(), true, true, std::move(onReady));
    Id state = stateId;
    if (!state) {
        state = FindStateID(*commandId);
        if (!state)
            return fail("Unable to load command \"" + *commandId + "\": no state of chapter \"" + chapter_->id +
                        "\" holds it");
    } else if (!FindState(state, nullptr)) {
        // Not a state: JumpImpl takes it as a command of the prepared state, as any jump does.
        platform::Log::Warning("Load: chapter \"" + chapter_->id + "\" has no state \"" + *state +
                               "\"; jumping to it as a command");
    }
    if (!commandId) return JumpImpl(state, true, true, std::move(onReady));
    std::string target = *commandId;
    // The preparation JumpImpl starts now takes the next serial; a different one at completion means it
    // was cancelled (a reset started another), and then there is nothing to resume.
    const uint64_t serial = preparationSerial_ + 1;
    JumpImpl(
        state, true, false,
        [this, alive = std::weak_ptr<bool>(alive_), target, serial, onReady = std::move(onReady)]() mutable {
            auto keep = alive.lock();
            if (!keep || !*keep || preparationSerial_ != serial) {
                if (onReady) onReady();
                return;
            }
            ResumeAt(target, std::move(onReady));
        },
        Id(target));
}

void Engine::ResumeAt(const std::string& commandId, Callback onReady) {
    auto t = preparedTimeline_;
    // The preparation armed the replay when it found the command in the state; without it this is a plain
    // jump (it moves nothing when the command is not on the timeline).
    if (!replaying_ || !t || t != replayTimeline_) {
        EndReplay();
        JumpImpl(Id(commandId), true, true, std::move(onReady));
        return;
    }
    JumpImpl(Id(commandId), true, true, {});
    // Still replaying: either the command lies in the block playback starts in (the jump did not move and
    // playback reaches it in time), or the jump could not reach it.
    if (replaying_) {
        // It then ends when its end marker fires or playback passes its time (RunFrame).
        const bool playbackReachesIt = timeline_ == t && t->CurrentBlock() == 0 && t->Time() <= replayUntilMs_;
        if (!playbackReachesIt) EndReplay();
    }
    if (onReady) onReady();
}

void Engine::EndReplay() {
    replaying_ = false;
    replayTimeline_.reset();
}

void Engine::JumpImpl(const Id& targetId, bool run, bool advanceFirst, Callback onDone, Id resumeCommandId) {
    running_ = run;
    if (const auto* state = FindState(targetId, nullptr)) {
        EndReplay();
        auto current = timeline_;
        current->Clear();
        auto request = std::make_shared<LoadRequest>();
        request->onPrepared = [this](const std::shared_ptr<StoryTimeline>& t) { Install(t); };
        request->onDone = std::move(onDone);
        request->advanceFirst = advanceFirst;
        request->resumeCommandId = std::move(resumeCommandId);
        PrepareCommands(state->commands, std::move(request));
        return;
    }
    JumpToCommand(targetId, run);
    if (onDone) onDone();
}

void Engine::JumpToCommand(const Id& targetId, bool run) {
    auto current = timeline_;
    if (current != preparedTimeline_) current->Clear();
    if (auto prepared = preparedTimeline_) {
        timeline_ = prepared;
        Fire([&] { prepared->Jump(targetId, run); });
    }
    skipFrames_ = 2;
}

void Engine::Install(const std::shared_ptr<StoryTimeline>& t) {
    executedCommands_.clear();
    timeline_ = t;
    preparedTimeline_ = t;
    ++enteringDepth_;
    Fire([&] { t->Jump(Id(), false); });
    --enteringDepth_;
    skipFrames_ = 2;
}

void Engine::PrepareCommands(const CommandList& commands, std::shared_ptr<LoadRequest> request) {
    ++preparationSerial_;
    pendingLoad_ = request;
    CommandList playable = commands;
    // Modules are never handed a null command.
    std::erase(playable, nullptr);
    auto list = std::make_shared<const CommandList>(std::move(playable));
    auto batch = std::make_shared<AssetBatchLoader>();
    request->assets = batch;
    auto t = std::make_shared<StoryTimeline>();

    ForEachModule("Preload", [&](EngineModule& m) { m.Preload(*list, *batch); });

    std::shared_ptr<AssetBatchLoader> releaseAtEnd;
    const uint64_t provider = CurrentProviderId();
    if (assetProviderId_ && *assetProviderId_ == provider) {
        if (previousAssets_) batch->AdoptLoaded(previousAssets_.get(), true);
        releaseAtEnd = previousAssets_;
    } else {
        assetProviderId_ = provider;
        if (previousAssets_) previousAssets_->Destroy();
        previousAssets_.reset();
    }

    batch->Load([this, alive = std::weak_ptr<bool>(alive_), request, t, list, releaseAtEnd] {
        auto keep = alive.lock();
        if (!keep || !*keep) {
            request->assets->Destroy();
            if (request->onDone) request->onDone();
            return;
        }
        CompletePreparation(request, t, list, releaseAtEnd);
    });
}

void Engine::CompletePreparation(const std::shared_ptr<LoadRequest>& request, const std::shared_ptr<StoryTimeline>& t,
                                 const std::shared_ptr<const CommandList>& commands,
                                 const std::shared_ptr<AssetBatchLoader>& releaseAtEnd) {
    const auto batch = request->assets;
    if (request->onPrepared) {
        // The start event: first entry of block 0. It holds the timeline weakly (it lives inside it).
        t->AddEvent(Id(), 0.0f, [weak = std::weak_ptr<StoryTimeline>(t), commands, batch](float) {
            auto self = weak.lock();
            if (!self) return;
            ForEachModule("ApplyAll", [&](EngineModule& m) { m.ApplyAll(*self, *commands, *batch); });
        });
        bool resumeFound = false;
        {
            WalkScope scope;
            const auto snapshot = S().modules;
            const uint64_t version = S().version;
            LateCommandReport late;
            for (const auto& command : *commands) {
                late.Check(*t, *command);
                if (request->resumeCommandId && !resumeFound && command->id == *request->resumeCommandId) {
                    resumeFound = true;
                    // Fires just before the saved command's own entries: the replay ends there.
                    const uint64_t id = ++replayId_;
                    t->AddEvent(Id(), command->startTime, [this, alive = std::weak_ptr<bool>(alive_), id](float) {
                        auto keep = alive.lock();
                        if (keep && *keep && replaying_ && replayId_ == id) EndReplay();
                    });
                    replayUntilMs_ = StoryTimeline::ToMilliseconds(command->startTime);
                }
                bool handled = false;
                for (const auto& record : snapshot) {
                    if (!StillRegistered(record.module, version)) continue;
                    try {
                        if (!Offered(*record.module, *command)) continue;
                        handled = record.module->Apply(*t, command, *batch) || handled;
                    } catch (const std::exception& e) {
                        ReportModuleException(record.module, "Apply", e.what());
                    } catch (...) {
                        ReportModuleException(record.module, "Apply", "unknown exception");
                    }
                }
                // A kind some table handles is known even when its handler declined (a module without its UI).
                if (!handled && !InSomeTable(*command, S().modules)) ReportUnhandledKind(*command);
                // Unclaimed commands still need an entry so that jumps to them work.
                if (!handled && !command->id.empty()) t->AddEvent(command->id, command->startTime, [](float) {});
            }
            late.Report();
        }
        if (request->resumeCommandId && !resumeFound)
            platform::Log::Warning("Command \"" + *request->resumeCommandId +
                                   "\" is not in the loaded state; playing the state from its start");
        if (resumeFound) {
            replaying_ = true;
            replayTimeline_ = t;
        }
        auto onPrepared = std::move(request->onPrepared);
        request->onPrepared = nullptr;
        onPrepared(t);
        previousAssets_ = batch;
    } else {
        batch->Destroy();
    }
    if (pendingLoad_ == request) pendingLoad_.reset();
    // Its reused assets now belong to the new batch; the rest goes.
    if (releaseAtEnd && releaseAtEnd != previousAssets_) releaseAtEnd->Destroy();
    ++enteringDepth_;
    if (request->advanceFirst && t == timeline_) Fire([&] { t->Advance(0); });
    if (auto onDone = std::move(request->onDone)) onDone();
    if (!request->advanceFirst && t == timeline_) Fire([&] { t->Advance(0); });
    --enteringDepth_;
}

void Engine::ResetImpl() {
    EndReplay();
    deferredJump_.reset();
    jumpsWithoutTime_ = 0;
    ForEachModule<IResettable>("Reset", [](IResettable& m) { m.Reset(); });
    if (pendingLoad_) {
        pendingLoad_->onPrepared = nullptr;
        pendingLoad_.reset();
    }
    chapter_.reset();
    store_.variables.clear();
    timeline_ = std::make_shared<StoryTimeline>();
    preparedTimeline_.reset();
    running_ = false;
    auto request = std::make_shared<LoadRequest>();
    request->onPrepared = [this](const std::shared_ptr<StoryTimeline>& t) {
        timeline_ = t;
        t->Jump(Id(), false);
        timeline_ = std::make_shared<StoryTimeline>();
    };
    PrepareCommands(CommandList{}, std::move(request));
}

// --- the frame --------------------------------------------------------------------------------------

void Engine::RunFrame(float frameTime) {
    if (!IsEnabled()) return;
    float dt = std::isfinite(frameTime) && frameTime > 0 ? frameTime : 0.0f;
    if (skipFrames_ >= 1) dt = 0;
    // Only >= 1 matters; stopping at -1 keeps the counter from ever running out.
    if (skipFrames_ > -1) --skipFrames_;

    TakeDeferredJump();
    if (running_) {
        auto t = timeline_;
        Fire([&] { t->Advance(dt); });
        if (timeline_ != t) {
            auto replaced = timeline_;
            Fire([&] { replaced->Advance(0); });
        }
    }
    // Story time passed: whatever jumps follow are no longer a loop.
    if (running_ && dt > 0 && timeline_->Time() > 0) jumpsWithoutTime_ = 0;
    // A replay that playback has carried past the saved command's time is over.
    if (replaying_ &&
        (timeline_ != replayTimeline_ || timeline_->Time() >= replayUntilMs_ || timeline_->CurrentBlock() != 0))
        EndReplay();

    NotifyVariableListeners();
    ProcessInput();

    auto t = timeline_;
    ForEachModule("UpdateModule", [&](EngineModule& m) { m.UpdateModule(*t, dt); });
}

void Engine::NotifyVariableListeners() {
    if (!variablesChanged_) return;
    variablesChanged_ = false;
    const VariableMap& variables = store_.variables;
    bool same = variables.size() == variablesSnapshot_.size();
    if (same) {
        for (const auto& [key, value] : variables) {
            auto it = variablesSnapshot_.find(key);
            if (it == variablesSnapshot_.end() || it->second != value) {
                same = false;
                break;
            }
        }
    }
    if (same) return;
    variablesSnapshot_ = variables;
    ForEachModule<IVariableListener>("OnVariablesChanged",
                                     [&](IVariableListener& m) { m.OnVariablesChanged(store_.variables); });
}

void Engine::ProcessInput() {
    const auto& input = platform::Input::Current();
    if (!input.GetMouseButtonDown(0)) return;
    const platform::Vector2 position = input.mousePosition();
    const int width = input.screenWidth();
    const int height = input.screenHeight();
    if (!(position.x >= 0 && position.x < static_cast<float>(width) && position.y >= 0 &&
          position.y < static_cast<float>(height)))
        return;
    if (auto& overUi = S().pointerOverUi) {
        bool covered = true;
        try {
            covered = overUi();
        } catch (...) {
            platform::Log::Error("Exception in the pointer-over-UI query; tap dropped");
        }
        if (covered) return;
    }
    // A handler that fails to answer counts as blocking: a tap must not slip past an open choice.
    if (AnyModule<IInputHandler>(
            "IsInputBlocked", [](IInputHandler& m) { return m.IsInputBlocked(); }, true))
        return;
    // The position lies on the screen, so the truncation fits an int.
    const int x = static_cast<int>(position.x);
    const int y = static_cast<int>(position.y);
    AnyModule<IInputHandler>("OnInput", [&](IInputHandler& m) { return m.OnInput(x, y, width, height); });
}

} // namespace narravel::player
