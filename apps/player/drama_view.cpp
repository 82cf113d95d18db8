#include "player/drama_view.h"

#include <algorithm>

#include "app/video_volume.h"
#include "engine/engine.h"
#include "modules/content_module.h"
#include "modules/experimental_module.h"
#include "modules/general_module.h"
#include "platform/core/entity.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/gfx/camera.h"
#include "platform/input/input.h"
#include "platform/services/url_opener.h"
#include "platform/ui/ui_builder.h"
#include "player/drama_folder.h"
#include "player/story_sound.h"
#include "player/story_transitions.h"

#if NARRAVEL_HAVE_SCENE2D
#include "app/built_node_kinds.h"
#include "drama/drama_loader.h"
#include "scene/scene_2d.h"
#include "scene/scene_2d_data.h"
#endif

namespace narravel::player {

using platform::Camera;
using platform::Entity;

void DramaView::AddEngine(platform::World& world) {
    world.CreateEntity("Engine")->AddComponent<Engine>();
    world.CreateEntity("General")->AddComponent<GeneralModule>();
    AddSoundModules(world);
    app::ConnectVideoVolume(); // the audio module's volume reaches the videos of the story
    AddTransitionModule(world);
}

namespace {

// The drama's chapters by episode, in order (the end menus go on through them).
std::vector<std::vector<std::string>> EpisodeChapters(const DramaFolder& folder, const std::string& id) {
    std::vector<std::vector<std::string>> episodes;
    if (folder.Drama())
        for (const auto& episode : folder.Drama()->episodes) {
            if (!episode) continue;
            std::vector<std::string>& ids = episodes.emplace_back();
            for (const auto& chapter : episode->chapters)
                if (chapter) ids.push_back(chapter->id);
        }
    const bool known = std::any_of(episodes.begin(), episodes.end(),
                                   [&](const auto& ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); });
    if (!known) episodes.push_back({id});
    return episodes;
}

} // namespace

bool DramaView::HasScene2D() { return NARRAVEL_HAVE_SCENE2D != 0; }

DramaView* DramaView::Create(platform::World& world, std::shared_ptr<DramaFolder> folder, DramaViewOptions options) {
    auto* view = world.CreateEntity("Drama View")->AddComponent<DramaView>();
    view->folder_ = std::move(folder);
    view->Build(std::move(options));
    return view;
}

TranscriptRecorder* DramaView::Transcript() const { return ui_ ? &ui_->Transcript() : nullptr; }

DramaView::~DramaView() {}

void DramaView::Build(DramaViewOptions options) {
    platform::World& world = GetWorld();
    // The scene camera clears the screen and draws everything but the UI.
    Entity* cameraEntity = world.CreateEntity("Main Camera");
    cameraEntity->GetTransform().SetLocalPosition({0, 0, -10});
    sceneCamera_ = cameraEntity->AddComponent<Camera>();
    sceneCamera_->orthographicSize = 9.6f; // 1920 scene pixels at 100 per unit
    sceneCamera_->farClipPlane = 100000;
    sceneCamera_->backgroundColor = {0.05f, 0.06f, 0.09f, 1};
    sceneCamera_->cullingMask = ~(1u << platform::kUILayer);

    Camera* uiCamera = platform::UIBuilder::CreateUICamera(world);
    PlayerStoryFlow::Options uiOptions;
    uiOptions.answerForReader = options.answerForReader;
    uiOptions.answers = std::move(options.answers);
    uiOptions.dialogAnswers = std::move(options.dialogAnswers);
    ui_ = PlayerStoryFlow::Create(world, uiCamera, std::move(uiOptions));
    ui_->onJumpToChapter = [this](const std::string& id) { pendingJump_ = id; };
    // Taps on a button are the UI's, not the story's.
    Engine::SetPointerOverUiQuery(
        [] { return platform::EventSystem::IsPointerOverUI(platform::Input::mousePosition()); });

    world.CreateEntity("Content")->AddComponent<Content>();
    // A story banner's link goes to the platform's opener, as in the app.
    Content::SetUrlOpener([](const std::string& url) { platform::UrlOpener::Current().Open(url); });
    // The text box that TextBoxLeftMargin moves (the story flow records the backlog).
    auto* experimental = world.CreateEntity("Experimental")->AddComponent<Experimental>();
    if (auto* box = ui_->View() ? ui_->View()->_textBox.Get() : nullptr)
        experimental->textBoxRect = platform::Ref<platform::Transform>(&box->GetTransform());
    // Lines advance by themselves in auto mode and it stays on through taps and choices.
    autoMode_ = options.autoMode;
    Engine::SetContentMode(autoMode_, false, false);

    BuildScene();
}

void DramaView::OnDestroy() { Engine::SetPointerOverUiQuery(nullptr); }

void DramaView::Update() {
    if (!pendingJump_) return;
    const std::string id = std::move(*pendingJump_);
    pendingJump_.reset();
    std::shared_ptr<DramaData::Chapter> entry;
    std::string error;
    if (!folder_ || !folder_->FindChapter(id, entry, error) || !Play(*entry, error))
        platform::Log::Error("Cannot continue with chapter '" + id + "': " + error);
}

bool DramaView::Play(const DramaData::Chapter& entry, std::string& error) {
    if (!folder_) {
        error = "no drama folder";
        return false;
    }
    auto chapter = folder_->LoadChapter(entry, GetWorld(), error);
    if (!chapter) return false;
    if (!ShowScene(entry, error)) return false;
    chapter_ = chapter;
    ui_->Transcript().Clear(); // the backlog holds the playing chapter's lines
    ui_->SetChapters(EpisodeChapters(*folder_, entry.id), entry.id);
    platform::Log::Info("Playing chapter " + entry.id + " (" + std::to_string(chapter->states.size()) + " states)");
    Engine::SetChapter(chapter);
    // A jump to a chapter is an interaction, which switched auto mode off; the new chapter reads on.
    Engine::SetContentMode(autoMode_, false, false);
    Engine::Load(std::nullopt, std::nullopt);
    return true;
}

#if NARRAVEL_HAVE_SCENE2D

void DramaView::BuildScene() {
    platform::World& world = GetWorld();
    app::RegisterBuiltNodeRecords();
    app::AddBuiltNodeKinds(*world.CreateEntity("Node Kinds"));
    sceneEntity_ = world.CreateEntity("Scene2D");
    Entity* root = world.CreateEntity("Scene Root", sceneEntity_);
    auto* scene = sceneEntity_->AddComponent<Scene2D>();
    scene->layersRoot = &root->GetTransform();
    scene->mainCamera = sceneCamera_;
    scene->sceneRenderCamera = sceneCamera_;
    ConnectTransitions(world, *scene, *sceneCamera_);
}

bool DramaView::ShowScene(const DramaData::Chapter& entry, std::string& error) {
    const auto it = entry.modules.find("Scene2D");
    Scene2DData data;
    if (it != entry.modules.end() && !it->second.empty()) {
        std::shared_ptr<Scene2DData> loaded;
        folder_->WithProvider([&] {
            bool answered = false;
            DramaLoader::LoadScene2DData<Scene2DData>(it->second, [&](std::shared_ptr<Scene2DData> d) {
                answered = true;
                loaded = std::move(d);
            });
            DramaFolder::Await(GetWorld(), answered);
        });
        if (!loaded) {
            error = "cannot read scene file '" + it->second + "' of chapter '" + entry.id + "'";
            return false;
        }
        data = *loaded;
    }
    if (data.width <= 0 || data.height <= 0) data.width = 1080, data.height = 1920;
    ShowScene2DData(data);
    return true;
}

#else

void DramaView::BuildScene() {}

bool DramaView::ShowScene(const DramaData::Chapter& entry, std::string&) {
    if (entry.modules.contains("Scene2D"))
        platform::Log::Warning("Chapter " + entry.id + " has a scene, but this build shows no scenes");
    return true;
}

#endif

} // namespace narravel::player
