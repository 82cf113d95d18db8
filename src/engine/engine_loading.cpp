// The engine's loading and jumps: preparing a state's commands (every module's Preload, the asset batch,
// every module's Apply), installing the prepared timeline, resuming at a saved command and jumping.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <typeinfo>

#include "drama/record_registry.h"
#include "engine/command_handlers.h"
#include "engine/engine.h"
#include "engine/engine_module_list.h"
#include "platform/core/log.h"
#include "resources/asset_batch_loader.h"
#include "resources/resource_provider.h"

namespace narravel::player {

namespace {

using engine_detail::ModuleRecord;
using engine_detail::S;
using engine_detail::WalkScope;

uint64_t CurrentProviderId() {
    auto provider = ResourceProvider::GetProvider();
    return provider ? provider->Id() : 0;
}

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

} // namespace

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
        [this, alive = lifetime_.Watcher(), target, serial, onReady = std::move(onReady)]() mutable {
            if (!alive || preparationSerial_ != serial) {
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

    batch->Load([this, alive = lifetime_.Watcher(), request, t, list, releaseAtEnd] {
        if (!alive) {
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
                    t->AddEvent(Id(), command->startTime, lifetime_.Guard([this, id](float) {
                        if (replaying_ && replayId_ == id) EndReplay();
                    }));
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

} // namespace narravel::player
