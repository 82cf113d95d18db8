#pragma once
// QTE: the engine module of quick-time events (Count, Rythm). When a quick-time command's time is reached
// it installs an event for it and closes the timeline block (the commands after it wait); every frame it
// feeds the event the frame time and whether the reader tapped (primary button down inside the screen, or
// Space); when the event finishes it logs "finished! True|False" and jumps to the command's success or
// failure target (no jump for an empty target), once: the module is idle again afterwards. A new
// preparation of a command list (ApplyAll) drops an event in progress.
//
// A behaviour; it registers at the front of the engine's module list while enabled. It draws nothing.
#include <memory>
#include <string>

#include "drama/commands/qte_commands.h"
#include "engine/command_handlers.h"
#include "engine/engine_module.h"
#include "modules/quick_time_event.h"
#include "platform/core/behaviour.h"

namespace narravel::player {

class QTE : public platform::Behaviour, public EngineModule {
public:
    QTE();
    ~QTE() override;

    void SetEnabled(bool enabled) override;
    void Preload(const CommandList& commands, AssetRequestSink& requests) override;
    bool Apply(StoryTimeline& timeline, const CommandPtr& command, AssetSource& assets) override;
    void ApplyAll(StoryTimeline& timeline, const CommandList& commands, AssetSource& assets) override;
    void UpdateModule(StoryTimeline& timeline, float dt) override;
    const CommandHandlers* Handlers() const override { return &handlers_; }

    // A tap this frame: mouse button 0 went down with the pointer inside the screen, or Space went down.
    static bool WasPressed();

    const QuickTimeEvent* activeEvent() const { return activeEvent_.get(); }
    const std::string& successTarget() const { return successTarget_; }
    const std::string& failTarget() const { return failTarget_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool ApplyRythm(StoryTimeline& timeline, const std::shared_ptr<const commands::qte::Rythm>& command,
                    AssetSource& assets);
    bool ApplyCount(StoryTimeline& timeline, const std::shared_ptr<const commands::qte::Count>& command,
                    AssetSource& assets);
    void PreloadRythm(const std::shared_ptr<const commands::qte::Rythm>& command, AssetRequestSink& requests);
    void Install(std::unique_ptr<QuickTimeEvent> event, const std::string& next, const std::string& fail);

    CommandHandlerTable<QTE> handlers_;
    std::unique_ptr<QuickTimeEvent> activeEvent_;
    std::string successTarget_;
    std::string failTarget_;
};

} // namespace narravel::player
