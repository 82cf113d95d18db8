// narravel-player: runs the frame loop in a window (or headless), optionally capturing frames to PNG.
#include <cstdio>
#include <span>
#include <string_view>

#include "demo_scene.h"
#include "platform/core/log.h"
#include "platform/host/host.h"

int main(int argc, char** argv) {
    using namespace narravel::platform;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(HostUsage().c_str(), stdout);
            return 0;
        }
    }
    std::string error;
    auto options = ParseHostOptions(std::span<const char* const>(argv + 1, size_t(argc > 0 ? argc - 1 : 0)), error);
    if (!options) {
        std::fprintf(stderr, "narravel-player: %s\n%s", error.c_str(), HostUsage().c_str());
        return 2;
    }
    if (!options->dramaDir.empty())
        Log::Warning("--drama " + options->dramaDir + ": playing dramas is not supported yet; showing the demo scene");
    Host host(*options);
    if (!host.Start()) {
        Log::Error("Unable to start: no render device");
        return 1;
    }
    if (!narravel::player::BuildDemoScene(host.GetWorld())) return 1;
    return host.Run();
}
