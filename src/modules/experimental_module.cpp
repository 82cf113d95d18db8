/*
 * Commands pass from Apply through the handler table to ApplyMargin, which only schedules a
 * timeline event; the text box moves when that event runs.
 */
#include "modules/experimental_module.h"

#include "engine/engine.h"
#include "engine/story_timeline.h"
#include "platform/core/entity.h"
#include "platform/core/transform.h"

namespace narravel::player {

Experimental::Experimental() { handlers_.On<commands::experimental::TextBoxLeftMargin>(&Experimental::ApplyMargin); }

// Unregisters here as well as in OnDisable, so the engine keeps no pointer to a destroyed module.
Experimental::~Experimental() { Engine::UnregisterModule(this); }

void Experimental::OnEnable() { Engine::RegisterModule<Experimental>(this, false, 0); }

void Experimental::OnDisable() { Engine::UnregisterModule(this); }

// Switches the whole entity, so its other components are affected too; without an entity it does
// nothing.
void Experimental::SetEnabled(bool enabled) {
    if (EntityOrNull()) GetEntity().SetActive(enabled);
}

void Experimental::Preload(const CommandList&, AssetRequestSink&) {}

bool Experimental::Apply(StoryTimeline& timeline, const CommandPtr& command, AssetSource& assets) {
    return handlers_.Apply(*this, timeline, command, assets);
}

bool Experimental::ApplyMargin(StoryTimeline& timeline,
                               const std::shared_ptr<const commands::experimental::TextBoxLeftMargin>& margin,
                               AssetSource&) {
    // The event may outlive the module, so it holds a Ref checked on firing and shares ownership
    // of the command. With value 40, a position of (10, 5, 0) becomes (40, 5, 0).
    timeline.AddEvent(margin->id, margin->startTime, [self = platform::Ref<Experimental>(this), margin](float) {
        Experimental* module = self.Get();
        platform::Transform* rect = module ? module->textBoxRect.Get() : nullptr;
        if (!rect) return;
        platform::Vector3 position = rect->LocalPosition();
        position.x = margin->value;
        rect->SetLocalPosition(position);
    });
    return true;
}

void Experimental::ApplyAll(StoryTimeline&, const CommandList&, AssetSource&) {}

void Experimental::UpdateModule(StoryTimeline&, float) {}

} // namespace narravel::player
