#include "app_program.h"

#include <cstdlib>
#include <vector>

#include "app/app_controller.h"
#include "app/app_controller_wiring.h"
#include "app/build_info.h"
#include "app/built_node_kinds.h"
#include "app/init.h"
#include "drama/registered_types.h"
#include "engine/engine.h"
#include "modules/content_module.h"
#include "platform/core/behaviour.h"
#include "platform/core/entity.h"
#include "platform/core/folders.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/gfx/camera.h"
#include "platform/net/http_client.h"
#include "platform/services/scene_manager.h"
#include "platform/ui/ui_builder.h"
#include "player/drama_view.h"
#include "player/story_transitions.h"
#include "scene/scene_2d.h"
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

constexpr double kHeadlessAnswerDelay = 1.0; // seconds a modal stays on screen before a headless answer
constexpr int kHeadlessFrameRate = 30;       // the rate Init::Setup sets; capture times follow it

// Headless runs: waits briefly for the server every frame (frames take no real time there, so answers
// would otherwise arrive a variable number of frames late) and answers the start-up's prompts after they
// have been on screen a while.
class HeadlessReader : public platform::Behaviour {
public:
    std::unique_ptr<platform::Component> Clone() const override { return CloneByCopy(*this); }
    platform::Ref<player::ui::LoadingModalUI> loading;
    platform::Ref<player::ui::MenuUI> menu;

protected:
    void Update() override {
        platform::HttpClient::Shared().Wait(2);
        const double dt = GetWorld().GetTime().DeltaTime();
        auto* list = loading ? loading->_list.Get() : nullptr;
        auto* modal = menu ? menu->Modal() : nullptr;
        auto* input = modal ? modal->_input.Get() : nullptr;
        Answer(list && list->IsVisible(), listShown_, dt, [list] {
            Log::Info("Headless: taking the list's selected option");
            list->OnOK();
        });
        Answer(input && input->IsVisible(), nameShown_, dt, [input] {
            Log::Info("Headless: taking the proposed name");
            input->OnOK();
        });
    }

private:
    static void Answer(bool visible, double& shown, double dt, const std::function<void()>& answer) {
        if (!visible) {
            shown = 0;
            return;
        }
        shown += dt;
        if (shown >= kHeadlessAnswerDelay) {
            shown = 0;
            answer();
        }
    }
    double listShown_ = 0;
    double nameShown_ = 0;
};

std::string VersionText() {
    try {
        if (auto info = BuildInfo::FromJson(BuildInfo::BuiltText()); info && !info->buildID.empty())
            return info->buildID;
    } catch (const std::exception&) {
    }
    return "";
}

// The build's scenes: the first brings the online services up, the second holds the story engine, its
// modules and the 2D scene with its camera.
void DeclareScenes() {
    std::vector<platform::SceneDefinition> scenes;
    scenes.push_back({"Scenes/Init.scene", [](platform::Entity& root) {
                          root.GetWorld().CreateEntity("Services", &root)->AddComponent<ServicesInitializer>();
                      }});
    scenes.push_back({"Scenes/Main.scene", [](platform::Entity& root) {
                          platform::World& world = root.GetWorld();
                          player::DramaView::AddEngine(world);
                          world.CreateEntity("Content", &root)->AddComponent<player::Content>();
                          AddBuiltNodeKinds(*world.CreateEntity("Node Kinds", &root));
                          // The scene camera clears the screen and draws everything but the UI.
                          platform::Entity* cameraEntity = world.CreateEntity("Main Camera", &root);
                          cameraEntity->GetTransform().SetLocalPosition({0, 0, -10});
                          auto* camera = cameraEntity->AddComponent<platform::Camera>();
                          camera->orthographicSize = 9.6f; // 1920 scene pixels at 100 per unit
                          camera->farClipPlane = 100000;
                          camera->backgroundColor = {0.05f, 0.06f, 0.09f, 1};
                          camera->cullingMask = ~(1u << platform::kUILayer);
                          platform::Entity* sceneEntity = world.CreateEntity("Scene2D", &root);
                          platform::Entity* layers = world.CreateEntity("Scene Root", sceneEntity);
                          auto* scene = sceneEntity->AddComponent<player::Scene2D>();
                          scene->layersRoot = &layers->GetTransform();
                          scene->mainCamera = camera;
                          scene->sceneRenderCamera = camera;
                          player::ConnectTransitions(world, *scene, *camera);
                      }});
    platform::SceneManager::SetBuildScenes(std::move(scenes));
}

} // namespace

std::string AppUsage() {
    return "usage: narravel-app --token-url URL --api-url URL [--ca-file F] [--client-secret-env NAME]\n"
           "                    [--data DIR] [--every K] [host options]\n"
           "The OAuth client secret is read from the environment (default variable " +
           std::string(kDefaultSecretVariable) + ").\n" + platform::HostUsage();
}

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
            if (o.secretVariable.empty()) return error = "--client-secret-env needs a variable name", std::nullopt;
        } else if (a == "--data") {
            if (!value(o.dataDir)) return std::nullopt;
        } else if (a == "--every") {
            std::string v;
            if (!value(v)) return std::nullopt;
            char* end = nullptr;
            const long n = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end != '\0' || n < 1 || n > 1000000)
                return error = "--every needs a whole number of frames >= 1", std::nullopt;
            o.captureEvery = int(n);
        } else {
            hostArgs.push_back(args[i]);
        }
    }
    auto host = platform::ParseHostOptions(hostArgs, error);
    if (!host) return std::nullopt;
    o.host = std::move(*host);
    if (o.tokenUrl.empty() || o.apiUrl.empty()) return error = "--token-url and --api-url are required", std::nullopt;
    if (o.captureEvery > 0) {
        if (o.host.captureDir.empty() || o.host.maxFrames <= 0)
            return error = "--every needs --capture DIR and --frames N", std::nullopt;
        // Frame k ends at k / fps on the headless clock; a capture after every K-th frame.
        std::vector<double> times;
        for (long long k = o.captureEvery; k <= o.host.maxFrames; k += o.captureEvery)
            times.push_back(double(k) / kHeadlessFrameRate);
        o.host.captureTimes = std::move(times);
    }
    return o;
}

std::unique_ptr<AppProgram> AppProgram::Build(platform::World& world, const AppProgramOptions& options,
                                              std::string clientSecret, bool headless, std::function<void()> quit,
                                              std::string& error) {
    if (clientSecret.empty()) {
        error = "no client secret: set the environment variable " + options.secretVariable;
        return nullptr;
    }
    world.MakeCurrent();
    // Every record the server's and the drama's files hold, before the first is read.
    drama::RegisterDramaRecords();
    RegisterBuiltNodeRecords();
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
    program->loading_->_modal = program->modalPort_.get();
    if (headless) {
        // The reader answers the start-up's prompts.
        auto* reader = world.CreateEntity("Headless Reader")->AddComponent<HeadlessReader>();
        reader->loading = platform::Ref<player::ui::LoadingModalUI>(program->loadingModal_);
        reader->menu = platform::Ref<player::ui::MenuUI>(program->menu_);
    }

    AppControllerSettings settings;
    settings.packageIdentifier = kAppPackageIdentifier;
    settings.makerSegment = ".example.";
    settings.server.apiUrl = options.apiUrl;
    settings.server.oauthUrl = options.tokenUrl;
    settings.server.clientSecret = std::move(clientSecret);
    AppProgram* self = program.get();
    DeclareScenes();
    Init::RegisterEntryPoints();
    Init::SetLaunchCallback([self, headless, settings = std::move(settings), quit = std::move(quit)]() mutable {
        if (self->controller_) return;
        // Headless, lines advance by themselves (the engine exists once the scenes have loaded).
        if (headless) player::Engine::SetContentMode(true, false, false);
        self->controller_ = std::make_unique<AppController>(settings, AppControllerWiring::Make(self->gameView_, quit));
    });
    platform::SceneManager::LoadFirstScene();
    return program;
}

AppProgram::~AppProgram() {
    controller_.reset();
    Init::SetLaunchCallback(nullptr);
    if (loading_ && loading_->_modal == modalPort_.get()) loading_->_modal = nullptr;
}

} // namespace narravel::app
