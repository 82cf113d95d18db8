// The engine's frame step: the timeline, the variable listeners, a tap, every module's update.
#include <cmath>

#include "engine/engine.h"
#include "engine/engine_module_list.h"
#include "platform/core/log.h"
#include "platform/input/input.h"

namespace narravel::player {

using engine_detail::S;

// --- the frame --------------------------------------------------------------------------------------

void Engine::RunFrame(float frameTime) {
    if (!IsEnabled()) return;
    float dt = std::isfinite(frameTime) && frameTime > 0 ? frameTime : 0.0f;
    if (skipFrames_ >= 1) dt = 0;
    // Only >= 1 matters; stopping at -1 keeps the counter from ever running out.
    if (skipFrames_ > -1) --skipFrames_;

    TakeDeferredJump();
    if (running_) {
        auto t = timeline_;
        Fire([&] { t->Advance(dt); });
        if (timeline_ != t) {
            auto replaced = timeline_;
            Fire([&] { replaced->Advance(0); });
        }
    }
    // Story time passed: whatever jumps follow are no longer a loop.
    if (running_ && dt > 0 && timeline_->Time() > 0) jumpsWithoutTime_ = 0;
    // A replay that playback has carried past the saved command's time is over.
    if (replaying_ &&
        (timeline_ != replayTimeline_ || timeline_->Time() >= replayUntilMs_ || timeline_->CurrentBlock() != 0))
        EndReplay();

    NotifyVariableListeners();
    ProcessInput();

    auto t = timeline_;
    ForEachModule("UpdateModule", [&](EngineModule& m) { m.UpdateModule(*t, dt); });
}

void Engine::NotifyVariableListeners() {
    if (!variablesChanged_) return;
    variablesChanged_ = false;
    const VariableMap& variables = store_.variables;
    bool same = variables.size() == variablesSnapshot_.size();
    if (same) {
        for (const auto& [key, value] : variables) {
            auto it = variablesSnapshot_.find(key);
            if (it == variablesSnapshot_.end() || it->second != value) {
                same = false;
                break;
            }
        }
    }
    if (same) return;
    variablesSnapshot_ = variables;
    ForEachModule<IVariableListener>("OnVariablesChanged",
                                     [&](IVariableListener& m) { m.OnVariablesChanged(store_.variables); });
}

void Engine::ProcessInput() {
    const auto& input = platform::Input::Current();
    if (!input.GetMouseButtonDown(0)) return;
    const platform::Vector2 position = input.mousePosition();
    const int width = input.screenWidth();
    const int height = input.screenHeight();
    if (!(position.x >= 0 && position.x < static_cast<float>(width) && position.y >= 0 &&
          position.y < static_cast<float>(height)))
        return;
    if (auto& overUi = S().pointerOverUi) {
        bool covered = true;
        try {
            covered = overUi();
        } catch (...) {
            platform::Log::Error("Exception in the pointer-over-UI query; tap dropped");
        }
        if (covered) return;
    }
    // A handler that fails to answer counts as blocking: a tap must not slip past an open choice.
    if (AnyModule<IInputHandler>(
            "IsInputBlocked", [](IInputHandler& m) { return m.IsInputBlocked(); }, true))
        return;
    // The position lies on the screen, so the truncation fits an int.
    const int x = static_cast<int>(position.x);
    const int y = static_cast<int>(position.y);
    AnyModule<IInputHandler>("OnInput", [&](IInputHandler& m) { return m.OnInput(x, y, width, height); });
}

} // namespace narravel::player
