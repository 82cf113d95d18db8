#pragma once
// DramaView: what the player shows of a drama, set up in a world: the story world (app::StoryWorld: the
// scene camera, the Content and Experimental modules and, when the build has it, the Scene2D module with
// every node kind, connected to the scene transitions) around the story UI (the in-game UI on a UI camera,
// with PlayerStoryFlow standing in for the app's story flow). Shared by narravel-player and "narravel-tool
// play --capture", so both show the same.
//
//   AddEngine(world);                                   // Engine, General, Audio, QTE, scene transitions
//                                                       // (the tool makes its own)
//   DramaView* view = DramaView::Create(world, folder, options);
//   view->Play(entry, error);                           // chapter, its scene data, Engine::Load
//
// Module order: General first (AddEngine), then Content, then Scene2D, each registering while enabled.
// Lines advance by themselves in auto mode; a jump to another chapter plays that chapter of the same
// folder (its scene data first). Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drama/chapter.h"
#include "drama/drama_data.h"
#include "platform/core/behaviour.h"
#include "player/player_story_flow.h"

namespace narravel::platform {
class Camera;
class World;
} // namespace narravel::platform

namespace narravel::player {

class DramaFolder;
class TranscriptRecorder;

struct DramaViewOptions {
    bool autoMode = true;
    bool answerForReader = false;   // headless: press the choice and popup buttons (PlayerStoryFlow)
    std::vector<int> answers;       // button indices for the choice lists, in order
    std::vector<int> dialogAnswers; // button indices for the dialogs, in order (PlayerStoryFlow)
};

class DramaView final : public platform::Behaviour {
public:
    // Makes the Engine and the General, sound and transitions modules in the world (app::StoryWorld;
    // Create adds the content and Experimental modules and the transcript recorder).
    static void AddEngine(platform::World& world);
    static DramaView* Create(platform::World& world, std::shared_ptr<DramaFolder> folder, DramaViewOptions options);
    // True when this build shows Scene2D scenes.
    static bool HasScene2D();

    ~DramaView() override;

    // Loads the chapter of `entry` from the folder, shows its scene data and starts it at its first state;
    // false with the reason in error.
    bool Play(const DramaData::Chapter& entry, std::string& error);
    // Hands the chapter's scene data (its "Scene2D" module file) to the scene; no data clears the scene.
    // False (logged) when the file is named but cannot be read.
    bool ShowScene(const DramaData::Chapter& entry, std::string& error);

    PlayerStoryFlow* UI() const { return ui_; }
    platform::Camera* SceneCamera() const { return sceneCamera_; }
    const std::shared_ptr<Chapter>& PlayingChapter() const { return chapter_; }
    // The backlog of the lines the reader has seen (registered with the engine while the view lives).
    // The backlog of the lines read (the story flow's recorder).
    TranscriptRecorder* Transcript() const;

protected:
    void OnDestroy() override;

private:
    void Build(DramaViewOptions options);
    void JumpToChapter(const std::string& chapterId);

    std::shared_ptr<DramaFolder> folder_;
    PlayerStoryFlow* ui_ = nullptr;
    platform::Camera* sceneCamera_ = nullptr;
    std::shared_ptr<Chapter> chapter_;
    bool autoMode_ = true;
    // A jump waits for the next frame: it comes from inside the engine's own timeline events.
    std::optional<std::string> pendingJump_;

    void Update() override;
};

} // namespace narravel::player
