#pragma once
// Experimental: an engine module for layout commands outside the main modules. It handles
// TextBoxLeftMargin, which moves the story text box horizontally at a point of the timeline: when the
// event fires, the x of `textBoxRect`'s local position becomes the command's value (y and z stay), at once.
// The module keeps no state; a position it set stays until the next such event (jumps that replay the
// event set the same value again).
//
// A behaviour in the story scene; it registers with the engine (end of the list) while enabled.
#include "drama/commands/experimental_commands.h"
#include "engine/command_handlers.h"
#include "engine/engine_module.h"
#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace narravel::platform {
class Transform;
}

namespace narravel::player {

class Experimental : public platform::Behaviour, public EngineModule {
public:
    Experimental();
    ~Experimental() override;

    void SetEnabled(bool enabled) override;
    void Preload(const CommandList& commands, AssetRequestSink& requests) override;
    bool Apply(StoryTimeline& timeline, const CommandPtr& command, AssetSource& assets) override;
    void ApplyAll(StoryTimeline& timeline, const CommandList& commands, AssetSource& assets) override;
    void UpdateModule(StoryTimeline& timeline, float dt) override;
    const CommandHandlers* Handlers() const override { return &handlers_; }

    // The in-game text box (set up with the scene); events do nothing while it is unset or gone.
    platform::Ref<platform::Transform> textBoxRect;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool ApplyMargin(StoryTimeline& timeline,
                     const std::shared_ptr<const commands::experimental::TextBoxLeftMargin>& margin, AssetSource&);

    CommandHandlerTable<Experimental> handlers_;
};

} // namespace narravel::player
