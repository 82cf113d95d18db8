#pragma once
// GeneralModule: a chapter's control flow. Handles three commands of the script vocabulary:
// - Jump: at its time, Engine::Jump(nextID); closes the timeline block, so what follows a jump in the
//   list is reached only by jumping to it.
// - Expression: at its time, Engine::ExecuteOnce(command, expression): the statement runs at most once per
//   entry into the command state, so passing it again after a jump back changes nothing.
// - Condition: at its time (not when scheduled), evaluates `condition` and jumps to nextID when it holds,
//   elseID otherwise (an empty condition is false); closes the block like Jump.
// Each action does nothing while the engine is not ready (paused, or a chapter load pending); it is not
// tried again. Targets are passed to the engine as they are: what an unknown id does is the engine's rule.
// While the engine replays the commands before a saved command (Engine::IsReplaying), the engine itself
// neither jumps nor runs statements again, so this module needs no guard of its own.
//
// A behaviour with no state: it registers with the engine when enabled (replace false, order 0) and
// leaves when disabled; it loads no assets and draws nothing.
#include "drama/commands/root_commands.h"
#include "engine/command_handlers.h"
#include "engine/engine_module.h"
#include "platform/core/behaviour.h"

namespace narravel::player {

class GeneralModule : public platform::Behaviour, public EngineModule {
public:
    // The module's class name, as drama files and logs name modules.
    static constexpr const char* kName = "General";

    GeneralModule();

    // Switches the module's entity on or off (and so its registration); this hides the behaviour's own
    // enabled flag, reachable as platform::Behaviour::SetEnabled.
    void SetEnabled(bool enabled) override;
    void Preload(const CommandList& commands, AssetRequestSink& requests) override;
    bool Apply(StoryTimeline& timeline, const CommandPtr& command, AssetSource& assets) override;
    void ApplyAll(StoryTimeline& timeline, const CommandList& commands, AssetSource& assets) override;
    void UpdateModule(StoryTimeline& timeline, float dt) override;
    const CommandHandlers* Handlers() const override { return &handlers_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool ApplyJump(StoryTimeline& timeline, const std::shared_ptr<const commands::Jump>& jump, AssetSource& assets);
    bool ApplyExpression(StoryTimeline& timeline, const std::shared_ptr<const commands::Expression>& expression,
                         AssetSource& assets);
    bool ApplyCondition(StoryTimeline& timeline, const std::shared_ptr<const commands::Condition>& condition,
                        AssetSource& assets);

    CommandHandlerTable<GeneralModule> handlers_;
};

} // namespace narravel::player
