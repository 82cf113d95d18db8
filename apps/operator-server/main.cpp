// narravel-operator-server: the test operator server on loopback HTTPS until SIGINT or SIGTERM.
//
//   narravel-operator-server [--port N] [--drama DIR|X.zip] [--store DIR] [--ca-out FILE] [--quiet]
//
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
#include <thread>
#include <vector>

#include "app/built_node_kinds.h"
#include "drama/record_json.h"
#include "drama/registered_types.h"
#include "operator_server.h"
#include "platform/core/file_size_signal.h"
#include "ui/menu/menu_ui.h"
#include "ui/modals/modal_scene.h"

namespace {

namespace fs = std::filesystem;
using narravel::test::OperatorServer;
using narravel::test::OperatorServerOptions;

int Usage(const char* why) {
    std::cerr
        << "narravel-operator-server: " << why
        << "\nusage: narravel-operator-server [--port N] [--drama DIR|X.zip] [--store DIR] [--ca-out FILE] [--quiet]"
           "\n  the client secret is read from NARRAVEL_OPERATOR_CLIENT_SECRET\n";
    return 2;
}

struct Arguments {
    OperatorServerOptions options;
    std::string caOut;
    bool quiet = false;
};

// False (with the reason printed) on a bad command line.
// A built drama's "drama.dat" is the app's local copy of the drama data around the drama record; a
// server's package holds the drama record itself, so that is what is served.
std::string ServedDramaFile(const std::string& path, std::string bytes) {
    if (path != "drama.dat") return bytes;
    const std::span<const uint8_t> file(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    const std::optional<narravel::drama::RecordJson::Json> json = narravel::drama::RecordJson::Dump(file);
    if (!json || !json->is_object() || !json->contains("drama") || !(*json)["drama"].is_object()) return bytes;
    try {
        const std::vector<uint8_t> drama = narravel::drama::RecordJson::Pack((*json)["drama"]);
        return std::string(drama.begin(), drama.end());
    } catch (const std::exception& e) {
        std::cerr << "narravel-operator-server: drama.dat served as it is (" << e.what() << ")\n";
        return bytes;
    }
}

bool Parse(int argc, char** argv, Arguments& a, int& status) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (arg == "--quiet") {
            a.quiet = true;
        } else if (arg == "--port" && (v = value())) {
            char* end = nullptr;
            long port = std::strtol(v, &end, 10);
            if (*end || port < 0 || port > 65535) return (status = Usage("bad port")), false;
            a.options.port = static_cast<int>(port);
        } else if (arg == "--drama" && (v = value())) {
            a.options.dramaFolder = v;
        } else if (arg == "--store" && (v = value())) {
            a.options.storeFolder = v;
        } else if (arg == "--ca-out" && (v = value())) {
            a.caOut = v;
        } else {
            return (status = Usage(("unknown or incomplete option " + arg).c_str())), false;
        }
    }
    const char* secret = std::getenv("NARRAVEL_OPERATOR_CLIENT_SECRET");
    if (!secret || !*secret) return (status = Usage("NARRAVEL_OPERATOR_CLIENT_SECRET is not set")), false;
    a.options.clientSecret = secret;
    // The English table also carries the texts of the app's own views (buttons, dialogs, menus), as the
    // operator's table does, so a client run against this server shows no bare keys.
    auto& english = a.options.catalogue.texts[1];
    for (const auto* table :
         {&narravel::player::ui::ModalTexts::English(), &narravel::player::ui::MenuTexts::English()})
        for (const auto& [key, text] : *table) {
            bool known = false;
            for (const auto& entry : english)
                known = known || entry.key == key;
            if (!known) english.push_back({key, text});
        }
    a.options.dramaFileTransform = ServedDramaFile;
    if (a.options.dramaFolder.empty()) {
        if (fs::is_directory(NARRAVEL_SAMPLE_DRAMA_DIR))
            a.options.dramaFolder = NARRAVEL_SAMPLE_DRAMA_DIR;
        else
            std::cerr << "narravel-operator-server: the sample drama is not built (" << NARRAVEL_SAMPLE_DRAMA_DIR
                      << "); serving no drama\n";
    }
    return true;
}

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
    Arguments a;
    int status = 0;
    if (!Parse(argc, argv, a, status)) return status;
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
