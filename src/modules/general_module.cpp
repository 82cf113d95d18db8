#include "modules/general_module.h"

#include <memory>

#include "drama/commands/root_commands.h"
#include "engine/engine.h"
#include "engine/story_timeline.h"
#include "platform/core/entity.h"

namespace narravel::player {

void GeneralModule::SetEnabled(bool enabled) { GetEntity().SetActive(enabled); }

void GeneralModule::OnEnable() { Engine::RegisterModule(this, false, 0); }

void GeneralModule::OnDisable() { Engine::UnregisterModule(this); }

void GeneralModule::Preload(const CommandList&, AssetRequestSink&) {}

void GeneralModule::ApplyAll(StoryTimeline&, const CommandList&, AssetSource&) {}

void GeneralModule::UpdateModule(StoryTimeline&, float) {}

bool GeneralModule::Apply(StoryTimeline& timeline, const CommandPtr& command, AssetSource&) {
    // The actions hold their own command; the module may be gone by the time they fire.
    if (auto jump = std::dynamic_pointer_cast<commands::Jump>(command)) {
        timeline.AddEvent(jump->id, jump->startTime, [jump](float) {
            if (Engine::IsReady()) Engine::Jump(jump->nextID, true);
        });
        timeline.PushBlock();
        return true;
    }
    if (auto expression = std::dynamic_pointer_cast<commands::Expression>(command)) {
        timeline.AddEvent(expression->id, expression->startTime, [expression](float) {
            if (Engine::IsReady()) Engine::ExecuteOnce(expression, expression->expression);
        });
        return true;
    }
    if (auto condition = std::dynamic_pointer_cast<commands::Condition>(command)) {
        timeline.AddEvent(condition->id, condition->startTime, [condition](float) {
            if (!Engine::IsReady()) return;
            const bool holds = Engine::EvaluateCondition(condition->condition);
            Engine::Jump(holds ? condition->nextID : condition->elseID, true);
        });
        timeline.PushBlock();
        return true;
    }
    return false;
}

} // namespace narravel::player
