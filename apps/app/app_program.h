#pragma once
// The whole app as a program: its command line and the assembly of the world around the application
// controller (cameras, the loading, menu and in-game UIs, the build's scenes and the start-up entry points).
//
//   --token-url URL --api-url URL   the server's OAuth token and API addresses (both required)
//   --ca-file F                     PEM CAs trusted for https (default: the system's); always verified
//   --client-secret-env NAME        the environment variable holding the OAuth client secret
//                                   (default NARRAVEL_CLIENT_SECRET); the secret is never logged
//   --data DIR                      the persistent-data folder (default: the user's data folder)
//   --every K                       with --capture and --frames: a capture every K frames
//   --choose 1,0 / --answer 1,0     headless: the buttons taken at choice lists / pressed on dialogs
//   --menu                          headless: visit the menu, shop, settings, season list and one spin
//   --capture-shown                 with --capture DIR: a frame of every line, choice, dialog and screen
// and the host's options (--headless, --frames N, --seconds T, --capture DIR --at ..., --width, ...).
//
// What the app shows is logged (AppReader). Headless runs read for the user (AppReader): lines advance by
// themselves, choices and dialogs are answered after a second on screen, and the run ends at the game end.
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/host/host_options.h"

namespace narravel::platform {
class World;
class Camera;
} // namespace narravel::platform

namespace narravel::player::ui {
class GameModalRoot;
class GameUIView;
class LoadingModalAdapter;
class LoadingModalUI;
class LoadingUI;
class MenuUI;
} // namespace narravel::player::ui

namespace narravel::app {

class AppController;
class AppReader;
class Jackpot;

inline constexpr const char* kDefaultSecretVariable = "NARRAVEL_CLIENT_SECRET";
inline constexpr const char* kAppPackageIdentifier = "com.example.story";

struct AppProgramOptions {
    platform::HostOptions host;
    std::string tokenUrl;
    std::string apiUrl;
    std::string caFile;
    std::string secretVariable = kDefaultSecretVariable;
    std::string dataDir;
    int captureEvery = 0;
    std::vector<int> choose;
    std::vector<int> answer;
    bool menuRun = false;
    bool captureShown = false;
};

// Parses argv[1..]; nullopt with the reason in error.
std::optional<AppProgramOptions> ParseAppArgs(std::span<const char* const> args, std::string& error);
std::string AppUsage();

// The assembled app; destroying it ends the controller and forgets the scenes it declared.
class AppProgram {
public:
    // Builds everything in `world` (current) and loads the first scene; the controller is made once the
    // build's scenes have loaded, a few frames later. `clientSecret` comes from the environment. Null with
    // the reason in error.
    static std::unique_ptr<AppProgram> Build(platform::World& world, const AppProgramOptions& options,
                                             std::string clientSecret, bool headless, std::function<void()> quit,
                                             std::string& error);
    ~AppProgram();

    AppController* Controller() const { return controller_.get(); }
    player::ui::LoadingUI* Loading() const { return loading_; }
    player::ui::LoadingModalUI* LoadingModal() const { return loadingModal_; }
    player::ui::MenuUI* Menu() const { return menu_; }
    player::ui::GameUIView* GameView() const { return gameView_; }
    Jackpot* SlotMachine() const { return slotMachine_; }
    AppReader* Reader() const { return reader_; }

private:
    AppProgram() = default;
    std::unique_ptr<player::ui::LoadingModalAdapter> modalPort_;
    std::unique_ptr<player::ui::GameModalRoot> gameModals_;
    std::unique_ptr<AppController> controller_;
    player::ui::LoadingUI* loading_ = nullptr;
    player::ui::LoadingModalUI* loadingModal_ = nullptr;
    player::ui::MenuUI* menu_ = nullptr;
    player::ui::GameUIView* gameView_ = nullptr;
    Jackpot* slotMachine_ = nullptr;
    AppReader* reader_ = nullptr;
};

} // namespace narravel::app
