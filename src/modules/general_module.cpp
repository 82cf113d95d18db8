/*
 * Turns three kinds of script command into timed actions: applying a command runs nothing, it only
 * queues an event on the StoryTimeline. The constructor fills a dispatch table, Apply sends a
 * command through it to the matching method, and that method adds an event whose lambda later
 * calls the static Engine functions.
 */
#include "modules/general_module.h"

#include <memory>

#include "engine/engine.h"
#include "engine/story_timeline.h"
#include "platform/core/entity.h"

namespace narravel::player {

GeneralModule::GeneralModule() {
    // The table stores member pointers, not the module, which is why Apply passes *this with each
    // call.
    handlers_.On<commands::Jump>(&GeneralModule::ApplyJump);
    handlers_.On<commands::Expression>(&GeneralModule::ApplyExpression);
    handlers_.On<commands::Condition>(&GeneralModule::ApplyCondition);
}

void GeneralModule::SetEnabled(bool enabled) { GetEntity().SetActive(enabled); }

void GeneralModule::OnEnable() { Engine::RegisterModule(this, false, 0); }

void GeneralModule::OnDisable() { Engine::UnregisterModule(this); }

void GeneralModule::Preload(const CommandList&, AssetRequestSink&) {}

void GeneralModule::ApplyAll(StoryTimeline&, const CommandList&, AssetSource&) {}

void GeneralModule::UpdateModule(StoryTimeline&, float) {}

bool GeneralModule::Apply(StoryTimeline& timeline, const CommandPtr& command, AssetSource& assets) {
    return handlers_.Apply(*this, timeline, command, assets);
}

// The actions hold their own command; the module may be gone by the time they fire.

bool GeneralModule::ApplyJump(StoryTimeline& timeline, const std::shared_ptr<const commands::Jump>& jump,
                              AssetSource&) {
    // Added before PushBlock, so the jump belongs to the block being closed. Readiness is asked
    // when the event fires, not while scheduling.
    timeline.AddEvent(jump->id, jump->startTime, [jump](float) {
        if (Engine::IsReady()) Engine::Jump(jump->nextID, true);
    });
    timeline.PushBlock();
    return true;
}

bool GeneralModule::ApplyExpression(StoryTimeline& timeline,
                                    const std::shared_ptr<const commands::Expression>& expression, AssetSource&) {
    // No PushBlock follows: unlike a jump, a statement lets the commands after it share its block.
    timeline.AddEvent(expression->id, expression->startTime, [expression](float) {
        if (Engine::IsReady()) Engine::ExecuteOnce(expression, expression->expression);
    });
    return true;
}

bool GeneralModule::ApplyCondition(StoryTimeline& timeline, const std::shared_ptr<const commands::Condition>& condition,
                                   AssetSource&) {
    timeline.AddEvent(condition->id, condition->startTime, [condition](float) {
        if (!Engine::IsReady()) return;
        const bool holds = Engine::EvaluateCondition(condition->condition);
        // Both outcomes jump: with nextID "a" and elseID "b", a false condition goes to "b", never
        // on to the next command.
        Engine::Jump(holds ? condition->nextID : condition->elseID, true);
    });
    timeline.PushBlock();
    return true;
}

} // namespace narravel::player
