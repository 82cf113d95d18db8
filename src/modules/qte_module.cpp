/*
 * Runs one timed input challenge at a time and turns its result into a jump. Apply only queues a
 * timeline event; when that fires, Install stores a QuickTimeEvent with its two targets, and
 * UpdateModule drives the object until it finishes. The event and both targets form one unit:
 * Install fills them together, while ApplyAll and the end of an event empty them together.
 */
#include "modules/qte_module.h"

#include "engine/engine.h"
#include "engine/story_timeline.h"
#include "platform/core/entity.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "resources/texture_loader.h"

namespace narravel::player {

namespace qte = commands::qte;

QTE::QTE() {
    handlers_.On<qte::Rythm>(&QTE::ApplyRythm);
    handlers_.On<qte::Count>(&QTE::ApplyCount);
    handlers_.OnPreload<qte::Rythm>(&QTE::PreloadRythm);
}

QTE::~QTE() { Engine::UnregisterModule(this); }

void QTE::OnEnable() { Engine::RegisterModule<QTE>(this, false, -100); }

void QTE::OnDisable() { Engine::UnregisterModule(this); }

void QTE::SetEnabled(bool enabled) {
    // A module not attached to an entity has nothing to switch, so the call is then ignored.
    if (EntityOrNull()) GetEntity().SetActive(enabled);
}

void QTE::Preload(const CommandList& commands, AssetRequestSink& requests) {
    handlers_.Preload(*this, commands, requests);
}

void QTE::PreloadRythm(const std::shared_ptr<const qte::Rythm>& command, AssetRequestSink& requests) {
    for (const std::string& frame : command->frames)
        requests.Request<TextureLoader>(frame, {});
}

bool QTE::Apply(StoryTimeline& timeline, const CommandPtr& command, AssetSource& assets) {
    return handlers_.Apply(*this, timeline, command, assets);
}

void QTE::Install(std::unique_ptr<QuickTimeEvent> event, const std::string& next, const std::string& fail) {
    activeEvent_ = std::move(event);
    successTarget_ = next;
    failTarget_ = fail;
}

bool QTE::ApplyRythm(StoryTimeline& timeline, const std::shared_ptr<const qte::Rythm>& command, AssetSource&) {
    // The Ref is checked when the event fires, because the timeline can outlast the module and a
    // bare this would dangle.
    timeline.AddEvent(command->id, command->startTime, [self = platform::Ref<QTE>(this), command](float) {
        if (QTE* module = self.Get()) module->Install(std::make_unique<RythmEvent>(), command->nextID, command->failID);
    });
    timeline.PushBlock();
    return true;
}

bool QTE::ApplyCount(StoryTimeline& timeline, const std::shared_ptr<const qte::Count>& command, AssetSource&) {
    // The CountEvent is built when the event fires, so its clock starts then and not at
    // scheduling. With count 3, time 2 and frames of 0.5, it ends on the fourth update and
    // succeeds if at least three of those frames had a tap.
    timeline.AddEvent(command->id, command->startTime, [self = platform::Ref<QTE>(this), command](float) {
        if (QTE* module = self.Get())
            module->Install(std::make_unique<CountEvent>(command->count, command->time), command->nextID,
                            command->failID);
    });
    timeline.PushBlock();
    return true;
}

void QTE::ApplyAll(StoryTimeline&, const CommandList&, AssetSource&) {
    activeEvent_.reset();
    successTarget_.clear();
    failTarget_.clear();
}

bool QTE::WasPressed() {
    const platform::InputState& input = platform::Input::Current();
    // Space counts wherever the pointer is. Space and a click in the same frame are still one tap.
    if (input.GetKeyDown(platform::KeyCode::Space)) return true;
    if (!input.GetMouseButtonDown(0)) return false;
    const platform::Vector2 p = input.mousePosition();
    // The far edges are excluded: on a screen 1920 wide, x = 1919 is inside and x = 1920 is not.
    return p.x >= 0 && p.x < float(input.screenWidth()) && p.y >= 0 && p.y < float(input.screenHeight());
}

void QTE::UpdateModule(StoryTimeline&, float dt) {
    if (!activeEvent_) return;
    activeEvent_->Advance(dt, WasPressed());
    if (!activeEvent_->IsFinished()) return;
    const bool succeeded = activeEvent_->IsSucceeded();
    platform::Log::Info(std::string("finished! ") + (succeeded ? "True" : "False"));
    // A copy, because both members are cleared before the jump is made; a reference would read an
    // empty string.
    const std::string target = succeeded ? successTarget_ : failTarget_;
    // Acted on once: the event is over whether or not the jump prepares a new list.
    activeEvent_.reset();
    successTarget_.clear();
    failTarget_.clear();
    if (!target.empty()) Engine::Jump(target, true);
}

} // namespace narravel::player
