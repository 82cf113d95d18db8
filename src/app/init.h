#pragma once
// Init: the app's entry. RegisterEntryPoints tells the scene manager to run BuildInfo::Initialize before
// the first scene and Setup once scene 0 has loaded; Setup sets the frame loop (vertical sync -1, 30
// frames per second) and loads the build's other scenes on the routine host, then launches: it runs the
// launch callback, which makes the one application controller.
#include <functional>

#include "platform/core/behaviour.h"
#include "platform/core/routine.h"

namespace narravel::app {

class Init {
public:
    // Also adds this build's "build-info" text to the built-in resources.
    static void RegisterEntryPoints();
    static void Setup();
    // The callback Launch runs (the application controller's construction); kept for the whole run.
    static void SetLaunchCallback(std::function<void()> launch);

    // Build indices 1 .. count-1 in order: a scene already loaded is skipped (neither reloaded nor made
    // active); any other is loaded additively by its path, waited for frame by frame, and made active when
    // it is then valid. Launches after the last.
    static platform::Routine LoadScenes();
    static void Launch();
};

// Brings the platform's online-services core up when its entity first becomes active, unless it is up
// or coming up already. Failures are logged, not retried.
class ServicesInitializer : public platform::Behaviour {
public:
    std::unique_ptr<platform::Component> Clone() const override { return CloneByCopy(*this); }

protected:
    void Awake() override;
};

} // namespace narravel::app
