// narravel-app: the whole app (start-up, login, downloads, the main menu and the story) against a server,
// in a window or headless, optionally capturing frames to PNG. See app_program.h for the command line.
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string_view>

#include "app_program.h"
#include "app_reader.h"
#include "platform/core/file_size_signal.h"
#include "platform/core/log.h"
#include "platform/host/host.h"

int main(int argc, char** argv) {
    narravel::platform::IgnoreFileSizeSignal();
    using namespace narravel;
    using platform::Log;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(app::AppUsage().c_str(), stdout);
            return 0;
        }
    }
    std::string error;
    auto options = app::ParseAppArgs(std::span<const char* const>(argv + 1, size_t(argc > 0 ? argc - 1 : 0)), error);
    if (!options) {
        std::fprintf(stderr, "narravel-app: %s\n%s", Log::Escaped(error).c_str(), app::AppUsage().c_str());
        return 2;
    }
    const char* secret = std::getenv(options->secretVariable.c_str());

    platform::Host host(options->host);
    if (!host.Start()) {
        Log::Error("Unable to start the app (see above)");
        return 1;
    }
    auto program = app::AppProgram::Build(
        host.GetWorld(), *options, secret ? secret : "", host.Device().IsHeadless(), [&host] { host.RequestQuit(); },
        error);
    if (!program) {
        Log::Error("Cannot start the app: " + error);
        return 1;
    }
    if (options->captureShown) program->Reader()->captureAt = [&host](double time) { host.CaptureAt(time); };
    const int code = host.Run();
    program.reset();
    return code;
}
