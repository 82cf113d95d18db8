/*
 * Sets up a fresh engine world for each test and takes it down again without leaving global state
 * behind. The constructor resets the statics, installs the memory assets and the input hook,
 * creates the Engine and only then registers the recorder. A test queues input in nextPresses,
 * starts a story with Play and advances it with Frame or Frames. The results to check collect in
 * prepared.
 */
#pragma once
// A story world for module tests that need no content UI: a world on a manual clock with the real Engine,
// assets from memory, and a recording module that notes the first command id of every prepared list.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "drama/chapter.h"
#include "engine/engine.h"
#include "platform/core/entity.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "resources/resource_provider.h"
#include "support/chapter_builder.h"
#include "support/fake_engine_module.h"
#include "support/memory_provider.h"
#include "support/pump.h"

namespace narravel::test {

template <class T> std::shared_ptr<T> MakeCommand(const std::string& id, float time) {
    auto c = std::make_shared<T>();
    c->id = id;
    c->startTime = time;
    return c;
}

class StoryFixture : public ::testing::Test {
protected:
    using Id = player::Engine::Id;
    using States = StateList;

    explicit StoryFixture(double frameSeconds) : world(std::make_unique<platform::ManualClock>(frameSeconds)) {
        player::Engine::ResetStaticsForTesting();
        platform::Input::Reset();
        platform::Input::Current().SetScreenSize(100, 100);
        // The hook lets go of the mouse button and Space held since the last frame before it
        // applies the queued presses. A queued press therefore lasts one frame, and the next press
        // counts as a new one.
        world.SetInputHook([this] {
            auto& input = platform::Input::Current();
            input.BeginFrame();
            if (input.GetMouseButton(0)) input.PointerButton(0, false, input.mousePosition());
            if (input.GetKey(platform::KeyCode::Space)) input.Key(platform::KeyCode::Space, false);
            for (const auto& press : nextPresses)
                press(input);
            // Without this, the same presses would be repeated on each later frame.
            nextPresses.clear();
        });
        files = std::make_shared<MemoryProvider>();
        player::ResourceProvider::SetProvider(files);
        world.CreateEntity("Engine")->AddComponent<player::Engine>();
        recorder.onPreload = [this](const player::CommandList& list, player::AssetRequestSink&) {
            // An empty list is noted as "", so prepared keeps one entry for each call.
            prepared.push_back(list.empty() ? "" : list.front()->id);
        };
        player::Engine::RegisterModule(&recorder, false, 0);
    }
    ~StoryFixture() override {
        // The recorder is registered by address and is destroyed before world, which is declared
        // first, so it has to be unregistered here.
        player::Engine::UnregisterModule(&recorder);
        player::Engine::ResetStaticsForTesting();
        player::ResourceProvider::SetProvider(nullptr);
        platform::Input::Reset();
    }

    void Play(const States& states, const Id& commandId = Id()) { PlayChapter(BuildChapter(states), commandId); }
    virtual void Frame() { world.Tick(); }
    void Frames(int n) {
        // Goes through the virtual Frame, so an override also changes what Frames does.
        test::Pump([this](double) { Frame(); }).Frames(n);
    }

    platform::World world;
    std::shared_ptr<MemoryProvider> files;
    FakeEngineModule recorder{"recorder"};
    std::vector<std::string> prepared; // first command id of each prepared list
    std::vector<std::function<void(platform::InputState&)>> nextPresses;
};

} // namespace narravel::test
