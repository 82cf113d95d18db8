#include "engine/engine.h"

#include "engine/engine_module_list.h"
#include "platform/core/log.h"
#include "platform/core/statics.h"
#include "platform/core/world.h"
#include "resources/asset_batch_loader.h"

namespace narravel::player {

namespace {
// The module list, the UI query and the kinds already reported; the instance goes with its engine.
const bool kEngineStatics = platform::Statics::Join("engine", [] { Engine::ResetStaticsForTesting(); });
// The condition evaluator the first engine installs; set again by the next one.
const bool kConditionStatics =
    platform::Statics::Join("engine.conditions", [] { StoryTimeline::SetConditionEvaluator({}); });

using engine_detail::S;

VariableMap& FallbackVariables() {
    static VariableMap empty;
    empty.clear();
    return empty;
}

} // namespace

// --- construction -----------------------------------------------------------------------------------

Engine::Engine() : timeline_(std::make_shared<StoryTimeline>()), preparedTimeline_(std::make_shared<StoryTimeline>()) {
    if (!S().instance) {
        S().instance = this;
        StoryTimeline::SetConditionEvaluator([](const std::string& condition) { return EvaluateCondition(condition); });
    }
}

Engine::~Engine() {
    lifetime_.End();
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

} // namespace narravel::player
