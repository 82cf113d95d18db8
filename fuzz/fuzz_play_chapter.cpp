// Plays arbitrary bytes as a chapter file for a bounded number of frames: the engine with the general
// (jumps, conditions, statements) and content modules, taps now and then. A damaged chapter must be
// refused or played: never recurse without end (a state jumping to itself at time 0), crash or hang.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "drama/drama_loader.h"
#include "drama/registered_types.h"
#include "engine/engine.h"
#include "fuzz_support.h"
#include "modules/content_module.h"
#include "modules/general_module.h"
#include "platform/core/entity.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace narravel;
    fuzz::SilenceLog();
    drama::RegisterDramaRecords();
    if (size > (size_t{64} << 10)) return 0; // a chapter this small is enough to reach every path
    auto chapter = player::DramaLoader::LoadChapter(std::span<const uint8_t>(data, size));
    if (!chapter) return 0;

    player::Engine::ResetStaticsForTesting();
    player::Content::ResetStaticsForTesting();
    platform::Input::Reset();
    {
        platform::World world(std::make_unique<platform::ManualClock>(0.1));
        world.CreateEntity("Engine")->AddComponent<player::Engine>();
        world.CreateEntity("General")->AddComponent<player::GeneralModule>();
        world.CreateEntity("Content")->AddComponent<player::Content>();
        world.Tick(0.1);
        player::Engine::SetChapter(chapter);
        player::Engine::Load(std::nullopt, std::nullopt);
        auto& input = platform::Input::Current();
        input.SetScreenSize(100, 100);
        for (int frame = 0; frame < 120; ++frame) {
            input.BeginFrame();
            input.PointerButton(0, frame % 7 == 3, {50, 50});
            world.Tick(0.1);
        }
    }
    player::Content::ResetStaticsForTesting();
    player::Engine::ResetStaticsForTesting();
    platform::Input::Reset();
    return 0;
}
