/*
 * Turns the command line into options, then assembles the app in a world and starts it.
 * ParseAppArgs takes the app's own flags, passes the rest to the host's parser and then checks the
 * combinations that need both. Build refuses an empty client secret, registers the record types,
 * creates the UIs, the slot machine and the reader, and keeps pointers to them in AppProgram. The
 * controller comes later: Build sets a launch callback, loads the first scene and returns, and the
 * callback creates the controller when it runs. That callback holds a pointer to the program, so
 * the destructor clears it.
 */
#include "app_program.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/minigame/jackpot.h"
#include "app_reader.h"
#include "app_screens.h"
#include "platform/ui/canvas.h"

#include "app/app_controller.h"
#include "app/app_controller_wiring.h"
#include "app/build_info.h"
#include "app/built_node_kinds.h"
#include "app/init.h"
#include "app/story_world.h"
#include "drama/registered_types.h"
#include "engine/engine.h"
#include "platform/core/behaviour.h"
#include "platform/core/entity.h"
#include "platform/core/folders.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/gfx/camera.h"
#include "platform/net/http_client.h"
#include "platform/services/scene_manager.h"
#include "platform/ui/ui_builder.h"
#include "ui/game_modal_root.h"
#include "ui/ingame/game_ui_view.h"
#include "ui/ingame/loading_modal_adapter.h"
#include "ui/ingame/loading_ui.h"
#include "ui/menu/menu_ui.h"
#include "ui/modals/modal_roots.h"
#include "ui/modals/modal_scene.h"

namespace narravel::app {

using platform::Log;

namespace {

constexpr int kHeadlessFrameRate = 30; // the rate Init::Setup sets; capture times follow it

// "1,0,2": button indices from 0; nullopt on anything else.
std::optional<std::vector<int>> Indices(const std::string& text) {
    // Walks the text comma by comma, with the end of the text counting as a last comma. For "1,0"
    // the parts are "1" (at becomes 2) and "0" (at becomes 4, past the size of 3, so the loop
    // ends). The loop also runs when at equals the size, so an empty text or a trailing comma
    // yields an empty part, which is refused.
    std::vector<int> out;
    size_t at = 0;
    while (at <= text.size()) {
        const size_t comma = std::min(text.find(',', at), text.size());
        const std::string part = text.substr(at, comma - at);
        char* end = nullptr;
        const long n = std::strtol(part.c_str(), &end, 10);
        // end must reach the terminating zero, so "1x" is refused. A number too large for long
        // comes back as the largest long and fails the range check.
        if (part.empty() || *end != '\0' || n < 0 || n > 99) return std::nullopt;
        out.push_back(int(n));
        at = comma + 1;
    }
    return out;
}

std::string VersionText() {
    // An absent result, an empty buildID and a std::exception all lead to the empty string, so an
    // unusable build record does not stop the start-up.
    try {
        if (auto info = BuildInfo::FromJson(BuildInfo::BuiltText()); info && !info->buildID.empty())
            return info->buildID;
    } catch (const std::exception&) {
    }
    return "";
}

// The build's scenes: the first brings the online services up, the second holds the story world (the story
// engine, its modules and the 2D scene with its camera), as the player builds it.
void DeclareScenes(player::ui::GameUIView* gameView) {
    // This only stores the set-up functions; they run when their scene is loaded. The second one
    // captures gameView as a plain pointer, so the view must still exist at that time.
    std::vector<platform::SceneDefinition> scenes;
    scenes.push_back({"Scenes/Init.scene", [](platform::Entity& root) {
                          root.GetWorld().CreateEntity("Services", &root)->AddComponent<ServicesInitializer>();
                      }});
    scenes.push_back({"Scenes/Main.scene", [gameView](platform::Entity& root) {
                          platform::World& world = root.GetWorld();
                          StoryWorld::AddEngine(world);
                          // The story UI exists already (the game view); its text box is the one that
                          // TextBoxLeftMargin moves.
                          StoryWorld::Build(world, {.parent = &root, .storyUI = [gameView]() -> platform::Transform* {
                                                        // Looked up on each call, not when the scene is
                                                        // declared. Without a view or a text box the story
                                                        // world gets null.
                                                        auto* box = gameView ? gameView->_textBox.Get() : nullptr;
                                                        return box ? &box->GetTransform() : nullptr;
                                                    }});
                      }});
    platform::SceneManager::SetBuildScenes(std::move(scenes));
}

} // namespace

std::string AppUsage() {
    return "usage: narravel-app --token-url URL --api-url URL [--ca-file F] [--client-secret-env NAME]\n"
           "                    [--data DIR] [--every K] [--choose 1,0] [--answer 1,0] [--menu] [--capture-shown]\n"
           "                    [host options]\n"
           "  --choose 1,0   headless: the button taken at each choice list, in order (default: the first;\n"
           "                 a premium choice is bought from the server)\n"
           "  --answer 1,0   headless: the button pressed on each dialog, in order, counted as the log lists\n"
           "                 them (default: the first, the agreeing one)\n"
           "  --menu         headless: once the story shows, open the menu, the shop, the settings and the\n"
           "                 season list once each and play one spin of the mini-game\n"
           "  --capture-shown with --capture DIR: a frame of every line, choice, dialog and screen shown\n"
           "Headless runs read on by themselves and end at the game end (or at --frames / --seconds).\n"
           "The OAuth client secret is read from the environment (default variable " +
           std::string(kDefaultSecretVariable) + ").\n" + platform::HostUsage();
}

// Flags may come in any order, and a repeated flag keeps its last value. Checks that involve the
// host's options wait until the loop is over and the host's parser has run.
std::optional<AppProgramOptions> ParseAppArgs(std::span<const char* const> args, std::string& error) {
    AppProgramOptions o;
    std::vector<const char*> hostArgs;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            // Moving i on makes the loop skip the value. The next argument is taken whatever it
            // looks like, so "--data --menu" uses "--menu" as the folder.
            out = args[++i];
            return true;
        };
        if (a == "--token-url") {
            if (!value(o.tokenUrl)) return std::nullopt;
        } else if (a == "--api-url") {
            if (!value(o.apiUrl)) return std::nullopt;
        } else if (a == "--ca-file") {
            if (!value(o.caFile)) return std::nullopt;
        } else if (a == "--client-secret-env") {
            if (!value(o.secretVariable)) return std::nullopt;
            // The comma operator sets error first and then returns nullopt; the other refusals
            // below use the same form.
            if (o.secretVariable.empty()) return error = "--client-secret-env needs a variable name", std::nullopt;
        } else if (a == "--data") {
            if (!value(o.dataDir)) return std::nullopt;
        } else if (a == "--choose" || a == "--answer") {
            std::string v;
            if (!value(v)) return std::nullopt;
            auto indices = Indices(v);
            if (!indices) return error = a + " wants button indices from 0 to 99, like 1,0,2", std::nullopt;
            (a == "--choose" ? o.choose : o.answer) = std::move(*indices);
        } else if (a == "--menu") {
            o.menuRun = true;
        } else if (a == "--capture-shown") {
            o.captureShown = true;
        } else if (a == "--every") {
            std::string v;
            if (!value(v)) return std::nullopt;
            char* end = nullptr;
            const long n = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end != '\0' || n < 1 || n > 1000000)
                return error = "--every needs a whole number of frames >= 1", std::nullopt;
            o.captureEvery = int(n);
        } else {
            // Arguments not known here reach the host's parser in their original order, so a host
            // flag and its value stay neighbours as long as that value is not itself one of the
            // flags above. The host's parser decides about unknown flags.
            hostArgs.push_back(args[i]);
        }
    }
    auto host = platform::ParseHostOptions(hostArgs, error);
    if (!host) return std::nullopt;
    o.host = std::move(*host);
    // Checked only now, so a complaint from the host's parser is reported before a missing
    // address.
    if (o.tokenUrl.empty() || o.apiUrl.empty()) return error = "--token-url and --api-url are required", std::nullopt;
    if (o.captureShown && o.host.captureDir.empty()) return error = "--capture-shown needs --capture DIR", std::nullopt;
    if (o.captureEvery > 0) {
        // maxFrames bounds the loop below; without a positive limit there would be no last capture
        // time.
        if (o.host.captureDir.empty() || o.host.maxFrames <= 0)
            return error = "--every needs --capture DIR and --frames N", std::nullopt;
        // Frame k ends at k / fps on the headless clock; a capture after every K-th frame.
        std::vector<double> times;
        // With --every 10 and --frames 35 this gives 10/30, 20/30 and 30/30, about 0.33, 0.67 and
        // 1.0 seconds. A step larger than the frame count gives no times. k is a long long because
        // it runs up to one step past maxFrames, which could overflow an int.
        for (long long k = o.captureEvery; k <= o.host.maxFrames; k += o.captureEvery)
            times.push_back(double(k) / kHeadlessFrameRate);
        // Replaces capture times already set by the host's parser, if there were some.
        o.host.captureTimes = std::move(times);
    }
    return o;
}

std::unique_ptr<AppProgram> AppProgram::Build(platform::World& world, const AppProgramOptions& options,
                                              std::string clientSecret, bool headless, std::function<void()> quit,
                                              std::string& error) {
    // Checked before the world or a shared setting is touched, so a refusal leaves nothing to
    // undo. The message names the variable, not its value.
    if (clientSecret.empty()) {
        error = "no client secret: set the environment variable " + options.secretVariable;
        return nullptr;
    }
    world.MakeCurrent();
    // Every record the server's and the drama's files hold, before the first is read.
    drama::RegisterDramaRecords();
    RegisterBuiltNodeRecords();
    // The folder and the CA file are shared settings, made here before the UIs, the scenes and the
    // controller exist. An empty option leaves the current setting as it is.
    if (!options.dataDir.empty()) platform::Folders::SetPersistentData(options.dataDir);
    if (!options.caFile.empty()) platform::HttpClient::Shared().SetCaFile(options.caFile);

    std::unique_ptr<AppProgram> program(new AppProgram());
    platform::Camera* uiCamera = platform::UIBuilder::CreateUICamera(world);
    program->gameView_ = player::ui::GameUIView::Build(world, uiCamera);
    // The popups, banners and end menus of the story; an end menu stays up for another press when a step
    // stops (a ticket check, a failed request).
    program->gameModals_ = player::ui::GameModalRoot::Attach(*program->gameView_);
    program->gameModals_->answerOnce = false;
    program->menu_ = player::ui::MenuUI::Build(world, uiCamera);
    program->loading_ = player::ui::LoadingUI::Build(world, uiCamera, VersionText());
    program->loadingModal_ = player::ui::BuildLoadingModalUI(program->loading_->GetEntity());
    program->modalPort_ = std::make_unique<player::ui::LoadingModalAdapter>(program->loadingModal_);
    // The program owns the adapter and the loading UI holds just a plain pointer to it, which the
    // destructor sets back to null.
    program->loading_->_modal = program->modalPort_.get();
    // The slot machine exists from the start, hidden, so the login can offer it.
    program->slotMachine_ = BuildSlotMachine(world);
    // The canvases are gathered first and the effects added in a second loop, so the walk over the
    // world's entities is finished before AddTapEffect runs. A canvas created later gets no effect
    // from this loop.
    std::vector<platform::Canvas*> canvases;
    for (platform::Entity* root : world.Roots())
        for (platform::Canvas* canvas : root->GetComponentsInChildren<platform::Canvas>(true))
            canvases.push_back(canvas);
    for (platform::Canvas* canvas : canvases)
        AddTapEffect(world, *canvas);
    // What the app shows goes to the log; headless, the reader reads, chooses and answers for the user.
    auto* reader = world.CreateEntity("Reader")->AddComponent<AppReader>();
    reader->options.headless = headless;
    reader->options.menuRun = options.menuRun;
    reader->options.choose = options.choose;
    reader->options.answer = options.answer;
    reader->loadingModal = platform::Ref<player::ui::LoadingModalUI>(program->loadingModal_);
    reader->menu = platform::Ref<player::ui::MenuUI>(program->menu_);
    reader->gameModals = platform::Ref<player::ui::GameModalUI>(program->gameModals_->Root());
    reader->gameView = platform::Ref<player::ui::GameUIView>(program->gameView_);
    reader->slotMachine = platform::Ref<Jackpot>(program->slotMachine_);
    program->reader_ = reader;

    AppControllerSettings settings;
    settings.packageIdentifier = kAppPackageIdentifier;
    settings.makerSegment = ".example.";
    settings.server.apiUrl = options.apiUrl;
    settings.server.oauthUrl = options.tokenUrl;
    // The secret is moved into the settings, so clientSecret must not be read after this line.
    settings.server.clientSecret = std::move(clientSecret);
    AppProgram* self = program.get();
    // The order matters from here: the scenes, the entry points and the launch callback have to be
    // in place before LoadFirstScene sets the start-up going.
    DeclareScenes(program->gameView_);
    Init::RegisterEntryPoints();
    // The reader asks this every frame, also before the launch callback has made the controller;
    // until then the answer is false.
    reader->isPlaying = [self] { return self->controller_ && self->controller_->IsPlaying(); };
    // Copies quit, so it has to come before the next statement, which moves quit away.
    if (headless) reader->onStoryOver = quit;
    Init::SetLaunchCallback([self, headless, settings = std::move(settings), quit = std::move(quit)]() mutable {
        // If the callback runs again, the existing controller stays.
        if (self->controller_) return;
        // Headless, lines advance by themselves (the engine exists once the scenes have loaded).
        if (headless) player::Engine::SetContentMode(true, false, false);
        // The hook below passes the in-game UI controller to the reader's Trace, which is how
        // lines and choices reach the log.
        AppReader* shows = self->reader_;
        self->controller_ = std::make_unique<AppController>(
            settings, AppControllerWiring::Make(self->gameView_, quit,
                                                [shows](player::ui::GameUIController& ui) { shows->Trace(ui); }));
    });
    // Controller() can still be null when Build returns, so callers have to test it.
    platform::SceneManager::LoadFirstScene();
    return program;
}

AppProgram::~AppProgram() {
    // The controller goes first, while the modal objects owned by this program still exist.
    controller_.reset();
    // The callback holds a plain pointer to this object and must not run once it is gone.
    Init::SetLaunchCallback(nullptr);
    // The adapter dies with the program, so the loading UI must not keep pointing to it; a
    // different adapter set in the meantime is left alone. loading_ is read here, so the loading
    // UI must still exist when the program is destroyed.
    if (loading_ && loading_->_modal == modalPort_.get()) loading_->_modal = nullptr;
}

} // namespace narravel::app
