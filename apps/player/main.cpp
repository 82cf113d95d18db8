// narravel-player: plays a drama (or shows the demo scene) in a window or headless, optionally capturing
// frames to PNG. See player_app.h for the command line.
#include <cstdio>
#include <filesystem>
#include <span>
#include <string_view>

#include "demo_scene.h"
#include "platform/core/file_size_signal.h"
#include "platform/core/log.h"
#include "platform/host/host.h"
#include "platform/net/http_client.h"
#include "player/drama_folder.h"
#include "player/player_app.h"
#include "resources/resource_provider.h"

int main(int argc, char** argv) {
    narravel::platform::IgnoreFileSizeSignal();
    using namespace narravel;
    using platform::Log;
    // Help is looked for before any parsing, so it wins over mistakes elsewhere on the line and
    // even over its use as a value: "--chapter --help" prints the usage and returns 0.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(player::PlayerUsage().c_str(), stdout);
            return 0;
        }
    }
    std::string error;
    // An argc of 0 has to be caught before the cast, because -1 as a size_t would be a huge
    // length.
    auto options =
        player::ParsePlayerArgs(std::span<const char* const>(argv + 1, size_t(argc > 0 ? argc - 1 : 0)), error);
    if (!options) {
        std::fprintf(stderr, "narravel-player: %s\n%s", Log::Escaped(error).c_str(), player::PlayerUsage().c_str());
        return 2;
    }
    std::string dramaDir = options->host.dramaDir;
    if (dramaDir.empty()) {
        std::error_code ec;
        // The link names the running binary on Linux; where it can't be read, argv[0] is resolved
        // against the working directory.
        auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (ec && argc > 0) exe = std::filesystem::absolute(argv[0], ec);
        dramaDir = player::DefaultDramaDir(exe);
    }

    platform::Host host(options->host);
    if (!host.Start()) {
        Log::Error("Unable to start the player (see above)");
        return 1;
    }
    if (dramaDir.empty()) {
        Log::Info("No drama given and no packed sample found: showing the demo scene");
        if (!player::BuildDemoScene(host.GetWorld())) return 1;
        return host.Run();
    }
    Log::Info("Playing the drama in " + dramaDir);
    // Assets the chapters fetch while they play come from the drama folder, archive or address only.
    if (!options->caFile.empty()) platform::HttpClient::Shared().SetCaFile(options->caFile);
    // This provider serves the whole run. StartDrama builds a folder with a provider of its own,
    // and each of that folder's reads puts this one back afterwards. The CA file is set before
    // either can make a request.
    player::ResourceProvider::SetProvider(player::DramaFolder::MakeProvider(dramaDir, options->cacheDir));
    const bool headless = host.Device().IsHeadless();
    // Stays 1 when the drama can't start; otherwise the host's result replaces it.
    int code = 1;
    if (player::StartDrama(host.GetWorld(), dramaDir, options->chapterId, options->answers, headless, error,
                           options->cacheDir, options->dialogAnswers))
        code = host.Run();
    else
        Log::Error("Cannot play the drama in '" + dramaDir + "': " + error);
    player::ResourceProvider::SetProvider(nullptr);
    return code;
}
