/*
 * Stands in for a real engine module. A call goes through Note first, which writes the journal and
 * may throw, then raises its counter, stores what it was given and runs the hook if one is set. A
 * call made to throw is therefore in the journal but not in the counters. Answers come from the
 * test: claims decides what Apply returns, blockInput and consumeInput decide the input replies.
 */
#pragma once
// FakeEngineModule: an engine module that counts every call, writes it to an optional shared journal
// ("name.Operation"), and runs hooks the test sets. It implements every optional interface the engine
// calls (variables, input, settings, reset, content mode); the input flags decide how it answers taps.
// FakeModuleOf<N> gives distinct exact types for registration tests. Header-only, so test executables
// that do not link the engine are unaffected.
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "drama/playback_settings.h"
#include "engine/engine_module.h"
#include "engine/story_timeline.h"

namespace narravel::test {

class FakeEngineModule : public player::EngineModule,
                         public player::IVariableListener,
                         public player::IInputHandler,
                         public player::ISettingsReceiver,
                         public player::IResettable,
                         public player::ContentModeTarget {
public:
    using CommandPtr = player::CommandPtr;
    using CommandList = player::CommandList;

    // The journal is borrowed and must outlive the module; null turns journaling off. Modules that
    // share one journal need different names, or their lines can't be told apart.
    explicit FakeEngineModule(std::string name_ = "module", std::vector<std::string>* journal_ = nullptr)
        : name(std::move(name_)), journal(journal_) {}

    std::string name;
    std::vector<std::string>* journal;

    // Counters.
    int setEnabledCalls = 0, preloadCalls = 0, applyCalls = 0, applyAllCalls = 0, updateCalls = 0;
    int resetCalls = 0, variableCalls = 0, inputCalls = 0, blockedQueries = 0, settingsCalls = 0, modeCalls = 0;
    std::vector<float> updateDts;
    std::vector<size_t> applyAllListSizes;
    bool lastEnabled = true;
    bool lastAutoMode = false;

    // Restarts the counting between two phases of a test. The last seen flags, the hooks, throwIn,
    // the input flags and the journal stay as they are.
    void ClearCounts() {
        setEnabledCalls = preloadCalls = applyCalls = applyAllCalls = updateCalls = 0;
        resetCalls = variableCalls = inputCalls = blockedQueries = settingsCalls = modeCalls = 0;
        updateDts.clear();
        applyAllListSizes.clear();
    }

    // Behaviour.
    std::function<bool(const CommandPtr&)> claims; // default: none
    std::function<void(const CommandList&, player::AssetRequestSink&)> onPreload;
    std::function<void(player::StoryTimeline&, const CommandPtr&, player::AssetSource&)> onApply;
    std::function<void()> onApplyAll;
    std::function<void(player::StoryTimeline&, float)> onUpdate;
    // Names must match the text passed to Note exactly, for example "Apply" or "UpdateModule";
    // ClearCounts does not empty the set.
    std::set<std::string> throwIn; // operation names that throw std::runtime_error
    bool blockInput = false;
    bool consumeInput = false;

    void SetEnabled(bool enabled) override {
        Note("SetEnabled");
        ++setEnabledCalls;
        lastEnabled = enabled;
    }
    void Preload(const CommandList& commands, player::AssetRequestSink& requests) override {
        Note("Preload");
        ++preloadCalls;
        if (onPreload) onPreload(commands, requests);
    }
    // The onApply hook runs before claims is asked, so claims can depend on what the hook did.
    // With no claims set the answer is false, whatever the hook did.
    bool Apply(player::StoryTimeline& timeline, const CommandPtr& command, player::AssetSource& assets) override {
        Note("Apply");
        ++applyCalls;
        if (onApply) onApply(timeline, command, assets);
        return claims && claims(command);
    }
    // Keeps the size of the list only, so a test can check how many commands arrived together; the
    // hook gets no arguments.
    void ApplyAll(player::StoryTimeline&, const CommandList& commands, player::AssetSource&) override {
        Note("ApplyAll");
        ++applyAllCalls;
        applyAllListSizes.push_back(commands.size());
        if (onApplyAll) onApplyAll();
    }
    void UpdateModule(player::StoryTimeline& timeline, float dt) override {
        Note("UpdateModule");
        ++updateCalls;
        updateDts.push_back(dt);
        if (onUpdate) onUpdate(timeline, dt);
    }
    void OnVariablesChanged(player::VariableMap&) override {
        Note("OnVariablesChanged");
        ++variableCalls;
    }
    bool IsInputBlocked() override {
        Note("IsInputBlocked");
        ++blockedQueries;
        return blockInput;
    }
    bool OnInput(int, int, int, int) override {
        Note("OnInput");
        ++inputCalls;
        return consumeInput;
    }
    void ApplySettings(const player::PlaybackSettings&) override {
        Note("ApplySettings");
        ++settingsCalls;
    }
    // Counts the call and clears nothing, so the counts from before a reset can still be checked
    // after it.
    void Reset() override {
        Note("Reset");
        ++resetCalls;
    }
    void SetContentMode(bool autoMode, bool, bool) override {
        Note("SetContentMode");
        ++modeCalls;
        lastAutoMode = autoMode;
    }

private:
    // The journal line comes before the throw, so a failing operation still shows in the call
    // order. With the default name and "Apply" in throwIn, the journal gets "module.Apply" and the
    // error reads "module fails in Apply".
    void Note(const char* operation) {
        if (journal) journal->push_back(name + "." + operation);
        if (throwIn.contains(operation)) throw std::runtime_error(name + " fails in " + operation);
    }
};

template <int N> class FakeModuleOf final : public FakeEngineModule {
public:
    using FakeEngineModule::FakeEngineModule;
};

} // namespace narravel::test
