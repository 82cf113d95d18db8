/*
 * Puts a drama on screen in a world and takes it from chapter to chapter. Create makes the entity
 * and Build fills it in, but nothing plays until Play gets a chapter entry. Play reads the chapter
 * and its scene through the folder and then hands both on, the chapter to the Engine. A jump asked
 * for in the UI is only noted in pendingJump_, and the next Update looks it up and goes through
 * Play as well.
 */
#include "player/drama_view.h"

#include <algorithm>

#include "app/story_world.h"
#include "engine/engine.h"
#include "platform/core/entity.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/gfx/camera.h"
#include "platform/input/input.h"
#include "platform/ui/ui_builder.h"
#include "player/drama_folder.h"

#if NARRAVEL_HAVE_SCENE2D
#include "drama/drama_loader.h"
#include "scene/scene_2d_data.h"
#endif

namespace narravel::player {

using platform::Camera;

void DramaView::AddEngine(platform::World& world) { app::StoryWorld::AddEngine(world); }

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
    // The playing chapter must appear in the lists, even when the drama doesn't name it. With
    // episodes {a, b} and {c}, an id of x gives {a, b}, {c}, {x}; with no drama loaded the result
    // is just {x}.
    const bool known = std::any_of(episodes.begin(), episodes.end(),
                                   [&](const auto& ids) { return std::find(ids.begin(), ids.end(), id) != ids.end(); });
    if (!known) episodes.push_back({id});
    return episodes;
}

} // namespace

// The macro has to be defined as a number: an #if would read a missing one as 0, but this
// expression would not compile.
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
    // The story UI comes after the scene camera and before the modules: its transcript recorder registers
    // with the engine ahead of Content.
    auto storyUI = [&]() -> platform::Transform* {
        Camera* uiCamera = platform::UIBuilder::CreateUICamera(world);
        PlayerStoryFlow::Options uiOptions;
        uiOptions.answerForReader = options.answerForReader;
        // Only the two answer lists are moved out of options here, so autoMode can still be read
        // from it once the world is built.
        uiOptions.answers = std::move(options.answers);
        uiOptions.dialogAnswers = std::move(options.dialogAnswers);
        ui_ = PlayerStoryFlow::Create(world, uiCamera, std::move(uiOptions));
        // Keeps the id and returns; a second jump before the next Update replaces the first.
        ui_->onJumpToChapter = [this](const std::string& id) { pendingJump_ = id; };
        // Taps on a button are the UI's, not the story's.
        Engine::SetPointerOverUiQuery(
            [] { return platform::EventSystem::IsPointerOverUI(platform::Input::mousePosition()); });
        // The story flow records the backlog; the text box is the one TextBoxLeftMargin moves.
        auto* box = ui_->View() ? ui_->View()->_textBox.Get() : nullptr;
        return box ? &box->GetTransform() : nullptr;
    };
    const app::StoryWorld story =
        app::StoryWorld::Build(world, {.storyUI = std::move(storyUI), .withScene = HasScene2D()});
    sceneCamera_ = story.sceneCamera;
    // Lines advance by themselves in auto mode and it stays on through taps and choices.
    autoMode_ = options.autoMode;
    Engine::SetContentMode(autoMode_, false, false);
}

// The query is set on the Engine itself and not on this view, so it would stay in place after the
// view is gone.
void DramaView::OnDestroy() { Engine::SetPointerOverUiQuery(nullptr); }

void DramaView::Update() {
    if (!pendingJump_) return;
    const std::string id = std::move(*pendingJump_);
    // Moving the string out leaves the optional engaged, so without the reset the jump would run
    // again on each frame. Resetting before Play also keeps a new jump that arrives while Play is
    // running.
    pendingJump_.reset();
    std::shared_ptr<DramaData::Chapter> entry;
    std::string error;
    if (!folder_ || !folder_->FindChapter(id, entry, error) || !Play(*entry, error))
        platform::Log::Error("Cannot continue with chapter '" + id + "': " + error);
}

// Everything that can fail comes first: until the chapter and its scene file are read, chapter_,
// the backlog and the Engine keep what they had. A failed jump therefore leaves the former chapter
// in place.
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

bool DramaView::ShowScene(const DramaData::Chapter& entry, std::string& error) {
    // A chapter without a Scene2D entry, or with an empty one, is no error: data stays at its
    // defaults and is still handed over, replacing the scene of the chapter before.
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
    // One unusable side replaces both, so the proportions stay sensible: 800 by 0 becomes 1080 by
    // 1920, not 800 by 1920.
    if (data.width <= 0 || data.height <= 0) data.width = 1080, data.height = 1920;
    ShowScene2DData(data);
    return true;
}

#else

// Without scene support the chapter is still playable, so this warns and reports success;
// returning false would make Play stop.
bool DramaView::ShowScene(const DramaData::Chapter& entry, std::string&) {
    if (entry.modules.contains("Scene2D"))
        platform::Log::Warning("Chapter " + entry.id + " has a scene, but this build shows no scenes");
    return true;
}

#endif

} // namespace narravel::player
