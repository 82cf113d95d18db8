#pragma once
// SceneManager: the scenes of the build and their loading, in place of the game engine's. The app declares
// its build's scene list once (SetBuildScenes): each scene has a path and a builder that makes its content
// under the scene's root entity (named after the file part of the path, without extension). A scene is
// valid once it is loaded; loading is additive (the scenes loaded stay) and asynchronous: the content is
// built in the routine step of the frame after the request, and the operation completes there.
// Start-up entry points: callbacks registered to run before the first scene (build index 0) is loaded
// and after it has; LoadFirstScene runs them around loading scene 0 at once, and makes it active.
// Main thread only; the statics reset forgets scenes, list and entry points (not the entities).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/entity.h"
#include "platform/core/routine.h"

namespace narravel::platform {

struct SceneDefinition {
    std::string path; // "Scenes/Main.scene"
    std::function<void(Entity& root)> build;
};

// A scene of the build by index; a default one (or an index outside the list) is never valid.
class Scene {
public:
    Scene() = default;
    bool IsValid() const;
    int buildIndex() const { return index_; }
    std::string path() const;
    std::string name() const;
    // The loaded scene's root entity (null when not loaded, or when its root was destroyed).
    Entity* root() const;
    bool operator==(const Scene& other) const { return index_ == other.index_; }

private:
    explicit Scene(int index) : index_(index) {}
    int index_ = -1;
    friend class SceneManager;
};

class SceneManager {
public:
    static void SetBuildScenes(std::vector<SceneDefinition> scenes);
    static int SceneCountInBuildSettings();
    // Scenes loaded now.
    static int LoadedSceneCount();
    static Scene GetSceneByBuildIndex(int buildIndex);
    static Scene GetSceneByPath(const std::string& path);

    // Loads the scene with that path additively. An unknown path, or no current world, logs an error and
    // hands back an operation that is already done (nothing is loaded). A scene loaded or being loaded
    // is not loaded twice: its load's operation (done when loaded) comes back.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& path);
    // False (nothing changes) for a scene that is not loaded.
    static bool SetActiveScene(const Scene& scene);
    static Scene GetActiveScene();

    // Start-up entry points, run by LoadFirstScene in the order added.
    static void AddBeforeFirstSceneLoad(std::function<void()> callback);
    static void AddAfterFirstSceneLoad(std::function<void()> callback);
    // Runs the before-callbacks, loads build scene 0 at once and makes it active, then runs the
    // after-callbacks. Once per run: a second call logs a warning and does nothing.
    static void LoadFirstScene();
};

} // namespace narravel::platform
