// narravel-operator-server: the test operator server on loopback HTTPS until SIGINT or SIGTERM.
//
//   narravel-operator-server [--port N] [--drama DIR|X.zip] [--store DIR] [--ca-out FILE] [--quiet]
//                            [--fail-logins N[:STATUS]] [--fault WHERE:WHAT[,WHAT...]]...
//
// The faults (operator_program.h, --help) are set from the start, so a client meets the error,
// maintenance and forced-update screens.
// The client secret the token endpoint expects comes from the environment variable
// NARRAVEL_OPERATOR_CLIENT_SECRET (never from the command line, where other users could read it). The
// certificate authority that signed the server's certificate is made at start; its PEM is copied to
// --ca-out (or left in a temporary folder) and its path printed, so a client can trust exactly it.
// --drama is a drama folder or a ZIP archive of one; without it the built sample drama is served. Each call is logged
// as one line: time, request code, endpoint, user id on the server and the answer's X-Status — never tokens, headers or
// bodies.
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/built_node_kinds.h"
#include "drama/registered_types.h"
#include "operator_program.h"
#include "operator_server.h"
#include "platform/core/file_size_signal.h"

namespace {

namespace fs = std::filesystem;
using narravel::test::OperatorServer;

void LogCalls(const OperatorServer& server, size_t& logged) {
    auto calls = server.Calls();
    for (; logged < calls.size(); ++logged) {
        const auto& c = calls[logged];
        std::printf("%8.3f call %s %s user=%s x-status=%s\n", c.time, c.code.empty() ? "-" : c.code.c_str(),
                    c.endpoint.empty() ? "(not a call)" : c.endpoint.c_str(),
                    c.user.empty() ? "(none)" : server.User(c.user).identifier.c_str(),
                    c.xStatus.empty() ? "-" : c.xStatus.c_str());
    }
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    narravel::platform::IgnoreFileSizeSignal();
    const std::span<const char* const> args(argv + 1, size_t(argc > 0 ? argc - 1 : 0));
    for (const char* arg : args)
        if (std::string_view(arg) == "--help" || std::string_view(arg) == "-h") {
            std::cout << narravel::app::OperatorProgramUsage();
            return 0;
        }
    narravel::app::OperatorProgramArguments a;
    std::string error;
    if (!narravel::app::ParseOperatorProgramArguments(args, std::getenv("NARRAVEL_OPERATOR_CLIENT_SECRET"), a, error)) {
        std::cerr << "narravel-operator-server: " << error << "\n" << narravel::app::OperatorProgramUsage();
        return 2;
    }
    narravel::drama::RegisterDramaRecords();
    narravel::app::RegisterBuiltNodeRecords();

    // The server's threads must not take the stop signals: block them before any thread starts and wait
    // for them here.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    try {
        OperatorServer server(a.options);
        narravel::app::ApplyFaults(server, a);
        std::string ca = OperatorServer::CaFile();
        if (!a.caOut.empty()) {
            fs::copy_file(ca, a.caOut, fs::copy_options::overwrite_existing);
            ca = a.caOut;
        }
        std::printf("narravel-operator-server: listening on %s\n", server.BaseUrl().c_str());
        std::printf("token: %s\napi: %s\n", server.TokenUrl().c_str(), server.ApiUrl().c_str());
        if (const auto* package = server.Package())
            std::printf("drama: %s (%zu files, manifest %s)\n", package->Source().c_str(), package->Files().size(),
                        package->ManifestHash().c_str());
        std::printf("ca: %s\n", ca.c_str());
        std::fflush(stdout);

        size_t logged = 0;
        const timespec tick{0, 200 * 1000 * 1000};
        for (;;) {
            int got = sigtimedwait(&stop, nullptr, &tick);
            if (!a.quiet) LogCalls(server, logged);
            if (got == SIGINT || got == SIGTERM) break;
        }
        server.Stop();
        std::printf("narravel-operator-server: stopped\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "narravel-operator-server: %s\n", e.what());
        return 1;
    }
    return 0;
}
